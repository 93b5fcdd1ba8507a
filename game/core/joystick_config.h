// JoyStick.cfg: which joystick button acts as which key in the four input situations (walk,
// menu, combat, dialog). LoadJoystickConfig reads it at start-up into one button table per
// set; the joystick action object takes the tables when it is created.
#pragma once

#include <cstdint>

// Button sets.
constexpr int kJoySetWalk = 1;
constexpr int kJoySetMenu = 2;
constexpr int kJoySetCombat = 3;
constexpr int kJoySetDialog = 4;
constexpr int kJoyMaxNumbers = 17;

// Entry b - 1 of a table describes button b: {0, key code}; key code -1 does nothing.
struct JoyButtonEntry {
  std::int32_t nReserved;
  std::int32_t nKeyCode;
};
static_assert(sizeof(JoyButtonEntry) == 8);

// The DirectInput key codes of a set's actions, in line order, and their number.
const int* GetJoystickSetKeys(int nSet, int* pnCount);

// Builds the table of a set from the button numbers (entry i: the button, 1-based, of
// action i; 0 none): N = the largest number, N entries {0, -1}, then each action's key
// code into its button's entry. Replaces the set's table and returns N.
int BuildJoystickMapping(const int* pnNumbers, int nSet);
// The inverse: for each action, the number of the last entry holding its key code is
// written into pnNumbers[action]; other positions are left alone.
void ReadJoystickMapping(int* pnNumbers, int nSet);

// The set's table and its count; null and 0 for a set without a line.
const JoyButtonEntry* GetJoystickMapping(int nSet, int* pnCount);

// Reads "JoyStick.cfg" from the current folder; sets without a line keep no table.
void LoadJoystickConfig();
// Frees the four tables.
void ReleaseJoystickMappings();
