// The menu edit box on scripted input through its dialog: keys as a keyboard gives them
// (TranslateMessage makes the characters, GetKeyState follows the queue), Big5 text as an
// input method types it, the clipboard, the callback's reports, the float texts, and, with
// the fake shaping library, mouse placement, scrolling and the caret and selection statics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_edit_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_message.h"
#include "tests/base/input/input_fixture.h"
#include "tests/game/gui/fake_shaping_library.h"

namespace wq7::test {
namespace {

// One callback report reduced to message and wParam. Tests compare whole vectors of these, so a
// missing, extra or reordered report fails as surely as a wrong value.
struct EditEvent {
  UINT uMsg;
  WPARAM wParam;
  bool operator==(const EditEvent& o) const { return uMsg == o.uMsg && wParam == o.wParam; }
};

// The list lives outside the fixture because the callback is a plain function; it is shared by the
// tests, and SetUp empties it.
std::vector<EditEvent>& EditEvents() {
  static std::vector<EditEvent> events;
  return events;
}
void RecordEditEvent(UINT uMsg, WPARAM wParam, LPARAM, void*) { EditEvents().push_back({uMsg, wParam}); }

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high one.
// The mask keeps the sign bits of a negative x out of y; (36, 30) gives 0x001E0024.
LPARAM EditPoint(int x, int y) { return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFF)); }

// A focused window, a dialog at (0, 0) and an edit box at (10, 20) of 100 x 30 (text area
// 19..101 across, 29..41 down), focused, with caret and selection statics.
class MenuEditBoxTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    SetForegroundWindow(m_hWnd);
    // Shaping is off unless a test switches it on. Tests about pixel positions do so before
    // SetText, because caret placement and scrolling depend on it.
    UseFakeShapingLibrary(false);
    EditEvents().clear();
    m_pEdit = GUINew<MenuGUIEditBox>(__FILE__, __LINE__, &m_Dialog);
    m_pEdit->SetLocation(10, 20);
    m_pEdit->SetSize(100, 30);
    m_pEdit->SetCallback(RecordEditEvent, this);
    ASSERT_EQ(m_Dialog.AddEditBox(m_pEdit), S_OK);
    m_pCaret = MakeStatic(0, 0, 2, 12);
    m_pSelect = MakeStatic(0, 0, 10, 12);
    m_pEdit->SetCaretControl(m_pCaret);
    m_pEdit->SetSelectionControl(m_pSelect);
    // Focus comes last, when the box is in the dialog and has its statics; keyboard messages given
    // to the dialog reach the box through it.
    m_Dialog.SetFocusControl(m_pEdit);
  }
  void TearDown() override {
    m_Dialog.RemoveAllControls();
    UseFakeShapingLibrary(false);
    InputFixture::TearDown();
  }
  // Makes a static without adding it to the dialog. The caller passes it to an edit box, which
  // then moves and shows it.
  MenuGUIStatic* MakeStatic(int x, int y, int w, int h) {
    auto* p = GUINew<MenuGUIStatic>(__FILE__, __LINE__, &m_Dialog);
    p->SetLocation(x, y);
    p->SetSize(w, h);
    return p;
  }
  // Takes the queued messages as the game's loop does and hands them to the dialog.
  void Pump() {
    MSG msg;
    // TranslateMessage queues a WM_CHAR behind its key-down, so a later turn of the same loop
    // delivers it. A WM_PAINT stays pending until the window is validated; given to the dialog
    // instead, it could keep the loop from ending.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      if (msg.message == WM_PAINT) DispatchMessageA(&msg);  // validates the window
      else m_Dialog.MsgProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
  }
  // Queues the presses first and pumps once. With nTimes 0 it still pumps, which delivers anything
  // queued before, such as a Shift key-down.
  void Press(int vk, int nTimes = 1) {
    for (int i = 0; i < nTimes; ++i) ScriptKeyPress(vk);
    Pump();
  }
  // A key pressed while a modifier is held.
  void Chord(int vkModifier, int vk) {
    // All the events are queued before the one Pump. Key state follows the queue, so the modifier
    // reads as held when the key is handled and as released afterwards.
    ScriptKey(vkModifier, true);
    ScriptKeyPress(vk);
    ScriptKey(vkModifier, false);
    Pump();
  }
  // Skips the queue and the translation: the dialog gets exactly this one character message,
  // whatever keys are held.
  void Char(WPARAM ch) { m_Dialog.MsgProc(m_hWnd, WM_CHAR, ch, 0); }
  // Returns the dialog's answer, 1 for a message it consumed and 0 for one it did not. wParam is
  // 0, so no button flags come with a move.
  int Mouse(UINT uMsg, int x, int y) { return m_Dialog.MsgProc(m_hWnd, uMsg, 0, EditPoint(x, y)); }
  std::string Text() const { return m_pEdit->GetText(); }

  MenuGUI m_Dialog;
  MenuGUIEditBox* m_pEdit = nullptr;
  MenuGUIStatic* m_pCaret = nullptr;
  MenuGUIStatic* m_pSelect = nullptr;
};

// ---- Keys

TEST_F(MenuEditBoxTest, ShiftLeftGrowsTheSelectionAndLeftCollapsesIt) {
  m_pEdit->SetText("abcdefgh");
  Press(VK_HOME);
  Press(VK_RIGHT, 5);
  // Shift is only queued here; the next Press pumps it ahead of the arrows. The caret goes from 5
  // to 2 while the selection start stays at 5 as the anchor.
  ScriptKey(VK_SHIFT, true);
  Press(VK_LEFT, 3);
  ScriptKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(m_pEdit->GetSelStart(), 5);
  EXPECT_EQ(m_pEdit->GetCaret(), 2);
  // Without Shift the caret steps from where it stands, 2 to 1, and the anchor joins it; it does
  // not jump to an edge of the selection.
  Press(VK_LEFT);
  EXPECT_EQ(m_pEdit->GetSelStart(), 1);
  EXPECT_EQ(m_pEdit->GetCaret(), 1);
}

// Calls the box directly to see its own answer. False leaves a key to others, yet Insert returns
// false and still toggles the mode, so the result does not tell whether anything changed.
TEST_F(MenuEditBoxTest, KeyDownsHandledOrPassedOn) {
  const struct {
    WPARAM key;
    bool bHandled;
  } kCases[] = {
      {VK_TAB, false}, {VK_ESCAPE, false}, {VK_INSERT, false}, {VK_UP, true},
      {VK_DOWN, true}, {VK_END, true},     {'Q', true},        {VK_F5, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(m_pEdit->HandleKeyboard(WM_KEYDOWN, c.key, 0), c.bHandled) << c.key;
    if (c.key == VK_INSERT) m_pEdit->HandleKeyboard(WM_KEYDOWN, VK_INSERT, 0);  // back to insert mode
  }
  EXPECT_FALSE(m_pEdit->HandleKeyboard(WM_KEYUP, VK_END, 0));
  m_pEdit->SetEnabled(false);
  EXPECT_FALSE(m_pEdit->HandleKeyboard(WM_CHAR, 'a', 0));
}

TEST_F(MenuEditBoxTest, EditingKeysChangeTheTextAndReport) {
  struct Case {
    const char* pszName;
    // nSelStart is the anchor and may lie on either side of the caret: "backspace selection" has
    // it before, "delete selection" after.
    int nCaret, nSelStart;  // before
    UINT uMsg;
    WPARAM key;
    const char* pszText;
    int nCaretAfter, nSelAfter;
    std::vector<EditEvent> events;
  };
  // Ctrl+A arrives as character 1. It selects everything only when nothing is selected: from 2, 2
  // the caret goes to 5 and the anchor to 0, while a selection of 1 to 3 stays. An empty event
  // list means the edit must not report.
  const Case kCases[] = {
      {"backspace", 3, 3, WM_CHAR, VK_BACK, "abde", 2, 2, {{WM_CHAR, VK_BACK}}},
      {"backspace at 0", 0, 0, WM_CHAR, VK_BACK, "abcde", 0, 0, {}},
      {"backspace selection", 4, 1, WM_CHAR, VK_BACK, "ae", 1, 1, {{WM_CHAR, VK_BACK}}},
      {"delete", 2, 2, WM_KEYDOWN, VK_DELETE, "abde", 2, 2, {{WM_KEYDOWN, VK_DELETE}}},
      {"delete at end", 5, 5, WM_KEYDOWN, VK_DELETE, "abcde", 5, 5, {}},
      {"delete selection", 1, 3, WM_KEYDOWN, VK_DELETE, "ade", 1, 1, {{WM_KEYDOWN, VK_DELETE}}},
      {"enter", 2, 2, WM_CHAR, VK_RETURN, "abcde", 2, 2, {{WM_CHAR, VK_RETURN}}},
      {"typed over a selection", 1, 4, WM_CHAR, 'x', "axe", 2, 2, {{WM_CHAR, 'x'}}},
      {"ctrl+a with a selection", 1, 3, WM_CHAR, 1, "abcde", 1, 3, {}},
      {"ctrl+a", 2, 2, WM_CHAR, 1, "abcde", 5, 0, {}},
      {"ignored control character", 2, 2, WM_CHAR, 7, "abcde", 2, 2, {}},
      {"zero byte", 2, 2, WM_CHAR, 0, "abcde", 2, 2, {}},
  };
  for (const Case& c : kCases) {
    m_pEdit->SetText("abcde");
    // The caret walks from the end, Shift held for the selection's far end.
    Press(VK_END);
    // For caret 4 and anchor 1, four Lefts from 5 reach 1, then three Rights under Shift reach 4.
    // When both are equal, the else branch presses nothing and only pumps Shift.
    Press(VK_LEFT, 5 - c.nSelStart);
    ScriptKey(VK_SHIFT, true);
    if (c.nCaret < c.nSelStart) Press(VK_LEFT, c.nSelStart - c.nCaret);
    else Press(VK_RIGHT, c.nCaret - c.nSelStart);
    ScriptKey(VK_SHIFT, false);
    Pump();
    // Cleared after the walk, so that just the message under test can add reports.
    EditEvents().clear();
    m_Dialog.MsgProc(m_hWnd, c.uMsg, c.key, 0);
    EXPECT_EQ(Text(), c.pszText) << c.pszName;
    EXPECT_EQ(m_pEdit->GetCaret(), c.nCaretAfter) << c.pszName;
    EXPECT_EQ(m_pEdit->GetSelStart(), c.nSelAfter) << c.pszName;
    EXPECT_EQ(EditEvents(), c.events) << c.pszName;
  }
}

TEST_F(MenuEditBoxTest, OverwriteModeReplacesAndAppendsAtTheEnd) {
  m_pEdit->SetText("abc");
  Press(VK_INSERT);
  EXPECT_EQ(m_pEdit->IsInsertMode(), 0);
  Press(VK_HOME);
  Char('X');
  EXPECT_EQ(Text(), "Xbc");
  Press(VK_END);
  // At the end there is no character to replace, so Y is appended and the length grows from 3 to
  // 4; X at position 0 took the place of a.
  Char('Y');
  EXPECT_EQ(Text(), "XbcY");
  EXPECT_EQ(m_pEdit->GetCaret(), 4);
}

TEST_F(MenuEditBoxTest, TypedBig5ArrivesAsTwoBytesACharacter) {
  ScriptText("a\xE4\xB8\xAD\xE6\x96\x87");  // "a", then UTF-8 of "middle" and "text"
  Pump();
  EXPECT_EQ(Text(), "a\xA4\xA4\xA4\xE5");  // Big5 of the same two characters
  EXPECT_EQ(m_pEdit->GetCaret(), 5);
  // Five reports for three characters, one for each byte. The values are unsigned, 0xA4 and not a
  // sign-extended negative, and a handler must keep them so.
  const std::vector<EditEvent> expected = {{WM_CHAR, 'a'}, {WM_CHAR, 0xA4}, {WM_CHAR, 0xA4}, {WM_CHAR, 0xA4},
                                           {WM_CHAR, 0xE5}};
  EXPECT_EQ(EditEvents(), expected);
  // Each Backspace removes one byte, first E5 and then A4, so two presses are needed to take the
  // last character away.
  Press(VK_BACK, 2);  // one character is two positions
  EXPECT_EQ(Text(), "a\xA4\xA4");
}

TEST_F(MenuEditBoxTest, InsertionsPastTheCapAreDroppedButReported) {
  // One byte below the cap: y fills the last place at 65534 and z finds none. Text and caret stay
  // put for z, but its report still comes, so a report does not prove that the text changed.
  m_pEdit->SetText(std::string(65533, 'x').c_str());
  Char('y');
  Char('z');
  EXPECT_EQ(m_pEdit->GetTextLength(), 65534);
  EXPECT_EQ(m_pEdit->GetCaret(), 65534);
  EXPECT_EQ(EditEvents().size(), 2u);
}

// ---- Clipboard

TEST_F(MenuEditBoxTest, CutThenPasteRestoresTheText) {
  m_pEdit->SetText("hello \xB6\xB3");  // Big5 "cloud" at the end
  Chord(VK_CONTROL, 'A');
  Chord(VK_CONTROL, 'X');
  EXPECT_EQ(Text(), "");
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text(), "hello \xB6\xB3");
  EXPECT_EQ(m_pEdit->GetCaret(), 8);
  EXPECT_EQ(m_pEdit->GetSelStart(), 8);
  // Ctrl+X and Ctrl+V arrive as control characters, 24 and 22 by their place in the alphabet.
  // Ctrl+A before them changed no text and reported nothing.
  const std::vector<EditEvent> expected = {{WM_CHAR, 24}, {WM_CHAR, 22}};
  EXPECT_EQ(EditEvents(), expected);
}

TEST_F(MenuEditBoxTest, InsertKeyCopiesAndPastes) {
  m_pEdit->SetText("ab", true);
  Chord(VK_CONTROL, VK_INSERT);
  // End drops the selection, so the paste is added behind ab instead of replacing it.
  Press(VK_END);
  Chord(VK_SHIFT, VK_INSERT);
  EXPECT_EQ(Text(), "abab");
  EXPECT_EQ(m_pEdit->IsInsertMode(), 1);  // neither chord toggled the mode
  // Copying nothing leaves the clipboard as it was.
  Chord(VK_CONTROL, 'C');
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text(), "ababab");
}

// ---- Text operations

TEST_F(MenuEditBoxTest, GetTextCopyTruncatesAndASizeOfZeroWritesNothing) {
  m_pEdit->SetText("hello");
  char sz[8];
  // The filler shows which bytes were written. Size 0 writes not even a terminator, and size 4
  // gives three characters and the terminator, leaving sz[4] alone.
  std::memset(sz, '#', sizeof sz);
  EXPECT_EQ(m_pEdit->GetTextCopy(sz, 0), S_OK);
  EXPECT_EQ(sz[0], '#');
  m_pEdit->GetTextCopy(sz, 4);
  EXPECT_STREQ(sz, "hel");
  EXPECT_EQ(sz[4], '#');
}

TEST_F(MenuEditBoxTest, SetTextPlacesTheCaretAndSelects) {
  m_pEdit->SetText("abc", true);
  EXPECT_EQ(m_pEdit->GetCaret(), 3);
  EXPECT_EQ(m_pEdit->GetSelStart(), 0);
  // Clearing must also bring caret and anchor back to 0, or both would point past the end of an
  // empty text.
  m_pEdit->ClearText();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(m_pEdit->GetCaret(), 0);
  EXPECT_EQ(m_pEdit->GetSelStart(), 0);
}

TEST_F(MenuEditBoxTest, FloatArraysToTextAndBack) {
  // These values are exact in binary and in four decimals, so the text can be compared literally.
  const float in[] = {1.5f, -2.0f, 0.25f};
  m_pEdit->SetTextFloatArray(in, 3);
  EXPECT_EQ(Text(), "1.5000 -2.0000 0.2500");
  EXPECT_EQ(m_pEdit->GetCaret(), m_pEdit->GetSelStart());

  const struct {
    const char* pszText;
    int nCount;
    std::vector<float> expected;
  } kCases[] = {
      {"1 2.5  -3", 3, {1.0f, 2.5f, -3.0f}},
      {"1,2;x3", 3, {1.0f, 2.0f, 3.0f}},  // other characters are stepped over
      {"abc", 2, {}},
      {"4 5 6", 2, {4.0f, 5.0f}},
  };
  for (const auto& c : kCases) {
    m_pEdit->SetText(c.pszText);
    // The 99 marks slots that the parser must leave untouched: "abc" yields no number and both
    // stay 99. The count limits the writes, so "4 5 6" with room for two stops after 5.
    std::vector<float> out(static_cast<size_t>(c.nCount), 99.0f);
    m_pEdit->ParseFloatArray(out.data(), c.nCount);
    std::vector<float> expected = c.expected;
    expected.resize(out.size(), 99.0f);
    EXPECT_EQ(out, expected) << c.pszText;
  }
}

TEST_F(MenuEditBoxTest, AFullFloatTextStopsWithinItsSize) {
  // Each value prints as 11 characters, so a hundred with their separators would need 1199. The
  // text has to stop by 511 and must not end in a separator.
  std::vector<float> many(100, -12345.5f);
  m_pEdit->SetTextFloatArray(many.data(), 100);
  EXPECT_LE(m_pEdit->GetTextLength(), 511);
  EXPECT_NE(Text().back(), ' ');
}

// ---- Mouse, caret and selection with the fake library

TEST_F(MenuEditBoxTest, ClicksAndDragsPlaceTheCaret) {
  UseFakeShapingLibrary(true);
  m_pEdit->SetText("abcdefgh");
  // The fake library makes each byte 8 pixels wide. Byte 2 starts at 19 + 16 = 35: one pixel in is
  // its leading half, caret 2, and five pixels in its trailing half, caret 3.
  const struct {
    int x;
    int nCaret;
  } kCases[] = {{19 + 16 + 1, 2}, {19 + 16 + 5, 3}, {15, 0}, {19 + 64 + 7, 8}};  // byte 2 leading, trailing; left; end
  for (const auto& c : kCases) {
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN, c.x, 30), 1) << c.x;
    Mouse(WM_LBUTTONUP, c.x, 30);
    EXPECT_EQ(m_pEdit->GetCaret(), c.nCaret) << c.x;
    EXPECT_EQ(m_pEdit->GetSelStart(), c.nCaret) << c.x;
  }
  Mouse(WM_LBUTTONDOWN, 12, 30);  // inside the box, left of the text area
  EXPECT_EQ(m_pEdit->GetCaret(), 0);
  // The drag is the box's own state from the press, as the move carries no button flag. 32 pixels
  // are 4 bytes, and the anchor stays at 0.
  Mouse(WM_MOUSEMOVE, 19 + 32, 30);
  EXPECT_EQ(m_pEdit->GetCaret(), 4);
  EXPECT_EQ(m_pEdit->GetSelStart(), 0);
  Mouse(WM_LBUTTONUP, 19 + 32, 30);
  Mouse(WM_MOUSEMOVE, 19 + 48, 30);  // released: no more dragging
  EXPECT_EQ(m_pEdit->GetCaret(), 4);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 300, 300), 0);
}

TEST_F(MenuEditBoxTest, TheCaretScrollsTheTextAndTheStaticsFollow) {
  UseFakeShapingLibrary(true);
  m_Dialog.Update(1.0f / 30);
  // Text area 82 pixels: 11 bytes fit; the 12th pushes the first visible to 2.
  m_pEdit->SetText("abcdefghijkl");
  // From byte 2 the caret behind byte 12 stands at 10 * 8 = 80, inside the 82 pixels; from byte 1
  // it would stand at 88.
  EXPECT_EQ(m_pEdit->GetFirstVisible(), 2);
  Press(VK_HOME);
  EXPECT_EQ(m_pEdit->GetFirstVisible(), 0);
  ScriptKey(VK_SHIFT, true);
  Press(VK_RIGHT, 3);
  ScriptKey(VK_SHIFT, false);
  Pump();
  m_Dialog.Update(1.0f / 30);
  const RECT& rcCaret = m_pCaret->GetBoundingBox();
  // Three bytes of 8 pixels are 24, and the caret is drawn one pixel to the left of its position.
  EXPECT_EQ(rcCaret.left, 19 + 24 - 1);
  EXPECT_EQ(rcCaret.top, 29);
  EXPECT_TRUE(m_pCaret->GetVisible());
  EXPECT_EQ(m_pSelect->GetBoundingBox().left, 19);
  EXPECT_TRUE(m_pSelect->GetVisible());
  EXPECT_FLOAT_EQ(m_pSelect->GetScaleX(), 2.4f);  // 24 pixels over a 10-pixel static
}

TEST_F(MenuEditBoxTest, TheCaretBlinksWithTheSystemTimeAndOnlyWithFocus) {
  m_pEdit->SetText("ab");
  m_Dialog.Update(1.0f / 30);
  EXPECT_TRUE(m_pCaret->GetVisible());
  EXPECT_FALSE(m_pSelect->GetVisible());
  // Without the library the caret sits one pixel left of the text area.
  EXPECT_EQ(m_pCaret->GetBoundingBox().left, 18);
  // The clock drives the blink, not the time passed to Update. One millisecond short of the blink
  // time the caret still shows; at the full time it goes.
  AdvanceTestClock(GetCaretBlinkTime() - 1);
  m_Dialog.Update(1.0f / 30);
  EXPECT_TRUE(m_pCaret->GetVisible());
  AdvanceTestClock(1);
  m_Dialog.Update(1.0f / 30);
  EXPECT_FALSE(m_pCaret->GetVisible());
  Press(VK_LEFT);  // a key shows it again
  m_Dialog.Update(1.0f / 30);
  EXPECT_TRUE(m_pCaret->GetVisible());
  auto* pOther = GUINew<MenuGUIEditBox>(__FILE__, __LINE__, &m_Dialog);
  ASSERT_EQ(m_Dialog.AddEditBox(pOther), S_OK);
  // The clock has not moved since the caret was shown, so losing the focus is what hides it, not
  // the blink.
  m_Dialog.SetFocusControl(pOther);
  m_Dialog.Update(1.0f / 30);
  EXPECT_FALSE(m_pCaret->GetVisible());
}

TEST_F(MenuEditBoxTest, SubControlsFollowTheBoxAndItsVisibility) {
  auto* pEdit = GUINew<MenuGUIEditBox>(__FILE__, __LINE__, &m_Dialog);
  pEdit->SetLocation(40, 50);
  ASSERT_EQ(m_Dialog.AddEditBox(pEdit), S_OK);
  MenuGUIMotion fade = {};
  fade.dwFlags = MENU_FADE_ALPHA;
  // The motion is set before the caret is attached, so the check below shows that attaching hands
  // it on.
  pEdit->SetMotionParams(0, &fade);
  MenuGUIStatic* pCaret = MakeStatic(3, 4, 2, 10);
  pEdit->SetCaretControl(pCaret);
  EXPECT_EQ(pCaret->GetParent(), pEdit);
  // The static's own (3, 4) becomes an offset from the box at (40, 50), giving (43, 54).
  EXPECT_EQ(pCaret->GetBoundingBox().left, 43);
  EXPECT_EQ(pCaret->GetBoundingBox().top, 54);
  MenuGUIMotion got = {};
  pCaret->GetMotionParams(0, &got);
  EXPECT_EQ(got.dwFlags, static_cast<DWORD>(MENU_FADE_ALPHA));
  pEdit->SetVisible(false);
  EXPECT_FALSE(pCaret->GetVisible());
  EXPECT_FALSE(pEdit->CanHaveFocus());
}

}  // namespace
}  // namespace wq7::test
