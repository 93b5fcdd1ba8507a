// The message dispatcher and the confirm test.
#include "game/gui/input/game_message.h"

#include "base/input/direct_joystick.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "platform/win32/win_message.h"

namespace {

GameMessageHandlers g_DefaultHandlers;
// Never null, as SetGameMessageHandlers replaces null with the defaults; the dispatcher
// dereferences it untested.
GameMessageHandlers* g_pHandlers = &g_DefaultHandlers;

enum : int {
  kModeTitle = 0,
  kModeVideo = 39,
  kModeSwallow = 42,
  kModeMainMenu = 46,
  kModeShop = 47,
  kModeIdle48 = 48,
  kModeGameOver = 52,
  kModeStorySelect = 64,
  kModeIdle65 = 65,
  kModeCollection = 69,
  kModeField = 2,
};
constexpr int kNormalCursor = 17;

// Runs for every message in every mode and before the mode's handler, so that handler sees current
// input.
void UpdateInputState(UINT uMsg) {
  if (g_pGuiMouse) {
    switch (uMsg) {
      case WM_LBUTTONDOWN: g_pGuiMouse->OnLButtonDown(); break;
      case WM_LBUTTONUP: g_pGuiMouse->OnLButtonUp(); break;
      case WM_RBUTTONDOWN: g_pGuiMouse->OnRButtonDown(); break;
      case WM_RBUTTONUP: g_pGuiMouse->OnRButtonUp(); break;
      default: break;
    }
    // Comes after the button calls, so it already works with this message's press or release.
    g_pGuiMouse->Update();
  }
  if (g_pGuiKeyboard) g_pGuiKeyboard->Update();
  if (g_pDirectJoystick) g_pDirectJoystick->ReadJoyState();
}

// After the main menu or the shop left for the field, its pending walking keys are stale.
void ResetWalkIfFieldEntered(GameMessageHandlers& h) {
  if (g_GameState.GameMode == kModeField) h.FieldClearWalkInput(1);
}

}  // namespace

void SetGameMessageHandlers(GameMessageHandlers* pHandlers) {
  // Only the pointer is kept, so the object must stay alive until it is replaced.
  g_pHandlers = pHandlers ? pHandlers : &g_DefaultHandlers;
}

int DispatchGameMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  UpdateInputState(uMsg);
  GameMessageHandlers& h = *g_pHandlers;
  switch (g_GameState.GameMode) {
    case kModeTitle:
      return h.TitleMsgProc(uMsg, wParam, lParam);
    case kModeVideo: {
      // The handler gets the address of the live mode, so the test below sees any mode it wrote.
      const int nResult = h.VideoMsgProc(uMsg, wParam, lParam, &g_GameState.GameMode);
      if (nResult == 1 && g_GameState.GameMode == kModeTitle) h.RestartTitleAnim();
      return nResult;
    }
    case kModeSwallow:
      return 1;
    case kModeMainMenu: {
      const int nResult = h.MainMenuMsgProc(uMsg, wParam, lParam);
      // Must follow the handler, which may have just changed the mode.
      ResetWalkIfFieldEntered(h);
      return nResult;
    }
    case kModeShop:
      h.ShopMsgProc(hWnd, uMsg, wParam, lParam);
      ResetWalkIfFieldEntered(h);
      // The shop's handler returns nothing, so its messages are always reported as not consumed.
      return 0;
    case kModeIdle48:
    case kModeIdle65:
      return 0;
    case kModeGameOver:
      if (!IsConfirmMessage(uMsg, wParam)) return 0;
      h.SetCursorType(kNormalCursor);
      // Returning 1 consumes the confirming message, so the title screen first sees the next one.
      g_GameState.GameMode = kModeTitle;
      return 1;
    case kModeStorySelect:
      h.StorySelectMsgProc(hWnd, uMsg, wParam, lParam);
      return 0;
    case kModeCollection:
      h.CollectionMsgProc(hWnd, uMsg, wParam, lParam);
      return 0;
    default:
      // Takes mode 2 and every mode without a case above.
      return h.FieldMsgProc(hWnd, uMsg, wParam, lParam, g_GameState.GameMode);
  }
}
