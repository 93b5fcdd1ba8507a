// Stand-ins for the battle's parts not built yet: the battle menu CCombatMenu with its victory
// window and the level-up window CCombatUpLv. The battle object (combat_class.h) makes and calls them; each keeps what tests need to see. The menu
// closes a decided battle at once (sets bExit), so a battle can be won and left headless.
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

// The battle menu. Its frame closes a decided battle: a victory passes to state 6 and both
// end with bExit.
class CCombatMenu {
 public:
  CCombatMenu(CombatClass* pCombat, MenuKestrel3D* p3D) : m_pCombat(pCombat), m_pMenu3D(p3D) {
    LogStandInMade("CCombatMenu");
  }
  void StartCombat(CombatClass* pCombat, CombatInfoStruct* pInfo) {
    m_pCombat = pCombat;
    m_pInfo = pInfo;
    ++m_nStarts;
  }
  void Reset() { ++m_nResets, m_pInfo = nullptr; }
  void RebuildGUI(MenuKestrel3D* p3D) { m_pMenu3D = p3D, ++m_nRebuilds; }
  // Defined with the battle object (it reads CombatInfo).
  void Process();
  void ProcessCommand() { ++m_nCommandSteps; }
  int MsgProc(UINT, WPARAM, LPARAM) { return 0; }
  void SetMemberDown(int nMember, int bStanding) { m_MemberShown.push_back({nMember, bStanding}); }
  void ShowCommandPanel(int b) { m_bCommandPanel = b; }
  // The member's status panel shown as hurt (the grade applying an HP loss).
  void ShowHurtPanel(int nMember) { m_HurtPanels.push_back(nMember); }
  std::vector<int> m_HurtPanels;
  void RefreshCommands(int, int) { ++m_nRefreshes; }
  CombatVictory* GetVictoryWindow() { return &m_Victory; }
  void RefreshFormation() { ++m_nFormationRefreshes; }
  void AddPetPanel(RoleManClass* pPet) { m_pPetPanel = pPet; }
  int m_nFormationRefreshes = 0;
  RoleManClass* m_pPetPanel = nullptr;

  CombatClass* m_pCombat;
  MenuKestrel3D* m_pMenu3D;
  CombatInfoStruct* m_pInfo = nullptr;
  CombatVictory m_Victory;
  std::vector<std::pair<int, int>> m_MemberShown;
  int m_nStarts = 0;
  int m_nResets = 0;
  int m_nRebuilds = 0;
  int m_nCommandSteps = 0;
  int m_bCommandPanel = 1;
  int m_nRefreshes = 0;
};

inline CCombatMenu* g_pCombatMenu = nullptr;

// The level-up window after a won battle; its end step is real (combat_up_lv.cpp).
class CCombatUpLv {
 public:
  void ProcessEndUpGrade();
  void OnEndUpGrade() {}
};

