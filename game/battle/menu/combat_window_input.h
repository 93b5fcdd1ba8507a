// The message intake the victory and level-up windows share: a confirm key or click is noted,
// Ctrl's state kept, mouse clicks counted, and the navigation keys turned into their
// DirectInput codes for the window's next state step.
#pragma once

#include "game/battle/mouse_clicks.h"
#include "game/core/input_state.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Enter, Esc, Space and the arrows as DirectInput codes; -1 for any other key.
inline int CombatWindowKeyCode(WPARAM vk) {
  switch (vk) {
    case VK_RETURN: return 28;
    case VK_ESCAPE: return 1;
    case VK_SPACE: return 57;
    case VK_LEFT: return 203;
    case VK_UP: return 200;
    case VK_RIGHT: return 205;
    case VK_DOWN: return 208;
    default: return -1;
  }
}

// 1 when the window took the message.
inline int CombatWindowTakeMessage(UINT message, WPARAM wParam, int* pbConfirmInput, int* pbCtrlDown,
                                   MouseClicks* pClicks, int* pnKeyCode) {
  const int bConfirm = IsConfirmMessage(message, wParam);
  if (bConfirm) *pbConfirmInput = 1;
  *pbCtrlDown = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
  if (pClicks->Take(message)) return 1;
  if (message == WM_KEYDOWN) {
    const int nCode = CombatWindowKeyCode(wParam);
    if (nCode >= 0) {
      *pnKeyCode = nCode;
      return 1;
    }
  }
  return bConfirm;
}
