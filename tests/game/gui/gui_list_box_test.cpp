// The list box through its dialog, and the scroll bar alone.
#include "game/gui/toolkit/gui_list_box.h"

#include <gtest/gtest.h>

#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/gui_fixture.h"

namespace {

using wq7::test::GUIDialogTest;
using wq7::test::GUIEvent;

constexpr int kList = 30;
// Font "Arial" 14 of slot 0 and a border of 6: a 70-high list shows (70 - 12) / 14 = 4 rows.
constexpr int kRowHeight = 14, kTextTop = 6, kHeight4Rows = 70, kWidth = 100;

class GUIListBoxTest : public GUIDialogTest {
 protected:
  // Items are named after their index. A failed ASSERT here leaves only this helper, and the
  // calling test goes on.
  void Make(int columns, int items) {
    ASSERT_EQ(m_Dialog.AddListBox(kList, 0, 0, kWidth, kHeight4Rows, 0, columns, &m_pList), S_OK);
    for (int i = 0; i < items; ++i) ASSERT_EQ(m_pList->AddItem(std::to_string(i).c_str(), nullptr), S_OK);
  }
  // Drawing sets the row height from the font; without a device nothing shows.
  void Draw() {
    // With the flag already set, Render leaves the page size alone, so the tests keep the 4 rows
    // computed from the height.
    g_bGUIListBoxPageSizeSet = true;
    m_pList->Render(nullptr, 0.0f);
  }
  CGUIScrollBar* Bar() { return m_pList->GetScrollBar(); }
  int Selected() { return m_pList->GetSelectedIndex(); }
  // Columns start 106 apart and rows 14 apart. Row 1, column 1 gives (126, 23), a point 20 pixels
  // into the column and 3 into the row.
  POINT ItemPoint(int row, int column) { return {column * (kWidth + 6) + 20, kTextTop + row * kRowHeight + 3}; }

  CGUIListBox* m_pList = nullptr;
};

TEST_F(GUIListBoxTest, KeysMoveBySingleItemsColumnsAndPages) {
  Make(3, 10);
  ASSERT_EQ(Bar()->GetPageSize(), 4);
  struct Case {
    WPARAM key;
    int from, to;
  };
  // With 3 columns, up and down move by 3, and left and right by 1. A page is 4 x 3 - 1 = 11
  // items. Targets outside 0..9 are clamped: 8 + 3 = 11 becomes 9, and 1 - 3 becomes 0.
  const Case cases[] = {
      {VK_DOWN, 4, 7}, {VK_UP, 4, 1}, {VK_RIGHT, 4, 5}, {VK_LEFT, 4, 3}, {VK_RIGHT, 9, 9}, {VK_DOWN, 8, 9},
      {VK_UP, 1, 0},   {VK_HOME, 4, 0}, {VK_END, 4, 9}, {VK_NEXT, 0, 9}, {VK_PRIOR, 9, 0},
  };
  for (const Case& c : cases) {
    m_pList->SelectItem(c.from);
    // SelectItem sends an event of its own, so the recorder is emptied before the key whose
    // effects are checked.
    m_Recorder.events.clear();
    m_Recorder.sounds.clear();
    EXPECT_TRUE(Key(WM_KEYDOWN, c.key)) << c.key;
    EXPECT_EQ(Selected(), c.to) << "key " << c.key << " from " << c.from;
    EXPECT_TRUE(m_Recorder.events.empty());  // key moves send no event
    // Right on the last item changes nothing and stays silent, yet the key still counts as taken.
    EXPECT_EQ(m_Recorder.sounds.size(), c.from == c.to ? 0u : 1u);
  }
  EXPECT_FALSE(Key(WM_KEYDOWN, 'A'));
  EXPECT_FALSE(Key(WM_KEYUP, VK_DOWN));
}

TEST_F(GUIListBoxTest, PageDownWithPage4AndTwoColumnsMovesBy7AndScrolls) {
  Make(2, 20);
  m_pList->SelectItem(0);
  // The step is 4 rows x 2 columns - 1 = 7, so the selection goes 0, 7, 14 and one item stays in
  // view between pages.
  EXPECT_TRUE(Key(WM_KEYDOWN, VK_NEXT));
  EXPECT_EQ(Selected(), 7);
  EXPECT_TRUE(Key(WM_KEYDOWN, VK_NEXT));
  EXPECT_EQ(Selected(), 14);
  // 4 rows of 2 show items 7..14.
  EXPECT_EQ(Bar()->GetTrackPos(), 7);
}

TEST_F(GUIListBoxTest, EnterAndSpaceActivate) {
  Make(1, 3);
  // Each key sends its own selection event and plays sound 902, just as a mouse click on an item
  // does.
  for (WPARAM key : {VK_RETURN, VK_SPACE}) EXPECT_TRUE(Key(WM_KEYDOWN, key));
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_LISTBOX_SELECTION, kList}, {EVENT_LISTBOX_SELECTION, kList}}));
  EXPECT_EQ(m_Recorder.sounds, (std::vector<int>{902, 902}));
}

TEST_F(GUIListBoxTest, KeysOnAnEmptyListAreTakenAndChangeNothing) {
  Make(1, 0);
  // An empty list still swallows the key but keeps -1 as its selection. Only disabling the list
  // lets the key through to others.
  EXPECT_TRUE(Key(WM_KEYDOWN, VK_DOWN));
  EXPECT_EQ(Selected(), -1);
  m_pList->SetEnabled(false);
  EXPECT_FALSE(Key(WM_KEYDOWN, VK_DOWN));
}

TEST_F(GUIListBoxTest, WheelScrollsBySystemLinesPerNotch) {
  Make(1, 20);
  // Fixes the lines per notch, so the expected positions do not depend on the machine's mouse
  // settings.
  SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  struct Case {
    short delta;
    int from, to;
  };
  // A notch is 120, so 240 moves 2 x 3 = 6 lines, from 10 to 4. Half a notch, 60, moves nothing,
  // and from position 1 a full notch stops at 0.
  for (Case c : {Case{120, 10, 7}, {-120, 10, 13}, {240, 10, 4}, {60, 10, 10}, {120, 1, 0}}) {
    // Scroll takes a distance, not a position, so the starting point is reached through the
    // difference.
    Bar()->Scroll(c.from - Bar()->GetTrackPos());
    ASSERT_EQ(Bar()->GetTrackPos(), c.from);
    // The point (500, 500) lies outside the list, so the wheel does not depend on hovering. The
    // cast to WORD keeps the sign bits of a negative delta in the high half of wParam.
    EXPECT_TRUE(Mouse(WM_MOUSEWHEEL, 500, 500, MAKEWPARAM(0, static_cast<WORD>(c.delta))));
    EXPECT_EQ(Bar()->GetTrackPos(), c.to) << c.delta;
  }
}

TEST_F(GUIListBoxTest, HoveringSelectsSilentlyAndAClickOnAnEnabledItemSends1794) {
  Make(2, 6);
  // Hit testing needs the row height, which the list learns only when it is drawn.
  Draw();
  // Items run across the columns first: row 1, column 1 of 2 is item 1 x 2 + 1 = 3.
  EXPECT_TRUE(Mouse(WM_MOUSEMOVE, ItemPoint(1, 1).x, ItemPoint(1, 1).y));
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(m_Recorder.events.empty());
  EXPECT_TRUE(m_Recorder.sounds.empty());

  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, ItemPoint(2, 0).x, ItemPoint(2, 0).y));
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_LISTBOX_SELECTION, kList}}));
  EXPECT_EQ(m_Recorder.sounds, (std::vector<int>{902}));

  // A disabled item refuses the click, so the message is not taken and the selection remains on
  // item 4.
  m_pList->GetItem(5)->bEnabled = false;
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, ItemPoint(2, 1).x, ItemPoint(2, 1).y));
  EXPECT_EQ(Selected(), 4);
  // Below the items but inside a column: taken, nothing selected.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, ItemPoint(3, 0).x, ItemPoint(3, 0).y));
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(m_Recorder.events.size(), 1u);
  // Outside every column.
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 3 * (kWidth + 6) + 20, 10));
}

TEST_F(GUIListBoxTest, RowsCountFromTheScrollPosition) {
  Make(1, 10);
  Draw();
  // Position 5 is the first visible item, so the second row is item 5 + 1 = 6.
  Bar()->Scroll(5);
  Mouse(WM_MOUSEMOVE, ItemPoint(1, 0).x, ItemPoint(1, 0).y);
  EXPECT_EQ(Selected(), 6);
}

TEST_F(GUIListBoxTest, RemovingTheSelectedLastItemSelectsTheNewLast) {
  Make(1, 5);
  m_pList->SelectItem(4);
  // Drops the event of SelectItem, so the one found below belongs to the removal.
  m_Recorder.events.clear();
  // Index 4 no longer exists after the removal, so the selection falls back to 3, and this change
  // is announced.
  m_pList->RemoveItem(4);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(m_pList->GetSize(), 4);
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_LISTBOX_SELECTION, kList}}));
  m_pList->RemoveItem(7);  // outside: nothing
  EXPECT_EQ(m_Recorder.events.size(), 1u);
  m_pList->RemoveItem(0);
  EXPECT_EQ(Selected(), 2);  // 3 is past the new end of 3 items
}

TEST_F(GUIListBoxTest, SelectItemClampsAndAlwaysSendsExceptOnAnEmptyList) {
  Make(1, 0);
  m_pList->SelectItem(0);
  EXPECT_TRUE(m_Recorder.events.empty());
  for (int i = 0; i < 3; ++i) m_pList->AddItem("x", nullptr);
  m_pList->SelectItem(9);
  EXPECT_EQ(Selected(), 2);
  // Item 2 is selected already, yet this call sends an event again. With the clamped 9 and -4,
  // that makes the three counted below.
  m_pList->SelectItem(2);
  m_pList->SelectItem(-4);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(m_Recorder.events.size(), 3u);
  EXPECT_EQ(m_pList->GetSelectedIndex(-2), -1);
}

TEST_F(GUIListBoxTest, ItemsKeepTheScrollRangeAndTheirText) {
  Make(1, 0);
  // In an empty list only index 0, equal to the size, can be inserted at. Index 1 would leave a
  // gap.
  EXPECT_EQ(m_pList->InsertItem(1, "x", nullptr), E_INVALIDARG);
  int data = 0;
  // The text is cut to 255 characters without an error. The insertion at 0 that follows pushes
  // this item, with its data pointer, to index 1.
  EXPECT_EQ(m_pList->InsertItem(0, std::string(300, 'b').c_str(), &data), S_OK);
  EXPECT_EQ(m_pList->InsertItem(0, "first", nullptr), S_OK);
  EXPECT_STREQ(m_pList->GetItem(0)->strText, "first");
  EXPECT_EQ(std::string(m_pList->GetItem(1)->strText), std::string(255, 'b'));
  EXPECT_EQ(m_pList->GetItem(1)->pData, &data);
  EXPECT_TRUE(m_pList->GetItem(1)->bEnabled);
  EXPECT_EQ(m_pList->GetItem(2), nullptr);
  for (int i = 0; i < 8; ++i) m_pList->AddItem("y", nullptr);
  Bar()->Scroll(100);
  EXPECT_EQ(Bar()->GetTrackPos(), 10 - 4);  // range (0, 10)
  // Emptying the list also collapses the scroll range, which brings the position back to 0 and
  // hides the thumb.
  m_pList->RemoveAllItems();
  EXPECT_EQ(m_pList->GetSize(), 0);
  EXPECT_EQ(Bar()->GetTrackPos(), 0);
  EXPECT_FALSE(Bar()->IsThumbShown());
}

TEST_F(GUIListBoxTest, TheFirstListBoxToDrawItemsSetsItsPageOncePerRun) {
  Make(1, 10);
  CGUIListBox* second = nullptr;
  ASSERT_EQ(m_Dialog.AddListBox(31, 300, 0, kWidth, kHeight4Rows, 0, 1, &second), S_OK);
  // The second list needs an item of its own, since only a list that draws items would set its
  // page.
  second->AddItem("x", nullptr);
  // Drawing order decides: this list goes first and gets 58 / 14 + 1 = 5, where 58 is the height
  // 70 less two borders of 6. The shared flag then keeps the second list at 4.
  m_pList->Render(nullptr, 0.0f);
  second->Render(nullptr, 0.0f);
  EXPECT_EQ(Bar()->GetPageSize(), 58 / kRowHeight + 1);
  EXPECT_EQ(second->GetScrollBar()->GetPageSize(), 4);
}

TEST_F(GUIListBoxTest, ScrollBarSitsRightOfTheLastColumnWithTheScrollBarLook) {
  Make(3, 0);
  // For 3 columns of 100 the bar starts at 200 + 100 + 10 = 310.
  EXPECT_EQ(Bar()->GetBoundingBox().left, 2 * kWidth + kWidth + 10);
  EXPECT_EQ(Bar()->GetBoundingBox().right - Bar()->GetBoundingBox().left, 16);
  EXPECT_EQ(Bar()->GetBoundingBox().bottom, kHeight4Rows);
  ASSERT_EQ(Bar()->GetElementCount(), 4);
  EXPECT_EQ(Bar()->GetElement(3)->rcTexture.left, 266);
  EXPECT_EQ(m_Dialog.GetControlCount(), 1);  // the scroll bar is not listed
}

// ---- The scroll bar alone ----

// A bar 20 wide and 140 high: arrows of 20, a track of 100 from y 20 to 120.
class GUIScrollBarTest : public ::testing::Test {
 protected:
  GUIScrollBarTest() {
    // The drag state is global and not part of the bar, so it is cleared before and after each
    // test to keep a drag from carrying over.
    g_GUIScrollBarDrag = {};
    m_Bar.SetLocation(0, 0);
    m_Bar.SetSize(20, 140);
    // A fixed clock makes the arrow repeat depend only on the time each test adds.
    SetTestClock(1000);
  }
  ~GUIScrollBarTest() override {
    ClearTestClock();
    g_GUIScrollBarDrag = {};
  }
  // Range and page come first because both can move the position by clamping it. The distance to
  // scroll is worked out from what is left after that.
  void Set(int start, int end, int page, int position) {
    m_Bar.SetTrackRange(start, end);
    m_Bar.SetPageSize(page);
    m_Bar.Scroll(position - m_Bar.GetTrackPos());
  }
  bool Mouse(UINT msg, int y, int x = 10) { return m_Bar.HandleMouse(msg, POINT{x, y}, 0, 0); }

  CGUIScrollBar m_Bar;
};

TEST_F(GUIScrollBarTest, ThumbIsAtLeast8HighAndHidesWhenThePageHoldsTheRange) {
  EXPECT_EQ(m_Bar.GetTrackRect().top, 20);
  EXPECT_EQ(m_Bar.GetTrackRect().bottom, 120);
  Set(0, 100, 5, 0);
  EXPECT_TRUE(m_Bar.IsThumbShown());
  EXPECT_EQ(m_Bar.GetThumbRect().top, 20);
  EXPECT_EQ(m_Bar.GetThumbRect().bottom, 28);  // 100 x 5 / 100 = 5, raised to 8
  // 95 is the last position, 100 - 5, so the thumb must end exactly at the end of the track
  // although its height was raised to 8.
  Set(0, 100, 5, 95);
  EXPECT_EQ(m_Bar.GetThumbRect().bottom, 120);
  Set(0, 20, 5, 10);
  // The thumb is 100 x 5 / 20 = 25 high, which leaves 75 of travel for 15 positions. Position 10
  // therefore puts it at 20 + 50 = 70.
  EXPECT_EQ(m_Bar.GetThumbRect().top, 20 + 10 * 75 / 15);
  EXPECT_EQ(m_Bar.GetThumbRect().bottom, 20 + 50 + 25);
  Set(0, 4, 4, 3);
  EXPECT_FALSE(m_Bar.IsThumbShown());
  EXPECT_EQ(m_Bar.GetTrackPos(), 0);
  EXPECT_EQ(m_Bar.GetThumbRect().bottom, m_Bar.GetThumbRect().top);
}

TEST_F(GUIScrollBarTest, PositionIsReClampedIntoTheRange) {
  struct Case {
    int start, end, page, position, clamped;
  };
  // The highest position is end - page: 10 - 4 = 6. When the page is as large as the range or
  // larger, the start wins, so a page of 9 over 0..4 gives 0 and not -5.
  const Case cases[] = {
      {0, 10, 4, 8, 6}, {0, 10, 4, -2, 0}, {0, 10, 4, 3, 3}, {0, 4, 4, 3, 0}, {0, 4, 9, 2, 0}, {5, 20, 5, 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GUIClampTrackPos(c.position, c.start, c.end, c.page), c.clamped) << c.position;
    Set(c.start, c.end, c.page, c.position);
    EXPECT_EQ(m_Bar.GetTrackPos(), c.clamped) << c.position;
  }
  // Shrinking the range or growing the page re-clamps the kept position.
  Set(0, 10, 4, 6);
  // The limit falls to 10 - 5 = 5, and with the shorter range to 7 - 5 = 2. The position follows
  // both times without a call to Scroll.
  m_Bar.SetPageSize(5);
  EXPECT_EQ(m_Bar.GetTrackPos(), 5);
  m_Bar.SetTrackRange(0, 7);
  EXPECT_EQ(m_Bar.GetTrackPos(), 2);
}

TEST_F(GUIScrollBarTest, TrackClicksScrollByPageMinusOne) {
  Set(0, 20, 5, 10);  // thumb 70..95
  // y 30 is above the thumb and 110 below it. The page of 5 moves 4 either way, 10 to 6 or to 14,
  // which keeps one item in view.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 30));
  EXPECT_EQ(m_Bar.GetTrackPos(), 6);
  Set(0, 20, 5, 10);
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 110));
  EXPECT_EQ(m_Bar.GetTrackPos(), 14);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 110, 25));  // right of the thumb
}

TEST_F(GUIScrollBarTest, HeldArrowStepsAfter330msThenEvery50ms) {
  Set(0, 100, 5, 50);
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 130));  // down arrow
  // The first step comes with the click itself. The repeats below are counted from there.
  EXPECT_EQ(m_Bar.GetTrackPos(), 51);
  struct Step {
    DWORD advance;
    int position;
  };
  // The waits must be exceeded, not just reached: 330 ms does nothing and 331 steps. After that 50
  // ms does nothing, and 51 steps again.
  for (Step s : {Step{330, 51}, {1, 52}, {50, 52}, {1, 53}, {51, 54}}) {
    AdvanceTestClock(s.advance);
    // A held button sends no messages, so the repeat runs from Render and needs frames to be
    // drawn.
    m_Bar.Render(nullptr, 0.0f);
    EXPECT_EQ(m_Bar.GetTrackPos(), s.position) << s.advance;
  }
  // The release is not reported as taken, but it does end the repeat: a further second changes
  // nothing.
  EXPECT_FALSE(Mouse(WM_LBUTTONUP, 130));
  AdvanceTestClock(1000);
  m_Bar.Render(nullptr, 0.0f);
  EXPECT_EQ(m_Bar.GetTrackPos(), 54);

  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 5));  // up arrow
  EXPECT_EQ(m_Bar.GetTrackPos(), 53);
  AdvanceTestClock(331);
  m_Bar.Render(nullptr, 0.0f);
  EXPECT_EQ(m_Bar.GetTrackPos(), 52);
}

TEST_F(GUIScrollBarTest, DraggingTheThumbMapsItsTopOntoThePosition) {
  Set(0, 100, 5, 0);  // thumb 20..28, travel 92 over 95 steps
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 22));
  EXPECT_TRUE(g_GUIScrollBarDrag.bDrag);
  // The grab point, 2 below the thumb's top, is kept, so moving by 46 puts the top at 66. The
  // position is 46 x 95 / 92, cut to 47.
  EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 22 + 46));
  EXPECT_EQ(m_Bar.GetThumbRect().top, 66);
  EXPECT_EQ(m_Bar.GetTrackPos(), 46 * 95 / 92);
  EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 500));  // held inside the track
  EXPECT_EQ(m_Bar.GetThumbRect().bottom, 120);
  EXPECT_EQ(m_Bar.GetTrackPos(), 95);
  EXPECT_TRUE(Mouse(WM_MOUSEMOVE, -500));
  EXPECT_EQ(m_Bar.GetThumbRect().top, 20);
  EXPECT_EQ(m_Bar.GetTrackPos(), 0);
  EXPECT_FALSE(Mouse(WM_LBUTTONUP, 0));
  EXPECT_FALSE(g_GUIScrollBarDrag.bDrag);
  // Once the button is up, moves are ignored, even over the track.
  EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 60));
}

TEST_F(GUIScrollBarTest, ThumbAsHighAsItsTrackDragsWithoutDividing) {
  // Two arrows of 20 leave 48 - 40 = 8 for the track, so the thumb has no travel. Mapping its top
  // to a position would divide by that zero, and the position becomes 0 instead.
  m_Bar.SetSize(20, 48);  // a track of 8, the least thumb height
  Set(0, 10, 4, 3);
  ASSERT_EQ(RectHeight(m_Bar.GetThumbRect()), RectHeight(m_Bar.GetTrackRect()));
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, m_Bar.GetThumbRect().top + 1));
  EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 30));
  EXPECT_EQ(m_Bar.GetTrackPos(), 0);
}

}  // namespace
