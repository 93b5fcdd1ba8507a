// The lead's walk on the arrow keys ends where a player expects it to: when the key is let go,
// and when a fight or a talk interrupts it (a fight that a step meets, a talk that an enemy
// starts by walking into him); he stands in his standing pose, not frozen mid-stride, when the
// field comes back. Played through the game's own keys on the sample game, at a player's frame
// rate (8 ms a frame) and at the replays' 33 ms.
#include <gtest/gtest.h>

#include "game/battle/combat_class.h"
#include "game/data/event_class.h"
#include "tests/game/field/village_play_fixture.h"

namespace wq7::test {
namespace {

constexpr int kBanditArea = 1;
// The story flag that makes map 2's sure zone meet a fight at every walk of a few steps.
constexpr int kSureZoneFlag = 3900;

class FieldKeyWalkTest : public PacedVillagePlayFixture {
 protected:
  void SetUp() override {
    CombatClass::ResetRunState();
    PacedVillagePlayFixture::SetUp();
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
  }
  // The lead stands: his standing action of the way he faces, no keyboard step under way.
  static ::testing::AssertionResult LeadStands() {
    const RoleManClass* p = Lead();
    if (p->m_ActionKind == 0 && p->GetNowAction() == p->m_StandAction[p->GetDir()] &&
        !p->TestStatusFlag(kManStatusKeyStep) && p->m_KeyStepCode == 0)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "action kind " << p->m_ActionKind << ", action " << p->GetNowAction()
                                         << ", status " << std::hex << p->m_StatusFlag;
  }
  static bool LeadWalksOnTheKeys() { return Lead()->m_ActionKind == 2 && Lead()->TestStatusFlag(kManStatusKeyStep); }
  // Through the talk (Enter) and the fight (S until an escape gets away) back to the field.
  static bool BackOnTheField() {
    return FramesUntil(
        [] {
          if (g_GameState.GameMode == 31) PostMessageA(g_hMainWnd, WM_CHAR, 's', 0);
          if (g_GameState.GameMode == 5 || g_GameState.GameMode == 23) Key(VK_RETURN);
          return g_GameState.GameMode == 2 && P().m_iFightArea == 0;
        },
        60000);
  }
};

TEST_P(FieldKeyWalkTest, TheLeadWalksWhileTheArrowIsHeldAndStandsWhenItIsLetGo) {
  Lead()->SetPosition(400, 560);
  Lead()->SetStandDir(0);
  Lead()->CenterMapOnMan();
  FramesFor(200);
  ScriptKey(VK_RIGHT, true);
  ASSERT_TRUE(FramesUntil(LeadWalksOnTheKeys, 300));
  // Between the key's repeats the step goes on: he never stands while it is held.
  for (DWORD t = 0; t < 500; t += s_dwFrameMs) {
    PlayFrame();
    ASSERT_TRUE(LeadWalksOnTheKeys()) << t << " ms into the walk";
  }
  ScriptKey(VK_RIGHT, false);
  FramesFor(100);
  EXPECT_TRUE(LeadStands());
  EXPECT_EQ(Lead()->GetDir(), 0);
  // The next press walks him on.
  const int x = Lead()->m_PosX;
  ScriptKey(VK_RIGHT, true);
  FramesFor(300);
  ScriptKey(VK_RIGHT, false);
  FramesFor(100);
  EXPECT_GT(Lead()->m_PosX, x);
  EXPECT_TRUE(LeadStands());
}

// An interruption of a walk on the keys: a fight that a step meets (the sure zone of map 2), and
// a talk that the map's bandit starts by walking into the lead, so close that the lead cannot
// turn to him (his talk leads into his gang's fight). The lead stands from the moment the field
// leaves walking, and again on the first frame of the field after the fight.
TEST_P(FieldKeyWalkTest, AFightOrATalkThatInterruptsTheWalkLeavesTheLeadStanding) {
  struct Case {
    const char* what;
    bool bSureZone;  // else the bandit walks into the lead
    int nFirstMode;
  };
  const Case cases[] = {
      {"a fight that a step meets", true, 30},
      {"a talk that a touching enemy starts", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_DebugFlags |= kDebugNoRandomBattles;
    P().RoleEnterOtherSmallMap(2, 150, 300);
    FramesFor(200);
    ManClass* pBandit = P().GetAreaEnemy(kBanditArea);
    ASSERT_NE(pBandit, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !pBandit->TestStatusFlag(kManStatusHidden); }, 5000)) << "he stands on the map";
    if (c.bSureZone) {
      // Far from the bandit, on the side of the map he is not on.
      pBandit->SetPosition(520, 420);
      Lead()->SetPosition(150, 150);
      g_pGameEvent->SetEventFlag(kSureZoneFlag);
    }
    Lead()->SetStandDir(2);
    g_DebugFlags &= ~kDebugNoRandomBattles;
    ScriptKey(VK_DOWN, true);
    ASSERT_TRUE(FramesUntil(LeadWalksOnTheKeys, 300));
    if (!c.bSureZone) pBandit->SetPosition(Lead()->m_PosX, Lead()->m_PosY);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 2; }, 3000));
    EXPECT_EQ(g_GameState.GameMode, c.nFirstMode);
    EXPECT_TRUE(LeadStands()) << "as the field leaves walking";
    ScriptKey(VK_DOWN, false);
    ASSERT_TRUE(BackOnTheField());
    EXPECT_TRUE(LeadStands()) << "as the field comes back";
    FramesFor(200);
    EXPECT_TRUE(LeadStands());
    g_pGameEvent->ClearEventFlag(kSureZoneFlag);
  }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FieldKeyWalkTest, ::testing::Values(8u, 33u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace wq7::test
