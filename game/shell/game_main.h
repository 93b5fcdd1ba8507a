// The game's main function GameMain, called once by the program entry: the start-up checks,
// the design table and configuration files, the engine heaps, the initialisation, then the
// one loop of the program (at most one window message, then one frame, per pass, never
// waiting) until the main window is destroyed. The shut-down runs inside that destruction.
#pragma once

#include "platform/win32/win_types.h"

// Runs the game; returns (0) when it has ended. The program's exit status is GameExitStatus().
// The program passes it to the engine's entry as the game's main function.
int GameMain(HINSTANCE hInstance, LPSTR pszCommandLine, int nShow);
// The start's settings, in the current folder: the design table, a cleared game state with its
// text colours, the shell options, the play clock, the debug state, the 3D, system and joystick
// configurations, and the engine's heaps. GameMain calls it; a benchmark starting the game in
// its own process calls it too.
void LoadGameSettings();
// 1 when the base edition's program lies in the current folder.
int IsBaseGameInstalled();
// 0 after a run that ended through the loop, 1 after a start-up failure.
int GameExitStatus();

// Frames after which the player's quit ends the run (0: no limit); the program sets it from
// WQ7_FRAME_LIMIT. Each pass of the loop first begins an input frame (a replay's events go in,
// a recording opens its next frame), and after the frame offers it to the frame saves; the run
// ends as the player's quit after a replay's last frame too.
extern int g_nFrameLimit;
