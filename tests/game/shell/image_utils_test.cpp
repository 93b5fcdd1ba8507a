// Palette conversion, index-image resizing, screenshots and the shell's blitters, on a
// headless device with a 5-6-5 back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/file/jpeg_file.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "game/core/image_blitters.h"
#include "game/core/index_image.h"
#include "game/core/screenshot.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// The fixture supplies the headless device and the surface helpers. Blitter tests start from the
// 5-6-5 mode of its back buffer and read their expected words in that layout.
class ImageUtils : public ScreenFixture {
 protected:
  // Writes the shared screen state directly. ConvertPalettedTo16Bit takes no mode argument, so the
  // mode has to be set before each conversion.
  void SetPixelMode(int mode) { g_ScreenState.nPixelMode = mode; }
};

// ---- palette conversion ----

TEST_F(ImageUtils, PaletteEntriesBecomeScreenPixels) {
  struct Case {
    int mode;
    BYTE blue, green, red;
    WORD pixel;
  };
  // In 5-6-5 mode, red 0x88 gives 17 << 11 = 0x8800, green 0x40 gives 8 << 6 = 0x0200 plus the low
  // green bit 0x0020, and blue 0x18 gives 3, together 0x8A23. In 5-5-5 mode the same colour is
  // 0x4400 + 0x0100 + 3 = 0x4503, with no extra bit.
  const Case cases[] = {
      {PIXEL_MODE_565, 0, 0, 0, 0x0020},      // black keeps green's low bit
      {PIXEL_MODE_565, 0, 248, 0, 0x07E0},    // the 5-5-5 key's green meets the 5-6-5 key
      {PIXEL_MODE_565, 0, 255, 0, 0x07E0},
      {PIXEL_MODE_565, 255, 255, 255, 0xFFFF},
      {PIXEL_MODE_565, 0x18, 0x40, 0x88, 0x8A23},
      {PIXEL_MODE_555, 0, 0, 0, 0x0000},
      {PIXEL_MODE_555, 0, 248, 0, 0x03E0},
      {PIXEL_MODE_555, 0x18, 0x40, 0x88, 0x4503},
  };
  for (const Case& c : cases) {
    SetPixelMode(c.mode);
    std::vector<BYTE> palette(768, 0);
    // Palette entries are three bytes in the order blue, green, red, so entry 7 starts at byte 21.
    // The other entries stay black, so a wrong index shows up as a wrong pixel.
    palette[3 * 7] = c.blue;
    palette[3 * 7 + 1] = c.green;
    palette[3 * 7 + 2] = c.red;
    const BYTE indices[3] = {7, 7, 0};
    // The sentinel 0x1234 differs from every expected pixel. The third index is valid, so only the
    // count of 2 can keep out[2] from being written.
    WORD out[4] = {0x1234, 0x1234, 0x1234, 0x1234};
    ConvertPalettedTo16Bit(indices, out, palette.data(), 2);
    EXPECT_EQ(out[0], c.pixel) << c.mode << " " << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    EXPECT_EQ(out[1], c.pixel);
    EXPECT_EQ(out[2], 0x1234) << "only count pixels are written";
  }
}

// ---- index image resize ----

BYTE* TrackedImage(const std::vector<BYTE>& bytes) {
  // The block comes from the tracked allocator because the resize works on a tracked buffer
  // through its address. The caller owns the result and releases it with FreeMemory.
  auto* p = static_cast<BYTE*>(AllocateMemory(bytes.size(), 1, __FILE__, __LINE__));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

TEST_F(ImageUtils, ResizeIsNearestNeighbourInFixedPoint) {
  struct Case {
    int oldWidth, oldHeight, newWidth, newHeight;
    std::vector<BYTE> source, expected;
  };
  // The step is old size * 256 / new size, and the source index is the running sum >> 8. Growing 2
  // to 4 steps by 128: 0, 128, 256, 384 give columns 0, 0, 1, 1. Fractions are cut, not rounded,
  // so 384 picks column 1.
  const Case cases[] = {
      {2, 2, 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},                          // same size: identical copy
      {4, 1, 2, 1, {10, 11, 12, 13}, {10, 12}},                          // keeps columns 0 and 2
      {2, 1, 4, 1, {5, 6}, {5, 5, 6, 6}},                                // grows by repeating
      {1, 3, 1, 2, {7, 8, 9}, {7, 8}},                                   // rows: 3*256/2 = 384 steps
      {3, 1, 2, 1, {1, 2, 3}, {1, 2}},                                   // 768/2 = 384: columns 0, 1
  };
  for (const Case& c : cases) {
    BYTE* image = TrackedImage(c.source);
    ASSERT_EQ(ResizeIndexImage(&image, c.oldWidth, c.oldHeight, c.newWidth, c.newHeight), 1);
    // The pointer is read again after the call, because the resize receives its address and may
    // have put another buffer there.
    EXPECT_EQ(std::vector<BYTE>(image, image + c.expected.size()), c.expected)
        << c.oldWidth << "x" << c.oldHeight << " -> " << c.newWidth << "x" << c.newHeight;
    FreeMemory(image);
  }
}

TEST_F(ImageUtils, ResizeThatCannotAllocateKeepsTheImage) {
  BYTE* image = TrackedImage({1, 2, 3, 4});
  BYTE* before = image;
  // A zero width is refused with 0. On either failure the caller's pointer and bytes must stay as
  // they were, since the caller still owns and frees that block.
  EXPECT_EQ(ResizeIndexImage(&image, 2, 2, 0, 2), 0);
  EXPECT_EQ(ResizeIndexImage(&image, 2, 2, 65536, 65536), 0);  // 4 GB is refused by the allocator
  EXPECT_EQ(image, before);
  EXPECT_EQ(image[3], 4);
  FreeMemory(image);
}

// ---- screenshots ----

class Screenshots : public ImageUtils {
 protected:
  // Each test gets its own directory. Screenshot names are relative, so a test makes this
  // directory current first; that local guard ends before this member is destroyed.
  TempDir m_Dir;
};

TEST_F(Screenshots, NumbersFillGapsAndKindsCountApart) {
  ScopedCurrentDir cd(m_Dir.path());
  std::filesystem::create_directory(m_Dir / "Catch");
  // Numbers 1 and 3 are taken, so the two JPEG saves must land on 2 and then 4. The bitmap starts
  // at 1, because a number counts as taken only for its own extension.
  m_Dir.Write("Catch/00000001.Jpg", "x");
  m_Dir.Write("Catch/00000003.Jpg", "x");
  CQKSurface* s = Surface16(8, 4, 0x1234);
  SaveScreenshotJpeg(s);
  SaveScreenshotBmp(s);
  SaveScreenshotJpeg(s);
  EXPECT_GT(std::filesystem::file_size(m_Dir / "Catch/00000002.Jpg"), 100u);
  EXPECT_GT(std::filesystem::file_size(m_Dir / "Catch/00000004.Jpg"), 100u);
  // 54 header bytes plus 4 rows of 8 * 3 = 24 bytes make 150. 24 is already a multiple of 4, so
  // the rows need no padding.
  EXPECT_EQ(std::filesystem::file_size(m_Dir / "Catch/00000001.bmp"), 54u + 8 * 4 * 3);
  EXPECT_EQ(m_Dir.Read("Catch/00000001.Jpg"), "x");
}

// Saving does not create the folder: without it both calls leave the directory empty.
TEST_F(Screenshots, WithoutCatchFolderNothingIsWritten) {
  ScopedCurrentDir cd(m_Dir.path());
  SaveScreenshotJpeg(Surface16(4, 4, 0));
  SaveScreenshotBmp(Surface16(4, 4, 0));
  EXPECT_TRUE(std::filesystem::is_empty(m_Dir.path()));
}

TEST_F(Screenshots, EveryNumberTakenWritesNothing) {
  ScopedCurrentDir cd(m_Dir.path());
  std::filesystem::create_directory(m_Dir / "Catch");
  m_Dir.Write("Catch/00000001.bmp", "keep");
  m_Dir.Write("Catch/00000002.bmp", "keep");
  char name[32];
  // The last argument is the highest number tried, and it is included: with 2 both names are taken
  // and the result is 0, with 3 the free third name is found.
  EXPECT_EQ(FindScreenshotName(name, ".bmp", 2), 0);
  ASSERT_EQ(FindScreenshotName(name, ".bmp", 3), 1);
  EXPECT_STREQ(name, "Catch\\00000003.bmp");
  EXPECT_EQ(m_Dir.Read("Catch/00000001.bmp"), "keep");
}

TEST_F(Screenshots, BmpReadsBackThroughFiveFiveFive) {
  ScopedCurrentDir cd(m_Dir.path());
  std::filesystem::create_directory(m_Dir / "Catch");
  // 5-6-5 pixels: red 0x1F, green 0x3F (its lowest bit is dropped), blue 0x01; then green 0x21.
  CQKSurface* s = Surface16(2, 2, 0);
  // Pixels are given top row first, while the file stores the bottom row first. The first two
  // values are therefore looked for in the second row of the loaded bits.
  SetPixels(s, {0xFFE1, 0x0420, 0x0000, 0xF800});
  SaveScreenshotBmp(s);
  BmpFileHeader fh{};
  BmpInfoHeader ih{};
  BYTE* bits = LoadBitmapFile("Catch\\00000001.bmp", &fh, &ih);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(ih.biWidth, 2);
  EXPECT_EQ(ih.biHeight, 2);
  EXPECT_EQ(ih.biXPelsPerMeter, 2880);
  // Bottom row first, each padded to 8 bytes: (0, 0, 0) (0, 0, 248) then the top row.
  const int rowBytes = 8;
  const BYTE* top = bits + rowBytes;
  EXPECT_EQ(top[0], 8);     // blue 0x01 << 3
  EXPECT_EQ(top[1], 248);   // green 0x3F -> 0x1F << 3
  EXPECT_EQ(top[2], 248);   // red
  EXPECT_EQ(top[3], 0);
  EXPECT_EQ(top[4], 128);   // green 0x21 -> 0x10 << 3: the lowest green bit is gone
  EXPECT_EQ(bits[5], 248);  // bottom row, second pixel: red
  // Each channel is a 5-bit value shifted left by 3, so its low three bits are zero. The loop also
  // covers the two padding bytes of each row, which must be zero in those bits too.
  for (int i = 0; i < 2 * rowBytes; ++i) EXPECT_EQ(bits[i] & 7, 0) << i;
  FreeMemory(bits);
}

TEST_F(Screenshots, JpegDecodesToTheSurfaceColours) {
  ScopedCurrentDir cd(m_Dir.path());
  std::filesystem::create_directory(m_Dir / "Catch");
  CQKSurface* s = Surface16(16, 16, 0xF800);  // pure red
  SaveScreenshotJpeg(s);
  int width = 0, height = 0;
  BYTE* bgr = LoadJpegFile("Catch\\00000001.Jpg", &width, &height);
  ASSERT_NE(bgr, nullptr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  // Bytes are in blue, green, red order, and red 31 << 3 is 248. JPEG is lossy, hence the
  // tolerance of 6.
  EXPECT_NEAR(bgr[2], 248, 6);
  EXPECT_NEAR(bgr[1], 0, 6);
  EXPECT_NEAR(bgr[0], 0, 6);
  FreeMemory(bgr);
}

// ---- blitters ----

TEST_F(ImageUtils, MaskedAlphaSkipsFadedAndFaintPixels) {
  struct Case {
    BYTE mask;
    int fade;
    bool drawn;
  };
  // A pixel is drawn when both its mask and 255 - fade are above 4: fade 250 leaves 5 and draws,
  // 251 leaves 4 and does not. Fade 1000 must not be cut to a byte, which would make it 232 and
  // draw.
  const Case cases[] = {
      {255, 0, true}, {5, 0, true}, {4, 0, false}, {0, 0, false},
      {255, 250, true}, {255, 251, false}, {255, 255, false}, {255, 1000, false},
  };
  for (const Case& c : cases) {
    CQKSurface* d = Surface16(2, 1, 0x0000);
    const WORD pixels[2] = {0xFFFF, 0xFFFF};
    const BYTE mask[2] = {c.mask, c.mask};
    // The one-pixel rectangle goes to x 1, so out[0] also shows that nothing is written beside the
    // target.
    AlphaBltMasked(d, pixels, mask, 2, 0, 0, 1, 1, 1, 0, c.fade);
    const std::vector<WORD> out = Pixels(d);
    EXPECT_EQ(out[1] != 0, c.drawn) << int(c.mask) << " fade " << c.fade;
    EXPECT_EQ(out[0], 0);
  }
}

TEST_F(ImageUtils, MaskedAlphaSkipsTheColourKey) {
  CQKSurface* d = Surface16(2, 1, 0x0000);
  const WORD pixels[2] = {GetColorKey(), 0xFFFF};
  // The mask is fully opaque, so only the colour key can hold back the first pixel.
  const BYTE mask[2] = {255, 255};
  AlphaBltMasked(d, pixels, mask, 2, 0, 0, 2, 1, 0, 0, 0);
  EXPECT_EQ(Pixels(d), (std::vector<WORD>{0x0000, 0xFFFF}));
}

// Pixels of a 9 x 9 blit the member treated, as '#', else '.'.
std::string TreatedMap(const std::vector<WORD>& pixels, int width) {
  std::string map;
  for (size_t i = 0; i < pixels.size(); ++i) {
    map += pixels[i] != 0 ? '#' : '.';
    // The line break makes each map row width + 1 characters long, so on the 9-wide maps row r
    // starts at r * 10.
    if ((i + 1) % width == 0) map += '\n';
  }
  return map;
}

TEST_F(ImageUtils, SpotlightAndCircleTintSplitTheRectangle) {
  constexpr int kSide = 9;
  const std::vector<WORD> pixels(kSide * kSide, 0xFFFF);
  const std::vector<BYTE> mask(kSide * kSide, 255);
  std::vector<BYTE> planeR(kSide * kSide, 255), planeG(kSide * kSide, 255), planeB(kSide * kSide, 255),
      planeA(kSide * kSide, 255);
  // The percentage sets the circle's radius: at 0 just the centre pixel is inside, at 100 even the
  // corners are.
  for (int percent : {0, 50, 100}) {
    std::string spot[3], circle[3];
    for (int kind = 0; kind < 3; ++kind) {
      for (bool inside : {false, true}) {
        // Both surfaces are made afresh for each call. White over black at full strength leaves a
        // treated pixel non-zero, which is what TreatedMap looks for.
        CQKSurface* d = Surface16(kSide, kSide, 0);
        CQKSurface* s = Surface16(kSide, kSide, 0xFFFF);
        const COLORREF white = 0xFFFFFF;
        if (kind == 0) {
          (inside ? CircleTintBltSurface : SpotlightBltSurface)(d, s, 0, 0, kSide, kSide, 0, 0, white, 255, 255,
                                                                 percent);
        } else if (kind == 1) {
          (inside ? CircleTintBltMasked : SpotlightBltMasked)(d, pixels.data(), mask.data(), kSide, 0, 0, kSide, kSide,
                                                               0, 0, white, 255, 255, percent);
        } else {
          (inside ? CircleTintBltPlanar : SpotlightBltPlanar)(d, planeR.data(), planeG.data(), planeB.data(),
                                                               planeA.data(), kSide, 0, 0, kSide, kSide, 0, 0, white,
                                                               255, 255, percent);
        }
        (inside ? circle : spot)[kind] = TreatedMap(Pixels(d), kSide);
      }
      // What one member treats, the other leaves.
      for (size_t i = 0; i < spot[kind].size(); ++i) {
        if (spot[kind][i] != '\n') {
          EXPECT_NE(spot[kind][i], circle[kind][i]) << percent << " kind " << kind;
        }
      }
    }
    // The surface, masked and planar variants must cut the same circle, so the checks below need
    // only the first map.
    EXPECT_EQ(spot[1], spot[0]);
    EXPECT_EQ(spot[2], spot[0]);
    const size_t treated = static_cast<size_t>(std::count(spot[0].begin(), spot[0].end(), '#'));
    if (percent == 0) {
      EXPECT_EQ(treated, 80u) << "all but the centre";
      EXPECT_EQ(spot[0][4 * 10 + 4], '.');
    } else if (percent == 100) {
      EXPECT_EQ(treated, 0u) << spot[0];
    } else {
      // Radius 4 on 9 x 9: the inscribed disc stays, the corners are treated.
      EXPECT_EQ(spot[0].substr(0, 10), "####.####\n") << spot[0];
      EXPECT_EQ(spot[0].substr(10, 10), "##.....##\n");
      EXPECT_EQ(spot[0].substr(4 * 10, 10), ".........\n");
    }
  }
}

TEST_F(ImageUtils, TintThenBlendArithmetic) {
  // 5-6-5 source grey (r 128, g 128, b 128) tinted half-way to red, then blended half over black.
  CQKSurface* d = Surface16(1, 1, 0x0000);
  CQKSurface* s = Surface16(1, 1, PackRGB16(128, 128, 128, 1));
  // A COLORREF keeps red in its low byte, so 0x0000FF is red. At 100 percent the single pixel lies
  // inside the circle and gets treated.
  CircleTintBltSurface(d, s, 0, 0, 1, 1, 0, 0, 0x0000FF, 128, 128, 100);
  // red c1 = (255*128 + 127*128) / 255 = 191, result = 191*128/255 = 95; green, blue: 64*... = 64
  const WORD p = Pixels(d)[0];
  // The 16-bit pixel keeps 5 bits of red and 6 of green, so 95 reads back as 88. Green goes 128 *
  // 127 / 255 = 63, then 63 * 128 / 255 = 31, and reads back as 28.
  EXPECT_EQ(Red8(p, 1), 95 & 0xF8);
  EXPECT_EQ(Green8(p, 1), (128 * 127 / 255) * 128 / 255 & 0xFC);
}

TEST_F(ImageUtils, RectanglesOutsideTheImagesDrawNothing) {
  const WORD pixels[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const BYTE mask[4] = {255, 255, 255, 255};
  struct Case {
    int left, top, right, bottom, x, y;
  };
  // These blitters reject a rectangle that does not fit instead of clipping it: the third case
  // would still have one column on the 4-wide destination, yet nothing may be drawn.
  const Case cases[] = {
      {0, 0, 3, 1, 0, 0},    // wider than the 2-pixel image
      {-1, 0, 1, 1, 0, 0},   // left of the image
      {0, 0, 2, 1, 3, 0},    // past the destination's right edge
      {0, 0, 2, 1, 0, -1},   // above the destination
      {1, 0, 1, 1, 0, 0},    // empty
  };
  for (const Case& c : cases) {
    CQKSurface* d = Surface16(4, 2, 0);
    CQKSurface* s = Surface16(2, 2, 0xFFFF);
    AlphaBltMasked(d, pixels, mask, 2, c.left, c.top, c.right, c.bottom, c.x, c.y, 0);
    MixBltMasked(d, pixels, mask, 2, c.left, c.top, c.right, c.bottom, c.x, c.y, 255);
    SpotlightBltSurface(d, s, c.left, c.top, c.right, c.bottom, c.x, c.y, 0xFF, 255, 255, 0);
    EXPECT_EQ(Pixels(d), std::vector<WORD>(8, 0)) << c.left << "," << c.top << "," << c.right << "," << c.x;
  }
}

TEST_F(ImageUtils, AlphaSurfaceBlitClipsAgainstTheScreen) {
  // The screen is 64 x 48: a 4-wide blit at x 62 keeps 2 columns, one at x -1 starts one in.
  CQKSurface* d = Surface16(64, 48, 0);
  CQKSurface* s = Surface16(4, 1, 0);
  // Each source column has its own value, so the output shows which column landed where.
  SetPixels(s, {0x0001, 0x0002, 0x0003, 0x0004});
  AlphaBltSurface(d, s, 0, 0, 4, 1, 62, 0, 255);
  AlphaBltSurface(d, s, 0, 0, 4, 1, -1, 1, 255);
  const std::vector<WORD> out = Pixels(d);
  EXPECT_EQ(out[62], 0x0001);
  // Row 1 starts at index 64. If the blit at x -1 did not skip its first column, it would write
  // 0x0001 here, at the end of the row above.
  EXPECT_EQ(out[63], 0x0002);
  EXPECT_EQ(out[64], 0x0002);
  EXPECT_EQ(out[66], 0x0004);
  EXPECT_EQ(out[67], 0x0000);
}

TEST_F(ImageUtils, NegativeFadeRunsFromNegativeToSource) {
  // The mix tables are built before the first fade blit.
  BuildStaticMixTables();
  for (int level : {0, 255, 300, -5}) {
    CQKSurface* d = Surface16(2, 1, 0x1234);
    CQKSurface* s = Surface16(2, 1, 0xF800);
    NegativeFadeBlt(d, s, 1, 1, level);
    const std::vector<WORD> out = Pixels(d);
    // Level 0 gives the inverted source, 0xFFFF - 0xF800 = 0x07FF, and 255 the source itself.
    // Levels beyond either end act like the nearest end.
    EXPECT_EQ(out[0], level >= 255 ? 0xF800 : 0x07FF) << level;
    EXPECT_EQ(out[1], 0x1234);
  }
}

TEST_F(ImageUtils, TwentyFourBitCopyLeavesPureGreen) {
  CQKSurface* d = Surface16(2, 1, 0x1111);
  // Two pixels in blue, green, red order: pure green, which is skipped as transparent, then pure
  // red.
  const BYTE bgr[6] = {0, 255, 0, 0, 0, 255};
  Blt24BitToSurface(2, 1, bgr, d);
  EXPECT_EQ(Pixels(d), (std::vector<WORD>{0x1111, 0xF800}));
}

TEST_F(ImageUtils, ClipRectMovesAndCuts) {
  int x = -2, y = 5;
  RECT r{0, 0, 10, 10};
  // Moving x from -2 to 0 must move the rectangle's left edge by the same 2, or the picture would
  // shift. The right and bottom edges are then cut to the 6 x 12 target.
  ClipBltRect(&x, &y, &r, 6, 12);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 8);   // left + 6 - 0
  EXPECT_EQ(r.bottom, 7);  // top + 12 - 5
}

}  // namespace
