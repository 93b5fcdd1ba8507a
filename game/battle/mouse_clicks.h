// Press-then-release clicks of the two mouse buttons, as the battle object and its command menu
// count them from window messages: a release makes a click only after a press of that button.
#pragma once

#include "platform/win32/win_message.h"

struct MouseClicks {
  int bLButtonDown = 0;
  int bLButtonClick = 0;
  int bRButtonDown = 0;
  int bRButtonClick = 0;

  // Counts a button message; true for the four button messages, which the caller takes.
  bool Take(UINT message) {
    switch (message) {
      case WM_LBUTTONDOWN:
        bLButtonDown = 1;
        return true;
      case WM_LBUTTONUP:
        if (bLButtonDown == 1) bLButtonClick = 1, bLButtonDown = 0;
        return true;
      case WM_RBUTTONDOWN:
        bRButtonDown = 1;
        return true;
      case WM_RBUTTONUP:
        if (bRButtonDown == 1) bRButtonClick = 1, bRButtonDown = 0;
        return true;
      default:
        return false;
    }
  }
  // The clicks seen; a full reset also forgets a press not yet released.
  void Reset(bool bFull) {
    bLButtonClick = bRButtonClick = 0;
    if (bFull) bLButtonDown = bRButtonDown = 0;
  }
};
