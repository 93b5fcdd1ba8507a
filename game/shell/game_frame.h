// One frame of the game (ProcessGameFrame, called by the main loop on every pass): input
// objects, music fade, story-event pass, the handler of the current game mode, the count-down
// clock and the screenshot keys. Also the shell's own mode handlers (title, game over, return
// to the title, video test), the play-time clock and the debug state the game main resets.
// The mode is read once per frame; a handler may change it for the next frame. Main thread.
#pragma once

#include "platform/win32/win_types.h"

// Game modes with a shell handler; every other mode belongs to the field object.
enum GameModeEnum {
  GAME_MODE_TITLE = 0,
  GAME_MODE_FIELD = 2,
  GAME_MODE_BATTLE_START = 30,
  GAME_MODE_BATTLE = 31,
  GAME_MODE_BATTLE_END = 32,
  GAME_MODE_VIDEO = 39,
  GAME_MODE_TITLE_SUB = 44,
  GAME_MODE_MAIN_MENU = 46,
  GAME_MODE_SHOP = 47,
  GAME_MODE_FIELD_QUIT_READY = 48,
  GAME_MODE_GAME_OVER_FIELD = 49,
  GAME_MODE_GAME_OVER_2 = 50,
  GAME_MODE_GAME_OVER_BATTLE = 51,
  GAME_MODE_GAME_OVER_SCREEN = 52,
  GAME_MODE_RETURN_TO_TITLE = 53,
  GAME_MODE_VIDEO_TEST = 59,
  GAME_MODE_STORY_SELECT = 64,
  GAME_MODE_COLLECTION = 69,
};

void ProcessGameFrame();
void UpdateMusicFade();
void ProcessCountDown();
void CheckScreenshotKeys();
// 1 when the keyboard object reports the state (1 down now, 2 released) for the code.
int IsKeyState(int nCode, int nState);

// Play time in hours and minutes of local wall-clock time, counted across minute boundaries.
void ResetPlayTimeClock();
void AddPlayTime();
// The local hour and minute (tests replace the clock; null puts the real one back).
using LocalClockHook = void (*)(int* pnHour, int* pnMinute);
void SetLocalClockHook(LocalClockHook hook);

void EnterTitle(int bSubState);
void ResetToTitle();
void StartGameOver();
void ProcessGameOverScreen();
void ReturnToTitle();
void ProcessVideoTest();
void ProcessTitleSubState();

void ResetDebugState();
void InitDebugServices();
void ReleaseDebugServices();
// Frame pacing by the game-state block's frame interval; nothing calls it.
int IsFrameDue();

// When the game-over screen began (timeGetTime ms); 0 when none runs.
extern DWORD g_dwGameOverStart;
// The minutes and seconds the count-down drew last (-1 before any).
struct CountDownShown {
  int nMinutes = -1;
  int nSeconds = -1;
};
extern CountDownShown g_CountDownShown;
// Forgets the static pacing times of the frame services (tests).
void ResetFrameServiceTimers();
