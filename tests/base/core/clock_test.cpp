#include "base/core/clock.h"

#include <gtest/gtest.h>

#include "platform/win32/win_time.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRandomSeed(); }
  void TearDown() override { ResetRandomSeed(); }
};

TEST_F(RandomTest, UnseededSequenceIsTheClassicGeneratorOnItsOwnSeed) {
  EXPECT_EQ(GetRandomSeed(), 214013u);
  EXPECT_EQ(NextRandom(), 10787);
  EXPECT_EQ(GetRandomSeed(), 2854422220u);
  for (int expected : {25583, 12533, 12751, 12782, 14909}) EXPECT_EQ(NextRandom(), expected);
}

TEST_F(RandomTest, ThousandStepsLandOnAPinnedSeed) {
  for (int i = 0; i < 1000; ++i) NextRandom();
  EXPECT_EQ(GetRandomSeed(), 1675040837u);
}

TEST_F(RandomTest, GetRandomBelowOneReturnsZeroWithoutStepping) {
  for (int n : {0, -1, -32768}) {
    EXPECT_EQ(GetRandom(n), 0);
    EXPECT_EQ(GetRandomSeed(), 214013u) << n;
  }
}

TEST_F(RandomTest, GetRandomOfOneIsZeroAndSteps) {
  EXPECT_EQ(GetRandom(1), 0);
  EXPECT_EQ(GetRandomSeed(), 2854422220u);
}

TEST_F(RandomTest, GetRandomAndPercentTakeTheRemainderOfOneStep) {
  EXPECT_EQ(GetRandom(100), 10787 % 100);
  EXPECT_EQ(GetRandomPercent(), 25583 % 100);
  EXPECT_EQ(GetRandom(1000000), 12533);  // n above 32768 still yields 0..32767
}

TEST_F(RandomTest, SeedRandomUsesCalendarSeconds) {
  const auto before = static_cast<DWORD>(std::time(nullptr));
  const DWORD seed = SeedRandom();
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, before + 2);
  EXPECT_EQ(GetRandomSeed(), seed);
}

TEST_F(RandomTest, AFixedSeedReplacesTheCalendarUntilCleared) {
  FixRandomSeed(12345);
  for (int i = 0; i < 2; ++i) {  // every seeding (the game's and the engine's) lands on it
    NextRandom();
    EXPECT_EQ(SeedRandom(), 12345u);
    EXPECT_EQ(GetRandomSeed(), 12345u);
  }
  ClearFixedRandomSeed();
  EXPECT_GE(SeedRandom(), static_cast<DWORD>(std::time(nullptr)) - 2);
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTestClock(100000); }
  void TearDown() override { ClearTestClock(); }
};

TEST_F(ClockTest, NowIsTheMultimediaTimer) {
  EXPECT_EQ(GetNowTime(), 100000u);
  AdvanceTestClock(25);
  EXPECT_EQ(GetNowTime(), 100025u);
}

TEST_F(ClockTest, IntervalCountsBothDirections) {
  struct Case {
    DWORD start;
    int interval;
    int inside;
  } cases[] = {
      {100000, 100, 1},  // now
      {99900, 100, 0},   // 100 ms in the past
      {99901, 100, 1},
      {100050, 100, 1},  // 50 ms in the future
      {100000, 0, 0},    // an empty interval is never inside
      {100000, -5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTimeInInterval(c.start, c.interval), c.inside) << c.start << " " << c.interval;
}

TEST_F(ClockTest, IntervalSurvivesTheTimerWrap) {
  SetTestClock(20);
  EXPECT_EQ(IsTimeInInterval(0xFFFFFFF0u, 100), 1);  // 36 ms ago across the wrap
  EXPECT_EQ(IsTimeInInterval(0xFFFFFFF0u, 36), 0);
}


// Under a test clock, which moves only when the program sleeps, the wait ends where the
// interval does (it spun for ever before); a start in the future waits until it is that far past.
TEST_F(ClockTest, WaitIntervalEndsUnderATestClock) {
  struct Case {
    DWORD start;
    int interval;
    DWORD end;
  } cases[] = {
      {100000, 25, 100025},
      {99990, 25, 100015},
      {99900, 25, 100000},   // already past: no wait
      {100010, 25, 100035},  // 10 ms ahead: until 25 ms after it
      {100000, 0, 100000},
  };
  for (const Case& c : cases) {
    SetTestClock(100000);
    WaitInterval(c.start, c.interval);
    EXPECT_EQ(GetNowTime(), c.end) << c.start << " " << c.interval;
  }
}

}  // namespace
