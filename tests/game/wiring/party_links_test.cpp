// The party's answers to the field characters and the story triggers, in the real game on the
// sample data set: the controlled-role switches of the schedule commands, and what wandering
// enemies, hidden men, encounters and triggers ask of the controlled role and the team.
#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_class.h"
#include "game/data/man_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "tests/game/wiring/wired_game.h"

namespace wq7::test {
namespace {

int NowRole() { return g_pRoleManGroupControl->GetNowRoleIndex(); }

void RunStep(ManClass* pMan, int nCode, int a1) {
  ScheduleStepStruct step{};
  step.Words[13] = nCode;
  step.Words[14] = a1;
  pMan->RunStepCommand(&step);
}

class PartyLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWiredGame()); }
  void TearDown() override { EndWiredGame(); }
};

TEST_F(PartyLinksTest, ScheduleCommands297And298HandControlToAnotherRoleAndBack) {
  ASSERT_EQ(NowRole(), kLeadHero);
  ASSERT_TRUE(WiredGroup().JoinRoleMan(kSecondHero, 0));
  ManClass* pGiver = WiredFindMan(kGiver);
  ASSERT_NE(pGiver, nullptr);
  RunStep(pGiver, 297, kSecondHero);
  EXPECT_EQ(NowRole(), kSecondHero);
  ASSERT_NE(g_pPeople->GetLeadRole(), nullptr);
  EXPECT_EQ(g_pPeople->GetLeadRole()->GetManID(), kSecondHero);
  RunStep(pGiver, 298, 0);
  EXPECT_EQ(NowRole(), kLeadHero);
  EXPECT_EQ(g_pPeople->GetLeadRole()->GetManID(), kLeadHero);
}

TEST_F(PartyLinksTest, ScheduleCommand300PutsTheMansRoleInTheLeadsPlace) {
  ManClass* pHero = WiredFindMan(kSecondHero);
  ASSERT_NE(pHero, nullptr);
  ASSERT_NE(WiredGroup().InsertRoleData(kSecondHero, true, true, false), nullptr);
  RunStep(pHero, 300, kSecondHero);
  EXPECT_EQ(NowRole(), kSecondHero);
  EXPECT_TRUE(WiredGroup().IsRoleManInTeam(kSecondHero));
  EXPECT_FALSE(WiredGroup().IsRoleManInTeam(kLeadHero)) << "the old lead leaves";
}

TEST_F(PartyLinksTest, TheFieldCharactersReadTheControlledRolesHealthAndWardingLight) {
  const ManMovementHooks& m = MovementHooks();
  RoleDataStruct& lead = *WiredGroup().GetNowRoleMan()->GetRoleData();
  lead.nHP = 7;
  int nHP = -1, nMaxHP = -1;
  ASSERT_NE(m.pfnGetControlRoleHealth, nullptr);
  EXPECT_EQ(m.pfnGetControlRoleHealth(&nHP, &nMaxHP), 1);
  EXPECT_EQ(nHP, 7);
  EXPECT_EQ(nMaxHP, lead.nMaxHP);
  ASSERT_NE(m.pfnGetControlRoleMapMarker, nullptr);
  ASSERT_NE(m.pfnIsControlRoleEncounterFree, nullptr);
  EXPECT_EQ(m.pfnGetControlRoleMapMarker(), 0);
  EXPECT_EQ(m.pfnIsControlRoleEncounterFree(), 0);
  lead.nMapMarkerFlag = 1;
  EXPECT_EQ(m.pfnGetControlRoleMapMarker(), 1);
  EXPECT_EQ(m.pfnIsControlRoleEncounterFree(), 1);
}

TEST_F(PartyLinksTest, StoryTriggersTestTheRolesLevelAbilitiesAndArts) {
  ASSERT_NE(g_GameDataHooks.pfnRoleTest, nullptr);
  RoleDataStruct& lead = *WiredGroup().GetNowRoleMan()->GetRoleData();
  const int nLevel = lead.nLevel;
  struct Case {
    int nRole, nTest, nValue, nLevel, nWant;
  } cases[] = {
      {0, 3, nLevel, 0, 1},          {0, 3, nLevel + 1, 0, 0},        {kLeadHero, 3, nLevel, 0, 1},
      {kSecondHero, 3, 1, 0, 0},     // not in the party
      {0, 1, 3, 2, 0},               {0, 2, 3, 2, 0},                 {0, 4, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g_GameDataHooks.pfnRoleTest(c.nRole, c.nTest, c.nValue, c.nLevel), c.nWant)
        << c.nRole << " " << c.nTest << " " << c.nValue;
  lead.Abilities[2].nLearned = 1;
  lead.Abilities[2].nLevel = 2;
  lead.MartialArts[2].nLearned = 1;
  lead.MartialArts[2].nLevel = 1;
  EXPECT_EQ(g_GameDataHooks.pfnRoleTest(0, 1, 3, 2), 1);
  EXPECT_EQ(g_GameDataHooks.pfnRoleTest(0, 1, 3, 3), 0);
  EXPECT_EQ(g_GameDataHooks.pfnRoleTest(0, 2, 3, 1), 1);
  EXPECT_EQ(g_GameDataHooks.pfnRoleTest(0, 2, 3, 2), 0);
}

// Hidden men ask it of item 1194, which the sample items do not have; the smith's sword stands in.
TEST_F(PartyLinksTest, TheFieldAsksWhetherATeamMemberWearsAnItem) {
  ASSERT_NE(g_GameDataHooks.pfnTeamHasEquippedItem, nullptr);
  constexpr int kRevealItem = 12;
  ASSERT_NE(g_pItemClass->GetItemData(kRevealItem), nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnTeamHasEquippedItem(kRevealItem), 0);
  WiredGroup().GetNowRoleMan()->GetRoleData()->Equipment[4].nItemId = kRevealItem;
  EXPECT_EQ(g_GameDataHooks.pfnTeamHasEquippedItem(kRevealItem), 1);
}

TEST_F(PartyLinksTest, ItemNamesCarryTheirIdUnderTheDebugFlag) {
  const std::string plain = g_pItemClass->GetItemName(1);
  g_DebugFlags |= 0x800;
  const std::string withId = g_pItemClass->GetItemName(1);
  g_DebugFlags &= ~0x800u;
  EXPECT_NE(plain, withId);
  EXPECT_NE(withId.find('1'), std::string::npos);
}

}  // namespace
}  // namespace wq7::test
