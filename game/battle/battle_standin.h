// Stand-ins for the battle's parts not built yet: a martial art's MP cost for the menus, the battle menu CCombatMenu with its victory
// window, the level-up window CCombatUpLv, the enemy AI CombatAIControl,
// and the battle talk CombatDialog. The battle
// object (combat_class.h) makes and calls them; each keeps what tests need to see. The menu
// closes a decided battle at once (sets bExit), so a battle can be won and left headless.
#pragma once

#include <utility>
#include <vector>

#include "game/battle/fight_man_data.h"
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

// The enemy AI: it takes no action yet.
class CombatAIControl {
 public:
  explicit CombatAIControl(CombatClass*) { LogStandInMade("CombatAIControl"); }
  void Process() { ++m_nFrames; }
  int m_nFrames = 0;
};

// The battle talk: no script runs; a test may set the frame's result bits.
class CombatDialog {
 public:
  explicit CombatDialog(CombatClass*) { LogStandInMade("CombatDialog"); }
  void StartTalkScript(int nScript) { m_nScript = nScript; }
  int Process() { return m_nResult; }
  int MsgProc(UINT, WPARAM, LPARAM) { return 0; }
  int IsFinished() const { return m_bFinished; }
  int m_nScript = 0;
  int m_nResult = 0;
  int m_bFinished = 1;
};

// A martial art's MP cost: the level record's base cost (word 16), at least 1; 0 without role or record.
inline int GetMartialArtUseMP(const RoleManClass* pRole, const MartialArtLevelStruct* pRecord) {
  if (!pRole || !pRecord) return 0;
  return pRecord->nMPCost < 1 ? 1 : pRecord->nMPCost;
}
