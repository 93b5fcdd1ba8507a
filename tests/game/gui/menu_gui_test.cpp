// The menu toolkit without a world: message routing of the menu dialog (focus first, then the
// controls under the cursor; mouse to every control; no double clicks), the button's keys and
// mouse, the check box and the radio groups, lookups and focus rules, clones, element setters
// and colours, shakes, fades and moves under the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace wq7::test {
namespace {

// Drives a menu dialog with made-up Windows messages and a test clock, then checks what its
// controls report and which state they end in. A test adds controls through the fixture, sends
// messages with its mouse and key helpers into the dialog's MsgProc, and compares the recorded
// callbacks with an expected list. The logs, the mouse, the sound player, the key latch and the
// clock are shared by the whole process, so the fixture resets them around each test. Animations,
// shakes and fades move on when a test calls Animate or Update, and fades and moves also need the
// test clock to be advanced.
struct MenuEvent {
  UINT uMsg;
  WPARAM wParam;
  // EXPECT_EQ on vectors of events needs this. It leaves out the LPARAM, so a test cannot tell two
  // clicks at different points apart.
  bool operator==(const MenuEvent& o) const { return uMsg == o.uMsg && wParam == o.wParam; }
};

// A function static outlives a test, so SetUp has to clear it or events of one test would show up
// in the next.
std::vector<MenuEvent>& MenuEvents() {
  static std::vector<MenuEvent> events;
  return events;
}

// The user data is dropped here, yet callers must still pass some: a button whose user data is
// null does not call back.
void RecordMenuEvent(UINT uMsg, WPARAM wParam, LPARAM, void*) { MenuEvents().push_back({uMsg, wParam}); }

std::vector<uintptr_t>& MenuHookCalls() {
  static std::vector<uintptr_t> calls;
  return calls;
}
void RecordMenuHook(uintptr_t n) { MenuHookCalls().push_back(n); }

// A control of the scroll bar's type, to stand for one in the focus rules.
class MenuScrollBarStandIn : public MenuGUIControl {
 public:
  explicit MenuScrollBarStandIn(MenuGUI* pDialog) : MenuGUIControl(pDialog) { m_Type = MENU_CONTROL_SCROLLBAR; }
};

// Packs a point as mouse messages carry it, y in the high word and x in the low one: (115, 65)
// gives 0x00410073. The mask keeps the sign bits of a negative x from overwriting y.
LPARAM MenuPoint(int x, int y) { return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFF)); }

// A dialog at (100, 50) and the mouse, with helpers that add placed controls.
class MenuGUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time stands still at this value until a test calls AdvanceTestClock, so fades and moves give
    // exact results.
    SetTestClock(100000);
    // The dialog looks up the cursor here for keys that arrive without a focus, and the cursor
    // tests read it back.
    GuiMouse::Create(nullptr);
    MenuEvents().clear();
    MenuHookCalls().clear();
    // The latch is a global, so a value left behind by one test would carry over into the next.
    g_bMenuButtonKeyLatch = 0;
    // Replaces the player with one that does nothing, so clicks and hovers make no sound during
    // the tests.
    SetGUISoundPlayer([](int, int) {});
    m_Dialog.SetLocation(100, 50);
  }
  void TearDown() override {
    GuiMouse::Release();
    SetGUISoundPlayer(nullptr);
    ClearTestClock();
  }
  // Places a control in dialog coordinates and adds it to pDialog, or to the fixture's dialog when
  // that is null. The fixture itself serves as user data, just to have a non-null pointer. The
  // control is in the list before the caller can set anything else on it.
  template <class T>
  T* Add(const char* pszName, int x, int y, int w = 40, int h = 20, MenuGUI* pDialog = nullptr) {
    MenuGUI& dialog = pDialog ? *pDialog : m_Dialog;
    T* p = GUINew<T>(__FILE__, __LINE__, &dialog);
    p->SetName(pszName);
    p->SetLocation(x, y);
    p->SetSize(w, h);
    p->SetCallback(RecordMenuEvent, this);
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and this
    // function has to return the control.
    EXPECT_EQ(dialog.AddControl(p), S_OK);
    return p;
  }
  MenuGUIElement* AddElement(MenuGUIControl* p, const char* pszName) {
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
    e->SetName(pszName);
    p->AddElement(e);
    return e;
  }
  // Screen coordinates of a point of the dialog.
  int Mouse(UINT uMsg, int x, int y, MenuGUI* pDialog = nullptr) {
    // The offsets must match the dialog's location set in SetUp: a point (15, 15) is sent as (115,
    // 65). A second dialog passed here has to stand at the same place.
    return (pDialog ? *pDialog : m_Dialog).MsgProc(nullptr, uMsg, 0, MenuPoint(100 + x, 50 + y));
  }
  int Key(UINT uMsg, WPARAM wParam) { return m_Dialog.MsgProc(nullptr, uMsg, wParam, 0); }

  // As a member it is built before SetUp and destroyed after TearDown, so its constructor and
  // destructor run outside the life of the mouse created there.
  MenuGUI m_Dialog;
};

// ---- Button keys

TEST_F(MenuGUITest, FocusedButtonReportsEachKeyOnceByCharOrKeyUp) {
  struct Case {
    WPARAM key;
    // Enter, Escape and Space have character codes equal to their virtual key codes, so one value
    // serves for both messages. Arrows and function keys make no WM_CHAR and can report only on
    // release.
    bool makesChar;
    MenuEvent expected;
  };
  const Case cases[] = {
      {VK_RETURN, true, {WM_CHAR, VK_RETURN}}, {VK_ESCAPE, true, {WM_CHAR, VK_ESCAPE}},
      {VK_SPACE, true, {WM_CHAR, VK_SPACE}},   {VK_LEFT, false, {WM_KEYUP, VK_LEFT}},
      {VK_F1, false, {WM_KEYUP, VK_F1}},
  };
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 0, 0);
  m_Dialog.SetFocusControl(button);
  for (const Case& c : cases) {
    MenuEvents().clear();
    EXPECT_EQ(Key(WM_KEYDOWN, c.key), 1);
    // No message loop translates keys here, so the test sends the WM_CHAR itself, between the key
    // down and the key up as Windows would.
    if (c.makesChar) EXPECT_EQ(Key(WM_CHAR, c.key), 1);
    EXPECT_EQ(Key(WM_KEYUP, c.key), 1) << "a button consumes every key message";
    // Comparing the whole list also proves that the release after a WM_CHAR adds no second report.
    EXPECT_EQ(MenuEvents(), std::vector<MenuEvent>{c.expected}) << c.key;
    EXPECT_EQ(button->IsPressed(), 0);
  }
  // Shows that the consuming of key messages has a limit: a dead character is passed back
  // unhandled even while the button has the focus.
  EXPECT_EQ(Key(WM_DEADCHAR, 'a'), 0);
}

TEST_F(MenuGUITest, ButtonWithoutUserDataOrDisabledReportsNothing) {
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 0, 0);
  m_Dialog.SetFocusControl(button);
  // The recorder stays the same and only the user data becomes null, so an empty log means that
  // the callback was not called.
  button->SetCallback(RecordMenuEvent, nullptr);
  Key(WM_KEYDOWN, VK_RETURN), Key(WM_CHAR, VK_RETURN);
  // Puts the user data back, so that the silence that follows is due to the disabled state alone.
  button->SetCallback(RecordMenuEvent, this);
  button->SetEnabled(false);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_LEFT), 0);
  EXPECT_EQ(Key(WM_KEYUP, VK_LEFT), 0);
  EXPECT_TRUE(MenuEvents().empty());
}

// ---- Button mouse

TEST_F(MenuGUITest, PressReleasedOutsideIsConsumedAndSendsNothing) {
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 10, 10);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 15, 15), 1);
  EXPECT_EQ(button->IsPressed(), 1);
  EXPECT_EQ(m_Dialog.GetFocusControl(), button) << "a press focuses the button";
  // The button spans (10, 10) to (50, 30), so this release is far outside it. It is still
  // consumed, because the button was pressed and has to be let go.
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 200, 200), 1);
  EXPECT_EQ(button->IsPressed(), 0);
  EXPECT_TRUE(MenuEvents().empty());
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 15, 15), 1);
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 16, 16), 1);
  // The log still covers the first press as well, so the single entry belongs to the second one,
  // released inside.
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_LBUTTONUP, 0}}));
}

TEST_F(MenuGUITest, HoverReportsEveryMoveAndLeavingFiresTheLeaveHookOnce) {
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 10, 10);
  // The last argument is handed to the hook as its number, so 4 in the log means entered and 5
  // means left.
  button->SetEventHook(MENU_HOOK_MOUSEENTER, RecordMenuHook, 4);
  button->SetEventHook(MENU_HOOK_MOUSELEAVE, RecordMenuHook, 5);
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 12, 12), 0) << "moves go on to the other controls";
  Mouse(WM_MOUSEMOVE, 13, 12);
  Mouse(WM_MOUSEMOVE, 300, 300);
  Mouse(WM_MOUSEMOVE, 301, 300);
  // Four moves were sent, two inside and two outside. The two inside are reported, while the move
  // that leaves the button calls the hook and sends no event.
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_MOUSEMOVE, 0}, {WM_MOUSEMOVE, 0}}));
  EXPECT_EQ(MenuHookCalls(), (std::vector<uintptr_t>{4, 5}));
}

TEST_F(MenuGUITest, DoubleClicksAreNotRouted) {
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 10, 10);
  EXPECT_EQ(Mouse(WM_LBUTTONDBLCLK, 15, 15), 0);
  EXPECT_EQ(button->IsPressed(), 0);
}

TEST_F(MenuGUITest, MouseGoesToEveryControlInListOrderWhateverLiesUnderIt) {
  // A static over the button is never hit: the click reaches the button below it.
  Add<MenuGUIStatic>("Frame", 0, 0, 200, 200);
  Add<MenuGUIButton>("OK", 10, 10);
  Mouse(WM_LBUTTONDOWN, 15, 15);
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 15, 15), 1);
  EXPECT_EQ(MenuEvents().size(), 1u);
  // The same point was hit a moment ago, so the 0 that follows comes from the switch and not from
  // the position.
  m_Dialog.EnableMouseInput(false);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 15, 15), 0);
}

// ---- Keyboard routing

TEST_F(MenuGUITest, UnfocusedKeysReachTheControlsUnderTheCursorOnly) {
  // Comes first in the list, so a key handed out without regard to the cursor would reach it and
  // add an event.
  Add<MenuGUIButton>("Far", 300, 300);
  MenuGUIButton* under = Add<MenuGUIButton>("Under", 10, 10);
  // Key messages carry no position, so the cursor has to be set here, in screen coordinates:
  // dialog origin plus a point inside the button.
  g_pGuiMouse->SetCursorPos(100 + 15, 50 + 15);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_LEFT), 1);
  EXPECT_EQ(Key(WM_KEYUP, VK_LEFT), 1);
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_KEYUP, VK_LEFT}}));
  // Taking a key by way of the cursor does not give the button the focus.
  EXPECT_EQ(m_Dialog.GetFocusControl(), nullptr);
  (void)under;
  g_pGuiMouse->SetCursorPos(0, 0);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_LEFT), 0) << "nothing under the cursor";
  g_pGuiMouse->SetCursorPos(100 + 15, 50 + 15);
  m_Dialog.EnableKeyboardInput(false);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_LEFT), 0);
  // Switched back on first, so that hiding the dialog is the only reason left for the next key to
  // be refused.
  m_Dialog.EnableKeyboardInput(true);
  m_Dialog.SetVisible(false);
  EXPECT_EQ(Key(WM_KEYDOWN, VK_LEFT), 0) << "a hidden dialog routes nothing";
}

// ---- Check box and radio buttons

TEST_F(MenuGUITest, CheckBoxClickedTwiceReportsTwiceAndToggles) {
  MenuGUICheckBox* box = Add<MenuGUICheckBox>("Box", 10, 10);
  Mouse(WM_LBUTTONDOWN, 15, 15), Mouse(WM_LBUTTONUP, 15, 15);
  EXPECT_EQ(box->GetChecked(), 1);
  Mouse(WM_LBUTTONDOWN, 15, 15), Mouse(WM_LBUTTONUP, 15, 15);
  EXPECT_EQ(box->GetChecked(), 0);
  // A check box reports a click as a released Space, not as a mouse message, so a handler sees the
  // same event for mouse and keyboard.
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_KEYUP, VK_SPACE}, {WM_KEYUP, VK_SPACE}}));
  // Keys: Enter toggles on release; another key only reports.
  MenuEvents().clear();
  m_Dialog.SetFocusControl(box);
  Key(WM_KEYDOWN, VK_RETURN), Key(WM_KEYUP, VK_RETURN);
  // Sent after Enter, so the checked state below also proves that the arrow did not toggle the box
  // back.
  Key(WM_KEYDOWN, VK_LEFT), Key(WM_KEYUP, VK_LEFT);
  EXPECT_EQ(box->GetChecked(), 1);
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_KEYUP, VK_SPACE}, {WM_KEYUP, VK_LEFT}}));
}

TEST_F(MenuGUITest, RadioGroupsClearWithinTheirDialogOnly) {
  // Stands at the same place and gets a radio button with the same name and group number, so only
  // the dialog sets the two groups apart.
  MenuGUI other;
  other.SetLocation(100, 50);
  // The buttons are 40 wide and stand 50 apart, so a click at x 55 can hit B alone.
  auto radio = [this](const char* name, int x, int group, MenuGUI* d = nullptr) {
    MenuGUIRadioButton* r = Add<MenuGUIRadioButton>(name, x, 0, 40, 20, d);
    r->SetButtonGroup(group);
    return r;
  };
  MenuGUIRadioButton* a = radio("A", 0, 1);
  MenuGUIRadioButton* b = radio("B", 50, 1);
  MenuGUIRadioButton* c = radio("C", 100, 2);
  MenuGUIRadioButton* elsewhere = radio("A", 0, 1, &other);
  a->SetCheckedInternal(true, true, false);
  c->SetCheckedInternal(true, true, false);
  elsewhere->SetCheckedInternal(true, true, false);
  EXPECT_EQ(a->GetLock(), 1) << "checked through the operation, it shows locked";

  // Checking B clears A and takes its lock away as well. C keeps its check because its group is 2.
  Mouse(WM_LBUTTONDOWN, 55, 5), Mouse(WM_LBUTTONUP, 55, 5);
  EXPECT_EQ(a->GetChecked(), 0);
  EXPECT_EQ(a->GetLock(), 0);
  EXPECT_EQ(b->GetChecked(), 1);
  EXPECT_EQ(b->GetLock(), 0) << "a click does not lock";
  EXPECT_EQ(c->GetChecked(), 1);
  EXPECT_EQ(elsewhere->GetChecked(), 1);
  // One event in all: neither the three calls to SetCheckedInternal nor the clearing of A reported
  // anything.
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_LBUTTONUP, 0}}));

  // Enter only reports; Space checks.
  MenuEvents().clear();
  m_Dialog.SetFocusControl(a);
  Key(WM_KEYDOWN, VK_RETURN), Key(WM_KEYUP, VK_RETURN);
  EXPECT_EQ(a->GetChecked(), 0);
  Key(WM_KEYDOWN, VK_SPACE), Key(WM_KEYUP, VK_SPACE);
  EXPECT_EQ(a->GetChecked(), 1);
  EXPECT_EQ(b->GetChecked(), 0);
  EXPECT_EQ(MenuEvents(), (std::vector<MenuEvent>{{WM_KEYUP, VK_RETURN}, {WM_KEYUP, VK_SPACE}}));
}

// ---- Element animation

TEST_F(MenuGUITest, GridAnimationLoopsOrStopsPastItsLastFrame) {
  struct Case {
    int mode, frames, delay, updates;
    std::vector<int> shown;  // the current frame after each update
  };
  // Mode 2 wraps from frame 3 to 0. Mode 1 stops at 4, one past the last frame. A delay of 0 or 1
  // changes the frame on every update, and a delay of 3 on every third: updates 3 and 6 in the
  // last row.
  const Case cases[] = {
      {2, 4, 0, 9, {1, 2, 3, 0, 1, 2, 3, 0, 1}},
      {1, 4, 0, 7, {1, 2, 3, 4, 4, 4, 4}},
      {2, 4, 1, 5, {1, 2, 3, 0, 1}},
      {2, 4, 3, 7, {0, 0, 1, 1, 1, 2, 2}},
  };
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  for (const Case& c : cases) {
    // A new element for each row, so the frame and the delay count start from zero.
    MenuGUIElement* e = AddElement(label, "Anim");
    // As a layout's animation of the pressed state: a grid of four cells in a row.
    e->m_bAnimated = 1;
    e->m_nAnimState = MENU_STATE_PRESSED;
    e->m_nAnimMode = c.mode, e->m_nAnimFrames = c.frames, e->m_nFrameDelay = c.delay;
    // Cell sizes are fractions of the image: four columns of 0.25 fill its width.
    e->m_fCellWidth = 0.25f, e->m_fCellHeight = 1.0f, e->m_nColumns = 4, e->m_nRows = 1;
    std::vector<int> shown;
    for (int i = 0; i < c.updates; ++i) {
      e->Animate(MENU_STATE_PRESSED);
      shown.push_back(e->m_nCurrentFrame);
    }
    EXPECT_EQ(shown, c.shown) << c.mode << " " << c.delay;
    // Holds for mode 1 too, where the animation has already run past its last frame.
    EXPECT_EQ(e->GetVisible(), 1);
    e->Animate(MENU_STATE_NORMAL);
    EXPECT_EQ(e->GetVisible(), 0) << "hidden outside its state";
  }
}

// ---- Lookups and focus

TEST_F(MenuGUITest, FindControlMatchesNameExactlyAndTypeOrAnyType) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("OK", 0, 0);
  MenuGUIButton* button = Add<MenuGUIButton>("OK", 0, 30);
  struct Case {
    const char* name;
    UINT type;
    MenuGUIControl* expected;
  };
  // Both controls are named OK. With any type the one added first, the label, is found; a given
  // type picks between them. Case and a trailing space count as differences.
  const Case cases[] = {{"OK", MENU_CONTROL_ANY, label},   {"OK", MENU_CONTROL_BUTTON, button},
                        {"OK", MENU_CONTROL_STATIC, label}, {"OK", MENU_CONTROL_CHECKBOX, nullptr},
                        {"ok", MENU_CONTROL_ANY, nullptr},  {"OK ", MENU_CONTROL_ANY, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(m_Dialog.FindControl(c.name, c.type), c.expected) << c.name << " " << c.type;
  // These are dialog coordinates, without the (100, 50) of the screen. The button starts at y 30,
  // so (5, 35) lies in it.
  EXPECT_EQ(m_Dialog.GetControlAt(5, 35, MENU_CONTROL_ANY), button);
  EXPECT_EQ(m_Dialog.GetControlAt(5, 5, MENU_CONTROL_ANY), nullptr) << "a static is never hit";
}

TEST_F(MenuGUITest, FocusRulesRefuseScrollBarsTheirPartsAndHiddenOrDisabledControls) {
  MenuScrollBarStandIn* bar = Add<MenuScrollBarStandIn>("Bar", 0, 0);
  MenuGUIButton* arrow = Add<MenuGUIButton>("UpArrow", 0, 0);
  // The arrow is an ordinary visible and enabled button; its scroll bar parent is what makes the
  // dialog refuse it.
  arrow->SetParent(bar);
  MenuGUIButton* hidden = Add<MenuGUIButton>("Hidden", 0, 40);
  hidden->SetVisible(false);
  MenuGUIButton* disabled = Add<MenuGUIButton>("Disabled", 0, 80);
  disabled->SetEnabled(false);
  for (MenuGUIControl* p : {static_cast<MenuGUIControl*>(bar), static_cast<MenuGUIControl*>(arrow),
                            static_cast<MenuGUIControl*>(hidden), static_cast<MenuGUIControl*>(disabled)}) {
    // Nothing has the focus at the start, so null after the call means that the request was
    // refused.
    m_Dialog.SetFocusControl(p);
    EXPECT_EQ(m_Dialog.GetFocusControl(), nullptr) << p->GetName();
  }
  // A known position, so that a cursor moved by the refused call would be noticed.
  g_pGuiMouse->SetCursorPos(1, 1);
  m_Dialog.SetFocusWithCursor("Hidden", MENU_CONTROL_BUTTON);
  EXPECT_EQ(g_pGuiMouse->GetX(), 1) << "the cursor stays";
  EXPECT_EQ(m_Dialog.GetFocusControl(), nullptr);
}

TEST_F(MenuGUITest, CursorGoesToThreeQuartersOfTheControlAndTheLastDefaultWins) {
  MenuGUIButton* first = Add<MenuGUIButton>("First", 10, 20, 41, 21);
  first->SetDefault(1);
  m_Dialog.AddControl(nullptr);
  // Built by hand because Add would put it in the list at once; here the default mark is set
  // before the control is added, while the first button got it afterwards.
  MenuGUIButton* second = GUINew<MenuGUIButton>(__FILE__, __LINE__, &m_Dialog);
  second->SetLocation(200, 100);
  second->SetSize(40, 20);
  second->SetDefault(1);
  m_Dialog.AddControl(second);
  m_Dialog.SetFocusWithCursor("First", MENU_CONTROL_BUTTON);
  // The odd size shows the rounding: 41 * 3 / 4 is 30, so x is 140, and 21 * 3 / 4 is 15, so y is
  // 85. Multiplying first matters, as 3 / 4 alone is 0 in integers.
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 10 + 41 * 3 / 4);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 20 + 21 * 3 / 4);
  EXPECT_EQ(m_Dialog.GetFocusControl(), first);
  // Both buttons are marked as default, and the one added later takes the cursor and the focus.
  m_Dialog.MoveCursorToDefault();
  EXPECT_EQ(g_pGuiMouse->GetX(), 100 + 200 + 30);
  EXPECT_EQ(g_pGuiMouse->GetY(), 50 + 100 + 15);
  EXPECT_EQ(m_Dialog.GetFocusControl(), second);
}

TEST_F(MenuGUITest, ParallelControlsAreHitInTheirSlantedBand) {
  MenuGUIButton* button = Add<MenuGUIButton>("Slant", 0, 0, 40, 20);
  // Plain, the button is a 40 by 20 rectangle. Slanted, its top row is hit at x 20 but not at 15
  // or 25, while at y 10 both 0 and 10 are hit, so the band leans to the left on its way down.
  const struct {
    POINT p;
    BOOL plain, slanted;
  } cases[] = {{{15, 0}, TRUE, FALSE}, {{20, 0}, TRUE, TRUE}, {{10, 10}, TRUE, TRUE}, {{25, 0}, TRUE, FALSE},
               {{0, 10}, TRUE, TRUE},  {{45, 5}, FALSE, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(button->ContainsPoint(c.p), c.plain) << c.p.x << "," << c.p.y;
  button->SetParallel(1, 20.0f, 10.0f, 10.0f);
  for (const auto& c : cases) EXPECT_EQ(button->ContainsPoint(c.p), c.slanted) << c.p.x << "," << c.p.y;
}

// ---- Clones

TEST_F(MenuGUITest, ClonesAreNumberedAndRemovedTogether) {
  MenuGUIButton* button = Add<MenuGUIButton>("Item", 10, 10);
  AddElement(button, "Face")->SetImageColor(10, 20, 30, 40, 2);
  button->SetLock(1);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    MenuGUIButton* clone = button->Clone();
    ASSERT_NE(clone, nullptr);
    names.push_back(clone->GetName());
    EXPECT_EQ(clone->GetLock(), 0) << "a button clone is not locked";
    ASSERT_NE(clone->GetElement("Face"), nullptr);
    // D3DCOLOR keeps alpha on top: 40, 10, 20, 30 become 28, 0A, 14, 1E in hex. The clone has
    // taken over the colour of the source's element.
    EXPECT_EQ(clone->GetElement("Face")->m_ImageColor.States[2], 0x280A141Eu);
    m_Dialog.AddControl(clone);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Item001", "Item002", "Item003"}));
  // Index 0 is the source, so 3 is the last clone. It gets the focus to check that removing it
  // leaves no pointer to a deleted control.
  m_Dialog.SetFocusControl(m_Dialog.GetControl(3));
  m_Dialog.CallRemoveClones("Item", MENU_CONTROL_BUTTON);
  EXPECT_EQ(button->GetCloneCount(), 0);
  EXPECT_EQ(m_Dialog.GetControlCount(), 1);
  EXPECT_EQ(m_Dialog.GetFocusControl(), nullptr) << "the deleted focus is forgotten";
}

TEST_F(MenuGUITest, StaticClonesKeepTheLockButNotTheMoveAndLongNamesKeepTheirDigits) {
  MenuGUIStatic* label = Add<MenuGUIStatic>(std::string(300, 'n').c_str(), 10, 10);
  label->SetLock(1);
  label->StartMove(90, 90, 1000);
  MenuGUIStatic* clone = label->Clone();
  ASSERT_NE(clone, nullptr);
  m_Dialog.AddControl(clone);
  EXPECT_EQ(clone->GetLock(), 1);
  // The 300 letters are cut to 256 before the number is added, which gives 259 characters. Cutting
  // after adding it would lose the digits, and the clones would share one name.
  EXPECT_EQ(std::string(clone->GetName()), std::string(256, 'n') + "001");
  MenuGUIMotion move{};
  // Motion 2 is the record of StartMove; 0 and 1 are the fades in and out.
  clone->GetMotionParams(2, &move);
  EXPECT_EQ(move.nEndX, 0) << "the move record stays the clone's own";
  EXPECT_EQ(clone->m_x, 10);
  // Deleting a clone lowers the source's count.
  GUIDelete(m_Dialog.GetControl(1));
  // Deleting a control does not shorten the dialog's list, so its entry has to be taken out
  // separately, at the index it had.
  m_Dialog.RemoveControlAt(1);
  EXPECT_EQ(label->GetCloneCount(), 0);
}

TEST_F(MenuGUITest, ButtonClonesOutliveTheirDeletedSourceSafely) {
  MenuGUIButton* button = Add<MenuGUIButton>("Item", 10, 10);
  m_Dialog.AddControl(button->Clone());
  // The source goes first here, the reverse of the usual order. The clone has to forget it, or it
  // would keep a pointer to freed memory.
  GUIDelete(button);
  m_Dialog.RemoveControlAt(0);
  ASSERT_EQ(m_Dialog.GetControlCount(), 1);
  EXPECT_EQ(m_Dialog.GetControl(0)->GetCloneSource(), nullptr);
}

// ---- Element setters and colours

TEST_F(MenuGUITest, ElementSettersFormatThroughTheElementsFormatOrTheDefault) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  MenuGUIElement* e = AddElement(label, "Text");
  // Reads the element's buffer anew on each call, so every check sees the latest setter's result.
  auto text = [e] { return std::string(e->m_szText); };
  m_Dialog.SetElementNumber("Label", MENU_CONTROL_STATIC, "Text", -42);
  EXPECT_EQ(text(), "-42");
  m_Dialog.SetElementPair("Label", MENU_CONTROL_STATIC, "Text", 3, 10);
  EXPECT_EQ(text(), "3/10");
  m_Dialog.SetElementDateTime("Label", MENU_CONTROL_STATIC, "Text", 2026, 3, 4, 5, 6);
  EXPECT_EQ(text(), "2026/03/04 05:06");
  m_Dialog.SetElementText("Label", MENU_CONTROL_STATIC, "Text", "100% %s");
  EXPECT_EQ(text(), "100% %s") << "a text is stored as it stands";
  std::snprintf(e->m_szFormat, sizeof e->m_szFormat, "%s", "Lv %d");
  m_Dialog.SetElementNumber("Label", MENU_CONTROL_STATIC, "Text", 7);
  EXPECT_EQ(text(), "Lv 7");
  std::snprintf(e->m_szFormat, sizeof e->m_szFormat, "%s", "%s%s%d");  // data asking for more than is given
  m_Dialog.SetElementNumber("Label", MENU_CONTROL_STATIC, "Text", 7);
  // The number fills the %d, and the two %s without an argument stay in the text. Handing such a
  // format straight to printf would read arguments that were not passed.
  EXPECT_EQ(text(), "%s%s7");
  m_Dialog.SetElementText("Label", MENU_CONTROL_STATIC, "Text", std::string(2000, 'x').c_str());
  EXPECT_EQ(text().size(), 259u);
  m_Dialog.SetElementNumber("Missing", MENU_CONTROL_STATIC, "Text", 1);
  // The name exists but as a static, so asking for a button finds nothing. Had either call got
  // through, the text would be a few characters long instead of 259.
  m_Dialog.SetElementNumber("Label", MENU_CONTROL_BUTTON, "Text", 1);
  EXPECT_EQ(text().size(), 259u) << "a missing control changes nothing";
}

TEST_F(MenuGUITest, ElementColourOfTheCurrentStateTakesValuesOrScalesByNegatives) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  MenuGUIElement* e = AddElement(label, "Face");
  struct Case {
    int r, g, b, a;
    D3DCOLOR expected;
  };
  // Zero and above is stored as it is; a negative value scales the old channel by its size over
  // 255. With -128, alpha 255 becomes 128 and red 0x20 becomes 0x10; -255 keeps a channel, and -1
  // leaves 1 of 255 and nothing of smaller values.
  const Case cases[] = {{-255, -255, -255, -128, 0x80204080}, {0, 255, 1, 255, 0xFF00FF01},
                        {-128, -255, -255, -255, 0xFF104080}, {-1, -1, -1, -1, 0x01000000}};
  for (const Case& c : cases) {
    // Scaling works on the stored colour, so without this reset the rows would build on each
    // other.
    e->m_ImageColor.States[0] = 0xFF204080;
    m_Dialog.SetElementColor("Label", MENU_CONTROL_STATIC, "Face", c.r, c.g, c.b, c.a);
    EXPECT_EQ(e->m_ImageColor.States[0], c.expected) << c.r << " " << c.a;
  }
  e->m_ImageColor.States[1] = 0x11223344;
  // The element's own setter reads -1 differently from the dialog's: the channel is kept, not
  // scaled down. Only green changes here, from 33 to 99.
  e->SetImageColor(-1, 0x99, -1, -1, MENU_STATE_ALL);
  EXPECT_EQ(e->m_ImageColor.States[1], 0x11229944u) << "-1 keeps a channel";
  e->SetImageColor(-1, -1, -1, -1, 7);
  EXPECT_EQ(e->m_ImageColor.States[1], 0x11229944u);
}

TEST_F(MenuGUITest, FitFlagsOrInWithinSixtyThree) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  const struct {
    int bits, expected;
  } cases[] = {{1, 1}, {8, 9}, {64, 9}, {-64, 9}, {63, 63}};
  for (const auto& c : cases) {
    label->SetFitFlags(c.bits);
    m_Dialog.SetFitFlags(c.bits);
    EXPECT_EQ(label->GetFitFlags(), c.expected) << c.bits;
    EXPECT_EQ(m_Dialog.GetFitFlags(), c.expected) << c.bits;
  }
}

// ---- Shakes

TEST_F(MenuGUITest, ShakeKindsStayInTheirRangesAndStopAfterTheirLength) {
  struct Case {
    int kind, rangeX, rangeY;
  };
  // Kinds 1 to 3 shake across, 4 to 6 up and down, 7 to 9 both ways, with ranges of 6, 12 and 20.
  // Kind 10 does not move at all.
  const Case cases[] = {{1, 6, 0}, {2, 12, 0}, {3, 20, 0}, {4, 0, 6}, {5, 0, 12},
                        {6, 0, 20}, {7, 6, 6}, {8, 12, 12}, {9, 20, 20}, {10, 0, 0}};
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  // The checks want the largest offset to be reached exactly within 200 random steps, so the
  // sequence has to be the same on every run.
  ResetRandomSeed();
  for (const Case& c : cases) {
    label->SetShake(1, 200, c.kind, 0, 0);
    int maxX = 0, maxY = 0;
    for (int i = 0; i < 200; ++i) {
      label->Update(1.0f, 0.7f);
      maxX = std::max(maxX, std::abs(label->GetShakeX()));
      maxY = std::max(maxY, std::abs(label->GetShakeY()));
    }
    EXPECT_EQ(maxX, c.rangeX) << c.kind;
    EXPECT_EQ(maxY, c.rangeY) << c.kind;
  }
  label->SetShake(1, 10, 3, 0, 0);
  for (int i = 0; i < 11; ++i) label->Update(1.0f, 0.7f);
  EXPECT_EQ(label->GetShakeMode(), 1) << "11 updates shake";
  // With a length of 10 the twelfth update ends the shake and puts the offset back to 0.
  label->Update(1.0f, 0.7f);
  EXPECT_EQ(label->GetShakeMode(), 0);
  EXPECT_EQ(label->GetShakeX(), 0);
}

TEST_F(MenuGUITest, AlternatingShakeFlipsUntilStopped) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  // Mode 2 with a length of 0 has no end of its own; it starts at the given offset of 4 and
  // changes sign on each update.
  label->SetShake(2, 0, 1, 4, 0);
  EXPECT_EQ(label->GetShakeX(), 4);
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) label->Update(1.0f, 0.7f), xs.push_back(label->GetShakeX());
  EXPECT_EQ(xs, (std::vector<int>{-4, 4, -4, 4}));
  // The base position includes the shake: 100 for the dialog, 0 for the label and 4 for the
  // offset.
  EXPECT_EQ(label->GetBasePosition(true).x, 100 + 4);
  label->SetShake(0, 0, 0, 0, 0);
  EXPECT_EQ(label->GetShakeX(), 0);
}

// ---- Motions

TEST_F(MenuGUITest, FadeFlagsSetStartEndAndAlphasWithLaterFlagsWinning) {
  const int W = GetScreenWidth(), H = GetScreenHeight();
  // Four different values, so that a mixed-up coordinate or size shows in the result.
  constexpr int x = 30, y = 40, w = 50, h = 60;
  struct Case {
    DWORD flags;
    POINT showStart, hideEnd;
    float showAlpha, hideEndAlpha;
  };
  // Flag 8 comes in from below and leaves at the top; 16 does the opposite. When flags are
  // combined the higher bit does not simply win: 2 beats both 1 and 4, and 8 beats 2 and 16. Alpha
  // starts at 0 only where flag 1 stands alone.
  const Case cases[] = {
      {1, {x, y}, {x, y}, 0.0f, 0.0f},          {2, {-w, y}, {-w, y}, 1.0f, 1.0f},
      {4, {W + w, y}, {W + w, y}, 1.0f, 1.0f},  {8, {x, H + h}, {x, -h}, 1.0f, 1.0f},
      {16, {x, -h}, {x, H + h}, 1.0f, 1.0f},    {3, {-w, y}, {-w, y}, 1.0f, 1.0f},
      {6, {-w, y}, {-w, y}, 1.0f, 1.0f},        {24, {x, H + h}, {x, -h}, 1.0f, 1.0f},
      {10, {x, H + h}, {x, -h}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    MenuGUIStatic* label = Add<MenuGUIStatic>("Label", x, y, w, h);
    MenuGUIMotion m{};
    m.dwFlags = c.flags;
    label->SetMotionParams(0, &m);
    label->SetMotionParams(1, &m);
    label->Show();
    // No update has run yet, so the current values are those the fade starts from.
    label->GetMotionParams(0, &m);
    EXPECT_EQ(m.nCurrentX, c.showStart.x) << c.flags;
    EXPECT_EQ(m.nCurrentY, c.showStart.y) << c.flags;
    EXPECT_EQ(m.nEndX, x);
    EXPECT_EQ(m.fCurrentAlpha, c.showAlpha) << c.flags;
    label->Hide();
    label->GetMotionParams(1, &m);
    EXPECT_EQ(m.nEndX, c.hideEnd.x) << c.flags;
    EXPECT_EQ(m.nEndY, c.hideEnd.y) << c.flags;
    EXPECT_EQ(m.fEndAlpha, c.hideEndAlpha) << c.flags;
    // The fade out starts at the control's own place, although the fade in was still at its first
    // step.
    EXPECT_EQ(m.nStartX, x);
  }
}

TEST_F(MenuGUITest, FadeOutRunsOverItsOffsetsThenHides) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0);
  MenuGUIMotion m{};
  m.dwFlags = MENU_FADE_ALPHA;
  m.nEndOffset = 300;
  label->SetMotionParams(1, &m);
  label->Hide();
  // Half of the 300, so the alpha is halfway from 1 to 0 and the label must still be visible.
  AdvanceTestClock(150);
  label->Update(1.0f, 0.7f);
  label->GetMotionParams(1, &m);
  EXPECT_FLOAT_EQ(m.fCurrentAlpha, 0.5f);
  EXPECT_TRUE(label->GetVisible());
  EXPECT_EQ(label->IsFadeOutDone(), 0);
  EXPECT_EQ(m_Dialog.IsFadeOutFinished(), 0);
  AdvanceTestClock(150);
  label->Update(1.0f, 0.7f);
  EXPECT_FALSE(label->GetVisible());
  EXPECT_EQ(m_Dialog.IsFadeOutFinished(), 1);
  label->Hide();  // invisible: no fade
  EXPECT_EQ(label->IsFadeOutDone(), 1);
}

TEST_F(MenuGUITest, AMoveWaitsBehindAFadeInAndThenEndsAtOnce) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 10, 10);
  MenuGUIMotion m{};
  m.dwFlags = MENU_FADE_LEFT;
  m.nEndOffset = 100;
  label->SetMotionParams(0, &m);
  label->Show();
  // Started together with the fade and shorter than it, so the move is due while the fade is still
  // running.
  label->StartMove(70, 80, 50);
  AdvanceTestClock(50);
  label->Update(1.0f, 0.7f);
  // From -40, one width left of the edge, to 10 the way is 50; half of it gives -15, or 85 on the
  // screen.
  EXPECT_EQ(label->GetBasePosition(true).x, 100 + (-40 + (10 + 40) / 2)) << "halfway in from the left";
  // 110 have now passed, beyond the fade's 100. The update that ends the fade does not yet touch
  // the move.
  AdvanceTestClock(60);
  label->Update(1.0f, 0.7f);  // the fade-in ends
  EXPECT_EQ(label->m_x, 10);
  label->Update(1.0f, 0.7f);  // the move's time has passed: it ends at once
  // The move's time counts from StartMove and not from the end of the fade, so 110 is already past
  // its 50.
  EXPECT_EQ(label->m_x, 70);
  EXPECT_EQ(label->m_y, 80);
}

TEST_F(MenuGUITest, AHiddenDialogClearsTheFades) {
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 10, 10);
  MenuGUIMotion m{};
  m.dwFlags = MENU_FADE_ALPHA;
  m.nEndOffset = 100;
  label->SetMotionParams(0, &m);
  label->Show();
  m_Dialog.SetVisible(false);
  // The clock has not moved, so the fade cannot have run out; it is finished because the dialog is
  // hidden.
  label->Update(1.0f, 0.7f);
  EXPECT_EQ(label->IsFadeInDone(), 1);
  EXPECT_EQ(m_Dialog.IsFadeInFinished(), 1);
}

TEST_F(MenuGUITest, DisplayStatesFollowEachClassesOrder) {
  struct Case {
    bool locked, visible, enabled, pressed, over;
    int staticState, buttonState, checkState;
  };
  // Static and button show the lock (5) ahead of disabled, pressed and hover. The check box shows
  // it last, after disabled (1), pressed (3) and hover (2), so its row 5 has the lock left over. A
  // static does not react to hover and stays at 0 in the last row.
  const Case cases[] = {
      {false, true, true, false, false, 0, 0, 0},  {true, true, false, true, false, 5, 5, 1},
      {true, true, true, true, false, 5, 5, 3},    {true, true, true, false, true, 5, 5, 2},
      {true, true, true, false, false, 5, 5, 5},   {false, false, true, false, false, 4, 4, 4},
      {false, true, false, false, false, 1, 1, 1}, {false, true, true, false, true, 0, 2, 2},
  };
  for (const Case& c : cases) {
    MenuGUIStatic* s = Add<MenuGUIStatic>("S", 0, 0);
    MenuGUIButton* b = Add<MenuGUIButton>("B", 0, 0);
    MenuGUICheckBox* k = Add<MenuGUICheckBox>("K", 0, 0);
    for (MenuGUIControl* p : {static_cast<MenuGUIControl*>(s), static_cast<MenuGUIControl*>(b),
                              static_cast<MenuGUIControl*>(k)}) {
      p->SetLock(c.locked);
      p->SetVisible(c.visible);
      // Enabled for the moment of the press, since a disabled control takes no mouse input; the
      // row's own setting follows after it.
      p->SetEnabled(true);
      if (c.pressed) p->HandleMouse(WM_LBUTTONDOWN, POINT{1, 1}, 0, 0);
      p->SetEnabled(c.enabled);
      if (c.over) p->OnMouseEnter();
      // The state is worked out in Update, so it has to come after all the settings and before the
      // checks.
      p->Update(1.0f, 0.7f);
    }
    EXPECT_EQ(s->GetState(), c.staticState);
    EXPECT_EQ(b->GetState(), c.buttonState);
    EXPECT_EQ(k->GetState(), c.checkState);
    // Empties the dialog so that the next row starts with new controls, without a press or hover
    // left from this one.
    m_Dialog.RemoveAllControls();
  }
}

}  // namespace
}  // namespace wq7::test
