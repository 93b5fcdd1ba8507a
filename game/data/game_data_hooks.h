// Links from the game data to game subsystems that are built later (the collection book,
// the developer tools, the party's roles, the general menu): one table of function pointers
// that those subsystems set at start-up. A null entry does nothing (or answers 0), so the data
// managers run and are tested alone. Tests reset the table with ResetGameDataHooks.
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

struct GameDataHooks {
  // The collection book: marks entry id of page 0..5 as collected (CollectionClass::SetCollected).
  void (*pfnSetCollected)(int nPage, int nEntry) = nullptr;
  // The developer message list (AddDebugMessage: kind 0 "Event ON", kind 1 "Event OFF"/range).
  void (*pfnAddDebugMessage)(int nKind, int a, int b, int c, int d) = nullptr;
  // The battle debug trace of story-flag changes (TraceEventFlag: on, first, last).
  void (*pfnTraceEventFlag)(int nOn, int nFirst, int nLast) = nullptr;
  // A role test of a story trigger: looks the role up in the current group with removed roles
  // excluded (role id 0: the role the player controls) and applies test 1 (ability nValue
  // learned at level nLevel or more), 2 (martial art nValue, likewise) or 3 (level at least
  // nValue). 1 when the test holds; 0 when it fails or there is no group or role.
  int (*pfnRoleTest)(int nRoleId, int nTest, int nValue, int nLevel) = nullptr;
  // The developer display flags (bit 0x800: item names carry their id).
  DWORD (*pfnGetDebugFlags)() = nullptr;
  // The general menu: the stored position of a panel (GeneralMenu::GetPanelPosition; without
  // the hook (0, 0)), and one piece of a panel image drawn at (x, y) on a surface, through the
  // keyed drawing (with the extra argument) when bColorKey is set, else the plain one.
  void (*pfnGetPanelPosition)(int nPanel, int* pnX, int* pnY) = nullptr;
  void (*pfnDrawPanelPiece)(int x, int y, int nPiece, int nPanel, CQKSurface* pTarget, int bColorKey,
                            int nExtra) = nullptr;
};

extern GameDataHooks g_GameDataHooks;

// Clears every hook.
void ResetGameDataHooks();
