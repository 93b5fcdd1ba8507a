// Stand-ins for the battle's parts not built yet: the victory window CombatVictory and the
// level-up window CCombatUpLv. The battle menu (menu/combat_menu.h) makes them; each keeps what
// tests need to see.
#pragma once

#include <utility>
#include <vector>

#include "game/battle/fight_man_data.h"
#include "game/battle/martial_art_cost.h"
#include "game/core/standin_log.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/gui/combat/combat_resources.h"
#include "platform/win32/win_types.h"

class CombatClass;
class MenuKestrel3D;
struct CombatInfoStruct;

// The victory window: the spoils of every enemy that fell are kept.
class CombatVictory {
 public:
  void AddEnemySpoils(const EnemySpoilsStruct* pSpoils, const FightManStruct* pRecord) {
    m_Taken.push_back({pSpoils, pRecord});
  }
  struct Taken {
    const EnemySpoilsStruct* pSpoils;
    const FightManStruct* pRecord;
  };
  std::vector<Taken> m_Taken;
  // A reward that the grading found (a theft art's item mark): -1 money, -2 the second
  // counter, an item id of 1 or more; (0, -1) an empty entry.
  void AddGradeReward(int nID, int nAmount) { m_GradeRewards.push_back({nID, nAmount}); }
  std::vector<std::pair<int, int>> m_GradeRewards;
};


// The level-up window after a won battle; its end step is real (combat_up_lv.cpp).
class CCombatUpLv {
 public:
  void ProcessEndUpGrade();
  void OnEndUpGrade() {}
};

