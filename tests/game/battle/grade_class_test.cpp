// The grading of battle actions on a started battle: hit counts, hit checks, per-hit values
// and totals, counterattacks, chains, fixed damage, the actors' drains and the actor status
// bonus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/core/clock.h"
#include "tests/game/battle/combat_rules_fixture.h"

namespace wq7::test {
namespace {

// Builds an action record by hand, lets the grader fill it, and checks the hits, results and
// totals it leaves there. A battle test first calls Start, then sets the statuses, items or
// abilities it needs, asks Record for a clean record, attaches the attack or art data and calls
// ProcessGrade. Record looks its characters up in the running battle, so Start has to come before
// it. Entries count from 1 while the result and total arrays count from 0, so entry 1 is read at
// index 0.
class GradeTest : public RulesTest {
 protected:
  // A record of a kind from actor entries of one side to target entries of the other.
  CombatProgressData& Record(int nKind, int nActorSide, std::vector<int> actors, int nTargetSide,
                             std::vector<int> targets) {
    // The fixture owns the record and this replaces the previous one, so a reference from an
    // earlier call is dead once Record runs again.
    m_Record = std::make_unique<CombatProgressData>();
    CombatProgressData& r = *m_Record;
    ClearCombatProgressData(&r);
    r.Kind = nKind;
    r.AttackSide = nActorSide;
    r.TargetSide = nTargetSide;
    CombatCharacterControl& cc = *m_Combat->GetCharacterControl();
    for (int n : actors) {
      // The index goes in at the old count and the next line raises the count, which keeps the two
      // arrays parallel.
      r.AttackIndex[r.AttackCount] = n;
      r.AttackChar[r.AttackCount++] = cc.GetCharacter(cc.AddCharacter(nActorSide, n));
    }
    for (int n : targets) {
      r.TargetIndex[r.TargetCount] = n;
      r.TargetChar[r.TargetCount++] = cc.GetCharacter(cc.AddCharacter(nTargetSide, n));
    }
    return r;
  }
  std::unique_ptr<CombatProgressData> m_Record;
};

TEST_F(GradeTest, AttackHitsAddUpToTheEnemyTotal) {
  RulesMember fighter;
  fighter.nAttr[0] = 10;
  Start({fighter}, {RulesMember{1000}});
  // The last argument is the number of hits: 3 here gives three hits of -21, and 3 * -21 = -63 in
  // the total. The record only points at this local, so it has to outlive ProcessGrade.
  MetierRecordStruct attack = RulesAttack(100, 0, -1, 3);
  CombatProgressData& r = Record(kCombatKindAttack, 0, {1}, 1, {1});
  r.pAttackData = &attack;
  Grade().ProcessGrade(&r);
  ASSERT_EQ(r.TargetResultCount, 1);
  ASSERT_EQ(r.TargetResult[0].HitCount, 3);
  for (int h = 0; h < 3; ++h) EXPECT_EQ(r.TargetResult[0].Hit[h].nHpAmount, -21);
  EXPECT_EQ(r.EnemyHpTotal[0], -63);
  EXPECT_EQ(r.AttackResultCount, 0) << "nothing turned back, nothing drained";
}

TEST_F(GradeTest, StatusesOnTheActorChangeTheHitCountAndBelowOneNothingIsGraded) {
  struct Case {
    int nStatus, nValue, nWant;
  };
  // From a base of 4 hits, status 25 adds its value (4 + 2 = 6). Status 26 leaves its value as a
  // percentage: 50 gives 2, and 10 gives 0.4, which drops to 0.
  for (const Case c : {Case{25, 2, 6}, Case{26, 50, 2}, Case{26, 10, 0}}) {
    Start({{}}, {RulesMember{1000}});
    SetStatus(Player(1), c.nStatus, c.nValue);
    MetierRecordStruct attack = RulesAttack(100, 0, -1, 4);
    CombatProgressData& r = Record(kCombatKindAttack, 0, {1}, 1, {1});
    r.pAttackData = &attack;
    Grade().ProcessGrade(&r);
    EXPECT_EQ(r.TargetResult[0].HitCount, c.nWant) << c.nStatus;
    if (c.nWant == 0) EXPECT_EQ(r.EnemyHpTotal[0], 0);
    // The loop starts a new battle for each case, so the old battle goes first and then the member
    // list is emptied for the next Start.
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(GradeTest, ACounterattackTurnsTheHitBackOnTheActorWithItsMessage) {
  RulesMember fighter;
  fighter.nAttr[0] = 10;
  Start({RulesMember{1000}}, {fighter});
  SetStatus(Player(1), 18, 100);
  MetierRecordStruct attack = RulesAttack(100, 0, -1, 1);
  // The sides are swapped against the other attack tests: enemy 1 acts and player 1, who bears
  // status 18, is the target.
  CombatProgressData& r = Record(kCombatKindAttack, 1, {1}, 0, {1});
  r.pAttackData = &attack;
  Grade().ProcessGrade(&r);
  EXPECT_EQ(r.TargetResult[0].Hit[0].nHpAmount, 0);
  ASSERT_EQ(r.AttackResultCount, 1);
  EXPECT_EQ(r.AttackResult[0].Hit[0].nHpAmount, -21);
  // The turned hit counts for the side of the actor it lands on, so it appears in the enemy total
  // although the player was the target.
  EXPECT_EQ(r.EnemyHpTotal[0], -21);
  ASSERT_TRUE(m_Combat->GetMessageCount() >= 1);
  // The newest message is the last one. The assertion above keeps the index from becoming -1 when
  // there is none.
  const CombatMessage* m = m_Combat->GetCombatMessage(m_Combat->GetMessageCount() - 1);
  EXPECT_EQ(m->nMsgKind, 10);
  EXPECT_EQ(m->nID, 18);
}

TEST_F(GradeTest, ChainValueOfTheWagerRaisesEachHit) {
  RulesMember fighter;
  fighter.nAttr[0] = 48;
  Start({fighter}, {RulesMember{1000}});
  Field(46).bActive = 1, Field(46).nValue = 3;
  MartialArtLevelStruct art = RulesArt(1, 76, 1);
  // Entry n of this array is word 9 + n, so entry 1 is word 10 and entry 4 is word 13.
  art.nBattle9[1] = 100;  // word 10
  art.nBattle9[4] = -1;   // word 13
  art.nShownValue = 1;    // word 15: hits
  CombatProgressData& r = Record(kCombatKindMartialArt, 0, {1}, 1, {1});
  r.pMartialArt = &art;
  Grade().ProcessGrade(&r);
  EXPECT_EQ(r.TargetResult[0].Hit[0].nHpAmount, -65);
}

TEST_F(GradeTest, ThiefArtsAgainstStatus39AlwaysMissButAMinusOneChanceNeverDoes) {
  Start({{}}, {RulesMember{1000}});
  SetStatus(Enemy(1), 39, 99);
  MartialArtLevelStruct art = RulesArt(1, 74);
  art.nBattle9[0] = 100;  // word 9
  art.nBattle9[4] = 100;
  // Twenty hits make a lucky run unlikely: an art with an ordinary chance would hardly miss, or
  // land, all of them.
  art.nShownValue = 20;
  CombatProgressData& r = Record(kCombatKindMartialArt, 0, {1}, 1, {1});
  r.pMartialArt = &art;
  Grade().ProcessGrade(&r);
  for (int h = 0; h < 20; ++h) EXPECT_EQ(r.TargetResult[0].Hit[h].nHpAmount, 0) << h;
  art.nBattle9[4] = -1;
  // This frees the first record, so r must not be read from here on. The art is the same local,
  // now with -1 as its chance.
  CombatProgressData& r2 = Record(kCombatKindMartialArt, 0, {1}, 1, {1});
  r2.pMartialArt = &art;
  Grade().ProcessGrade(&r2);
  for (int h = 0; h < 20; ++h) EXPECT_LT(r2.TargetResult[0].Hit[h].nHpAmount, 0) << h;
}

TEST_F(GradeTest, CodeSixtyFiveShowsNothingOnItsTargetsButTheActorStillDrains) {
  ItemDataStruct fang = RoleItem(1, {}, 71, 50);
  const int id = AddItem(fang);
  RulesMember fighter;
  fighter.nAttr[0] = 10;
  Start({fighter}, {RulesMember{1000}});
  Equip(PlayerRole(1), id);
  MartialArtLevelStruct art = RulesArt(1, 65);
  art.nBattle9[0] = 100;
  art.nBattle9[4] = -1;
  art.nShownValue = 1;
  CombatProgressData& r = Record(kCombatKindMartialArt, 0, {1}, 1, {1});
  r.pMartialArt = &art;
  Grade().ProcessGrade(&r);
  EXPECT_EQ(r.TargetResult[0].Hit[0].bValid, 0);
  EXPECT_EQ(r.TargetResult[0].Hit[0].nAffects, 3);
  // The target's amount is blank, yet the actor gains 21 * 50 / 100 = 10, so the drain is taken
  // from the computed hit and not from what the target shows.
  EXPECT_EQ(r.TargetResult[0].Hit[0].nHpAmount, 0);
  ASSERT_EQ(r.AttackResultCount, 1);
  EXPECT_EQ(r.AttackResult[0].Hit[0].nHpAmount, 10) << "half of 21, as a gain";
}

TEST_F(GradeTest, FixedDamageGivesEveryHitOneValue) {
  Start({{}}, {RulesMember{1000}, RulesMember{1000}});
  CombatProgressData& r = Record(kCombatKindSpecial, 1, {1}, 0, {1});
  // Record was called with player 1 as the target; these lines turn the target side to the enemies
  // and add enemy 2 as the second target by hand.
  r.TargetSide = 1;
  r.TargetIndex[1] = 2;
  r.TargetChar[1] = m_Combat->GetCharacterControl()->GetCharacter(m_Combat->GetCharacterControl()->AddCharacter(1, 2));
  // The first index is the hit and the second the target: three hits connect on both targets,
  // hence a HitCount of 3 on each.
  for (int i = 0; i < 3; ++i) r.EffectConnect[i][0] = r.EffectConnect[i][1] = 1;
  Grade().ProcessGrade(&r);
  ASSERT_EQ(r.TargetResultCount, 2);
  // The amount varies within a range, so the first hit is taken as the reference. The others must
  // equal it, which shows one value shared by all hits and both targets.
  const int d = r.TargetResult[0].Hit[0].nHpAmount;
  EXPECT_GE(d, -1999);
  EXPECT_LE(d, -1000);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(r.TargetResult[t].HitCount, 3);
    for (int h = 0; h < 3; ++h) EXPECT_EQ(r.TargetResult[t].Hit[h].nHpAmount, d);
  }
}

TEST_F(GradeTest, GuardAndEscapeOnlyRunTheActorStatusBonus) {
  for (const int nKind : {kCombatKindDefend, kCombatKindEscape}) {
    AbilityLevelStruct level = RoleAbilityLevel(114, 20);
    level.nStatBonus[0] = 100;
    const int ability = AddAbility({level});
    Start({{}}, {{}});
    LearnAbility(PlayerRole(1), ability);
    SetStatus(Player(1), 20, 1);
    CombatProgressData& r = Record(nKind, 0, {1}, 1, {1});
    Grade().ProcessGrade(&r);
    EXPECT_EQ(r.TargetResultCount, 0) << nKind;
    EXPECT_EQ(r.AttackResultCount, 0) << nKind;
    EXPECT_EQ(r.EnemyHpTotal[0], 0) << nKind;
    EXPECT_EQ(PlayerRole(1).GetRoleData()->nTempBonus[0], 100) << nKind;
    // Status n lives in slot n - 1, so slot 19 is status 20, the one the ability's bonus depends
    // on.
    Player(1).pRoleData->Status[19] = RoleStatusStruct{};
    // Grading again must work the bonus out afresh: with the status gone it returns to 0 and does
    // not keep the earlier 100.
    Grade().ProcessGrade(&r);
    EXPECT_EQ(PlayerRole(1).GetRoleData()->nTempBonus[0], 0) << nKind;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(GradeTest, AJointDrainIsSharedWithTheRemainderOnTheFirstActor) {
  // Only the first of three attackers wears the fang: its 50 % of a hit of -21 drains 10.
  ItemDataStruct fang = RoleItem(1, {}, 71, 50);
  const int id = AddItem(fang);
  RulesMember fighter;
  fighter.nAttr[0] = 10;
  Start({fighter, fighter, fighter}, {RulesMember{1000}});
  Equip(PlayerRole(1), id);
  MetierRecordStruct attack = RulesAttack(100, 0, -1, 1);
  CombatProgressData& r = Record(kCombatKindAttack, 0, {1, 2, 3}, 1, {1});
  r.pAttackData = &attack;
  Grade().ProcessGrade(&r);
  // Three actors of 21 each strike as one hit of 63, but only the wearer's own 21 feeds the drain.
  ASSERT_EQ(r.TargetResult[0].Hit[0].nHpAmount, -63);
  ASSERT_EQ(r.AttackResultCount, 3);
  // 10 / 3 is 3 with 1 left over, and the first actor takes the extra point: 3 + 1, 3, 3.
  const int want[3] = {4, 3, 3};
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(r.AttackResult[a].Index, a + 1);
    EXPECT_EQ(r.AttackResult[a].Hit[0].nHpAmount, want[a]) << a;
    EXPECT_EQ(r.PlayerHpTotal[a], want[a]) << a;
  }
}

TEST_F(GradeTest, TotalsGoToTheMemberOfTheirSideOnly) {
  auto pRecord = std::make_unique<CombatProgressData>();
  CombatProgressData& r = *pRecord;
  ClearCombatProgressData(&r);
  // The arguments are record, side, entry and change. Entry 2 is index 1, and -12 - 20 - 8 = -40.
  // No battle is needed, as these methods work on the record alone.
  for (const int d : {-12, -20, -8}) GradeClass::AddHpTotal(&r, 1, 2, d);
  GradeClass::AddMpTotal(&r, 0, 25, -7);
  GradeClass::AddHpTotal(&r, 2, 1, -99);  // the extra side keeps no totals
  GradeClass::AddHpTotal(&r, 0, 28, -99);  // past the totals
  EXPECT_EQ(r.EnemyHpTotal[1], -40);
  EXPECT_EQ(r.PlayerMpTotal[24], -7);
  // Absolute values are summed so that a stray gain and a stray loss cannot cancel out. The two
  // entries written on purpose are skipped.
  int nOther = 0;
  for (int i = 0; i < kCombatMemberTotals; ++i) {
    if (i != 1) nOther += std::abs(r.EnemyHpTotal[i]);
    nOther += std::abs(r.PlayerHpTotal[i]) + std::abs(r.EnemyMpTotal[i]);
    if (i != 24) nOther += std::abs(r.PlayerMpTotal[i]);
  }
  EXPECT_EQ(nOther, 0);
}

TEST_F(GradeTest, APetSkillOneOfEightyMakesTheAttackPercentSeventyNine) {
  const int ability = AddAbility({RoleAbilityLevel(70, 1, 44, 80)});
  Start({{}, RulesMember{100, {}, 0, 0, 21}}, {{}});
  LearnAbility(PlayerRole(2), ability);
  SetStatus(Player(2), 44, 1);
  // The actor is entry 1 while entry 2 has the skill and its status, so the percentage has to be
  // found by looking beyond the actor itself.
  CombatProgressData& r = Record(kCombatKindDefend, 0, {1}, 1, {1});
  Grade().ProcessGrade(&r);
  EXPECT_EQ(Grade().GetPetDamagePercent(&r), 79);
  // No new grading follows: the percentage is read from the current statuses at the call, and 100
  // means no change.
  Player(2).pRoleData->Status[43] = RoleStatusStruct{};
  EXPECT_EQ(Grade().GetPetDamagePercent(&r), 100) << "the skill needs its status on the side";
}

// Statuses 31 and 69 keep the first blow that marks them, and their echo (once the bearer was
// struck and its progress fills) takes that blow's HP again.
TEST_F(GradeTest, AMarkingStatusKeepsTheBlowAndItsEchoRepeatsIt) {
  RulesMember fighter;
  fighter.nAttr[0] = 48;
  Start({fighter}, {RulesMember{1000}});
  for (const int s : {31, 69}) {
    SCOPED_TRACE(s);
    RoleDataStruct& enemy = *Enemy(1).pRoleData;
    // Both passes share one battle, so the status and the kept blow of the first pass have to be
    // wiped before the second.
    std::memset(enemy.Status, 0, sizeof enemy.Status);
    enemy.nHP = 1000;
    SetStatus(Enemy(1), s, 0);
    MartialArtLevelStruct art = RulesArt(1, 1, s);
    art.nBattle9[1] = 100;  // word 10
    art.nBattle9[4] = -1;   // word 13: never misses
    art.nShownValue = 1;    // one hit
    CombatProgressData& r = Record(kCombatKindMartialArt, 0, {1}, 1, {1});
    r.pMartialArt = &art;
    Grade().ProcessGrade(&r);
    // Copied now because the second grading below writes into the same record.
    const int nBlow = r.TargetResult[0].Hit[0].nHpAmount;
    ASSERT_LT(nBlow, 0);
    std::int32_t* w = enemy.Status[s - 1].nWords;
    EXPECT_EQ(w[5], nBlow) << "the blow is kept";
    Grade().ProcessGrade(&r);
    EXPECT_EQ(w[5], nBlow) << "a marked status keeps its first blow";

    w[12] = 1;  // the bearer was struck
    // Grading alone leaves nHP at 1000. Only this call takes the kept blow, which is stored as a
    // negative number and therefore added.
    m_Combat->ProcessStatus();
    EXPECT_EQ(enemy.nHP, 1000 + nBlow) << "the echo takes the blow's HP";
  }
}

}  // namespace
}  // namespace wq7::test
