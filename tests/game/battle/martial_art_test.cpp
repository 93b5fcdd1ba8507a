// The performance of started actions: when hits show and results apply, the approach's stand
// points, the watchdog, the special endings, the damage adjustment, and a long random battle.
// Bare characters (no models) take every frame at once; the soak also runs ten-frame actions.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/stage/combat_yell_link.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/objects/ks_blend_tree.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/grade_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_menu_data_link.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field3d/field3d_handle.h"
#include "tests/game/battle/martial_art_fixture.h"

namespace wq7::test {
namespace {

class MartialArtTest : public MartialArtFixture {
 protected:
  // Every edit number plays this record.
  void UseEdit(const MartialArtEditRecord& e) {
    WriteMartialArtEditFile(MartialArtEditBytes(std::vector<MartialArtEditRecord>(8, e)));
    Performer().LoadEditFile();
  }
  // Replaces what the grading found with one hit of the amount on the record's first target.
  void OneHit(int s, int nAmount) {
    CombatProgressData& r = Slot(s);
    const int e = r.TargetEntry[0];
    std::memset(r.TargetResults, 0, sizeof r.TargetResults);
    std::memset(r.PlayerHpChange, 0, sizeof r.PlayerHpChange);
    std::memset(r.EnemyHpChange, 0, sizeof r.EnemyHpChange);
    r.TargetResultCount = 1;
    CombatResultBlock& b = r.TargetResults[0];
    b.HitCount = 1;
    b.Hits[0].bValid = 1;
    b.Hits[0].nHpAmount = nAmount;
    b.Side = r.TargetSide;
    b.nEntry = e;
    b.nSlot = r.TargetSlot[0];
    (r.TargetSide == 0 ? r.PlayerHpChange : r.EnemyHpChange)[e - 1] = nAmount;
  }
  // Pushes the record, starts it and gives it one hit.
  int StartWithHit(const std::unique_ptr<CombatProgressData>& r, int nAmount) {
    const int s = Push(r);
    Arts().Update();
    EXPECT_EQ(Slot(s).Started, 1);
    OneHit(s, nAmount);
    return s;
  }
  // Takes every stand point beside the enemy slot: their ids.
  std::vector<int> FillAheadPool(int nSlot) {
    std::vector<int> ids;
    CVector3 v;
    for (int id; (id = m_Combat->GetCombatControl()->GetEnemyAhead(&v, 1, nSlot)) >= 0;) ids.push_back(id);
    return ids;
  }
  int AheadTaken(int nSlot) {
    const FormationPool* p = m_Combat->GetCombatControl()->GetPool(0, 1, nSlot);
    int n = 0;
    for (int b : p->bTaken) n += b != 0;
    return n;
  }
  int EnemyHp(int n) { return Enemy(n).pRoleData->nHP; }
  int PlayerHp(int n) { return Player(n).pRoleData->nHP; }
  // Frames until the slot is free; false after the bound.
  bool RunUntilFree(int s, int nBound = 60) {
    for (int i = 0; i < nBound && Slot(s).Busy; ++i) Frame();
    return !Slot(s).Busy;
  }
};

// ---- When hits show and results apply ----

TEST_F(MartialArtTest, WithoutEffectsTheHitsShowWhenTheReturnOpensAndHpAppliesOnce) {
  struct Case {
    const char* name;
    bool bWaitingConnection;  // a triple that is still waiting keeps the hits back
  } cases[] = {{"no connection", false}, {"a waiting connection", true}};
  for (const Case& c : cases) {
    Begin(1, 1);
    MartialArtEditRecord e{};
    e.nTargetHitFrame = 0;
    if (c.bWaitingConnection) e.EffectConnect[0][0] = 1, e.EffectConnect[0][1] = 5, e.EffectConnect[0][2] = 1;
    UseEdit(e);
    const int s = StartWithHit(Action(kCombatKindAttack, 0, 1, 1, {1}), -30);
    int nOpened = -1, nShown = -1, nApplied = -1;
    for (int f = 0; f < 40 && Slot(s).Busy; ++f) {
      Frame();
      if (!Slot(s).Busy) break;
      if (nOpened < 0 && Slot(s).StageFlags[kArtReturnStarted]) nOpened = f;
      if (nShown < 0 && !Slot(s).TargetResults[0].Hits[0].bValid) nShown = f;
      if (nApplied < 0 && EnemyHp(1) != 100) nApplied = f;
    }
    EXPECT_FALSE(Slot(s).Busy) << c.name;
    ASSERT_GE(nOpened, 0) << c.name;
    EXPECT_EQ(nApplied, nOpened) << c.name;
    EXPECT_EQ(nShown, c.bWaitingConnection ? -1 : nOpened) << c.name;
    EXPECT_EQ(EnemyHp(1), 70) << c.name;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(EnemyHp(1), 70) << c.name << ": applied once";
    EXPECT_EQ(Performer().GetWatchdogEnds(), 0);
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtTest, AnEditRecordOutOfRangeEndsThePerformanceWithoutError) {
  for (auto [nMode, nPartnerA, nPartnerB] : {std::tuple{3, 0, 0}, {0, 3, 0}, {0, 0, 2}, {-1, 0, 0}}) {
    Begin(1, 1);
    MartialArtEditRecord e{};
    e.nMode = nMode, e.nPartnerA = nPartnerA, e.nPartnerB = nPartnerB;
    UseEdit(e);
    const int s = StartWithHit(Action(kCombatKindAttack, 0, 1, 1, {1}), -30);
    EXPECT_TRUE(RunUntilFree(s, 10)) << nMode << nPartnerA << nPartnerB;
    EXPECT_EQ(Performer().GetWatchdogEnds(), 0);
    m_Combat.reset();
    m_Players.clear();
  }
}

// ---- Approach ----

TEST_F(MartialArtTest, ARunUpOnThreeTargetsWaitsInPhaseFourWhileAPoolIsFull) {
  Begin(1, 3);
  MartialArtEditRecord e{};
  e.nMode = 1;
  UseEdit(e);
  std::vector<int> held = FillAheadPool(SlotOf(1, 2));
  ASSERT_FALSE(held.empty());
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1, 2, 3}));
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_EQ(Slot(s).Started, 1);
  EXPECT_EQ(Slot(s).Phase, 4);
  EXPECT_EQ(AheadTaken(SlotOf(1, 1)), 0) << "a failed attempt gives its stand points back";
  EXPECT_EQ(AheadTaken(SlotOf(1, 3)), 0);
  m_Combat->GetCombatControl()->ReleaseEnemyAhead(held.back(), 1, SlotOf(1, 2));
  // Bare characters arrive at once: approach, strike and return pass in this frame.
  Frame();
  EXPECT_GT(Slot(s).Phase, 4);
  EXPECT_TRUE(RunUntilFree(s));
  EXPECT_EQ(AheadTaken(SlotOf(1, 1)), 0) << "the return hands the stand points back";
  EXPECT_EQ(AheadTaken(SlotOf(1, 2)), static_cast<int>(held.size()) - 1);
}

// ---- Watchdog ----

TEST_F(MartialArtTest, APhaseStandingStillFifteenSecondsShowsAndAppliesTheHitsOnceThenEnds) {
  Begin(2, 2);
  MartialArtEditRecord e{};
  e.nMode = 1;
  UseEdit(e);
  FillAheadPool(SlotOf(1, 1));
  FillAheadPool(SlotOf(1, 2));
  const int a = StartWithHit(Action(kCombatKindAttack, 0, 1, 1, {1}), -30);
  const int b = StartWithHit(Action(kCombatKindAttack, 0, 2, 1, {2}), -40);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Slot(a).Phase, 4);
  ASSERT_EQ(Slot(b).Phase, 4);
  AdvanceTestClock(15000);
  Frame();
  EXPECT_TRUE(Slot(a).Busy) << "15 s exactly is not yet too long";
  AdvanceTestClock(1);
  Frame();
  EXPECT_FALSE(Slot(a).Busy);
  EXPECT_FALSE(Slot(a).TargetResults[0].Hits[0].bValid);
  EXPECT_EQ(EnemyHp(1), 70);
  EXPECT_TRUE(Slot(b).Busy) << "the second stalled slot waits for the next frame";
  EXPECT_EQ(EnemyHp(2), 100);
  Frame();
  EXPECT_FALSE(Slot(b).Busy);
  EXPECT_EQ(EnemyHp(2), 60);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(EnemyHp(1), 70);
  EXPECT_EQ(Performer().GetWatchdogEnds(), 2);
  EXPECT_EQ(State(0, 1), 0);
  EXPECT_EQ(State(1, 1), 0);
}

TEST_F(MartialArtTest, ARecordQueuedFifteenSecondsEndsAndItsSpecialEndingStillRuns) {
  struct Case {
    int nType;
  } cases[] = {{65}, {60}};
  for (const Case& c : cases) {
    RoleManGroupControlClass groups;
    g_pRoleManGroupControl = &groups;
    Begin(1, 1);
    MartialArtLevelStruct art{};
    art.nKind = c.nType;
    art.nKindParam[1] = 2;  // the type argument
    art.nParam = 1;
    auto r = Action(kCombatKindMartialArt, 0, 1, 1, {1});
    r->MartialArt = &art;
    State(0, 1) = 1;  // the actor is busy: the record never starts
    const int s = Push(r);
    AdvanceTestClock(15001);
    Frame();
    EXPECT_FALSE(Slot(s).Busy) << c.nType;
    EXPECT_EQ(Slot(s).Started, 0);
    if (c.nType == 65) EXPECT_EQ(m_Roster.GetPlayerTeam()->nFormationID, 2);
    if (c.nType == 60) EXPECT_EQ(m_Combat->m_nPetCaller, 1);
    EXPECT_EQ(EnemyHp(1), 100);
    EXPECT_EQ(Performer().GetWatchdogEnds(), 1);
    m_Combat.reset();
    m_Players.clear();
    g_pRoleManGroupControl = nullptr;
  }
}

TEST_F(MartialArtTest, EndingAnActorsProgressFinishesItsRecordsAtOnce) {
  Begin(1, 2);
  UseEdit(MartialArtEditRecord{});
  State(0, 1) = 0;
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Arts().Update();
  ASSERT_EQ(Slot(s).Started, 1);
  Arts().EndTargetProgress(2, 1);
  EXPECT_EQ(Slot(s).Phase, 0) << "not a target of it";
  Arts().EndTargetProgress(1, 1);
  EXPECT_EQ(Slot(s).Phase, 12);
  Arts().Update();
  EXPECT_FALSE(Slot(s).Busy);
  EXPECT_EQ(State(0, 1), 0);
}

// A record that ends before it showed a caption takes none down: the first caption slot may be
// another performance's.
TEST_F(MartialArtTest, ARecordEndedBeforeItsCaptionTakesNoCaptionDown) {
  static std::vector<int> s_Removed;
  s_Removed.clear();
  const CombatYellLink kept = g_CombatYellLink;
  g_CombatYellLink.pfnRemove = [](int nSlot) { s_Removed.push_back(nSlot); };
  Begin(1, 2);
  UseEdit(MartialArtEditRecord{});
  State(0, 1) = 0;
  auto r = Action(kCombatKindAttack, 0, 1, 1, {1});
  ASSERT_EQ(r->NameCaption, 0) << "the builder's cleared record";
  const int s = Push(std::move(r));
  EXPECT_EQ(Slot(s).NameCaption, -1);
  Arts().EndTargetProgress(1, 1);
  EXPECT_EQ(Slot(s).Phase, 12);
  g_CombatYellLink = kept;
  EXPECT_EQ(s_Removed, std::vector<int>{});
}

// ---- The menu's words for third-team actors ----

// A started record of a third-team actor runs only while the battle menu's word for its first
// actor's entry allows it; only entries 5, 6, 7 and 9 are asked, and the menu's words go with it.
TEST_F(MartialArtTest, AThirdTeamActorActsOnlyWhileTheMenusWordAllowsItsEntry) {
  struct Case {
    int nEntry, nWord;
    bool bEnds;
  } cases[] = {{5, 0, true}, {9, 0, true}, {6, 1, false}, {7, 2, false}, {4, 0, false}, {8, 0, false}};
  for (const Case& c : cases) {
    Begin(1, 1);
    ASSERT_NE(g_pCombatMenu, nullptr);
    EXPECT_EQ(g_pCombatMenu->m_ExtraEntryAllowed[c.nEntry], 1) << c.nEntry << ": allowed until something forbids it";
    g_pCombatMenu->m_ExtraEntryAllowed[c.nEntry] = c.nWord;
    UseEdit(MartialArtEditRecord{});
    State(0, 1) = 0;
    const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
    Arts().Update();
    ASSERT_EQ(Slot(s).Started, 1);
    Slot(s).ActorSide = 2;
    Slot(s).ActorEntry[0] = c.nEntry;
    Performer().Update();
    EXPECT_EQ(Slot(s).Phase == 12, c.bEnds) << c.nEntry << " word " << c.nWord << " phase " << Slot(s).Phase;
    EXPECT_EQ(Performer().GetWatchdogEnds(), 0);
    m_Combat.reset();
    m_Players.clear();
    EXPECT_EQ(g_CombatMenuDataLink.pExtraEntryAllowed, nullptr) << "the destroyed menu's words are not read";
    EXPECT_EQ(CombatMenuAllowsExtraEntry(c.nEntry), 1);
  }
}

// ---- Damage adjustment ----

TEST_F(MartialArtTest, DamageOnAGuardedOrScaledOrInvulnerableTargetIsAdjusted) {
  struct Case {
    const char* name;
    int nShare;        // guard of player 1 is player 2 at this share (0 none)
    int bBlocked;      // the guard's blocking flag
    int nGuardHp;
    int nScale;        // battle-wide scaling percent (0 off)
    int bInvulnerable;
    int nHit;          // on player 1
    int nTarget1Hp, nTarget2Hp;
  } cases[] = {
      {"guard 40 %", 40, 0, 100, 0, 0, -50, 100, 80},
      {"guard blocked", 40, 1, 100, 0, 0, -50, 100, 100},
      {"guard down", 40, 0, 0, 0, 0, -50, 50, 0},
      {"scaling 150", 0, 0, 100, 150, 0, -40, 40, 100},
      {"guard and scaling", 40, 0, 100, 150, 0, -50, 100, 70},
      {"invulnerable", 0, 0, 100, 0, 1, -50, 100, 100},
  };
  for (const Case& c : cases) {
    Begin(2, 1);
    UseEdit(MartialArtEditRecord{});
    RoleDataStruct& target = *Player(1).pRoleData;
    target.bGuardLink = c.nShare != 0;
    target.nGuardEntry = 2;
    target.nGuardShare = c.nShare;
    Player(2).pRoleData->nHP = c.nGuardHp;
    Player(2).pRoleData->bGuardBlocked[1] = c.bBlocked;
    m_Combat->m_bDamageScale = c.nScale != 0;
    m_Combat->m_nDamageScalePercent = c.nScale;
    m_Combat->m_bPlayersInvulnerable = c.bInvulnerable;
    const int s = StartWithHit(Action(kCombatKindAttack, 1, 1, 0, {1}), c.nHit);
    EXPECT_TRUE(RunUntilFree(s)) << c.name;
    EXPECT_EQ(PlayerHp(1), c.nTarget1Hp) << c.name;
    EXPECT_EQ(PlayerHp(2), c.nTarget2Hp) << c.name;
    EXPECT_EQ(Data().GetFlags() & 6, c.bBlocked ? 6 : 0) << c.name;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtTest, TheGuardTakesItsShareOnTheRecordAndTheTargetNothing) {
  Begin(2, 1);
  UseEdit(MartialArtEditRecord{});
  Player(1).pRoleData->bGuardLink = 1;
  Player(1).pRoleData->nGuardEntry = 2;
  Player(1).pRoleData->nGuardShare = 40;
  const int s = StartWithHit(Action(kCombatKindAttack, 1, 1, 0, {1}), -50);
  for (int i = 0; i < 40 && !Slot(s).StageFlags[kArtReturnStarted]; ++i) Frame();
  ASSERT_TRUE(Slot(s).StageFlags[kArtReturnStarted]);
  EXPECT_EQ(Slot(s).PlayerHpChange[0], 0);
  EXPECT_EQ(Slot(s).PlayerHpChange[1], -20);
  EXPECT_EQ(Slot(s).TargetResults[0].nEntry, 2);
  EXPECT_EQ(Slot(s).TargetResults[0].nSlot, SlotOf(0, 2));
  EXPECT_EQ(Slot(s).TargetResults[0].Hits[0].bGuardScaled, 1);
}

// Three one-hit records on one enemy: the third hit of a combo applies at the combo percentage
// of the default data, a percentage the data lacks counts as 0, and a combo ends once its window
// has passed between frames.
TEST_F(MartialArtTest, AComboHitAppliesAtTheComboPercentageWhileTheWindowRuns) {
  struct Case {
    const char* name;
    bool bPercentages;  // the default data holds the combo percentages (150)
    int nGapMs;         // between the records; the window is 600 ms
    int nHp;            // the enemy's HP after the three -20 hits
  } cases[] = {
      {"third hit in the window", true, 0, 100 - 20 - 20 - 30},
      {"every hit after the window", true, 601, 100 - 60},
      {"no percentages in the data", false, 0, 100 - 20 - 20},
  };
  for (const Case& c : cases) {
    m_ExtraDefaultData = "DATA 240 600\n";
    if (c.bPercentages)
      for (int n = 242; n <= 255; ++n) m_ExtraDefaultData += "DATA " + std::to_string(n) + " 150\n";
    Begin(1, 1);
    UseEdit(MartialArtEditRecord{});
    for (int i = 0; i < 3; ++i) {
      AdvanceTestClock(c.nGapMs);
      const int s = StartWithHit(Action(kCombatKindAttack, 0, 1, 1, {1}), -20);
      EXPECT_TRUE(RunUntilFree(s)) << c.name;
    }
    EXPECT_EQ(EnemyHp(1), c.nHp) << c.name;
    EXPECT_EQ(Performer().GetResultsApplied(), 3) << c.name;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtTest, EnemiesInvulnerableLoseNothing) {
  Begin(1, 1);
  UseEdit(MartialArtEditRecord{});
  m_Combat->m_bEnemiesInvulnerable = 1;
  const int s = StartWithHit(Action(kCombatKindAttack, 0, 1, 1, {1}), -50);
  EXPECT_TRUE(RunUntilFree(s));
  EXPECT_EQ(EnemyHp(1), 100);
}

// ---- Colours ----

TEST_F(MartialArtTest, OverlayColoursByCode) {
  struct Case {
    int nCode, nRate;
    float rgba[4];
  } cases[] = {{1, 50, {0, 0, 0, 0.5f}}, {2, 40, {1, 0, 0, 0.4f}}, {3, 100, {0, 0, 1, 1}},
               {4, 10, {1, 1, 1, 0.1f}}, {0, 50, {0, 0, 0, 0}},    {5, 50, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    float v[4];
    CMartialArt::GetMixColour(c.nCode, c.nRate, v);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], c.rgba[i]) << c.nCode << " " << i;
  }
}

// ---- Soak ----

// Gives every pose of every character's model ten frames, so each action the queue plays lasts
// ten battle frames; pose 0 stays undefined, so no node plays on past its pose.
void MartialArtTenFrameActions(CombatCharacterControl& chars) {
  for (int i = 0; i < chars.GetCharacterCount(); ++i) {
    const CombatCharacter* c = chars.GetCharacter(i);
    const CFightMan* man = c ? c->GetNowModel() : nullptr;
    KsBlendTree* tree = man ? KsGetBlendTree(Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).GetBlendTree()) : nullptr;
    for (int p = 1; tree && p < tree->GetPoseCount(); ++p)
      if (const KsPose* pose = tree->GetPose(p)) tree->SetPoseRange(p, pose->nStart, pose->nStart + 10);
  }
}

// 500 random attacks, arts, items and escapes, one pushed every 300 ms (ten 30 ms frames), with
// deaths: the watchdog ends none, every record applies its HP totals exactly once and nothing
// else moves HP, the fallen neither act nor are struck again, and at the end the queue is empty,
// the living stand free and the fallen are down.
class MartialArtSoakTest : public MartialArtTest {
 protected:
  void RunSoak(bool bTenFrameActions) {
    const char* const pszName = bTenFrameActions ? "ten-frame actions" : "bare characters";
    // Combos end after 600 ms and raise later hits on enemies, as in a battle's default data.
    m_ExtraDefaultData = "DATA 240 600\n";
    for (int c = 242; c <= 255; ++c) m_ExtraDefaultData += "DATA " + std::to_string(c) + " 120\n";
    Begin(3, 5, 500, bTenFrameActions);
    if (bTenFrameActions) {
      MartialArtTenFrameActions(Chars());
      ASSERT_EQ(CharOf(0, 1)->GetActionFrameCount(kCombatActionRun), 10) << "the fakes' actions";
      ASSERT_EQ(CharOf(1, 1)->GetActionFrameCount(kCombatActionRunStart), 10);
    }
    for (int n = 1; n <= 3; ++n) Player(n).pRoleData->nHP = Player(n).pRoleData->nMaxHP = 300;
    ResetRandomSeed(20261215);
    MartialArtLevelStruct art = RulesArt(m_nArt, 0);
    art.nBattle17[1] = sampledata::kSampleEditFly;
    int nItemEdit = 3;  // the item table's use id names the fly record too
    if (bTenFrameActions) {
      // Each record plays one ten-frame action: strikes in place, items as bare effects.
      m_Attack.nEditNumber = art.nBattle17[1] = sampledata::kSampleEditStrike;
      nItemEdit = sampledata::kSampleEditItem;
    }
    auto alive = [&](int nSide, int n) {
      const FightManStruct& m = nSide == 0 ? Player(n) : Enemy(n);
      const int st = State(nSide, n);
      return m.pRoleData->nHP > 0 && m.nState != 2 && st != 3 && st != 4;
    };
    auto pick = [&](int nSide) {
      std::vector<int> v;
      for (int n = 1; n <= (nSide == 0 ? 3 : 5); ++n)
        if (alive(nSide, n)) v.push_back(n);
      return v.empty() ? 0 : v[GetRandom(static_cast<int>(v.size()))];
    };
    // An actor has at most one record queued, as in a battle, where a role's gauge fills again
    // only after its action; a push that finds no free actor waits a tick.
    auto pickActor = [&](int nSide) {
      std::vector<int> v;
      for (int n = 1; n <= (nSide == 0 ? 3 : 5); ++n)
        if (alive(nSide, n) && (nSide == 0 ? Player(n) : Enemy(n)).nSequence <= 0) v.push_back(n);
      return v.empty() ? 0 : v[GetRandom(static_cast<int>(v.size()))];
    };
    auto member = [&](int nSide, int n) -> FightManStruct& { return nSide == 0 ? Player(n) : Enemy(n); };
    auto hp = [&](int nSide, int n) { return member(nSide, n).pRoleData->nHP; };
    // The HP each combatant should have: the totals of every record that applied, in the order
    // they applied, kept within 0 and the maximum.
    int nExpectedHp[2][6] = {};
    for (int side : {0, 1})
      for (int n = 1; n <= (side == 0 ? 3 : 5); ++n) nExpectedHp[side][n] = hp(side, n);
    std::vector<int> hitGiven(1 << 12, 0), applied(1 << 12, 0);
    bool bActed[2][6] = {};
    int nPushed = 0, nStarted = 0, nMostBusy = 0, nFrame = 0, nHpFaults = 0, nFallenInAction = 0;
    auto watch = [&] {
      int nBusy = 0;
      for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
        CombatProgressData& r = Slot(i);
        nBusy += r.Busy != 0;
        if (!r.Busy || !r.Started || r.Sequence <= 0 || r.Sequence >= (1 << 12)) continue;
        if (!hitGiven[r.Sequence] && r.Phase < 7 && r.TargetCount > 0 && r.Kind != kCombatKindEscape) {
          hitGiven[r.Sequence] = 1, ++nStarted;
          // Started in the scheduling after this frame's performances: the HP it saw is the HP now.
          if (hp(r.ActorSide, r.ActorEntry[0]) <= 0 || hp(r.TargetSide, r.TargetEntry[0]) <= 0) {
            if (++nFallenInAction <= 3)
              ADD_FAILURE() << pszName << " frame " << nFrame << ": record " << r.Sequence << " started with a fallen member";
          }
          // Every 100th started record kills its target, so deaths fall all through the run.
          const int d = r.Kind == kCombatKindItem ? 20 + GetRandom(20)
                        : nStarted % 100 == 0      ? -1000
                                                   : -(5 + GetRandom(20));
          OneHit(i, d);
        }
        if (r.StageFlags[kArtResultsApplied] && !applied[r.Sequence]) {
          applied[r.Sequence] = 1;
          for (int side : {0, 1})
            for (int n = 1; n <= (side == 0 ? 3 : 5); ++n) {
              const int nTotal = (side == 0 ? r.PlayerHpTotal : r.EnemyHpTotal)[n - 1];
              int& e = nExpectedHp[side][n];
              e = std::clamp(e + nTotal, 0, member(side, n).pRoleData->nMaxHP);
            }
        }
      }
      nMostBusy = std::max(nMostBusy, nBusy);
      for (int side : {0, 1})
        for (int n = 1; n <= (side == 0 ? 3 : 5); ++n)
          if (hp(side, n) != nExpectedHp[side][n]) {
            if (++nHpFaults <= 3)
              ADD_FAILURE() << pszName << " frame " << nFrame << ": side " << side << " entry " << n << " has HP "
                            << hp(side, n) << ", the applied totals give " << nExpectedHp[side][n];
            nExpectedHp[side][n] = hp(side, n);
          }
      ++nFrame;
    };
    for (int f = 0; nPushed < 500 && f < 20000; ++f) {
      if (f % 10 == 0) {
        int nSide = GetRandom(2), nActor = pickActor(nSide);
        if (!nActor) nSide = 1 - nSide, nActor = pickActor(nSide);
        if (!nActor && !pick(0) && !pick(1)) break;
        if (nActor) {
          const int roll = GetRandom(100);
          std::unique_ptr<CombatProgressData> r;
          if (roll < 1 && nSide == 1) {
            r = Action(kCombatKindEscape, nSide, nActor, nSide, {});
          } else if (roll < 35) {
            const int t = pick(nSide);
            r = Action(kCombatKindItem, nSide, nActor, nSide, {t ? t : nActor});
            r->UseId = nItemEdit;
          } else {
            const int t = pick(1 - nSide);
            if (!t) {
              r = Action(kCombatKindItem, nSide, nActor, nSide, {nActor});
              r->UseId = nItemEdit;
            } else {
              r = Action(roll < 60 ? kCombatKindMartialArt : kCombatKindAttack, nSide, nActor, 1 - nSide, {t});
              if (r->Kind == kCombatKindMartialArt) r->MartialArt = &art;
            }
          }
          if (Arts().PushProgressData(r.get())) ++nPushed, bActed[nSide][nActor] = true;
        }
      }
      Frame();
      watch();
      AdvanceTestClock(30);
    }
    EXPECT_EQ(nPushed, 500) << pszName;
    for (int f = 0; f < 3000 && Arts().HasProgress(); ++f) {
      Frame();
      watch();
      AdvanceTestClock(30);
    }
    EXPECT_FALSE(Arts().HasProgress()) << pszName;
    CombatProgressData cleared;
    ClearCombatProgressData(&cleared);  // a free slot is all zero
    for (int i = 0; i < CMartialArtControl::kSlots; ++i)
      EXPECT_EQ(std::memcmp(&Slot(i), &cleared, sizeof cleared), 0) << pszName << ": slot " << i << " is left clear";
    EXPECT_EQ(Performer().GetWatchdogEnds(), 0) << pszName;
    int nSeenApplied = 0;
    for (int a : applied) nSeenApplied += a;
    EXPECT_EQ(Performer().GetResultsApplied(), nSeenApplied) << pszName << ": no record applies twice";
    EXPECT_EQ(nHpFaults, 0) << pszName << ": HP moved only by applied totals, each once";
    EXPECT_EQ(nFallenInAction, 0) << pszName;
    EXPECT_GT(nStarted, 100) << pszName;
    if (bTenFrameActions) EXPECT_GT(nMostBusy, 1) << "records overlapped";
    int nDown = 0;
    for (int side : {0, 1})
      for (int n = 1; n <= (side == 0 ? 3 : 5); ++n) {
        const FightManStruct& m = side == 0 ? Player(n) : Enemy(n);
        if (bActed[side][n]) EXPECT_EQ(m.nSequence, -1) << pszName << " " << side << " " << n;
        EXPECT_LE(m.nSequence, 0) << pszName << " " << side << " " << n;
        // The living stand idle (or fled); the fallen are down.
        if (m.pRoleData->nHP <= 0) EXPECT_EQ(State(side, n), 4) << pszName << " " << side << " " << n;
        else EXPECT_TRUE(State(side, n) == 0 || State(side, n) == 3) << pszName << " " << side << " " << n << ": " << State(side, n);
        nDown += m.pRoleData->nHP <= 0;
      }
    EXPECT_GT(nDown, 0) << pszName << ": the run had deaths";
  }
};

// Bare characters take every action at once.
TEST_F(MartialArtSoakTest, FiveHundredRandomActionsWithDeathsEndCleanly) { RunSoak(false); }

// The sample fighter with every action ten frames long: strikes, effects and knock-backs overlap
// the pushes that follow, so the readiness rules hold records back while others play. A suite of
// its own: its 5000 frames of eight models take most of a suite's time.
using MartialArtTenFrameSoakTest = MartialArtSoakTest;
TEST_F(MartialArtTenFrameSoakTest, FiveHundredRandomActionsWithDeathsEndCleanly) { RunSoak(true); }

}  // namespace
}  // namespace wq7::test
