// Status effects: the request with immunity and resistance, the record written per status,
// durations, renewal, the clears and the attribute recompute, and the cure through the game
// data's link.
#include "game/battle/battle_data_hooks.h"
#include "game/battle/process_man_data.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// Fills a zeroed request. The source is fixed at 77, so a test that finds 77 in a record knows the
// word came from this request.
StatusRequestStruct Request(int id, int duration, int value, int packed = 0, int extra = 0) {
  StatusRequestStruct r{};
  r.nStatusId = id;
  r.nDuration = duration;
  r.nSource = 77;
  r.nValue = value;
  r.nPacked = packed;
  r.nExtra = extra;
  return r;
}

// The constructor loads the battle with a single kind record. A test that adds tables of its own
// afterwards has to call LoadBattle again.
class StatusTest : public BattleTest {
 protected:
  StatusTest() {
    m_Battle.arrays = {{Formation({})}};
    KindRecordStruct kind{};
    kind.nResist[3] = 25;  // against status 15
    m_Battle.kinds = {kind};
    LoadBattle();
  }
  // Status ids count from 1 and the records from 0. The pointer goes into the live data, so each
  // call shows the record as it stands now; id 0 would point before the first record.
  const std::int32_t* Record(int id) { return Data().Status[id - 1].nWords; }
  // Attribute 4 is the speed. Base and current value are set apart because a percentage is taken
  // of the base but added to the current speed.
  void Speed(int base, int current) {
    Data().nBaseAttr[4] = base;
    Data().nAttr[4] = current;
  }
  ProcessManData& P() { return m_Process; }
};

TEST_F(StatusTest, SpeedChangesAreCutToTheAttributeRange) {
  const struct {
    // For statuses 2 and 3 the percentage is of the base speed: 30 % of 200 is 60, 950 + 60 passes
    // 999, so only 49 is added and recorded. Downwards, 50 % of 80 is 40, but a speed of 30 can
    // lose only 30. Status 35 adds its value as points: 80 + 950 is cut to 999, which records 919.
    int status, percent, base, speed, wantValue, wantSpeed;
  } cases[] = {
      {2, 30, 200, 950, 49, 999},
      {2, 50, 120, 990, 9, 999},
      {2, 10, 200, 100, 20, 120},
      {3, 50, 80, 30, -30, 0},
      {3, 25, 80, 500, -20, 480},
      {35, 950, 80, 500, 919, 999},  // clearing 36 first puts the speed back to base
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status * 1000 + c.percent);
    NewRole();
    Speed(c.base, c.speed);
    const StatusRequestStruct r = Request(c.status, 3, c.percent);
    ASSERT_EQ(P().ApplyStatus(&Data(), &r, c.status), 1);
    EXPECT_EQ(Record(c.status)[kStatusWordValue], c.wantValue);
    EXPECT_EQ(Data().nAttr[4], c.wantSpeed);
    EXPECT_EQ(Record(c.status)[kStatusWordSource], 77);
    EXPECT_EQ(Record(c.status)[kStatusWordId], c.status);
  }
}

TEST_F(StatusTest, DurationsFollowTheStatusFlags) {
  const struct {
    // A duration of -1 must pass through unchanged: doubling would make it -2 and the extra turn
    // would make it 0.
    int status, duration, want;
  } cases[] = {
      {17, 5, 10}, {17, -1, -1},  // half turns
      {23, 2, 3},  {23, -1, -1},  // one extra turn
      {9, 3, 4},   {4, 3, 6},
      {29, 4, 4},  {47, -1, -1},  // no flag
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status * 100 + c.duration);
    NewRole();
    const StatusRequestStruct r = Request(c.status, c.duration, 1);
    ASSERT_EQ(P().ApplyStatus(&Data(), &r, c.status), 1);
    EXPECT_EQ(Record(c.status)[kStatusWordDuration], c.want);
    EXPECT_EQ(Record(c.status)[kStatusWordActive], 1);
  }
}

TEST_F(StatusTest, OnlyRenewableStatusesAreWrittenAgainWhileActive) {
  StatusRequestStruct r = Request(9, 3, 5);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 9), 1);
  // The refused request is longer and stronger, so a record that took over even one of its words
  // would show here.
  r = Request(9, 8, 6);
  EXPECT_EQ(P().ApplyStatus(&Data(), &r, 9), 0);
  EXPECT_EQ(Record(9)[kStatusWordValue], 5);
  EXPECT_EQ(Record(9)[kStatusWordDuration], 4);

  r = Request(10, 3, 150);  // renewable, at least 100
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 10), 1);
  // Renewal overwrites and does not keep the larger value: 20 is raised to the minimum of 100
  // although 150 was active, and the duration becomes 1 plus the extra turn.
  r = Request(10, 1, 20);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 10), 1);
  EXPECT_EQ(Record(10)[kStatusWordValue], 100);
  EXPECT_EQ(Record(10)[kStatusWordDuration], 2);
}

TEST_F(StatusTest, PackedValuesAndExclusiveGroups) {
  // Status 5 drops the sign and splits by 1000: -12345 gives 12 and 345.
  StatusRequestStruct r = Request(5, 2, 40, -12345);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 5), 1);
  EXPECT_EQ(Record(5)[5], 12);
  EXPECT_EQ(Record(5)[6], 345);
  // Status 56 stores the extra value first, then splits the packed one by 100: 1234 gives 12 and
  // 34.
  r = Request(56, 2, 40, 1234, 9);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 56), 1);
  EXPECT_EQ(Record(56)[5], 9);
  EXPECT_EQ(Record(56)[6], 12);
  EXPECT_EQ(Record(56)[7], 34);
  // From here on, each pair applies one status and then another of its group, which must clear the
  // first: 66 ends 56, 67 ends 38 and 30 ends 29.
  r = Request(66, 2, 1);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 66), 1);
  EXPECT_EQ(P().HasStatus(&Data(), 56), 0);
  r = Request(38, 2, 1);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 38), 1);
  r = Request(67, 2, 1);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 67), 1);
  EXPECT_EQ(P().HasStatus(&Data(), 38), 0);
  EXPECT_EQ(Record(67)[kStatusWordSource], 77);  // its own record keeps what was written
  r = Request(29, 2, 1);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 29), 1);
  r = Request(30, 2, 1);
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 30), 1);
  EXPECT_EQ(P().HasStatus(&Data(), 29), 0);
}

TEST_F(StatusTest, FallenAndUnknownStatuses) {
  Data().nHP = 40;
  StatusRequestStruct r = Request(1, 5, 0);
  // Status 1 takes the HP to 0 and stores -1 whatever duration was requested, here 5.
  ASSERT_EQ(P().ApplyStatus(&Data(), &r, 1), 1);
  EXPECT_EQ(Data().nHP, 0);
  EXPECT_EQ(Record(1)[kStatusWordDuration], -1);
  for (int id : {0, 72, 80, 81}) {
    r = Request(id, 5, 1);
    EXPECT_EQ(P().ApplyStatus(&Data(), &r, id), 0) << id;
    EXPECT_EQ(P().HasStatus(&Data(), id), 0) << id;
  }
  EXPECT_EQ(P().CanApplyStatus(nullptr, &r), 0);
  EXPECT_EQ(P().HasStatus(nullptr, 1), 0);
}

TEST_F(StatusTest, KindsWithoutTheirFlagAreImmune) {
  const struct {
    int kind, want;
  } cases[] = {{0, 1}, {1, 0}, {4, 0}, {7, 1}};
  for (const auto& c : cases) {
    NewRole();
    // This header word decides whether status 40 can take hold: 0 and 7 admit it, 1 and 4 do not.
    Data().nFighterHeader[2] = c.kind;
    const StatusRequestStruct r = Request(40, 2, 1);
    EXPECT_EQ(P().CanApplyStatus(&Data(), &r), c.want) << c.kind;
  }
}

TEST_F(StatusTest, AKindResistsOnRollsUpToItsResistance) {
  const struct {
    // The bound is inclusive: with a resistance of 25 the rolls 0 to 25 resist and 26 is the first
    // to let the status in. Status 13, for which the fixture sets no resistance, gets in even on a
    // roll of 0.
    int status, roll, want;
  } cases[] = {{15, 0, 0}, {15, 25, 0}, {15, 26, 1}, {15, 99, 1}, {13, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status * 100 + c.roll);
    NewRole();
    // Ties the fighter to the fixture's kind record, whose resistance is then used.
    Data().nFighterHeader[1] = 1;
    NextRandomModIs(100, c.roll);
    const StatusRequestStruct r = Request(c.status, 2, 120);
    EXPECT_EQ(P().CanApplyStatus(&Data(), &r), c.want);
    // CanApplyStatus does more than answer: when it returns 1 the status is already active,
    // without a call to ApplyStatus.
    EXPECT_EQ(P().HasStatus(&Data(), c.status), c.want);
  }
}

TEST_F(StatusTest, ClearingRestoresTheAttributesFromTheRemainingStatuses) {
  // With every base at 100, 50 % is also 50 points, which keeps the expected sums simple.
  for (int i = 0; i < 5; ++i) Data().nBaseAttr[i] = Data().nAttr[i] = 100;
  StatusRequestStruct r = Request(2, 3, 50);
  P().ApplyStatus(&Data(), &r, 2);
  r = Request(43, 3, 150);
  P().ApplyStatus(&Data(), &r, 43);
  EXPECT_EQ(Data().nAttr[4], 150);
  EXPECT_EQ(Data().nAttr[3], 250);
  EXPECT_EQ(Data().nAttr[2], 250);
  Data().nAttr[0] = 7;  // anything not from a status goes back to base
  // Clearing rebuilds the attributes from base plus the statuses still active; it does not just
  // take back the 50. That is why attribute 0 returns to 100 while status 43 keeps its 150 on
  // attribute 3.
  P().ClearStatus(&Data(), 2);
  EXPECT_EQ(Data().nAttr[4], 100);
  EXPECT_EQ(Data().nAttr[3], 250);
  EXPECT_EQ(Data().nAttr[0], 100);
  EXPECT_EQ(P().HasAnyListedStatus(&Data(), 0), 1);  // 43 is curable
  // The lists are separate: 43 is found through list 0 but is not in list 1.
  EXPECT_EQ(P().HasStatusInList(&Data(), 43, 1), 0);
  P().ClearListedStatus(&Data());
  EXPECT_EQ(P().HasAnyStatus(&Data()), 0);
  EXPECT_EQ(Data().nAttr[3], 100);
}

TEST_F(StatusTest, ACureItemClearsTheStatusThroughTheLink) {
  // The last argument names the status to cure; 0 stands for every curable one.
  const int cure = AddItem(RoleItem(12, {}, 7, 9));
  const int cureAll = AddItem(RoleItem(12, {}, 7, 0));
  // The constructor's load ran before these items were added, so the battle is loaded again.
  LoadBattle();
  InstallBattleDataHooks();
  for (int id : {9, 13, 23}) {
    const StatusRequestStruct r = Request(id, 3, 1);
    ASSERT_EQ(P().ApplyStatus(&Data(), &r, id), 1);
  }
  Role().UseItemOnRole(cure);
  EXPECT_EQ(P().HasStatus(&Data(), 9), 0);
  EXPECT_EQ(Record(9)[kStatusWordSource], 0);  // the whole record zeroed
  EXPECT_EQ(P().HasStatus(&Data(), 13), 1);
  Role().UseItemOnRole(cureAll);
  EXPECT_EQ(P().HasStatus(&Data(), 13), 0);
  EXPECT_EQ(P().HasStatus(&Data(), 23), 1);  // not a curable status
}

}  // namespace
}  // namespace wq7::test
