// The in-map windows: the window manager's order and modal window, MenuSelect's message
// translation, the map toolbar's layout, clicks and hover drawing, the confirmation window,
// and the slide-in panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/windows/shoot_menu.h"
#include "game/shell/game_managers.h"
#include "platform/datalib/default_message.h"
#include "tests/game/gui/input_fixture.h"
#include "tests/game/gui/windows_fixture.h"

namespace wq7::test {
namespace {

// A window that takes the messages it is told to and counts what it saw.
struct FakeWindow : MenuPage {
  // With the default of 0 the window takes none of the messages these tests send.
  explicit FakeWindow(UINT take = 0) : take(take) {}
  UINT take;
  int seen = 0;
  int drawn = 0;
  int over = 0;
  // An unusual number, so that a test can tell that InitWindow passes on the result of Restore.
  int Restore() override { return 7; }
  void Release() override {}
  void Render() override { ++drawn; }
  int MsgProc(UINT uMsg, WPARAM, LPARAM) override {
    // Counts every message offered, taken or not, which shows whom the manager asked.
    ++seen;
    return uMsg == take ? 1 : 0;
  }
  void Hook(int, int, int, int) override {}
  void HandleMouse(int*, int*) override {}
  int IsMouseOver() override { return over; }
};

// Skips FakeWindow's override and calls the one in MenuPage, so the default answer can be tested
// although MenuPage cannot be used without the other methods.
struct BaseOnlyWindow : FakeWindow {
  int IsMouseOver() override { return MenuPage::IsMouseOver(); }
};

// The window that takes the message moves to the front and the others keep their order: a, b, c
// becomes c, a, b. Exchanging only the first and last would give c, b, a.
TEST(WndManagerTest, WindowThatTakesAMessageRisesOnePlaceAtATime) {
  WndManager manager;
  FakeWindow a(WM_KEYDOWN), b(WM_KEYUP), c(WM_CHAR);
  EXPECT_EQ(manager.AddWindow(&a), 0);
  EXPECT_EQ(manager.AddWindow(&b), 1);
  EXPECT_EQ(manager.AddWindow(&c), 2);
  EXPECT_EQ(manager.MsgProc(WM_CHAR, 0, 0), 1);  // only the lowest takes it
  EXPECT_EQ(manager.GetWindowAt(0), &c);
  EXPECT_EQ(manager.GetWindowAt(1), &a);
  EXPECT_EQ(manager.GetWindowAt(2), &b);
  // Clears the counters of the first round, so the next checks speak of the second message alone.
  c.seen = a.seen = 0;
  manager.MsgProc(WM_CHAR, 0, 0);
  EXPECT_EQ(c.seen, 1);  // asked first now
  EXPECT_EQ(a.seen, 0);
  // Id 2 still means c, although c now stands at place 0. With c hidden no window is left that
  // takes WM_CHAR, so the result below is 0.
  manager.HideWindow(2);  // ids stay with their windows
  EXPECT_EQ(manager.IsWindowShown(2), 0);
  EXPECT_EQ(manager.MsgProc(WM_CHAR, 0, 0), 0);
  EXPECT_EQ(manager.InitWindow(1), 7);
  // An id that was never given out yields 0 instead of reaching a window.
  EXPECT_EQ(manager.InitWindow(9), 0);
}

// Three separate ways to keep a message from a window: hiding it, setting a modal window and
// disabling the manager. The modal window need not be added to the list, and its answer is the
// answer of the manager, here 0, although a listed window would have taken the key.
TEST(WndManagerTest, HiddenWindowsGetNothingAndModalWindowTakesAll) {
  WndManager manager;
  FakeWindow top(WM_KEYDOWN), hidden(WM_KEYDOWN), modal(0);
  manager.AddWindow(&top);
  manager.AddWindow(&hidden);
  manager.HideWindow(1);
  manager.Render();
  EXPECT_EQ(top.drawn, 1);
  EXPECT_EQ(hidden.drawn, 0);
  manager.SetModalWindow(&modal);
  EXPECT_EQ(manager.MsgProc(WM_KEYDOWN, 0, 0), 0);
  EXPECT_EQ(top.seen + hidden.seen, 0);
  EXPECT_EQ(modal.seen, 1);
  manager.SetModalWindow(nullptr);
  manager.SetDisabled(1);
  EXPECT_EQ(manager.MsgProc(WM_KEYDOWN, 0, 0), 0);
  // While the manager is disabled the toggle has no effect, so the window stays hidden; the same
  // call works once the manager is enabled again.
  manager.ToggleWindow(1);
  EXPECT_EQ(manager.IsWindowShown(1), 0);
  manager.Render();
  // The count is still 1 from the first Render: a disabled manager draws nothing either.
  EXPECT_EQ(top.drawn, 1);
  manager.SetDisabled(0);
  manager.ToggleWindow(1);
  EXPECT_EQ(manager.IsWindowShown(1), 1);
  EXPECT_EQ(hidden.seen, 0);
}

// The base class's answer is 0, so a window that does not override IsMouseOver never counts as
// under the cursor. A hidden window is not asked, even if it would say yes.
TEST(WndManagerTest, MouseOverAsksShownWindowsAndTheBaseIsNeverUnderTheCursor) {
  WndManager manager;
  BaseOnlyWindow base;
  FakeWindow over;
  over.over = 1;
  manager.AddWindow(&base);
  EXPECT_EQ(manager.IsMouseOverWindow(), 0);
  manager.AddWindow(&over);
  EXPECT_EQ(manager.IsMouseOverWindow(), 1);
  manager.HideWindow(1);
  EXPECT_EQ(manager.IsMouseOverWindow(), 0);
  // Making a manager also sets the global pointer to it.
  EXPECT_EQ(g_pWndManager, &manager);
}

// Gives each test an 800 by 600 screen, on which the toolbar positions below are worked out, and
// puts the fakes behind the global services.
class MenuSelectTest : public GuiInputFixture {
 protected:
  void SetUp() override {
    GuiInputFixture::SetUp();
    SetScreenSize(800, 600);
    g_pDefaultMessage = &m_Messages;
    SetMenuPanels(&m_Panels);
    SetMapToolBarField(&m_Field);
  }
  // The globals would outlive the fakes, which are members of this fixture, so the pointers are
  // cleared here. The three switches go back to the values the other tests count on, since the
  // button test turns two of them off.
  void TearDown() override {
    g_pDefaultMessage = nullptr;
    SetMenuPanels(nullptr);
    SetMapToolBarField(nullptr);
    g_bFormationOn = 0;
    g_GameState.DisplaySwitch = 1;
    g_bTipsOn = 1;
    GuiInputFixture::TearDown();
  }
  FakePanels m_Panels;
  FakeToolBarField m_Field;
  CDefaultMessage m_Messages;
};

// The ids come from the order in which the constructor adds the windows, toolbar first. A key of
// -1 stands for no key.
TEST_F(MenuSelectTest, WindowsAreAddedInOrderAndStartHidden) {
  MenuSelect select;
  EXPECT_EQ(g_pMenuSelect, &select);
  EXPECT_EQ(g_nToolBarWndId, 0);
  EXPECT_EQ(g_nMakeSureWndId, 1);
  EXPECT_EQ(select.IsWindowShown(0), 0);
  EXPECT_EQ(select.IsWindowShown(1), 0);
  EXPECT_EQ(select.GetInput().nKey, -1);
}

// The result tells whether the message was taken as a menu key. The wheel sets a code but still
// returns 0: -100 for a turn up or no turn, -101 for a turn down. The confirm flag is set for
// Enter, Escape and Space only, and a key release changes nothing.
TEST_F(MenuSelectTest, KeyPressesTranslateToTheirCodesAndOtherKeysOnlyConfirm) {
  MenuSelect select;
  struct Case {
    UINT msg;
    WPARAM wParam;
    int result, key;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_TAB, 1, 15},      {WM_KEYDOWN, VK_RETURN, 1, 28},  {WM_KEYDOWN, VK_ESCAPE, 1, 1},
      {WM_KEYDOWN, VK_SPACE, 1, 57},    {WM_KEYDOWN, VK_PRIOR, 1, 201},  {WM_KEYDOWN, VK_NEXT, 1, 209},
      {WM_KEYDOWN, VK_LEFT, 1, 203},    {WM_KEYDOWN, VK_UP, 1, 200},     {WM_KEYDOWN, VK_RIGHT, 1, 205},
      {WM_KEYDOWN, VK_DOWN, 1, 208},    {WM_KEYDOWN, VK_F1, 0, -1},      {WM_KEYUP, VK_RETURN, 0, -1},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, -100},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, -101},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msg << " " << c.wParam);
    // The state stays from one message to the next, so without a full reset F1 would seem to give
    // the key of the case before it.
    select.ResetInput(1);
    EXPECT_EQ(select.TranslateMessage(c.msg, c.wParam, 0), c.result);
    EXPECT_EQ(select.GetInput().nKey, c.key);
    EXPECT_EQ(select.GetInput().bConfirm, c.msg == WM_KEYDOWN && (c.key == 28 || c.key == 1 || c.key == 57));
  }
}

// A release returns 1 in any case, but it sets bLeftReleased only if a press came first. So a
// button pressed elsewhere and let go over the menu does not count as a click.
TEST_F(MenuSelectTest, ButtonReleaseCountsOnlyAfterAPress) {
  MenuSelect select;
  EXPECT_EQ(select.TranslateMessage(WM_LBUTTONUP, 0, 0), 1);
  EXPECT_EQ(select.GetInput().bLeftReleased, 0u);
  EXPECT_EQ(select.TranslateMessage(WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(select.GetInput().bConfirm, 1u);
  select.TranslateMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(select.GetInput().bLeftPressed, 0u);
  EXPECT_EQ(select.GetInput().bLeftReleased, 1u);
  select.TranslateMessage(WM_RBUTTONDOWN, 0, 0);
  // With 0 the reset drops the release, which lasts only until then, and keeps a button that is
  // still held; with 1 it clears both.
  select.ResetInput(0);  // keeps the presses
  EXPECT_EQ(select.GetInput().bRightPressed, 1u);
  EXPECT_EQ(select.GetInput().bLeftReleased, 0u);
  select.ResetInput(1);
  EXPECT_EQ(select.GetInput().bRightPressed, 0u);
}

// The same translation with smaller key sets: the first has no Tab and no up or down, the second
// adds Tab, the third also adds up and down, and none of them takes Page Up. Unlike MenuSelect,
// this function leaves the confirm flag at 0 even for Enter.
TEST_F(MenuSelectTest, NarrowerTranslationsTakeTheirKeysOnly) {
  struct Case {
    MenuKeySet keys;
    WPARAM vk;
    int result;
  };
  const Case cases[] = {{MenuKeySet::kEnterEscSpaceLR, VK_RETURN, 1},      {MenuKeySet::kEnterEscSpaceLR, VK_TAB, 0},
                        {MenuKeySet::kEnterEscSpaceLR, VK_UP, 0},          {MenuKeySet::kTabEnterEscSpaceLR, VK_TAB, 1},
                        {MenuKeySet::kTabEnterEscSpaceLR, VK_DOWN, 0},     {MenuKeySet::kTabEnterEscSpaceArrows, VK_DOWN, 1},
                        {MenuKeySet::kTabEnterEscSpaceArrows, VK_PRIOR, 0}};
  for (const Case& c : cases) {
    MenuInputState state;
    EXPECT_EQ(TranslateMenuMessage(&state, c.keys, WM_KEYDOWN, c.vk, 0), c.result) << c.vk;
    EXPECT_EQ(state.bConfirm, 0u);
  }
  MenuInputState state;
  // The wheel is left alone here, so the key stays at -1.
  EXPECT_EQ(TranslateMenuMessage(&state, MenuKeySet::kEnterEscSpaceLR, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0);
  EXPECT_EQ(state.nKey, -1);
}

// SetMenuKeys writes through g_pWndKeyProcess into action 0, so the pointer must be set before the
// call.
TEST_F(MenuSelectTest, MenuKeysAreThe37KeysAt250ms) {
  WndKeyProcess keys(2);
  g_pWndKeyProcess = &keys;
  MenuSelect select;
  select.SetMenuKeys();
  // Cleared at once, because keys is a local object and the global pointer would outlast it.
  g_pWndKeyProcess = nullptr;
  const KeyActionRecord* action = keys.GetActionRecord(0);
  EXPECT_EQ(action->nKeyCount, 37);
  EXPECT_EQ(action->nRepeatDelay, 250);
  // Spot checks in the list; index 36 is the last of the 37 keys.
  EXPECT_EQ(action->nKeys[32], 156);
  EXPECT_EQ(action->nKeys[36], 6);
}

// Toolbar layouts by flags: the laid-out kinds and the width.
TEST_F(MenuSelectTest, ToolbarLaysOutItsButtonsByItsFlags) {
  struct Case {
    int formation, pets, mapShown, workshopButton, workshopMode;
    std::vector<int> kinds;
  };
  // Kind 5, the close/open box, is in every layout and always last. Formation and companions
  // together put 9 and 1 in front, and the map and workshop flags add 3 and 7. The workshop mode
  // overrides the rest: even with all flags set only 7 and 5 remain.
  const Case cases[] = {
      {0, 0, 1, 0, 0, {3, 8, 5}},
      {1, 1, 1, 1, 0, {9, 1, 3, 8, 7, 5}},
      {1, 1, 0, 0, 0, {9, 1, 8, 5}},
      {1, 1, 1, 1, 1, {7, 5}},
      {0, 0, 1, 0, 1, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds.size());
    g_bFormationOn = c.formation;
    // Id 23 lies in the range that the fake field counts as companions.
    m_Field.party = c.pets ? std::vector<int>{23} : std::vector<int>{};
    MapToolBarWnd bar;
    bar.SetMapButton(c.mapShown);
    bar.SetWorkshopButton(c.workshopButton);
    bar.SetWorkshopMode(c.workshopMode);
    std::vector<int> kinds;
    for (int i = 0; i < bar.GetButtonCount(); ++i) kinds.push_back(bar.GetButtonKind(i));
    EXPECT_EQ(kinds, c.kinds);
    // Each button takes 27 pixels except the last, which takes 16. Three buttons make 27 * 2 + 16
    // = 70, so the bar starts at x = 730; six make 151 and start at 649.
    EXPECT_EQ(bar.GetWidth(), 27 * (bar.GetButtonCount() - 1) + 16);
    EXPECT_EQ(bar.GetX(), 800 - bar.GetWidth());
    EXPECT_EQ(bar.GetY(), 600 - 27);
  }
}

// Clicks the toolbar button at index i (the last is the close/open box at the right edge).
void Click(MapToolBarWnd& bar, int i) {
  // The last box is 16 pixels wide, so 792 is its middle, also when the bar is folded. The others
  // are hit 10 pixels from their left edge; y = 590 lies inside the bar, which starts at 573.
  const int x = i == bar.GetButtonCount() - 1 ? 800 - 8 : bar.GetX() + 27 * i + 10;
  g_pGuiMouse->SetCursorPos(x, 590);
  // The mouse object gets the press before the bar gets the message, and the same goes for the
  // release, so the two agree while the bar handles it.
  g_pGuiMouse->OnLButtonDown();
  bar.MsgProc(WM_LBUTTONDOWN, 0, 0);
  g_pGuiMouse->OnLButtonUp();
  bar.MsgProc(WM_LBUTTONUP, 0, 0);
}

TEST_F(MenuSelectTest, ChangeCompanionAtMostOncePerSecondAndTheFirstClickAlways) {
  m_Field.party = {23, 21};
  MapToolBarWnd bar;
  bar.Layout();  // the companions are counted after the first layout
  ASSERT_EQ(bar.GetButtonKind(0), MapToolBarWnd::kChangePet);
  Click(bar, 0);
  EXPECT_EQ(m_Field.changes, 1);
  // At 999 ms the second click is refused, and one more millisecond makes the full second since
  // the first. The refused click does not start the wait again, or the third would fail too.
  AdvanceTestClock(999);
  Click(bar, 0);
  EXPECT_EQ(m_Field.changes, 1);
  AdvanceTestClock(1);
  Click(bar, 0);
  EXPECT_EQ(m_Field.changes, 2);
}

// Each switch starts at 1 and one click turns it to 0. The picture and text of the map button
// follow the switch: it shows TL_MAP001 when off and TL_MAP002 when on.
TEST_F(MenuSelectTest, ButtonsToggleTheirSwitchesAndTheWorkshopReportsLeaving) {
  MapToolBarWnd bar;
  bar.SetWorkshopButton(1);  // map, tips, workshop, close/open
  Click(bar, 0);
  EXPECT_EQ(g_GameState.DisplaySwitch, 0);
  EXPECT_STREQ(bar.GetPicture(0), "UI\\Map\\TL_MAP001");
  EXPECT_EQ(bar.GetTextIds(0)[0], 725);
  Click(bar, 1);
  EXPECT_EQ(g_bTipsOn, 0);
  Click(bar, 2);
  EXPECT_EQ(m_Field.workshopEntries, 1);
  EXPECT_EQ(bar.IsWorkshopMode(), 1);
  // Entering the workshop mode lays the bar out again at once, with only the workshop button and
  // the close/open box, so the x used next must be read anew.
  EXPECT_EQ(bar.GetButtonCount(), 2);
  // Done by hand instead of through Click, which drops the result of MsgProc; the 1 returned for
  // the release is what reports the leaving.
  g_pGuiMouse->SetCursorPos(bar.GetX() + 10, 590);
  g_pGuiMouse->OnLButtonDown();
  bar.MsgProc(WM_LBUTTONDOWN, 0, 0);
  g_pGuiMouse->OnLButtonUp();
  EXPECT_EQ(bar.MsgProc(WM_LBUTTONUP, 0, 0), 1);  // leaving the workshop mode
  Click(bar, bar.GetButtonCount() - 1);
  EXPECT_EQ(bar.IsExpanded(), 0);
  // The cursor is still at x = 792 from the click that folded the bar.
  EXPECT_EQ(bar.IsMouseOver(), 1);  // folded, the right edge still answers
  Click(bar, bar.GetButtonCount() - 1);
  EXPECT_EQ(bar.IsExpanded(), 1);
}

// The count goes by drawings, not by time: eight with the picture one pixel to the left, eight at
// rest, then the counter is back at 0 and the cycle can begin again.
TEST_F(MenuSelectTest, HoveredButtonIsShiftedForEightOfEverySixteenDrawings) {
  MapToolBarWnd bar;  // map, tips, close/open
  const int x = bar.GetX();
  g_pGuiMouse->SetCursorPos(x + 5, 590);
  g_pGuiMouse->ClearButtons();
  bar.MsgProc(WM_MOUSEMOVE, 0, 0);  // hovers button 0
  std::vector<int> shifts;
  for (int i = 0; i < 16; ++i) {
    // Emptied each time so that Last finds the picture of this drawing and not an earlier one.
    m_Panels.drawn.clear();
    bar.Draw();
    shifts.push_back(x - m_Panels.Last("UI\\Map\\TL_MAP002")->left);
    EXPECT_EQ(m_Panels.Last("UI\\Map\\TL_Tip001")->left, x + 27);  // not hovered: at rest
  }
  EXPECT_EQ(shifts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bar.GetHoverCounter(0), 0);
  ASSERT_NE(m_Panels.Last("UI\\Map\\TL_ToolTip"), nullptr);  // the tool tip of the hovered button
  g_pGuiMouse->SetCursorPos(10, 10);
  bar.Draw();
  EXPECT_EQ(bar.GetHoverCounter(0), 0);
}

// The list keeps the order of the party. By the fake's index 22 would come before 31, but it is
// entry 1, as in the party, and it is the selected one because its id is the one following.
TEST_F(MenuSelectTest, CompanionListTakesTheFollowersInOrderAndOneCompanionOpensNoPanel) {
  m_Field.party = {31, 22, 23};
  m_Field.following = 22;
  MapToolBarWnd bar;
  ASSERT_EQ(bar.GetPetCount(), 3);
  // Each character is two bytes long, so the cut falls after six bytes and never in the middle of
  // a character.
  EXPECT_STREQ(bar.GetPetName(0), "\xA4\xFB\xA4\xFB\xA4\xFB");  // cut to three characters
  EXPECT_EQ(bar.IsPetSelected(1), 1);  // 22, the second group
  EXPECT_EQ(bar.IsPetSelected(0), 0);

  m_Field.party = {23};
  MapToolBarWnd single;
  EXPECT_EQ(single.CountPets(), 1);
  EXPECT_EQ(single.IsPetPanelOpen(), 0);
}

// BeginDrag does nothing without a press in the input state, which the bar shares with MenuSelect
// through SetInput. It keeps the distance from the bar's corner to the cursor, here 3 and 4, so
// with the cursor at 100, 200 the corner goes to 97, 196 and the bar does not jump.
TEST_F(MenuSelectTest, DraggingMakesTheToolbarTheModalWindow) {
  MenuSelect select;
  MapToolBarWnd& bar = select.GetToolBar();
  bar.SetInput(&select.GetInput());
  int bFlag = 0;
  bar.BeginDrag(&bFlag);
  EXPECT_EQ(bFlag, 0);  // no press
  select.TranslateMessage(WM_LBUTTONDOWN, 0, 0);
  g_pGuiMouse->SetCursorPos(bar.GetX() + 3, bar.GetY() + 4);
  bar.BeginDrag(&bFlag);
  EXPECT_EQ(bFlag, 1);
  EXPECT_EQ(select.GetModalWindow(), &bar);
  g_pGuiMouse->SetCursorPos(100, 200);
  bar.Drag();
  EXPECT_EQ(bar.GetX(), 97);
  EXPECT_EQ(bar.GetY(), 196);
  bar.EndDrag();
  // The modal window must be given back at the end, or the other windows would get no more
  // messages.
  EXPECT_EQ(select.GetModalWindow(), nullptr);
}

class ShootMenuTest : public MenuSelectTest {
 protected:
  ShootMenu Make(const std::vector<int>& kinds, const std::vector<int>& widths) {
    ShootMenu menu;
    // The count must be set before Allocate, which makes the entries by it, and Prepare must come
    // after kinds, panels and sizes are in place, since it works out the start positions from
    // them. The menu is returned with its entry array, which the test releases through Free.
    menu.nCount = static_cast<int>(kinds.size());
    ShootMenu::Allocate(&menu);
    for (size_t i = 0; i < kinds.size(); ++i) {
      const int nPanel = 100 + static_cast<int>(i);
      m_Panels.sizes[nPanel] = {widths[i], 40};
      m_Panels.positions[nPanel] = {200, 100 + 50 * static_cast<int>(i)};
      menu.pEntries[i].nKind = kinds[i];
      menu.pEntries[i].nPanel = nPanel;
    }
    ShootMenu::Prepare(&menu);
    return menu;
  }
};

// All three start left of the screen, each further out than the one before, by 55 and then 60
// pixels, so they come in one after the other. One step moves the first by its speed: -370 + 170 =
// -200.
TEST_F(ShootMenuTest, EntriesFromTheLeftStartStaggered) {
  ShootMenu menu = Make({0, 0, 0}, {100, 80, 80});
  EXPECT_EQ(menu.pEntries[0].x, -370);
  EXPECT_EQ(menu.pEntries[1].x, -425);
  EXPECT_EQ(menu.pEntries[2].x, -485);
  EXPECT_EQ(menu.pEntries[0].nSpeed, 170);
  ShootMenu::StepIn(&menu);  // within 30 ms of Prepare: nothing
  EXPECT_EQ(menu.pEntries[0].x, -370);
  AdvanceTestClock(30);
  ShootMenu::StepIn(&menu);
  EXPECT_EQ(menu.pEntries[0].x, -200);
  // A step needs 30 ms since the last one that moved; at 29 the call changes nothing.
  AdvanceTestClock(29);
  ShootMenu::StepIn(&menu);
  EXPECT_EQ(menu.pEntries[0].x, -200);
  for (int i = 0; i < 10; ++i) {
    // Ten steps are more than the way needs, so this also checks that an entry stops at its target
    // of 200 and does not run past it.
    AdvanceTestClock(30);
    ShootMenu::StepIn(&menu);
    ShootMenu::Draw(&menu, nullptr);
  }
  EXPECT_EQ(menu.bFinished, 1);
  EXPECT_EQ(menu.pEntries[2].x, 200);
  ShootMenu::StartSlideOut(&menu);
  // Sliding out uses the finished flag again, so it must be cleared first; otherwise the menu
  // would look finished before it had moved.
  EXPECT_EQ(menu.bFinished, 0);
  for (int i = 0; i < 10; ++i) {
    AdvanceTestClock(30);
    ShootMenu::StepOut(&menu);
  }
  // On the way out the entry stops exactly where it started, however many steps follow.
  EXPECT_EQ(menu.pEntries[1].x, -425);
  ShootMenu::Free(&menu);
}

// The kinds choose the side: 1 comes from the right, 2 from above, 3 from below, and 4 stays in
// place and fades.
TEST_F(ShootMenuTest, OtherSidesAndFadesStartOffScreenWithAtLeastFiveSteps) {
  ShootMenu menu = Make({1, 2, 3, 4}, {60, 60, 60, 60});
  // Running offset: -100 - 40 for a vertical first entry... here the first slides from the right.
  EXPECT_EQ(menu.pEntries[0].x, 800 + 60);
  EXPECT_EQ(menu.pEntries[0].nSpeed, 170);
  // This gives -275. The second entry is 40 high and starts at -275 - 40 = -315; the third starts
  // at 600 + 305 = 905, that much below the top of the screen.
  const int o = -170 - 60 - 45;  // after the first entry
  EXPECT_EQ(menu.pEntries[1].y, o - 40);
  EXPECT_EQ(menu.pEntries[1].nSpeed, 100);
  EXPECT_EQ(menu.pEntries[2].y, 600 - (o - 30));  // below the screen
  EXPECT_EQ(menu.pEntries[3].nAlpha, 255);
  // Whole-number division, so the step may be at most 42: 255 / 42 is 6, but 255 / 43 is 5.
  EXPECT_GE(255 / menu.pEntries[3].nAlphaStep, 6);
  ShootMenu::Free(&menu);
}

// With a count of 0 Allocate leaves the array null, and Prepare and Draw must cope with that. Draw
// sets the finished flag, so code that waits for it does not wait forever on an empty menu.
TEST_F(ShootMenuTest, EmptyListIsFinishedAfterTheFirstDraw) {
  ShootMenu menu;
  ShootMenu::Allocate(&menu);
  EXPECT_EQ(menu.pEntries, nullptr);
  ShootMenu::Prepare(&menu);
  ShootMenu::Draw(&menu, nullptr);
  EXPECT_EQ(menu.bFinished, 1);
}

}  // namespace
}  // namespace wq7::test
