/*
 * Runs the surface helpers on small surfaces and compares the result pixel by pixel with vectors
 * written row after row, so index y * width + x is the pixel at (x, y). Most cases rely on a 5-6-5
 * screen, where the colour key is 0x07E0. Some switch g_ScreenState.nPixelMode directly to reach
 * the other packings, while SurfaceOps555Test starts on a real 5-5-5 back buffer. Return values
 * differ between helpers: most give 1 for success, but the sepia tint, the bitmap copies and
 * CreateSurface give 0.
 */
#include "base/gfx/surface_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/rlx_codec.h"
#include "tests/base/gfx/screen_fixture.h"

namespace {

using SurfaceOpsTest = ScreenFixture;
// Background value that differs from the colours the tests draw, so a pixel still holding it was
// not written.
constexpr WORD N = 0x1111;

TEST_F(SurfaceOpsTest, TrackedSurfacesCountTheirRealSize) {
  // The check flag is global, so its value is kept here and put back at the end for the tests that
  // follow.
  int savedCheck = g_MemoryCheck;
  g_MemoryCheck = 1;
  ResetMemoryTracker();
  CQKSurface* narrow = CreateTrackedSurface(10, 4, 1, 1, 0, "test", 1);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->GetColorKey(), 0x07E0);
  // Counted as width * height * bytes per pixel: 80 bytes for the 16-bit surface. The 32-bit one
  // below adds 160, which makes 240.
  EXPECT_EQ(GetMemoryTrackerCounters().nSurfaceBytes, 10 * 4 * 2);
  CQKSurface* wide = CreateTrackedSurfaceEx(10, 4, 1, 0, 0, "test", 2);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nSurfaceBytes, 10 * 4 * 2 + 10 * 4 * 4);
  ReleaseTrackedSurface(wide);
  ReleaseTrackedSurface(narrow);
  // Releasing null is accepted and must not disturb the counters, which are back at 0 for both
  // bytes and surfaces.
  ReleaseTrackedSurface(nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nSurfaceBytes, 0);
  EXPECT_EQ(GetMemoryTrackerCounters().nSurfaceCount, 0);
  ResetMemoryTracker();
  g_MemoryCheck = savedCheck;
}

TEST_F(SurfaceOpsTest, RefusedCreationIsAskedAgainOnlyWithoutNoRetry) {
  // 20000 columns are more than the device makes: every attempt is refused.
  for (int noRetry : {0, 1}) {
    Boxes().clear();
    int live = GetLiveSurfaceCount();
    EXPECT_EQ(CreateTrackedSurface(20000, 2, noRetry, 0, 0, "test", 1), nullptr);
    int attempts = 0;
    // The return value is nullptr however often the device was asked, so attempts are counted from
    // the message logged for each one. Boxes() is cleared at the start of each round to keep the
    // two counts apart.
    for (const std::string& box : Boxes())
      if (box.find("Info: (*ppSurface)->Create() in the CQKGraphics::CreateSurface()") != std::string::npos) ++attempts;
    EXPECT_EQ(attempts, noRetry ? 1 : 2) << "noRetry " << noRetry;
    EXPECT_EQ(GetLiveSurfaceCount(), live);  // the empty objects are released
  }
}

TEST_F(SurfaceOpsTest, FillClipsTheRectangleInPlace) {
  // Rows come first in this record: 480 rows of 640 columns, which is why the indices below step
  // by 640.
  QKSizeRecord size{480, 640};
  CQKSurface* s = nullptr;
  ASSERT_EQ(GetQKGraphics()->CreateSurface(&size, &s, QK_SURFACE_16BIT, 0, nullptr), 0);
  m_Surfaces.push_back(s);
  ASSERT_EQ(FillSurfaceRect(s, nullptr, N), 1);
  // The caller's rectangle is rewritten: left and top go from -5 to 0. Right and bottom are
  // exclusive, so column and row 9 are filled and 10 keeps the background.
  RECT r{-5, -5, 10, 10};
  ASSERT_EQ(FillSurfaceRect(s, &r, 0x2222), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  std::vector<WORD> p = Pixels(s);
  EXPECT_EQ(p[9 * 640 + 9], 0x2222);
  EXPECT_EQ(p[10 * 640 + 9], N);
  EXPECT_EQ(p[9 * 640 + 10], N);
  // Starts at column 700 of a surface 640 wide, so nothing is left after clipping. The call
  // reports 0 and the picture must equal the copy taken before.
  RECT outside{700, 0, 800, 10};
  EXPECT_EQ(FillSurfaceRect(s, &outside, 0x3333), 0);
  EXPECT_EQ(Pixels(s), p);
}

TEST_F(SurfaceOpsTest, FillWritesOddWidthsAndTheColourKey) {
  CQKSurface* s = Surface16(4, 2, N);
  // Three columns of four: a fill that only wrote pixels in pairs would miss the third column or
  // spill into the fourth.
  RECT three{0, 0, 3, 2};
  ASSERT_EQ(FillSurfaceRect(s, &three, 0x2222), 1);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0x2222, 0x2222, 0x2222, N, 0x2222, 0x2222, 0x2222, N}));
  // A null colour stands for the colour key, and without a rectangle all 4 * 2 pixels take it.
  ASSERT_EQ(FillSurfaceColor(s, nullptr), 1);
  EXPECT_EQ(Pixels(s), std::vector<WORD>(8, 0x07E0));
  // A 32-bit fill is refused on a 16-bit surface (it would write past the rows).
  EXPECT_EQ(FillSurfaceRect32(s, nullptr, 0xFFFFFFFF), 0);
}

TEST_F(SurfaceOpsTest, PixelReadsAndTheKey) {
  CQKSurface* s = Surface16(2, 2, 0);
  SetPixels(s, {1, 0x07E0, 3, 4});
  // A start value found nowhere on the surface shows that a refused read leaves the output alone.
  // With the last argument 1 a key pixel gives 0 and no value; with 0 it is read like any other.
  WORD pixel = 0xABCD;
  EXPECT_EQ(GetSurfacePixel(s, 1, 0, &pixel, 1), 0);
  EXPECT_EQ(pixel, 0xABCD);
  EXPECT_EQ(GetSurfacePixel(s, 1, 0, &pixel, 0), 1);
  EXPECT_EQ(pixel, 0x07E0);
  EXPECT_EQ(GetSurfacePixel(s, 1, 1, &pixel, 1), 1);
  EXPECT_EQ(pixel, 4);
  DWORD wide = 0;
  // Column 0 of row 1 is index 2 in the list above, hence 3. This form stores the pixel in a
  // DWORD.
  EXPECT_EQ(GetSurfacePixelEx(s, 0, 1, &wide, 1), 1);
  EXPECT_EQ(wide, 3u);
  int w = 0, h = 0;
  EXPECT_EQ(GetSurfaceSize(s, &w, &h), 1);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(GetSurfaceSize(nullptr, &w, &h), 0);
}

TEST_F(SurfaceOpsTest, BlitHelpers) {
  CQKSurface* src = Surface16(3, 3, 0);
  SetPixels(src, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  CQKSurface* dst = Surface16(2, 2, N);
  // The 2 x 2 destination sets how much is copied. Starting at (1, 1) of the 3 x 3 source, that is
  // 5, 6 and, one row down, 8, 9.
  EXPECT_EQ(CopySurfaceWindow(src, 1, 1, dst, 0), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{5, 6, 8, 9}));
  RECT corner{0, 0, 1, 1};
  // A negative target column is moved to 0 instead of cutting the pixel away: source pixel 1 lands
  // at (0, 1), index 2.
  EXPECT_EQ(BltSurfaceRect(src, dst, &corner, -4, 1, 0), 1);
  EXPECT_EQ(Pixels(dst)[2], 1);
  // The one-pixel rectangle at (2, 2) holds 9 and goes to (1, 0), index 1.
  EXPECT_EQ(BltFastSurface(src, RECT{2, 2, 3, 3}, dst, 1, 0, 0), 1);
  EXPECT_EQ(Pixels(dst)[1], 9);
  EXPECT_EQ(CopySurface(nullptr, dst), 0);
  EXPECT_EQ(BltSurface(src, nullptr, 0, 0, 0), 0);
  CQKSurface* same = Surface16(3, 3, N);
  // With equal sizes the stretch has to be an exact copy.
  EXPECT_EQ(StretchCopySurface(src, same), 1);
  EXPECT_EQ(Pixels(same), Pixels(src));
}

TEST_F(SurfaceOpsTest, GreyOfPureRedIs82) {
  CQKSurface* s = Surface16(2, 1, 0xF800);
  // 0xF800 widens to red 248 and gives grey 82. Packed as 5-6-5 that is 10 << 11 | 20 << 5 | 10 =
  // 0x528A.
  GreySurface(s, 0, 0);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0x528A, 0x528A}));
  // 5-5-5: red 248 -> 82 as well, written (82 & 0xF8) << 7 | (82 & 0xF8) << 2 | 82 >> 3.
  g_ScreenState.nPixelMode = PIXEL_MODE_555;
  SetPixels(s, {0x7C00, 0x03E0});
  GreySurface(s, 0, 1);
  // Only the first pixel is compared; SurfaceOps555Test covers how the key pixel fares in this
  // mode.
  EXPECT_EQ(Pixels(s)[0], (80 << 7) | (80 << 2) | (82 >> 3));
}

TEST_F(SurfaceOpsTest, BrightenByPercentClamps) {
  CQKSurface* s = Surface16(2, 1, 0);
  SetPixels(s, {0x8410, 0x07E0});  // (128, 128, 128) and the key
  // 100 percent doubles 128 to 256, which no longer fits in eight bits; without the clamp its low
  // byte would be 0 and the pixel black. The last argument keeps key pixels as they are.
  BrightenSurface(s, 100, 1);
  std::vector<WORD> p = Pixels(s);
  EXPECT_EQ(p[0], 0xFFFF);  // 256 clamped to 255
  EXPECT_EQ(p[1], 0x07E0);
}

TEST_F(SurfaceOpsTest, SaturateRedLeavesTheOddLastPixel) {
  CQKSurface* s = Surface16(3, 1, 0x001F);
  // Setting the red bits turns 0x001F into 0xF81F for the first two pixels. The third, left over
  // by the odd width, stays blue.
  SaturateSurfaceRed(s);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0xF81F, 0xF81F, 0x001F}));
}

// Only pixel mode 1 itself counts as 5-6-5 for the red saturation and the copy into memory;
// mode 2 takes the 5-5-5 forms.
TEST_F(SurfaceOpsTest, SaturationAndBufferCopyTestForMode1Exactly) {
  struct Case {
    int mode;
    WORD saturated;  // of 0x001F
    WORD copied;     // of 0x07E0
  } const cases[] = {{PIXEL_MODE_555, 0x7C1F, 0x07E0}, {PIXEL_MODE_565, 0xF81F, 0x03E0}, {PIXEL_MODE_32, 0x7C1F, 0x07E0}};
  for (const Case& c : cases) {
    // Set before the calls, because both helpers choose their form by the mode. In mode 1 the copy
    // turns green 63 into 31, 0x07E0 into 0x03E0; in the other two the word is copied unchanged.
    g_ScreenState.nPixelMode = c.mode;
    CQKSurface* s = Surface16(2, 1, 0x001F);
    SaturateSurfaceRed(s);
    EXPECT_EQ(Pixels(s), std::vector<WORD>(2, c.saturated)) << "mode " << c.mode;
    SetPixels(s, {0x07E0, 0x07E0});
    BYTE* buffer = CopySurfaceToBuffer(s);
    ASSERT_NE(buffer, nullptr);
    WORD first;
    std::memcpy(&first, buffer, 2);
    EXPECT_EQ(first, c.copied) << "mode " << c.mode;
    // The copy belongs to the caller and comes from the tracked allocator, so it goes back through
    // FreeMemory.
    FreeMemory(buffer);
  }
}

TEST_F(SurfaceOpsTest, CopyToBufferGives555FromA565Screen) {
  CQKSurface* s = Surface16(2, 2, 0);
  SetPixels(s, {0x07E0, 0xFFFF, 1, 2});
  BYTE* buffer = CopySurfaceToBuffer(s);
  ASSERT_NE(buffer, nullptr);
  const WORD* p = reinterpret_cast<const WORD*>(buffer);
  EXPECT_EQ(p[0], 0x03E0);
  EXPECT_EQ(p[1], 0x7FFF);
  FreeMemory(buffer);
  // Column 1 of both rows. The values follow each other directly, so rows are packed without a
  // gap, and 0xFFFF stays 0xFFFF: unlike the whole copy above, this one does not convert to 5-5-5.
  buffer = CopySurfaceRectToBuffer(s, 1, 0, 2, 2);
  ASSERT_NE(buffer, nullptr);
  p = reinterpret_cast<const WORD*>(buffer);
  EXPECT_EQ(p[0], 0xFFFF);
  EXPECT_EQ(p[1], 2);
  FreeMemory(buffer);
  // Right edge 3 lies past the two columns: the request is refused, not cut to fit.
  EXPECT_EQ(CopySurfaceRectToBuffer(s, 1, 0, 3, 2), nullptr);
}

TEST_F(SurfaceOpsTest, MixAndSepiaSkipTheKeyWhenAsked) {
  InitMixColorTables(0);
  CQKSurface* s = Surface16(2, 1, 0);
  SetPixels(s, {0x0000, 0x07E0});
  // Level 255 replaces the colour completely, so black becomes white. The second argument protects
  // the key pixel here; with 0, in the next call, the key is mixed like the rest.
  MixSurfaceColor(s, 1, 255, 255, 255, 255);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0xFFFF, 0x07E0}));
  MixSurfaceColor(s, 0, 0, 0, 0, 255);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0x0000, 0x0000}));
  SetPixels(s, {0x0000, 0x07E0});
  // Here 0 means success and a null surface gives 1.
  EXPECT_EQ(SepiaTintSurface(s, 1), 0);
  std::vector<WORD> p = Pixels(s);
  EXPECT_NE(p[0], 0x0000);
  EXPECT_EQ(p[1], 0x07E0);
  // The tint surface outlives the call that needed it, so its pixel can still be read here. It has
  // to be released explicitly, after which the getter returns null.
  ASSERT_NE(GetTintSurface(), nullptr);
  WORD tint = 0;
  GetSurfacePixel(GetTintSurface(), 0, 0, &tint, 0);
  EXPECT_EQ(tint, 0xF70E);
  EXPECT_EQ(SepiaTintSurface(nullptr, 0), 1);
  ReleaseTintSurface();
  EXPECT_EQ(GetTintSurface(), nullptr);
}

TEST_F(SurfaceOpsTest, GdiFrameAndLine) {
  CQKSurface* s = Surface16(4, 4, 0);
  RECT frame{0, 0, 4, 4};
  // The frame's right and bottom are exclusive: with 4, 4 the last pixel drawn is (3, 3), while
  // the inside stays 0.
  EXPECT_EQ(DrawSurfaceFrame(s, &frame, RGB(255, 0, 0)), 1);
  std::vector<WORD> p = Pixels(s);
  EXPECT_EQ(p[0], 0xF800);
  EXPECT_EQ(p[3 * 4 + 3], 0xF800);
  EXPECT_EQ(p[1 * 4 + 1], 0);
  CQKSurface* line = Surface16(4, 1, 0);
  EXPECT_EQ(DrawSurfaceLine(line, 0, 0, 3, 0, RGB(0, 0, 255)), 1);
  EXPECT_EQ(Pixels(line), (std::vector<WORD>{0x001F, 0x001F, 0x001F, 0}));  // end point left out
}

TEST_F(SurfaceOpsTest, DibCopiesReadPackedRows) {
  CQKSurface* s = Surface16(4, 3, 0);
  // Three pixels per row (9 bytes, not a multiple of four), rows without gaps: red, green, blue.
  const BYTE bgr[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0};
  // If rows were taken as padded to twelve bytes, the second would start at its green pixel. The
  // fourth column and third row lie outside the 3 x 2 picture and keep 0.
  ASSERT_EQ(DrawBits24ToSurface(3, 2, bgr, s), 0);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0xF800, 0x07E0, 0x001F, 0, 0xF800, 0x07E0, 0x001F, 0, 0, 0, 0, 0}));
  // 16-bit buffers are 5-5-5.
  const WORD red555 = 0x7C00;
  // A 1 x 1 picture placed at column 3, row 2. Red moves from 0x7C00 to 0xF800 on the 5-6-5
  // surface.
  ASSERT_EQ(DrawBitsToSurfaceAt(3, 2, 1, 1, &red555, s), 0);
  EXPECT_EQ(Pixels(s)[2 * 4 + 3], 0xF800);
}

TEST_F(SurfaceOpsTest, PrepareFitFillsWithTheKey) {
  CQKSurface* s = Surface16(100, 100, 0);
  EXPECT_EQ(PrepareFitSurface(s, 0, 0, 0, 200, 100, 100, 3), 1);
  EXPECT_EQ(Pixels(s)[0], 0x07E0);
  // A 0 where the first call passes 200 is refused, and so is a last argument of 7.
  EXPECT_EQ(PrepareFitSurface(s, 0, 0, 0, 0, 100, 100, 3), 0);
  EXPECT_EQ(PrepareFitSurface(s, 0, 0, 0, 10, 10, 100, 7), 0);
}

TEST_F(SurfaceOpsTest, TintCopyKeepsKeyPixels) {
  InitMixColorTables(0);
  CQKSurface* src = Surface16(2, 1, 0);
  SetPixels(src, {0x0000, 0x07E0});
  CQKSurface* dst = Surface16(2, 1, N);
  // The key pixel is copied through untinted: it replaces the background in the destination, so
  // the copy keeps its transparent places.
  EXPECT_EQ(TintSurfaceCopy(src, dst, 2, 1, RGB(255, 255, 255), 255), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{0xFFFF, 0x07E0}));
  // Too large an area: nothing.
  SetPixels(dst, {N, N});
  // The call still returns 1, so the result does not tell whether anything was drawn.
  EXPECT_EQ(TintSurfaceCopy(src, dst, 3, 1, RGB(255, 255, 255), 255), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{N, N}));
}

TEST_F(SurfaceOpsTest, TintRegionsSkipKeysAndStayInsideTheDestination) {
  CQKSurface* src = Surface16(2, 2, 0);
  SetPixels(src, {0x0000, 0x07E0, 0x0000, 0x0000});
  CQKSurface* dst = Surface16(3, 2, N);
  // Arithmetic path, full level: white; placed at (2, 1): only (2, 1) lies inside.
  EXPECT_EQ(TintSurfaceRegion(dst, src, 0, 0, 2, 2, 2, 1, RGB(255, 255, 255), 255), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{N, N, N, N, N, 0xFFFF}));
  SetPixels(dst, std::vector<WORD>(6, 0));
  // The second source pixel is the key and leaves the destination's 0 in place.
  EXPECT_EQ(TintBlendSurfaceRegion(dst, src, 0, 0, 2, 1, 0, 0, RGB(248, 0, 0), 255, 255), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{0xF800, 0, 0, 0, 0, 0}));
  // Masked: only mask >= 5.
  const WORD pixels[2] = {0, 0};
  const BYTE mask[2] = {4, 5};
  SetPixels(dst, std::vector<WORD>(6, N));
  EXPECT_EQ(TintMaskedPixels(dst, pixels, mask, 2, 0, 0, 2, 1, 0, 0, RGB(255, 255, 255), 255), 1);
  EXPECT_EQ(Pixels(dst)[0], N);
  EXPECT_EQ(Pixels(dst)[1], 0xFFFF);
  // Planar: only alpha > 5 and not pure green; full alpha and level give the tint.
  const BYTE r[3] = {0, 0, 0}, g[3] = {0, 255, 0}, b[3] = {0, 0, 0}, a[3] = {255, 255, 5};
  SetPixels(dst, std::vector<WORD>(6, 0));
  // Each pixel meets one rule: the first is tinted, the second is pure green and the third has
  // alpha 5, just too low.
  EXPECT_EQ(TintPlanarPixels(dst, r, g, b, a, 3, 0, 0, 3, 1, 0, 0, RGB(0, 0, 255), 255), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{0x001F, 0, 0, 0, 0, 0}));
  InitMixColorTables(1);
  SetPixels(dst, std::vector<WORD>(6, 0));
  EXPECT_EQ(TintBlendPlanarPixels(dst, r, g, b, a, 3, 0, 0, 3, 1, 0, 0, RGB(0, 0, 255), 255, 255), 1);
  EXPECT_EQ(Pixels(dst)[0], 0x001F);
}

TEST_F(SurfaceOpsTest, RlxPlayerOnSurfaces) {
  CQKSurface* previous = Surface16(2, 1, 0);
  CQKSurface* dst = Surface16(3, 1, N);
  const BYTE key[] = {6, 1, 1, 0, 0xE0, 0x07};  // 1, then the key colour
  RECT clip{0, 0, 2, 1};
  // The frame is decoded into previous with its key pixel, then drawn from column 1 of dst without
  // it, so the last column keeps the background.
  EXPECT_EQ(DrawRLXFrame(previous, dst, key, 6, 1, 0, &clip), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{N, 1, N}));
  EXPECT_EQ(Pixels(previous), (std::vector<WORD>{1, 0x07E0}));
}

// The layer on a 5-5-5 back buffer: the set-up detected mode 0 with no surface first, so the
// remap flag is already set when the 5-5-5 buffer is attached, and stays set.
class SurfaceOps555Test : public ScreenFixture {
 protected:
  void SetUp() override {
    // Must come before the base set-up, which creates the back buffer in this format.
    m_BackBufferFormat = D3DFMT_X1R5G5B5;
    ScreenFixture::SetUp();
  }
};

TEST_F(SurfaceOps555Test, ModeKeyAndRemapFlagFollowTheBackBuffer) {
  EXPECT_EQ(GetDisplayPixelMode(), PIXEL_MODE_555);
  // The key is full green in either packing: 31 << 5 = 0x03E0 here, 63 << 5 = 0x07E0 in 5-6-5.
  EXPECT_EQ(GetColorKey(), 0x03E0);
  EXPECT_EQ(IsColorKeyRemapped(), 1);
  // A tracked surface with the key gets the 5-5-5 key; a fill without colour uses it.
  CQKSurface* s = CreateTrackedSurface(2, 1, 1, 1, 0, "test", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetColorKey(), 0x03E0);
  ASSERT_EQ(FillSurfaceColor(s, nullptr), 1);
  EXPECT_EQ(Pixels(s), std::vector<WORD>(2, 0x03E0));
  // Grey skips the 5-5-5 key and packs 5-5-5: red 248 gives 82.
  SetPixels(s, {0x7C00, 0x03E0});
  GreySurface(s, 0, 1);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{(80 << 7) | (80 << 2) | (82 >> 3), 0x03E0}));
  ReleaseTrackedSurface(s);
  // After a device reset the new buffer is attached again and detected again.
  AttachWorkSurface(m_pBackBuffer);
  EXPECT_EQ(GetDisplayPixelMode(), PIXEL_MODE_555);
  EXPECT_EQ(IsColorKeyRemapped(), 1);
}

}  // namespace
