// Marks over people (commands 151..180) in the real game on the sample set's map 1: the mark
// image, direction and lift packed in the second argument, repeats of the same mark, the limit
// of 20, set-ups that fail, and the marks drawn over the walker.
#include <gtest/gtest.h>

#include <vector>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kMarkWalker = 33;  // map 1's townsman

class FieldMarkTest : public GameFixture {};

TEST_F(FieldMarkTest, MarksOverPeopleRepeatRefuseTheTwentyFirstAndShowOverTheMan) {
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=1 /w"), 1);
  PeopleClass& p = *g_pPeople;
  p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
  g_GameState.FrameInterval = 0;
  ManClass* pWalker = p.GetManData(kMarkWalker, 0);
  ASSERT_NE(pWalker, nullptr);
  int wx = 0, wy = 0;
  pWalker->GetPosition(&wx, &wy);

  // Code 160: image 5010; -36: direction 6 (action 7), lift -3.
  p.RunEventCommand(160, kMarkWalker, -36, 0);
  ASSERT_EQ(p.m_iMarkCount, 1);
  const FieldMarkStruct& first = p.m_MarkInfo[0];
  EXPECT_EQ(first.nMarkedMan, kMarkWalker);
  EXPECT_EQ(first.nMarkId, 5010);
  EXPECT_EQ(first.nDirection, 6);
  EXPECT_EQ(first.nRepeat, 1);
  int mx = 0, my = 0;
  p.m_pMarkMan[0]->GetPosition(&mx, &my);
  EXPECT_EQ(mx, wx);
  EXPECT_EQ(my, wy - 3 - 150);
  EXPECT_EQ(p.m_pMarkMan[0]->GetNowAction(), 7);
  // The same mark again counts up to 100 and makes no second mark.
  for (int i = 0; i < 150; ++i) p.RunEventCommand(160, kMarkWalker, -36, 0);
  EXPECT_EQ(p.m_iMarkCount, 1);
  EXPECT_EQ(p.m_MarkInfo[0].nRepeat, 100);

  // A ring (image 5008, direction 8, lift 0) over the lead; drawn with the view on both men.
  RoleManClass* pLead = p.GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  int lx = 0, ly = 0;
  pLead->GetPosition(&lx, &ly);
  p.RunEventCommand(158, pLead->GetManID(), 8, 0);
  ASSERT_EQ(p.m_iMarkCount, 2);
  p.RunEventCommand(43, (wx + lx) / 2, (wy + ly) / 2 - 100, 0);
  for (int i = 0; i < 3; ++i) Frame();
  UINT width = 0;
  const std::vector<DWORD> px = ReadScreen("field_marks.png", &width);
  ASSERT_GT(width, 0u);
  int vx = 0, vy = 0;
  p.m_pMap->GetViewOrigin(&vx, &vy);
  auto at = [&](int x, int y) {
    x += g_iMapOffsetX - vx, y += g_iMapOffsetY - vy;
    EXPECT_TRUE(x >= 0 && y >= 0 && x < static_cast<int>(width)) << x << "," << y;
    return px[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xFFFFFF;
  };
  // The ring centres 10 pixels above its foot (150 above the lead's), 7 pixels out it is white;
  // its middle is not drawn. The walker's arrow (direction 6) points left: its shaft runs right
  // of its centre.
  EXPECT_EQ(at(lx + 7, ly - 150 - 10), 0xFFFFFFu);
  EXPECT_NE(at(lx, ly - 150 - 10), 0xFFFFFFu);
  EXPECT_EQ(at(wx + 5, wy - 153 - 10) >> 16, 0xFFu) << "the arrow's shaft is orange";
  EXPECT_NE(at(wx, wy - 153 - 10 - 5) >> 16, 0xFFu) << "nothing above the shaft";

  // Refused: a man not on the map; the lantern (image 5001) has no action 4, so its set-up fails.
  p.RunEventCommand(165, 999, 0, 0);
  p.RunEventCommand(151, kMarkWalker, 3, 0);
  EXPECT_EQ(p.m_iMarkCount, 2);

  // Up to 20 marks (other images and directions), then the 21st is refused.
  for (int d = 0; p.m_iMarkCount < 20 && d < 30; ++d) p.RunEventCommand(170 + d / 9, kMarkWalker, 1 + d % 9, 0);
  EXPECT_EQ(p.m_iMarkCount, 20);
  p.RunEventCommand(175, kMarkWalker, 2, 0);
  EXPECT_EQ(p.m_iMarkCount, 20);
  EXPECT_NE(p.m_MarkInfo[19].nMarkId, 5025);
}

TEST_F(FieldMarkTest, DirectionZeroShowsTheMarksFirstAction) {
  SetTestClock(100000);
  ASSERT_EQ(StartGame("MAP=1 /w"), 1);
  PeopleClass& p = *g_pPeople;
  p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
  ASSERT_NE(p.GetManData(kMarkWalker, 0), nullptr);
  // (packed, direction, action): direction 0 with and without a lift, and the last direction.
  const struct {
    int nPacked, nDirection, nAction;
  } cases[] = {{0, 0, 1}, {-20, 0, 1}, {9, 9, 10}};
  for (const auto& c : cases) {
    const int nBefore = p.m_iMarkCount;
    p.RunEventCommand(157, kMarkWalker, c.nPacked, 0);
    if (c.nPacked == -20) {
      // Same man, image and direction as the first: a repeat, not a new mark.
      EXPECT_EQ(p.m_iMarkCount, nBefore);
      EXPECT_EQ(p.m_MarkInfo[0].nRepeat, 2);
      continue;
    }
    ASSERT_EQ(p.m_iMarkCount, nBefore + 1) << c.nPacked;
    EXPECT_EQ(p.m_MarkInfo[nBefore].nDirection, c.nDirection);
    EXPECT_EQ(p.m_pMarkMan[nBefore]->GetNowAction(), c.nAction);
  }
}

}  // namespace
}  // namespace wq7::test
