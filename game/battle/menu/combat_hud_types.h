// Small records of the battle HUD that the battle menu (combat_menu.h) holds: the role panels'
// rolling numbers and the combo counter panels' sprites. Their operations live in
// combat_role_panels.cpp, combat_hud_boxes.cpp and combat_combo_panel.cpp.
#pragma once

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
