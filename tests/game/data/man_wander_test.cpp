// Wandering enemies and followers: placing, notice and reaction by distance and health,
// chase and flight, encounters, random wandering, and follower placement.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/game/data/man_movement_fixture.h"

namespace wq7::test {
namespace {

// An enemy area record: notice range, encounter range and reaction kind; placed in 0..999.
std::vector<std::int32_t> WanderRecord(int nNotice, int nEncounter, int nReaction, int nRandomWalk = 0) {
  // Both ranges are in tens of pixels: a notice range of 10 reaches 100 pixels and an encounter
  // range of 5 reaches 50. Words 19 to 22 are the corners of the area.
  std::vector<std::int32_t> w(kWanderRecordWords, 0);
  w[8] = nRandomWalk;
  w[9] = nNotice;
  w[10] = nEncounter;
  w[11] = nReaction;
  w[19] = 0;
  w[20] = 0;
  w[21] = 999;
  w[22] = 999;
  return w;
}

class ManWanderTest : public ManMovementTest {
 protected:
  // An enemy of the record standing at (x, y) (placed there by the fake map).
  std::unique_ptr<ManClass> MakeEnemy(const std::vector<std::int32_t>& record, int x, int y) {
    auto man = MakeWalker(40, x, y);
    // With a single point on offer, the placing inside AttachWander can only take (x, y). The
    // index goes back to 0 because the fake outlives one enemy and a loop asks for many.
    m_Fake.randomPoints = {{x, y}};
    m_Fake.nNextPoint = 0;
    man->AttachWander(record.data(), 3);
    // The distances in the tests are measured from this spot, so a placing that went elsewhere is
    // reported here and not as a puzzling range failure later.
    EXPECT_EQ(man->m_PosX, x);
    man->ClearStatusFlag(kManStatusRestartClock);  // as the first update does
    return man;
  }
};

TEST_F(ManWanderTest, NoticeRangeCountsWholePixelsAndHalvesOnHalfSpeedMaps) {
  struct Case {
    int halfSpeed, dx, dy;
    bool reacts;
  };
  // The distance is the straight line, cut to whole pixels: (70, 72) gives the root of 10084,
  // about 100.4, and still counts as 100. On a half-speed map the range of 100 shrinks to 50, so
  // 50 reacts and 51 does not.
  const Case cases[] = {
      {0, 100, 0, true}, {0, 101, 0, false}, {0, 70, 72, true},  // 100.4 rounds down to 100
      {0, 0, -101, false}, {1, 50, 0, true},  {1, 51, 0, false},
  };
  const auto record = WanderRecord(10, 0, 1);
  m_Fake.route = {{1, 0}};
  for (const Case& c : cases) {
    m_Field.nHalfSpeed = c.halfSpeed;
    auto lead = MakeLead(300 + c.dx, 300 + c.dy);
    auto enemy = MakeEnemy(record, 300, 300);
    EXPECT_EQ(enemy->CheckNotice(), c.reacts ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ((enemy->m_MoveFlag & kManMoveReacting) != 0, c.reacts) << c.dx << "," << c.dy;
    // Both men are destroyed at the end of the pass, so the fake's list is emptied first and the
    // next pass works with its own pair.
    m_Fake.men.clear();
  }
}

// The role starts 80 pixels away, inside the range of 100, then jumps to 200. The same CheckNotice
// that began the chase must also undo it: all move flags, the walk and its route go together.
TEST_F(ManWanderTest, AReactingManStopsWhenTheRoleLeavesTheRange) {
  const auto record = WanderRecord(10, 0, 1);
  m_Fake.route = {{3, 0}};
  auto lead = MakeLead(380, 300);
  auto enemy = MakeEnemy(record, 300, 300);
  ASSERT_EQ(enemy->CheckNotice(), 1);
  ASSERT_EQ(enemy->IsWalking(), 1);
  lead->SetPosition(500, 300);
  EXPECT_EQ(enemy->CheckNotice(), 0);
  EXPECT_EQ(enemy->m_MoveFlag, 0u);
  EXPECT_EQ(enemy->IsWalking(), 0);
  EXPECT_EQ(enemy->m_pRoute, nullptr);
}

TEST_F(ManWanderTest, ReactionKindsChooseByTheRolesHealth) {
  struct Case {
    int kind, hp, maxHp;
    DWORD moveBits;  // besides the reacting bit
  };
  // Health is compared as a percentage with limits at 70 and 22. Kind 3 flees from 70 up, chases
  // below 22 and only notices in between; kind 4 chases below 70; kind 5 chases from 22 to 69.
  // Kinds 1 and 2 chase or flee without regard to health, and the unknown kind 9 sets just the
  // reacting bit. A maximum of 0 lands in the lowest band, so kind 3 chases.
  const Case cases[] = {
      {3, 70, 100, kManMoveFleeing}, {3, 69, 100, 0}, {3, 22, 100, 0}, {3, 21, 100, kManMoveChasing},
      {3, 50, 0, kManMoveChasing},   {4, 70, 100, 0}, {4, 69, 100, kManMoveChasing},
      {5, 69, 100, kManMoveChasing}, {5, 22, 100, kManMoveChasing}, {5, 21, 100, 0}, {5, 70, 100, 0},
      {1, 100, 100, kManMoveChasing}, {2, 1, 100, kManMoveFleeing}, {9, 50, 100, 0},
  };
  m_Fake.route = {{2, 4}};
  for (const Case& c : cases) {
    m_Fake.nHP = c.hp;
    m_Fake.nMaxHP = c.maxHp;
    const auto record = WanderRecord(10, 0, c.kind);
    auto lead = MakeLead(350, 300);
    auto enemy = MakeEnemy(record, 300, 300);
    enemy->React();
    EXPECT_EQ(enemy->m_MoveFlag, kManMoveReacting | c.moveBits) << c.kind << " at " << c.hp << "/" << c.maxHp;
    m_Fake.men.clear();
  }
}

// Two distances matter. The role must be within 200 pixels of the man, and a running walk is kept
// while the role is less than 50 pixels from that walk's target. The enemy is not updated here, so
// he stays at (300, 300) throughout.
TEST_F(ManWanderTest, AChaseFollowsTheRoleWithinTwoHundredPixelsAndKeepsACloseWalk) {
  const auto record = WanderRecord(30, 0, 1);
  m_Fake.route = {{5, 0}};
  auto lead = MakeLead(501, 300);
  auto enemy = MakeEnemy(record, 300, 300);
  EXPECT_EQ(enemy->Chase(), 0) << "201 pixels away";
  EXPECT_TRUE(m_Fake.requests.empty());
  lead->SetPosition(500, 300);
  EXPECT_EQ(enemy->Chase(), 1) << "200 pixels away";
  lead->SetPosition(440, 300);
  EXPECT_EQ(enemy->Chase(), 1);
  ASSERT_EQ(m_Fake.requests.size(), 2u) << "60 pixels from the first walk's target: a new walk";
  EXPECT_EQ(m_Fake.requests[1].nTargetX, 440);
  EXPECT_EQ(m_Fake.requests[1].bToMan, 1);
  EXPECT_EQ(enemy->m_pTargetMan, lead.get());
  lead->SetPosition(410, 260);  // 50 pixels from the walk's target: a new walk
  EXPECT_EQ(enemy->Chase(), 1);
  EXPECT_EQ(m_Fake.requests.size(), 3u);
  // The last walk aims at (410, 260), so the offset is (30, 39), just under the limit of 50.
  lead->SetPosition(440, 299);  // 49.2 pixels: the walk goes on
  EXPECT_EQ(enemy->Chase(), 1);
  EXPECT_EQ(m_Fake.requests.size(), 3u);
}

TEST_F(ManWanderTest, AFlightRunsAwayFromTheRoleAndEndsAfterSixFailedWalks) {
  const auto record = WanderRecord(10, 0, 2);
  m_Fake.route = {{5, 4}};
  auto lead = MakeLead(350, 320);  // right of and below the man
  auto enemy = MakeEnemy(record, 300, 300);
  ResetRandomSeed(99);
  // The seed is set twice so that the test knows the two draws Flee will make, first for x and
  // then for y. An extra draw inside Flee, or the other order, would break the expected targets.
  const int r1 = GetRandomPercent(), r2 = GetRandomPercent();
  ResetRandomSeed(99);
  EXPECT_EQ(enemy->Flee(), 1);
  ASSERT_EQ(m_Fake.requests.size(), 1u);
  // The man stands at 300 and the role has the larger coordinate, so he runs 100 pixels plus the
  // draw the other way: a draw of 40 gives 300 - 100 - 40 = 160.
  EXPECT_EQ(m_Fake.requests[0].nTargetX, 200 - r1);
  EXPECT_EQ(m_Fake.requests[0].nTargetY, 200 - r2);
  EXPECT_EQ(enemy->m_FleeFromX, 350);
  EXPECT_EQ(enemy->m_FleeFromY, 320);
  EXPECT_EQ(enemy->Flee(), 0) << "the role has not moved: the flight goes on";
  EXPECT_EQ(m_Fake.requests.size(), 1u);

  m_Fake.nRouteAnswer = -1;
  lead->SetPosition(250, 320);  // moved by 100: a new flight is planned, and fails
  // A failed walk still answers 1 and is tried again at the next call, although the role stands
  // still. The sixth failure in a row gives up: it answers 0, clears the counter and takes the
  // fleeing bit away.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(enemy->Flee(), 1) << i;
    EXPECT_EQ(enemy->m_FleeFailCount, i);
  }
  EXPECT_EQ(enemy->Flee(), 0);
  EXPECT_EQ(enemy->m_FleeFailCount, 0);
  EXPECT_EQ(enemy->m_MoveFlag & kManMoveFleeing, 0u);
}

// Running from (75, 75) would aim at 50 - 100 minus the draw, so -50 or lower on both axes. Each
// such coordinate is replaced by the man's own 50, and the walk is still requested.
TEST_F(ManWanderTest, AFlightTargetBelowOneKeepsTheMansOwnCoordinate) {
  const auto record = WanderRecord(10, 0, 2);
  m_Fake.route = {{5, 4}};
  auto lead = MakeLead(75, 75);
  auto enemy = MakeEnemy(record, 50, 50);
  ASSERT_EQ(enemy->Flee(), 1);
  EXPECT_EQ(m_Fake.requests[0].nTargetX, 50);
  EXPECT_EQ(m_Fake.requests[0].nTargetY, 50);
}

TEST_F(ManWanderTest, MeetingTheRoleRunsTheAreasEncounterAndHidesTheMan) {
  struct Case {
    const char* what;
    std::uint32_t debug;
    int answer, marker, started;
    int result;
    bool asked, hidden;
  };
  // The role stands exactly at the range: (40, 30) is 50 pixels. Answers 1 and 2 both hide the man
  // and skip a frame, but only 1, a battle, is passed on as the result. The last three rows stop
  // before the area is asked.
  const Case cases[] = {
      {"a battle", 0, 1, 0, 1, 1, true, true},
      {"an area without battles", 0, 2, 0, 1, 0, true, true},
      {"nothing happened", 0, 0, 0, 1, 0, true, false},
      {"encounters switched off", kDebugNoRandomBattles, 1, 0, 1, 0, false, false},
      {"map marker set", 0, 1, 1, 1, 0, false, false},
      {"map not started", 0, 1, 0, 0, 0, false, false},
  };
  const auto record = WanderRecord(0, 5, 0);
  for (const Case& c : cases) {
    g_DebugFlags = c.debug;
    g_GameState.SkipFrame = 0;
    m_Fake.runEncounters.clear();
    m_Fake.nRunEncounterAnswer = c.answer;
    m_Fake.nMapMarker = c.marker;
    m_Fake.nMapStarted = c.started;
    auto lead = MakeLead(340, 330);  // 50 pixels
    auto enemy = MakeEnemy(record, 300, 300);
    EXPECT_EQ(enemy->CheckEncounter(), c.result) << c.what;
    // The 3 is the schedule index that MakeEnemy gave to AttachWander.
    EXPECT_EQ(m_Fake.runEncounters, c.asked ? std::vector<int>{3} : std::vector<int>{}) << c.what;
    EXPECT_EQ(enemy->TestStatusFlag(kManStatusHidden) != 0, c.hidden) << c.what;
    EXPECT_EQ(g_GameState.SkipFrame, c.hidden ? 1 : 0) << c.what;
    // A man who is hidden is also shifted by 0 to 49 pixels right and down, so his position can
    // only be checked as a range.
    if (c.hidden) {
      EXPECT_GE(enemy->m_PosX, 300);
      EXPECT_LT(enemy->m_PosX, 350);
      EXPECT_GE(enemy->m_PosY, 300);
      EXPECT_LT(enemy->m_PosY, 350);
    }
    m_Fake.men.clear();
  }
  g_DebugFlags = 0;
  auto lead = MakeLead(351, 300);  // 51 pixels: out of the encounter range
  auto enemy = MakeEnemy(record, 300, 300);
  m_Fake.runEncounters.clear();
  EXPECT_EQ(enemy->CheckEncounter(), 0);
  EXPECT_TRUE(m_Fake.runEncounters.empty());
}

TEST_F(ManWanderTest, PlacingTakesTheFirstPlainFreeSpotOfTheArea) {
  auto other = MakeWalker(50, 600, 600);
  m_Fake.ground = [](int x, int) { return x == 100 ? 0 : 2; };
  // The first point fails on its ground, 0 instead of 2. The second has good ground but lies 5
  // pixels from the other walker. The third is free and is taken.
  m_Fake.randomPoints = {{100, 100}, {605, 600}, {700, 650}};
  auto man = MakeWalker(40, 0, 0);
  const auto record = WanderRecord(0, 0, 0);
  man->AttachWander(record.data(), 7);
  EXPECT_EQ(man->m_PosX, 700);
  EXPECT_EQ(man->m_PosY, 650);
  EXPECT_TRUE(man->IsState(kManStateWandering));
  EXPECT_EQ(man->GetScheduleIndex(), 7);
  EXPECT_EQ(man->m_CommandContext, 0);
  // No spot at all: the man stands at (0, 0); after a battle he stays hidden.
  m_Fake.randomPoints = {{100, 100}};
  man->AttachWander(record.data(), 7);
  EXPECT_EQ(man->m_PosX, 0);
  EXPECT_EQ(man->m_PosY, 0);
  EXPECT_EQ(man->ReplaceWander(), 0);
  // The full mask reads all status flags at once, so this also proves that hidden is the only one
  // left.
  EXPECT_EQ(man->TestStatusFlag(0xFFFFFFFF), kManStatusHidden);
}

TEST_F(ManWanderTest, AnIdleWandererWalksToASeededPointNearHim) {
  const auto record = WanderRecord(0, 0, 0, 1);
  m_Fake.route = {{1, 0}};
  auto enemy = MakeEnemy(record, 300, 300);
  ResetRandomSeed(5);
  // The target is the man's position minus 100 plus a draw below 200, so it lies between 200 and
  // 399 on each axis. The draws are replayed from the same seed, x before y.
  const int r1 = GetRandom(200), r2 = GetRandom(200);
  ResetRandomSeed(5);
  enemy->ProcessWander();
  ASSERT_EQ(m_Fake.requests.size(), 1u);
  EXPECT_EQ(m_Fake.requests[0].nTargetX, 200 + r1);
  EXPECT_EQ(m_Fake.requests[0].nTargetY, 200 + r2);
  enemy->ProcessWander();  // walking: no new walk
  EXPECT_EQ(m_Fake.requests.size(), 1u);
  // The walk is ended first, so that the hidden flag alone can be what prevents a new one.
  enemy->EndWalk();
  enemy->AddStatusFlag(kManStatusHidden);
  enemy->ProcessWander();
  EXPECT_EQ(m_Fake.requests.size(), 1u);
}

TEST_F(ManWanderTest, AFollowerStandsNearTheRoleOrOnItWhenNoSpotIsFree) {
  auto lead = MakeLead(400, 300);
  auto pet = MakeWalker(23, 0, 0);
  pet->AttachFollower(2);
  EXPECT_TRUE(pet->IsState(kManStateFollower));
  EXPECT_LE(std::abs(pet->m_PosX - 400), 200);
  EXPECT_LE(std::abs(pet->m_PosY - 300), 200);
  EXPECT_FALSE(pet->m_PosX == 400 && pet->m_PosY == 300);
  // Ground 0 everywhere refuses each spot that is tried, and the follower falls back to the role's
  // own position.
  m_Fake.ground = [](int, int) { return 0; };
  pet->AttachFollower(2);
  EXPECT_EQ(pet->m_PosX, 400);
  EXPECT_EQ(pet->m_PosY, 300);
  // Without a lead the follower goes to the fixed point (500, 400). It differs from his last
  // place, so a position merely left unchanged would fail.
  m_Fake.pLead = nullptr;
  pet->AttachFollower(2);
  EXPECT_EQ(pet->m_PosX, 500);
  EXPECT_EQ(pet->m_PosY, 400);
}

}  // namespace
}  // namespace wq7::test
