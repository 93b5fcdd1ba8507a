// Controls driven through their dialog's MsgProc, as a screen drives them.
#include "game/gui/toolkit/gui_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win_input.h"
#include "tests/game/gui/gui_fixture.h"

namespace {

using wq7::test::GUIDialogTest;
using wq7::test::GUIEvent;

constexpr int kOk = 10, kCancel = 11;

// Two buttons stacked with a gap: OK covers y 10 to 39 and Cancel y 50 to 79, both x 10 to 109. OK
// is added first, which makes it the first to be offered a key.
class GUIButtonTest : public GUIDialogTest {
 protected:
  GUIButtonTest() {
    // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(m_Dialog.AddButton(kOk, 10, 10, 100, 30, 0, "OK", 0, &m_pOk), S_OK);
    EXPECT_EQ(m_Dialog.AddButton(kCancel, 10, 50, 100, 30, 0, "Cancel", 0, &m_pCancel), S_OK);
  }
  const std::vector<GUIEvent> kNone;
  CGUIButton* m_pOk = nullptr;
  CGUIButton* m_pCancel = nullptr;
};

TEST_F(GUIButtonTest, ClickSendsButtonClickedWithItsID) {
  // The press only arms the button. The click event belongs to the release, and the whole click
  // makes one sound.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 60, 60));
  EXPECT_TRUE(m_pCancel->IsPressed());
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, 60, 60));
  EXPECT_FALSE(m_pCancel->IsPressed());
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_BUTTON_CLICKED, kCancel}}));
  EXPECT_EQ(m_Recorder.sounds, (std::vector<int>{902}));
}

TEST_F(GUIButtonTest, ClickPointsAreRelativeToTheDialog) {
  // With the dialog at (200, 100), the point (260, 120) becomes (60, 20), inside OK. The point
  // (60, 60), which hit Cancel before the move, now lies left of and above the dialog.
  m_Dialog.SetLocation(200, 100);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 60, 60));
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 260, 120));
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, 260, 120));
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_BUTTON_CLICKED, kOk}}));
}

TEST_F(GUIButtonTest, PressReleasedOutsideIsConsumedWithoutEvent) {
  // A pressed button takes the next release wherever it falls. Released outside, it gives up the
  // press without a click, so the later release inside finds nothing armed.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 20, 20));
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, 300, 300));  // consumed by the pressed button
  EXPECT_EQ(m_Recorder.events, kNone);
  EXPECT_FALSE(Mouse(WM_LBUTTONUP, 20, 20));  // no longer pressed
  EXPECT_EQ(m_Recorder.events, kNone);
}

TEST_F(GUIButtonTest, DoubleClickMessageActsAsAPressButTheDialogDoesNotPassIt) {
  // The dialog keeps double-clicks from its controls...
  EXPECT_FALSE(Mouse(WM_LBUTTONDBLCLK, 20, 20));
  EXPECT_FALSE(m_pOk->IsPressed());
  // ...while the button itself takes one as a second press.
  EXPECT_TRUE(m_pOk->HandleMouse(WM_LBUTTONDBLCLK, POINT{20, 20}, 0, 0));
  EXPECT_TRUE(m_pOk->IsPressed());
  // The release goes through the dialog again and completes the press that the button was given
  // directly.
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, 20, 20));
  EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_BUTTON_CLICKED, kOk}}));
}

TEST_F(GUIButtonTest, SpacePressesAndReleasesTheFirstEnabledButton) {
  struct Case {
    const char* what;
    bool okEnabled, okVisible;
    int clicked;
  };
  // No focus is set here: the dialog offers the key to its controls in order, and a disabled or
  // hidden one is passed over. Each row sets both flags, so nothing carries over from the row
  // before.
  for (Case c : {Case{"first button", true, true, kOk}, {"first disabled", false, true, kCancel},
                 {"first hidden", true, false, kCancel}}) {
    m_Recorder.events.clear();
    m_pOk->SetEnabled(c.okEnabled);
    m_pOk->SetVisible(c.okVisible);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_SPACE)) << c.what;
    EXPECT_TRUE(Key(WM_KEYUP, VK_SPACE)) << c.what;
    EXPECT_EQ(m_Recorder.events, (std::vector<GUIEvent>{{EVENT_BUTTON_CLICKED, c.clicked}})) << c.what;
  }
}

TEST_F(GUIButtonTest, SpaceOnADisabledButtonDoesNothing) {
  m_pOk->SetEnabled(false);
  // The button is called directly because the dialog would offer the key to Cancel next, which
  // would take it.
  EXPECT_FALSE(m_pOk->HandleKeyboard(WM_KEYDOWN, VK_SPACE, 0));
  EXPECT_FALSE(m_pOk->IsPressed());
  EXPECT_FALSE(m_pOk->HandleKeyboard(WM_KEYUP, VK_SPACE, 0));
  EXPECT_TRUE(m_Recorder.sounds.empty());
  EXPECT_EQ(m_Recorder.events, kNone);
}

TEST_F(GUIButtonTest, SpaceReleaseWithoutPressIsTakenSilently) {
  // The button reports the key as handled even though it was not pressed, but sends no click.
  // Return is not a key it reacts to.
  EXPECT_TRUE(m_pOk->HandleKeyboard(WM_KEYUP, VK_SPACE, 0));
  EXPECT_EQ(m_Recorder.events, kNone);
  EXPECT_FALSE(m_pOk->HandleKeyboard(WM_KEYDOWN, VK_RETURN, 0));
}

TEST_F(GUIButtonTest, SilentButtonPlaysNothingButStillClicks) {
  m_pOk->SetSilent(true);
  m_pOk->SetHoverSound(5);
  EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 20, 20));
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 20, 20));
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, 20, 20));
  EXPECT_TRUE(Key(WM_KEYDOWN, VK_SPACE));
  EXPECT_TRUE(Key(WM_KEYUP, VK_SPACE));
  EXPECT_TRUE(m_Recorder.sounds.empty());
  // One click from the mouse and one from the space bar.
  EXPECT_EQ(m_Recorder.events.size(), 2u);
}

TEST_F(GUIButtonTest, EveryMoveInsidePlaysTheHoverSoundAndLeavingClearsThePress) {
  m_pOk->SetHoverSound(7);
  EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 20, 20));
  // A second move that stays inside plays the sound again; it is not limited to the moment of
  // entering. Moves also answer false although they change the button's state.
  EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 21, 20));
  EXPECT_TRUE(m_pOk->IsMouseOver());
  EXPECT_EQ(m_Recorder.sounds, (std::vector<int>{7, 7}));
  Mouse(WM_LBUTTONDOWN, 21, 20);
  // Leaving gives up the press, so a release that follows has nothing to complete.
  EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 300, 20));
  EXPECT_FALSE(m_pOk->IsMouseOver());
  EXPECT_FALSE(m_pOk->IsPressed());
}

TEST_F(GUIButtonTest, InputSwitchesAndVisibilityKeepMessagesFromTheControls) {
  m_Dialog.EnableMouseInput(false);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 20, 20));
  // Each switch is turned back on before the next is tried, so each refusal has a single cause.
  m_Dialog.EnableMouseInput(true);
  m_Dialog.EnableKeyboardInput(false);
  EXPECT_FALSE(Key(WM_KEYDOWN, VK_SPACE));
  m_Dialog.EnableKeyboardInput(true);
  m_Dialog.SetVisible(false);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 20, 20));
  EXPECT_FALSE(m_pOk->IsPressed());
}

TEST_F(GUIButtonTest, ButtonsTakeTheDialogsDefaultElements) {
  // ASSERT, since GetElement returns null past the count and the lines below dereference its
  // result.
  ASSERT_EQ(m_pOk->GetElementCount(), 2);
  EXPECT_EQ(m_pOk->GetElement(0)->rcTexture.right, 136);
  EXPECT_EQ(m_pOk->GetElement(0)->FontColor.States[GUI_STATE_NORMAL], 0xFF1414FFu);
  EXPECT_EQ(m_pOk->GetElement(1)->TextureColor.States[GUI_STATE_PRESSED], 0x78FFFFFFu);
  EXPECT_EQ(m_pOk->GetElement(2), nullptr);
  EXPECT_EQ(m_pOk->GetClickSound(), 902);
  EXPECT_EQ(m_pOk->GetType(), static_cast<UINT>(GUI_CONTROL_BUTTON));
}

TEST_F(GUIDialogTest, SetElementGrowsTheListAndCopiesIntoTheIndex) {
  CGUIStatic* pStatic = nullptr;
  ASSERT_EQ(m_Dialog.AddStatic(1, 0, 0, 10, 10, 0, "x", &pStatic), S_OK);
  ASSERT_EQ(pStatic->GetElementCount(), 1);
  CGUIElement element;
  const RECT rc = {1, 2, 3, 4};
  element.SetTexture(5, &rc);
  // Setting index 3 on a list of one element extends it to four, so slots 1 and 2 come into being
  // as well.
  EXPECT_EQ(pStatic->SetElement(3, &element), S_OK);
  EXPECT_EQ(pStatic->GetElementCount(), 4);
  EXPECT_EQ(pStatic->GetElement(3)->iTexture, 5);
  EXPECT_EQ(pStatic->GetElement(3)->rcTexture.bottom, 4);
  EXPECT_EQ(pStatic->SetElement(0, nullptr), E_INVALIDARG);
}

TEST_F(GUIDialogTest, StaticTextKeepsAtMost259Characters) {
  CGUIStatic* pStatic = nullptr;
  // 259 characters and the terminator make 260. GetTextCopy shortens in the same way: four bytes
  // hold "aaa" and the terminator. Null text is stored as an empty string.
  ASSERT_EQ(m_Dialog.AddStatic(1, 0, 0, 10, 10, 0, std::string(300, 'a').c_str(), &pStatic), S_OK);
  EXPECT_EQ(std::string(pStatic->GetText()), std::string(259, 'a'));
  char small[4];
  EXPECT_EQ(pStatic->GetTextCopy(small, sizeof small), S_OK);
  EXPECT_STREQ(small, "aaa");
  EXPECT_EQ(pStatic->GetTextCopy(nullptr, 4), E_INVALIDARG);
  EXPECT_EQ(pStatic->GetTextCopy(small, 0), E_INVALIDARG);
  pStatic->SetText(nullptr);
  EXPECT_STREQ(pStatic->GetText(), "");
}

TEST_F(GUIDialogTest, ControlsGetTheirRectsFromLocationAndSize) {
  CGUIStatic* pStatic = nullptr;
  ASSERT_EQ(m_Dialog.AddStatic(1, 10, 10, 10, 10, 0, "", &pStatic), S_OK);
  EXPECT_TRUE(pStatic->ContainsPoint(POINT{10, 10}));
  // The right edge is exclusive: x 10 with width 10 covers 10 to 19, so 20 is already outside.
  EXPECT_FALSE(pStatic->ContainsPoint(POINT{20, 15}));
  pStatic->SetTextColor(0xFF123456);
  EXPECT_EQ(pStatic->GetElement(0)->FontColor.States[GUI_STATE_NORMAL], 0xFF123456u);
}

}  // namespace
