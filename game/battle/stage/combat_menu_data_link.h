// The link from the martial-art performance to the battle menu's data words that allow the
// third team's entries 5, 6, 7 and 9 to act. The menu (game/battle/menu, a peer folder) points
// it at its words when it is made and clears it when destroyed; the performance only reads them.
#pragma once

#include <cstdint>

constexpr int kCombatMenuExtraEntryWords = 10;  // one word per third-team entry 0..9

struct CombatMenuDataLink {
  // The menu's words by entry number; nonzero allows that entry's actions.
  const std::int32_t* pExtraEntryAllowed = nullptr;
};

inline CombatMenuDataLink g_CombatMenuDataLink;

// 1 when the menu allows third-team entry nEntry to act. Without a menu nothing forbids it.
inline int CombatMenuAllowsExtraEntry(int nEntry) {
  const std::int32_t* w = g_CombatMenuDataLink.pExtraEntryAllowed;
  if (!w || nEntry < 0 || nEntry >= kCombatMenuExtraEntryWords) return 1;
  return w[nEntry] != 0;
}
