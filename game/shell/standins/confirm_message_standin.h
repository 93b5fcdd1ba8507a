// Stand-in for the GUI framework's confirm-message test, which the message routing brings.
#pragma once

#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// 1 for a left or right button press, or a key press of Space, Esc or Enter.
inline int IsConfirmMessage(UINT message, WPARAM wParam, LPARAM) {
  LogStandInMade("IsConfirmMessage");
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) return 1;
  return message == WM_KEYDOWN && (wParam == VK_SPACE || wParam == VK_ESCAPE || wParam == VK_RETURN) ? 1 : 0;
}
