// The general menu without a world: the panel table reader and its refusals, drawing
// positions and the panel queries, the window base's panel rectangle, and the sequence table.
#include "game/gui/panels/general_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "game/gui/windows/wnd_manager.h"
#include "platform/d3d9/d3d9_types.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/screens/menu_files.h"

namespace {

using wq7::test::GeneralMenuFiles;
using wq7::test::PanelTableBytes;
using wq7::test::TestBox;
using wq7::test::TestPanel;

// Every damaged table below is a copy of one good two-record table, changed at a single place. The
// offsets follow from the edits: the ID fills bytes 0 to 39, a four-byte count sits at 40, and the
// records begin at 44. A change to that layout must be carried into these offsets.
TEST(PanelTableReaderTest, RefusesWhatItCannotReadWhole) {
  const std::string two = PanelTableBytes({{1, 2, 0, 0, 0, 0}, {3, 4, -1, 0, 0, 0}});
  std::string noTerminator = two;
  std::memset(noTerminator.data(), 'A', 40);
  std::string countPastEnd = two;
  // The count is little-endian, so its low byte alone turns 2 into 3, one record more than the
  // bytes hold.
  countPastEnd[40] = 3;
  std::string negative = two;
  std::memset(negative.data() + 40, 0xFF, 4);
  std::string huge = two;
  // Four bytes of 0x7F give 2139062143. That is positive, so a check for negative counts does not
  // stop it, and count times record size no longer fits in 32 bits.
  std::memset(huge.data() + 40, 0x7F, 4);
  struct Case {
    const char* what;
    std::string bytes;
    const char* id;
    PanelTableError error;
    int count;
  };
  // The ID compares without regard to case and surplus bytes after the records are accepted. An
  // empty table is a success too: the count is 0, yet the record pointer must not be null.
  const Case cases[] = {
      {"two records", two, "Test Panels", PanelTableError::kNone, 2},
      {"ID in another case", two, "TEST panels", PanelTableError::kNone, 2},
      {"a byte more than the records", two + "x", "Test Panels", PanelTableError::kNone, 2},
      {"no records", PanelTableBytes({}), "Test Panels", PanelTableError::kNone, 0},
      {"shorter than the head", two.substr(0, 43), "Test Panels", PanelTableError::kTooShort, 0},
      {"other ID", two, "Other Panels", PanelTableError::kWrongId, 0},
      {"ID without terminator", noTerminator, "Test Panels", PanelTableError::kWrongId, 0},
      {"last record cut", two.substr(0, two.size() - 1), "Test Panels", PanelTableError::kBadCount, 0},
      {"count past the end", countPastEnd, "Test Panels", PanelTableError::kBadCount, 0},
      {"negative count", negative, "Test Panels", PanelTableError::kBadCount, 0},
      {"huge count", huge, "Test Panels", PanelTableError::kBadCount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuPanelRecord* records = nullptr;
    // Starting at -1 shows that a refusal writes 0 to the count and does not just leave it alone.
    int count = -1;
    EXPECT_EQ(ParsePanelTable(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), c.id, &records, &count),
              c.error);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(records != nullptr, c.error == PanelTableError::kNone);
  }
  const MenuPanelRecord* records = nullptr;
  int count = 0;
  ParsePanelTable(reinterpret_cast<const BYTE*>(two.data()), two.size(), "Test Panels", &records, &count);
  // Reading the second record proves the stride between records as well as the field order: {3, 4,
  // -1, ...} must come back as x 3 and image kind -1.
  EXPECT_EQ(records[1].x, 3);
  EXPECT_EQ(records[1].nImageKind, -1);
}

// Boxes (frames): 0 is 40 x 30, 1 is 31 x 20, 2 is 10 x 10.
class GeneralMenuQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWin32ForTests();
    FlushWin32PathCache();
    // From here a fatal exit throws ExitGameException instead of ending the process. Fatal()
    // depends on this.
    SetExitGameThrows(true);
    ApplyBackBufferFormat(D3DFMT_R5G6B5);
  }
  void TearDown() override {
    m_pMenu.reset();
    // The global only borrows the menu that m_pMenu owns. Left set, it would dangle into the next
    // test.
    g_pGeneralMenu = nullptr;
    SetExitGameThrows(false);
    ResetWin32ForTests();
    ResetScreenState();
  }
  // The files must be written first because the constructor reads them. The global is set as well,
  // since MenuPage::GetPanelRect finds the menu through it. The returned reference lasts until the
  // next Make() or TearDown().
  GeneralMenu& Make(const std::vector<TestPanel>& panels) {
    m_Files.Write(panels, {{40, 30, 0x7C00}, {31, 20, 0x001F}, {10, 10, 0x7FFF}});
    m_pMenu = std::make_unique<GeneralMenu>();
    g_pGeneralMenu = m_pMenu.get();
    return *m_pMenu;
  }
  // The report that constructing a general menu ends the game with.
  ExitGameException Fatal() {
    try {
      GeneralMenu menu;
    } catch (const ExitGameException& e) {
      return e;
    }
    ADD_FAILURE() << "no fatal report";
    // Reached only when the constructor did not throw. Code -1 matches no expected code, so the
    // caller's comparison fails as well.
    return ExitGameException("", "", 0, "", -1);
  }
  GeneralMenuFiles m_Files;
  std::unique_ptr<GeneralMenu> m_pMenu;
};

TEST_F(GeneralMenuQueryTest, PositionsCentreByTheFrameWhenBitOneIsSet) {
  // A fifth value with bit 1 set (value 2) moves the panel up and left by half its frame: 200 - 40
  // / 2 = 180 and 150 - 30 / 2 = 135. For the 31 x 20 frame, 31 / 2 gives 15, hence 85. Without a
  // usable frame the stored point is returned as it is. In panel 6, INT32_MIN - 20 wraps round to
  // INT32_MAX - 19.
  GeneralMenu& menu = Make({
      {200, 150, 0, 0, 2, 0},  // 0 centred 40 x 30
      {100, 100, 0, 1, 2, 0},  // 1 centred 31 x 20: halves rounded down
      {200, 150, 0, 0, 1, 9},  // 2 top-left corner
      {7, 8, -1, 0, 2, 0},     // 3 a position only
      {7, 8, 2, 0, 2, 0},      // 4 a kind whose set is not loaded
      {7, 8, 9, 0, 2, 0},      // 5 a kind outside 0..4
      {INT32_MIN, INT32_MAX, 0, 0, 2, 0},  // 6 from a bad file: wraps, never overflows
  });
  struct Case {
    int panel;
    bool known;
    int x, y;
  } const cases[] = {{0, true, 180, 135}, {1, true, 85, 90}, {2, true, 200, 150}, {3, true, 7, 8},
                     {4, true, 7, 8},     {5, true, 7, 8},   {6, true, INT32_MAX - 19, INT32_MAX - 15},
                     {7, false, -1, -1},  {-1, false, -1, -1}};
  for (const Case& c : cases) {
    // 55 is no expected answer, so the -1 of an unknown panel must have been written by the call.
    int x = 55, y = 55;
    EXPECT_EQ(menu.GetPanelPosition(c.panel, &x, &y), c.known) << c.panel;
    EXPECT_EQ(x, c.x) << c.panel;
    EXPECT_EQ(y, c.y) << c.panel;
  }
  // The y of the point and the y of the panel lie at opposite ends of the int range, so their
  // difference does not fit in 32 bits. The answer must still be false.
  EXPECT_FALSE(menu.IsPanelPointOpaque(6, INT32_MAX, INT32_MIN));
}

TEST_F(GeneralMenuQueryTest, SizesAnswerByImageKind) {
  // Two kinds of miss are kept apart. A panel or kind that cannot exist answers false and writes
  // -1. A possible kind whose set or frame is absent answers true and leaves the outputs alone, so
  // a caller has to preset width and height and cannot take true to mean that they were filled in.
  GeneralMenu& menu = Make({{0, 0, 0, 1, 0, 0}, {0, 0, -1, 1, 0, 0}, {0, 0, 2, 1, 0, 0}, {0, 0, 5, 1, 0, 0},
                            {0, 0, 0, 3, 0, 0}});
  struct Case {
    const char* what;
    int panel;
    bool result;
    int w, h;
  } const cases[] = {
      {"frame 1 of the loaded set", 0, true, 31, 20},
      {"kind -1", 1, false, -1, -1},
      {"kind 2: set not loaded, outputs kept", 2, true, 7, 7},
      {"kind 5: no such set", 3, false, -1, -1},
      {"frame past the set, outputs kept", 4, true, 7, 7},
      {"panel past the table", 5, false, -1, -1},
  };
  for (const Case& c : cases) {
    int w = 7, h = 7;
    EXPECT_EQ(menu.GetPanelSize(c.panel, &w, &h), c.result) << c.what;
    EXPECT_EQ(w, c.w) << c.what;
    EXPECT_EQ(h, c.h) << c.what;
  }
  int w = 0, h = 0;
  // The frame comes before the kind: this asks for frame 2 of kind 0.
  EXPECT_TRUE(menu.GetFrameSize(2, 0, &w, &h));
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 10);
  int frame = 5;
  // The stored frame number is returned unchecked: 3 comes back although the set ends at frame 2.
  EXPECT_TRUE(menu.GetPanelFrame(4, &frame));
  EXPECT_EQ(frame, 3);
  EXPECT_FALSE(menu.GetPanelFrame(5, &frame));
  EXPECT_EQ(frame, -1);
}

TEST_F(GeneralMenuQueryTest, WindowPanelRectIsPositionAndSize) {
  Make({{200, 150, 0, 0, 2, 0}, {3, 4, -1, 0, 0, 0}});
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(MenuPage::GetPanelRect(0, &x, &y, &w, &h), 1);
  EXPECT_EQ(x, 180);
  EXPECT_EQ(y, 135);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  // The outputs are filled in part: position and size are answered separately, so x holds a real
  // value even though the result is 0.
  EXPECT_EQ(MenuPage::GetPanelRect(1, &x, &y, &w, &h), 0);  // a position without a frame
  EXPECT_EQ(x, 3);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(MenuPage::GetPanelRect(2, &x, &y, &w, &h), 0);
  EXPECT_EQ(x, -1);
  // m_pMenu still owns the menu, so clearing the borrowed pointer leaks nothing.
  g_pGeneralMenu = nullptr;
  EXPECT_EQ(MenuPage::GetPanelRect(0, &x, &y, &w, &h), 0);
}

TEST_F(GeneralMenuQueryTest, PanelPicturesReadTheRightItem) {
  GeneralMenu& menu = Make({{100, 50, 0, 1, 0, 0}, {0, 0, -1, 0, 0, 0}, {0, 0, 3, 0, 0, 0}});
  EXPECT_FALSE(menu.IsPanelPointOpaque(1, 0, 0));
  EXPECT_FALSE(menu.IsPanelPointOpaque(7, 0, 0));
  // The second argument is an offset from the panel's own frame, not a frame number. Panel 0 has
  // frame 1, so 1 gives frame 2, while 2 and -2 lead to frames 3 and -1, both outside the set.
  BYTE* picture = menu.GetPanelImage(0, 1);  // frame 2: 10 x 10 white
  ASSERT_NE(picture, nullptr);
  // Rows from the bottom: the last row holds the key corner (alpha 0).
  EXPECT_EQ(picture[0 * 4 + 3], 255);
  EXPECT_EQ(picture[(9 * 10) * 4 + 3], 0);
  // The pixel beside the key corner keeps its colour: the five-bit value 31 becomes 31 * 8 = 0xF8.
  EXPECT_EQ(picture[(9 * 10 + 1) * 4 + 0], 0xF8);
  // The picture is a fresh block that the caller has to release.
  FreeMemory(picture);
  EXPECT_EQ(menu.GetPanelImage(0, 2), nullptr);   // past the set
  EXPECT_EQ(menu.GetPanelImage(0, -2), nullptr);  // before it
  EXPECT_EQ(menu.GetPanelImage(1, 0), nullptr);   // kind -1
  EXPECT_EQ(menu.GetPanelImage(2, 0), nullptr);   // set not loaded
  EXPECT_EQ(menu.GetPanelImage(3, 0), nullptr);   // past the table
  // Draws of what has no image answer false and touch nothing.
  CQKSurface* surface = reinterpret_cast<CQKSurface*>(this);
  // The surface pointer is really this fixture in disguise, so a draw that touched it would
  // corrupt the test. The last call answers true because kind 3 is possible but not loaded, the
  // same rule as in GetPanelSize.
  EXPECT_FALSE(menu.ShowPanelAt(0, 0, 1, surface));
  EXPECT_FALSE(menu.ShowPanelOffset(0, 0, 3, surface));
  EXPECT_TRUE(menu.ShowPanelAt(0, 0, 2, surface));
}

// Code 1 reports a file that is not there, code 6 one that the table reader refused, whatever the
// reason. The short case keeps 60 bytes: the 44-byte head and only 16 bytes of the single record
// it counts.
TEST_F(GeneralMenuQueryTest, BadPanelFilesEndTheGameWithTheFileName) {
  struct Case {
    const char* what;
    bool write;
    std::string bytes;
    int code;
  } const cases[] = {
      {"missing", false, "", 1},
      {"other ID", true, PanelTableBytes({{0, 0, 0, 0, 0, 0}}, "Other"), 6},
      {"count past the records", true, PanelTableBytes({{0, 0, 0, 0, 0, 0}}).substr(0, 60), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(m_Files.Dir() / "Data/Panels.dat");
    if (c.write) m_Files.Dir().Write("Data/Panels.dat", c.bytes);
    // The file has just changed on disk, so remembered lookups are dropped before the constructor
    // searches for it.
    FlushWin32PathCache();
    const ExitGameException e = Fatal();
    EXPECT_EQ(e.Message(), "Data\\Panels.dat");
    EXPECT_EQ(e.Code(), c.code);
  }
}

// Unlike a missing panel table, a missing image set does not end the game. Sizes then answer true
// with the outputs untouched.
TEST_F(GeneralMenuQueryTest, AMissingImageSetLeavesKindZeroWithoutSizes) {
  m_Files.Write({{5, 6, 0, 0, 2, 0}}, {});
  std::filesystem::remove(m_Files.Dir() / "Data/Menu.dat");
  FlushWin32PathCache();
  GeneralMenu menu;
  int w = 3, h = 4, x = 0, y = 0;
  EXPECT_TRUE(menu.GetPanelSize(0, &w, &h));
  EXPECT_EQ(w, 3);
  EXPECT_TRUE(menu.GetPanelPosition(0, &x, &y));
  EXPECT_EQ(x, 5);  // no frame to centre by
}

TEST_F(GeneralMenuQueryTest, SequenceTableRefusesOversizeAndGrowsPastItsFirstSlots) {
  // The limits are 259 characters, which leaves room for a terminator in 260, and 64 frames. An
  // empty name is refused too.
  GeneralMenu& menu = Make({});
  const std::string longest(259, 'n');
  struct Case {
    std::string name;
    int frames;
    bool stored;
  } const cases[] = {{"UI\\Map\\mark_", 8, true}, {longest, 64, true},      {longest + "n", 1, false},
                     {"x", 65, false},           {"y", -1, false},          {"", 1, false}};
  for (const Case& c : cases) {
    const int index = menu.AddSequence(c.name.c_str(), c.frames);
    EXPECT_EQ(index >= 0, c.stored) << c.name.size() << " " << c.frames;
    if (index < 0) continue;
    const ImageSequenceStruct* record = menu.GetSequence(index);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->nFrameCount, c.frames);
    EXPECT_EQ(record->nCurrentFrame, 0);
    EXPECT_EQ(record->dwLastStepTime, 0u);
  }
  EXPECT_EQ(menu.FindSequence("ui\\MAP\\MARK_"), menu.GetSequence(0));
  // Case is ignored, but the whole name has to match: without the last underscore nothing is
  // found.
  EXPECT_EQ(menu.FindSequence("ui\\map\\mark"), nullptr);
  // Refused sequences used up no slot. Two were stored above, so the next index is 2.
  for (int i = 2; i < 200; ++i) EXPECT_EQ(menu.AddSequence(("s" + std::to_string(i)).c_str(), 1), i);
  EXPECT_STREQ(menu.GetSequence(199)->szName, "s199");
  // Both sides are looked up again after the growth; no record pointer from before it is reused.
  EXPECT_EQ(menu.GetSequence(0), menu.FindSequence("UI\\Map\\mark_"));
  EXPECT_EQ(menu.GetSequence(200), nullptr);
  EXPECT_EQ(menu.GetSequence(-1), nullptr);
}

}  // namespace
