// "@@" style codes: the parser's commit rules and the Direct3D sentence writer's handling of
// codes, malformed codes and spacing.
#include <gtest/gtest.h>

#include <string>

#include "tests/base/text/text_fixture.h"

namespace {

class StyleCodeTest : public TextFixture {
 protected:
  // Slot 0 16 pixels wide; style 1 red, style 2 green with shadow and spacing 3.
  FontsClass* Fonts() {
    return MakeFonts(FontTypeTable({"AR PL UMing TW"}, {{1, 16, 16, 400}}, RedAndGreenStyles(3)));
  }
};

TEST_F(StyleCodeTest, ParserCommitsOnlyWhatTheCodeHolds) {
  FontsClass* f = Fonts();
  const struct {
    const char* text;
    int result;
    size_t consumed;
    DWORD flags;
    int d, s, dc, dh, sc, sh, mode, spacing;  // mode, spacing -1: not checked
  } cases[] = {
      // A failed S number stores nothing but the code still closes.
      {"@@S()@@", 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      // A failed D number ends the code unread.
      {"@@D()@@", 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"@@S(1", 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"@@sc(5)sh(6)@@", 1, 14, 16, 0, 0, 0, 0, 5, 6, 0, 0},
      // RD after D in one code: D is copied, then ended; RW turns nothing pending into a restore.
      {"@@S(3)D(4)RDRW@@", 1, 16, 2 | 16, 4, 3, 0, 0, 0, 0, 0, 0},
      // A style outside the table sets the W flag but loads nothing.
      {"@@W(9)@@", 1, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"@@W(2)@@", 1, 8, 1, 0, 0, 0, 0, 0, 0, 1, 3},
      // Mode and spacing not looked at (-1).
      {"@@W(2)D(300)@@x", 1, 14, 1 | 4, 300, 0, 0, 0, 0, 0, -1, -1},
      {"@@w(1)@@", 1, 8, 1, 0, 0, 0, 0, 0, 0, -1, -1},
      {"@@RW@@", 1, 6, 2, 0, 0, 0, 0, 0, 0, -1, -1},
      {"@@W(2)RW@@", 1, 10, 2, 0, 0, 0, 0, 0, 0, -1, -1},
      {"@@DC(5)DH(6)@@", 1, 14, 4, 0, 0, 5, 6, 0, 0, -1, -1},
      {"@@S(7)@@", 1, 8, 16, 0, 7, 0, 0, 0, 0, -1, -1},
      {"@@X@@", 0, 2, 0, 0, 0, 0, 0, 0, 0, -1, -1},
      {"@@W(2", 0, 5, 0, 0, 0, 0, 0, 0, 0, -1, -1},
      {"@@RX@@", 0, 3, 0, 0, 0, 0, 0, 0, 0, -1, -1},
      {"ab", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},
  };
  for (const auto& c : cases) {
    StyleCodeResult r{};
    const char* t = c.text;
    EXPECT_EQ(f->ParseStyleCode(&t, &r), c.result) << c.text;
    EXPECT_EQ(static_cast<size_t>(t - c.text), c.consumed) << c.text;
    EXPECT_EQ(r.dwFlags, c.flags) << c.text;
    EXPECT_EQ(r.nD, c.d) << c.text;
    EXPECT_EQ(r.nS, c.s) << c.text;
    EXPECT_EQ(r.nDC, c.dc) << c.text;
    EXPECT_EQ(r.nDH, c.dh) << c.text;
    EXPECT_EQ(r.nSC, c.sc) << c.text;
    EXPECT_EQ(r.nSH, c.sh) << c.text;
    if (c.mode >= 0) {
      EXPECT_EQ(r.nMode, c.mode) << c.text;
    }
    if (c.spacing >= 0) {
      EXPECT_EQ(r.nSpacing, c.spacing) << c.text;
    }
  }
}

TEST_F(StyleCodeTest, DStaysActiveAcrossCodesUntilRd) {
  FontsClass* f = Fonts();
  StyleCodeResult r{};
  const char* t = "@@D(5)@@@@S(2)@@@@RD@@";
  ASSERT_EQ(f->ParseStyleCode(&t, &r), 1);
  ASSERT_EQ(f->ParseStyleCode(&t, &r), 1);
  EXPECT_EQ(r.dwFlags, 4u | 16u);
  EXPECT_EQ(r.nD, 5);
  ASSERT_EQ(f->ParseStyleCode(&t, &r), 1);
  EXPECT_EQ(r.dwFlags, 16u);
}

TEST_F(StyleCodeTest, SentenceQueuesTheRunWithTheStateCurrentWhenItGoesOut) {
  FontsClass* f = Fonts();
  f->SelectStyle(1);
  f->WPutsSentence(4, 2, "ab@@W(2)@@cd", 10, 0, 0);
  // The code switched to spacing 3: "c" joins the pending "ab" and the run goes out in the new
  // style; "d" follows on its own after the pen.
  ASSERT_EQ(f->GetQueueHighWater(), 2);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "abc");
  EXPECT_EQ(f->GetQueueEntry(0).rcRect.left, 4);
  EXPECT_EQ(f->GetQueueEntry(0).dwColor, 0xFF00FF00u);
  EXPECT_EQ(f->GetQueueEntry(0).nMode, 1);
  EXPECT_STREQ(f->GetQueueEntry(1).szText, "d");
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.left, 4 + 3 * 8 + 3);
  f->ClearTextGroup(0);

  f->SelectStyle(1);
  f->WPutsSentence(4, 2, "a@@W(1)@@b", 10, 0, 0);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "ab");
  EXPECT_FALSE(f->GetQueueEntry(1).bUsed);
}

TEST_F(StyleCodeTest, WriteTakesThePendingRunAlongWhenSpacingStarts) {
  FontsClass* f = Fonts();
  f->SelectStyle(1);
  f->WPuts(4, 2, "ab@@W(2)@@cd", 0);
  // As in the sentence writer: "c" goes out with the pending "ab", "d" after the pen.
  ASSERT_EQ(f->GetQueueHighWater(), 2);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "abc");
  EXPECT_EQ(f->GetQueueEntry(0).rcRect.left, 4);
  EXPECT_STREQ(f->GetQueueEntry(1).szText, "d");
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.left, 4 + 3 * 8 + 3);
}

TEST_F(StyleCodeTest, SentenceWritesAMalformedCodeAsText) {
  FontsClass* f = Fonts();
  f->SelectStyle(1);
  // "X" is no item; the closing "@@" then opens a code that ends with the text.
  f->WPutsSentence(0, 0, "@@X@@", 10, 0, 0);
  ASSERT_EQ(f->GetQueueHighWater(), 1);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "X");
}

TEST_F(StyleCodeTest, SentenceWithSpacingWritesEveryCharacterAndNoBreaks) {
  FontsClass* f = Fonts();
  f->SelectStyle(1);
  f->SetSpacing(2);
  f->WPutsSentence(0, 0, "a*b", 1, 0, 0);
  ASSERT_EQ(f->GetQueueHighWater(), 3);
  const char* texts[] = {"a", "*", "b"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(f->GetQueueEntry(i).szText, texts[i]);
    EXPECT_EQ(f->GetQueueEntry(i).rcRect.left, i * (16 / 2 + 2));
    EXPECT_EQ(f->GetQueueEntry(i).rcRect.top, 0);
  }
}

}  // namespace
