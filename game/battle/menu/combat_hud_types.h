// Small records of the battle HUD that the battle menu (combat_menu.h) holds: the role panels'
// rolling numbers, the combo counter panels' sprites, the yells and the spoils. Their operations
// live in combat_role_panels.cpp, combat_hud_boxes.cpp, combat_combo_panel.cpp, combat_yells.cpp
// and combat_spoils.cpp.
#pragma once

#include <cstdint>

#include "base/text/fonts.h"
#include "game/battle/menu/rolling_number.h"
#include "platform/win32/win_types.h"

constexpr int kCombatRolePanelCount = 7;
// The length of the shake of a hurt member's panel, in control updates.
constexpr int kCombatHurtShakeLength = 10;

// One combo counter panel: ten sprites each for the units, tens and hundreds digits (digit d at
// index d), the base, the double-hit mark, two spare sprites and the shown flag.
struct CombatComboPanel {
  DWORD Units[10];
  DWORD Tens[10];
  DWORD Hundreds[10];
  DWORD Base;
  DWORD DoubleHit;
  DWORD Spare[2];
  int bShown;
};

constexpr int kCombatYellCount = 50;
constexpr int kCombatYellTextSize = 64;

// One yell slot: a bubble sprite (made once) and the text shown under it once its animation ended.
struct YellRecord {
  int Used;
  DWORD SpriteID;
  char Text[kCombatYellTextSize];
  DWORD StartTime;  // the last animation step
  DWORD EndTime;    // when the animation ended; 0 while it runs
  int X, Y;         // client point the yell is centred on
};

// The screen size the HUD's fixed places (formation map, combo sprites, hot-key bar) are measured
// on; they move right and down by what the screen has more than menu panel 0's stored size.
constexpr int kCombatHudHomeWidth = 1024, kCombatHudHomeHeight = 768;
// Menu panel 0's stored size as the HUD places by it: a size below the HUD's home size counts as
// the home size, since the places past it would lie beyond the right and bottom screen edges.
void CombatHudPanelZero(int* pnX, int* pnY);

// The count-down's text for t seconds: minutes and seconds, two digits each ("01:01" for 61).
constexpr int kCombatCountdownTextSize = 48;
void CombatCountdownText(int nSeconds, char (&szText)[kCombatCountdownTextSize]);

constexpr int kCombatSpoilMax = 32;

// One spoiled item: the 0-based player entry, the item, 0 worn or 1 socketed, the equipment slot.
struct SpoilRecord {
  std::int32_t Role;
  std::int32_t ItemID;
  std::int32_t Kind;
  std::int32_t Slot;
};

constexpr int kCombatHotKeys = 8;
constexpr int kCombatHotKeyCaption = 128;
// Player-team entries 1..15, then the third team's.
constexpr int kCombatHotKeyRecords = 16;

// The hot-key bar's record of one role: its man id, each key's caption and icon sprite.
struct HotKeyRecord {
  std::int32_t ManID;
  std::int32_t Spare;
  char Captions[kCombatHotKeys][kCombatHotKeyCaption];
  DWORD Icons[kCombatHotKeys];
  DWORD SpareSprites[kCombatHotKeys];
};
