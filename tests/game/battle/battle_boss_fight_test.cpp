// The sample set's scripted boss fight, headless: its opening talk fires at the first fighting
// frame, and at half HP the boss calls a guard, who joins on slot 8 after the talk.
#include <gtest/gtest.h>

#include "game/battle/combat_class.h"
#include "game/core/game_state.h"
#include "game/field/pet_companion.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class BossFightTest : public GameFixture {
 protected:
  BossFightTest() {
    CombatClass::ResetRunState();
    CombatDialog::ResetTimers();
    SetTestClock(500000);
  }
  ~BossFightTest() override {
    CombatDialog::ResetTimers();
    ClearTestClock();
  }
  // Frames (confirming the talk box) until the battle talks no more, at most n.
  static void TalkThrough(int n) {
    for (int i = 0; i < n && g_pCombat->GetCombatDialog()->GetTalkStep() != -1; ++i) {
      PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
      Frame();
    }
  }
  static FightManStruct* EnemyOnSlot(int nSlot) {
    EnemyTeamStruct& e = *g_pCombat->GetEnemyTeam();
    for (int k = 0; k < e.nCount; ++k)
      if (e.nPosition[k] == nSlot) return &e.Man[k];
    return nullptr;
  }
};

TEST_F(BossFightTest, TheOpeningTalkFiresAtOnceAndAtHalfHpAGuardJoins) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  g_pPeople->StartDebugBattle(3, 0, 0);  // the scripted boss area
  ASSERT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  ASSERT_NE(g_pCombat, nullptr);
  const CombatTalkLineStruct* pOpening = g_pCombat->GetCombatDialog()->GetTalk();
  ASSERT_NE(pOpening, nullptr);
  EXPECT_EQ(pOpening->nWords[kTalkWordTalk], 3);
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nState, kCombatStateTalk);
  TalkThrough(200);
  ASSERT_EQ(g_pCombat->GetCombatDialog()->GetTalkStep(), -1);
  for (int i = 0; i < 10; ++i) TalkThrough(50), Frame();  // the hold row
  EXPECT_EQ(g_pCombat->GetCombatInfo()->bHoldEnd, 1);

  const int nCount = g_pCombat->GetEnemyTeam()->nCount;
  ASSERT_EQ(EnemyOnSlot(8), nullptr);
  FightManStruct* pBoss = EnemyOnSlot(3);
  ASSERT_NE(pBoss, nullptr);
  pBoss->pRoleData->nHP = pBoss->pRoleData->nMaxHP / 2;
  for (int i = 0; i < 10 && g_pCombat->GetCombatDialog()->GetTalkStep() == -1; ++i) Frame();
  ASSERT_NE(g_pCombat->GetCombatDialog()->GetTalk(), nullptr);
  EXPECT_EQ(g_pCombat->GetCombatDialog()->GetTalk()->nWords[kTalkWordTalk], 4);
  EXPECT_EQ(EnemyOnSlot(8), nullptr);  // the guard comes after the talk
  TalkThrough(200);
  EXPECT_EQ(g_pCombat->GetEnemyTeam()->nCount, nCount + 1);
  FightManStruct* pGuard = EnemyOnSlot(8);
  ASSERT_NE(pGuard, nullptr);
  EXPECT_EQ(pGuard->pManInfo->ManID, 5);
  EXPECT_EQ(pGuard->nAIModeID, 1);
  EXPECT_NE(g_pCombat->GetCharacterControl()->GetCharacter(pGuard->nCharacter), nullptr);
}

}  // namespace
}  // namespace wq7::test
