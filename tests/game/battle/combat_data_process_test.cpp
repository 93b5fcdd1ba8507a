// The battle's rule calculator on a started battle: percent rules, base damage and its
// modifiers, hit chances, status chances and battle-wide set-ups, special martial-art values,
// items and theft.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/core/clock.h"
#include "game/core/game_state.h"
#include "game/data/item_bag.h"
#include "tests/game/battle/combat_rules_fixture.h"

namespace wq7::test {
namespace {

using RulesDamageTest = RulesTest;

// On whole results the float version ends one nearer to zero: 100 at 80 percent is 79, not 80. The
// integer version gives the exact value, so an expected number further down depends on which of
// the two a rule uses.
TEST(RulesPercentTest, FloatPercentComesOutOneLowerInMagnitudeOnWholeResults) {
  EXPECT_EQ(BattleFloatPercent(-100, 50), -49);
  EXPECT_EQ(BattleFloatPercent(100, 80), 79);
  EXPECT_EQ(BattleIntPercent(-100, 50), -50);
  // -3.5 is cut toward zero, not rounded down to -4.
  EXPECT_EQ(BattleIntPercent(-7, 50), -3);
}

TEST_F(RulesDamageTest, BaseDamageUsesBonusesAndLevelAndDifficultyOnlyAgainstPlayers) {
  RulesMember strong;
  strong.nAttr[0] = 60, strong.nAttr[1] = 15, strong.nLevel = 20;
  RulesMember guard;
  guard.nAttr[2] = 20, guard.nAttr[3] = 25;
  // The two line-ups mirror each other, so the strong member can strike the guard from either side
  // with equal attributes.
  Start({strong, guard}, {guard, strong});
  CombatDataProcessClass& d = Data();
  // The arguments are actor side, actor entry, target side and target entry. Side 0 is the party,
  // side 1 the enemies, and entries count from 1.
  d.SetBaseData(0, 1, 1, 1);
  EXPECT_EQ(d.GetBaseDamage(100, 0), -243);
  // The difficulty is a global, so it is put back to 0 before the remaining checks.
  g_GameState.Difficulty = 1;
  EXPECT_EQ(d.GetBaseDamage(100, 0), -243) << "enemies are never scaled";
  d.SetBaseData(1, 2, 0, 2);
  // Same attributes as above, but now the party's guard is hit: 243 drops to 218, about nine
  // tenths.
  EXPECT_EQ(d.GetBaseDamage(100, 0), -218);
  g_GameState.Difficulty = 0;
  d.SetBaseData(0, 1, 1, 1);
  // Kinds 5 and 7 pass the first argument through with its sign turned. The attribute difference
  // that made 100 into -243 plays no part.
  d.SetActionKind(5);
  EXPECT_EQ(d.GetBaseDamage(45, 0), -45);
  d.SetActionKind(7);
  EXPECT_EQ(d.GetBaseDamage(-45, 0), 45);
  d.SetBaseData(0, 2, 1, 2);  // weak actor, strong target: both differences below 1 count 1
  EXPECT_EQ(d.GetBaseDamage(0, 0), -2);
}

TEST_F(RulesDamageTest, StatusModifiersGuardingAndSpecialTargets) {
  // The braces give HP, attributes, level and role kind, so the second enemy has 100 HP and kind
  // 3.
  Start({{}, {}}, {{}, RulesMember{100, {}, 0, 3}});
  CombatDataProcessClass& d = Data();
  struct Case {
    int nStatus, nValue, nIn, nWant;
  };
  // The status value is the percent of the loss that remains. Status 14 goes by the float rule, so
  // 30 percent of -100 is -29, while status 15 goes by the integer rule and gives -30.
  for (const Case c : {Case{14, 30, -100, -29}, Case{15, 30, -100, -30}, Case{14, 50, -100, -49}}) {
    SetStatus(Enemy(1), c.nStatus, c.nValue);
    d.SetBaseData(0, 1, 1, 1);
    EXPECT_EQ(d.ApplyStatusModifiers(c.nIn), c.nWant) << c.nStatus;
    // Status n sits at index n - 1. It is cleared after each case so that the next one is measured
    // with a single modifier, not with 14 and 15 together.
    Enemy(1).pRoleData->Status[c.nStatus - 1] = RoleStatusStruct{};
  }
  Enemy(1).bGuarding = 1;
  d.SetBaseData(0, 1, 1, 1);
  // Half of -243 is -121.5, cut toward zero.
  EXPECT_EQ(d.ApplyStatusModifiers(-243), -121);
  EXPECT_EQ(d.ApplyStatusModifiers(30), 30) << "a gain is not halved";
  d.SetBaseData(0, 1, 1, 2);
  EXPECT_EQ(d.ApplyStatusModifiers(-500), -1) << "a role-kind-3 target takes 1";
}

TEST_F(RulesDamageTest, AnItemOfEffectKind16HurtsARoleKind3TargetInFull) {
  // The two items differ in nothing but the effect kind, so a different result can come from that
  // alone.
  const int id = AddItem(RoleItem(1, {}, 16, 0));
  const int other = AddItem(RoleItem(1, {}, 15, 0));
  Start({{}}, {RulesMember{100, {}, 0, 3}});
  CombatDataProcessClass& d = Data();
  const struct {
    int nItem, nWant;
    const char* pszWhat;
  } cases[] = {{0, -1, "bare hands"}, {other, -1, "another effect kind"}, {id, -500, "effect kind 16"}};
  for (const auto& c : cases) {
    // An id of 0 leaves the slot empty, which is the bare-hands case.
    Equip(PlayerRole(1), c.nItem);
    d.SetBaseData(0, 1, 1, 1);
    EXPECT_EQ(d.ApplyStatusModifiers(-500), c.nWant) << c.pszWhat;
  }
  // The slot is emptied first. Otherwise the worn item from the last case would give -500 by
  // itself and the soul item would prove nothing.
  PlayerRole(1).GetRoleData()->Equipment[0].nItemId = 0;
  PlayerRole(1).GetRoleData()->nSoulItemId = id;
  d.SetBaseData(0, 1, 1, 1);
  EXPECT_EQ(d.ApplyStatusModifiers(-500), -500) << "the soul item counts too";
}

TEST_F(RulesDamageTest, ArtDamageWeaknessAndTargetKindFlags) {
  RulesMember weak{100, {}, 0, 0};
  RulesMember boss{100, {}, 0, 2};
  Start({{}}, {weak, boss});
  Enemy(1).pRoleData->nFighterHeader[3] = 9;  // weakness: art 9
  MartialArtLevelStruct art = RulesArt(9, 0, 0, 80);
  CombatDataProcessClass& d = Data();
  d.SetMartialArtData(&art, 0, 1, 1, 1);
  // Under kind 11 the art's fourth value is the damage itself, as the closing -75 shows. The kind
  // is written straight into the context after each SetMartialArtData, in place of a
  // SetSpecialKind call.
  d.Context().nSpecialKind = 11;
  // 80 plus a quarter for the weakness makes 100.
  EXPECT_EQ(d.GetMartialArtDamage(), -100);
  MartialArtLevelStruct flagged = RulesArt(8, 0, 0, 75);
  flagged.nBattle17[7] = 4;  // word 24
  d.SetMartialArtData(&flagged, 0, 1, 1, 2);
  d.Context().nSpecialKind = 11;
  // The second enemy has role kind 2, so 75 is halved to 37.5 and cut to 37.
  EXPECT_EQ(d.GetMartialArtDamage(), -37);
  d.SetMartialArtData(&flagged, 0, 1, 1, 1);
  d.Context().nSpecialKind = 11;
  EXPECT_EQ(d.GetMartialArtDamage(), -75) << "flag 4 halves only kinds 2 and 3";
}

TEST_F(RulesDamageTest, ElementResistanceNeverTurnsALossIntoNothing) {
  ItemDataStruct ring = RoleItem(1, {}, 52, 0);
  // The amount is the percent of the loss that gets through, not the part held back: -300 becomes
  // -60.
  ring.nEffectAmount = 20;
  const int id = AddItem(ring);
  Start({{}}, {{}});
  Equip(PlayerRole(1), id);
  MetierRecordStruct attack = RulesAttack(0, 0, 100);
  Data().SetAttackData(&attack, 1, 1, 0, 1);
  // 20 percent of -3 is -0.6, which would be cut to 0; the rule keeps a loss of at least 1.
  EXPECT_EQ(Data().ApplyElementResistance(-3), -1);
  EXPECT_EQ(Data().ApplyElementResistance(-300), -60);
}

using RulesHitTest = RulesTest;

TEST_F(RulesHitTest, EnemyHitChanceIsClampedAndAccuracyFollowsStatuses) {
  Start({{}}, {{}});
  CombatDataProcessClass& d = Data();
  // 4 is raised to the lowest chance of 8, 130 is lowered to 100, and -1 stands for a sure hit.
  for (auto [chance, want] : {std::pair{4, 8}, std::pair{130, 100}, std::pair{-1, 100}}) {
    MetierRecordStruct attack = RulesAttack(0, 0, chance);
    d.SetAttackData(&attack, 1, 1, 0, 1);
    EXPECT_EQ(d.GetHitRate(), want) << chance;
  }
  // The two statuses multiply: 80 percent of 50 percent is 40. The battle-wide status below then
  // takes 75 percent of that, which is 30.
  SetStatus(Enemy(1), 10, 80);
  SetStatus(Enemy(1), 11, 50);
  d.SetBaseData(1, 1, 0, 1);
  EXPECT_EQ(d.GetAccuracy(), 40);
  Field(49).bActive = 1, Field(49).nValue = 75;
  EXPECT_EQ(d.GetAccuracy(), 30);
  d.SetBaseData(0, 1, 1, 1);
  EXPECT_EQ(d.GetAccuracy(), 100) << "status 49 lowers only enemy actors";
}

// A worn item scales its wearer's attack chance by its word 16 in whole hundreds: below 100 the
// chance is 0 and only the lowest chance (8 here) is left.
TEST_F(RulesHitTest, WornItemsScaleTheWearersChanceByWholeHundreds) {
  // The word is divided by 100 without a remainder and multiplies the chance of 40: 250 counts as
  // 2 and gives 80, while 300 gives 120, which is clamped to 100.
  const struct {
    int nWord16, nWant;
  } cases[] = {{0, 8}, {99, 8}, {100, 40}, {199, 40}, {250, 80}, {300, 100}};
  std::vector<int> ids;
  for (const auto& c : cases) {
    ItemDataStruct sword = RoleItem(1);
    sword.nCompareWord = c.nWord16;
    ids.push_back(AddItem(sword));
  }
  Start({{}}, {{}});
  MetierRecordStruct attack = RulesAttack(10, 0, 40);
  for (size_t i = 0; i < ids.size(); ++i) {
    Equip(PlayerRole(1), ids[i]);
    Data().SetAttackData(&attack, 0, 1, 1, 1);
    EXPECT_EQ(Data().GetHitRate(), cases[i].nWant) << cases[i].nWord16;
  }
}

TEST_F(RulesHitTest, ArtHitChanceMinusOneCannotMissAndHealsAlwaysHit) {
  Start({{}}, {{}});
  MartialArtLevelStruct art = RulesArt(1, 0);
  art.nBattle9[4] = -1;  // word 13
  Data().SetMartialArtData(&art, 0, 1, 1, 1);
  EXPECT_EQ(Data().GetMartialArtHitRate(), -1);
  MartialArtLevelStruct heal = RulesArt(2, 20);
  // A chance of 5 would miss most of the time, so the 100 below can't come from this word.
  heal.nBattle9[4] = 5;
  Data().SetMartialArtData(&heal, 0, 1, 0, 1);
  // The kind is worked out from the art already in the context, so this call has to follow
  // SetMartialArtData.
  Data().SetSpecialKind();
  EXPECT_EQ(Data().GetMartialArtHitRate(), 100);
}

using RulesStatusTest = RulesTest;

TEST_F(RulesStatusTest, HarmfulChanceShrinksByThePartyMembersResistance) {
  Start({{}}, {{}});
  Player(1).nFormationMod[6] = 25;
  MetierRecordStruct attack = RulesAttack(0, 0, 100);
  // The record is viewed as plain 32-bit words: word 15 holds the status and word 17 its chance.
  auto* w = reinterpret_cast<std::int32_t*>(&attack);
  w[15] = 5, w[17] = 60;
  Data().SetAttackData(&attack, 1, 1, 0, 1);
  // A resistance of 25 leaves 75 percent of 60, which is 45.
  EXPECT_EQ(Data().GetStatusRate(), 45);
  // The calculator reads the attack through the pointer it was given, so this edit counts without
  // another SetAttackData, and the record must outlive its use. Here -1 times 75 / 100 is cut to
  // 0, so the later check for -1 no longer matches.
  w[17] = -1;
  EXPECT_EQ(Data().GetStatusRate(), 0) << "-1 is taken as 100 only after the resistance";
  w[15] = 6, w[17] = 60;
  EXPECT_EQ(Data().GetStatusRate(), 60) << "a harmless status keeps its chance";
}

TEST_F(RulesStatusTest, BattleWideStatusesEndTheirRivalsAndStatus46StaysAtItsTop) {
  Start({RulesMember{1000}}, {{}});
  Player(1).pRoleData->nMaxMP = Player(1).pRoleData->nMP = 200;
  // One rival inside the range 47..54 and one status just past it are active beforehand, to show
  // where the clearing stops.
  Field(48).bActive = 1;
  Field(55).bActive = 1;
  MartialArtLevelStruct art = RulesArt(1, 2, 47);
  art.nBattle9[3] = 5;  // word 12: periods
  Data().SetMartialArtData(&art, 0, 1, 1, 1);
  Data().SetUpFieldStatus(47, 10, 50, 1);
  EXPECT_TRUE(Field(47).bActive);
  EXPECT_FALSE(Field(48).bActive);
  EXPECT_TRUE(Field(55).bActive) << "only 47..54 end";
  // The periods come from the art's word 12, not from the arguments of SetUpFieldStatus.
  EXPECT_EQ(Field(47).nPeriods, 5);
  EXPECT_EQ(Player(1).pRoleData->nMaxMP, 100);
  // The old maximum of 200 is kept in the status, since the halved 100 alone would not tell what
  // to restore.
  EXPECT_EQ(Field(47).nSaved, 200);

  Data().SetUpFieldStatus(46, 90, 0, 1);
  // 90 and 30 add up to 120, which stops at 100.
  Data().SetUpFieldStatus(46, 30, 0, 1);
  EXPECT_EQ(Field(46).nValue, 100);
  EXPECT_FLOAT_EQ(Field(46).fTimer, 4.0f);
}

using RulesSpecialTest = RulesTest;

TEST_F(RulesSpecialTest, PercentBlowHalvesOnSpecialEnemies) {
  Start({{}}, {RulesMember{800}, RulesMember{800, {}, 0, 2}});
  MartialArtLevelStruct art = RulesArt(1, 0, 0, 250);
  // The second enemy differs from the first in its role kind of 2, which halves -2 to -1.
  for (auto [target, want] : {std::pair{1, -2}, std::pair{2, -1}}) {
    Data().SetMartialArtData(&art, 0, 1, 1, target);
    Data().Context().nSpecialKind = 10;
    EXPECT_EQ(Data().GetSpecialValue(), want) << target;
  }
}

TEST_F(RulesSpecialTest, LifeForLifeNeedsMoreHpThanItCosts) {
  Start({RulesMember{500}}, {RulesMember{1000}});
  MartialArtLevelStruct art = RulesArt(1, 54, 0, 20, 0, 10);
  struct Case {
    int nActorHp, nTargetSide, nWant;
  };
  // The price is 20 percent of the actor's 500 HP, so 100. Exactly 100 HP is not enough and gives
  // 0, while 101 is. Target side 0 makes the actor its own target and shows the price as a loss.
  for (const Case c : {Case{100, 0, 0}, Case{101, 0, -100}, Case{101, 1, 100}}) {
    Player(1).pRoleData->nHP = c.nActorHp;
    Data().SetMartialArtData(&art, 0, 1, c.nTargetSide, 1);
    Data().SetSpecialKind();
    EXPECT_EQ(Data().GetSpecialValue(), c.nWant) << c.nActorHp << " " << c.nTargetSide;
  }
}

TEST_F(RulesSpecialTest, HealSubCodeTwoAddsUpToThreePercent) {
  Start({{}}, {{}});
  MartialArtLevelStruct art = RulesArt(1, 20, 2, 0, 0, 300);
  int lo = 1000, hi = 0;
  // The extra percent is random. 400 draws make it practically certain that both ends of so small
  // a range turn up, which the exact checks on lo and hi rely on.
  for (int i = 0; i < 400; ++i) {
    Data().SetMartialArtData(&art, 0, 1, 0, 1);
    Data().SetSpecialKind();
    const int v = Data().GetSpecialValue();
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 300);
  // Three percent of 300 is 9, but 8 is added, one lower as with BattleFloatPercent.
  EXPECT_EQ(hi, 308);
}

using RulesItemTest = RulesTest;

TEST_F(RulesItemTest, HealAndThrownItemsGiveTheirResults) {
  const int heal = AddItem(RoleItem(19, {450, 40}, 6));
  const int stone = AddItem(RoleItem(19, {200}, 5));
  Start({{}}, {{}});
  CombatDataProcessClass& d = Data();
  d.SetItemData(heal, 0, 1, 0, 1);
  d.ApplyItem();
  EXPECT_EQ(d.GetItemResultType(), 2);
  EXPECT_EQ(d.GetItemHp(), 450);
  EXPECT_EQ(d.GetItemMp(), 40);
  // The thrown item does 90 percent plus the roll: 200 at 90 percent is 180, and at 109 percent
  // 218.
  for (auto [roll, want] : {std::pair{0, -180}, std::pair{19, -218}}) {
    d.SetItemData(stone, 0, 1, 1, 1);
    // Set right before ApplyItem, because another draw in between would use up the prepared
    // number.
    NextRandomModIs(20, roll);
    d.ApplyItem();
    EXPECT_EQ(d.GetItemResultType(), 0);
    EXPECT_EQ(d.GetItemHp(), want) << roll;
  }
}

TEST_F(RulesItemTest, TimedStrengtheningStopsAtTheCapAndEndsWithTheBonus) {
  ItemDataStruct tonic = RoleItem(19, {0, 100}, 4, 3);
  const int id = AddItem(tonic);
  Start({{}}, {{}});
  RoleDataStruct& r = *Player(1).pRoleData;
  r.nMaxMP = r.nMP = 950;
  Data().SetItemData(id, 0, 1, 0, 1);
  Data().ApplyItem();
  EXPECT_EQ(r.nMaxMP, 999);
  // What is stored is the gain after the cap, 999 - 950 = 49, not the item's 100. EndBonus takes
  // off this amount; taking off 100 would leave the member at 899.
  EXPECT_EQ(Player(1).nItemBonus[1], 49);
  // The item's last value, 3, becomes 300 ticks.
  EXPECT_EQ(Player(1).nItemBonusTicks, 300);
  Data().EndBonus(&Player(1));
  EXPECT_EQ(r.nMaxMP, 950);
}

TEST_F(RulesItemTest, StealingFromEmptyLootAnswersTwoWithoutARoll) {
  Start({{}}, {{}});
  Data().SetBaseData(0, 1, 1, 1);
  // An unchanged seed proves that nothing was drawn from the random generator.
  const DWORD seed = GetRandomSeed();
  EXPECT_EQ(Data().StealItem(), 2);
  EXPECT_EQ(GetRandomSeed(), seed);
  // The entry holds the item id, then its count. With a third word of 0 this theft succeeds, and
  // the item moves: the count falls to 0 and the bag gains one.
  m_Roster.GetEnemyTeam()->Spoils[0].nTakeItems[0] = 3;
  m_Roster.GetEnemyTeam()->Spoils[0].nTakeItems[1] = 1;
  m_Roster.GetEnemyTeam()->Spoils[0].nTakeItems[2] = 0;
  EXPECT_EQ(Data().StealItem(), 3);
  EXPECT_EQ(Data().Context().nStolenItem, 3);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[0].nTakeItems[1], 0);
  EXPECT_EQ(ItemBagGetItemCount(&m_Bag, 3), 1);
}

TEST_F(RulesItemTest, TakingFromAnEmptyBagTakesNothing) {
  Start({{}}, {{}});
  // The roles are turned round: the enemy is the actor and takes from the party's bag.
  Data().SetBaseData(1, 1, 0, 1);
  Data().TakeItem();
  EXPECT_EQ(Data().Context().bItemTaken, 0);
  ItemStackStruct s{};
  s.nItemId = 2, s.nCount = 2;
  ItemBagAddItem(&m_Bag, &s);
  Data().TakeItem();
  EXPECT_EQ(Data().Context().nStolenItem, 2);
  EXPECT_EQ(ItemBagGetItemCount(&m_Bag, 2), 1);
  // The taken item lands in the same loot entry that StealItem draws from, with a count of 1
  // because one piece of the stack was taken.
  const std::int32_t* loot = m_Roster.GetEnemyTeam()->Spoils[0].nTakeItems;
  EXPECT_EQ(loot[0], 2);
  EXPECT_EQ(loot[1], 1);
  EXPECT_EQ(loot[2], 3) << "default data 34";
}

TEST_F(RulesItemTest, ReviveOnAStandingMemberOnlyResetsItsGaugeAndState) {
  ItemDataStruct feather = RoleItem(19, {}, 10, 50);
  const int id = AddItem(feather);
  Start({RulesMember{400}, RulesMember{400}}, {{}});
  // Well below the maximum of 400, so that any healing would show. The gauge and the delayed state
  // also start away from 0 to make their reset visible.
  Player(2).pRoleData->nHP = 100;
  Player(2).nGauge = 5000;
  Player(2).nDelayed = 1;
  Data().SetItemData(id, 0, 1, 0, 2);
  Data().ApplyItem();
  EXPECT_EQ(Player(2).pRoleData->nHP, 100);
  EXPECT_EQ(Player(2).nGauge, 0);
  EXPECT_EQ(Player(2).nDelayed, 0);
  EXPECT_EQ(Data().GetItemResultType(), 3);
}

}  // namespace
}  // namespace wq7::test
