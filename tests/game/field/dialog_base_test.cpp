// The talk box's typing: one character per dialog-speed step, rows broken at "*" (never drawn)
// or the box width, style-code delays and voices (the Cantonese variants), full pages turned by
// confirm, by the page time or at once with Ctrl, and skipping with confirm.
#include "game/field/dialog_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/shell_options.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/talk_fixture.h"

namespace wq7::test {
namespace {

// Each test starts a text on one DialogBase, moves the test clock by hand and calls TypeText,
// since typing depends on elapsed time. The outcome is read from the queued texts of the talk
// group, with their positions, and from the talk state, not from drawn pixels. Messages only leave
// input behind; the following TypeText or TurnPage acts on it. Voices go through two hooks that
// log into the global lists here.
std::vector<int> g_PlayedVoices;
// The hooks are lambdas without captures, so they can only reach lists with static storage; SetUp
// empties both, or one test's voices would count in the next.
std::vector<int> g_StoppedVoices;

class DialogBaseTest : public TalkFixture {
 protected:
  void SetUp() override {
    TalkFixture::SetUp();
    g_PlayedVoices.clear();
    g_StoppedVoices.clear();
    // Every play answers handle 5 whatever the voice number, which lets a test tell the stored
    // handle from the number in the text.
    g_TalkVoiceHooks.pfnPlay = [](int n) {
      g_PlayedVoices.push_back(n);
      return 5;
    };
    g_TalkVoiceHooks.pfnStop = [](int h) { g_StoppedVoices.push_back(h); };
    m_pTalk = std::make_unique<DialogBase>();
    m_pTalk->PlaceTalkText(0, 0, 0);
  }
  void TearDown() override {
    // The talk goes before the fixture it was built on, the reverse of SetUp.
    m_pTalk.reset();
    TalkFixture::TearDown();
  }
  // Typing steps, dt ms of test clock apart, until the state leaves typing or n steps ran.
  void Type(int n, DWORD dt) {
    // The state is checked before each step, so a generous n is harmless: typing stops at a full
    // page or a finished line.
    for (int i = 0; i < n && m_pTalk->GetTalkState() == kTalkTyping; ++i) {
      AdvanceTestClock(dt);
      m_pTalk->TypeText();
    }
  }
  void Confirm() { m_pTalk->ProcessMessage(WM_KEYDOWN, VK_RETURN, 0); }
  // The width of a text on the talk text's font (font 1, the first slot).
  int Width(const char* text) const {
    ID3DXFont* font = m_pFonts->GetSlotFont(0);
    SIZE size{};
    // A missing font or a failed measurement gives -1, which the ASSERT_GT checks catch before a
    // width is used as a divisor.
    if (!font || !GetTextExtentPoint32A(font->GetDC(), text, static_cast<int>(std::strlen(text)), &size)) return -1;
    return static_cast<int>(size.cx);
  }

  std::unique_ptr<DialogBase> m_pTalk;
};

TEST_F(DialogBaseTest, TypesOneCharacterPerStepAndBreaksTheRowAtTheStarWithoutDrawingIt) {
  m_pTalk->StartText("ABC*D");
  m_pTalk->TypeText();
  EXPECT_EQ(QueuedString(kTalkTextGroup), "") << "no time has passed";
  AdvanceTestClock(39);
  m_pTalk->TypeText();
  EXPECT_EQ(QueuedString(kTalkTextGroup), "") << "39 ms is less than the 40 ms speed";
  Type(10, 40);
  EXPECT_EQ(m_pTalk->GetTalkState(), kTalkLineTyped);
  const std::vector<QueuedTalkText> q = Queued(kTalkTextGroup);
  ASSERT_EQ(q.size(), 4u);
  const int x0 = m_pTalk->GetTextX(), y0 = m_pTalk->GetTextY();
  EXPECT_EQ(x0, kTalkTextX);
  const int a = Width("A"), b = Width("B");
  // Five characters give four entries. Each x is the sum of the widths before it on the row; the
  // star puts x back to x0 and moves y down by the font height plus 2.
  const std::vector<QueuedTalkText> want = {{"A", x0, y0}, {"B", x0 + a, y0}, {"C", x0 + a + b, y0},
                                            {"D", x0, y0 + kTalkFontHeight + 2}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(q[i].text, want[i].text);
    EXPECT_EQ(q[i].x, want[i].x) << want[i].text;
    EXPECT_EQ(q[i].y, want[i].y) << want[i].text;
  }
  // The count is of row breaks, not of rows in use: two rows hold text here and the answer is 1.
  EXPECT_EQ(m_pTalk->GetRows(), 1);
}

TEST_F(DialogBaseTest, LatinLettersAreSpacedByTheirWidthsOnTheFont) {
  const int l = Width("l"), m = Width("m");
  ASSERT_GT(l, 0);
  ASSERT_NE(l, m) << "letters of different widths on the talk font";
  m_pTalk->StartText("llmml");
  // With a confirm waiting, a single TypeText queues the whole text, though the clock has not
  // moved.
  Confirm();
  m_pTalk->TypeText();
  const std::vector<QueuedTalkText> q = Queued(kTalkTextGroup);
  ASSERT_EQ(q.size(), 5u);
  const int x0 = m_pTalk->GetTextX();
  // With widths of 3 for l and 9 for m, the offsets from x0 would be 0, 3, 6, 15 and 24.
  const int want[] = {x0, x0 + l, x0 + 2 * l, x0 + 2 * l + m, x0 + 2 * l + 2 * m};
  for (size_t n = 0; n < q.size(); ++n) EXPECT_EQ(q[n].x, want[n]) << n;
}

TEST_F(DialogBaseTest, StyleCodesSetTheDelayAndPlayTheVoiceOnceWhenTheTalkSoundIsOn) {
  struct Case {
    const char* text;
    bool bCantonese;
    int nTalkSound;
    DWORD dwDelay;
    std::vector<int> voices;
  };
  // Without a delay code the speed is 40 ms. DC and SC apply with the Cantonese option off, DH and
  // SH with it on; a plain D or S wins over both, so the last case gives 70 ms and voice 3.
  const Case cases[] = {
      {"@@D(100)@@AB", false, 1, 100, {}},
      {"@@S(12)@@AB", false, 1, 40, {12}},
      {"@@S(12)@@AB", false, 0, 40, {}},
      {"@@DC(60)DH(90)SC(7)SH(8)@@AB", false, 1, 60, {7}},
      {"@@DC(60)DH(90)SC(7)SH(8)@@AB", true, 1, 90, {8}},
      {"@@D(70)DC(60)DH(90)S(3)SH(8)@@AB", true, 1, 70, {3}},
  };
  for (const Case& c : cases) {
    // One talk object and one list serve all the cases, so the voices of the case before must go.
    g_PlayedVoices.clear();
    g_OptionFlags = c.bCantonese ? kOptionCantonese : 0;
    g_GameState.TalkSound = c.nTalkSound;
    m_pTalk->StartText(c.text);
    // One millisecond short of the delay: for D(100), nothing at 99 ms and "A" at 100.
    AdvanceTestClock(c.dwDelay - 1);
    m_pTalk->TypeText();
    EXPECT_EQ(QueuedString(kTalkTextGroup), "") << c.text << ": typed before the delay";
    AdvanceTestClock(1);
    m_pTalk->TypeText();
    EXPECT_EQ(QueuedString(kTalkTextGroup), "A") << c.text;
    Type(5, c.dwDelay);
    EXPECT_EQ(QueuedString(kTalkTextGroup), "AB") << c.text;
    EXPECT_EQ(g_PlayedVoices, c.voices) << c.text;
  }
}

TEST_F(DialogBaseTest, TheFourthRowBreakFillsThePageWhichTurnsOnConfirmThePageTimeOrCtrl) {
  // Three stars make four rows, and the text ends before any fourth break, so the line counts as
  // typed and no page turn is needed.
  m_pTalk->StartText("A*B*C*D");
  Type(20, 40);
  EXPECT_EQ(m_pTalk->GetTalkState(), kTalkLineTyped) << "ending exactly on the fourth row";

  for (int turn = 0; turn < 3; ++turn) {
    m_pTalk->StartText("A*B*C*D*E");
    Type(20, 40);
    ASSERT_EQ(m_pTalk->GetTalkState(), kTalkPageFull);
    EXPECT_EQ(QueuedString(kTalkTextGroup), "ABCD");
    // A turn without input or enough time must change nothing; otherwise the three triggers below
    // would prove nothing.
    m_pTalk->TurnPage();
    EXPECT_EQ(m_pTalk->GetTalkState(), kTalkPageFull) << "nothing turns the page yet";
    if (turn == 0) {
      Confirm();
    } else if (turn == 1) {
      AdvanceTestClock(kTalkPageTime);
    } else {
      // Ctrl is down only while the mouse message is handled and up again before TurnPage, so the
      // talk has to remember it from the message.
      win32_detail::ApplySyncKey(VK_CONTROL, true);
      m_pTalk->ProcessMessage(WM_MOUSEMOVE, 0, 0);
      win32_detail::ApplySyncKey(VK_CONTROL, false);
    }
    m_pTalk->TurnPage();
    // Drops the input that turned the page, so that the steps below type the new page without it.
    m_pTalk->ClearInput();
    ASSERT_EQ(m_pTalk->GetTalkState(), kTalkTyping) << turn;
    EXPECT_EQ(QueuedString(kTalkTextGroup), "") << "the new page starts empty";
    Type(5, 40);
    const std::vector<QueuedTalkText> q = Queued(kTalkTextGroup);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].text, "E");
    EXPECT_EQ(q[0].y, m_pTalk->GetTextY()) << "on the first row of the new page";
  }
}

TEST_F(DialogBaseTest, ConfirmTypesTheRestOfThePageAtOnceAndStopsTheVoice) {
  g_GameState.TalkSound = 1;
  m_pTalk->StartText("@@S(4)@@ABCDEF*GH");
  AdvanceTestClock(40);
  m_pTalk->TypeText();
  EXPECT_EQ(QueuedString(kTalkTextGroup), "A");
  EXPECT_EQ(m_pTalk->GetVoiceHandle(), 5);
  // No time passes after this, so the seven remaining letters, across the star, can only come from
  // the confirm.
  Confirm();
  m_pTalk->TypeText();
  EXPECT_EQ(QueuedString(kTalkTextGroup), "ABCDEFGH");
  EXPECT_EQ(m_pTalk->GetTalkState(), kTalkLineTyped);
  EXPECT_EQ(g_StoppedVoices, std::vector<int>{5});
  EXPECT_EQ(m_pTalk->GetVoiceHandle(), 0);
}

TEST_F(DialogBaseTest, ARowWiderThanTheBoxWraps) {
  // The row breaks after the first character that ends past 456 pixels.
  const int x = Width("x");
  ASSERT_GT(x, 0);
  // For a width of 8, 57 characters end exactly at 456, which is not past it; the 58th ends at 464
  // and is the last of its row, and 456 / 8 + 1 = 58.
  const size_t nFirstRow = 456 / x + 1;
  m_pTalk->PlaceTalkText(1, 0, 0);
  const std::string text(nFirstRow + 2, 'x');
  m_pTalk->StartText(text.c_str());
  Confirm();
  m_pTalk->TypeText();
  const std::vector<QueuedTalkText> q = Queued(kTalkTextGroup);
  ASSERT_EQ(q.size(), text.size());
  EXPECT_EQ(q[nFirstRow - 1].y, m_pTalk->GetTextY());
  EXPECT_EQ(q[nFirstRow].y, m_pTalk->GetTextY() + kTalkFontHeight + 2);
}

TEST_F(DialogBaseTest, WindowMessagesSetTheTalkInput) {
  struct Case {
    UINT uMsg;
    WPARAM wParam;
    int nUsed;
  };
  // The answer is 1 for a message the talk uses. A plain mouse move gives 0, although the page
  // test relies on one to bring in Ctrl.
  for (const Case& c : {Case{WM_LBUTTONDOWN, 0, 1}, Case{WM_KEYDOWN, VK_UP, 1}, Case{WM_KEYDOWN, VK_ESCAPE, 1},
                        Case{WM_KEYDOWN, 'A', 0}, Case{WM_MOUSEMOVE, 0, 0}, Case{WM_RBUTTONDOWN, 0, 1}})
    EXPECT_EQ(m_pTalk->ProcessMessage(c.uMsg, c.wParam, 0), c.nUsed) << c.uMsg << " " << c.wParam;
}

}  // namespace
}  // namespace wq7::test
