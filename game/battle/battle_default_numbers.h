// The numbers the battle passes to the data library's default data and default messages, and
// the small rules that choose them (the victory window's experience share, the damage scale
// of a difficulty, the combo display). What the library answers is the data's own.
#pragma once

#include <algorithm>

// Default data: the lowest chance in percent that a clamped chance may have.
constexpr int kDefaultDataMinChance = 32;
// Default messages: the spoil display's line 1 (a format with the role's name) and line 3.
constexpr int kMessageSpoilLine = 50;
constexpr int kMessageSpoilCaption = 51;
// The message through which the combo display prints its default datum.
constexpr int kMessageComboValue = 297;

// The percentage applied to HP lost by a player at difficulty 0, 1, 2: data 412, 413, 414.
inline int DamageScaleDataNumber(int nDifficulty) { return 412 + std::clamp(nDifficulty, 0, 2); }
// The experience share of a role: data 172 - d, d = role level - area level within -8..8.
inline int ExperienceShareDataNumber(int nRoleLevel, int nAreaLevel) {
  return 172 - std::clamp(nRoleLevel - nAreaLevel, -8, 8);
}
// The combo display's datum: 240 + the shown count of panel 1, or 255 above 15.
inline int ComboDataNumber(int nShownCount) { return nShownCount > 15 ? 255 : 240 + nShownCount; }
