// The action queue: slots, sequence stamps, the readiness rules, starting (retargeting, edit
// fallback, hit counters, idle poses), escape, clearing, and the automatic target areas. The
// battle runs on the rules fixture with bare characters on every slot; the performer is the
// stand-in that plays a started action in m_nActionFrames frames.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/martial_art_edit_file.h"
#include "game/battle/combat_class.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/battle/stage/martial_art_edit.h"
#include "tests/support/le_writer.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/resident_memory.h"
#include "tests/game/battle/combat_rules_fixture.h"
#include "tests/game/battle/combat_sides_fixture.h"
#include "tests/game/battle/martial_art_fixture.h"
#include "tests/game/battle/martial_art_queue_probe.h"

namespace wq7::test {
namespace {

// Drives the battle's action queue directly: each test builds records with Action, queues them
// with Push, and steps scheduling with Arts().Update() or whole frames with Frame(). Whether a
// record ran, waits or was dropped is read from its slot: Started becomes 1 on a start, a waiting
// record stays busy with Started 0, and Phase 12 marks one that is finished or dropped. Begin has
// to come first, because it creates the battle, binds the characters and resets the shared turn
// balance. Tests that loop over cases destroy the battle and clear the players before the next
// Begin. The last tests check the parsing of the edit file by itself.
class MartialArtControlTest : public MartialArtFixture {};

// ---- Queue ----

TEST_F(MartialArtControlTest, APushTakesTheSlotAfterTheHighestBusyOneAndWrapsToTheLowestFree) {
  // One battle serves all the cases, so each case empties the queue first and then marks its slots
  // busy by hand. With {2, 40} busy the highest is 40, so the push takes 41. With {0, 63} there is
  // nothing after 63, so the search wraps to the lowest free slot, which is 1.
  Begin(1, 1);
  struct Case {
    std::vector<int> busy;
    int want;
  } cases[] = {{{2, 40}, 41}, {{10, 63}, 0}, {{5, 9}, 10}, {{63}, 0}, {{0, 63}, 1}, {{}, 0}};
  for (const Case& c : cases) {
    Arts().ClearAllProgress();
    for (int s : c.busy) Slot(s).Busy = 1;
    // Side 9 belongs to no team, so the record occupies a slot without stamping a combatant.
    EXPECT_EQ(QueueMemberAction(Arts(), 9, 0), c.want) << c.busy.size() << " " << (c.busy.empty() ? -1 : c.busy[0]);
  }
}

TEST_F(MartialArtControlTest, ANewQueueHoldsClearedSlotsWithoutMakingTheirPagesResident) {
  Begin(1, 1);
  auto cleared = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(cleared.get());
  auto fresh = std::make_unique<CMartialArtControl>(m_Combat->GetCombatControl());
  // Measured before the comparison loop, because reading the slots could itself bring pages in and
  // spoil the figure.
  const long resident = ResidentKbOf(fresh->GetSlots(), sizeof(CombatProgressData) * CMartialArtControl::kSlots);
  ASSERT_GE(resident, 0);
  // The slots take 15 MB; those not yet written need no pages of their own.
  EXPECT_LT(resident, 4 * 1024) << "kB of a new queue's slots resident";
  // The comparison is byte for byte against a record cleared the ordinary way, so a slot that was
  // never written must be indistinguishable from one that went through ClearCombatProgressData.
  for (int i = 0; i < CMartialArtControl::kSlots; ++i)
    EXPECT_EQ(std::memcmp(fresh->GetSlot(i), cleared.get(), sizeof *cleared), 0) << "slot " << i;
  EXPECT_EQ(fresh->GetBusyCount(), 0);
  // A fresh queue takes records like any other.
  auto r = Action(kCombatKindAttack, 0, 1, 1, {1});
  // PushProgressData returns 1 when it takes a record and 0 when it refuses one. It is not the
  // slot index; an empty queue puts the record in slot 0.
  EXPECT_EQ(fresh->PushProgressData(r.get()), 1);
  EXPECT_EQ(fresh->GetSlot(0)->Busy, 1);
}

TEST_F(MartialArtControlTest, ClearingSlotsZeroesThemAndGivesTheirPagesBack) {
  Begin(1, 1);
  auto cleared = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(cleared.get());
  const std::size_t nSlotBytes = sizeof(CombatProgressData) * CMartialArtControl::kSlots;
  const long before = ResidentKbOf(Arts().GetSlots(), nSlotBytes);
  // Filling writes all 64 records, which makes their pages resident. The thresholds of 10 MB stay
  // well under the 15 MB the slots take, leaving room for pages that are shared or already
  // present.
  FillActionQueue(Arts());
  const long filled = ResidentKbOf(Arts().GetSlots(), nSlotBytes);
  ASSERT_GE(before, 0);
  ASSERT_EQ(Arts().GetBusyCount(), 64);
  ASSERT_GT(filled - before, 10 * 1024) << "64 written records are resident";
  // The clear has to do two things at once: return the memory and leave each slot reading as a
  // cleared record. The resident size is taken before the loop reads the slots again.
  Arts().ClearAllProgress();
  EXPECT_GT(filled - ResidentKbOf(Arts().GetSlots(), nSlotBytes), 10 * 1024) << "kB given back by the clear";
  for (int i = 0; i < CMartialArtControl::kSlots; ++i)
    EXPECT_EQ(std::memcmp(&Slot(i), cleared.get(), sizeof *cleared), 0) << "slot " << i;
  // The cleared slots take records again.
  EXPECT_EQ(Push(Action(kCombatKindAttack, 0, 1, 1, {1})), 0);
  EXPECT_EQ(Slot(0).TargetEntry[0], 1);
  // The last hit of the last target lies far into the record, so this also covers its tail after
  // the slot has been reused.
  EXPECT_EQ(Slot(0).TargetResults[kCombatMaxMembers - 1].Hits[kCombatHitsPerResult - 1].bValid, 0);
}

TEST_F(MartialArtControlTest, AFullQueueRefusesWithoutSpendingASequenceNumber) {
  Begin(1, 1);
  FillActionQueue(Arts());
  EXPECT_EQ(Arts().GetBusyCount(), 64);
  // The number the next accepted record would get. A refusal must leave it unchanged, since Push
  // and QueueMemberAction find their record by looking for GetNextSequence() - 1.
  const int next = Arts().GetNextSequence();
  auto r = Action(kCombatKindAttack, 0, 1, 1, {1});
  EXPECT_EQ(Arts().PushProgressData(r.get()), 0);
  EXPECT_EQ(Arts().GetNextSequence(), next);
  EXPECT_NE(Player(1).nSequence, next) << "a refused record stamps nobody";
  EXPECT_TRUE(Arts().HasProgress());
  // The queue is full, yet side 1 is not busy: the filling records belong to side 9, and IsBusy
  // asks about one side's records.
  EXPECT_FALSE(Arts().IsBusy(1));
}

TEST_F(MartialArtControlTest, PhaseTwelveFreesTheSlotAtTheNextUpdateAndClearsTheActorsStamps) {
  Begin(1, 1);
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  EXPECT_EQ(Player(1).nSequence, Slot(s).Sequence);
  EXPECT_TRUE(Arts().IsActor(1, 0));
  // Enemy 1 is only the target here, so it counts as in the action but not as an actor.
  EXPECT_TRUE(Arts().IsInAction(1, 1));
  EXPECT_FALSE(Arts().IsActor(1, 1));
  // Setting the phase does not free the slot by itself. The next Update does that and puts the
  // actor's stamp back to -1, so code that runs between the two still sees a busy slot.
  Slot(s).Phase = 12;
  EXPECT_TRUE(Slot(s).Busy);
  Arts().Update();
  EXPECT_FALSE(Slot(s).Busy);
  EXPECT_EQ(Player(1).nSequence, -1);
  EXPECT_EQ(Arts().GetBusyCount(), 0);
}

TEST_F(MartialArtControlTest, ClearAllProgressPutsActorsHomeAndFreesEverySlot) {
  Begin(2, 2);
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Push(Action(kCombatKindAttack, 1, 2, 0, {2}));
  Arts().Update();
  ASSERT_EQ(Slot(s).Started, 1);
  CombatCharacter* c = CharOf(0, 1);
  // Moves the started actor away from its formation place, so that the clear has something to
  // undo. The check below reads the target position, because the walk home needs further frames to
  // be carried out.
  c->SetPosition(CVector3(500, 500, 0), 1, nullptr, 0.0f, 0.0f);
  c->UpdateMotion(1.0f);
  EXPECT_EQ(Arts().ClearAllProgress(), 0);
  EXPECT_EQ(c->GetTargetPosition(), CVector3(CombatControlClass::GetFormationPosition(0, 1)));
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) EXPECT_FALSE(Slot(i).Busy) << i;
  EXPECT_FALSE(Arts().HasProgress());
  EXPECT_EQ(State(0, 1), 0);
  EXPECT_EQ(State(1, 1), 0) << "the target's hit ends with the action";
}

// ---- Readiness ----

TEST_F(MartialArtControlTest, ActorsThatAreBusyWaitAndActorsThatAreGoneDrop) {
  // A busy actor (state 1 or 2) becomes free again, so its record is kept. States 3 and 4, or no
  // HP left, mean that it will not act, and its record is dropped.
  struct Case {
    int nActorState, nHp;
    bool bWaits;  // else dropped
  } cases[] = {{1, 100, true}, {2, 100, true}, {3, 100, false}, {4, 100, false}, {0, 0, false}};
  for (const Case& k : cases) {
    Begin(1, 1);
    State(0, 1) = k.nActorState;
    Player(1).pRoleData->nHP = k.nHp;
    const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
    Arts().Update();
    EXPECT_EQ(Slot(s).Started, 0);
    // A dropped record may show up either as a freed slot or as Phase 12, so waiting is defined as
    // busy and not at Phase 12.
    EXPECT_EQ(Slot(s).Busy && Slot(s).Phase != 12, k.bWaits) << k.nActorState << " " << k.nHp;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtControlTest, AThirdBlockActorBeingHitWaitsAndAFledOneDrops) {
  for (auto [nState, bWaits] : {std::pair{2, true}, {3, false}}) {
    Begin(1, 1);
    m_Roster.GetExtraTeam()[0].nActionState = nState;
    MartialArtLevelStruct art{};
    auto r = Action(kCombatKindMartialArt, 0, 1, 1, {1});
    // The record is built for side 0 and changed afterwards, because the fixture's SlotOf knows
    // only the player and enemy teams and would read any other side as the enemies. Entry 1 of
    // side 2 is the extra team's element 0.
    r->ActorSide = 2;
    r->MartialArt = &art;
    const int s = Push(r);
    Arts().Update();
    EXPECT_EQ(Slot(s).Phase != 12, bWaits) << nState;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtControlTest, AnEnemyAttackQueuedAfterItsTargetsOwnActionWaitsUntilThatEnds) {
  Begin(1, 2);
  // The order of the sequence stamps decides here. Player 1's record is queued first and held by
  // its target, enemy 2; the attack on player 1 carries a later number and must let the earlier
  // one finish, even though that one has not started yet.
  CharOf(1, 2)->SetState(1);  // the player's own action waits on its target
  const int own = Push(Action(kCombatKindAttack, 0, 1, 1, {2}));
  const int enemy = Push(Action(kCombatKindAttack, 1, 1, 0, {1}));
  Arts().Update();
  EXPECT_EQ(Slot(own).Started, 0);
  EXPECT_EQ(Slot(enemy).Started, 0) << "the player acts first in an earlier action";
  EXPECT_NE(Slot(enemy).Phase, 12);
  CharOf(1, 2)->SetState(0);
  Arts().Update();
  EXPECT_EQ(Slot(own).Started, 1);
  // The loop ends in the frame that frees the player's slot, and the enemy's record must already
  // have started then: freeing and scheduling happen within the same Update.
  for (int i = 0; i < 60 && Slot(own).Busy; ++i) Frame();
  EXPECT_FALSE(Slot(own).Busy);
  EXPECT_EQ(Player(1).nSequence, -1);
  EXPECT_EQ(Slot(enemy).Started, 1) << "the player's action ended: the enemy goes";
}

TEST_F(MartialArtControlTest, AnAttackWaitsForItsTargetsEarlierActionThoughALaterOneRestamped) {
  Begin(2, 2);
  CharOf(0, 1)->SetState(1);  // enemy 1's first action waits on its target
  const int first = Push(Action(kCombatKindAttack, 1, 1, 0, {1}));
  const int player = Push(Action(kCombatKindAttack, 0, 2, 1, {1}));
  // Enemy 1's own stamp now holds the number of this third record, which is later than player 2's.
  // Comparing that stamp alone would let player 2 go at once, so the wait has to take account of
  // enemy 1's first record, still in the queue.
  const int second = Push(Action(kCombatKindAttack, 1, 1, 0, {2}));  // restamps enemy 1
  Arts().Update();
  EXPECT_EQ(Slot(first).Started, 0);
  EXPECT_EQ(Slot(player).Started, 0) << "enemy 1 acts first in its earlier action";
  EXPECT_EQ(Slot(second).Started, 0) << "player 2 acts first";
  CharOf(0, 1)->SetState(0);
  Arts().Update();
  EXPECT_EQ(Slot(first).Started, 1);
  EXPECT_EQ(Slot(player).Started, 0);
  for (int i = 0; i < 60 && Slot(first).Busy; ++i) Frame();
  ASSERT_FALSE(Slot(first).Busy);
  for (int i = 0; i < 10 && !Slot(player).Started; ++i) Frame();
  EXPECT_EQ(Slot(player).Started, 1) << "enemy 1's first action ended: player 2 goes";
  EXPECT_EQ(Slot(second).Started, 0);
}

TEST_F(MartialArtControlTest, AnOwnSideHealNeverWaitsOnStampsAnEnemyActionDoes) {
  Begin(2, 2);
  CharOf(1, 1)->SetState(1);
  Push(Action(kCombatKindAttack, 0, 2, 1, {1}));  // player 2's action, queued first, waits
  // Both item records target player 2, whose own attack is queued earlier and still waiting. The
  // one from player 1 starts regardless, while the one from enemy 2 must wait for that attack, so
  // the target's order counts only across sides.
  const int heal = Push(Action(kCombatKindItem, 0, 1, 0, {2}));
  const int enemy = Push(Action(kCombatKindItem, 1, 2, 0, {2}));
  Arts().Update();
  EXPECT_EQ(Slot(heal).Started, 1);
  EXPECT_EQ(Slot(enemy).Started, 0);
}

TEST_F(MartialArtControlTest, AllTargetsDownDropsARecordUnlessItMayTargetTheFallen) {
  for (int bFallen : {0, 1}) {
    Begin(1, 2);
    // The two targets are down in different ways, one by its HP and one by its action state, and
    // both must count. If either were still up, the record would not be dropped for lack of
    // targets.
    Enemy(1).pRoleData->nHP = 0;
    State(1, 2) = 4;
    auto r = Action(kCombatKindItem, 0, 1, 1, {1, 2});
    r->TargetFallen = bFallen;
    const int s = Push(r);
    Arts().Update();
    EXPECT_EQ(Slot(s).Started, bFallen) << bFallen;
    EXPECT_EQ(Slot(s).Phase == 12, !bFallen) << bFallen;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtControlTest, ATargetBeingKnockedBackWaits) {
  // The character models are needed here, because the knock-back plays through the fighter's
  // actions.
  Begin(1, 1, 100, true);
  CharOf(1, 1)->StartKnockBack(0, 10, 0, 0);
  ASSERT_NE(CharOf(1, 1)->GetKnockBackStep(), 0);
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Arts().Update();
  EXPECT_EQ(Slot(s).Started, 0);
  EXPECT_NE(Slot(s).Phase, 12);
  Arts().Update();
  EXPECT_EQ(Slot(s).Started, 0) << "still knocked back";
  // A beaten enemy's knock-back stops at once; standing again, it is free.
  Enemy(1).pRoleData->nHP = 0;
  CharOf(1, 1)->StepKnockBack();
  Enemy(1).pRoleData->nHP = 100;
  ASSERT_EQ(CharOf(1, 1)->GetKnockBackStep(), 0);
  CharOf(1, 1)->SetState(0);
  Arts().Update();
  EXPECT_EQ(Slot(s).Started, 1);
}

TEST_F(MartialArtControlTest, AfterSevenPlayerAttacksTheEighthWaitsWhileAnEnemySlotIsBusyNotWhenIdle) {
  Begin(1, 2);
  // Seven starts are noted by hand, so the next player attack would be the eighth in a row. It
  // targets enemy 1, which is free, leaving the turn balance as the reason for its wait.
  for (int i = 0; i < 7; ++i) CombatTurnBalance::Get().NoteStart(0, kCombatKindAttack);
  CharOf(1, 2)->SetState(1);  // the enemy's record waits for its own actor
  const int enemy = Push(Action(kCombatKindAttack, 1, 2, 0, {1}));
  const int own = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Arts().Update();
  EXPECT_EQ(Slot(own).Started, 0) << "an enemy slot is busy";
  EXPECT_EQ(Slot(enemy).Started, 0);
  EXPECT_EQ(CombatTurnBalance::Get().bIdle, 1) << "nothing started, nothing runs";
  // The previous Update started nothing and set bIdle, which lifts the hold. Without this release
  // the two sides could block each other for good, since the enemy's record is still waiting for
  // its actor.
  Arts().Update();
  EXPECT_EQ(Slot(own).Started, 1) << "an idle frame lets it go";
  EXPECT_EQ(CombatTurnBalance::Get().nCount[0], 8);
  CombatTurnBalance::Get().NoteStart(1, kCombatKindItem);
  EXPECT_EQ(CombatTurnBalance::Get().nCount[0], 0) << "a start of the other side restarts the count";
}

TEST_F(MartialArtControlTest, AnEnemyWaitsBehindAPlayersWideArtAndATypeSixtyFiveArtRunsAlone) {
  Begin(1, 2);
  MartialArtLevelStruct wide{}, formation{};
  wide.nCategory = 33;
  formation.nKind = 65;
  auto art = Action(kCombatKindMartialArt, 0, 1, 1, {2});
  art->MartialArt = &wide;
  State(0, 1) = 1;  // keeps the art queued
  Push(art);
  const int enemy = Push(Action(kCombatKindItem, 1, 1, 1, {1}));
  // An idle frame lifts holds of this kind, as the seven-attack test shows. The flag is therefore
  // cleared before each Update, so that the enemy's wait and its later start depend on the pattern
  // alone.
  CombatTurnBalance::Get().bIdle = 0;
  Arts().Update();
  EXPECT_EQ(Slot(enemy).Started, 0) << "pattern 33 holds the enemies";
  // The queued record points at this art rather than owning a copy, so the change reaches the
  // waiting record without a new push.
  wide.nCategory = 1;
  CombatTurnBalance::Get().bIdle = 0;
  Arts().Update();
  EXPECT_EQ(Slot(enemy).Started, 1);

  Begin(1, 2);
  auto alone = Action(kCombatKindMartialArt, 0, 1, 1, {2});
  alone->MartialArt = &formation;
  State(0, 1) = 1;
  Push(alone);
  const int other = Push(Action(kCombatKindItem, 1, 1, 1, {1}));
  Arts().Update();
  EXPECT_EQ(Slot(other).Started, 0) << "a formation change runs alone";
}

// ---- Escape ----

TEST_F(MartialArtControlTest, AnEscapeWaitsWhileAnActorIsHitThenRollsSixtyNineToSucceed) {
  // The roll is taken modulo 100 and succeeds below 70: 69 escapes, 70 does not. Either way the
  // record ends at Phase 12; only a success forces the battle to end and puts the actor in state
  // 3.
  for (auto [nRoll, bEscapes] : {std::pair{69, true}, {70, false}}) {
    Begin(1, 1);
    State(0, 1) = 2;
    auto r = Action(kCombatKindEscape, 0, 1, 1, {});
    const int s = Push(r);
    Arts().Update();
    EXPECT_NE(Slot(s).Phase, 12) << "waits while hit";
    State(0, 1) = 0;
    // Set just before the Update that rolls, after the waiting Update has passed without spending
    // a roll.
    NextRandomModIs(100, nRoll);
    Arts().Update();
    EXPECT_EQ(Slot(s).Phase, 12);
    EXPECT_EQ(m_Combat->GetCombatInfo()->bForceEnd, bEscapes ? 1 : 0) << nRoll;
    EXPECT_EQ(State(0, 1), bEscapes ? 3 : 0) << nRoll;
    m_Combat.reset();
    m_Players.clear();
  }
}

// ---- Start ----

TEST_F(MartialArtControlTest, APlayerAttackOnADoomedEnemyTurnsToALivingOne) {
  Begin(2, 3);
  const int first = Push(Action(kCombatKindItem, 0, 2, 1, {1}));
  Arts().Update();
  ASSERT_EQ(Slot(first).Started, 1);
  // Enemy 1 still has its 100 HP, but a started action already holds a change of -100 for it
  // (index 0 is entry 1). The retargeting must count such pending results. Enemy 2 is ruled out by
  // its state, which leaves enemy 3.
  Slot(first).EnemyHpChange[0] = -100;  // enemy 1 falls when these results apply
  Enemy(2).nState = 2;
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Arts().Update();
  ASSERT_EQ(Slot(s).Started, 1);
  EXPECT_EQ(Slot(s).TargetEntry[0], 3);
  // Entry, slot and character describe the same target in parallel arrays, so a retarget has to
  // change all three together.
  EXPECT_EQ(Slot(s).TargetSlot[0], 3);
  EXPECT_EQ(Slot(s).TargetChars[0], CharOf(1, 3));
}

TEST_F(MartialArtControlTest, AnUnknownEditNumberPlaysRecordOneAndWithoutRecordOneItIsFatal) {
  Begin(1, 1);
  // The edit file has no record 77, so the start falls back to record 1 and stores that number in
  // the slot as well as the pointer.
  m_Attack.nEditNumber = 77;
  const int s = Push(Action(kCombatKindAttack, 0, 1, 1, {1}));
  Arts().Update();
  EXPECT_EQ(Slot(s).EditNumber, 1);
  EXPECT_EQ(Slot(s).Edit, Performer().GetEdit(1));
  // An edit file with a count of 0 takes away the fallback too, so the next start has nothing to
  // play.
  WriteMartialArtEditFile(MartialArtEditBytes({}));
  Performer().LoadEditFile();
  Push(Action(kCombatKindItem, 1, 1, 1, {1}));
  // The first action left enemy 1 in its hit state, in which its own record would wait instead of
  // reaching the edit lookup. In the expected bytes the literal is split before the digit 1,
  // because a hex escape would otherwise take the digit in.
  State(1, 1) = 0;
  // "取得招式編輯 編號1 錯誤"
  EXPECT_EQ(RunFatal([&] { Arts().Update(); }).message,
            "\xa8\xfa\xb1o\xa9\xdb\xa6\xa1\xbds\xbf\xe8 \xbds\xb8\xb9" "1 \xbf\xf9\xbb~");
}

TEST_F(MartialArtControlTest, HitCountersCapAtFifteenForPlayersAndSixForEnemies) {
  Begin(2, 2);
  // Sixteen hits on each side go past both caps. The actors (player 1, enemy 2) and the targets
  // (enemy 1, player 2) are different combatants, so being hit does not hold up an actor.
  for (int i = 0; i < 16; ++i) Push(Action(kCombatKindItem, 0, 1, 1, {1}));
  for (int i = 0; i < 16; ++i) Push(Action(kCombatKindItem, 1, 2, 0, {2}));
  // An acting actor waits: one record of each actor starts per frame.
  for (int i = 0; i < 16; ++i) {
    // Only Update runs, so no performance advances to release the actors; their states are reset
    // by hand to let the next record start.
    State(0, 1) = State(1, 2) = 0;
    Arts().Update();
  }
  EXPECT_FALSE(Arts().IsBusy(0) && !Arts().IsBusy(1));
  EXPECT_EQ(Enemy(1).nStepCounter, 6);
  EXPECT_EQ(Player(2).nStepCounter, 15);
  EXPECT_EQ(State(1, 1), 2);
}

TEST_F(MartialArtControlTest, AnActorBelowAThirdOfItsHpIdlesWithActionFifteen) {
  // With 300 HP at the start a third is 100. The comparison is strict: 99 gives idle action 15,
  // while exactly 100 keeps action 1.
  for (auto [nHp, nIdle] : {std::pair{99, 15}, {100, 1}}) {
    Begin(1, 1, 300, true);
    Player(1).pRoleData->nHP = nHp;
    const int s = Push(Action(kCombatKindItem, 0, 1, 1, {1}));
    Frame();
    ASSERT_EQ(Slot(s).Started, 1);
    for (int i = 0; i < 60 && Slot(s).Busy; ++i) Frame();
    EXPECT_FALSE(Slot(s).Busy);
    EXPECT_EQ(CharOf(0, 1)->GetIdleAction(), nIdle) << nHp;
    m_Combat.reset();
    m_Players.clear();
  }
}

// ---- Target areas ----

TEST_F(MartialArtControlTest, AreaPatternsTakeTheFullestAnchor) {
  // The enemy side is a grid of rows of five (1-5, 6-10, 11-15) and the player side of rows of
  // three. In the last case anchor 1 would cover 1, 2, 4 and 5 and find three members, while
  // anchor 4 covers 4, 5, 7 and 8 and finds four, so anchor 4 wins. The wanted slots are listed in
  // grid order.
  struct Case {
    int nActorSide, nPattern;
    std::vector<int> slots;  // of the target side's entries 1..n
    std::vector<int> want;   // target slots
  } cases[] = {
      {0, 7, {1, 2, 7}, {1, 2, 7}},          // 2x2 from enemy anchor 1
      {0, 8, {4, 5, 9, 10, 1}, {4, 5, 9, 10}},  // 3x2 from enemy slot 4 is cut to 2 wide
      {0, 3, {5, 6}, {5}},                   // the row ends at slot 5
      {0, 13, {1, 2, 3, 4, 6, 8, 11, 13, 14}, {1, 2, 3, 6, 8, 11, 13}},
      {0, 18, {1, 6}, {1}},                  // first row only
      {0, 38, {4, 5, 7, 8, 1}, {4, 5, 7, 8}},   // own-side 2x2 reaches the players' third row
  };
  for (const Case& c : cases) {
    // Patterns from 34 up aim at the actor's own side and lower ones at the other side: for side
    // 0, pattern 38 gives side 0 and pattern 7 gives side 1.
    const int nTargetSide = c.nPattern >= 34 ? c.nActorSide : 1 - c.nActorSide;
    Begin(nTargetSide == 0 ? static_cast<int>(c.slots.size()) : 1, nTargetSide == 1 ? static_cast<int>(c.slots.size()) : 1);
    // The formation places are overwritten after Begin; SelectTargets works from these positions,
    // so entry i + 1 now stands on slots[i].
    for (size_t i = 0; i < c.slots.size(); ++i)
      (nTargetSide == 0 ? m_Roster.GetPlayerTeam()->nPosition : m_Roster.GetEnemyTeam()->nPosition)[i] = c.slots[i];
    auto r = Action(kCombatKindMartialArt, c.nActorSide, 1, 0, {});
    // The area patterns return 0 although they fill in targets, while the single and all patterns
    // below return 1. The result does not tell whether targets were found; TargetCount does. The
    // target side given to Action is overwritten as well.
    EXPECT_EQ(Arts().SelectTargets(r.get(), c.nPattern), 0);
    EXPECT_EQ(r->TargetSide, nTargetSide);
    EXPECT_EQ(std::vector<int>(r->TargetSlot, r->TargetSlot + r->TargetCount), c.want) << c.nPattern;
    m_Combat.reset();
    m_Players.clear();
  }
}

TEST_F(MartialArtControlTest, SingleAndAllPatternsSkipTheGoneAndAThirdBlockEntryThreeGetsNothing) {
  Begin(2, 3);
  // Enemy 1 has fallen and enemy 2 is out by its state. The single pattern skips both and takes
  // enemy 3, while the pattern for all leaves out only enemy 2.
  Enemy(1).pRoleData->nHP = 0;
  Enemy(2).nState = 2;
  auto one = Action(kCombatKindMartialArt, 0, 1, 0, {});
  EXPECT_EQ(Arts().SelectTargets(one.get(), 1), 1);
  EXPECT_EQ(QueuedTargetEntries(one.get()), std::vector<int>{3});
  auto all = Action(kCombatKindMartialArt, 0, 1, 0, {});
  EXPECT_EQ(Arts().SelectTargets(all.get(), 33), 1);
  EXPECT_EQ(QueuedTargetEntries(all.get()), (std::vector<int>{1, 3})) << "a fallen enemy not doomed stays";
  auto own = Action(kCombatKindMartialArt, 1, 1, 0, {});
  EXPECT_EQ(Arts().SelectTargets(own.get(), 66), 1);
  EXPECT_EQ(own->TargetSide, 1);
  auto third = Action(kCombatKindMartialArt, 0, 1, 0, {});
  // Turned into a third-block actor after building, for the same reason as above: the fixture has
  // no slots for side 2. For entry 3 each of the four patterns must leave the target list empty.
  third->ActorSide = 2;
  third->ActorEntry[0] = 3;
  for (int p : {1, 7, 33, 66}) EXPECT_EQ(Arts().SelectTargets(third.get(), p), 0) << p;
  EXPECT_EQ(third->TargetCount, 0);
}

// The sample file's records are 776 bytes each, so every record reads as written.
TEST(MartialArtEditFile, TheSampleRecordsReadAsWritten) {
  const std::string bytes = sampledata::MartialArtEditFile();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  ASSERT_EQ(ParseMartialArtEditFile(data, bytes.size()), sampledata::kSampleEditCount);
  // The size must match exactly, because the parser accepts spare bytes and its count alone would
  // not reveal a file that is too long.
  EXPECT_EQ(bytes.size(), kMartialArtEditHeader + sampledata::kSampleEditCount * sizeof(MartialArtEditRecord));
  // Records are numbered from 1, so record n starts (n - 1) * 776 bytes after the header. Copying
  // with memcpy avoids reading the struct through a pointer that may not be aligned for it.
  auto record = [&](int n) {
    MartialArtEditRecord r;
    std::memcpy(&r, data + kMartialArtEditHeader + (n - 1) * sizeof r, sizeof r);
    return r;
  };
  const MartialArtEditRecord runUp = record(sampledata::kSampleEditRunUp);
  EXPECT_EQ(runUp.nMode, 1);
  EXPECT_EQ(runUp.nTargetHitFrame, sampledata::kSampleRunUpHitFrame);
  EXPECT_EQ(runUp.EffectConnect[0][0], 3);
  const MartialArtEditRecord fly = record(sampledata::kSampleEditFly);
  EXPECT_EQ(fly.nFlyEffectMixColor, 2);
  EXPECT_EQ(fly.nFlyEffectMixRate, 40);
  EXPECT_EQ(record(sampledata::kSampleEditBossArea).nFlyEffectType, 3);
  EXPECT_EQ(record(sampledata::kSampleEditStrike).nTargetHitFrame, -1);
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

// ---- Edit file ----

TEST(MartialArtEditFile, TheCountIsCheckedAgainstTheBytes) {
  // The claimed count and the number of records really present are separate arguments, so that
  // they can disagree. The header is the name padded to 40 bytes, followed by a 32-bit count.
  auto file = [](const char* id, int count, int records, int extra = 0) {
    LeWriter w;
    w.Fixed(id, 40).I32(count);
    return w.str() + std::string(static_cast<size_t>(records) * sizeof(MartialArtEditRecord) + extra, '\0');
  };
  // The result is the record count, or -1 when the file is refused. Three records with only 2 *
  // 776 + 775 bytes present are one byte short. The count 0x7fffffff would overflow a 32-bit size
  // product, so the check must not wrap round to a small size. The last case ends inside the
  // header, before any count could be read.
  struct Case {
    std::string bytes;
    int want;
  } cases[] = {
      {file("MartialArtEdit", 2, 2), 2},
      {file("MartialArtEdit", 0, 0), 0},
      {file("MartialArtEdit", 1, 2, 7), 1},         // spare bytes are allowed
      {file("MartialArtEdit", 3, 2, 775), -1},      // a short file
      {file("MartialArtEdit", -1, 0), -1},
      {file("MartialArtEdit", 0x7fffffff, 1), -1},
      {file("MartialArtEdiT", 1, 1), -1},
      {std::string("MartialArtEdit", 14), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseMartialArtEditFile(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.want)
        << c.bytes.size();
}

}  // namespace
}  // namespace wq7::test
