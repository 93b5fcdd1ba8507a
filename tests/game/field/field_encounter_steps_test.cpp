// The random encounter test counts the lead's steps since the last fight, whatever started that
// fight: a walk into the map's visible bandit (whose talk starts his gang's fight), then an
// escape, leaves the encounter zone of map 2 quiet for its 40 steps, as it is after one of its
// own fights. Played through the game's own keys on the sample game.
#include <gtest/gtest.h>

#include "game/battle/combat_class.h"
#include "tests/game/field/village_play_fixture.h"

namespace wq7::test {
namespace {

constexpr int kStepsGangArea = 1;

class FieldEncounterStepsTest : public VillagePlayFixture {
 protected:
  void SetUp() override {
    CombatClass::ResetRunState();
    VillagePlayFixture::SetUp();
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
    P().RoleEnterOtherSmallMap(2, 150, 300);
    Frames(5);
  }
  // An arrow held for the game time.
  static void Hold(int vk, DWORD dwMs) {
    ScriptKey(vk, true);
    FramesFor(dwMs);
    ScriptKey(vk, false);
    PlayFrame();
  }
};

TEST_F(FieldEncounterStepsTest, AnEscapeFromATouchedEnemysFightLeavesTheZoneQuietForItsSteps) {
  // Steps in the zone with encounters off: the lead's count passes the zone's 40.
  for (int i = 0; i < 3; ++i) Hold(i % 2 ? VK_LEFT : VK_RIGHT, 1500);
  ASSERT_EQ(g_GameState.GameMode, 2);
  ASSERT_GT(Lead()->m_StepCount, 40);
  g_DebugFlags &= ~kDebugNoRandomBattles;
  // Into the bandit: his talk, then his gang's fight; S until an escape gets away.
  ManClass* pBandit = P().GetAreaEnemy(kStepsGangArea);
  ASSERT_NE(pBandit, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return !pBandit->TestStatusFlag(kManStatusHidden); }, 5000)) << "he stands on the map";
  Lead()->SetPosition(pBandit->m_PosX - 20, pBandit->m_PosY);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 2; }, 2000)) << "he meets the lead";
  ASSERT_TRUE(FramesUntil(
      [] {
        if (g_GameState.GameMode == 31) PostMessageA(g_hMainWnd, WM_CHAR, 's', 0);
        if (g_GameState.GameMode == 5 || g_GameState.GameMode == 23) Key(VK_RETURN);
        return g_GameState.GameMode == 2 && P().m_iFightArea == 0;
      },
      60000));
  EXPECT_EQ(Lead()->m_StepCount, 0) << "the steps count from the fight";
  // Walking on: no fight comes before the zone's 40 steps.
  Hold(VK_LEFT, 600);
  EXPECT_EQ(g_GameState.GameMode, 2) << "no fight at the first steps after the escape";
}

}  // namespace
}  // namespace wq7::test
