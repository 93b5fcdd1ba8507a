// The victory window on a started battle whose players are party roles: the experience shares
// by level gap, the money with difficulty and equipment bonus, drops with the team bonus, the
// items that reach the bag, the money digits, the roll of bars and levels, and the payment.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/core/game_state.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "tests/game/battle/menu/combat_victory_fixture.h"

namespace wq7::test {
namespace {

class CombatVictoryTest : public VictoryFixture {
 protected:
  // An equipment item of effect kind k whose parameter word is p and value v.
  int AddEffectItem(int k, int p, int v) {
    ItemDataStruct item{};
    std::snprintf(item.szName, sizeof item.szName, "ring%d", k);
    item.nType = 7;
    item.nUsableMask = -1;
    item.nEffectKind = k;
    item.nPower = p;
    item.nEffectValue = v;
    return AddItem(item);
  }
  // Plain items 1..n (named "item1" ...).
  void AddPlainItems(int n) {
    for (int i = 0; i < n; ++i) {
      ItemDataStruct item{};
      std::snprintf(item.szName, sizeof item.szName, "item%d", i + 1);
      item.nType = 12;
      AddItem(item);
    }
  }
  int BagCount(int nItem) {
    const ItemBagStruct* bag = Group().GetPlayerGroupItem();
    int n = 0;
    for (int i = 0; i < bag->nCount; ++i)
      if (bag->Stacks[i].nItemId == nItem) n += bag->Stacks[i].nCount;
    return n;
  }
};

// ---- Shares ----

TEST_F(CombatVictoryTest, SharesFollowTheLevelGapToTheAreaClampedAtEight) {
  Begin({10, 13, 19, 1});
  Spoils(1).nExperience = 200;
  Victory().Open();
  // Gaps 0, 3, 9 (as 8) and -9 (as -8): default data 172, 169, 164 and 180.
  EXPECT_EQ(Victory().GetShare(1), 200);
  EXPECT_EQ(Victory().GetShare(2), 180);
  EXPECT_EQ(Victory().GetShare(3), 100);
  EXPECT_EQ(Victory().GetShare(4), 300);
  EXPECT_EQ(Victory().GetExperience(), 780);
  EXPECT_EQ(Victory().GetRewardedRoles(), 4);
}

TEST_F(CombatVictoryTest, OnlyFourteenStandingRolesInIdOrderGetAShareOfAtLeastOne) {
  Begin({10});
  for (int id = 2; id <= 17; ++id) AddGroupRole(id, 10);
  Group().GetRoleManPtr(3)->GetRoleData()->nHP = 0;
  // A gap of -5 reads default data 177, which the set does not hold: the share is 0, then 1.
  Group().GetRoleManPtr(4)->GetRoleData()->nLevel = 5;
  Spoils(1).nExperience = 10;
  Victory().Open();
  EXPECT_EQ(Victory().GetRewardedRoles(), 14);
  EXPECT_EQ(Victory().GetShare(3), 0) << "no HP, no share";
  EXPECT_EQ(Victory().GetShare(4), 1);
  EXPECT_EQ(Victory().GetShare(15), 10) << "the fourteenth standing role";
  EXPECT_EQ(Victory().GetShare(16), 0);
  EXPECT_EQ(Victory().GetShare(17), 0);
}

TEST_F(CombatVictoryTest, AnEnemyCountsItsExperienceOnceAndAFlaggedOneNever) {
  Begin({10}, 3);
  Spoils(1).nExperience = 30;
  Spoils(2).nExperience = 50;
  Spoils(3).nExperience = 70;
  Enemy(3).pRoleData->nRoleFlags |= 2;
  Victory().AddEnemySpoils(&Spoils(1), &Enemy(1));
  Victory().AddEnemySpoils(&Spoils(1), &Enemy(1));
  Victory().AddEnemySpoils(&Spoils(3), &Enemy(3));
  EXPECT_EQ(Victory().GetFallenExperience(), 30);
  Victory().Open();
  EXPECT_EQ(Victory().GetExperience(), 80) << "30 fallen, 50 standing, the flagged one none";
}

// ---- Money ----

TEST_F(CombatVictoryTest, MoneyGrowsByDifficultyThenByTheEquipmentMoneyBonus) {
  const int nRing = AddEffectItem(18, 0, 10);
  const int nExpRing = AddEffectItem(18, 1, 50);
  Begin({10});
  Spoils(1).nMoney = 1000;
  Spoils(1).nExperience = 100;
  struct Case {
    int nDifficulty;
    bool bRing;
    int nMoney;
  } cases[] = {{0, false, 1000}, {1, false, 1000}, {2, false, 1200}, {2, true, 1320}, {0, true, 1100}};
  for (const Case& c : cases) {
    g_GameState.Difficulty = c.nDifficulty;
    // The experience ring (mode 1) lends no money, only its share of experience.
    Equip(*m_Roster.GetPlayerMan(1), c.bRing ? nRing : nExpRing);
    int nExp = 0, nMoney = 0;
    Victory().ComputeRewards(&nExp, &nMoney);
    EXPECT_EQ(nMoney, c.nMoney) << c.nDifficulty << " " << c.bRing;
    EXPECT_EQ(nExp, c.bRing ? 100 : 150);
  }
}

TEST_F(CombatVictoryTest, TheMoneyCounterRollsToWhatIsPaidExtraMoneyIncluded) {
  Begin({10});
  Spoils(1).nMoney = 1000;
  Victory().AddGradeReward(-1, 50, 0);
  Victory().Open();
  EXPECT_EQ(Victory().GetMoney(), 1050);
  EXPECT_EQ(Victory().GetMoneyCounter().GetShown(), 500);
  EXPECT_EQ(Victory().GetMoneyCounter().GetTarget(), 1550);
  EXPECT_EQ(RunVictoryWhile(1), 2);
  EXPECT_EQ(RunVictoryWhile(2), 3);
  EXPECT_EQ(Victory().GetMoneyCounter().GetShown(), 1550);
  EXPECT_EQ(Group().GetPlayerMoney(), 500) << "nothing is paid before the confirm";
  Victory().MsgProc(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Victory().Process(), 1);
  EXPECT_EQ(Victory().Process(), 0);
  EXPECT_EQ(Group().GetPlayerMoney(), 1550);
}

TEST_F(CombatVictoryTest, MoneyDigitsAreRightAlignedWithBlankLeadingPlaces) {
  Begin({10});
  struct Case {
    int nValue;
    std::vector<int> frames;  // "100000" .. "1"
  } cases[] = {{4050, {0, 0, 5, 1, 6, 1}}, {0, {0, 0, 0, 0, 0, 1}}, {999999, {10, 10, 10, 10, 10, 10}},
               {7, {0, 0, 0, 0, 0, 8}}};
  const char* places[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (const Case& c : cases) {
    Victory().ShowMoney(c.nValue);
    std::vector<int> frames;
    for (const char* p : places) frames.push_back(Frame(Victory().GetDialog(), "Monney", p));
    EXPECT_EQ(frames, c.frames) << c.nValue;
  }
}

// ---- Drops and items ----

TEST_F(CombatVictoryTest, ADropOfThirtyWithATeamBonusOfTenFallsOnRollThirtyNineNotForty) {
  AddPlainItems(1);
  const int nLucky = AddEffectItem(35, 0, 10);
  Begin({10});
  Equip(*Group().GetRoleManPtr(1), nLucky);
  for (int roll : {39, 40}) {
    Victory().Reset();
    Spoils(1) = EnemySpoilsStruct{};
    Spoils(1).nDrops[0] = 1;
    Spoils(1).nDrops[1] = 30;
    NextRandomModIs(100, roll);
    Victory().AddEnemySpoils(&Spoils(1), &Enemy(1));
    EXPECT_EQ(Victory().GetItemMap().count(1), roll == 39 ? 1u : 0u) << roll;
    EXPECT_EQ(Spoils(1).bDropsRolled, 1);
  }
  // Rolled once: a second fall of the same enemy draws nothing.
  NextRandomModIs(100, 0);
  Victory().AddEnemySpoils(&Spoils(1), &Enemy(1));
  EXPECT_EQ(Victory().GetItemMap().count(1), 0u);
}

TEST_F(CombatVictoryTest, SeventeenItemKindsAllReachTheBagWhileTheWindowListsSixteen) {
  AddPlainItems(17);
  Begin({10});
  for (int id = 1; id <= 17; ++id) Victory().AddGradeReward(id, id == 5 ? 3 : 1, 0);
  std::vector<int> before(18);
  for (int id = 1; id <= 17; ++id) before[id] = BagCount(id);
  Victory().Open();
  EXPECT_EQ(Victory().GetItemCount(), 16);
  int nCount = 0;
  EXPECT_EQ(Victory().GetListItem(4, &nCount), 5);
  EXPECT_EQ(nCount, 3);
  for (int id = 1; id <= 17; ++id) EXPECT_EQ(BagCount(id) - before[id], id == 5 ? 3 : 1) << id;
  auto* list = static_cast<MenuGUIListBox*>(Victory().GetDialog()->FindControl("GetItemList", MENU_CONTROL_LISTBOX));
  ASSERT_NE(list, nullptr);
  // Sixteen item rows and the experience row (every standing role gets at least 1); no money.
  EXPECT_EQ(list->GetSize(), 17);
}

TEST_F(CombatVictoryTest, GradeRewardsKeepMoneySpiritAndItemsApartAndPostTheirNotices) {
  AddPlainItems(2);
  Begin({10});
  struct Case {
    int nKind, nAmount, nNotice;  // 0: a notice of nothing (its text is not in this set)
  } cases[] = {{-1, 40, 23}, {-2, 7, 23}, {2, 3, 22}, {0, 5, 0}, {1, -1, 0}};
  for (const Case& c : cases) {
    Victory().AddGradeReward(c.nKind, c.nAmount, 1);
    if (!c.nNotice) continue;
    const CombatMessage& m = *m_Combat->GetCombatMessage(0);
    EXPECT_EQ(m.nMsgKind, c.nNotice) << c.nKind;
    EXPECT_EQ(m.nID, c.nKind);
    EXPECT_EQ(m.bShow, 1);
  }
  EXPECT_EQ(Victory().GetExtraMoney(), 40);
  EXPECT_EQ(Victory().GetSpiritValue(), 7);
  EXPECT_EQ(Victory().GetItemMap(), (std::map<int, int>{{2, 3}})) << "kind 0 and amount -1 give nothing";
  // Without notify nothing is posted.
  m_Combat->GetCombatMessage(0);
  const int nBefore = m_Combat->GetCombatMessage(0)->nID;
  Victory().AddGradeReward(-2, 1, 0);
  EXPECT_EQ(m_Combat->GetCombatMessage(0)->nID, nBefore);
}

// ---- Bars, levels and payment ----

TEST_F(CombatVictoryTest, BarsRollThroughALevelAndTheShownLevelRisesWithThem) {
  // Level rows of 100 experience each: a share of 250 from level 10 shows level 12.
  m_Tables.row = [](int, int l) { return UpLevelDataStruct{100, 100 * l, 10 * l, {l, l, l, l, l}, l, 0}; };
  Begin({10, 10});
  m_Roster.GetPlayerTeam()->Man[1].nState = 2;  // out of the battle: its bar stays
  Spoils(1).nExperience = 250;
  Victory().Open();
  ASSERT_EQ(RunVictoryWhile(1), 2);
  ASSERT_EQ(RunVictoryWhile(2), 3);
  EXPECT_EQ(Victory().GetExpRecord(0).nLevel, 12);
  EXPECT_EQ(Victory().GetExpRecord(1).nLevel, 10);
  EXPECT_EQ(Frame(Victory().GetDialog(), "RolePannel_01", "Lv1"), 3);
  EXPECT_EQ(Frame(Victory().GetDialog(), "RolePannel_01", "Lv10"), 2);
  EXPECT_FALSE(Element(Victory().GetDialog(), "RolePannel_03", "Lv1") &&
               Victory().GetDialog()->FindControl("RolePannel_03", MENU_CONTROL_ANY)->GetVisible())
      << "no third player: its panel is hidden";
  // Nothing is paid before the confirm; then the shares land in the roles' experience.
  EXPECT_EQ(Group().GetRoleManPtr(1)->GetRoleData()->nExperience, 0);
  Victory().MsgProc(WM_LBUTTONDOWN, 0, 0);
  Victory().MsgProc(WM_LBUTTONUP, 0, 0);
  Victory().Process();
  Victory().Process();
  EXPECT_EQ(Victory().GetState(), 5);
  EXPECT_EQ(Group().GetRoleManPtr(1)->GetRoleData()->nExperience, 250);
  EXPECT_EQ(Group().GetRoleManPtr(2)->GetRoleData()->nExperience, 250) << "out of the battle, still a party role";
}

TEST_F(CombatVictoryTest, PaymentCapsExperienceMoneyAndStudyPoints) {
  Begin({10});
  RoleDataStruct& d = *Group().GetRoleManPtr(1)->GetRoleData();
  d.nExperience = 999990;
  d.nNextLevelExp = 1000000;
  d.nSkillPoints = 12345;
  *m_Roster.GetPlayerTeam()->pMoney = 999000;
  Spoils(1).nExperience = 100;
  Spoils(1).nMoney = 5000;
  Victory().Open();
  Victory().AddGradeReward(-2, 0, 0);
  RunVictoryWhile(1);
  RunVictoryWhile(2);
  Victory().MsgProc(WM_KEYDOWN, VK_SPACE, 0);
  Victory().Process();
  Victory().Process();
  EXPECT_EQ(d.nExperience, 999999);
  EXPECT_EQ(d.nSkillPoints, 9999);
  EXPECT_EQ(Group().GetPlayerMoney(), 999999);
}

TEST_F(CombatVictoryTest, WithoutAPartyGroupTheSharesEndTheGame) {
  Begin({10});
  RoleManGroupClass* g = Menu().m_pRoleManGroup;
  Menu().m_pRoleManGroup = nullptr;
  Victory().Reset();
  SetExitGameThrows(true);
  EXPECT_THROW(Victory().Open(), ExitGameException);
  SetExitGameThrows(false);
  Menu().m_pRoleManGroup = g;
}

}  // namespace
}  // namespace wq7::test
