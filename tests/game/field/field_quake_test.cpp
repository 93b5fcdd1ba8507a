// The screen quake: the random shake's patterns and length, the swing, endless quakes and
// stopping one, on a scrolling map whose view starts in its middle.
#include "game/field/field_quake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/core/clock.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

// Fixture for a quake on a blank 1600 by 1000 map. The tests tell a quake's effect only by how far
// the view has left its start at (400, 200).
class FieldQuakeTest : public MapTest {
 protected:
  void SetUp() override {
    MapRecordStruct r = TestMapRecord(1, "one");
    r.bScroll = 1;
    sampledata::SampleMapData d = sampledata::SampleMapData::Blank(1600, 1000);
    d.nBlockWidth = d.nBlockHeight = 200;
    LoadOne(d, r).SetViewOrigin(400, 200);
    // The shakes are random, so the seed is reset before each test, and its draws don't hang on
    // what ran earlier.
    ResetRandomSeed();
  }
  std::pair<int, int> View() const {
    int x = 0, y = 0;
    m_pMap->GetViewOrigin(&x, &y);
    return {x, y};
  }
  // The view after each of n steps.
  std::vector<std::pair<int, int>> Steps(int n) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) {
      StepFieldQuake(&m_Quake, m_pMap.get());
      out.push_back(View());
    }
    return out;
  }
  // Zeroed, so mode 0: no quake is running until a test sets one.
  FieldQuakeStruct m_Quake = {};
};

// Code 26 is length 2, pattern 6 (vertical, up to 20 a step). The view moves for length + 1 = 3
// steps, and the next one puts it back.
TEST_F(FieldQuakeTest, Code26ShakesVerticallyOnThreeFramesAndRestoresOnTheFourth) {
  SetFieldQuake(&m_Quake, m_pMap.get(), 1, 26);
  const auto views = Steps(4);
  bool bMoved = false;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(views[i].first, 400) << i;
    // Steps add up from frame to frame, hence three times the span. A single step may be 0, so
    // only some frame has to show a move.
    EXPECT_LE(std::abs(views[i].second - 200), 3 * 20) << i;
    bMoved |= views[i].second != 200;
  }
  EXPECT_TRUE(bMoved);
  EXPECT_EQ(views[3], std::make_pair(400, 200));
  EXPECT_EQ(m_Quake.nMode, 0);
}

TEST_F(FieldQuakeTest, EachPatternShakesItsAxesWithinItsSpan) {
  const struct {
    int pattern;
    int maxX, maxY;
  } cases[] = {{1, 6, 0}, {2, 12, 0}, {3, 20, 0}, {4, 0, 6}, {5, 0, 12}, {6, 0, 20}, {7, 6, 6}, {8, 12, 12}, {9, 20, 20}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetFieldQuake(&m_Quake, m_pMap.get(), 1, c.pattern);  // length 0: endless
    int seenX = 0, seenY = 0;
    for (int i = 0; i < 200; ++i) {
      StepFieldQuake(&m_Quake, m_pMap.get());
      // Checks the step rather than the view, which can drift further than one span as steps
      // accumulate.
      EXPECT_LE(std::abs(m_Quake.nStepX), c.maxX);
      EXPECT_LE(std::abs(m_Quake.nStepY), c.maxY);
      seenX = std::max(seenX, std::abs(m_Quake.nStepX));
      seenY = std::max(seenY, std::abs(m_Quake.nStepY));
    }
    // The span's end must be reached as well as kept to; 200 steps give the draws room for that.
    EXPECT_EQ(seenX, c.maxX);
    EXPECT_EQ(seenY, c.maxY);
    EXPECT_EQ(m_Quake.nMode, 1) << "an endless quake runs until stopped";
    SetFieldQuake(&m_Quake, m_pMap.get(), 0, 0);
    EXPECT_EQ(View(), std::make_pair(400, 200)) << "stopping puts the view back";
  }
}

// 30502 splits into length 3, x swing 5 and y swing 2. Four swings go out and back in turn, and
// the fifth step ends the quake.
TEST_F(FieldQuakeTest, Code30502SwingsByFiveAndTwoWithAlternatingSign) {
  SetFieldQuake(&m_Quake, m_pMap.get(), 2, 30502);
  EXPECT_EQ(m_Quake.nLength, 3);
  const auto views = Steps(5);
  const std::vector<std::pair<int, int>> want = {{395, 198}, {400, 200}, {395, 198}, {400, 200}, {400, 200}};
  EXPECT_EQ(views, want);
  EXPECT_EQ(m_Quake.nMode, 0);
}

TEST_F(FieldQuakeTest, ANewQuakeDuringOneKeepsTheFirstSavedView) {
  // 1010 has length 0, so this swing of 10 and 10 is endless and still running when the next quake
  // replaces it.
  SetFieldQuake(&m_Quake, m_pMap.get(), 2, 1010);
  Steps(1);
  ASSERT_NE(View(), std::make_pair(400, 200));
  SetFieldQuake(&m_Quake, m_pMap.get(), 1, 3);
  Steps(5);
  SetFieldQuake(&m_Quake, m_pMap.get(), 0, 0);
  // Had the second quake saved the view afresh, stopping would return to the displaced place
  // instead.
  EXPECT_EQ(View(), std::make_pair(400, 200));
  SetFieldQuake(&m_Quake, m_pMap.get(), 0, 0);  // stopping twice changes nothing
  EXPECT_EQ(View(), std::make_pair(400, 200));
}

}  // namespace
}  // namespace wq7::test
