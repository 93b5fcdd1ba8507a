// The mouse state object.
#include "game/core/gui_mouse.h"

#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"

// Non-null only between Create and Release, so users must run inside that span.
GuiMouse* g_pGuiMouse = nullptr;

namespace {
constexpr int kWheelLife = 2000;  // ms a wheel flag stays set
}  // namespace

int GuiMouse::Create(HWND hWnd) {
  // The nothrow form turns a failed allocation into null, which the next line reports instead of
  // an exception passing through.
  g_pGuiMouse = new (std::nothrow) GuiMouse(hWnd);
  if (!g_pGuiMouse) ExitGameReport(__FILE__, __LINE__, "GuiMouse Class", 0);
  TrackMemory(g_pGuiMouse, sizeof(GuiMouse), __FILE__, __LINE__);
  return 1;
}

void GuiMouse::Release() {
  if (!g_pGuiMouse) return;
  // The tracking entry is removed while the pointer is still valid, before the delete.
  UntrackMemory(g_pGuiMouse);
  delete g_pGuiMouse;
  g_pGuiMouse = nullptr;
}

void GuiMouse::Update() {
  POINT pt{};
  ::GetCursorPos(&pt);
  // GetCursorPos answers in screen coordinates. After the conversion a cursor left of or above the
  // client area gives negative values.
  ScreenToClient(m_hWnd, &pt);
  m_nX = pt.x;
  m_nY = pt.y;
  if ((m_bWheelUp || m_bWheelDown) && !IsTimeInInterval(m_dwWheelTime, kWheelLife)) m_bWheelUp = m_bWheelDown = 0;
}

void GuiMouse::SetCursorPos(int x, int y) {
  m_nX = x;
  m_nY = y;
  POINT pt{x, y};
  ClientToScreen(m_hWnd, &pt);
  ::SetCursorPos(pt.x, pt.y);
}

int GuiMouse::IsInRect(const RECT* pRect) const {
  if (!pRect) return 1;
  return m_nX >= pRect->left && m_nX < pRect->right && m_nY >= pRect->top && m_nY < pRect->bottom;
}

int GuiMouse::IsInArea(int x0, int y0, int nWidth, int nHeight) const {
  // The far edges are exclusive: x0 = 10 with nWidth = 5 covers columns 10 to 14.
  return m_nX >= x0 && m_nX < x0 + nWidth && m_nY >= y0 && m_nY < y0 + nHeight;
}

void GuiMouse::SetWheelUp() {
  // The two directions exclude each other and share one time stamp, so the latest notch replaces
  // an earlier one.
  m_bWheelUp = 1;
  m_bWheelDown = 0;
  m_dwWheelTime = GetNowTime();
}

void GuiMouse::SetWheelDown() {
  m_bWheelDown = 1;
  m_bWheelUp = 0;
  m_dwWheelTime = GetNowTime();
}

int GuiMouse::TakeWheelUp() {
  if (!m_bWheelUp) return 0;
  // Taking the flag consumes it, so one notch is acted on by one caller.
  m_bWheelUp = 0;
  return 1;
}

int GuiMouse::TakeWheelDown() {
  if (!m_bWheelDown) return 0;
  m_bWheelDown = 0;
  return 1;
}
