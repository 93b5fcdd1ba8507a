// The mouse wrapper: device reads, acceleration, clamping, edge and wheel flags.
#include "base/input/direct_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "platform/win32/win_input.h"

namespace {
constexpr int kWheelLifetime = 2000;
}  // namespace

DirectMouseClass::DirectMouseClass(int immediate) : m_nImmediate(immediate) {}

DirectMouseClass::~DirectMouseClass() { Release(); }

HRESULT DirectMouseClass::Open(DirectInputClass* directInput, HWND window) {
  if (!directInput || !directInput->GetInterface()) return REGDB_E_CLASSNOTREG;
  HRESULT hr = CreateDevice(directInput, GUID_SysMouse);
  m_nAcquired = 0;
  if (FAILED(hr)) return hr;
  hr = m_pDevice->SetDataFormat(&c_dfDIMouse);
  if (FAILED(hr)) return hr;
  m_pDevice->SetCooperativeLevel(window, IsFullScreen() ? (DISCL_EXCLUSIVE | DISCL_FOREGROUND)
                                                        : (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
  if (!m_nImmediate) {
    hr = SetBufferSize(kInputBufferRecords);
    if (hr != S_OK && hr != DI_PROPNOEFFECT) return hr;
  }
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) m_nAcquired = 1;
  return hr;
}

HRESULT DirectMouseClass::ReadOnce(bool apply) {
  if (m_nImmediate) {
    DIMOUSESTATE state{};
    const HRESULT hr = m_pDevice->GetDeviceState(sizeof(state), &state);
    if (hr == S_OK && apply) {
      ClearEdgeFlags();
      int dx = state.lX, dy = state.lY;
      Accelerate(&dx, &dy, 4);
      MoveBy(dx, dy);
      SetButton(0, state.rgbButtons[0]);
      SetButton(1, state.rgbButtons[1]);
    }
    return hr;
  }
  DIDEVICEOBJECTDATA records[kInputBufferRecords];
  DWORD count = kInputBufferRecords;
  const HRESULT hr = m_pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
  if ((hr == S_OK || hr == DI_BUFFEROVERFLOW) && apply) {
    ClearEdgeFlags();
    for (DWORD i = 0; i < count && i < kInputBufferRecords; ++i) {
      const int data = static_cast<int>(records[i].dwData);
      switch (records[i].dwOfs) {
        case DIMOFS_X: MoveBy(data, 0); break;
        case DIMOFS_Y: MoveBy(0, data); break;
        case DIMOFS_BUTTON0: SetButton(0, static_cast<BYTE>(data)); break;
        case DIMOFS_BUTTON1: SetButton(1, static_cast<BYTE>(data)); break;
        default: break;
      }
    }
  }
  return hr;
}

void DirectMouseClass::Update() {
  if (m_nAcquired && m_pDevice) {
    std::memcpy(m_PrevButtons, m_Buttons, sizeof(m_Buttons));
    for (int attempt = 1;; ++attempt) {
      const HRESULT hr = ReadOnce(true);
      if (!IsInputLost(hr)) break;
      // The fourth failed read leaves without expiring the wheel flags.
      if (attempt >= 4) return;
      m_pDevice->Acquire();
    }
  }
  if ((m_nWheelUp || m_nWheelDown) && !IsTimeInInterval(m_dwWheelTime, kWheelLifetime))
    m_nWheelUp = m_nWheelDown = 0;
}

HRESULT DirectMouseClass::ClearBuffer() {
  if (!m_nAcquired || !m_pDevice) return DI_OK;
  std::memset(m_Buttons, 0, sizeof(m_Buttons));
  std::memset(m_PrevButtons, 0, sizeof(m_PrevButtons));
  ClearEdgeFlags();
  HRESULT hr = ReadOnce(false);
  if (!IsInputLost(hr)) return hr;
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) return ReadOnce(false);
  if (IsInputLost(hr)) return m_pDevice->Acquire();
  FormatReportMessage("Mouse Clear Buffer failed!! code(%x)", static_cast<unsigned>(hr));
  return hr;
}

void DirectMouseClass::SetFromMessage(const MouseMessageRecord* record) {
  if (m_nAcquired && IsFullScreen()) return;
  m_nX = record->x;
  m_nY = record->y;
  ClearEdgeFlags();
  switch (record->kind) {
    case 1: m_nRButtonDown = 1; break;
    case 2: m_nLButtonDown = 1; break;
    case 4: m_nRButtonUp = 1; break;
    case 8: m_nLButtonUp = 1; break;
    default: break;
  }
}

void DirectMouseClass::SetWheelUp() {
  m_nWheelUp = 1;
  m_nWheelDown = 0;
  m_dwWheelTime = GetNowTime();
}

void DirectMouseClass::SetWheelDown() {
  m_nWheelDown = 1;
  m_nWheelUp = 0;
  m_dwWheelTime = GetNowTime();
}

int DirectMouseClass::TakeWheelUp() {
  if (!m_nWheelUp) return 0;
  m_nWheelUp = 0;
  return 1;
}

int DirectMouseClass::TakeWheelDown() {
  if (!m_nWheelDown) return 0;
  m_nWheelDown = 0;
  return 1;
}

int DirectMouseClass::IsInRect(const RECT* rect) const {
  if (!rect) return 1;
  return m_nX >= rect->left && m_nX < rect->right && m_nY >= rect->top && m_nY < rect->bottom;
}

int DirectMouseClass::IsInArea(int x, int y, int width, int height) const {
  return m_nX >= x && m_nX < x + width && m_nY >= y && m_nY < y + height;
}

void DirectMouseClass::SetPosition(int x, int y) {
  m_nX = x;
  m_nY = y;
  ApplyCursorPosition();
}

void DirectMouseClass::MoveBy(int dx, int dy) {
  m_nX += dx;
  m_nY += dy;
  if (dx != 0) m_nX = std::clamp(m_nX, 0, std::max(0, GetScreenWidth()));
  if (dy != 0) m_nY = std::clamp(m_nY, 0, std::max(0, GetScreenHeight()));
}

void DirectMouseClass::SetButton(int button, BYTE state) {
  if (button < 0 || button > 3) return;
  m_Buttons[button] = state;
  int* down = button == 0 ? &m_nLButtonDown : button == 1 ? &m_nRButtonDown : nullptr;
  int* up = button == 0 ? &m_nLButtonUp : button == 1 ? &m_nRButtonUp : nullptr;
  if (!down) return;
  if (state & 0x80) {
    *down = 1;
  } else if (m_PrevButtons[button] & 0x80) {
    *down = 0;
    *up = 1;
  }
}

void DirectMouseClass::Accelerate(int* dx, int* dy, int mode) {
  if (mode != 4) return;
  for (int* d : {dx, dy}) {
    const int magnitude = std::abs(*d);
    if (magnitude < 8) continue;
    const int factor = magnitude == 8 ? 110 : magnitude == 9 ? 180 : magnitude == 10 ? 190 : 200;
    *d = *d * factor / 100;
  }
}

void DirectMouseClass::ApplyCursorPosition() {
  m_nX = std::clamp(m_nX, 0, std::max(0, GetScreenWidth()));
  m_nY = std::clamp(m_nY, 0, std::max(0, GetScreenHeight()));
  if (m_nAcquired) {
    if (IsFullScreen()) return;
    RECT clip{};
    GetClipRect(&clip);
    SetCursorPos(m_nX + clip.left, m_nY + clip.top);
  } else {
    SetCursorPos(m_nX, m_nY);
  }
}
