// The first stop of every window message of the game window: DispatchGameMessage keeps the
// mouse, keyboard and joystick state current and hands the message to the handler of the
// current game mode (g_GameState.GameMode). The screens' handlers are reached through
// GameMessageHandlers, which the shell installs at start-up, so that this layer needs none
// of the screens' classes.
#pragma once

#include "game/core/input_state.h"
#include "platform/win32/win_types.h"


// The screens the dispatcher hands messages to. Each operation stands for one screen object
// and answers as that object would; an object that does not exist answers 0 (the defaults).
class GameMessageHandlers {
 public:
  virtual ~GameMessageHandlers() = default;
  // Title screen (mode 0); RestartTitleAnim plays the title animation again.
  virtual int TitleMsgProc(UINT, WPARAM, LPARAM) { return 0; }
  virtual void RestartTitleAnim() {}
  // Video player (mode 39); may write the video's follow-up mode into *pnGameMode.
  virtual int VideoMsgProc(UINT, WPARAM, LPARAM, int* /*pnGameMode*/) { return 0; }
  // Main menu (46), shop (47), story selection (64) and collection book (69).
  virtual int MainMenuMsgProc(UINT, WPARAM, LPARAM) { return 0; }
  virtual void ShopMsgProc(HWND, UINT, WPARAM, LPARAM) {}
  virtual void StorySelectMsgProc(HWND, UINT, WPARAM, LPARAM) {}
  virtual void CollectionMsgProc(HWND, UINT, WPARAM, LPARAM) {}
  // The field: its handler for every other mode, and its walking-input reset.
  virtual int FieldMsgProc(HWND, UINT, WPARAM, LPARAM, int /*nGameMode*/) { return 0; }
  virtual void FieldClearWalkInput(int /*bFull*/) {}
  // The mouse cursor's shape (17 = the normal pointer).
  virtual void SetCursorType(int /*nShape*/) {}
};

// The handlers DispatchGameMessage uses; null restores the defaults (no screen exists).
void SetGameMessageHandlers(GameMessageHandlers* pHandlers);

// Non-zero: the message is consumed and the window procedure returns 0 at once.
int DispatchGameMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
