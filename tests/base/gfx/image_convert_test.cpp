/*
 * Checks pixel format conversion, dithering, row flipping, scaling and the fitting of a picture
 * into a box, using pictures of a few pixels whose results can be worked out by hand. Some
 * converters read the pixel mode or the colour key remap flag from the global screen state, while
 * others take the layout as an argument, 1 for 5-6-5 and 0 for 5-5-5. The fixture resets the
 * global state on both sides of a test.
 */
#include "base/gfx/image_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"

namespace {

class ImageConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreenState(); }
  void TearDown() override { ResetScreenState(); }
};

TEST_F(ImageConvertTest, MakeRgb16PacksWhiteForEachScreenMode) {
  g_ScreenState.nPixelMode = PIXEL_MODE_565;
  EXPECT_EQ(MakeRGB16(255, 255, 255), 0xFFFF);
  EXPECT_EQ(MakeRGB16FromColor(RGB(0, 255, 0)), 0x07E0);
  g_ScreenState.nPixelMode = PIXEL_MODE_555;
  EXPECT_EQ(MakeRGB16(255, 255, 255), 0x7FFF);
  EXPECT_EQ(MakeRGB16FromColor(RGB(255, 0, 0)), 0x7C00);
  // Mode 2 reads as 5-6-5.
  g_ScreenState.nPixelMode = PIXEL_MODE_32;
  EXPECT_EQ(MakeRGB16(0, 0, 255), 0x001F);
  EXPECT_EQ(MakeRGB16(255, 0, 0), 0xF800);
}

TEST_F(ImageConvertTest, Converts555To565WithAndWithoutKeyRemap) {
  // With the remap on, 5-5-5 pure green 0x03E0 becomes the 5-6-5 key 0x07E0. Without it the five
  // green bits only move up one, giving 0x07C0 with the new low bit clear; 0x7FFF gives 0xFFDF in
  // the same way in both cases.
  struct Case {
    int remap;
    WORD in, out;
  } cases[] = {
      {1, 0x03E0, 0x07E0}, {0, 0x03E0, 0x07C0}, {0, 0x7FFF, 0xFFDF}, {1, 0x7FFF, 0xFFDF},
      {0, 0x001F, 0x001F}, {0, 0x7C00, 0xF800}, {1, 0x0000, 0x0000},
  };
  for (const Case& c : cases) {
    g_ScreenState.nColorKeyRemapped = c.remap;
    WORD p = c.in;
    ConverFrom555To565Pixels(&p, 1);
    EXPECT_EQ(p, c.out) << std::hex << c.in << " remap " << c.remap;
  }
}

TEST_F(ImageConvertTest, Converts565To555DroppingGreensLowBit) {
  WORD pixels[4] = {0x07E0, 0xFFFF, 0xF800, 0x0020};
  Convert565To555Image(pixels, 2, 2);
  EXPECT_EQ(pixels[0], 0x03E0);
  EXPECT_EQ(pixels[1], 0x7FFF);
  EXPECT_EQ(pixels[2], 0x7C00);
  EXPECT_EQ(pixels[3], 0x0000);
}

TEST_F(ImageConvertTest, WordRunStreamConvertsEveryPixelAndStopsAtItsSize) {
  // Control 1 (two pixels), control -3 (one pixel), then a control word cut off.
  std::vector<WORD> stream = {1, 0x7FFF, 0x03E0, static_cast<WORD>(-3), 0x001F, 0x0000, 0x7FFF};
  g_ScreenState.nColorKeyRemapped = 1;
  // Ten bytes cover five words: two controls and three pixels. The control -3 is 0xFFFD and would
  // change if it were taken for a pixel.
  ConverFrom555To565WordRuns(reinterpret_cast<BYTE*>(stream.data()), 5 * 2);
  EXPECT_EQ(stream[0], 1);
  EXPECT_EQ(stream[1], 0xFFDF);
  EXPECT_EQ(stream[2], 0x07E0);
  EXPECT_EQ(stream[3], static_cast<WORD>(-3));
  EXPECT_EQ(stream[4], 0x001F);
  EXPECT_EQ(stream[6], 0x7FFF);  // beyond size: untouched
}

TEST_F(ImageConvertTest, Converts24BitRowsPlainAndFlipped) {
  // Two rows of one pixel: blue, then red (B, G, R bytes).
  const BYTE bgr[] = {255, 0, 0, 0, 0, 255};
  WORD out[2];
  Convert24To16(bgr, out, 1, 2, 1);
  EXPECT_EQ(out[0], 0x001F);
  EXPECT_EQ(out[1], 0xF800);
  Convert24To16FlipRows(bgr, out, 1, 2, 0);
  EXPECT_EQ(out[0], 0x7C00);
  EXPECT_EQ(out[1], 0x001F);
}

TEST_F(ImageConvertTest, DitherMapsPureGreenExactlyOnTheKeyAndClearsTheErrors) {
  // A mid grey with a large error, then pure green, then the same grey again: the grey after
  // green must convert as if it started a row.
  const BYTE row[] = {100, 100, 100, 0, 255, 0, 100, 100, 100};
  WORD out[3];
  DitherPixels24To16(row, out, 3, 1);
  EXPECT_EQ(out[1], COLOR_KEY_565);
  WORD first;
  DitherPixels24To16(row, &first, 1, 1);
  // A grey of 100 gives blue (100 + 3) / 8 = 12 with error 4. Carried past the green pixel, that
  // error would make the next one (104 + 3) / 8 = 13.
  EXPECT_EQ(out[2], first);
  DitherPixels24To16(row + 3, out, 1, 0);
  EXPECT_EQ(out[0], COLOR_KEY_555);
}

TEST_F(ImageConvertTest, DitherCarriesTheErrorToTheRight) {
  // Blue 4: (4 + 3) / 8 = 0, error 4; the next 4 + 4 = 8 gives (8 + 3) / 8 = 1, error 0.
  const BYTE row[] = {4, 0, 0, 4, 0, 0, 4, 0, 0};
  WORD out[3];
  DitherPixels24To16(row, out, 3, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 0);
  // Green in 5-6-5 counts in steps of 4: 2 -> (2 + 1) / 4 = 0 with error 2, then 4 -> 1.
  const BYTE green[] = {0, 2, 0, 0, 2, 0};
  DitherPixels24To16(green, out, 2, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1 << 5);
}

TEST_F(ImageConvertTest, DitherWithRowErrorsSendsHalfTheErrorDown) {
  // Blue 5 in a 1 x 2 picture: v = 5 -> field 1, error -3; row error -3 / 2 = -1, carry -2.
  // Next row: 5 - 1 = 4 -> field 0 (without the row error it would be 1 again).
  const BYTE picture[] = {5, 0, 0, 5, 0, 0};
  WORD with[2], without[2];
  Convert24To16Dither(picture, with, 1, 2, 1, 1);
  Convert24To16Dither(picture, without, 1, 2, 1, 0);
  EXPECT_EQ(with[0], 1);
  EXPECT_EQ(with[1], 0);
  EXPECT_EQ(without[1], 1);
  WORD flipped[2];
  Convert24To16DitherFlipRows(picture, flipped, 1, 2, 1, 1);
  // Both source rows are equal, so the swap shows that the row converted first lands at the
  // bottom.
  EXPECT_EQ(flipped[0], with[1]);
  EXPECT_EQ(flipped[1], with[0]);
}

TEST_F(ImageConvertTest, HighColorTo24BitSpreadsFieldsToBytes) {
  const WORD pixels[2] = {0xF800, 0x07E0};
  // The result is a new block in B, G, R order that the caller frees with FreeMemory.
  BYTE* out = ConvertHighColorTo24Bit(pixels, 2, 1, 1);
  ASSERT_NE(out, nullptr);
  const BYTE expected[] = {0, 0, 248, 0, 252, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  FreeMemory(out);
  const WORD green555 = 0x03E0;
  out = ConvertHighColorTo24Bit(&green555, 1, 1, 0);
  ASSERT_NE(out, nullptr);
  // Five green bits shifted to a byte give 31 * 8 = 248, against 63 * 4 = 252 for six.
  EXPECT_EQ(out[1], 248);
  FreeMemory(out);
}

TEST_F(ImageConvertTest, FlipsRows) {
  const BYTE source[] = {1, 2, 3, 4, 5, 6};
  BYTE out[6];
  // Here the row count comes first: three rows of two bytes.
  FlipImageRows(source, out, 3, 2);
  const BYTE expected[] = {5, 6, 3, 4, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]);
}

TEST_F(ImageConvertTest, ScalesNearestNeighbour) {
  const BYTE row[] = {10, 20, 30, 40};
  BYTE half[2];
  // Target column 1 reads source column 1 * 4 / 2 = 2, which holds 30.
  ScaleImage8(4, 1, row, 2, 1, half);
  EXPECT_EQ(half[0], 10);
  EXPECT_EQ(half[1], 30);
  const WORD small[] = {1, 2, 3, 4};  // 2 x 2
  WORD big[16];
  ScaleImage16(2, 2, small, 4, 4, big);
  const WORD expected[] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(big[i], expected[i]) << i;
}

TEST_F(ImageConvertTest, FitScalePercentKeepsTheFitOrTakesTheTighterSide) {
  // A requested percent that fits is kept: 50 x 50 at 150 is 75 x 75. Otherwise the tighter side
  // decides: 100 x 400 in 100 x 100 gives 100 * 100 / 400 = 25. Zero width gives 0.
  struct Case {
    int w, h, bw, bh, percent, expected;
  } cases[] = {
      {200, 100, 100, 100, 100, 50}, {50, 50, 100, 100, 150, 150}, {100, 400, 100, 100, 100, 25},
      {100, 100, 100, 100, 100, 100}, {0, 100, 100, 100, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitScalePercent(c.w, c.h, c.bw, c.bh, c.percent), c.expected) << c.w << "x" << c.h;
}

TEST_F(ImageConvertTest, PlaceScaledRectAlignsInTheBox) {
  // The 100 x 50 picture at 50 percent is 50 x 25. Centring leaves (100 - 25) / 2 = 37 above it,
  // rounded down.
  struct Case {
    int align;
    RECT expected;
  } cases[] = {
      {0, {0, 0, 50, 25}},   {1, {25, 0, 75, 25}},   {2, {50, 0, 100, 25}},  {3, {25, 37, 75, 62}},
      {4, {0, 75, 50, 100}}, {5, {25, 75, 75, 100}}, {6, {50, 75, 100, 100}},
  };
  for (const Case& c : cases) {
    RECT out{};
    ASSERT_EQ(PlaceScaledRect(100, 100, 50, c.align, 0, 0, 100, 50, &out), 1);
    EXPECT_EQ(out.left, c.expected.left) << c.align;
    EXPECT_EQ(out.top, c.expected.top) << c.align;
    EXPECT_EQ(out.right, c.expected.right) << c.align;
    EXPECT_EQ(out.bottom, c.expected.bottom) << c.align;
  }
  RECT untouched{1, 2, 3, 4};
  // Alignment 7 is one past the last, and its refusal must leave the caller's rectangle as it was.
  EXPECT_EQ(PlaceScaledRect(100, 100, 50, 7, 0, 0, 100, 50, &untouched), 0);
  EXPECT_EQ(untouched.right, 3);
}

TEST_F(ImageConvertTest, LibraryBannerStartsWithItsVersion) {
  EXPECT_EQ(std::string(GetLibraryBanner()).rfind("Library V2.0", 0), 0u);
}

}  // namespace
