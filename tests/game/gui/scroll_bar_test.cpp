#include "game/gui/panels/scroll_bar.h"

#include <gtest/gtest.h>

#include "platform/win32/win_time.h"

namespace {

// 13 rows of 40 items; up arrow, a 200-pixel track with a 20-pixel thumb, down arrow, in one
// column at x 100..116.
constexpr int kScrollBarX = 100, kScrollBarTrackTop = 70;

class ScrollBarTest : public ::testing::Test {
 protected:
  ScrollBarTest() {
    SetTestClock(5000);
    ScrollBarLayout layout{};
    layout.UpX = kScrollBarX, layout.UpY = 50, layout.UpWidth = 16, layout.UpHeight = 16;
    layout.DownX = kScrollBarX, layout.DownY = 274, layout.DownWidth = 16, layout.DownHeight = 16;
    layout.TrackX = kScrollBarX, layout.TrackY = kScrollBarTrackTop, layout.TrackWidth = 16, layout.TrackHeight = 200;
    layout.ThumbHeight = 20;
    layout.PageSize = 13;
    ScrollBarLinks links{};
    links.pLastArrow = &m_nLastArrow;
    links.pLastArrowTime = &m_dwLastArrowTime;
    links.pTopIndex = &m_nTop;
    links.pCursorRow = &m_nRow;
    links.pChanged = &m_bChanged;
    m_Bar.Init(layout, links);
    m_Bar.SetItemCount(40, 0);
  }
  ~ScrollBarTest() override { ClearTestClock(); }

  // One frame: the mouse at (x, y), then Process.
  int Frame(int x, int y, int held, int clicked = 0) {
    m_nKey = 0;
    m_Bar.SetInput(x, y, &m_nKey, 0);
    return m_Bar.Process(held, clicked);
  }
  // Grabs the thumb 5 pixels below its top and drags it to thumb position pos.
  void DragThumbTo(int pos) {
    const int grab = kScrollBarTrackTop + m_Bar.GetThumbPos() + 5;
    ASSERT_EQ(Frame(kScrollBarX + 8, grab, 1), 1);
    ASSERT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + pos + 5, 1), 1);
  }

  ScrollBarClass m_Bar;
  int m_nKey = 0, m_nLastArrow = 0, m_nTop = 0, m_nRow = 0, m_bChanged = 0;
  DWORD m_dwLastArrowTime = 0;
};

TEST_F(ScrollBarTest, DraggingTheThumbMapsItsPositionOntoTheTopIndex) {
  struct Case {
    int pos, thumb, top;
  };
  // 27 rows beyond the page over 180 pixels of travel; past either end the thumb stops.
  for (const Case c : {Case{90, 90, 13}, Case{180, 180, 27}, Case{179, 179, 26}, Case{190, 180, 27},
                       Case{-3, 0, 0}}) {
    SCOPED_TRACE(c.pos);
    m_Bar.SetItemCount(40, 0);
    m_nTop = -1, m_bChanged = 0;
    DragThumbTo(c.pos);
    EXPECT_EQ(m_Bar.GetThumbPos(), c.thumb);
    EXPECT_EQ(m_nTop, c.top);
    EXPECT_EQ(m_bChanged, 1);
    Frame(kScrollBarX + 8, 10, 0);  // off the bar: the drag ends
  }
}

TEST_F(ScrollBarTest, DragResetsACursorRowThatWouldPassTheList) {
  m_nRow = 12;
  DragThumbTo(180);  // top 27 + row 12 = 39: still inside
  EXPECT_EQ(m_nRow, 12);
  m_Bar.SetItemCount(38, 0);  // a shorter list: top 25 + 12 = 37 inside, so the row stays
  DragThumbTo(180);
  EXPECT_EQ(m_nTop, 25);
  m_nRow = 14;  // 25 + 14 = 39 passes 38
  Frame(kScrollBarX + 8, kScrollBarTrackTop + 185, 1);
  EXPECT_EQ(m_nRow, 0);
}

TEST_F(ScrollBarTest, ThumbPositionFollowsTheListWithASinglePrecisionRatio) {
  struct Case {
    int count, top, thumb;
  };
  // 180 / 27 in single precision is a hair under 6.6667; the last page sits exactly at the end.
  for (const Case c : {Case{40, 27, 180}, Case{40, 13, 86}, Case{40, 0, 0}, Case{13, 0, 0}, Case{5, 0, 0},
                       // 180 / 30 = 6 exactly; 180 / 45 = 4
                       Case{43, 10, 60}, Case{58, 9, 36}}) {
    SCOPED_TRACE(c.count);
    m_Bar.SetItemCount(c.count, c.top);
    EXPECT_EQ(m_Bar.GetThumbPos(), c.thumb);
  }
  // 100 pixels over 30 rows: the ratio rounded to single precision is below 10/3, so three rows
  // give 9, not 10.
  ScrollBarLayout layout;
  m_Bar.GetLayout(&layout);
  layout.TrackHeight = 120;
  m_Bar.Init(layout, m_Bar.GetLinks());
  m_Bar.SetItemCount(43, 3);
  EXPECT_EQ(m_Bar.GetThumbPos(), 9);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsEvery100MsAndTheOtherArrowFiresAtOnce) {
  EXPECT_EQ(Frame(kScrollBarX + 8, 55, 1), 0);
  EXPECT_EQ(m_nKey, SCROLL_KEY_UP_ARROW);
  EXPECT_EQ(m_Bar.GetLinks().ArrowFired, 1);
  AdvanceTestClock(99);
  Frame(kScrollBarX + 8, 55, 1);
  EXPECT_EQ(m_nKey, 0);
  AdvanceTestClock(1);
  Frame(kScrollBarX + 8, 55, 1);
  EXPECT_EQ(m_nKey, SCROLL_KEY_UP_ARROW);
  Frame(kScrollBarX + 8, 280, 1);
  EXPECT_EQ(m_nKey, SCROLL_KEY_DOWN_ARROW);
  EXPECT_EQ(m_nLastArrow, 2);
  Frame(kScrollBarX + 8, 55, 0);  // not held: nothing
  EXPECT_EQ(m_nKey, 0);
}

TEST_F(ScrollBarTest, TrackClicksGivePageKeysWithoutGrabbingTheThumb) {
  m_Bar.SetItemCount(40, 13);  // thumb at 86..106
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 10, 0, 1), 0);
  EXPECT_EQ(m_nKey, SCROLL_KEY_PAGE_UP);
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 150, 0, 1), 0);
  EXPECT_EQ(m_nKey, SCROLL_KEY_PAGE_DOWN);
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 95, 0, 1), 0);  // on the thumb: nothing
  EXPECT_EQ(m_nKey, 0);
  // A later frame with the button held on the thumb grabs it.
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 95, 1), 1);
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 95, 1), 1);
  // A click ends the drag: the next held frame off the thumb moves nothing.
  Frame(kScrollBarX + 8, kScrollBarTrackTop + 95, 0, 1);
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 150, 1), 0);
}

TEST_F(ScrollBarTest, DragSurvivesUpTo20PixelsBesideTheTrack) {
  const int right = kScrollBarX + 16;
  for (int offset : {15, 20}) {
    SCOPED_TRACE(offset);
    DragThumbTo(40);
    EXPECT_EQ(Frame(right + offset, kScrollBarTrackTop + 65, 1), 1);
    EXPECT_EQ(m_Bar.GetThumbPos(), 60);
    Frame(kScrollBarX + 8, 10, 0);
  }
  DragThumbTo(40);
  EXPECT_EQ(Frame(right + 21, kScrollBarTrackTop + 65, 1), 0);
  EXPECT_EQ(m_Bar.GetThumbPos(), 40);
  // Ended: back in the column, held below the thumb, nothing is dragged.
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 100, 1), 0);
  EXPECT_EQ(Frame(kScrollBarX - 1, kScrollBarTrackTop + 45, 1), 0);  // left of the track without a drag
}

TEST_F(ScrollBarTest, ShortListIgnoresTheMouse) {
  m_Bar.SetItemCount(12, 0);
  EXPECT_EQ(Frame(kScrollBarX + 8, kScrollBarTrackTop + 5, 1), 0);
  EXPECT_EQ(Frame(kScrollBarX + 8, 55, 1), 0);
  EXPECT_EQ(m_nKey, 0);
  EXPECT_EQ(m_nLastArrow, 0);
}

TEST_F(ScrollBarTest, RectSpansBothArrows) {
  RECT rect;
  m_Bar.GetRect(&rect);
  EXPECT_EQ(rect.left, kScrollBarX);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right, kScrollBarX + 16);
  EXPECT_EQ(rect.bottom, 290);
}

}  // namespace
