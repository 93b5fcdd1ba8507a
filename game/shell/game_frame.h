// One frame of the game (ProcessGameFrame, called by the main loop on every pass): input
// objects, music fade, story-event pass, the handler of the current game mode, the count-down
// clock and the screenshot keys. Also the shell's own mode handlers (title, game over, return
// to the title, video test), the play-time clock and the debug state the game main resets.
// The mode is read once per frame; a handler may change it for the next frame. Main thread.
#pragma once

#include "game/core/game_modes.h"
#include "platform/win32/win_types.h"


void ProcessGameFrame();
void UpdateMusicFade();
void ProcessCountDown();
void CheckScreenshotKeys();
// 1 when the keyboard object reports the state (1 down now, 2 released) for the code.
int IsKeyState(int nCode, int nState);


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
// Forgets the static pacing times of the frame services, and the frames step the main menu's
// build again (tests).
void ResetFrameServiceTimers();
// Whether the title, field and story-selection frames read the main menu's layout and then the
// other layouts the start leaves for later (later_layouts.h) a step at a time (the game's
// way); off, each is read whole at its first use (tests).
void SetMainMenuBuildByFrames(bool bByFrames);
