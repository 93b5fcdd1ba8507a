// Stand-in for the GUI framework's input objects and message dispatch: the mouse and keyboard
// state objects, the key-binding objects, the speech-bubble manager, the menu selection
// windows and the dispatcher (which consumes nothing).
#pragma once

#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/input/direct_input.h"
#include "base/input/direct_keyboard.h"
#include "base/input/key_process.h"
#include "game/shell/joystick_config.h"
#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"

class BubbleManager {
 public:
  BubbleManager() { LogStandInMade("BubbleManager"); }
};

class MenuSelect {
 public:
  MenuSelect() { LogStandInMade("MenuSelect"); }
};

// The window key bindings: the base library's key-set matcher under the GUI's name.
class WndKeyProcess : public KeyProcessClass {
 public:
  explicit WndKeyProcess(int nActions) : KeyProcessClass(nActions) { LogStandInMade("WndKeyProcess"); }
};

// The joystick bindings: key sets as the window's, plus four button mappings (copied).
class DIJoyProcess : public KeyProcessClass {
 public:
  explicit DIJoyProcess(int nActions) : KeyProcessClass(nActions) { LogStandInMade("DIJoyProcess"); }
  void SetButtonMapping(int nSet, int nCount, const JoyButtonEntry* pEntries) {
    if (nSet < 1 || nSet > 4 || nCount < 1 || nCount > 256 || !pEntries) return;
    std::memcpy(m_Mappings[nSet - 1], pEntries, sizeof(JoyButtonEntry) * static_cast<size_t>(nCount));
    m_nMappingCounts[nSet - 1] = nCount;
  }
  void SetButtonMapping(int nSet, int nAction) {
    m_nActiveMapping = nSet;
    m_nMappingAction = nAction;
  }
  int GetMappingCount(int nSet) const { return nSet >= 1 && nSet <= 4 ? m_nMappingCounts[nSet - 1] : 0; }
  // Tests say which mapped value's button was clicked.
  int IsButtonClicked(int nValue) const { return nValue == m_nClickedValue; }
  int m_nClickedValue = -1;
  int GetActiveMapping() const { return m_nActiveMapping; }

 private:
  JoyButtonEntry m_Mappings[4][256] = {};
  int m_nMappingCounts[4] = {};
  int m_nActiveMapping = 0;
  int m_nMappingAction = 0;
};

// The mouse state: cursor in client coordinates, four button flags, two wheel flags that
// expire 2000 ms after they were set.
class GuiMouse {
 public:
  explicit GuiMouse(HWND hWnd) : m_hWnd(hWnd) { LogStandInMade("GuiMouse"); }
  void Update() {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    m_nX = pt.x;
    m_nY = pt.y;
    if (m_bWheelUp && !IsTimeInInterval(m_dwWheelUpTime, 2000)) m_bWheelUp = 0;
    if (m_bWheelDown && !IsTimeInInterval(m_dwWheelDownTime, 2000)) m_bWheelDown = 0;
  }
  void SetCursorPos(int x, int y) {
    POINT pt{x, y};
    ClientToScreen(m_hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    m_nX = x;
    m_nY = y;
  }
  void SetWheelUp(DWORD dwTime) { m_bWheelUp = 1, m_dwWheelUpTime = dwTime; }
  void SetWheelDown(DWORD dwTime) { m_bWheelDown = 1, m_dwWheelDownTime = dwTime; }
  void OnLButtonDown() { m_bLeftDown = 1, m_bLeftUp = 0; }
  void OnLButtonUp() { m_bLeftDown = 0, m_bLeftUp = 1; }
  void OnRButtonDown() { m_bRightDown = 1, m_bRightUp = 0; }
  void OnRButtonUp() { m_bRightDown = 0, m_bRightUp = 1; }
  void ClearButtons() { m_bLeftDown = m_bLeftUp = m_bRightDown = m_bRightUp = 0; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }

  int m_bLeftDown = 0, m_bLeftUp = 0, m_bRightDown = 0, m_bRightUp = 0;
  int m_bWheelUp = 0, m_bWheelDown = 0;
  DWORD m_dwWheelUpTime = 0, m_dwWheelDownTime = 0;

 private:
  HWND m_hWnd;
  int m_nX = 0, m_nY = 0;
};

// The keyboard state by DirectInput code: 1 down now, 2 released since the previous update.
class GuiKeyboard {
 public:
  GuiKeyboard() { LogStandInMade("GuiKeyboard"); }
  // Reads the thread's key state (virtual keys turned into DirectInput codes).
  void Update() {
    BYTE keys[256];
    if (!GetKeyboardState(keys)) return;
    bool down[256] = {};
    for (int vk = 1; vk < 256; ++vk) {
      const int code = VirtualKeyToDIKTable[vk];
      if (code > 0 && code < 256 && (keys[vk] & 0x80)) down[code] = true;
    }
    for (int code = 0; code < 256; ++code) m_State[code] = down[code] ? 1 : m_State[code] == 1 ? 2 : 0;
  }
  int GetKeyState(int nCode) const { return nCode >= 0 && nCode < 256 ? m_State[nCode] : 0; }
  void SetKeyState(int nCode, int nState) {
    if (nCode >= 0 && nCode < 256) m_State[nCode] = static_cast<BYTE>(nState);
  }
  void Reset() { std::memset(m_State, 0, sizeof m_State); }

 private:
  BYTE m_State[256] = {};
};

inline GuiMouse* g_pGuiMouse = nullptr;
inline GuiKeyboard* g_pGuiKeyboard = nullptr;
inline BubbleManager* g_pBubbleManager = nullptr;
inline WndKeyProcess* g_pWndKeyProcess = nullptr;
inline DIJoyProcess* g_pDxJoyProcess = nullptr;
inline MenuSelect* g_pMenuSelect = nullptr;

inline int CreateGuiMouse(HWND hWnd) {
  g_pGuiMouse = new (std::nothrow) GuiMouse(hWnd);
  if (!g_pGuiMouse) ExitGameReport(__FILE__, __LINE__, "GuiMouse Class", 0);
  return 1;
}
inline void ReleaseGuiMouse() {
  delete g_pGuiMouse;
  g_pGuiMouse = nullptr;
}
inline int CreateGuiKeyboard() {
  g_pGuiKeyboard = new (std::nothrow) GuiKeyboard();
  if (!g_pGuiKeyboard) ExitGameReport(__FILE__, __LINE__, "GuiKeyboard Class", 0);
  return 1;
}
inline void ReleaseGuiKeyboard() {
  delete g_pGuiKeyboard;
  g_pGuiKeyboard = nullptr;
}

// The dispatcher records nothing and routes nothing yet: every message goes on to the shell.
inline int DispatchGuiMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
// The dialog toolkit's resource manager does not exist yet: its device hooks do nothing.
inline void DialogResourcesOnDestroyDevice() {}
