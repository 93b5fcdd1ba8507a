// The game's initialisation (InitGame), run once by the game main after the configuration
// files are read and the heaps exist: the command line, the main window with its engine world
// and the 2D layer, the archives, the engine-side managers, the base objects (input, colour
// tables, full-screen effect), every game manager, and the first mode (title, or a new game
// directly on the command line's map). Answers 0 when the game cannot run: the window is then
// destroyed (running the shut-down on whatever exists) and the pending report text, when one
// was set, says why.
#pragma once

#include "platform/win32/win_types.h"

int InitGame(HINSTANCE hInstance, const char* pszCommandLine);
int InitGameWindow(const char* pszTitle, int nFullScreen);
void SetBattlePostEffectDefaults(int nMode);
int InitGameObjects();
int InitBaseGameClass();
void CreateFullScreenEffect();
