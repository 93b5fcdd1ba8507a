// Two questions every screen asks of the mouse and keyboard objects: is a confirm input held,
// and clear what is held (after a screen change, so the press that caused it does not act again).
#pragma once

#include "platform/win32/win_types.h"

// 1 while a mouse button or Space, Esc, Enter or keypad Enter is held down.
int IsAnyConfirmInput();
// Clears the mouse buttons and the keyboard state; returns 1.
int ResetInputState();
// 1 for a left or right button press (any wParam) and for a key press of Space, Esc or Enter;
// key releases never confirm.
int IsConfirmMessage(UINT uMsg, WPARAM wParam);
