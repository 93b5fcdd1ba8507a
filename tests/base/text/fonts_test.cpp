// FontsClass: the font type table, slot fonts, the text queue, style codes, sentence layout,
// and a Big5 text drawn through the queue onto the 16-bit back buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "tests/base/text/text_fixture.h"
#include "tests/support/big5.h"

namespace {

using wq7::test::Big5;

// The name has no "##" part, so it carries no font file to register.
constexpr const char* kFace = "AR PL UMing TW";

// Style numbers start at 1. The tests below rely on style 1 being red in mode 2 and style 2 being
// green in mode 1.
std::vector<TextStyleRecord> TwoStyles() { return RedAndGreenStyles(0); }

class FontsTest : public TextFixture {
 protected:
  // A slot row holds face number, width, height and weight. Faces count from 1 and slots from 0,
  // so both slots here use kFace, slot 1 at 24 pixels in bold.
  FontsClass* Standard() {
    return MakeFonts(FontTypeTable({kFace}, {{1, 16, 16, 400}, {1, 24, 24, 700}}, TwoStyles()));
  }
};

TEST_F(FontsTest, TableGivesSlotsStylesAndFaces) {
  // "##" divides a face name from its font file. Slot 1 uses face 2, while faces 3 and 4 belong to
  // no slot and show how the names are split.
  FontsClass* f = MakeFonts(FontTypeTable({kFace, "#Whole##Name", "Cut##Font\\Ch\\none.ttf", "Empty##"},
                                          {{1, 16, 16, 400}, {2, 20, 22, 700}}, TwoStyles()));
  EXPECT_EQ(f->GetSlotCount(), 2);
  EXPECT_EQ(f->GetStyleCount(), 2);
  EXPECT_EQ(f->GetFontWidth(1), 20);
  EXPECT_EQ(f->GetFontHeight(1), 22);
  // Slots run from 0 to 1 here; a number on either side of that range gives 0 instead of reading
  // past the table.
  EXPECT_EQ(f->GetFontWidth(2), 0);
  EXPECT_EQ(f->GetFontWidth(-1), 0);
  EXPECT_STREQ(f->GetFaceName(2), "#Whole##Name");  // "#" first: kept whole, nothing to register
  EXPECT_EQ(f->IsFaceRegistered(2), 1);
  EXPECT_STREQ(f->GetFaceName(3), "Cut");
  EXPECT_STREQ(f->GetFaceFile(3), "Font\\Ch\\none.ttf");
  EXPECT_EQ(f->IsFaceRegistered(3), 0);  // not used by a slot yet
  EXPECT_STREQ(f->GetFaceName(4), "Empty");
  EXPECT_STREQ(f->GetFaceFile(4), "");
  EXPECT_NE(f->GetSlotFont(0), nullptr);
  EXPECT_NE(f->GetSlotFont(1), nullptr);
}

TEST_F(FontsTest, PrivateFaceSharedBySlotsRegistersOnce) {
  std::string ttc;
  {
    FILE* in = std::fopen("/usr/share/fonts/truetype/arphic/uming.ttc", "rb");
    // The test needs this font on the machine and stops here if it is absent.
    ASSERT_NE(in, nullptr);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), in)) > 0) ttc.append(buf, n);
    std::fclose(in);
  }
  m_Dir.Write("Font/Ch/private.ttc", ttc);
  // Both slots name face 1, whose file part is a backslash path to the copy just written in the
  // temporary folder.
  FontsClass* f = MakeFonts(FontTypeTable({"AR PL UMing TW##Font\\Ch\\private.ttc"},
                                          {{1, 16, 16, 400}, {1, 24, 24, 400}}, {}));
  EXPECT_EQ(f->IsFaceRegistered(1), 1);
  EXPECT_STREQ(f->GetFaceName(1), "AR PL UMing TW");
}

TEST_F(FontsTest, BrokenTablesAreFormatErrors) {
  const std::vector<std::string> tables = {
      FontTypeTable({kFace}, {{2, 16, 16, 400}}, {}),         // slot names a face that does not exist
      FontTypeTable({kFace}, {{1, 16, 16, 400}}, {}).substr(0, 70),  // slot area cut off
      std::string("FontTypeFile").append(28, '\0') + std::string(16, '\0'),  // version 0
  };
  for (const std::string& t : tables) {
    m_Dir.Write("Font/CH/FontType.bin", t);
    try {
      // The object is built directly so that the constructor's exception arrives here. A table
      // that loads without error falls through to ADD_FAILURE.
      FontsClass f(D3DFontSettings(), m_pDevice, 0, 0);
      ADD_FAILURE() << "accepted";
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Message(), "FontType");
      EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
    }
  }
}

TEST_F(FontsTest, SelectStyleLoadsColoursModeAndFont) {
  FontsClass* f = Standard();
  EXPECT_EQ(f->SelectStyle(2), 1);
  EXPECT_EQ(f->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(f->GetColor2(), 0xFF010000u);
  EXPECT_EQ(f->GetMode(), 1);
  // A style past the table returns 0 and leaves the state alone, so the mode is still the 1 that
  // style 2 set.
  EXPECT_EQ(f->SelectStyle(3), 0);
  EXPECT_EQ(f->GetMode(), 1);
}

TEST_F(FontsTest, RwRestoresTheStateSavedByW) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  StyleCodeResult r{};
  // W saves the current state before it switches to style 2. ParseStyleCode gets the address of
  // the pointer, so t is set anew for the second code, and r carries the parsed result over to
  // ApplyStyleCode.
  const char* t = "@@W(2)@@";
  f->ParseStyleCode(&t, &r);
  f->ApplyStyleCode(&r);
  EXPECT_EQ(f->GetColor(), 0xFF00FF00u);
  t = "@@RW@@";
  f->ParseStyleCode(&t, &r);
  f->ApplyStyleCode(&r);
  EXPECT_EQ(f->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(f->GetMode(), 2);
}

TEST_F(FontsTest, StyleChangeSplitsRunsAtTheRightPlace) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  f->WPuts(10, 5, "ab@@W(2)@@cd", 0);
  ASSERT_EQ(f->GetQueueHighWater(), 2);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "ab");
  EXPECT_EQ(f->GetQueueEntry(0).dwColor, 0xFFFF0000u);
  EXPECT_STREQ(f->GetQueueEntry(1).szText, "cd");
  EXPECT_EQ(f->GetQueueEntry(1).dwColor, 0xFF00FF00u);
  // Single-byte characters advance by half the font width: 10 + 2 * 8 = 26. The rectangle of the
  // first run allows a full 16 pixels for each of them and ends at 42, so it reaches over the
  // second run.
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.left, 26);
  EXPECT_EQ(f->GetQueueEntry(0).rcRect.right, 10 + 16 * 2);
  EXPECT_EQ(f->GetQueueEntry(0).rcRect.bottom, 5 + 16);
}

TEST_F(FontsTest, SpacingMakesEveryCharacterItsOwnEntryAndLineFeedEnds) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  f->SetSpacing(3);
  f->WPuts(0, 0, "abc\ndef", 0);
  ASSERT_EQ(f->GetQueueHighWater(), 3);
  // Each character advances by 8 + 3 = 11 pixels, which puts the third at 22. The line feed ends
  // the text, so "def" is not queued.
  EXPECT_EQ(f->GetQueueEntry(2).rcRect.left, 2 * (8 + 3));
  f->ClearTextGroup(0);
  // With the line feed first there is nothing to queue, and entry 0, freed just before, stays
  // unused.
  f->WPuts(0, 0, "\nabc", 0);
  EXPECT_FALSE(f->GetQueueEntry(0).bUsed);
}

TEST_F(FontsTest, SentenceWrapsAfterTheColumnsAndAtStar) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "\xA4\x40";  // 一 (one)
  // Ten columns take ten double-byte characters, or 20 bytes. The eleventh starts a new entry at
  // the same x, lower by the font height and the gap of 4: 7 + 16 + 4 = 27.
  f->WPutsSentence(5, 7, eleven.c_str(), 10, 4, 0);
  ASSERT_EQ(f->GetQueueHighWater(), 2);
  EXPECT_EQ(std::string(f->GetQueueEntry(0).szText).size(), 20u);
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.left, 5);
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.top, 7 + 16 + 4);
  f->ClearTextGroup(0);
  FontsClass* g = f;
  // A star ends the line even when the line is empty, so the leading one moves "ab" down to 16 and
  // the next moves "c" to 32.
  g->WPutsSentence(0, 0, "*ab*c", 10, 0, 0);
  EXPECT_STREQ(g->GetQueueEntry(0).szText, "ab");
  EXPECT_EQ(g->GetQueueEntry(0).rcRect.top, 16);
  EXPECT_STREQ(g->GetQueueEntry(1).szText, "c");
  EXPECT_EQ(g->GetQueueEntry(1).rcRect.top, 32);
}

TEST_F(FontsTest, RuledModeKeepsClosingPunctuationAndMovesOpeningBrackets) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "\x88\x9F";
  // The closing mark is the eleventh character but stays on the full line, so that no line begins
  // with it. "A" is a separate literal because it is a hex digit and would otherwise be read as
  // part of the escape.
  f->WPutsSentenceRuled(0, 0, (ten + "\x81\x43" "A").c_str(), 10, 0, 0);
  EXPECT_EQ(std::string(f->GetQueueEntry(0).szText), ten + "\x81\x43");
  EXPECT_STREQ(f->GetQueueEntry(1).szText, "A");
  f->ClearTextGroup(0);
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\x88\x9F";
  // The bracket would fit as the tenth character, yet it moves down so that it is not parted from
  // the character it opens.
  f->WPutsSentenceRuled(0, 0, (nine + "\x81\x75" "\x88\x9F").c_str(), 10, 0, 0);
  EXPECT_EQ(std::string(f->GetQueueEntry(0).szText), nine);
  EXPECT_EQ(std::string(f->GetQueueEntry(1).szText), "\x81\x75\x88\x9F");
}

TEST_F(FontsTest, QueueDropsThe1025thTextAndFreesOneFrameTexts) {
  FontsClass* f = Standard();
  f->SelectStyle(1);
  // The last field of the draw state is the font slot, and the argument after the state is the
  // group. Group 0 means the text lives for one frame.
  for (int i = 0; i < TEXT_QUEUE_SIZE; ++i) f->QueueText(0, 0, "a", {2, 0xFFFFFFFF, 0, 0, 0}, 0, -1);
  // A full queue drops the new text and overwrites none of the waiting ones.
  f->QueueText(0, 0, "dropped", {2, 0xFFFFFFFF, 0, 0, 0}, 0, -1);
  for (int i = 0; i < TEXT_QUEUE_SIZE; ++i) ASSERT_STREQ(f->GetQueueEntry(i).szText, "a");
  f->DrawQueuedText();
  for (int i = 0; i < TEXT_QUEUE_SIZE; ++i) ASSERT_FALSE(f->GetQueueEntry(i).bUsed);
}

// A text queued every frame in a slot that has no font is not drawn, yet it goes with its frame:
// the queue never fills, and a text in a real slot still gets in.
TEST_F(FontsTest, OneFrameTextsWithoutAFontGoWithTheirFrame) {
  FontsClass* f = Standard();
  // One frame more than the queue has entries: if texts without a font stayed behind, the last one
  // would find no room.
  for (int frame = 0; frame < TEXT_QUEUE_SIZE + 1; ++frame) {
    f->QueueText(0, 0, "nofont", {0, 0xFFFFFFFF, 0, 0, 9}, 0, -1);
    f->DrawQueuedText();
  }
  EXPECT_LE(f->GetQueueHighWater(), 1);
  EXPECT_FALSE(f->GetQueueEntry(0).bUsed);
  // Slot 9 does not exist, but group 5 keeps this text in entry 0 through the draw, so "shown"
  // goes into entry 1.
  f->QueueText(0, 0, "kept", {0, 0xFFFFFFFF, 0, 0, 9}, 5, -1);
  f->QueueText(0, 0, "shown", {0, 0xFFFFFFFF, 0, 0, 0}, 0, -1);
  f->DrawQueuedText();
  EXPECT_TRUE(f->GetQueueEntry(0).bUsed) << "grouped texts stay";
  EXPECT_STREQ(f->GetQueueEntry(1).szText, "") << "drawn and freed";
}

TEST_F(FontsTest, ClearTextGroupLeavesOtherGroups) {
  FontsClass* f = Standard();
  TextDrawState s{2, 0xFFFFFFFF, 0, 0, 0};
  f->QueueText(0, 0, "zero", s, 0, -1);
  f->QueueText(0, 0, "five", s, 5, -1);
  f->QueueText(0, 0, "six", s, 6, -1);
  // Group 5 is made the current group first, because clearing the current group must also set it
  // back to 0.
  f->SetTextGroup(5);
  f->ClearTextGroup(5);
  EXPECT_TRUE(f->GetQueueEntry(0).bUsed);
  EXPECT_FALSE(f->GetQueueEntry(1).bUsed);
  EXPECT_TRUE(f->GetQueueEntry(2).bUsed);
  EXPECT_EQ(f->GetTextGroup(), 0);
  f->DrawQueuedText();
  EXPECT_TRUE(f->GetQueueEntry(2).bUsed);  // grouped texts stay
}

TEST_F(FontsTest, TextWidthFollowsStyleSpacing) {
  TextStyleRecord spaced;
  spaced.nFont = 0;
  spaced.nSpacing = 4;
  FontsClass* f = MakeFonts(FontTypeTable({kFace}, {{1, 16, 16, 400}}, {spaced}));
  f->SetFont(0);
  // Two single-byte characters at 8 and one double-byte character at 16 make 32. Style 1 is not
  // active, so its spacing does not count.
  EXPECT_EQ(f->GetTextWidth("ab\xA4\x40", 0), 8 + 8 + 16);
  // Style codes have no width of their own. Only "b" stands between W and RW and gets the spacing
  // of 4, so the sum is 8 + 12 + 8 = 28.
  EXPECT_EQ(f->GetTextWidth("a@@W(1)@@b@@RW@@c", 0), 8 + 12 + 8);
  EXPECT_EQ(f->GetTextWidth("@@W(1)@@", 0), 0);
}

TEST_F(FontsTest, Big5TextThroughTheQueueLandsWhereTheLayoutPutsIt) {
  FontsClass* f = MakeFonts(FontTypeTable({kFace}, {{1, 24, 24, 400}}, TwoStyles()));
  f->SelectStyle(1);
  const std::string text = Big5("你好世界");
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->WPuts(100, 30, text.c_str(), 0);
  ASSERT_EQ(f->GetQueueHighWater(), 1);
  // The rectangle is copied before the draw, which frees the entry.
  const RECT r = f->GetQueueEntry(0).rcRect;
  f->DrawQueuedText();
  int w = 0, h = 0;
  std::vector<WORD> px = BackBufferPixels(&w, &h);
  int inside = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      WORD p = px[static_cast<size_t>(y) * w + x];
      if (!p) continue;
      // The right edge comes from four 24-pixel cells and not from r.right, since a queued
      // rectangle can be wider than its text.
      bool in = x >= r.left && x < r.left + 4 * 24 && y >= r.top && y < r.bottom;
      (in ? inside : outside)++;
      if (in) {
        // The low 11 bits of a 5-6-5 pixel are green and blue. Red text on black leaves them at 0,
        // even at blended edges.
        EXPECT_EQ(p & 0x7FF, 0) << "red text";
      }
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  // Each of the four characters has pixels in its own 24-pixel cell.
  for (int c = 0; c < 4; ++c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = 100 + c * 24; x < 100 + (c + 1) * 24; ++x) n += px[static_cast<size_t>(y) * w + x] != 0;
    EXPECT_GT(n, 10) << c;
  }
}

TEST_F(FontsTest, ShadowEntryDrawsSecondColourOffsetByOne) {
  TextStyleRecord shadow;
  shadow.nFont = 0;
  shadow.nRed = 255;
  shadow.nBlue2 = 255;
  // Flag 1 gives the style the shadow mode, in which the second colour, blue here, is drawn under
  // the text.
  shadow.dwFlags = 1;
  FontsClass* f = MakeFonts(FontTypeTable({kFace}, {{1, 24, 24, 400}}, {shadow}));
  f->SelectStyle(1);
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  f->WPuts(10, 10, Big5("國").c_str(), 0);
  f->DrawQueuedText();
  int w = 0, h = 0;
  std::vector<WORD> px = BackBufferPixels(&w, &h);
  int blue = 0, red = 0;
  for (WORD p : px) {
    // Blue is the low five bits and red the top five, each up to 31. The limits count nearly pure
    // pixels and pass over blends. Blue can remain only where the red text does not cover the
    // shadow.
    blue += (p & 0x1F) > 16 && (p >> 11) < 4;
    red += (p >> 11) > 16 && (p & 0x1F) < 4;
  }
  EXPECT_GT(blue, 0);
  EXPECT_GT(red, 0);
}


// The texts of one pass, drawn in one batch, leave the picture that each text with its shadow
// drawn alone, in queue order, leaves: overlaps of two slots, a shadow and a half-transparent
// colour on a coloured background show any change of order, place or blending.
TEST_F(FontsTest, OnePassDrawsThePictureOfEachTextDrawnAloneInQueueOrder) {
  // The table has no styles, as each text brings its own draw state.
  FontsClass* f = MakeFonts(FontTypeTable({kFace}, {{1, 16, 16, 400}, {1, 24, 24, 700}}, {}));
  const struct {
    int x, y;
    TextDrawState state;
    std::string text;
  } texts[] = {
      {4, 4, {1, 0xFFFF0000, 0xFF000000, 0, 0}, "Event ON = 1000-1"},
      {10, 8, {0, 0xFF00FF00, 0, 0, 1}, Big5("你好世界") + " FPS"},
      {6, 12, {1, 0x800000FF, 0xFFFFFFFF, 0, 0}, "(12,34)(56,78)"},
      {200, 40, {0, 0xFFFFFF00, 0, 0, 0}, "alone"},
  };
  std::vector<TextQueueEntry> queued;
  for (const auto& t : texts) {
    f->QueueText(t.x, t.y, t.text.c_str(), t.state, 0, -1);
    // Entries are copied while they wait, because the draw frees them. The queue starts empty, so
    // the text queued as number i sits in entry i.
    queued.push_back(f->GetQueueEntry(static_cast<int>(queued.size())));
  }
  const D3DCOLOR background = 0xFF406080;
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
  f->DrawQueuedText();
  int w = 0, h = 0;
  const std::vector<WORD> batched = BackBufferPixels(&w, &h);

  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
  // The fonts are called directly in this second pass, so the test has to open and close the scene
  // itself.
  ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
  for (TextQueueEntry& e : queued) {
    ID3DXFont* font = f->GetSlotFont(e.nFont);
    ASSERT_NE(font, nullptr);
    if (e.nMode == 1) {
      // The shadow is the same rectangle moved one pixel right and down, drawn before the text so
      // that the text covers it.
      RECT r{e.rcRect.left + 1, e.rcRect.top + 1, e.rcRect.right + 1, e.rcRect.bottom + 1};
      font->DrawTextA(nullptr, e.szText, -1, &r, e.dwFormat, e.dwColor2);
    }
    font->DrawTextA(nullptr, e.szText, -1, &e.rcRect, e.dwFormat, e.dwColor);
  }
  m_pDevice->EndScene();
  const std::vector<WORD> alone = BackBufferPixels(&w, &h);

  ASSERT_EQ(batched.size(), alone.size());
  int drawn = 0, differing = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    // Pixel 0 serves as the background colour: the texts start at x 4 and y 4 or further in, so
    // the corner stays clear. The count of drawn pixels keeps two blank pictures from passing as
    // equal.
    drawn += alone[i] != alone[0];
    differing += batched[i] != alone[i];
  }
  EXPECT_GT(drawn, 400) << "the texts reached the back buffer";
  EXPECT_EQ(differing, 0);
}

}  // namespace
