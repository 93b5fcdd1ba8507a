/*
 * Draws icons from a merged image file, built by the fixture, onto a 16-bit target the size of the
 * screen, and checks pixels, unpack counts, sizes and fatal reports. Strip() makes the strip under
 * test with a chosen number of slots, and the tests then draw a slot and icon and read the target
 * back through At(). The first two icons hold gradients whose values tell icon, frame and position
 * apart. Frame timing runs on the test clock, and damaged files are drawn inside RunFatal, which
 * hands back the report for checking.
 */
#include "game/data/item_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/merged_image_file.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/data/data_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

using sampledata::IconFrame;
using sampledata::IconFrames;

// A width of 16 gives each gradient pixel its own value: x + 16 y runs from 0 to 47, with the
// column in the low hex digit and the row in the next.
constexpr int kW = 16;
constexpr int kH = 3;
constexpr char kPath[] = "MergeImage\\Test.Img";
constexpr char kId[] = "JXTest";

// A frame whose pixel (x, y) is base + x + 16 y.
IconFrame Gradient(WORD base) {
  IconFrame f(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) f[y * kW + x] = static_cast<WORD>(base + x + 16 * y);
  return f;
}

// Icon 1: three frames (0x1000, 0x2000, 0x3000 gradients); icon 2: one frame (0x4000); icon 3:
// a blue top row over red rows.
std::vector<IconFrames> Icons() {
  // Pure 5-6-5 red and blue. A top row that differs from the rest makes a reversed row order
  // visible.
  IconFrame rows(kW * kH, 0xF800);
  for (int x = 0; x < kW; ++x) rows[x] = 0x001F;
  return {{Gradient(0x1000), Gradient(0x2000), Gradient(0x3000)}, {Gradient(0x4000)}, {rows}};
}

class ItemImageTest : public ScreenFixture, public DataFolder {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    SetTestClock(1000);
    PutFile(kPath, sampledata::MakeMergedImageFile(kId, kW, kH, Icons()));
    m_pTarget = Surface16(m_nScreenWidth, m_nScreenHeight, 0);
  }
  void TearDown() override {
    // The slots hold surfaces, so the strip goes before the base class tears down its part.
    m_Strip.reset();
    ClearTestClock();
    ScreenFixture::TearDown();
  }
  // Replaces the strip, so a reference from an earlier call dangles afterwards. When the
  // constructor ends in a fatal report the assignment is not reached and m_Strip keeps its old
  // value, which the broken file test relies on.
  ItemImageClass& Strip(int slots = 2, int fromPack = 1) {
    const ItemImageDescStruct desc = MakeItemImageDesc(fromPack, kId, kPath);
    m_Strip = std::make_unique<ItemImageClass>(&desc);
    m_Strip->InitItemImageSlot(slots);
    return *m_Strip;
  }
  WORD At(int x, int y) { return Pixels(m_pTarget)[static_cast<size_t>(y) * m_nScreenWidth + x]; }

  CQKSurface* m_pTarget = nullptr;
  std::unique_ptr<ItemImageClass> m_Strip;
};

TEST_F(ItemImageTest, TheFirstDrawShowsFrameZeroAndEachFrameLastsTwoHundredMs) {
  ItemImageClass& strip = Strip();
  struct Step {
    DWORD advance;
    WORD shown;
  };
  // 199 ms is too soon; 200 ms shows the next frame; after the last frame comes frame 0.
  const Step steps[] = {{0, 0x1000}, {199, 0x1000}, {1, 0x2000}, {200, 0x3000}, {250, 0x1000}, {0, 0x1000}};
  // The draws fall at 1000, 1199, 1200, 1400, 1650 and 1650 ms. A draw that comes too early does
  // not restart the frame's time: 199 + 1 ms still reach 200. The 250 ms step moves on by one
  // frame, not more.
  for (const Step& s : steps) {
    AdvanceTestClock(s.advance);
    strip.DrawItemImage(0, 0, 1, 1, m_pTarget);
    EXPECT_EQ(At(0, 0), s.shown) << "after +" << s.advance;
  }
}

TEST_F(ItemImageTest, SlotsSharingTheSurfaceUnpackAtEveryDrawAndOneSlotOnlyWhenItChanges) {
  ItemImageClass& strip = Strip();
  strip.DrawItemImage(0, 0, 1, 1, m_pTarget);
  strip.DrawItemImage(0, 10, 2, 2, m_pTarget);
  strip.DrawItemImage(20, 0, 1, 1, m_pTarget);
  strip.DrawItemImage(20, 10, 2, 2, m_pTarget);
  // Slots 1 and 2 take turns, so each of the four draws finds the surface filled for the other
  // slot.
  EXPECT_EQ(strip.GetUnpackCount(), 4);
  EXPECT_EQ(At(20, 0), 0x1000);
  EXPECT_EQ(At(20, 10), 0x4000);
  // The one-frame icon alone within its frame time: no unpacking; after the other slot, again.
  strip.DrawItemImage(40, 10, 2, 2, m_pTarget);
  EXPECT_EQ(strip.GetUnpackCount(), 4);
  strip.DrawItemImage(40, 0, 1, 1, m_pTarget);
  // Slot 1 took the surface over with unpack 5, so slot 2 needs unpack 6 although its icon is the
  // same.
  strip.DrawItemImage(40, 10, 2, 2, m_pTarget);
  EXPECT_EQ(strip.GetUnpackCount(), 6);
  EXPECT_EQ(At(40, 10), 0x4000);
  // Another icon in a slot replaces it and starts at frame 0.
  AdvanceTestClock(500);
  // Slot 2 showed icon 2 until now. Although 500 ms have passed, the new icon begins at 0x1000 and
  // not at a later frame.
  strip.DrawItemImage(0, 20, 2, 1, m_pTarget);
  EXPECT_EQ(At(0, 20), 0x1000);
}

TEST_F(ItemImageTest, IconsAreCutAtTheScreenEdges) {
  struct Case {
    int x, y;
    int firstColumn, lastColumn;  // drawn screen columns of row y0
    int y0;
    WORD firstPixel;              // pixel at (firstColumn, y0)
    int firstRow, lastRow;        // drawn rows of column firstColumn
  };
  // The numbers belong to a 64 x 48 screen. With x = -5, frame column 5 lands on screen column 0
  // and column 15 on 10. With y = -2, frame row 2 lands on row 0, so the first pixel is 0x1000 +
  // 16 x 2 = 0x1020.
  const Case cases[] = {
      {54, 0, 54, 63, 0, 0x1000, 0, 2},                  // screen width - 10: 10 pixels wide
      {-5, 0, 0, 10, 0, 0x1005, 0, 2},                   // the source starts 5 pixels in
      {8, 46, 8, 23, 46, 0x1000, 46, 47},                // two rows left at the bottom
      {8, -2, 8, 23, 0, static_cast<WORD>(0x1020), 0, 0},  // the last row only
  };
  for (const Case& c : cases) {
    ItemImageClass& strip = Strip();
    // Cleared for each case, so that pixels of the case before cannot satisfy a check.
    SetPixels(m_pTarget, std::vector<WORD>(static_cast<size_t>(m_nScreenWidth) * m_nScreenHeight, 0));
    strip.DrawItemImage(c.x, c.y, 1, 1, m_pTarget);
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(At(c.firstColumn, c.y0), c.firstPixel);
    EXPECT_NE(At(c.lastColumn, c.y0), 0);
    // Outside the drawn rectangle the target stays 0 (the screen's edge counts as 0).
    auto outside = [&](int x, int y) { return x < 0 || x >= m_nScreenWidth || y >= m_nScreenHeight ? 0 : At(x, y); };
    EXPECT_EQ(outside(c.firstColumn - 1, c.y0), 0);
    EXPECT_EQ(outside(c.lastColumn + 1, c.y0), 0);
    EXPECT_NE(At(c.firstColumn, c.lastRow), 0);
    EXPECT_EQ(outside(c.firstColumn, c.lastRow + 1), 0);
  }
  // Wholly off the screen: nothing.
  ItemImageClass& strip = Strip();
  SetPixels(m_pTarget, std::vector<WORD>(static_cast<size_t>(m_nScreenWidth) * m_nScreenHeight, 0));
  // The nearest positions with nothing visible: one starts just past the last column, the other
  // ends at column -1.
  strip.DrawItemImage(m_nScreenWidth, 0, 1, 1, m_pTarget);
  strip.DrawItemImage(-kW, 0, 1, 1, m_pTarget);
  for (WORD p : Pixels(m_pTarget)) ASSERT_EQ(p, 0);
}

TEST_F(ItemImageTest, TheThirtyTwoBitCopyIsUpsideDownWithFullAlpha) {
  ItemImageClass& strip = Strip();
  BYTE* bits = strip.GetItemImageBits(3, 1);
  ASSERT_NE(bits, nullptr);
  // Byte order is blue, green, red, alpha. The five-bit maximum 31 becomes 31 x 8 = 0xF8; it is
  // not stretched to 0xFF.
  const BYTE red[4] = {0, 0, 0xF8, 255};
  const BYTE blue[4] = {0xF8, 0, 0, 255};
  for (int x = 0; x < kW; ++x) {
    EXPECT_EQ(std::memcmp(bits + 4 * x, red, 4), 0) << x;                           // first row: the bottom
    EXPECT_EQ(std::memcmp(bits + 4 * ((kH - 1) * kW + x), blue, 4), 0) << x;        // last row: the top
  }
  // The caller owns the returned buffer and gives it back with FreeMemory.
  FreeMemory(bits);
  EXPECT_EQ(strip.GetItemImageBits(1, 3), nullptr);  // a slot beyond the prepared ones
}

TEST_F(ItemImageTest, IconsAndSlotsOutsideTheirRangesDrawNothing) {
  ItemImageClass& strip = Strip(2);
  // Pairs of icon and slot, both counted from 1. DrawItemImage takes the slot first,
  // GetItemImageBits the icon first, hence the swapped indices below.
  const int cases[][2] = {{0, 1}, {4, 1}, {1, 0}, {1, 3}, {-1, -1}};
  for (const auto& c : cases) {
    strip.DrawItemImage(0, 0, c[1], c[0], m_pTarget);
    EXPECT_EQ(strip.GetItemImageBits(c[0], c[1]), nullptr);
  }
  EXPECT_EQ(strip.GetUnpackCount(), 0);
  EXPECT_EQ(At(0, 0), 0);
  int w = 0, h = 0;
  strip.GetItemImageSize(&w, &h);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(strip.GetIconCount(), 3);
}

TEST_F(ItemImageTest, ALostDeviceIsSurvivedAndFreeingGivesEverySurfaceBack) {
  const int surfaces = GetLiveSurfaceCount();
  ItemImageClass& strip = Strip(1);
  EXPECT_EQ(GetLiveSurfaceCount(), surfaces + 1);
  strip.DrawItemImage(0, 0, 1, 1, m_pTarget);
  D3D9SimulateDeviceLost(m_pDevice);
  strip.RestoreItemImage();
  // Same icon, same frame and no time passed: without the loss this draw would leave the unpack
  // count at 1.
  strip.DrawItemImage(0, 0, 1, 1, m_pTarget);
  EXPECT_EQ(strip.GetUnpackCount(), 2);  // refilled after the loss
  EXPECT_EQ(At(0, 0), 0x1000);
  strip.FreeItemImage();
  EXPECT_EQ(strip.GetSlotCount(), 0);
  EXPECT_EQ(GetLiveSurfaceCount(), surfaces);
  strip.DrawItemImage(0, 0, 1, 1, m_pTarget);  // no slots: nothing
}

// Bytes of the test file to change, and the report the strip gives for it.
struct BrokenFile {
  const char* what;
  std::function<void(std::string&)> change;
  // True when the constructor already reports, false when the fault shows at the first draw.
  bool atCreation;
  int code;
  int icon = 1;
};

TEST_F(ItemImageTest, BrokenFilesEndWithTheReportOfTheirFault) {
  // The head fills bytes 0 to 51, with the icon count at 40, the width at 44 and the height at 48.
  // Three icon entries of 12 bytes follow, so the frame list starts at 52 + 36 = 88.
  constexpr std::size_t kEntries = 52, kFrames = 52 + 12 * 3;
  const BrokenFile cases[] = {
      {"wrong ID", [](std::string& f) { f[0] = 'X'; }, true, FILE_ERROR_FORMAT},
      {"zero width", [](std::string& f) { PutLeI32(f, 44, 0); }, true, FILE_ERROR_FORMAT},
      {"huge height", [](std::string& f) { PutLeI32(f, 48, 1 << 20); }, true, FILE_ERROR_FORMAT},
      {"header cut", [](std::string& f) { f.resize(30); }, true, FILE_ERROR_FORMAT},
      {"entry past the end", [](std::string& f) { PutLeI32(f, 40, 1000); }, false, FILE_ERROR_READ, 999},
      {"frames past the end", [](std::string& f) { PutLeI32(f, kEntries, 1 << 28); }, false, FILE_ERROR_FORMAT},
      {"no frames", [](std::string& f) { PutLeI32(f, kEntries + 4, 0); }, false, FILE_ERROR_FORMAT},
      {"data past the end", [](std::string& f) { PutLeI32(f, kEntries + 8, 1 << 30); }, false, FILE_ERROR_FORMAT},
      {"offset past the end", [](std::string& f) { PutLeI32(f, kFrames, 0x7FFFFFF0); }, false, FILE_ERROR_FORMAT},
      {"frames out of order", [](std::string& f) { PutLeI32(f, kFrames + 8, 0); }, false, FILE_ERROR_FORMAT},
      {"frame not W x H", [](std::string& f) {
         std::int32_t at;
         std::memcpy(&at, f.data() + kFrames, 4);
         // A 16 x 3 frame has 96 bytes of pixels; 94 is one pixel short.
         PutLeI32(f, static_cast<std::size_t>(at) + 4, kW * kH * 2 - 2);
       }, false, FILE_ERROR_FORMAT},
  };
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = sampledata::MakeMergedImageFile(kId, kW, kH, Icons());
    c.change(file);
    PutFile(kPath, file);
    const FatalOutcome out = RunFatal([&] { Strip(1).DrawItemImage(0, 0, 1, c.icon, m_pTarget); });
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.message, kPath);
    EXPECT_EQ(m_Strip == nullptr, c.atCreation);
    m_Strip.reset();
  }
  EXPECT_EQ(RunFatal([] {
              const ItemImageDescStruct loose = MakeItemImageDesc(0, kId, "MergeImage\\Missing.Img");
              ItemImageClass strip(&loose);
            }).report,
            "MergeImage\\Missing.Img file open failed");
  // The file left at kPath by the last case has an intact head, so the differing ID alone causes
  // this report.
  EXPECT_EQ(RunFatal([] {
              const ItemImageDescStruct other = MakeItemImageDesc(1, "JXOther", kPath);
              ItemImageClass strip(&other);
            }).report,
            std::string(kPath) + " file format error");
}

TEST_F(ItemImageTest, ALooseStripReadsLikeAPackedOne) {
  ItemImageClass& strip = Strip(1, 0);
  strip.DrawItemImage(0, 0, 1, 1, m_pTarget);
  EXPECT_EQ(At(1, 1), 0x1011);
}

TEST_F(ItemImageTest, TheTextureTableReleasesItsTextures) {
  const LONG live = D3D9LiveObjectCount();
  {
    // The inner block ends the table's life before the last count is taken.
    TextureTableClass table;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &table.m_pTextures[0], nullptr), D3D_OK);
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &table.m_pTextures[624], nullptr), D3D_OK);
    EXPECT_GT(D3D9LiveObjectCount(), live);
  }
  EXPECT_EQ(D3D9LiveObjectCount(), live);
}

}  // namespace
}  // namespace wq7::test
