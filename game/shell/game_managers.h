// The game managers: 38 global singletons made in one fixed order at start-up (InitGameClass,
// after the window, the archives and the base objects exist), released in another fixed
// order inside the window's destruction (ReleaseGameClass), the ten edition-bound ones
// rebuilt by the edition switch (ReloadGameDataClass) and the fonts and main text by a loaded
// game with another font choice (ReloadFontClass). The orders are the tables in the .cpp.
// A manager that cannot be made ends the game through the fatal exit report with its message;
// releasing an absent manager does nothing, so releasing twice is safe. Main thread only.
#pragma once

#include "base/text/fonts.h"
#include "game/core/data_library.h"
#include "game/core/input_state.h"

// Selects the edition in the data library and creates all managers.
void InitGameClass();
// Releases the archive managers and every manager.
void ReleaseGameClass();
// Releases and re-creates the ten edition-bound managers, then hands the new map object to
// the field object and the role group control. Installed as the edition switch's reload.
void ReloadGameDataClass();
// Releases the main text and the fonts and makes them again with the current font choice.
void ReloadFontClass();
// The managers' surface-restore operations after a device reset, in their fixed order.
void RestoreManagerSurfaces();
// Loads the main text file again into the main text object.
void ReloadMainText();
// Rebuilds the main menu (and so the menu 3D object) and the dialogs of the menus that use it.
void ReloadMenuXML();

// The fonts set-up record of a font choice (a choice outside 0..1 reads as 0) and the face of
// font slot 4 (15 or 16). The record points at file lists that live as long as the program.
FontSettings MakeFontSettings(int nFontChoice, int* pnSlot4Face);

// Test hooks: every create and release step reports its name ("create g_pFonts",
// "release g_pFonts", "InitGameSound", ...) to the trace; a step whose global is named as
// failing gets no object (as when its allocation fails).
using ManagerTraceHook = void (*)(const char* pszStep);
void SetManagerTraceHook(ManagerTraceHook hook);
void SetManagerCreateFailure(const char* pszGlobal);
