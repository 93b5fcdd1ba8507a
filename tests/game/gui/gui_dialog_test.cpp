/*
 * Drives a dialog through MsgProc and its own methods and checks what reaches its controls and its
 * callback. CountingControl stands in for a real control and records the messages passed to it,
 * while the fixture's recorder collects the events. The tests also cover the dialog's bookkeeping:
 * order, lookup, removal, mouse-over and focus pointers, textures and fonts. The ring test links
 * several dialogs by hand to follow control order from one to the next.
 */
#include "game/gui/toolkit/gui_dialog.h"

#include <gtest/gtest.h>

#include "platform/win32/win_input.h"
#include "tests/game/gui/gui_fixture.h"

namespace {

using wq7::test::GUIDialogTest;
using wq7::test::GUIEvent;

// A control that takes keyboard messages when told to and counts what reached it.
class CountingControl : public CGUIControl {
 public:
  CountingControl(CGUIDialog* pDialog, bool bTakes) : CGUIControl(pDialog), m_bTakes(bTakes) { m_pDialog = pDialog; }
  bool HandleKeyboard(UINT, WPARAM, LPARAM) override {
    ++m_nKeys;
    return m_bTakes;
  }
  bool HandleMouse(UINT uMsg, POINT, WPARAM, LPARAM) override {
    m_LastMouse = uMsg;
    ++m_nMouse;
    return false;
  }
  // Lets a test choose the result of initialisation and so make AddControl fail.
  HRESULT OnInit() override { return m_hrInit; }
  bool m_bTakes;
  int m_nKeys = 0, m_nMouse = 0;
  UINT m_LastMouse = 0;
  HRESULT m_hrInit = S_OK;
};

// An added control is left to the dialog, and the returned pointer is only borrowed. No location
// is set, so controls made here lie on top of one another. Before AddControl the pointer belongs
// to this function.
CountingControl* AddCounting(CGUIDialog& dialog, int id, int order = 0, bool takes = false) {
  auto* control = new CountingControl(&dialog, takes);
  control->SetID(id);
  control->SetOrder(order);
  control->SetSize(10, 10);
  EXPECT_EQ(dialog.AddControl(control), S_OK);
  return control;
}

TEST_F(GUIDialogTest, SendEventReachesTheCallbackByTheUserFlag) {
  CGUIStatic* pStatic = nullptr;
  m_Dialog.AddStatic(42, 0, 0, 1, 1, 0, "", &pStatic);
  struct Case {
    bool nonUser, byUser, reaches;
  };
  // An event raised by the user gets through in each row that has one; any other needs
  // EnableNonUserEvents.
  for (Case c : {Case{false, true, true}, {false, false, false}, {true, false, true}, {true, true, true}}) {
    m_Recorder.events.clear();
    m_Dialog.EnableNonUserEvents(c.nonUser);
    m_Dialog.SendEvent(77, c.byUser, pStatic);
    EXPECT_EQ(m_Recorder.events.size(), c.reaches ? 1u : 0u) << c.nonUser << c.byUser;
  }
  // The recorder is cleared on each turn, so this is the event of the last row. The ID comes from
  // the control that was passed in.
  EXPECT_EQ(m_Recorder.events.back(), (GUIEvent{77, 42}));
  m_Dialog.SetCallback(nullptr);
  m_Dialog.SendEvent(77, true, pStatic);  // no callback: nothing happens
}

TEST_F(GUIDialogTest, KeyboardMessageReachesOnlyTheFirstControlThatTakesIt) {
  CountingControl* a = AddCounting(m_Dialog, 1, 0, false);
  CountingControl* b = AddCounting(m_Dialog, 2, 0, true);
  CountingControl* c = AddCounting(m_Dialog, 3, 0, true);
  // Control a refuses and the key moves on to b, which takes it, so c is not asked. WM_CHAR is not
  // offered to the controls, and a's count stays at 2.
  EXPECT_TRUE(Key(WM_KEYDOWN, 'A'));
  EXPECT_TRUE(Key(WM_SYSKEYUP, 'A'));
  EXPECT_EQ(a->m_nKeys, 2);
  EXPECT_EQ(b->m_nKeys, 2);
  EXPECT_EQ(c->m_nKeys, 0);
  EXPECT_FALSE(Send(WM_CHAR, 'a'));
  EXPECT_EQ(a->m_nKeys, 2);
}

TEST_F(GUIDialogTest, DoubleClicksAndOtherMessagesAreNotPassedToControls) {
  CountingControl* a = AddCounting(m_Dialog, 1);
  for (UINT msg : {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_XBUTTONDBLCLK, WM_CHAR})
    EXPECT_FALSE(Mouse(msg, 1, 1)) << msg;
  EXPECT_EQ(a->m_nMouse, 0);
  for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                   WM_MBUTTONUP, WM_MOUSEWHEEL, WM_XBUTTONDOWN, WM_XBUTTONUP}) {
    Mouse(msg, 1, 1);
    EXPECT_EQ(a->m_LastMouse, msg);
  }
  // Ten kinds of message, each passed on exactly once.
  EXPECT_EQ(a->m_nMouse, 10);
}

TEST_F(GUIDialogTest, SortKeepsEqualOrdersInTheirPlace) {
  AddCounting(m_Dialog, 1, 2);
  AddCounting(m_Dialog, 2, 1);
  AddCounting(m_Dialog, 3, 2);
  AddCounting(m_Dialog, 4, 0);
  AddCounting(m_Dialog, 5, 1);
  m_Dialog.SortControls();
  std::vector<int> ids;
  for (int i = 0; i < m_Dialog.GetControlCount(); ++i) ids.push_back(m_Dialog.GetControlByIndex(i)->GetID());
  // Order 0 comes first (4), then order 1 (2, 5), then order 2 (1, 3). Within one order the
  // controls keep the sequence in which they were added, which an unstable sort would not promise.
  EXPECT_EQ(ids, (std::vector<int>{4, 2, 5, 1, 3}));
}

TEST_F(GUIDialogTest, ControlsAreIndexedInAddOrderPastTheFirstGrowth) {
  // Seventeen is one more than the 16 slots of a first growth, so the list has to be enlarged
  // while the indexes stay right.
  for (int i = 0; i < 17; ++i) AddCounting(m_Dialog, i);
  EXPECT_EQ(m_Dialog.GetControlCount(), 17);
  EXPECT_EQ(m_Dialog.GetControlByIndex(0)->GetIndex(), 0);
  EXPECT_EQ(m_Dialog.GetControlByIndex(16)->GetIndex(), 16);
  EXPECT_EQ(m_Dialog.GetControlByIndex(17), nullptr);
}

TEST_F(GUIDialogTest, FailedInitIsTracedAndTheControlIsNotListed) {
  EXPECT_EQ(m_Dialog.AddControl(nullptr), E_INVALIDARG);
  auto* control = new CountingControl(&m_Dialog, false);
  control->m_hrInit = E_FAIL;
  ::testing::internal::CaptureStderr();
  // AddControl leaves a refused control to its caller.
  EXPECT_EQ(m_Dialog.AddControl(control), E_FAIL);
  // Capturing ends before the checks, so that their own failure messages are not swallowed.
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("pControl->OnInit()"), std::string::npos);
  EXPECT_NE(trace.find("CGUIDialog::InitControl"), std::string::npos);
  EXPECT_EQ(m_Dialog.GetControlCount(), 0);
  // The dialog did not list the control, so this is its only release.
  delete control;
}

TEST_F(GUIDialogTest, RemovalClearsFocusAndMouseOver) {
  CGUIButton* pButton = nullptr;
  ASSERT_EQ(m_Dialog.AddButton(5, 0, 0, 50, 50, 0, "", 0, &pButton), S_OK);
  AddCounting(m_Dialog, 6);
  m_Dialog.OnMouseMove(POINT{10, 10});
  EXPECT_EQ(m_Dialog.GetMouseOverControl(), pButton);
  EXPECT_TRUE(pButton->IsMouseOver());
  // Focus is a program-wide pointer, not a member of the dialog. Left alone by the removal, it
  // would go on naming a control that the dialog no longer has, and so would the mouse-over
  // pointer.
  g_pFocusControl = pButton;
  m_Dialog.RemoveControl(5);
  EXPECT_EQ(m_Dialog.GetMouseOverControl(), nullptr);
  EXPECT_EQ(g_pFocusControl, nullptr);
  EXPECT_EQ(m_Dialog.GetControl(5), nullptr);
  EXPECT_EQ(m_Dialog.GetControlCount(), 1);
  m_Dialog.RemoveControl(99);  // unknown: nothing
  EXPECT_EQ(m_Dialog.GetControlCount(), 1);
}

TEST_F(GUIDialogTest, MoveAndSizeMessagesLeaveNoControlUnderTheCursor) {
  CGUIButton* pButton = nullptr;
  ASSERT_EQ(m_Dialog.AddButton(5, 0, 0, 50, 50, 0, "", 0, &pButton), S_OK);
  m_Dialog.OnMouseMove(POINT{10, 10});
  // The message is not reported as handled, yet it resets both the dialog's pointer and the
  // button's own flag.
  EXPECT_FALSE(Send(WM_SIZE));
  EXPECT_EQ(m_Dialog.GetMouseOverControl(), nullptr);
  EXPECT_FALSE(pButton->IsMouseOver());
  // Disabled or hidden controls are never under the cursor.
  pButton->SetEnabled(false);
  EXPECT_EQ(m_Dialog.GetControlAtPoint(POINT{10, 10}), nullptr);
}

TEST_F(GUIDialogTest, LookupsByIDAndType) {
  AddCounting(m_Dialog, 7);
  CGUIListBox* pList = nullptr;
  ASSERT_EQ(m_Dialog.AddListBox(7, 0, 0, 50, 50, 0, 1, &pList), S_OK);
  // CountingControl sets no type, so it shows the one its base class starts with.
  EXPECT_EQ(m_Dialog.GetControl(7)->GetType(), static_cast<UINT>(GUI_CONTROL_BUTTON));  // the first with the ID
  // Two controls share ID 7. Asking for a type passes over the counting control and finds the list
  // box added after it.
  EXPECT_EQ(m_Dialog.GetControl(7, GUI_CONTROL_LISTBOX), pList);
  EXPECT_EQ(m_Dialog.GetListBox(7), pList);
  EXPECT_EQ(m_Dialog.GetListBox(8), nullptr);
  EXPECT_TRUE(m_Dialog.GetControlEnabled(7));
  m_Dialog.SetControlEnabled(7, false);
  EXPECT_FALSE(m_Dialog.GetControlEnabled(7));
  // An unknown ID answers false, just like a disabled control, so the answer does not show that
  // the control exists.
  EXPECT_FALSE(m_Dialog.GetControlEnabled(99));
}

TEST_F(GUIDialogTest, MissingTextureLeavesMinusOneInTheSlotAndDrawsNothing) {
  // S_FALSE passes the SUCCEEDED test, so a caller that needs the texture has to compare the value
  // itself.
  EXPECT_EQ(m_Dialog.SetTexture(3, "UI\\Nothing"), S_FALSE);
  EXPECT_EQ(m_Dialog.GetTexture(3), nullptr);
  // "UI\Default.dds", named with its extension, has a node though no file exists.
  ASSERT_NE(m_Dialog.GetTexture(0), nullptr);
  EXPECT_EQ(m_Dialog.GetTexture(0)->pTexture, nullptr);
  CGUIElement element;
  const RECT rc = {0, 0, 8, 8};
  element.SetTexture(3, &rc);
  // Any visible alpha makes the draw look for its texture, which slot 3 lacks. At alpha 0 the draw
  // returns before that point, so the same missing texture is no error.
  element.TextureColor.Current.a = 1.0f;
  EXPECT_EQ(m_Dialog.DrawSprite(&element, &rc), E_FAIL);
  element.TextureColor.Current.a = 0.0f;
  EXPECT_EQ(m_Dialog.DrawSprite(&element, &rc), S_OK);  // transparent: nothing to do
}

TEST_F(GUIDialogTest, FontSlotsGrowWithMinusOne) {
  // Only slot 2 is asked for. Slot 0 already holds the default font, and slot 1 exists just
  // because the list had to reach index 2.
  EXPECT_EQ(m_Dialog.SetFont(2, "Courier", 12, 400), S_OK);
  EXPECT_STREQ(m_Dialog.GetFont(2)->strFace, "Courier");
  EXPECT_STREQ(m_Dialog.GetFont(0)->strFace, "Arial");
  EXPECT_EQ(m_Dialog.GetFont(1), nullptr);  // slot 1 holds -1
}

TEST(GUIDialogRingTest, NextAndPreviousControlWalkTheRingSkippingEmptyDialogs) {
  // Declared before the dialogs, the manager is destroyed after them.
  CGUIDialogResourceManager manager;
  CGUIDialog a, empty, b;
  for (CGUIDialog* d : {&a, &empty, &b}) d->Init(&manager);
  // The ring is a, empty, b and back to a. Each dialog names only the next one, so the links have
  // to be closed by hand.
  a.SetNextDialog(&empty);
  empty.SetNextDialog(&b);
  b.SetNextDialog(&a);
  CGUIControl* a1 = AddCounting(a, 1);
  CGUIControl* a2 = AddCounting(a, 2);
  CGUIControl* b1 = AddCounting(b, 3);
  EXPECT_EQ(CGUIDialog::GetNextControl(a1), a2);
  // Past the last control of a, the walk steps over the dialog without controls to the first
  // control of b.
  EXPECT_EQ(CGUIDialog::GetNextControl(a2), b1);
  EXPECT_EQ(CGUIDialog::GetNextControl(b1), a1);
  EXPECT_EQ(CGUIDialog::GetPrevControl(a1), b1);
  // Going backwards, the walk enters a dialog at its last control: a2, not a1.
  EXPECT_EQ(CGUIDialog::GetPrevControl(b1), a2);

  CGUIDialog alone;
  alone.Init(&manager);
  CGUIControl* only = AddCounting(alone, 1);
  // A dialog that was never linked forms a ring of one, so its single control is its own neighbour
  // both ways.
  EXPECT_EQ(CGUIDialog::GetNextControl(only), only);
  EXPECT_EQ(CGUIDialog::GetPrevControl(only), only);
  b.SetNextDialog(nullptr);  // null closes b's ring on itself
  EXPECT_EQ(CGUIDialog::GetNextControl(b1), b1);
}

TEST_F(GUIDialogTest, RefreshClearsMouseOverAndShowsHiddenColours) {
  CGUIButton* pButton = nullptr;
  ASSERT_EQ(m_Dialog.AddButton(5, 0, 0, 50, 50, 0, "", 0, &pButton), S_OK);
  m_Dialog.OnMouseMove(POINT{10, 10});
  // The cursor has not moved off the button; Refresh alone drops the mouse-over state, in the
  // button and in the dialog.
  m_Dialog.Refresh();
  EXPECT_FALSE(pButton->IsMouseOver());
  EXPECT_EQ(m_Dialog.GetMouseOverControl(), nullptr);
  EXPECT_FLOAT_EQ(pButton->GetElement(0)->TextureColor.Current.a, 1.0f);  // state 4 of the face: 0xFFFFFFFF
}

}  // namespace
