/*
 * Checks how skills, masters, items and drugs change a role. Tests describe level records, items
 * and rules in the tables, call Load(), then act on the role and read its stat words. Bonuses go
 * straight into the shared stat words, so the tests follow what is added and what is later taken
 * back. Items, rules and the skill tree name skills by a joint id: 1 is the first ability, 101 the
 * first martial art. Requests to the battle are recorded in m_Fakes.
 */
#include <gtest/gtest.h>

#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

// An ability level record with a master id, a category and stat bonuses (HP, MP, Power, ...).
AbilityLevelStruct RoleBonusLevel(int points, int master, std::initializer_list<int> bonus, int category = 0) {
  AbilityLevelStruct r = RoleAbilityLevel(0, 0, 0, 0, points);
  r.nValue = master;
  r.nCategory = category;
  int i = 0;
  // A shorter list leaves the remaining words as RoleAbilityLevel set them; a list must not be
  // longer than nStatBonus.
  for (int v : bonus) r.nStatBonus[i++] = v;
  return r;
}

using RoleSkillTest = RoleTest;

// A level costing 7 points needs 70 progress. Without the item 7 points are paid, 10 to 3. With it
// only 3 are paid, half of 7 rounded down, yet progress still rises by 70. Two points do not cover
// even the halved price. Progress of 80 already covers the 70, so that level costs nothing and the
// 80 stays.
TEST_F(RoleSkillTest, LevelUpPaysHalfWithTheItemButProgressesByTheFullCost) {
  struct Case {
    const char* name;
    // Otherwise 0 makes the item count for abilities and 1 for martial arts.
    int itemParam;  // -2: no item
    int progress, skillPoints;
    int wantLevel, wantPointsLeft, wantProgress;
  } cases[] = {
      {"item of effect 20 for abilities", 0, 0, 10, 1, 7, 70},
      {"no item", -2, 0, 10, 1, 3, 70},
      {"item for martial arts only", 1, 0, 10, 1, 3, 70},
      {"too few points", 0, 0, 2, 0, 2, 0},
      {"progress already enough", -2, 80, 0, 1, 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables are emptied for each case, so no ability or item of an earlier row stays in them.
    m_Tables = RoleTables{};
    const int id = AddAbility({RoleBonusLevel(7, 0, {})});
    const int book = AddItem(RoleItem(1, {}, 20, c.itemParam));
    Load();
    NewRole();
    if (c.itemParam != -2) Data().Equipment[0] = Stack(book);
    Data().nSkillPoints = c.skillPoints;
    Data().Abilities[id - 1].nPoints = c.progress;
    EXPECT_EQ(Role().LevelUpAbility(id), c.wantLevel);
    EXPECT_EQ(Data().Abilities[id - 1].nLevel, c.wantLevel);
    // Learned is expected even where too few points leave the level at 0.
    EXPECT_EQ(Data().Abilities[id - 1].nLearned, 1);
    EXPECT_EQ(Data().nSkillPoints, c.wantPointsLeft);
    EXPECT_EQ(Data().Abilities[id - 1].nPoints, c.wantProgress);
  }
}

// The learned flag is set before the missing record stops the level-up, and no points are taken.
// Ids outside the abilities, 101 among them, just give 0.
TEST_F(RoleSkillTest, MissingLevelRecordLeavesTheAbilityLearnedAtZero) {
  const int id = AddAbility({});
  Load();
  Data().nSkillPoints = 50;
  EXPECT_EQ(Role().LevelUpAbility(id), 0);
  EXPECT_EQ(Data().Abilities[id - 1].nLearned, 1);
  EXPECT_EQ(Data().Abilities[id - 1].nLevel, 0);
  EXPECT_EQ(Data().nSkillPoints, 50);
  for (int bad : {0, 101, -3}) EXPECT_EQ(Role().LevelUpAbility(bad), 0);
}

// Adding and removing are not mirror images. Reaching level 2 adds the difference of the two
// records, 150 - 100 = 50 HP and 8 - 5 = 3 Power. Removal subtracts record 2 whole: 1050 - 150 =
// 900, below the starting 1000, and 3 - 8 stops at 0.
TEST_F(RoleSkillTest, LevelBonusAddsTheStepAndRemovalTakesTheWholeRecord) {
  const int id = AddAbility({RoleBonusLevel(0, 0, {100, 0, 5}), RoleBonusLevel(0, 0, {150, 0, 8})});
  Load();
  EventClass events(10);
  g_pGameEvent = &events;
  SetHP(1000, 400);
  EXPECT_EQ(Role().SetAbilityLevel(id, 2), 2);
  EXPECT_EQ(events.GetEventProcessMask(), kEventMaskAbility);
  // Only the step from level 1 to 2, also for a jump from 0.
  EXPECT_EQ(Data().nMaxHP, 1050);
  EXPECT_EQ(Data().nHP, 400);
  EXPECT_EQ(Data().nBaseAttr[0], 3);
  EXPECT_EQ(Data().nAttr[0], 3);
  EXPECT_EQ(Role().SetAbilityLevel(id, 2), 0);  // not above the current level
  Role().RemoveAbility(id);
  EXPECT_EQ(Data().nMaxHP, 900);
  EXPECT_EQ(Data().nHP, 400);
  EXPECT_EQ(Data().nBaseAttr[0], 0);
  EXPECT_FALSE(Role().HasAbility(id, 0));
  // The event object lives on this test's stack, so the global must not point to it after the test
  // ends.
  g_pGameEvent = nullptr;
}

// Only 49 of the 80 HP fit under 9999. That amount is kept in nAbilityGrant, and clearing takes
// back 49, not 80, to land on 9950 again.
TEST_F(RoleSkillTest, EquippedAbilityAddsItsRecordOnceAndClearingTakesExactlyThat) {
  const int id = AddAbility({RoleBonusLevel(0, 0, {80, 5}, 6)});
  Load();
  Learn(id, 1);
  SetHP(9950, 9950);
  Data().nMaxMP = Data().nMP = 10;
  Role().SetEquippedAbility(id);
  EXPECT_EQ(Data().nMaxHP, 9999);
  EXPECT_EQ(Data().nAbilityGrant[0], 49);
  EXPECT_EQ(Data().nMaxMP, 15);
  EXPECT_EQ(Data().nFighterCategory, 6);
  Role().ClearEquippedAbility();
  EXPECT_EQ(Data().nMaxHP, 9950);
  EXPECT_EQ(Data().nMaxMP, 10);
  EXPECT_EQ(Data().nEquippedAbility, 0);
  EXPECT_EQ(Data().nFighterCategory, 0);
}

// SetMaster takes a slot counted from 1 and a master id. Learned abilities whose record names a
// held master give their bonus: master 1 brings 50 HP, master 2 brings 3 Power.
TEST_F(RoleSkillTest, MastersAddTheAbilitiesThatNameThemInTheirUsableSlots) {
  const int a = AddAbility({RoleBonusLevel(0, 1, {50})});
  const int b = AddAbility({RoleBonusLevel(0, 2, {0, 0, 3})});
  Load();
  Learn(a, 1);
  Learn(b, 1);
  SetHP(500, 500);
  Data().nMasterSlotCount = 2;
  Role().SetMaster(1, 1);
  EXPECT_EQ(Data().nMaxHP, 550);
  EXPECT_EQ(Data().nMasterGrant[0], 50);
  Role().SetMaster(1, 1);  // the held id: nothing
  EXPECT_EQ(Data().nMaxHP, 550);
  EXPECT_EQ(Data().nMasterGrant[0], 50);
  Role().SetMaster(2, 2);
  EXPECT_EQ(Data().nMaxHP, 550);
  EXPECT_EQ(Data().nBaseAttr[0], 3);
  EXPECT_TRUE(Role().IsMaster(2));
  // Lowering the count alone takes nothing away here; the next SetMaster works out the grants
  // again. It drops master 1's 50 HP, because slot 1 now holds 3, and master 2's 3 Power, because
  // slot 2 no longer counts.
  Data().nMasterSlotCount = 1;
  Role().SetMaster(1, 3);  // slot 2 is not usable at this count
  EXPECT_EQ(Data().nMaxHP, 500);
  EXPECT_EQ(Data().nBaseAttr[0], 0);
  EXPECT_FALSE(Role().IsMaster(2));
  // Slot 4 is past the usable count, so the call is ignored.
  Role().SetMaster(4, 1);
  EXPECT_EQ(Data().nMasterIds[0], 3);
}

// Without the boost the potion heals its plain 100. At 150 percent the tonic heals 150, 200 to
// 350, and from 990 it stops at the maximum.
TEST_F(RoleSkillTest, ItemHealingIsScaledByTheBestUseBoost) {
  const int boost = AddAbility({RoleAbilityLevel(112, 0, 150)});
  const int potion = AddItem(RoleItem(14, {100, 10}, 6));
  const int tonic = AddItem(RoleItem(12, {100}, 6));
  Load();
  SetHP(1000, 100);
  Data().nMaxMP = 100;
  EXPECT_TRUE(Role().UseItemOnRole(potion));
  EXPECT_EQ(Data().nHP, 200);
  EXPECT_EQ(Data().nMP, 10);
  Learn(boost, 1);
  // The result does not tell whether anything was healed: this item heals and still returns false,
  // as the unknown id 999 does.
  EXPECT_FALSE(Role().UseItemOnRole(tonic));
  EXPECT_EQ(Data().nHP, 350);
  Data().nHP = 990;
  Role().UseItemOnRole(tonic);
  EXPECT_EQ(Data().nHP, 1000);
  EXPECT_FALSE(Role().UseItemOnRole(999));
}

// Status ids count from 1, so Status[0] is status 1. The share is taken from the maximum: 25
// percent of 1000.
TEST_F(RoleSkillTest, ReviveClearsStatusOneThroughTheBattleAndHealsAShare) {
  const int herb = AddItem(RoleItem(12, {}, 10, 25));
  Load();
  SetHP(1000, 0);
  Data().Status[0].nWords[0] = 1;
  Role().UseItemOnRole(herb);
  EXPECT_EQ(Data().Status[0].nWords[0], 0);
  EXPECT_EQ(m_Fakes.nRecomputes, 1);
  EXPECT_EQ(Data().nHP, 250);
}

TEST_F(RoleSkillTest, CuresAskTheBattle) {
  const int one = AddItem(RoleItem(12, {}, 7, 5));
  const int all = AddItem(RoleItem(12, {}, 7, 0));
  Load();
  Role().UseItemOnRole(one);
  EXPECT_EQ(m_Fakes.clearedStatuses, (std::vector<int>{5}));
  Role().UseItemOnRole(all);
  // A parameter of 0 asks for the nine listed statuses, on top of the single request made before.
  EXPECT_EQ(m_Fakes.clearedStatuses.size(), 10u);
}

TEST_F(RoleSkillTest, ForgettingTheSkillTreeRemovesEachSkillOnce) {
  const int ability = AddAbility({RoleBonusLevel(0, 0, {40})});
  m_Tables.treeIndex = {{1, 4, 0}, {2, 0, 0}};
  // Man 1 owns these four records. Martial art 101 is listed twice and one record names no skill,
  // so repeats and zeros must do no harm. The ability's 40 HP comes off once, 540 to 500.
  m_Tables.treeRecords = {{1, 101, 1, 0, {}}, {2, 101, 2, 0, {}}, {3, 0, 1, 0, {}}, {4, ability, 1, 0, {}}};
  const int eraser = AddItem(RoleItem(12, {}, 75));
  Load();
  SetHP(500, 500);
  Role().SetAbilityLevel(ability, 1);
  Role().SetMartialArtLevel(1, 1);
  ASSERT_EQ(Data().nMaxHP, 540);
  EXPECT_FALSE(Role().UseItemOnRole(eraser));
  EXPECT_FALSE(Role().HasMartialArt(1, 0));
  EXPECT_FALSE(Role().HasAbility(ability, 0));
  EXPECT_EQ(Data().nMaxHP, 500);

  // Man 2's index says 0 records, man 3 has none: nothing is forgotten.
  for (int man : {2, 3}) {
    Role().m_ManInfo.ManID = man;
    // The first eraser removed this art, so it has to be learned again before the check means
    // anything.
    Role().SetMartialArtLevel(1, 1);
    Role().UseItemOnRole(eraser);
    EXPECT_TRUE(Role().HasMartialArt(1, 1)) << man;
  }
}

TEST_F(RoleSkillTest, TakingADrugForgetsOnlyASkillNotYetLevelled) {
  const int forArt = AddItem(RoleItem(12, {}, 0, 101));
  const int forAbility = AddItem(RoleItem(12, {}, 0, 1));
  Load();
  Data().nDrugSlotCount = 3;
  Data().nDrugSlots[0] = forArt;
  Data().nDrugSlots[1] = forAbility;
  Data().nDrugSlots[2] = forArt;
  // Art 1 is learned at level 2 and ability 1 at level 0. Taking out their drugs therefore keeps
  // the art and forgets the ability.
  Data().MartialArts[0] = SkillEntryStruct{{}, 1, 2, 0, 0, {}};
  Data().Abilities[0] = SkillEntryStruct{{}, 1, 0, 0, 0, {}};
  EXPECT_EQ(Role().FindDrugSlot(forAbility), 2);
  EXPECT_EQ(Role().TakeDrugFromSlot(1), forArt);
  EXPECT_EQ(Data().MartialArts[0].nLearned, 1);
  EXPECT_EQ(Role().TakeDrugFromSlot(2), forAbility);
  EXPECT_EQ(Data().Abilities[0].nLearned, 0);
  EXPECT_EQ(Data().nDrugSlots[1], 0);
  Data().nDrugSlotCount = 2;
  EXPECT_EQ(Role().TakeDrugFromSlot(3), 0);  // beyond the usable slots
  EXPECT_EQ(Data().nDrugSlots[2], forArt);
  Data().nDrugSlotCount = 9;                   // a count from a damaged save
  // Searching for 0 finds the first empty slot, here slot 1, emptied above. Slot 6 is within the
  // count of 9 and still yields nothing, so the stored count is not the only limit.
  EXPECT_EQ(Role().FindDrugSlot(0), 1);
  EXPECT_EQ(Role().TakeDrugFromSlot(6), 0);
}

TEST_F(RoleSkillTest, LearnableMartialArtNeedsTheRoleBitAndTheRequiredSkill) {
  m_Tables.arts.assign(3, {MartialArtLevelStruct{}});
  // A rule holds the art to learn, the required skill and its level, and last the role bits: 0x1
  // for man 1, 0x2 for man 2. The third rule requires the very art it teaches, so the search never
  // offers it.
  m_Tables.rules = {{2, 101, 1, {}, 0x2}, {3, 101, 1, {}, 0x1}, {1, 101, 1, {}, 0x1}};
  Load();
  EXPECT_EQ(Role().FindLearnableMartialArt(), 0);
  // Listed learning does not ask for the required skill, which is how art 1 can be learned at all.
  // Having it then opens the rule for art 3.
  Role().LearnListedMartialArt(1);  // word 0 of a rule: learned at level 1
  EXPECT_EQ(Role().FindLearnableMartialArt(), 3);
  Role().LearnListedMartialArt(3);
  EXPECT_EQ(Role().FindLearnableMartialArt(), 0);
  Role().m_ManInfo.ManID = 2;
  EXPECT_EQ(Role().FindLearnableMartialArt(), 2);
}

// Kinds 63 and 68 give a percentage of the maximum, 30 percent of 1000 HP and 50 percent of 100
// MP. Kind 20 adds its 5 as plain HP, 400 to 405, and here also asks the battle to clear the nine
// statuses.
TEST_F(RoleSkillTest, MartialArtsUsedOnTheRoleHealByTheirKind) {
  MartialArtLevelStruct heal{};
  heal.nKind = 63;
  heal.nKindParam[3] = 30;
  MartialArtLevelStruct mana{};
  mana.nKind = 68;
  mana.nKindParam[3] = 50;
  MartialArtLevelStruct cure{};
  cure.nKind = 20;
  cure.nKindParam[0] = 1;
  cure.nKindParam[3] = 5;
  m_Tables.arts = {{heal}, {mana}, {cure}};
  Load();
  SetHP(1000, 100);
  Data().nMaxMP = 100;
  Role().UseMartialArtOnRole(1, 1);
  EXPECT_EQ(Data().nHP, 400);
  Role().UseMartialArtOnRole(2, 1);
  EXPECT_EQ(Data().nMP, 50);
  Role().UseMartialArtOnRole(3, 1);
  EXPECT_EQ(Data().nHP, 405);
  EXPECT_EQ(m_Fakes.clearedStatuses.size(), 9u);
  Role().UseMartialArtOnRole(1, 2);  // no such level
  EXPECT_EQ(Data().nHP, 405);
}

}  // namespace
}  // namespace wq7::test
