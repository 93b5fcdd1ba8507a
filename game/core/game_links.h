// Calls that run against the order of the game's layers: a lower layer asking a higher one (the
// video player asking the field for its map's size, the save/load page leaving the title, the
// frame end drawing the developer overlay). One table of function pointers, filled by the shell
// at start-up (InstallGameLinks) and by tests; a null entry does nothing or answers 0, so each
// layer runs and is tested alone. Main thread only. Tests reset it with ResetGameLinks.
#pragma once

#include "platform/win32/win_types.h"

class PeopleClass;
class CombatControlClass;
class CombatDebugLink;

struct GameLinks {
  // The field: the current map's size in pixels. 0 without a map (the sizes are left alone).
  int (*pfnGetMapSize)(int* pnWidth, int* pnHeight) = nullptr;
  // The GUI: the mouse pointer's shape (MouseCursor::SetCursorType).
  void (*pfnSetCursorType)(int nShape) = nullptr;
  // The shell: the main text and fonts made again for the game state's font choice.
  void (*pfnReloadFontClass)() = nullptr;
  // The title screen: leave it for the game (a game was loaded from its load page), and show
  // one of its sub-screens again (0: its choices) when a page it opened closes.
  void (*pfnLeaveTitle)() = nullptr;
  void (*pfnSetTitleSubScreen)(int nSubScreen) = nullptr;
  // The developer tools: the frame's debug overlay, and the title's two developer prompts
  // (1 or 2).
  void (*pfnUpdateDebugOverlay)() = nullptr;
  void (*pfnDeveloperPrompt)(int nPrompt) = nullptr;
  // The shell's way into the title from a running game (game mode 0, the title reset, the
  // event process data loaded again); bPlayAnim also restarts the title animation.
  void (*pfnEnterTitleScreen)(int bPlayAnim) = nullptr;
  // The collection book: its file written from the current flags (CollectionClass::SaveCollection).
  void (*pfnSaveCollection)() = nullptr;
  // The title screen reopened in its first state (StartMenuSelect::OpenStartMenu), when the
  // collection book closes back to it.
  void (*pfnOpenStartMenu)() = nullptr;
  // The shell: the system configuration file written again from the game-state block; 1 when written.
  int (*pfnSaveSystemConfig)() = nullptr;
  // The shell's message panel (ShowMessagePanel): the text centred in general-menu panel 76.
  void (*pfnShowMessagePanel)(const char* pszText) = nullptr;
  // The shell question panel's message handler (QuestionPanelMsgProc); 1 when it took the message.
  int (*pfnQuestionPanelMsgProc)(UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // The shell: the blocking full-screen fade-in (CFullScreenEffect::FadeIn; kind 1 from black).
  void (*pfnFullScreenFadeIn)(int nKind) = nullptr;
  // The shell: the full-screen fader nKind played over the picture on screen; it returns when
  // the fader has run (the field plays kind 0 at a battle start).
  void (*pfnPlayFullScreenEffect)(int nKind) = nullptr;
  // The shell: the blocking full-screen fade-out (CFullScreenEffect::FadeOut; kind 1 to black).
  void (*pfnFullScreenFadeOut)(int nKind) = nullptr;
  // The main menu opened over the field (MainMenuSelectClass::OpenMainMenu, game mode 46), its
  // menus built again first when they were built for the other edition.
  void (*pfnOpenMainMenu)(PeopleClass* pPeople) = nullptr;
  // Autosave slot nSlot (0..3) written for the field (where the main menu's autosave forwards).
  void (*pfnWriteAutoSave)(PeopleClass* pPeople, int nSlot) = nullptr;
  // ---- The field commands' ways up ----
  // The ending save (SaveEndingFile); 1 when written.
  int (*pfnSaveEndingFile)() = nullptr;
  // The shop screen on a shop's goods and record (MenuTradeClass::OpenTradeMenu, game mode 47).
  void (*pfnOpenShop)(void* pGoods, const void* pShop) = nullptr;
  // The story selection opened from the field with the mode to return to (game mode 64).
  void (*pfnOpenStorySelect)(int nFlag1, int nFlag2, int nReturnMode) = nullptr;
  // The in-game main menu (field command 512): the XML menus rebuilt first when they were
  // built for the other edition, the save/load page prepared with 1, the menu opened.
  void (*pfnOpenGameMenu)(PeopleClass* pPeople) = nullptr;
  // The main menu on its save/load page (field command 600; fatal "SaveLoadMenu NULL"
  // without the page).
  void (*pfnReturnToMainMenu)(PeopleClass* pPeople) = nullptr;
  // The developer tools: their step after the field drew its main layer (draw group 0), run
  // while debug flag 0x200 is set.
  void (*pfnFieldDebugStep)() = nullptr;
  // The developer tools' key hooks of the field: every message the field's handler gets goes to
  // TranslateDebugKey first (1: the field stops there); the walking input step asks
  // ProcessDebugKey once a pass (1: it acted, the field skips its own input and clears the key).
  int (*pfnTranslateDebugKey)(UINT message, WPARAM wParam) = nullptr;
  int (*pfnProcessDebugKey)() = nullptr;
  void (*pfnClearDebugKey)() = nullptr;
  // The shell's reloads and reset the developer pages call: the main text table from its
  // design-table file, every XML-built menu, and the whole debug state (both flag words).
  void (*pfnReloadMainText)() = nullptr;
  void (*pfnReloadMenuXML)() = nullptr;
  void (*pfnResetDebugState)() = nullptr;
  // The field's developer reload: the battle's formation, area, talk and enemy default tables
  // read again.
  void (*pfnReloadBattleTables)() = nullptr;
  // The developer tools: the battle control's debug object, made at its initialisation (the
  // control owns and deletes it); null: the battle runs without one.
  CombatDebugLink* (*pfnCreateCombatDebug)(CombatControlClass* pOwner) = nullptr;
};

extern GameLinks g_GameLinks;

// Every entry back to null.
void ResetGameLinks();
