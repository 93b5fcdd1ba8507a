// Rolling numbers under the test clock: the values a roll shows step by step, its pace, a target
// that moves during a roll, and the three numbers that follow a roster entry.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/fight_man_data.h"
#include "game/battle/menu/rolling_number.h"
#include "game/data/role_data.h"
#include "platform/win32/win_time.h"

namespace wq7::test {
namespace {

class RollingNumberTest : public ::testing::Test {
 protected:
  RollingNumberTest() { SetTestClock(100000); }
  ~RollingNumberTest() override { ClearTestClock(); }

  // Updates once per frame of nFrameMs until the roll has ended; the values shown, one per change.
  static std::vector<int> Roll(RollingNumber& n, DWORD nFrameMs, int nFrames = 200) {
    std::vector<int> shown;
    int last = n.m_nShown;
    for (int i = 0; i < nFrames; ++i) {
      n.Update();
      if (n.m_nShown != last) shown.push_back(last = n.m_nShown);
      if (!n.m_bRunning && n.m_nShown == n.GetTarget()) break;
      AdvanceTestClock(nFrameMs);
    }
    return shown;
  }
};

TEST_F(RollingNumberTest, RollsShowTheirStepsAndEndOnTheTarget) {
  struct Case {
    int nFrom, nTo, nSteps;
    std::vector<int> shown;
  } cases[] = {
      {50, 20, 10, {47, 44, 41, 38, 35, 32, 29, 26, 23, 20}},
      {0, 7, 4, {1, 2, 3, 7}},
      {0, 5, 10, {1, 2, 3, 4, 5}},  // a step of 0 becomes 1 and stops at the target
      {100, 0, 10, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {0, 105, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 105}},
      {3, 0, 10, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    RollingNumber n(c.nFrom);
    n.SetSpeed(10, c.nSteps);
    n.SetTarget(c.nTo);
    EXPECT_EQ(Roll(n, 10), c.shown) << c.nFrom << " to " << c.nTo << " in " << c.nSteps;
    EXPECT_FALSE(n.IsRolling());
  }
}

TEST_F(RollingNumberTest, AStepWaitsForItsInterval) {
  RollingNumber n(0);
  n.SetSpeed(40, 2);
  n.SetTarget(10);
  n.Update();  // starts the roll, no step yet
  EXPECT_TRUE(n.IsRolling());
  AdvanceTestClock(39);
  n.Update();
  EXPECT_EQ(n.m_nShown, 0);
  AdvanceTestClock(1);
  n.Update();
  EXPECT_EQ(n.m_nShown, 5);
  n.SetSpeed(-1, -1);  // restores 10 ms and 10 steps for the next roll
  EXPECT_EQ(n.m_nInterval, 10);
  EXPECT_EQ(n.m_nStepCount, 10);
}

TEST_F(RollingNumberTest, ATargetChangedDuringARollIsReachedByItsLastStep) {
  RollingNumber n(0);
  n.SetTarget(100);
  n.Update();
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    AdvanceTestClock(10);
    n.Update();
    shown.push_back(n.m_nShown);
  }
  EXPECT_EQ(shown, (std::vector<int>{10, 20, 30}));
  n.SetTarget(35);  // the roll keeps its step of 10: 40 passes 35 and ends there
  AdvanceTestClock(10);
  n.Update();
  EXPECT_EQ(n.m_nShown, 35);
  RollingNumber far(0);
  far.SetTarget(100);
  far.Update();
  for (int i = 0; i < 5; ++i) AdvanceTestClock(10), far.Update();
  far.SetTarget(1000);
  std::vector<int> rest;
  for (int i = 0; i < 5; ++i) AdvanceTestClock(10), far.Update(), rest.push_back(far.m_nShown);
  EXPECT_EQ(rest, (std::vector<int>{60, 70, 80, 90, 1000}));
}

TEST_F(RollingNumberTest, GaugeNumbersFollowTheEntryAndLeaveARolelessOneAlone) {
  RoleDataStruct role{};
  role.nHP = 40, role.nMP = 9;
  FightManStruct entry{};
  entry.pRoleData = &role;
  entry.nGauge = 10000;
  RoleGaugeNumbers g;
  g.SetEntry(&entry);
  g.Update();
  EXPECT_EQ(g.GetHpTarget(), 40);
  EXPECT_EQ(g.GetMpTarget(), 9);
  EXPECT_EQ(g.GetGaugeTarget(), 10000);
  for (int i = 0; i < 12; ++i) AdvanceTestClock(10), g.Update();
  EXPECT_EQ(g.m_Hp.m_nShown, 40);
  EXPECT_EQ(g.m_Gauge.m_nShown, 10000);

  entry.pRoleData = nullptr;
  entry.nGauge = 0;
  for (int i = 0; i < 12; ++i) AdvanceTestClock(10), g.Update();
  EXPECT_EQ(g.m_Gauge.m_nShown, 10000);
  EXPECT_EQ(g.GetGaugeTarget(), 10000);
}

TEST_F(RollingNumberTest, NamesAreBoundedByTheirField) {
  RoleGaugeNumbers g;
  g.SetName("0123456789012345678");  // 19 bytes and the NUL fit
  EXPECT_STREQ(g.GetName(), "0123456789012345678");
  g.SetName("0123456789012345678901234");
  EXPECT_STREQ(g.GetName(), "0123456789012345678");
  g.SetName(nullptr);
  EXPECT_STREQ(g.GetName(), "");
}

}  // namespace
}  // namespace wq7::test
