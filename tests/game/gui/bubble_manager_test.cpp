// The notice log: durations, the ring, the one shown bubble and the waiting ones, the save
// block, the Big5 helpers; and panel dragging.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "game/data/save_section.h"
#include "game/gui/windows/bubble_manager.h"
#include "tests/game/gui/input_fixture.h"
#include "tests/game/gui/windows_fixture.h"

namespace wq7::test {
namespace {

class BubbleTest : public GuiInputFixture {
 protected:
  // The tips switch is a global that one of the tests turns off, so it is set again for each test.
  void SetUp() override {
    GuiInputFixture::SetUp();
    SetMenuPanels(&m_Panels);
    g_bTipsOn = 1;
  }
  // m_Panels is a member and dies with the fixture, so the global pointer to it is cleared first.
  void TearDown() override {
    SetMenuPanels(nullptr);
    GuiInputFixture::TearDown();
  }
  // Each comparison adds 0 or 1, and inactive slots may lie between active ones, so the whole ring
  // is counted.
  int ActiveCount() const {
    int n = 0;
    for (int i = 0; i < kBubbleCount; ++i) n += m_Log.GetBubble(i).bActive != 0;
    return n;
  }
  FakePanels m_Panels;
  BubbleManager m_Log;
};

TEST_F(BubbleTest, DurationGrowsWithTheTextLengthUnlessFixed) {
  struct Case {
    size_t bytes;
    DWORD ms;
  };
  // The byte counts stand on both sides of each step: up to 6 bytes give 3000 ms, up to 14 give
  // 5000, up to 28 give 8000, and anything longer 12000.
  const Case cases[] = {{0, 3000}, {6, 3000}, {7, 5000}, {14, 5000}, {15, 8000}, {28, 8000}, {29, 12000}, {259, 12000}};
  for (const Case& c : cases) EXPECT_EQ(m_Log.GetDuration(std::string(c.bytes, 'a').c_str()), c.ms) << c.bytes;
  m_Log.SetFixedDuration(1, 30000);
  EXPECT_EQ(m_Log.GetDuration("a"), 30000u);
  // The first argument is the switch. With 0 the 30000 is ignored and the length decides again.
  m_Log.SetFixedDuration(0, 30000);
  EXPECT_EQ(m_Log.GetDuration("a"), 3000u);
}

TEST_F(BubbleTest, DuplicateFlagSkipsATextAlreadyShowing) {
  m_Log.AddBubble("same", 0, kBubbleNoDuplicate);
  m_Log.AddBubble("same", 0, kBubbleNoDuplicate);
  EXPECT_EQ(ActiveCount(), 1);
  // The flag of the new call decides. Without it a text that is already showing is added once
  // more, in a slot of its own.
  m_Log.AddBubble("same", 0, 0);
  EXPECT_EQ(ActiveCount(), 2);
  m_Log.AddBubble(nullptr, 0, 0);
  EXPECT_EQ(ActiveCount(), 2);
}

TEST_F(BubbleTest, ThirtyFirstBubbleOverwritesSlotZero) {
  // The ring has 30 slots, so the notice with i = 30 lands in slot 30 - 30 = 0 and the next one
  // would go to slot 1. The owner is set to i to show that the whole slot was replaced, not just
  // its text.
  for (int i = 0; i < 31; ++i) m_Log.AddBubble(("notice " + std::to_string(i)).c_str(), static_cast<DWORD>(i), 0);
  EXPECT_STREQ(m_Log.GetBubble(0).szText, "notice 30");
  EXPECT_EQ(m_Log.GetBubble(0).dwOwner, 30u);
  EXPECT_EQ(m_Log.GetNextBubble(), 1);
}

TEST_F(BubbleTest, LongTextIsCutAtAWholeBig5Character) {
  std::string text(258, 'a');
  text += "\xA4\xA4";  // a Big5 character across the 259-byte limit
  // The text has 258 + 2 = 260 bytes. A plain cut at 259 would keep the lead byte without its
  // trail, so the whole character is dropped and 258 remain.
  m_Log.AddBubble(text.c_str(), 0, 0);
  EXPECT_EQ(std::strlen(m_Log.GetBubble(0).szText), 258u);
  // Starting one byte later leaves 257 + 2 = 259 bytes, which fit with the last character whole.
  m_Log.AddBubble(text.c_str() + 1, 0, 0);  // ends exactly at the limit
  EXPECT_EQ(std::strlen(m_Log.GetBubble(1).szText), 259u);
}

TEST_F(BubbleTest, ShowsTheLowestActiveSlotWhileLaterOnesWaitForTheirFullTime) {
  const int h = GetScreenHeight();
  m_Log.AddBubble("first!!", 0, 0);    // 7 bytes: 5000 ms
  AdvanceTestClock(100);
  m_Log.AddBubble("second", 0, 0);     // 6 bytes: 3000 ms
  m_Log.Render();
  // Asserted before it is dereferenced: the pointer is null when no picture of that name was
  // drawn.
  ASSERT_NE(m_Panels.Last("UI\\Map\\TipBubble"), nullptr);
  const RECT& rc = *m_Panels.Last("UI\\Map\\TipBubble");
  EXPECT_EQ(rc.left, 0);
  // The bubble sits in the lower left corner, 309 wide and 30 high; on a screen 600 high it would
  // span 570 to 600.
  EXPECT_EQ(rc.top, h - 30);
  EXPECT_EQ(rc.right, 309);
  EXPECT_EQ(rc.bottom, h);
  EXPECT_GT(m_Log.GetBubble(0).fFade, 0.0f);
  // A waiting bubble does not begin to fade in until it is the one shown.
  EXPECT_EQ(m_Log.GetBubble(1).fFade, 0.0f);
  for (int t = 200; t <= 5000; t += 100) {  // frames every 100 ms until the first has shown 5000 ms
    AdvanceTestClock(100);
    m_Log.Render();
  }
  EXPECT_FALSE(m_Log.GetBubble(0).bActive);
  // Counted from the first add, the first bubble ends in the frame at 5000 ms. Until then each
  // frame moves the start of the waiting one forward, the last time at 4900, so its 3000 ms run
  // out at 7900 and not at 3100.
  EXPECT_EQ(m_Log.GetBubble(1).dwStartTime, timeGetTime() - 100);  // renewed until the frame before
  AdvanceTestClock(2800);
  m_Log.Render();
  EXPECT_TRUE(m_Log.GetBubble(1).bActive);  // 2900 ms of its 3000
  AdvanceTestClock(100);
  m_Log.Render();
  EXPECT_FALSE(m_Log.GetBubble(1).bActive);
}

TEST_F(BubbleTest, WithTipsOffNothingIsDrawnAndNothingExpires) {
  g_bTipsOn = 0;
  m_Log.AddBubble("short", 0, 0);
  // 60 seconds is far past the 3000 ms of this text, yet the notice stays active, since a frame
  // with tips off does not look at the time.
  AdvanceTestClock(60000);
  m_Log.Render();
  EXPECT_TRUE(m_Panels.drawn.empty());
  EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(BubbleTest, TipTextShowsAsABubbleOnlyWhileItsStoryFlagIsClear) {
  m_Log.SetTipText("tip", 0);
  m_Log.ShowTipText();
  // The tip goes through the normal ring, here into slot 0 of an empty log, and carries owner 11.
  EXPECT_EQ(m_Log.GetBubble(0).dwOwner, 11u);
  // A null text is stored as an empty string. With that and the 5 in place the next call adds
  // nothing, and the count stays at the one bubble from before.
  m_Log.SetTipText(nullptr, 5);
  EXPECT_STREQ(m_Log.GetTipText(), "");
  m_Log.ShowTipText();
  EXPECT_EQ(ActiveCount(), 1);
}

// A save written to a temporary file, read back whole.
std::vector<BYTE> SaveOf(const BubbleManager& log, DWORD* pdwLength, int* pnResult) {
  // The length starts at 100 so that a block which overwrites the running total, and does not add
  // to it, is noticed.
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  AddSaveLength(&save, 100);
  *pnResult = log.SaveBlock(&save);
  *pdwLength = GetSaveLength(&save);
  // The file was empty, so the write position is the number of bytes written. The rewind after it
  // is required between writing and reading the same stream.
  std::vector<BYTE> bytes(static_cast<size_t>(std::ftell(save.pFile)));
  std::rewind(save.pFile);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
  std::fclose(save.pFile);
  return bytes;
}

// Joins four bytes, lowest first: B8 0B 00 00 gives 0x0BB8 = 3000. The top byte is cast before its
// shift because as an int a value of 0x80 or more would run into the sign bit.
DWORD WordAt(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}

TEST_F(BubbleTest, SaveBlockHoldsTheActiveNoticesAndTheTipAtTheirOffsets) {
  m_Log.AddBubble("gone", 0, 0);
  m_Log.AddBubble("kept", 0, kBubbleNoDuplicate);
  // The cleared slot keeps its place in the block, so the notice of slot 1 is expected one entry
  // in, at byte 268.
  m_Log.ClearBubble(0);
  m_Log.SetTipText("the tip", 3);
  DWORD dwLength = 0;
  int nResult = 0;
  const std::vector<BYTE> block = SaveOf(m_Log, &dwLength, &nResult);
  ASSERT_EQ(nResult, 1);
  // 30 entries of 268 bytes make 8040, and the tip text adds 256. Within an entry the active flag
  // is at 0, the duration at 4, the flags at 8 and the text at 16.
  ASSERT_EQ(block.size(), 8296u);
  EXPECT_EQ(dwLength, 100u + 8296u);
  EXPECT_EQ(WordAt(block, 0), 0u);  // slot 0 was cleared
  EXPECT_EQ(WordAt(block, 268), 1u);
  EXPECT_EQ(WordAt(block, 268 + 4), 3000u);
  EXPECT_EQ(WordAt(block, 268 + 8), kBubbleNoDuplicate);
  EXPECT_STREQ(reinterpret_cast<const char*>(&block[268 + 16]), "kept");
  EXPECT_STREQ(reinterpret_cast<const char*>(&block[8040]), "the tip");
  EXPECT_EQ(block[8040 + 7], 0);
  EXPECT_EQ(block[8295], 0);

  BubbleManager loaded;
  // This leaves an old notice in slot 0 and the ring at slot 1, so the test can tell that loading
  // removes old notices but goes on from the ring's position.
  loaded.AddBubble("stale", 0, 0);
  SaveReadCursor cursor{block.data(), block.data() + block.size()};
  ASSERT_EQ(loaded.LoadBlock(&cursor), 1);
  EXPECT_EQ(cursor.pPos, block.data() + 8296);
  EXPECT_STREQ(loaded.GetTipText(), "the tip");
  EXPECT_STREQ(loaded.GetBubble(1).szText, "kept");  // the ring continues where it was
  // The saved 3000 ms are not used again: a restored notice stays for 10000.
  EXPECT_EQ(loaded.GetBubble(1).dwDuration, 10000u);
  EXPECT_FALSE(loaded.GetBubble(0).bActive);
}

TEST_F(BubbleTest, EmptyLogSavesZerosAndLoadsBackNoBubble) {
  DWORD dwLength = 0;
  int nResult = 0;
  const std::vector<BYTE> block = SaveOf(m_Log, &dwLength, &nResult);
  ASSERT_EQ(block.size(), 8296u);
  for (BYTE b : block) ASSERT_EQ(b, 0);
  SaveReadCursor cursor{block.data(), block.data() + block.size()};
  ASSERT_EQ(m_Log.LoadBlock(&cursor), 1);
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(m_Log.GetDuration("a"), 3000u);  // no notice restored: no fixed duration
}

TEST_F(BubbleTest, ShortOrUnterminatedBlocksAreReadSafely) {
  // No byte is zero to begin with, so neither the entry texts nor the tip have a terminator inside
  // their fields.
  std::vector<BYTE> block(8296, 'x');
  for (int i = 0; i < 30; ++i) {  // only entry 4 is active; every text fills its field
    BYTE* p = &block[static_cast<size_t>(i) * 268];
    std::memset(p, 0, 16);
    p[0] = static_cast<BYTE>(i == 4);
  }
  // One byte short. The load has to refuse before it takes anything, and the cursor still stands
  // at the start.
  SaveReadCursor shortCursor{block.data(), block.data() + 8295};
  EXPECT_EQ(m_Log.LoadBlock(&shortCursor), 0);
  EXPECT_EQ(shortCursor.pPos, block.data());
  SaveReadCursor cursor{block.data(), block.data() + block.size()};
  ASSERT_EQ(m_Log.LoadBlock(&cursor), 1);
  EXPECT_EQ(ActiveCount(), 1);
  // The text field is 268 - 16 = 252 bytes, and reading stops at its end. Entry 4 arrives in slot
  // 0 because only active entries take a slot, beginning at the ring's position.
  EXPECT_EQ(std::strlen(m_Log.GetBubble(0).szText), 252u);
  // The tip's field has 256 bytes; the last one is given up for the terminator.
  EXPECT_EQ(std::strlen(m_Log.GetTipText()), 255u);
}

TEST_F(BubbleTest, SaveToAFailingFileLeavesTheLengthAlone) {
  SaveFileDataStruct save;
  // On Linux each write to this device fails as if the disk were full.
  save.pFile = std::fopen("/dev/full", "wb");
  ASSERT_NE(save.pFile, nullptr);
  // Without a buffer the error shows up in the write itself; otherwise small writes could seem to
  // succeed until the file is closed.
  setvbuf(save.pFile, nullptr, _IONBF, 0);
  EXPECT_EQ(m_Log.SaveBlock(&save), 0);
  EXPECT_EQ(GetSaveLength(&save), 0u);
  std::fclose(save.pFile);
}

TEST(Big5Test, Big5CharacterNeedsALeadAndATrailOfItsRanges) {
  struct Case {
    const char* bytes;
    int big5;
  };
  // A lead byte runs from 81 to FE, a trail byte from 40 to 7E or A1 to FE. A3 C0 is refused
  // although both of its bytes lie in range, while its neighbours A3 BF and A4 C0 pass. A lead
  // byte at the end of a string has the terminator as its trail and fails.
  const Case cases[] = {{"\xA3\xC0", 0}, {"\xA4\xC0", 1}, {"\x81\x40", 1}, {"\xA3\xBF", 1}, {"\xA3\xA1", 1},
                        {"\xFE\xFE", 1}, {"\xFF\x40", 0}, {"\x80\x40", 0}, {"\xA4\x3F", 0}, {"\xA4\x7F", 0},
                        {"\xA4\xA0", 0}, {"\xA4", 0},     {"ab", 0},       {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(BubbleManager::IsBig5Char(c.bytes), c.big5) << std::string(c.bytes);
  EXPECT_EQ(BubbleManager::IsBig5Char(nullptr), 0);
}

TEST(Big5Test, SplitTextCutsAtMost3LinesOf23BytesWithCharactersWhole) {
  const std::string b5 = "\xA4\xA4";
  struct Case {
    std::string text;
    int lines;
    std::vector<std::string> expected;
  };
  std::string twelve;
  // 23 is odd, so a full line would split the twelfth character. The first line ends after 11
  // characters, 22 bytes, and the twelfth moves to the second line.
  for (int i = 0; i < 12; ++i) twelve += b5;  // 24 bytes
  const Case cases[] = {
      {"", 0, {"", "", ""}},
      {std::string(23, 'a'), 1, {std::string(23, 'a'), "", ""}},
      {std::string(24, 'a'), 2, {std::string(23, 'a'), "a", ""}},
      {twelve, 2, {twelve.substr(0, 22), b5, ""}},
      {std::string(22, 'a') + b5, 2, {std::string(22, 'a'), b5, ""}},
      {std::string(100, 'a'), 3, {std::string(23, 'a'), std::string(23, 'a'), std::string(23, 'a')}},
  };
  BubbleManager log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The result is the number of lines used, at most 3. Of the 100 letters the first 69 are kept
    // and the other 31 are dropped without a sign.
    EXPECT_EQ(log.SplitText(c.text.c_str()), c.lines);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(log.GetLine(i), c.expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(log.SplitText(nullptr), 0);
}

TEST(Big5Test, BoundedCopyNeverSplitsACharacter) {
  char name[8];
  // The buffer leaves 7 bytes for text. Three characters take 6, and the seventh byte stays unused
  // because it could only hold half of the fourth.
  CopyBig5Text(name, sizeof name, "\xA4\xFB\xA4\xFB\xA4\xFB\xA4\xFB");
  EXPECT_STREQ(name, "\xA4\xFB\xA4\xFB\xA4\xFB");  // three characters and the terminator
  // Single-byte text does use all 7 bytes.
  CopyBig5Text(name, sizeof name, "abcdefghij");
  EXPECT_STREQ(name, "abcdefg");
  CopyBig5Text(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "");
}

using DragTest = BubbleTest;

TEST_F(DragTest, KeepRectOnScreenMovesBackInsideEachAxis) {
  SetScreenSize(800, 600);
  struct Case {
    RECT in, out;
  };
  const Case cases[] = {{{-10, 5, 90, 55}, {0, 5, 100, 55}},
                        {{750, -3, 850, 47}, {700, 0, 800, 50}},
                        {{10, 580, 110, 630}, {10, 550, 110, 600}},
                        {{0, 0, 800, 600}, {0, 0, 800, 600}}};
  for (const Case& c : cases) {
    RECT rc = c.in;
    // The rectangle is moved, not cut, so its size stays the same: -10 to 90 becomes 0 to 100, and
    // 750 to 850 becomes 700 to 800. The second case needs both axes corrected at once.
    KeepRectOnScreen(&rc);
    EXPECT_EQ(rc.left, c.out.left);
    EXPECT_EQ(rc.top, c.out.top);
    EXPECT_EQ(rc.right, c.out.right);
    EXPECT_EQ(rc.bottom, c.out.bottom);
  }
}

TEST_F(DragTest, PanelFollowsTheCursorWhileHeldAndStaysOnScreen) {
  SetScreenSize(800, 600);
  auto moveTo = [&](int x, int y) {
    g_pGuiMouse->SetCursorPos(x, y);
  };
  DragState s{};
  s.rc = {100, 100, 200, 150};
  moveTo(99, 120);  // outside
  DragPanel(&s, 1, 0, 1);
  EXPECT_EQ(s.bDragging, 0);
  // Right and bottom count as inside here, unlike in PtInRect, which leaves those edges out.
  moveTo(200, 150);  // the far corner counts
  m_Panels.opaque = 0;
  // The last argument of 0 makes the drag depend on the picture, which the fake reports as
  // transparent. With 1 the same point starts the drag although the fake still says transparent.
  DragPanel(&s, 1, 0, 0);
  EXPECT_EQ(s.bDragging, 0);  // a transparent spot of the picture
  DragPanel(&s, 1, 0, 1);
  EXPECT_EQ(s.bDragging, 1);
  moveTo(230, 160);
  DragPanel(&s, 1, 0, 1);
  // The cursor went from 200,150 to 230,160, so the panel moves by 30 and 10. The previous
  // rectangle keeps the place from before the move.
  EXPECT_EQ(s.rc.left, 130);
  EXPECT_EQ(s.rc.top, 110);
  EXPECT_EQ(s.rcPrevious.left, 100);
  moveTo(900, 160);  // past the right edge: kept on the screen
  // The release call still follows the cursor before it ends the drag. Unchecked, the right edge
  // would reach 200 + 700 = 900, so the panel is pushed back to 800.
  DragPanel(&s, 0, 1, 1);
  EXPECT_EQ(s.rc.right, 800);
  EXPECT_EQ(s.bDragging, 0);
}

}  // namespace
}  // namespace wq7::test
