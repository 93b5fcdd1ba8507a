// The menu dialogs' composite controls without a world, driven through the dialog's message
// routing: the slider's keys, thumb and track drags; the scroll bar's range, ShowItem, thumb
// layout and drag, page clicks and the arrow repeat on the test clock; the list box's rows,
// keys (the shared confirm latch), hovering, wheel, marker and the dialog's cursor rule.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace wq7::test {
namespace {

// One callback report with the control that sent it. Add passes each control as its own callback
// pointer, so pWho tells two lists apart.
struct ListEvent {
  UINT uMsg;
  WPARAM wParam;
  void* pWho;
  bool operator==(const ListEvent& o) const { return uMsg == o.uMsg && wParam == o.wParam && pWho == o.pWho; }
};

std::vector<ListEvent>& ListEvents() {
  static std::vector<ListEvent> events;
  return events;
}
void RecordListEvent(UINT uMsg, WPARAM wParam, LPARAM, void* pWho) { ListEvents().push_back({uMsg, wParam, pWho}); }

// Counts played sounds. The player is a lambda without captures, which cannot reach the fixture,
// so the counter is kept behind a function.
int& ListSounds() {
  static int n = 0;
  return n;
}

LPARAM ListPoint(int x, int y) { return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFF)); }
// Puts the signed wheel distance in the high word. One notch down is -120, 0xFF88 as a WORD,
// giving 0xFF880000; without the WORD cast the sign would spread into the upper half of a 64-bit
// wParam.
WPARAM WheelNotches(int n) { return static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(n * WHEEL_DELTA))) << 16; }

// A dialog at (100, 50) under the test clock, with builders of the three controls.
class MenuListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    GuiMouse::Create(nullptr);
    ListEvents().clear();
    ListSounds() = 0;
    // The drag and the confirm latch belong to the classes, not to one control, so a test that
    // ends halfway through either would affect the next.
    MenuGUIScrollBar::ResetDrag();
    MenuGUIListBox::ResetSharedFlags();
    SetGUISoundPlayer([](int, int) { ++ListSounds(); });
    // One line a notch makes a wheel step one row; TearDown sets 3 again.
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 1, nullptr, 0);
    // The dialog stands away from the origin so that mixing up dialog and screen coordinates shows
    // in the results.
    m_Dialog.SetLocation(100, 50);
  }
  void TearDown() override {
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    GuiMouse::Release();
    SetGUISoundPlayer(nullptr);
    ClearTestClock();
  }
  // Makes a control without adding it to the dialog. This is for the parts, such as thumbs, arrows
  // and rows, that a composite control takes over.
  template <class T>
  T* Make(int x, int y, int w, int h) {
    T* p = GUINew<T>(__FILE__, __LINE__, &m_Dialog);
    p->SetLocation(x, y);
    p->SetSize(w, h);
    return p;
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    T* p = Make<T>(x, y, w, h);
    p->SetCallback(RecordListEvent, p);
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_EQ(m_Dialog.AddControl(p), S_OK);
    return p;
  }
  // 200 wide at (100, 20) with a 10 x 10 thumb.
  MenuGUISlider* AddSlider() {
    MenuGUISlider* s = Add<MenuGUISlider>(100, 20, 200, 10);
    s->SetThumb(Make<MenuGUIButton>(0, 0, 10, 10));
    return s;
  }
  // At (x, y), 10 x 120: arrows of 10 x 10 at the ends, a track 100 high, a thumb thumbH high.
  MenuGUIScrollBar* MakeScrollBar(int x, int y, int nThumbHeight = 20) {
    // The parts are placed relative to the bar: 10 + 100 + 10 fills the 120. A thumb of 20 leaves
    // 80 pixels of travel on the track, the figure behind the drag results.
    auto* sb = Make<MenuGUIScrollBar>(x, y, 10, 120);
    sb->SetUpArrow(Make<MenuGUIButton>(0, 0, 10, 10));
    sb->SetDownArrow(Make<MenuGUIButton>(0, 110, 10, 10));
    sb->SetThumb(Make<MenuGUIButton>(0, 0, 10, nThumbHeight));
    sb->SetTrackControl(Make<MenuGUIStatic>(0, 10, 10, 100));
    return sb;
  }
  MenuGUIScrollBar* AddScrollBar(int start, int end, int page, int pos) {
    MenuGUIScrollBar* sb = MakeScrollBar(300, 0);
    sb->SetCallback(RecordListEvent, sb);
    EXPECT_EQ(m_Dialog.AddControl(sb), S_OK);
    // Range and page come before the position, because the position is clamped against both.
    sb->SetTrackRange(start, end);
    sb->SetPageSize(page);
    sb->SetTrackPos(pos);
    return sb;
  }
  // At (10, 10), 120 x 80: rows of 100 x 20 from (5, 0), so a page of 4; a scroll bar at
  // (110, 0) of the list box and a marker; nRows clones filled in.
  MenuGUIListBox* AddListBox(int nRows, int nHeight = 80) {
    auto* list = Add<MenuGUIListBox>(10, 10, 120, nHeight);
    // The row control is a template that gives the slots their place and size. The list's height
    // over the row's gives the page: 80 / 20 = 4, and a height of 20 gives 1.
    list->SetRowControl(Make<MenuGUIStatic>(5, 0, 100, 20));
    list->SetScrollBar(MakeScrollBar(110, 0));
    list->SetSelectionMarker(Make<MenuGUIStatic>(0, 0, 100, 20));
    for (int i = 0; i < nRows; ++i) EXPECT_EQ(list->AddItem(Make<MenuGUIStatic>(0, 0, 100, 20)), S_OK);
    return list;
  }
  // Dialog coordinates in, screen coordinates to the dialog.
  int Mouse(UINT uMsg, int x, int y, WPARAM wParam = 0) {
    return m_Dialog.MsgProc(nullptr, uMsg, wParam, ListPoint(100 + x, 50 + y));
  }
  int Key(UINT uMsg, WPARAM wParam) { return m_Dialog.MsgProc(nullptr, uMsg, wParam, 0); }

  MenuGUI m_Dialog;
};

// ---- Slider

TEST_F(MenuListTest, SliderClampsAndPlacesTheThumbCentre) {
  MenuGUISlider* s = AddSlider();
  EXPECT_EQ(s->GetValue(), 50);
  // The thumb is 10 wide, so m_x + 5 is its centre: 100 + 50 * 200 / 100 = 200.
  EXPECT_EQ(s->GetThumb()->m_x + 5, 200) << "value 50 on 200 pixels at x 100";
  s->SetValue(150, false, 0);
  EXPECT_EQ(s->GetValue(), 100);
  EXPECT_EQ(s->GetThumb()->m_x + 5, 300);
  // A new range clamps the value already held, here 100 down to 20.
  s->SetRange(10, 20);
  EXPECT_EQ(s->GetValue(), 20);
  // The second argument asks for a report and the third is the message reported. This is the one
  // call that asks, so the list holds a single event.
  s->SetValue(-5, true, WM_MOUSEMOVE);
  EXPECT_EQ(s->GetValue(), 10);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_MOUSEMOVE, 0, s}}));
  s->SetLocation(0, 0);
  EXPECT_EQ(s->GetThumb()->m_x + 5, 0) << "the thumb moves with the slider";
}

TEST_F(MenuListTest, SliderKeysStepAndReportOnlyChanges) {
  struct Case {
    int start;
    WPARAM key;
    int value;
    bool reports;
  };
  // Page Up and Page Down step by 1 like the arrows. Up and Down leave the value at 50 and still
  // report, while Home, Left and Right at an end change nothing and stay silent.
  const Case cases[] = {
      {50, VK_HOME, 0, true},   {0, VK_HOME, 0, false},   {0, VK_LEFT, 0, false},   {100, VK_RIGHT, 100, false},
      {50, VK_END, 100, true},  {50, VK_PRIOR, 49, true}, {50, VK_NEXT, 51, true},  {50, VK_UP, 50, true},
      {50, VK_DOWN, 50, true},
  };
  MenuGUISlider* s = AddSlider();
  m_Dialog.SetFocusControl(s);
  for (const Case& c : cases) {
    s->SetValue(c.start, false, 0);
    ListEvents().clear();
    EXPECT_EQ(Key(WM_KEYDOWN, c.key), 1) << c.key;
    EXPECT_EQ(s->GetValue(), c.value) << c.key;
    // The report carries WM_KEYUP although the key-down causes it; the real key-up below is not
    // consumed.
    const std::vector<ListEvent> expected = c.reports ? std::vector<ListEvent>{{WM_KEYUP, c.key, s}} : std::vector<ListEvent>{};
    EXPECT_EQ(ListEvents(), expected) << c.key;
  }
  EXPECT_EQ(Key(WM_KEYUP, VK_HOME), 0);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_RETURN), 0);
}

TEST_F(MenuListTest, SliderThumbDragMovesByHalfThePixelsAndReleaseReports) {
  MenuGUISlider* s = AddSlider();
  // The thumb covers 195 to 205, so this press takes the thumb and not the track.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 200, 25), 1);
  EXPECT_EQ(m_Dialog.GetFocusControl(), s);
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 201, 25), 1);
  EXPECT_EQ(s->GetValue(), 50) << "the first move only starts the drag";
  EXPECT_TRUE(ListEvents().empty());
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 210, 25), 1);
  // Ten pixels from the press are 10 * 100 / 200 = 5 values.
  EXPECT_EQ(s->GetValue(), 55);
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 210, 25), 1);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_MOUSEMOVE, 0, s}, {WM_LBUTTONUP, 0, s}}));
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 250, 25), 0) << "the drag ended";
  EXPECT_EQ(s->GetValue(), 55);
}

TEST_F(MenuListTest, SliderTrackClickStepsTowardTheClickThenDragFollowsThePointer) {
  MenuGUISlider* s = AddSlider();
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 150, 25), 1);
  // A press on the track moves one value toward the click, from 50 to 49, and reports at once as
  // WM_LBUTTONUP, before the button is released.
  EXPECT_EQ(s->GetValue(), 49);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_LBUTTONUP, 0, s}}));
  Mouse(WM_MOUSEMOVE, 155, 25);
  Mouse(WM_MOUSEMOVE, 160, 25);
  // The first move starts the drag and the second sets the value: (160 - 100) * 100 / 200 = 30.
  EXPECT_EQ(s->GetValue(), 30) << "the value under the pointer, not 100 pixels further";
  Mouse(WM_LBUTTONUP, 160, 25);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 260, 25), 1);
  EXPECT_EQ(s->GetValue(), 31);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 50, 25), 0) << "outside the slider";
}

// ---- Scroll bar

TEST_F(MenuListTest, ScrollBarRangeClampsThePosition) {
  struct Case {
    int start, end, page, pos;
    int scroll;
    int expected;
    int thumbShown;
  };
  // The highest position is end minus page, 100 - 10 = 90. With start 20, position 0 is raised to
  // 20 and a scroll of 2 gives 22. A range no longer than the page needs no thumb and holds the
  // position at 0.
  const Case cases[] = {
      {0, 5, 10, 3, 0, 0, 0},    {0, 100, 10, 90, 5, 90, 1}, {0, 100, 10, 90, -200, 0, 1},
      {0, 100, 10, 95, 0, 90, 1}, {0, 100, 10, -4, 0, 0, 1},  {20, 30, 5, 0, 2, 22, 1},
      {0, 10, 10, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MenuGUIScrollBar* sb = MakeScrollBar(0, 0);
    sb->SetTrackRange(c.start, c.end);
    sb->SetPageSize(c.page);
    sb->SetTrackPos(c.pos);
    sb->Scroll(c.scroll);
    sb->Update(0.0f, 0.7f);
    EXPECT_EQ(sb->GetTrackPos(), c.expected) << c.end << " " << c.pos << " " << c.scroll;
    EXPECT_EQ(sb->IsThumbShown(), c.thumbShown) << c.end;
    EXPECT_EQ(sb->GetThumb()->GetVisible(), c.thumbShown != 0);
    EXPECT_EQ(sb->GetState(), c.thumbShown ? MENU_STATE_NORMAL : MENU_STATE_DISABLED);
    // Hidden and shown again (a dialog's show-all among them): the thumb only where it is needed.
    sb->SetVisible(false);
    EXPECT_FALSE(sb->GetThumb()->GetVisible()) << c.end;
    sb->SetVisible(true);
    EXPECT_EQ(sb->GetThumb()->GetVisible(), c.thumbShown != 0) << c.end;
    sb->SetVisible(false);
    // Show is a second way to make the bar visible, and it must apply the same rule to the thumb
    // as SetVisible.
    sb->Show();
    EXPECT_EQ(sb->GetThumb()->GetVisible(), c.thumbShown != 0) << c.end;
    // This bar was never added to the dialog, so the test has to delete it.
    GUIDelete(sb);
  }
}

TEST_F(MenuListTest, ScrollBarShowItemBringsTheIndexOntoThePage) {
  struct Case {
    int pos, index, expected;
  };
  // The position moves just as far as needed: 25 becomes the last row of a page from 25 - 10 + 1 =
  // 16. From 20 the page ends at 29, so 29 moves nothing and 30 moves it to 21. An index of 200
  // ends at the last page, 90.
  const Case cases[] = {{0, 25, 16}, {5, -3, 0}, {5, 7, 5}, {5, 200, 90}, {20, 20, 20}, {20, 29, 20}, {20, 30, 21}};
  for (const Case& c : cases) {
    MenuGUIScrollBar* sb = MakeScrollBar(0, 0);
    sb->SetTrackRange(0, 100);
    sb->SetPageSize(10);
    sb->SetTrackPos(c.pos);
    sb->ShowItem(c.index);
    EXPECT_EQ(sb->GetTrackPos(), c.expected) << c.pos << " " << c.index;
    GUIDelete(sb);
  }
}

TEST_F(MenuListTest, ScrollBarThumbFollowsThePositionAndADragSnapsToIt) {
  MenuGUIScrollBar* sb = AddScrollBar(0, 100, 10, 0);
  const RECT& rcTrack = sb->GetTrackRect();
  // The track runs from the bottom of the up arrow at 10 to the top of the down arrow at 110.
  EXPECT_EQ(rcTrack.top, 10);
  EXPECT_EQ(rcTrack.bottom, 110);
  EXPECT_EQ(sb->GetThumbRect().top, 10);
  sb->SetTrackPos(90);
  EXPECT_EQ(sb->GetThumbRect().bottom, 110) << "the last page puts the thumb at the track's end";
  sb->SetTrackPos(0);
  // The press is 5 pixels below the thumb's top, and the drag keeps that distance: a pointer at 58
  // means a top of 53, 43 pixels into the track.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, 15), 1);
  EXPECT_TRUE(MenuGUIScrollBar::IsDragging());
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 305, 58), 1);
  EXPECT_EQ(sb->GetTrackPos(), 48) << "thumb top 53: (43 + 0) * 90 / 80";
  // The drawn thumb is computed back from the whole position, 10 + 80 * 48 / 90 = 52, one pixel
  // above where the pointer would put it.
  EXPECT_EQ(sb->GetThumbRect().top, 10 + 80 * 48 / 90) << "snapped to the slot of 48, not the pointer";
  EXPECT_EQ(sb->GetThumb()->m_y, sb->GetThumbRect().top);
  Mouse(WM_MOUSEMOVE, 305, 500);
  EXPECT_EQ(sb->GetTrackPos(), 90) << "held inside the track";
  Mouse(WM_LBUTTONUP, 305, 500);
  EXPECT_FALSE(MenuGUIScrollBar::IsDragging());
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 305, 20), 0);
}

TEST_F(MenuListTest, ScrollBarDragWithoutRoomKeepsThePosition) {
  // Thumb and track are both 100 high, so the travel is 0 pixels. Turning pixels into positions
  // divides by that travel, so the drag must be consumed without the division.
  MenuGUIScrollBar* sb = MakeScrollBar(300, 0, 100);  // the thumb fills the track
  sb->SetCallback(RecordListEvent, sb);
  m_Dialog.AddControl(sb);
  sb->SetTrackRange(0, 20);
  sb->SetPageSize(10);
  sb->SetTrackPos(4);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, 50), 1);
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 305, 60), 1);
  EXPECT_EQ(sb->GetTrackPos(), 4);
}

TEST_F(MenuListTest, ScrollBarTrackClicksPageAndOnlyTheUpperOneReports) {
  MenuGUIScrollBar* sb = AddScrollBar(0, 100, 10, 45);
  const int top = sb->GetThumbRect().top;
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, top - 2), 1);
  // A page click moves by the page less one, 45 - 9 = 36, so one row of the old page stays in
  // view.
  EXPECT_EQ(sb->GetTrackPos(), 36);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_LBUTTONDOWN, 0, sb}}));
  ListEvents().clear();
  Mouse(WM_LBUTTONUP, 305, top - 2);
  // At position 36 the thumb covers 42 to 62, so 105 is on the track below it. The click pages
  // forward to 45 and sends no report.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, 105), 1);
  EXPECT_EQ(sb->GetTrackPos(), 45);
  EXPECT_TRUE(ListEvents().empty());
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 320, 60), 0) << "beside the track";
}

TEST_F(MenuListTest, ScrollBarHeldArrowRepeatsOnTheClockWhileOverIt) {
  MenuGUIScrollBar* sb = AddScrollBar(0, 100, 10, 50);
  // Silences the arrow button, whose own click would be counted with the bar's.
  sb->GetUpArrow()->SetSilentFlag(1);  // the scroll bar's own click only
  // The time given to Update stays the same while the test clock varies, so the steps can come
  // only from the clock.
  auto frame = [&](DWORD ms) {
    AdvanceTestClock(ms);
    sb->Update(0.03f, 0.7f);
    return sb->GetTrackPos();
  };
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, 5), 1);
  EXPECT_EQ(sb->GetTrackPos(), 49) << "a step at the press";
  EXPECT_EQ(ListSounds(), 1);
  EXPECT_EQ(frame(33), 49) << "not yet more than 33 ms";
  // 34 ms after the press is the first moment past the limit. The step restarts the wait, so the
  // next one needs more than 33 ms again.
  EXPECT_EQ(frame(1), 48);
  EXPECT_EQ(sb->GetArrowState(), 3);
  EXPECT_EQ(frame(33), 48);
  EXPECT_EQ(frame(1), 47);
  Mouse(WM_MOUSEMOVE, 305, 60);  // off the arrow: paused
  EXPECT_EQ(frame(100), 47);
  Mouse(WM_MOUSEMOVE, 305, 5);
  // The pause did not restart the wait. The 100 ms spent off the arrow count, so a frame with no
  // further time steps at once.
  EXPECT_EQ(frame(0), 46) << "back over the arrow";
  Mouse(WM_LBUTTONUP, 305, 5);
  EXPECT_EQ(frame(100), 46) << "the release ends it";
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 305, 115), 1);
  EXPECT_EQ(sb->GetTrackPos(), 47);
  EXPECT_EQ(frame(34), 48);
  EXPECT_EQ(sb->GetArrowState(), 4);
}

TEST_F(MenuListTest, ScrollBarButtonCallbacksGoToTheChosenButton) {
  MenuGUIScrollBar* sb = AddScrollBar(0, 100, 10, 50);
  int nDown = 0;
  // Button 1 is the down arrow. Its report comes at the release with the pointer given here; nDown
  // serves as an address, and its value is never used.
  sb->SetButtonCallback(1, RecordListEvent, &nDown);
  // Had index 3 been accepted for the down arrow, the event would carry sb instead of &nDown.
  sb->SetButtonCallback(3, RecordListEvent, sb);  // ignored
  Mouse(WM_LBUTTONDOWN, 305, 115);
  Mouse(WM_LBUTTONUP, 305, 115);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_LBUTTONUP, 0, &nDown}}));
  EXPECT_EQ(m_Dialog.GetFocusControl(), nullptr) << "parts of a scroll bar take no focus";
}

// ---- List box

TEST_F(MenuListTest, ListBoxRowsFillSlotsOfAPage) {
  MenuGUIListBox* list = AddListBox(6);
  EXPECT_EQ(list->GetPageSize(), 4);
  EXPECT_EQ(list->GetScrollBar()->GetPageSize(), 4);
  EXPECT_EQ(list->GetScrollBar()->GetTrackEnd(), 6);
  EXPECT_EQ(list->GetScrollBar()->m_x, 120) << "the scroll bar moves by the list box's position";
  for (int i = 0; i < 6; ++i) {
    const MenuGUIControl* row = list->GetItem(i)->pControl;
    EXPECT_EQ(row->m_x, 15);
    // Rows beyond the page keep their place in the stack, 10 + 20 * i, and are hidden rather than
    // moved.
    EXPECT_EQ(row->m_y, 10 + 20 * i);
    EXPECT_EQ(row->m_bVisible, i < 4) << i;
  }
  EXPECT_EQ(list->GetItem(6), nullptr);
  EXPECT_EQ(list->GetItem(-1), nullptr);
  EXPECT_FALSE(list->GetRowControl()->m_bVisible);
  // A hidden list's update hides its rows (their pictures would stay on the screen); shown
  // again, the page's rows come back.
  list->SetVisible(false);
  list->Update(0.0f, 0.7f);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(list->GetItem(i)->pControl->m_bVisible) << i;
  list->SetVisible(true);
  list->Update(0.0f, 0.7f);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list->GetItem(i)->pControl->m_bVisible, i < 4) << i;

  MenuGUIStatic* refused = Make<MenuGUIStatic>(0, 0, 1, 1);
  // An index past the count is refused and the control is not taken over, so the caller must
  // delete it. An index equal to the count appends.
  EXPECT_EQ(list->InsertItem(7, refused), E_INVALIDARG);
  GUIDelete(refused);  // still the caller's
  MenuGUIStatic* first = Make<MenuGUIStatic>(0, 0, 100, 20);
  EXPECT_EQ(list->InsertItem(0, first), S_OK);
  EXPECT_EQ(list->GetItem(0)->pControl, first);
  // The row that was fourth is now at index 4, beyond a page of 4, and has to be hidden by the
  // insertion itself.
  EXPECT_EQ(list->GetItem(4)->pControl->m_bVisible, false) << "pushed off the page";
  EXPECT_EQ(list->InsertItem(7, Make<MenuGUIStatic>(0, 0, 100, 20)), S_OK) << "at the count: an append";
  EXPECT_EQ(list->GetSize(), 8);

  // With 8 rows, 20 is clamped to 7, and the page moves to 7 - 4 + 1 = 4 to show it.
  list->SelectItem(20);
  EXPECT_EQ(list->GetSelectedIndex(), 7);
  EXPECT_EQ(list->GetScrollPos(), 4);
  EXPECT_EQ(list->GetSelectedIndex(-2), -1);
  list->RemoveItem(7);
  // Removing the selected last row moves the selection to the new last one, 6.
  EXPECT_EQ(list->GetSelectedIndex(), 6);
  list->RemoveItem(99);
  EXPECT_EQ(list->GetSize(), 7);
  list->RemoveAllItems();
  EXPECT_EQ(list->GetSize(), 0);
  // After this the index can point past the rows, so it must be checked against the size before
  // GetItem is used.
  EXPECT_EQ(list->GetSelectedIndex(), 6) << "the selection is kept";
  list->SelectItem(0);
  EXPECT_EQ(list->GetSelectedIndex(), 6) << "an empty list selects nothing";
}

TEST_F(MenuListTest, ListBoxMoveKeysReportTheKeyDownWhenTheSelectionMoves) {
  struct Case {
    int rows, height, selected;
    WPARAM key;
    int expected;
  };
  // Page Down moves by the page less one, 2 to 5, and Page Up from 2 stops at 0. A height of 20
  // holds one row, so its page step is 0 and 3 stays. An empty list keeps -1.
  const Case cases[] = {
      {10, 80, 5, VK_UP, 4},     {10, 80, 5, VK_DOWN, 6},  {10, 80, 9, VK_DOWN, 9},  {10, 80, 2, VK_NEXT, 5},
      {10, 80, 2, VK_PRIOR, 0},  {10, 80, 5, VK_HOME, 0},  {10, 80, 5, VK_END, 9},   {10, 20, 3, VK_NEXT, 3},
      {0, 80, -1, VK_DOWN, -1},
  };
  for (const Case& c : cases) {
    MenuGUIListBox* list = AddListBox(c.rows, c.height);
    list->SelectItem(c.selected);
    m_Dialog.SetFocusControl(list);
    ListEvents().clear();
    ListSounds() = 0;
    // The key is consumed even when the selection stays, so a key at the end of the list does not
    // fall through to the dialog.
    EXPECT_EQ(Key(WM_KEYDOWN, c.key), 1) << c.key;
    EXPECT_EQ(list->GetSelectedIndex(), c.expected) << c.key << " from " << c.selected;
    const bool moved = c.expected != c.selected;
    const std::vector<ListEvent> expected = moved ? std::vector<ListEvent>{{WM_KEYDOWN, c.key, list}} : std::vector<ListEvent>{};
    EXPECT_EQ(ListEvents(), expected) << c.key;
    EXPECT_EQ(ListSounds(), moved ? 1 : 0) << c.key;
    if (c.expected >= 0) {
      const int pos = list->GetScrollPos();
      EXPECT_TRUE(pos <= c.expected && c.expected < pos + list->GetPageSize()) << "the row is on the page";
    }
    // Each case builds its list at the same place, so the old one has to go before the next.
    m_Dialog.RemoveAllControls();
  }
}

TEST_F(MenuListTest, ListBoxConfirmKeyUpReachesTheListOfTheKeyUpAfterAnyKeyDown) {
  MenuGUIListBox* a = AddListBox(3);
  MenuGUIListBox* b = AddListBox(3);
  m_Dialog.SetFocusControl(b);
  // A key-up without its key-down can be left over from a press handled elsewhere, so it is
  // consumed without a report.
  EXPECT_EQ(Key(WM_KEYUP, VK_RETURN), 1) << "a key-up alone is swallowed";
  EXPECT_TRUE(ListEvents().empty());
  m_Dialog.SetFocusControl(a);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_RETURN), 1);
  // The focus changes between press and release. The latch belongs to the class, so the key-down
  // seen by a lets b report the key-up.
  m_Dialog.SetFocusControl(b);
  EXPECT_EQ(Key(WM_KEYUP, VK_RETURN), 1);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_KEYUP, VK_RETURN, b}}));
  // The report used up the latch, so a second key-up is consumed silently until a new key-down.
  EXPECT_EQ(Key(WM_KEYUP, VK_RETURN), 1);
  EXPECT_EQ(ListEvents().size(), 1u) << "once per key-down";
  EXPECT_EQ(Key(WM_KEYDOWN, 'A'), 0);
}

TEST_F(MenuListTest, ListBoxHoverSelectsRowsAndClearsOutsideThem) {
  MenuGUIListBox* list = AddListBox(10);
  list->GetScrollBar()->SetTrackPos(3);
  // y is 55, 45 pixels into rows of 20, which is slot 2; with the page starting at row 3 this
  // selects row 5.
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 50, 10 + 2 * 20 + 5), 1);
  EXPECT_EQ(list->GetSelectedIndex(), 5) << "slot 2 of a page from row 3";
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_MOUSEMOVE, 0, list}}));
  list->Update(0.03f, 0.7f);
  EXPECT_TRUE(list->GetSelectionMarker()->m_bVisible);
  // The marker stands at the slot on the page, 2, not at the row's index, 5.
  EXPECT_EQ(list->GetSelectionMarker()->m_y, 10 + 2 * 20);
  EXPECT_EQ(list->GetItem(2)->pControl->m_bVisible, false);
  EXPECT_EQ(list->GetItem(3)->pControl->m_y, 10) << "the page's first row in slot 0";

  // The list starts at x 10 and its rows at 15, so 12 hits no row. The selection becomes -1 and
  // the move is left unconsumed.
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 12, 60), 0) << "inside the list box, beside the rows";
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  list->Update(0.03f, 0.7f);
  EXPECT_FALSE(list->GetSelectionMarker()->m_bVisible);

  ListEvents().clear();
  ListSounds() = 0;
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 50, 15), 1);
  EXPECT_EQ(list->GetSelectedIndex(), 3);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_LBUTTONDOWN, 0, list}}));
  EXPECT_EQ(ListSounds(), 1);
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 50, 15), 0);
}

TEST_F(MenuListTest, ListBoxRightClickReportsItsReleaseInside) {
  MenuGUIListBox* list = AddListBox(3);
  EXPECT_EQ(Mouse(WM_RBUTTONUP, 50, 15), 0) << "no press before";
  EXPECT_EQ(Mouse(WM_RBUTTONDOWN, 50, 15), 1);
  EXPECT_EQ(Mouse(WM_RBUTTONUP, 50, 15), 1);
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_RBUTTONUP, 0, list}}));
  EXPECT_EQ(Mouse(WM_RBUTTONDOWN, 50, 15), 1);
  // A release outside still completes the press made inside, so it is consumed, but it must not
  // count as a click on the list.
  EXPECT_EQ(Mouse(WM_RBUTTONUP, 400, 300), 1) << "released outside: consumed, not reported";
  EXPECT_EQ(ListEvents().size(), 1u);
}

TEST_F(MenuListTest, ListBoxWheelMovesTheSelectionOnlyBetweenTheEnds) {
  struct Case {
    int pos, notches;
    int expectedPos, expectedSelection;
  };
  // 10 rows, page 4, one line a notch; the selection starts at 5.
  const Case cases[] = {{2, -1, 3, 6}, {6, -1, 6, 5}, {0, 1, 0, 5}, {3, 1, 2, 4}, {1, 1, 0, 5}};
  for (const Case& c : cases) {
    MenuGUIListBox* list = AddListBox(10);
    list->SelectItem(5);
    // Set after SelectItem, which scrolls by itself to bring row 5 onto the page and would
    // overwrite the position.
    list->GetScrollBar()->SetTrackPos(c.pos);
    ListEvents().clear();
    EXPECT_EQ(Mouse(WM_MOUSEWHEEL, 50, 15, WheelNotches(c.notches)), 1);
    EXPECT_EQ(list->GetScrollPos(), c.expectedPos) << c.pos << " " << c.notches;
    EXPECT_EQ(list->GetSelectedIndex(), c.expectedSelection) << c.pos << " " << c.notches;
    EXPECT_EQ(ListEvents().size(), 1u);
    m_Dialog.RemoveAllControls();
  }
}

TEST_F(MenuListTest, ListBoxWithoutRowTemplateOrRowHeightStaysInert) {
  auto* bare = Add<MenuGUIListBox>(0, 0, 100, 80);
  bare->SetScrollBar(MakeScrollBar(100, 0));
  EXPECT_EQ(bare->AddItem(Make<MenuGUIStatic>(0, 0, 10, 10)), S_OK);
  EXPECT_EQ(bare->GetPageSize(), 0);
  auto* flat = AddListBox(2);
  // A row height of 0 would be the divisor for the page size and for the slot under the pointer,
  // so the page has to become 0 instead.
  flat->GetRowControl()->SetSize(100, 0);
  flat->UpdateRects();
  EXPECT_EQ(flat->GetPageSize(), 0);
  // With a page of 0, each way of moving the selection must come through without a crash.
  // SelectItem works on the row count and not the page, so flat still ends with row 1.
  for (MenuGUIListBox* list : {bare, flat}) {
    m_Dialog.SetFocusControl(list);
    Key(WM_KEYDOWN, VK_NEXT);
    Mouse(WM_MOUSEMOVE, 20, 20);
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEWHEEL, 20, 20, WheelNotches(-1));
    list->SelectItem(1);
    list->Update(0.03f, 0.7f);
  }
  EXPECT_EQ(flat->GetSelectedIndex(), 1);
}

TEST_F(MenuListTest, ListBoxLeaveReportsAMove) {
  MenuGUIListBox* list = AddListBox(3);
  list->OnMouseEnter();
  // Leaving reports WM_MOUSEMOVE, the same message as hovering. The single event shows that
  // entering reports nothing.
  list->OnMouseLeave();
  EXPECT_FALSE(list->IsMouseOver());
  EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{WM_MOUSEMOVE, 0, list}}));
}

TEST_F(MenuListTest, CursorRuleTakesTheSelectedRowOfThePage) {
  struct Case {
    int selected, pos;
    int row;
  };
  // A selection above the page, and none, take the first shown row.
  const Case cases[] = {{5, 3, 2}, {3, 3, 0}, {4, 6, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    MenuGUIListBox* list = AddListBox(10);
    list->SelectItem(c.selected);
    list->GetScrollBar()->SetTrackPos(c.pos);
    m_Dialog.SetFocusWithCursorTo(list);
    // Screen position is dialog, list and row offset added up, then three quarters into the row:
    // 75 of its 100 pixels across and 15 of its 20 down.
    EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 10 + 5 + 75);
    EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 10 + c.row * 20 + 15) << c.selected << " " << c.pos;
    EXPECT_EQ(m_Dialog.GetFocusControl(), list);
    m_Dialog.RemoveAllControls();
  }
}

}  // namespace
}  // namespace wq7::test
