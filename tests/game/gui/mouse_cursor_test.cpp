// The mouse pointer and the icon board: the cursor description file and its refusals, which
// cursor each shape selects (fallback to 17, items confined to the cursor folder), the system's
// display count, the drawn pointer's sequence, the markers, the icon board's slots, and the
// sample data's 25 cursors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/icon_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "tests/game/screens/cursor_icon_fixture.h"
#include "tests/support/le_writer.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"
#ifdef WQ7_SAMPLEDATA_EXE
#include "tests/game/shell/game_fixture.h"
#endif

namespace {

using wq7::test::CursorIconBuffer;
using wq7::test::LeWriter;

// A 1 x 1 cursor file (32 bits, opaque white, hot spot 0, 0).
std::string TinyCursorFile() {
  LeWriter image;
  // The header's fields up to the bit count take 16 bytes, so 24 zero bytes fill it to the 40 it
  // declares. Its height is 2 for a one-row picture because the colour rows and the mask rows are
  // counted together. One white pixel follows, then one mask row, padded to 4 bytes.
  image.U32(40).I32(1).I32(2).U16(1).U16(32).Zeros(24).U32(0xFFFFFFFFu).Zeros(4);
  LeWriter file;
  // Type 2 marks a cursor rather than an icon, and in a cursor's entry the last two 16-bit fields
  // are the hot spot.
  file.U16(0).U16(2).U16(1).U8(1).U8(1).U8(0).U8(0).U16(0).U16(0);
  // The picture starts at offset 22: 6 bytes of file header plus one 16-byte entry.
  file.U32(static_cast<std::uint32_t>(image.size())).U32(22).Bytes(image.str());
  return file.str();
}

// The description with items ITEM1="a" ITEM2="b"... (an empty name writes an empty item), one
// to a line.
std::string CursorDescription(const std::string& header, const std::string& count, const std::vector<std::string>& items) {
  // The count is passed as text and never checked against the items, so a test can write "many" or
  // claim 18 shapes and name one. Nothing is escaped: the strings must be valid inside an XML
  // attribute.
  std::string text = "<?xml version=\"1.0\"?>\r\n<CURSOR HEADER=\"" + header + "\" COUNT=\"" + count + "\">\r\n\t<ITEM ";
  for (std::size_t i = 0; i < items.size(); ++i)
    text += "ITEM" + std::to_string(i + 1) + "=\"" + items[i] + "\"\r\n\t\t";
  return text + "/>\r\n</CURSOR>\r\n";
}

// Gives each test an empty current folder, fresh Win32 state and a clock that moves only when the
// test advances it. Tests write the description and cursor files first and call Make afterwards,
// since Make is what loads them.
class MouseCursorTest : public ::testing::Test {
 protected:
  MouseCursorTest() : m_Cwd(m_Dir.path()) {
    ResetWin32ForTests();
    FlushWin32PathCache();
    // With this set, a fatal exit arrives as an ExitGameException, which the test of the bad files
    // catches to read the message.
    SetExitGameThrows(true);
    SetTestClock(1000);
  }
  ~MouseCursorTest() override {
    // The pointer goes first, while the test clock and the Win32 state it worked with are still in
    // place. Left to the member destructors, it would be destroyed only after both had been reset.
    m_pCursor.reset();
    ClearTestClock();
    SetExitGameThrows(false);
    FlushWin32PathCache();
    ResetWin32ForTests();
  }
  void WriteDescription(const std::string& text) { m_Dir.Write("Cfg_ZV/WinCurIni.xml", text); }
  void WriteCursor(const std::string& relative) { m_Dir.Write("Cursor/" + relative, TinyCursorFile()); }
  // A pointer in the given mode with its system cursors loaded.
  MouseCursorClass& Make(int bWindowsCursor = 1) {
    m_pCursor = std::make_unique<MouseCursorClass>(CursorIconBuffer(), "WQ7Cursor", 1);
    // The mode must be set before loading, because it decides whether the description file is read
    // at all. If loading throws, m_pCursor still holds the new object, and the next Make or the
    // destructor releases it.
    m_pCursor->SetWindowCursorMode(static_cast<std::uint8_t>(bWindowsCursor));
    m_pCursor->LoadWindowCursors();
    return *m_pCursor;
  }
  // The system's display count, read without changing it.
  static int DisplayCount() {
    // ShowCursor returns the count after its change, so one is taken off to get the old value, and
    // the second call undoes the first. At -1, the first call returns 0, n becomes -1 and the
    // count ends at -1 again.
    const int n = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return n;
  }

  // Must stay declared before m_Cwd, whose initializer uses its path. Destruction runs the other
  // way round, so m_Cwd goes while the folder object still exists.
  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cwd;
  std::unique_ptr<MouseCursorClass> m_pCursor;
};

TEST_F(MouseCursorTest, BadDescriptionFilesEndTheGameWithTheirMessage) {
  struct Case {
    const char* what;
    std::string text;  // empty: no file
    const char* message;
  };
  const std::vector<std::string> one = {"a.cur"};
  // Each row breaks one thing and expects the message of the check that should catch it.
  // 4294967297 is 2^32 + 1: cut to 32 bits it would read as a valid count of 1, so it shows that
  // the range is checked before narrowing.
  const Case cases[] = {
      {"missing file", "", "Open Window Cursor Failed!!"},
      {"header in other case", CursorDescription("wq7WinCurIdr", "1", one), "Open Incorrect Cursor File!!"},
      {"header with a blank", CursorDescription("WQ7WinCurIdr ", "1", one), "Open Incorrect Cursor File!!"},
      {"header as element text", "<CURSOR COUNT=\"1\"><HEADER>WQ7WinCurIdr</HEADER></CURSOR>",
       "Open Incorrect Cursor File!!"},
      {"count 0", CursorDescription("WQ7WinCurIdr", "0", one), "Window Cursor Count Error!!"},
      {"negative count", CursorDescription("WQ7WinCurIdr", "-3", one), "Window Cursor Count Error!!"},
      {"count of letters", CursorDescription("WQ7WinCurIdr", "many", one), "Window Cursor Count Error!!"},
      {"count beyond 32 bits", CursorDescription("WQ7WinCurIdr", "4294967297", one), "Window Cursor Count Error!!"},
      {"count far beyond any shape", CursorDescription("WQ7WinCurIdr", "2000000000", one), "Window Cursor Count Error!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a file that does not exist is no error, so the first round passes here too. The
    // cache is flushed afterwards because the file has changed since the last lookup.
    std::filesystem::remove(m_Dir / "Cfg_ZV/WinCurIni.xml");
    FlushWin32PathCache();
    if (!c.text.empty()) WriteDescription(c.text);
    try {
      Make();
      // Reached only when Make returns normally, which means that the bad file was accepted.
      ADD_FAILURE() << "loaded";
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(MouseCursorTest, ItemKDefinesShapeKMinusOne) {
  WriteCursor("first.cur");
  WriteDescription(CursorDescription("WQ7WinCurIdr", "18", {"first.cur"}));
  MouseCursorClass& cursor = Make();
  // The count comes from the COUNT attribute and not from the items present: 18 shapes exist
  // although only ITEM1 is written. Shapes 1 to 17 are therefore inside the table but hold no
  // cursor.
  EXPECT_EQ(g_CursorCount, 18);
  ASSERT_NE(cursor.GetCursorHandle(0), nullptr);
  for (int shape = 1; shape < 18; ++shape) EXPECT_EQ(cursor.GetCursorHandle(shape), nullptr) << shape;
  cursor.SetCursorType(0);
  EXPECT_EQ(GetCursor(), cursor.GetCursorHandle(0));
  // Shape 1 has no cursor and neither has 17: no pointer.
  cursor.SetCursorType(1);
  EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(MouseCursorTest, ShapesWithoutACursorShowShape17AndNothingIsReadPastTheTable) {
  for (const char* name : {"zero.cur", "arrow.cur"}) WriteCursor(name);
  m_Dir.Write("Cursor/broken.cur", "not a cursor");
  std::vector<std::string> items(18);
  items[0] = "zero.cur";
  items[1] = "";              // empty item
  items[2] = "missing.cur";   // no such file
  items[3] = "broken.cur";    // not a cursor
  items[17] = "arrow.cur";
  WriteDescription(CursorDescription("WQ7WinCurIdr", "20", items));  // items 19 and 20 missing
  MouseCursorClass& cursor = Make();
  const HCURSOR arrow = cursor.GetCursorHandle(17);
  ASSERT_NE(arrow, nullptr);
  // Shapes 1 to 3 have unusable items, 18 and 19 are in the table without an item, 20 is the first
  // past its end, and the rest lie far outside or below it.
  for (int shape : {1, 2, 3, 18, 19, 20, 25, -1, 1 << 30}) {
    // Puts another cursor in place first, so that finding the arrow afterwards proves this call
    // set it and not the round before.
    SetCursor(cursor.GetCursorHandle(0));
    cursor.SetCursorType(shape);
    EXPECT_EQ(GetCursor(), arrow) << shape;
    // The fallback changes only the cursor shown; the sequence keeps the shape that was asked for.
    EXPECT_EQ(cursor.GetSequence(), shape);
  }
  cursor.SetCursorType(0);
  EXPECT_EQ(GetCursor(), cursor.GetCursorHandle(0));
}

TEST_F(MouseCursorTest, ShapesOutsideASmallTableShowNoPointer) {
  WriteCursor("only.cur");
  WriteDescription(CursorDescription("WQ7WinCurIdr", "2", {"only.cur", "only.cur"}));
  MouseCursorClass& cursor = Make();
  // With a count of 2 only shapes 0 and 1 exist. The fallback shape 17 is itself outside the
  // table, so it must be refused as well instead of being read.
  for (int shape : {2, 17, 100, -5}) {
    cursor.SetCursorType(1);
    ASSERT_NE(GetCursor(), nullptr);
    cursor.SetCursorType(shape);
    EXPECT_EQ(GetCursor(), nullptr) << shape;
  }
}

TEST_F(MouseCursorTest, ItemNamesStayInsideTheCursorFolder) {
  // These files really exist at the places the escaping names lead to, so a null handle means that
  // the name was refused and not that the file was missing.
  m_Dir.Write("outside.cur", TinyCursorFile());
  m_Dir.Write("Save/outside.cur", TinyCursorFile());
  WriteCursor("Sub/inner.cur");
  WriteCursor("plain.cur");
  // The first two names must load and all others must not. The last two lead back to plain.cur
  // inside the folder and are still refused, so a name is judged by its form and not only by where
  // it ends up.
  const std::vector<std::string> items = {"Sub\\inner.cur",    "plain.cur",          "..\\outside.cur",
                                          "Sub\\..\\..\\outside.cur", "..\\Save\\outside.cur", "\\outside.cur",
                                          "C:outside.cur",     ".\\plain.cur",       "Sub/../plain.cur"};
  WriteDescription(CursorDescription("WQ7WinCurIdr", std::to_string(items.size()), items));
  MouseCursorClass& cursor = Make();
  EXPECT_NE(cursor.GetCursorHandle(0), nullptr);
  EXPECT_NE(cursor.GetCursorHandle(1), nullptr);
  for (int shape = 2; shape < static_cast<int>(items.size()); ++shape)
    EXPECT_EQ(cursor.GetCursorHandle(shape), nullptr) << items[shape];
}

TEST_F(MouseCursorTest, DrawnModeLeavesTheSystemCursorAndItsCountAlone) {
  // No description file: drawn mode never reads it.
  MouseCursorClass& cursor = Make(0);
  const HCURSOR before = GetCursor();
  cursor.SetCursorType(5);
  cursor.ShowMouseCursor(1);
  EXPECT_EQ(GetCursor(), before);
  // The count stays 0 although ShowMouseCursor(1) was called; in system cursor mode that call
  // would have raised it to 1. The sequence and the flag are still recorded.
  EXPECT_EQ(DisplayCount(), 0);
  EXPECT_EQ(cursor.GetSequence(), 5);
  EXPECT_EQ(cursor.GetShowFlag(), 1);
}

TEST_F(MouseCursorTest, HidingTwiceAndShowingOnceLeavesThePointerHidden) {
  WriteCursor("a.cur");
  WriteDescription(CursorDescription("WQ7WinCurIdr", "1", {"a.cur"}));
  MouseCursorClass& cursor = Make();
  // Every call moves the system's count by one, while the flag keeps only the last request: the
  // count goes 0, -1, -2, -1 and the flag ends at 1. The flag alone therefore does not tell
  // whether the pointer is visible.
  cursor.ShowMouseCursor(0);
  cursor.ShowMouseCursor(0);
  cursor.ShowMouseCursor(1);
  EXPECT_EQ(DisplayCount(), -1);  // below 0: hidden
  EXPECT_EQ(cursor.GetShowFlag(), 1);

  // A screen that hides only when the saved flag was set, and shows again only then, leaves
  // the count as it found it.
  cursor.ShowMouseCursor(1);
  const int before = DisplayCount();
  for (int saved : {1, 0}) {
    cursor.SetShowFlag(saved);
    // Read once, before hiding, because ShowMouseCursor changes the flag. Testing the flag again
    // for the second call would skip the matching show and leave the count one too low.
    const int bWasShown = cursor.GetShowFlag();
    if (bWasShown) cursor.ShowMouseCursor(0);
    if (bWasShown) cursor.ShowMouseCursor(1);
    EXPECT_EQ(DisplayCount(), before) << saved;
  }
}

TEST_F(MouseCursorTest, SelectingTheSameShapeDoesNotRestartThePointer) {
  MouseCursorClass& cursor = Make(0);
  cursor.ShowMouseCursor(1);
  cursor.SetCursorType(3);
  // Each sequence has two frames in this icon buffer, so sequence n starts at frame 2n: 3 at 6, 4
  // at 8. A step of 150 ms is enough for one frame.
  EXPECT_EQ(cursor.GetState().nFrame, 6);
  AdvanceTestClock(150);
  cursor.DrawCursor(40, 30, nullptr);
  EXPECT_EQ(cursor.GetState().nFrame, 7);
  EXPECT_EQ(cursor.GetState().nX, 40);
  cursor.SetCursorType(3);
  EXPECT_EQ(cursor.GetState().nFrame, 7);
  cursor.SetCursorType(4);
  EXPECT_EQ(cursor.GetState().nFrame, 8);
  // Hidden, the pointer neither moves nor animates.
  cursor.ShowMouseCursor(0);
  AdvanceTestClock(150);
  cursor.DrawCursor(90, 90, nullptr);
  EXPECT_EQ(cursor.GetState().nFrame, 8);
  EXPECT_EQ(cursor.GetState().nX, 40);
}

TEST_F(MouseCursorTest, MarkersKeepTheirSequencesAndTheMoveMarkerItsMapSpot) {
  MouseCursorClass& cursor = Make(0);
  EXPECT_EQ(cursor.IsMoveMarkerHidden(), 1);
  EXPECT_EQ(cursor.GetSpotMarker().nFrame, 28);  // sequence 14 at its first frame
  EXPECT_EQ(cursor.GetLinkMarker().nFrame, 30);  // sequence 15

  cursor.SetMoveMarker(300, 200);
  EXPECT_EQ(cursor.IsMoveMarkerHidden(), 0);
  AdvanceTestClock(150);
  // The first two arguments do not replace the stored spot, which stays at 300, 200. The link
  // marker below differs: it takes its position from the draw call.
  cursor.DrawMoveMarker(40, 25, nullptr);
  EXPECT_EQ(cursor.GetMoveMarker().nFrame, 1);
  EXPECT_EQ(cursor.GetMoveMarker().nX, 300);
  EXPECT_EQ(cursor.GetMoveMarker().nY, 200);
  // A new target restarts the marker at its first frame.
  cursor.SetMoveMarker(10, 20);
  EXPECT_EQ(cursor.GetMoveMarker().nFrame, 0);
  cursor.HideMoveMarker();
  AdvanceTestClock(150);
  cursor.DrawMoveMarker(0, 0, nullptr);
  EXPECT_EQ(cursor.GetMoveMarker().nFrame, 0);  // hidden: not advanced
  EXPECT_EQ(cursor.IsMoveMarkerHidden(), 1);

  cursor.DrawLinkMarker(77, 88, nullptr);
  EXPECT_EQ(cursor.GetLinkMarker().nX, 77);
  EXPECT_EQ(cursor.GetLinkMarker().nY, 88);
  // The clock has moved 300 ms by now, yet the marker's first draw advances it by a single frame,
  // from 30 to 31.
  EXPECT_EQ(cursor.GetLinkMarker().nFrame, 31);
}

#ifdef WQ7_SAMPLEDATA_EXE
TEST_F(MouseCursorTest, SampleDataHasACursorForEveryShape) {
  const std::filesystem::path& set = wq7::test::SampleDataSet(WQ7_SAMPLEDATA_EXE);
  // Replaces the fixture's empty folder until the test ends. The path cache is flushed after the
  // switch so that names are looked up in the new folder.
  wq7::test::ScopedCurrentDir inSet(set);
  FlushWin32PathCache();
  MouseCursorClass& cursor = Make();
  EXPECT_EQ(g_CursorCount, 25);
  for (int shape = 0; shape < 25; ++shape) EXPECT_NE(cursor.GetCursorHandle(shape), nullptr) << shape;
  cursor.SetCursorType(17);
  EXPECT_EQ(GetCursor(), cursor.GetCursorHandle(17));
}

using CursorStartUpTest = wq7::test::GameFixture;

// The shell hides the system pointer once while it sets up the window; the pointer made in the
// create-all list shows it again with the normal arrow.
TEST_F(CursorStartUpTest, TheGameStartsWithTheSystemArrowShown) {
  ASSERT_EQ(StartGame(), 1);
  ASSERT_NE(g_pMouseCursor, nullptr);
  EXPECT_EQ(g_pMouseCursor->GetWindowCursorMode(), 1);
  EXPECT_NE(GetCursor(), nullptr);
  EXPECT_EQ(GetCursor(), g_pMouseCursor->GetCursorHandle(17));
  EXPECT_EQ(g_pMouseCursor->GetShowFlag(), 1);
  EXPECT_EQ(ShowCursor(TRUE) - 1, 0);
  ShowCursor(FALSE);
  ASSERT_NE(g_pIcon, nullptr);
  EXPECT_EQ(g_pIcon->FindFreeSlot(), 1);
}
#endif

// ---- Icon board ------------------------------------------------------------------------------

class IconBoardTest : public ::testing::Test {
 protected:
  IconBoardTest() { SetTestClock(1000); }
  ~IconBoardTest() override { ClearTestClock(); }
  IconClass m_Board{CursorIconBuffer(), "WQ7Cursor", 1};
};

TEST_F(IconBoardTest, TenSlotsAreTakenInOrderAndAFreedSlotIsReused) {
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(m_Board.AddIcon(i, i, 2, 0, 1), i);
  EXPECT_EQ(m_Board.FindFreeSlot(), 0);
  // A copy, not a pointer into the board, so the comparison below would notice if the refused
  // eleventh icon had overwritten the last slot.
  const AnimIconState before = *m_Board.GetIcon(10);
  // Slots count from 1, which leaves 0 free to mean that the board is full.
  EXPECT_EQ(m_Board.AddIcon(99, 99, 3, 1, 1), 0);
  EXPECT_EQ(m_Board.GetIcon(10)->nX, before.nX);
  EXPECT_EQ(m_Board.GetIcon(10)->nSequence, before.nSequence);
  m_Board.RemoveIcon(4);
  EXPECT_EQ(m_Board.AddIcon(5, 6, 7, 0, 1), 4);
  EXPECT_EQ(m_Board.GetIcon(4)->nFrame, 14);  // sequence 7 from its first frame
  m_Board.ClearIcons();
  EXPECT_EQ(m_Board.FindFreeSlot(), 1);
}

TEST_F(IconBoardTest, SlotNumbersOutsideOneToTenAreIgnored) {
  for (int slot : {0, 11, -1}) {
    m_Board.RemoveIcon(slot);
    m_Board.SetIconSequence(slot, 3);
    m_Board.SetIconPosition(slot, 1, 2);
    m_Board.ShowIcon(slot, 1);
    m_Board.DrawIcon(0, 0, slot, nullptr);
    EXPECT_EQ(m_Board.GetIcon(slot), nullptr);
  }
  EXPECT_EQ(m_Board.FindFreeSlot(), 1);
}

TEST_F(IconBoardTest, DrawingAdvancesVisibleIconsAndKeepsTheirPositions) {
  const int follows = m_Board.AddIcon(100, 50, 1, 1, 1);
  const int hidden = m_Board.AddIcon(10, 10, 1, 0, 0);
  AdvanceTestClock(150);
  // The offset 30, 20 applies to this draw only. If it were added to the stored position, an icon
  // would drift further with every frame.
  m_Board.DrawIcons(30, 20, nullptr);
  EXPECT_EQ(m_Board.GetIcon(follows)->nFrame, 3);
  EXPECT_EQ(m_Board.GetIcon(follows)->nX, 100);
  EXPECT_EQ(m_Board.GetIcon(follows)->nY, 50);
  EXPECT_EQ(m_Board.GetIcon(hidden)->nFrame, 2);
  m_Board.ShowIcon(hidden, 1);
  AdvanceTestClock(150);
  m_Board.DrawIcon(0, 0, hidden, nullptr);
  EXPECT_EQ(m_Board.GetIcon(hidden)->nFrame, 3);
}

}  // namespace
