/*
 * Exercises the colour mixing routines along their separate paths: plain arithmetic when no tables
 * exist, the static 5-bit and 6-bit tables after InitMixColorTables(0), and the dynamic product
 * and channel tables after InitMixColorTables(1). The path depends on global state, so the order
 * of calls inside a test matters: the same call can give another value once tables are built.
 * Expected values are worked out with truncating integer division.
 */
#include "base/gfx/color_mix.h"

#include <gtest/gtest.h>

#include "base/gfx/screen_layer.h"

namespace {

// Each test states which tables exist; the tables are global, so they are torn down after.
class ColorMixTest : public ::testing::Test {
 protected:
  // Clears first as well, since tables or a pixel mode left over in the process would switch a
  // test to another path.
  void SetUp() override {
    ResetScreenState();
    FreeMixColorTables();
  }
  void TearDown() override {
    FreeMixColorTables();
    ResetScreenState();
  }
};

TEST_F(ColorMixTest, StaticTablesMoveFieldsByLevelOver31) {
  InitMixColorTables(0);
  EXPECT_EQ(AreStaticMixTablesReady(), 1);
  EXPECT_EQ(AreDynamicMixTablesReady(), 0);
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b) {
      // The first index is the level: 31 gives a whole, 0 gives b whole.
      ASSERT_EQ(g_MixTable5[31][a][b], a);
      ASSERT_EQ(g_MixTable5[0][a][b], b);
    }
  EXPECT_EQ(g_MixTable5[16][31][0], 16);
  EXPECT_EQ(g_MixTable6[31][63][0], 63);
  // The truncated part is the amount moved: 63 * 16 / 31 = 32, leaving 31. Truncating the
  // remaining share instead, 63 * 15 / 31, would give 30.
  EXPECT_EQ(g_MixTable6[16][0][63], 63 - 63 * 16 / 31);
}

TEST_F(ColorMixTest, DynamicTablesHoldProductsAndChannels) {
  g_ScreenState.nPixelMode = PIXEL_MODE_565;
  InitMixColorTables(1);
  void* pointers[4];
  EXPECT_EQ(GetMixColorTables(pointers), 1);
  EXPECT_EQ(pointers[0], g_pMixRows);
  EXPECT_EQ(MixProduct(255, 255), 255);
  // The second factor may be negative, so differences between channels can be looked up too.
  EXPECT_EQ(MixProduct(128, -255), -128);
  EXPECT_EQ(MixProduct(100, 50), 100 * 50 / 255);
  EXPECT_EQ(g_pMixRed[0xF800], 248);
  EXPECT_EQ(g_pMixGreen[0x07E0], 252);
  EXPECT_EQ(g_pMixBlue[0x001F], 248);
  FreeMixColorTables();
  EXPECT_EQ(GetMixColorTables(pointers), 0);
  EXPECT_EQ(pointers[0], nullptr);
}

TEST_F(ColorMixTest, MixPixelWithStaticTablesIgnoresLevelsBelowEight) {
  InitMixColorTables(0);
  WORD p = 0x0000;
  // Static tables reduce the level to L in 0..31 by dropping its low three bits, so 7 gives L = 0
  // and nothing moves.
  MixPixelColor(&p, 0, 0, 255, 1, 7);
  EXPECT_EQ(p, 0x0000);
  // Level 8: L = 1, blue 0 towards 31 moves by 31 / 31 = 1.
  MixPixelColor(&p, 0, 0, 255, 1, 8);
  EXPECT_EQ(p, 0x0001);
  WORD line[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  MixLineColor(line, 3, 0, 0, 0, 1, 255);
  for (WORD v : line) EXPECT_EQ(v, 0x0000);
}

TEST_F(ColorMixTest, MixPixelArithmeticWorksOnEightBitChannels) {
  // No tables: blue 0 -> (0 * 255 + 255 * 7) / 255 = 7, packed 7 >> 3 = 0; level 128 -> 128.
  WORD p = 0x0000;
  MixPixelColor(&p, 0, 0, 255, 1, 7);
  EXPECT_EQ(p, 0x0000);
  MixPixelColor(&p, 0, 0, 255, 1, 128);
  EXPECT_EQ(p, 128 >> 3);
  WORD q = 0x7FFF;
  MixPixelColor(&q, 0, 0, 0, 0, 1000);  // level clamped to 255
  EXPECT_EQ(q, 0x0000);
}

TEST_F(ColorMixTest, BlendPixelThresholds) {
  // The first pass has no tables and the second has the static ones; both must agree at these
  // thresholds.
  for (int tables = 0; tables < 2; ++tables) {
    if (tables) InitMixColorTables(0);
    const WORD first = 0x1234, second = 0xFEDC;
    WORD out = 0;
    BlendPixel(&out, &first, &second, 1, 5);
    EXPECT_EQ(out, first) << tables;
    BlendPixel(&out, &first, &second, 1, 255);
    EXPECT_EQ(out, second) << tables;
    BlendPixel(&out, &first, &second, 1, 400);
    EXPECT_EQ(out, second) << tables;
  }
}

TEST_F(ColorMixTest, AlphaPixelEndsAndMiddle) {
  const WORD white = 0xFFFF;
  WORD d = 0x0000;
  AlphaPixel(&d, &white, 1, 0);
  EXPECT_EQ(d, 0x0000);
  AlphaPixel(&d, &white, 1, 300);
  EXPECT_EQ(d, 0xFFFF);
  // Arithmetic half-way: 0 + 248 * 128 / 255 = 124 -> field 15; green 252 * 128 / 255 = 126 -> 31.
  d = 0x0000;
  AlphaPixel(&d, &white, 1, 128);
  EXPECT_EQ(d, (15 << 11) | (31 << 5) | 15);
  // Tables: L = 16, T5[16][31][0] = 16, T6[16][63][0] = 32.
  InitMixColorTables(0);
  d = 0x0000;
  AlphaPixel(&d, &white, 1, 128);
  // One step above the arithmetic result for the same input, so switching tables on changes pixels
  // slightly.
  EXPECT_EQ(d, (16 << 11) | (32 << 5) | 16);
}

TEST_F(ColorMixTest, PremultipliedOver) {
  // Destination white (248, 252, 248), premultiplied source (0, 0, 100) at alpha 255.
  int r = 0, g = 0, b = 100;
  WORD p = 0xFFFF;
  PremultipliedOverPixel(&p, &r, &g, &b, 1, 255);
  EXPECT_EQ(p, 100 >> 3);
  // Alpha 0 adds the source to the destination, clamped.
  p = 0xFFFF;
  // Red becomes 248 + 0 and blue 248 + 100 = 348, which has to stop at 255 instead of running into
  // the neighbouring field.
  PremultipliedOverPixel(&p, &r, &g, &b, 1, 0);
  EXPECT_EQ(p, 0xFFFF);
  // The dynamic path gives the same products.
  InitMixColorTables(1);
  p = 0xFFFF;
  PremultipliedOverPixel(&p, &r, &g, &b, 1, 255);
  EXPECT_EQ(p, 100 >> 3);
}

TEST_F(ColorMixTest, PremultipliedOverFadedSkipsPureGreenAndZeroOpacity) {
  int r = 0, g = 255, b = 0;
  WORD p = 0x1234;
  PremultipliedOverPixelFaded(&p, &r, &g, &b, 1, 255, 255);
  EXPECT_EQ(p, 0x1234);
  // With red set the colour is no longer pure green, so only the zero opacity can stop the write.
  r = 255;
  PremultipliedOverPixelFaded(&p, &r, &g, &b, 1, 255, 0);
  EXPECT_EQ(p, 0x1234);
  // Full alpha and opacity: the source replaces the pixel.
  int zero = 0, full = 248;
  p = 0x0000;
  PremultipliedOverPixelFaded(&p, &full, &zero, &zero, 1, 255, 255);
  EXPECT_EQ(p, 0xF800);
}

TEST_F(ColorMixTest, SetPixelFromPremultiplied) {
  int r = 62, g = 0, b = 0;
  WORD p = 0x001F;
  SetPixelFromPremultiplied(&p, &r, &g, &b, 1, 127);  // 62 * 255 / 127 = 124
  EXPECT_EQ(p, (124 & 0xF8) << 8);
  p = 0x001F;
  // Undoing the premultiplication divides by alpha, so alpha 0 must leave the pixel alone.
  SetPixelFromPremultiplied(&p, &r, &g, &b, 1, 0);
  EXPECT_EQ(p, 0x001F);
}

TEST_F(ColorMixTest, ChannelOperations) {
  BYTE r = 200, g = 100, b = 50;
  MixChannels(&r, &g, &b, 0, 0, 0, 255);
  EXPECT_EQ(r, 0);
  r = 200;
  MixChannels(&r, &g, &b, 0, 0, 0, 0);
  EXPECT_EQ(r, 200);
  // FadeChannels acts only on opaque, non-black colours.
  BYTE alpha = 254;
  r = 200, g = 0, b = 0;
  FadeChannels(&r, &g, &b, &alpha, 0, 0, 0, 255);
  EXPECT_EQ(r, 200);
  alpha = 255;
  FadeChannels(&r, &g, &b, &alpha, 100, 0, 0, 255);
  EXPECT_EQ(r, 100);
  // FadeOverChannels: opaque over = the colour; opacity 255 gives the colour beneath.
  r = 200, g = 10, b = 10;
  FadeOverChannels(&r, &g, &b, &alpha, 20, 30, 40, 255);
  EXPECT_EQ(r, 20);
  EXPECT_EQ(g, 30);
  EXPECT_EQ(b, 40);
  BYTE k = 0, kg = 0, kb = 0;
  // Black is left as it is here too, even at opacity 255.
  FadeOverChannels(&k, &kg, &kb, &alpha, 20, 30, 40, 255);
  EXPECT_EQ(k, 0);
}

TEST_F(ColorMixTest, PlaneByteInsideAndOutside) {
  const BYTE plane[] = {1, 2, 3, 4, 5, 6};  // 3 x 2 at (10, 20)
  RECT rect{10, 20, 13, 22};
  EXPECT_EQ(GetPlaneByte(10, 20, &rect, plane), 1);
  // Offset (2, 1) in a plane three wide is index 1 * 3 + 2 = 5, value 6. Right and bottom are
  // exclusive, so x = 13 is outside.
  EXPECT_EQ(GetPlaneByte(12, 21, &rect, plane), 6);
  EXPECT_EQ(GetPlaneByte(13, 21, &rect, plane), 0);
  EXPECT_EQ(GetPlaneByte(9, 20, &rect, plane), 0);
}

}  // namespace
