// Fixture of the target choice and submission tests: a started battle (the sides fixture with
// the sample fighter on a headless world) whose players and enemies the test places on chosen
// formation slots, the menu of that battle and helpers to compose actions and feed keys.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/ks_window.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_target_patterns.h"
#include "game/core/gui_mouse.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "tests/game/battle/combat_sides_fixture.h"
#include "tests/game/battle/martial_art_queue_probe.h"

namespace wq7::test {

class TargetMenuTest : public SidesTest {
 protected:
  TargetMenuTest() {
    UseFighterModels();
    CCombatMenu::ResetRunState();
    m_Battle.metiers = {{RulesAttack(0, 0, 100)}};
  }
  ~TargetMenuTest() override {
    if (g_pGuiMouse == m_pMouse.get()) g_pGuiMouse = nullptr;
    ClearFixedRandomSeed();
  }

  // Starts a fight with players and enemies on the given slots (entry order); player 1 is the
  // acting role, ready with a full gauge and 100 MP.
  void StartOn(std::vector<int> playerSlots, std::vector<int> enemySlots) {
    Start(std::vector<RulesMember>(playerSlots.size()), std::vector<RulesMember>(enemySlots.size()));
    for (std::size_t i = 0; i < playerSlots.size(); ++i) {
      m_Roster.GetPlayerTeam()->nPosition[i] = playerSlots[i];
      Player(static_cast<int>(i) + 1).pRoleData->nMP = Player(static_cast<int>(i) + 1).pRoleData->nMaxMP = 100;
    }
    for (std::size_t i = 0; i < enemySlots.size(); ++i) m_Roster.GetEnemyTeam()->nPosition[i] = enemySlots[i];
    m_Combat->GetCombatInfo()->nState = kCombatStateFight;
    Player(1).nState = 1, Player(1).nGauge = 10000;
    Menu().m_NowSide = 0, Menu().m_NowRole = 1;
  }
  CCombatMenu& Menu() { return *g_pCombatMenu; }
  int Page() { return m_Combat->GetCombatInfo()->nMenuStep; }

  // Composes an action with a pattern and asks for the target choice (page 13), as the command
  // pages do; kind 0 attack, 1 art, 4 item.
  void Compose(int nPattern, int nKind = 0, int nReturnPage = kPageCommand) {
    Menu().ClearAction();
    Menu().m_ActionKind = nKind;
    Menu().m_TargetPattern = nPattern;
    Menu().m_bReturnPage = 1;
    Menu().m_ReturnPage = nReturnPage;
    Menu().SelectMenuMode = 15;
    m_Combat->GetCombatInfo()->nMenuStep = kPageTargetStart;
  }
  // One menu frame with a key (a DirectInput code) pending.
  void KeyFrame(int nCode) {
    Menu().m_KeyCode = nCode;
    Menu().Update();
  }
  std::vector<int> Anchors() {
    const int* p = Menu().m_TargetSide == 0 ? Menu().m_EnemyChoice : Menu().m_PlayerChoice;
    const int n = Menu().m_TargetSide == 0 ? Menu().m_EnemyChoiceCount : Menu().m_PlayerChoiceCount;
    return std::vector<int>(p, p + n);
  }
  std::vector<int> Area() { return std::vector<int>(Menu().m_AreaSlot, Menu().m_AreaSlot + Menu().m_AreaCount); }
  void UseMouse() {
    m_pMouse = std::make_unique<GuiMouse>(nullptr);
    g_pGuiMouse = m_pMouse.get();
  }

  std::unique_ptr<GuiMouse> m_pMouse;
};

}  // namespace wq7::test
