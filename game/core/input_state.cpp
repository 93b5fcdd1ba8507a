/*
 * Polls or clears the shared mouse and keyboard objects, skipping either one while its pointer is
 * null, and judges single window messages without touching them.
 */
#include "game/core/input_state.h"

#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "platform/win32/win_message.h"

int IsAnyConfirmInput() {
  if (g_pGuiMouse && (g_pGuiMouse->IsLButtonDown() || g_pGuiMouse->IsRButtonDown())) return 1;
  if (g_pGuiKeyboard)
    for (int nKey : {57, 1, 28, 156})
      if (g_pGuiKeyboard->GetKeyState(nKey) == 1) return 1;
  return 0;
}

int ResetInputState() {
  if (g_pGuiMouse) g_pGuiMouse->ClearButtons();
  if (g_pGuiKeyboard) g_pGuiKeyboard->Reset();
  return 1;
}

// The numbers are virtual keys (Space, Esc, Enter), unlike the key codes polled above.
int IsConfirmMessage(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONDOWN || uMsg == WM_RBUTTONDOWN) return 1;
  return uMsg == WM_KEYDOWN && (wParam == 32 || wParam == 27 || wParam == 13) ? 1 : 0;
}
