// The speaker heads: alpha levels (alpha >> 3: 0 leaves the pixel, 1..30 mix through the mix
// tables, 31 copies), clipping at the screen's edges, loading once, numbers outside the file,
// and the fatal cases of a damaged head file.
#include "game/field/dialog_head.h"

#include <gtest/gtest.h>

#include <vector>

#include "apps/sampledata/talk_file_writer.h"
#include "base/core/error_log.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/screen_layer.h"
#include "game/core/game3d_config.h"
#include "tests/game/field/talk_fixture.h"

namespace wq7::test {
namespace {

// Each test writes its own head file, builds a DialogHead from it, draws onto the work surface and
// compares rows read back from the back buffer with a solid blue ground. The file must be written
// before the object is built, because the constructor reads the head count. Pure blue sits in the
// low five bits in both the 555 and the 565 layout, so this colour needs no conversion.
constexpr WORD kBlue = 0x001F;

class DialogHeadTest : public TalkFixture {
 protected:
  void SetUp() override {
    TalkFixture::SetUp();
    // The expected values come from BlendFieldsStatic, so the mix tables have to be built before
    // any comparison.
    BuildStaticMixTables();
    g_Game3DConfig.ShowHeadImage = 0;
  }
  // The screen's pixel of a 555 colour.
  static WORD ScreenColour(WORD c555) {
    // In mode 1 red and green move up one bit and blue stays: 0x7C00 becomes 0xF800.
    return GetDisplayPixelMode() == 1 ? static_cast<WORD>(((c555 & 0x7FE0) << 1) | (c555 & 0x1F)) : c555;
  }
  std::vector<WORD> Row(int y) {
    int w = 0, h = 0;
    const std::vector<WORD> all = BackBufferPixels(&w, &h);
    // The pixels come back as one run of rows, w to a row, so row y spans y * w up to (y + 1) * w.
    return std::vector<WORD>(all.begin() + static_cast<long>(y) * w, all.begin() + static_cast<long>(y + 1) * w);
  }
  void ClearScreen() { SetPixels(GetWorkSurface(), std::vector<WORD>(1024 * 768, kBlue)); }
};

TEST_F(DialogHeadTest, AlphaLevelsLeaveMixOrCopyTheScreenPixel) {
  HeadImageSpec red;
  red.pixels.assign(8, 0x7C00);
  // Shifted right by 3 these give levels 0, 1, 2, 30, 31, 31, 0 and 0, both sides of each border
  // between leaving, mixing and copying.
  red.alpha = {7, 8, 16, 247, 248, 255, 0, 0};
  Write("MergeImage\\Head.HED", HeadFileBytes(8, 1, {red}));
  DialogHead heads(kDialogHeadFileName, kDialogHeadIdStr);
  ASSERT_EQ(heads.GetHeadCount(), 1);
  ClearScreen();
  heads.ShowHead(1, 100, 50, GetWorkSurface());
  const std::vector<WORD> row = Row(50);
  const int is565 = GetDisplayPixelMode();
  const WORD red565 = ScreenColour(0x7C00);
  const WORD want[8] = {kBlue,
                        BlendFieldsStatic(kBlue, red565, is565, 1),
                        BlendFieldsStatic(kBlue, red565, is565, 2),
                        BlendFieldsStatic(kBlue, red565, is565, 30),
                        red565,
                        red565,
                        kBlue,
                        kBlue};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(row[static_cast<size_t>(100 + i)], want[i]) << "alpha " << int(red.alpha[i]);
  // Level 1 must be a real mix, different from both the ground and the head's colour, or the table
  // above could match without any blending.
  EXPECT_NE(want[1], kBlue);
  EXPECT_NE(want[1], red565);
  EXPECT_EQ(Row(49)[100], kBlue);
  EXPECT_EQ(Row(51)[100], kBlue);
}

TEST_F(DialogHeadTest, AHeadPartlyOffTheScreenShowsOnlyItsVisibleColumnsAndRows) {
  HeadImageSpec ramp;
  // Each pixel holds its own column number, so a screen value tells which column was drawn there.
  // Values up to 31 use only the blue bits and read the same in both layouts.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 32; ++x) ramp.pixels.push_back(static_cast<std::uint16_t>(x)), ramp.alpha.push_back(255);
  Write("MergeImage\\Head.HED", HeadFileBytes(32, 2, {ramp, ramp}));
  DialogHead heads(kDialogHeadFileName, kDialogHeadIdStr);
  ClearScreen();
  // At x = -25 columns 25 to 31 land on screen columns 0 to 6, and at y = -1 only the head's row 1
  // lands, on screen row 0.
  heads.ShowHead(1, -25, -1, GetWorkSurface());
  std::vector<WORD> row = Row(0);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(row[static_cast<size_t>(x)], 25 + x) << "column " << 25 + x;
  EXPECT_EQ(row[7], kBlue);
  EXPECT_EQ(Row(1)[0], kBlue) << "only the head's second row is on the screen";
  heads.ShowHead(2, 1024 - 3, 767, GetWorkSurface());
  row = Row(767);
  EXPECT_EQ(row[1020], kBlue);
  EXPECT_EQ(row[1021], 0);
  EXPECT_EQ(row[1023], 2);
  EXPECT_EQ(heads.GetLoadedCount(), 2);
  heads.ShowHead(2, 0, 0, GetWorkSurface());
  EXPECT_EQ(heads.GetLoadedCount(), 2) << "a head is loaded once";
  // Heads are numbered from 1, so with two in the file both 3 and 0 are outside it: nothing is
  // loaded and the program goes on.
  heads.ShowHead(3, 0, 0, GetWorkSurface());
  heads.ShowHead(0, 0, 0, GetWorkSurface());
  EXPECT_EQ(heads.GetLoadedCount(), 2);
}

TEST_F(DialogHeadTest, AMissingFileMeansNoHeadsAndADamagedOneEndsTheProgram) {
  DialogHead none(kDialogHeadFileName, kDialogHeadIdStr);
  EXPECT_EQ(none.GetHeadCount(), 0);
  none.ShowHead(1, 0, 0, GetWorkSurface());

  HeadImageSpec small;
  small.pixels.assign(64, 1);
  small.alpha.assign(64, 255);
  std::string wrongId = HeadFileBytes(8, 8, {small});
  wrongId[0] = 'X';
  std::string shortHead = HeadFileBytes(8, 8, {small});
  // Declared 9 x 8: the block unpacks to 192 bytes, not 216.
  std::string wrongSize = HeadFileBytes(8, 8, {small});
  // Each pixel takes three bytes, two of colour and one of alpha: 64 pixels make 192 bytes, while
  // 72 would need 216.
  wrongSize[44] = 9;
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    // True where the constructor accepts the file and the damage only comes out when ShowHead
    // unpacks the head.
    bool bOnShow;
  };
  const Case cases[] = {{"wrong ID", wrongId, FILE_ERROR_FORMAT, false},
                        {"short header", shortHead.substr(0, 30), FILE_ERROR_READ, false},
                        {"index past the end", shortHead.substr(0, 56), FILE_ERROR_FORMAT, false},
                        {"head of another size", wrongSize, FILE_ERROR_FORMAT, true}};
  for (const Case& c : cases) {
    Write("MergeImage\\Head.HED", c.bytes);
    try {
      DialogHead heads(kDialogHeadFileName, kDialogHeadIdStr);
      EXPECT_TRUE(c.bOnShow) << c.name << ": read";
      heads.ShowHead(1, 0, 0, GetWorkSurface());
      // Reached only if neither the constructor nor ShowHead threw.
      ADD_FAILURE() << c.name << ": shown";
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.name;
    }
  }
}

}  // namespace
}  // namespace wq7::test
