// The two option pages of the field's debug mode: the display page (F11: the display switches
// of g_DebugShowFlags) and the game page (F10: cheats, reloads, the editors, dumps and tests,
// and the older 2D pages). Both are console pages (debug_console.h) opened by ProcessDebugKey
// under display bit 0; they keep no state of their own.
#pragma once

// F11: fifteen toggles, A..O; Esc leaves.
void DisplayOptionsPage();
void DrawDisplayOptionsPage();
// F10: twenty-three lines A..W and X; a line closes the page or lets it stay (see the .cpp).
void GameOptionsPage();
void DrawGameOptionsPage();
// Line V: chooses the face of the dialog font (slot 4) from the fonts' faces.
void ChangeDialogFont();
// Line X: the older 2D field pages, each run over the field until it closes or Esc.
void OldPagesPage();
