/*
 * Runs the 16-bit and 32-bit pixel routines on small vectors in memory, with no surface or device.
 * Destinations start at a known filler value, so a pixel written by mistake and a pixel left out
 * both show in the comparison. Pitches are given in bytes, while the vectors count whole pixels.
 */
#include "base/gfx/blit16.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Widths around the 16-pixel step of the keyed copy, with a pitch wider than the row.
TEST(Blit16Test, KeyedCopyLeavesKeyPixelsAndCopiesTheRest) {
  for (int width : {1, 7, 15, 16, 17, 33, 40}) {
    // Five spare pixels end each row: width 7 gives 12 pixels and a pitch of 24 bytes, and the
    // spare ones must keep 0xBEEF.
    const int height = 3, pitch = (width + 5) * 2;
    std::vector<WORD> source(static_cast<size_t>(height) * (width + 5));
    std::vector<WORD> destination(source.size(), 0xBEEF);
    // Every third pixel is the key, and as 16 is not a multiple of 3 the keys sit at shifted
    // positions in the next 16-pixel step. The other values stay below 135, so none equals 0x07E0.
    for (size_t i = 0; i < source.size(); ++i) source[i] = (i % 3 == 0) ? 0x07E0 : static_cast<WORD>(i);
    KeyedCopy16(reinterpret_cast<BYTE*>(destination.data()), pitch, reinterpret_cast<const BYTE*>(source.data()),
                pitch, width, height, 0x07E0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width + 5; ++x) {
        size_t i = static_cast<size_t>(y) * (width + 5) + x;
        WORD expected = (x >= width || source[i] == 0x07E0) ? 0xBEEF : source[i];
        ASSERT_EQ(destination[i], expected) << "width " << width << " at " << x << "," << y;
      }
  }
}

TEST(Blit16Test, FillWritesEveryPixelOfOddWidths) {
  std::vector<WORD> pixels(4 * 2, 0);
  // The 8-byte pitch holds four pixels for a width of three, so the fourth of each row stays 0.
  Fill16(reinterpret_cast<BYTE*>(pixels.data()), 8, 3, 2, 0x1234);
  EXPECT_EQ(pixels, (std::vector<WORD>{0x1234, 0x1234, 0x1234, 0, 0x1234, 0x1234, 0x1234, 0}));
  std::vector<DWORD> wide(3, 0);
  Fill32(reinterpret_cast<BYTE*>(wide.data()), 12, 2, 1, 0xAABBCCDD);
  EXPECT_EQ(wide, (std::vector<DWORD>{0xAABBCCDD, 0xAABBCCDD, 0}));
}

TEST(Blit16Test, OpaqueArgbLandsInTheDestinationsOwnLayout) {
  const DWORD source[3] = {0xFFFF0000, 0x00FFFFFF, 0xFF00FF00};  // red, transparent, green
  std::vector<WORD> r565(3, 0x1111), r555(3, 0x1111);
  CopyOpaqueArgb(reinterpret_cast<BYTE*>(r565.data()), 6, PixelLayout::R5G6B5,
                 reinterpret_cast<const BYTE*>(source), 12, 3, 1);
  EXPECT_EQ(r565, (std::vector<WORD>{0xF800, 0x1111, 0x07E0}));
  CopyOpaqueArgb(reinterpret_cast<BYTE*>(r555.data()), 6, PixelLayout::X1R5G5B5,
                 reinterpret_cast<const BYTE*>(source), 12, 3, 1);
  EXPECT_EQ(r555, (std::vector<WORD>{0x7C00, 0x1111, 0x03E0}));
  std::vector<DWORD> x888(3, 7);
  CopyOpaqueArgb(reinterpret_cast<BYTE*>(x888.data()), 12, PixelLayout::X8R8G8B8,
                 reinterpret_cast<const BYTE*>(source), 12, 3, 1);
  EXPECT_EQ(x888, (std::vector<DWORD>{0xFFFF0000, 7, 0xFF00FF00}));
}

}  // namespace
