// The grade's last step on a started battle whose floating numbers are loaded into a headless
// world: hits shown as numbers and marks, combo scaling and guards, hurt reactions, the HP and
// MP totals with falls, revivals and the debug HP bit; and the combo counter itself.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/battle/combo_counter.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_victory.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/combat_sides_fixture.h"
#include "tests/game/battle/floating_num_sample.h"
#include "tests/game/headless_world.h"

namespace wq7::test {
namespace {

// Shows already graded hits as floating numbers and applies the record's totals to the members, on
// a battle with real models. SetUp loads the numbers into a scene before the battle starts, Begin
// starts the battle and the numbers' clock, and Record fills results directly in place of a
// grading. ShowOneByOne then feeds the hits to ProcessHitTargets, which may change both the hit
// and the record's total, and Shown reads the values back from the number pools. ApplyHpTotals and
// ApplyMpTotals are tested separately on totals set by hand. The last tests drive the combo
// counter alone, on a test clock.
std::vector<std::pair<int, int>> g_GradeHitsCollected;

// Every combatant is the sample fighter (SidesTest::UseFighterModels), so hurt, fall and idle
// actions play on real models.
class GradeClassHitTest : public SidesTest {
 protected:
  void SetUp() override {
    UseFighterModels();
    ASSERT_NE(g_WorldID, 0u);
    KsWorldHandle world;
    world.SetID(g_WorldID);
    m_Scene = world.CreateScene(10);
    // The sample files have to exist before Load reads them, and the layout state is static, so it
    // is reset to keep an earlier test's numbers from affecting this one.
    WriteFloatingNumSampleFiles();
    CFloatingNum::ResetLayoutState();
    g_pFloatingNum = new CFloatingNum();
    TrackMemory(g_pFloatingNum, static_cast<int>(sizeof(CFloatingNum)), "grade_hits_test", __LINE__);
    g_pFloatingNum->Load(m_Scene);
    // The scale of a hit is the percentage at 240 + the number of earlier hits in the combo, with
    // 255 as the last. The third hit has two before it and reads 242, so it gets 110 percent. The
    // loop below fills 244 to 253 with 100, which leaves hits 5 to 14 unchanged.
    m_ExtraDefaultData = "DATA 240 1000\nDATA 242 110\nDATA 243 120\nDATA 254 130\nDATA 255 150\n";
    for (int c = 244; c <= 253; ++c) m_ExtraDefaultData += "DATA " + std::to_string(c) + " 100\n";
    g_GradeHitsCollected.clear();
    // The lambda captures nothing, as the hook is global and has no link to the fixture, so it
    // records into the file's global list.
    g_GameDataHooks.pfnSetCollected = [](int page, int entry) { g_GradeHitsCollected.push_back({page, entry}); };
  }
  void TearDown() override {
    m_Combat.reset();  // deletes the floating numbers while the engine still runs
    // The battle has just deleted the object, so the global pointer would otherwise dangle.
    g_pFloatingNum = nullptr;
    CFloatingNum::ResetLayoutState();
    // One test turns a debug bit on, and this global would carry it into the next test.
    g_DebugFlags = 0;
  }

  // Starts the battle and lets the numbers' clock start, so every number is laid out at once.
  void Begin(std::vector<RulesMember> players, std::vector<RulesMember> enemies) {
    Start(std::move(players), std::move(enemies));
    m_Numbers = g_pFloatingNum;
    m_Numbers->Update(0.0f);
    AdvanceTestClock(10);
  }
  // A record of one result on a target entry (its character on slot = entry) with these hits.
  CombatProgressData& Record(int nTargetSide, int nEntry, std::vector<int> hits, int nAffects = 0) {
    m_Record = std::make_unique<CombatProgressData>();
    CombatProgressData& r = *m_Record;
    ClearCombatProgressData(&r);
    // The attacker is put on the opposite side. Tests of effects on the actor itself have to set
    // AttackSide again.
    r.AttackSide = nTargetSide == 1 ? 0 : 1;
    r.TargetSide = nTargetSide;
    m_pCharacter = Character(nTargetSide, nEntry);
    GradeResult& t = r.TargetResult[r.TargetResultCount++];
    t.Position = nEntry, t.Index = nEntry, t.Side = nTargetSide;
    for (int v : hits) {
      GradeHit& h = t.Hit[t.HitCount++];
      h.bValid = 1, h.nAffects = nAffects, h.nHpAmount = v, h.nMpAmount = v;
      // The HP total is kept equal to the sum of the hits, as a grading would leave it. With
      // nAffects 1 the hit adds nothing to HP. ProcessHitTargets later corrects this total when it
      // scales or guards a hit.
      Grade().AddHpTotal(&r, nTargetSide, nEntry, nAffects == 1 ? 0 : v);
    }
    return r;
  }
  // The entry's character (placed by the battle's start), moved to (10, 20, 0).
  CombatCharacter* Character(int nSide, int nEntry) {
    CombatCharacter* c = Chars().GetCharacter((nSide == 0 ? Player(nEntry) : Enemy(nEntry)).nCharacter);
    if (!c) return nullptr;
    c->SetPosition(CVector3(10, 20, 0), 1);
    c->UpdateMotion(1.0f);
    return c;
  }
  // Lets the battle's opening camera move end: a move asked during another is dropped.
  CombatCameraControl& QuietCamera() {
    CombatCameraControl& camera = *m_Combat->GetCameraControl();
    // The bound of 400 steps, 12 seconds of camera time, ends the loop even if the move never
    // finishes; the check after it then reports that.
    for (int i = 0; i < 400 && camera.GetMoveCommand()->nKind; ++i) camera.Update(0.03f);
    EXPECT_EQ(camera.GetMoveCommand()->nKind, 0);
    return camera;
  }
  // One hit of each result shown per call; numbers that had to wait are laid out before the
  // next call, 10 ms apart.
  void ShowOneByOne(CombatProgressData& r, int n) {
    for (int i = 0; i < n; ++i) {
      // The second argument limits how many hits of each result are shown in this call; 0 means no
      // limit.
      Grade().ProcessHitTargets(&r, 1);
      AdvanceTestClock(10);
      for (; m_Numbers->CountPendingRequests(); AdvanceTestClock(10)) m_Numbers->Update(0.0f);
    }
  }
  // Values shown in a kind's pool, in slot order.
  std::vector<int> Shown(int nKind) {
    // Numbers from earlier calls stay in the list while their slots are busy, so the expected
    // lists add up over a test. The kinds seen here are 0 for HP loss, 1 for HP gain, 2 for a
    // miss, 3 for MP and 4 for a bounce.
    std::vector<int> v;
    for (int i = 0; i < CFloatingNum::GetPoolSize(nKind); ++i)
      if (m_Numbers->GetPool(nKind)[i].bBusy) v.push_back(m_Numbers->GetPool(nKind)[i].nValue);
    return v;
  }

  KsID m_Scene = 0;
  CFloatingNum* m_Numbers = nullptr;
  CombatCharacter* m_pCharacter = nullptr;
  std::unique_ptr<CombatProgressData> m_Record;
};

TEST_F(GradeClassHitTest, TheThirdAndLaterHitsOfAComboOnAnEnemyAreScaled) {
  Begin({{}}, {RulesMember{1000}});
  CombatProgressData& r = Record(1, 1, {-40, -40, -40, -40});
  ShowOneByOne(r, 4);
  // The first two hits are unscaled, then 40 * 110 / 100 = 44 and 40 * 120 / 100 = 48.
  EXPECT_EQ(Shown(0), (std::vector<int>{40, 40, 44, 48}));
  EXPECT_EQ(r.TargetResult[0].Hit[2].nHpAmount, -44);
  // Record put -160 in the total. Scaling adds only the differences, 4 for the third hit and 8 for
  // the fourth, which gives -172.
  EXPECT_EQ(r.EnemyHpTotal[0], -160 - 4 - 8);
  EXPECT_EQ(Grade().GetComboCounter()->GetCombo(1, 1), 4);
  EXPECT_EQ(Grade().ProcessHitTargets(&r, 0), 0) << "every hit is shown once";
}

TEST_F(GradeClassHitTest, AfterSixteenEarlierHitsTheLastValueApplies) {
  Begin({{}}, {RulesMember{1000}});
  // With hits of 100 the number shown is the percentage itself.
  CombatProgressData& r = Record(1, 1, std::vector<int>(18, -100));
  ShowOneByOne(r, 18);
  const std::vector<int> shown = Shown(0);
  ASSERT_EQ(shown.size(), 18u);
  EXPECT_EQ(shown[14], 130) << "hit 15: 15 - 1 earlier hits, value 254";
  EXPECT_EQ(shown[15], 150) << "hit 16: value 255";
  EXPECT_EQ(shown[16], 150) << "hit 17: 16 earlier hits, value 255";
  EXPECT_EQ(shown[17], 150);
}

TEST_F(GradeClassHitTest, ThePlayersSideIsNeverScaledAndOneCallCanShowEveryHit) {
  Begin({RulesMember{1000}}, {{}});
  CombatProgressData& r = Record(0, 1, {-40, -40, -40});
  // The return value tells whether anything was shown: 1 here, and 0 once no hits are left.
  EXPECT_EQ(Grade().ProcessHitTargets(&r, 0), 1);
  AdvanceTestClock(10);
  for (int i = 0; i < 3; ++i) m_Numbers->Update(0.0f), AdvanceTestClock(10);  // the queued two
  EXPECT_EQ(Shown(0), (std::vector<int>{40, 40, 40}));
  EXPECT_EQ(m_Numbers->GetPool(0)[0].nMode, 1) << "players' numbers drift by style 1";
  // Scaling would have made the third hit 44 and the total -124.
  EXPECT_EQ(r.PlayerHpTotal[0], -120);
}

TEST_F(GradeClassHitTest, AGuardingTargetShowsTheFirstHitsOfEachComboAsMisses) {
  Begin({{}}, {RulesMember{1000}});
  SetStatus(Enemy(1), 20, 1);
  CombatProgressData& r = Record(1, 1, {-40, -40, -40});
  ShowOneByOne(r, 1);
  EXPECT_EQ(r.EnemyHpTotal[0], 0) << "the total is cleared";
  ShowOneByOne(r, 2);
  EXPECT_EQ(Shown(2).size(), 2u);
  // Guarded hits still count in the combo, so the first one to get through is the third and is
  // scaled to 44.
  EXPECT_EQ(Shown(0), (std::vector<int>{44}));
  EXPECT_EQ(r.TargetResult[0].Hit[0].nHpAmount, 0);
  EXPECT_EQ(r.TargetResult[0].Hit[1].nHpAmount, 0);
  // Status 70 takes the guard away.
  SetStatus(Enemy(1), 70, 1);
  // The old combo has to end first. As its fourth hit, 30 would be scaled to 36; as the first hit
  // of a new combo, a working guard would show it as a miss. A plain 30 therefore proves that the
  // guard is gone.
  AdvanceTestClock(2000);
  Grade().GetComboCounter()->Update();
  CombatProgressData& r2 = Record(1, 1, {-30});
  ShowOneByOne(r2, 1);
  EXPECT_EQ(Shown(0), (std::vector<int>{44, 30}));
}

TEST_F(GradeClassHitTest, ZeroHitsShowABounceMarkWhenTheHitWasTurnedBack) {
  Begin({{}}, {RulesMember{1000}});
  CombatProgressData& r = Record(1, 1, {0, 0});
  ShowOneByOne(r, 1);
  EXPECT_EQ(Shown(2).size(), 1u);
  // The reaction is read when a hit is shown and not when it is recorded, so two equal hits of one
  // record end in different marks.
  Data().Context().nReaction = 6;
  ShowOneByOne(r, 1);
  EXPECT_EQ(Shown(4).size(), 1u);
  EXPECT_EQ(Shown(2).size(), 1u);
  EXPECT_EQ(m_Numbers->GetPool(4)[0].fPosition[2], 100.0f) << "a bounce mark stands 100 above the character";
}

TEST_F(GradeClassHitTest, HealingAndMagicShowTheirOwnKinds) {
  Begin({{}}, {RulesMember{1000}});
  CombatProgressData& r = Record(1, 1, {25, -7, 0}, 2);
  ShowOneByOne(r, 3);
  // Each hit carries the same amount for HP and MP, and nAffects 2 shows both parts. HP picks its
  // kind by sign, while MP uses kind 3 for gain and loss alike and shows the size without the
  // sign.
  EXPECT_EQ(Shown(1), (std::vector<int>{25}));
  EXPECT_EQ(Shown(0), (std::vector<int>{7}));
  EXPECT_EQ(Shown(3), (std::vector<int>{25, 7}));
  EXPECT_EQ(Shown(2).size(), 2u) << "an HP part of 0 and an MP part of 0 both show a miss";
}

TEST_F(GradeClassHitTest, AHurtReactionPlaysOnlyWhenThePerformanceAsksAndTheMemberIsFree) {
  Begin({{}}, {RulesMember{1000}});
  // The fourth word is the one that asks for the hurt reaction. The array is read through a record
  // pointer below, so it has to keep that layout.
  std::int32_t performance[4] = {0, 0, 0, 1};
  struct Case {
    int actionState, characterState, want;
  } cases[] = {{0, 0, 12}, {2, 0, 12}, {3, 0, kCombatActionIdle}, {0, 16, kCombatActionIdle}};
  for (const Case& c : cases) {
    CombatProgressData& r = Record(1, 1, {-5});
    r.pPerformance = reinterpret_cast<const MartialArtEditRecord*>(performance);
    m_Roster.GetEnemyTeam()->nActionState[0] = c.actionState;
    // The previous case may have left the hurt action 12 playing. Going back to idle first makes
    // idle mean that no reaction was played.
    m_pCharacter->PlayIdleAction();
    m_pCharacter->SetState(c.characterState);
    ShowOneByOne(r, 1);
    EXPECT_EQ(m_pCharacter->GetNowAction(), c.want) << c.actionState << " " << c.characterState;
  }
}

TEST_F(GradeClassHitTest, AFallingEnemyGoesDownOnceWithItsRewardsAndADownOneEndsAtZero) {
  RulesMember a{30}, b{50};
  b.nManID = 207;
  Begin({{}}, {a, b});
  m_Roster.GetEnemyTeam()->nPosition[1] = 7;
  m_Roster.GetEnemyTeam()->nRows = 2;
  m_Roster.GetPlayerTeam()->nRows = 1;
  m_Roster.GetEnemyTeam()->Spoils[0].nExperience = 20;
  m_Roster.GetEnemyTeam()->Spoils[1].nExperience = 35;
  CombatProgressData& r = Record(1, 2, {-80});
  CombatCharacter* second = m_pCharacter;
  Enemy(1).pRoleData->nHP = 0;
  SetStatus(Enemy(1), 1, 0);  // already down
  // A gain of 20 on an enemy that is already down must not raise it: both its HP and this total
  // end at 0.
  r.EnemyHpTotal[0] = 20;
  m_Combat->GetCombatInfo()->nSeconds = 42;
  CombatCameraControl& camera = QuietCamera();
  Grade().ApplyHpTotals(&r);
  EXPECT_EQ(Enemy(1).pRoleData->nHP, 0) << "a down enemy ends at exactly 0";
  EXPECT_EQ(r.EnemyHpTotal[0], 0);
  EXPECT_EQ(Enemy(1).bDownShown, 0);
  // 50 - 80 would be -30, but HP stops at 0.
  EXPECT_EQ(Enemy(2).pRoleData->nHP, 0);
  EXPECT_EQ(Enemy(2).bDownShown, 1);
  EXPECT_EQ(Enemy(2).nDownTime, 42);
  EXPECT_EQ(second->GetNowAction(), kCombatActionFallen);
  EXPECT_EQ(second->IsFading(), 1);
  EXPECT_EQ(g_GradeHitsCollected, (std::vector<std::pair<int, int>>{{4, 207}}));
  // Only the enemy that fell here offers its spoils: its experience is counted once.
  EXPECT_EQ(m_Combat->GetCombatMenu()->GetVictoryWindow()->GetFallenExperience(), 35);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[1].bExperienceTaken, 1);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[0].bExperienceTaken, 0);
  EXPECT_EQ(m_Roster.GetEnemyTeam()->nRows, 0) << "nobody stands: no rows, no camera move";
  EXPECT_EQ(camera.GetMoveCommand()->nKind, 0);
  // The -80 is still in the record and is applied again. The enemy is already down, so nothing
  // more is collected.
  Grade().ApplyHpTotals(&r);
  EXPECT_EQ(g_GradeHitsCollected.size(), 1u) << "it does not fall a second time";
}

TEST_F(GradeClassHitTest, AFallThatEmptiesTheBackRowMovesTheCamera) {
  RulesMember a{30}, b{50};
  Begin({{}}, {a, b});
  m_Roster.GetEnemyTeam()->nPosition[0] = 2;
  m_Roster.GetEnemyTeam()->nPosition[1] = 12;
  m_Roster.GetEnemyTeam()->nRows = 3;
  m_Roster.GetPlayerTeam()->nRows = 1;
  // This enemy gives no reward, so its fall must add no experience and roll no drops, although the
  // camera still reacts.
  Enemy(2).bNoReward = 1;
  CombatProgressData& r = Record(1, 2, {-80});
  CombatCameraControl& camera = QuietCamera();
  Grade().ApplyHpTotals(&r);
  // Only the enemy at position 2 still stands, so the rows shrink from 3 to 1. With one row on
  // each side the camera goes to the preset at index 0, 0.
  EXPECT_EQ(m_Roster.GetEnemyTeam()->nRows, 1);
  const CameraMoveCommand& c = *camera.GetMoveCommand();
  EXPECT_EQ(c.nKind, 19);
  EXPECT_EQ(c.fDuration, 16.0f);
  EXPECT_EQ(c.fTarget[1], kCombatCameraPreset[0][0][1]);
  EXPECT_EQ(m_Combat->GetCombatMenu()->GetVictoryWindow()->GetFallenExperience(), 0) << "no reward";
  EXPECT_EQ(m_Roster.GetEnemyTeam()->Spoils[1].bDropsRolled, 0) << "no reward";
}

TEST_F(GradeClassHitTest, ARevivalArtStandsAFallenMemberUpWithItsIdleAction) {
  Begin({RulesMember{100}}, {{}});
  CombatProgressData& r = Record(0, 1, {});
  Player(1).pRoleData->nHP = 0;
  SetStatus(Player(1), 1, 0);
  Player(1).nState = 2;
  Player(1).bDownShown = 1;
  // The fallen action is played first so that the idle action at the end can only come from the
  // revival.
  m_pCharacter->PlayAction(kCombatActionFallen);
  MartialArtLevelStruct art = RulesArt(1, 29);
  // Without a revival art a gain on a down member ends at 0, as the falling test shows. Here the
  // record's kind and its art together let the 30 count and clear status 1.
  r.Kind = kCombatKindMartialArt;
  r.pMartialArt = &art;
  r.PlayerHpTotal[0] = 30;
  Grade().ApplyHpTotals(&r);
  EXPECT_EQ(Player(1).pRoleData->nHP, 30);
  EXPECT_EQ(Player(1).nState, 0);
  EXPECT_EQ(Player(1).bDownShown, 0);
  EXPECT_EQ(Player(1).pRoleData->Status[0].nWords[0], 0);
  EXPECT_EQ(m_pCharacter->GetNowAction(), kCombatActionIdle);
}

TEST_F(GradeClassHitTest, PlayerTotalsClampShowTheHurtPanelAndTheDebugBitKeepsFullHp) {
  Begin({RulesMember{100}, RulesMember{100}}, {{}});
  CombatProgressData& r = Record(0, 1, {});
  r.PlayerHpTotal[0] = -30;
  // 100 - 500 is held at 0, while the gain of 50 MP above is held at the maximum of 40.
  r.PlayerHpTotal[1] = -500;
  r.PlayerMpTotal[0] = 50;
  Player(1).pRoleData->nMaxMP = 40;
  SetStatus(Player(1), 31, 1);
  Grade().ApplyHpTotals(&r);
  Grade().ApplyMpTotals(&r);
  EXPECT_EQ(Player(1).pRoleData->nHP, 70);
  EXPECT_EQ(Player(2).pRoleData->nHP, 0);
  EXPECT_EQ(Player(1).pRoleData->nMP, 40);
  EXPECT_EQ(Player(1).pRoleData->Status[30].nWords[12], 1) << "status 31 notes the blow";
  EXPECT_EQ(m_Combat->GetCombatMenu()->GetStatusPanels()->m_HurtPanels, (std::vector<int>{1, 2}));
  // The totals are not used up by applying them. The second call would take 70 - 30 = 40, but with
  // this bit set the HP ends at its full 100.
  g_DebugFlags = 8;
  Grade().ApplyHpTotals(&r);
  EXPECT_EQ(Player(1).pRoleData->nHP, 100);
}

TEST_F(GradeClassHitTest, EquipmentRegenerationIsCappedAndShown) {
  ItemDataStruct ring = RoleItem(1, {}, 59, 30);
  ring.nEffectAmount = 5;
  const int id = AddItem(ring);
  Begin({RulesMember{100}}, {{}});
  Equip(PlayerRole(1), id);
  CombatProgressData& r = Record(0, 1, {});
  // Regeneration goes to the actors, so player 1 is made the actor in place of the side Record
  // chose.
  r.AttackSide = 0;
  r.AttackCount = 1;
  r.AttackIndex[0] = 1;
  Player(1).pRoleData->nHP = 90;
  Player(1).pRoleData->nMP = 0;
  Player(1).pRoleData->nMaxMP = 50;
  Grade().EquipRegenAfterAction(&r);
  EXPECT_EQ(Player(1).pRoleData->nHP, 100);
  EXPECT_EQ(Player(1).pRoleData->nMP, 5);
  // 30 percent of 100 would lift 90 to 120. The cap at 100 leaves a real gain of 10, and that is
  // the number shown.
  EXPECT_EQ(Shown(1), (std::vector<int>{10}));
  // The MP number waits behind the HP number, so it is in its pool only after another update.
  AdvanceTestClock(10);
  m_Numbers->Update(0.0f);
  EXPECT_EQ(Shown(3), (std::vector<int>{5}));
}

// The HP gain comes from the highest-level regeneration ability that has an HP percentage, the MP
// gain from the highest-level one that has an MP amount: two abilities give both.
TEST_F(GradeClassHitTest, RegenerationTakesHpAndMpFromTheirOwnBestAbilities) {
  const int hpRegen = AddAbility({RoleAbilityLevel(36, 0, 0, 10), RoleAbilityLevel(36, 0, 0, 20)});
  const int mpRegen = AddAbility({RoleAbilityLevel(36, 0, 7, 0)});
  Begin({RulesMember{100}}, {{}});
  // Level 2 selects the second entry, 20 percent, so HP goes from 50 to 70. This is the higher of
  // the two levels but it has no MP amount, so the 7 MP must come from the ability at level 1.
  LearnAbility(PlayerRole(1), hpRegen, 2);
  LearnAbility(PlayerRole(1), mpRegen, 1);
  CombatProgressData& r = Record(0, 1, {});
  r.AttackSide = 0;
  r.AttackCount = 1;
  r.AttackIndex[0] = 1;
  Player(1).pRoleData->nHP = 50;
  Player(1).pRoleData->nMP = 0;
  Player(1).pRoleData->nMaxMP = 50;
  Grade().RegenAfterAction(&r);
  EXPECT_EQ(Player(1).pRoleData->nHP, 70) << "20 percent of the maximum";
  EXPECT_EQ(Player(1).pRoleData->nMP, 7);
}

// ---- The counter

class ComboCounterTest : public ::testing::Test {
 protected:
  ComboCounterTest() {
    SetTestClock(1000);
    g_pDefaultData = nullptr;  // a window of 0 ms
  }
  // The test clock is global, so it is removed for the tests that follow.
  ~ComboCounterTest() override { ClearTestClock(); }
};

TEST_F(ComboCounterTest, CountsRunWithinTheWindowAndEndOnTheUpdateAfterIt) {
  ComboCounter c;
  c.AddHit(1, 3, 150);
  EXPECT_EQ(c.GetCombo(1, 3), 99) << "capped";
  // Side 2, slot 26 and slot 0 lie outside the counter's range. The hits are dropped, which leaves
  // the best of side 0 at 0.
  c.AddHit(2, 3, 1);
  c.AddHit(0, 26, 1);
  c.AddHit(0, 0, 1);
  EXPECT_EQ(c.GetBest(0, nullptr, nullptr), 0);
  int slot = -1, left = -1;
  // Slots 4 and 9 tie at 2 hits and slot 2 has only 1, so the lower slot of the tie is reported.
  // The 99 hits of side 1 play no part in side 0's best.
  c.AddHit(0, 4, 2);
  c.AddHit(0, 9, 2);
  c.AddHit(0, 2, 1);
  EXPECT_EQ(c.GetBest(0, &slot, &left), 2);
  EXPECT_EQ(slot, 4) << "the first of the greatest";
  EXPECT_EQ(left, 0) << "window 0 without the default value";
  AdvanceTestClock(1);
  // With a window of 0 ms a single millisecond is enough, but the combo is ended by this call and
  // not by the passing of time alone.
  c.Update();
  EXPECT_EQ(c.GetCombo(0, 4), 0);
  EXPECT_EQ(c.GetBest(0, &slot, &left), 0);
  // With no combo left the slot is written as 0, which is no valid slot, so a caller does not keep
  // the old 4.
  EXPECT_EQ(slot, 0);
}

}  // namespace
}  // namespace wq7::test
