// The bitmap reader: every supported depth and row order gives the same pixels; broken or
// unsupported files are refused for their reason before anything is read past the end.
#include "platform/appframe/app_bitmap.h"

#include <gtest/gtest.h>

#include "tests/platform/appframe/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Parses the bytes and checks the reason given. The image comes back after a refusal too, so a
// caller can check that it holds no pixels.
BmpImage Read(const std::string& bytes, BmpRefusal expected = BmpRefusal::None) {
  BmpImage image;
  EXPECT_EQ(ReadBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image), expected);
  return image;
}

// A bitmap with an info header of the given depth and a raw pixel area.
std::string Indexed(int width, int height, int bits, const std::vector<uint32_t>& palette, const std::string& rows) {
  std::string s = "BM";
  // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
  // palette entry: four colours give 54 + 16 = 70.
  const uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
  BmpU32(s, offset + static_cast<uint32_t>(rows.size())), BmpU32(s, 0), BmpU32(s, offset);
  BmpU32(s, 40), BmpU32(s, static_cast<uint32_t>(width)), BmpU32(s, static_cast<uint32_t>(height));
  // Planes, bits per pixel, compression (0 is uncompressed) and the size of the pixel area. The
  // rows are appended as given, so the caller pads them to four bytes.
  BmpU16(s, 1), BmpU16(s, static_cast<uint32_t>(bits)), BmpU32(s, 0), BmpU32(s, static_cast<uint32_t>(rows.size()));
  BmpU32(s, 0), BmpU32(s, 0), BmpU32(s, static_cast<uint32_t>(palette.size())), BmpU32(s, 0);
  for (uint32_t c : palette) BmpU32(s, c);
  return s + rows;
}

TEST(AppBitmap, TwentyFourBitRowsInEitherOrder) {
  // Red follows x and green follows y, so swapped rows or columns show up: pixel (2, 1) is
  // 0x503C07.
  auto colour = [](int x, int y) { return static_cast<uint32_t>((x * 40) << 16 | (y * 60) << 8 | 7); };
  for (bool topDown : {false, true}) {
    // Three pixels take 9 bytes and are padded to 12, so the reader has to skip the padding as
    // well.
    const BmpImage image = Read(Bmp24(3, 2, colour, topDown));
    ASSERT_EQ(image.nWidth, 3);
    ASSERT_EQ(image.nHeight, 2);
    // The same expectation holds for both row orders, since Pixels runs from the top row down. The
    // reader also sets the top byte to 0xFF.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(image.Pixels[y * 3 + x], 0xFF000000u | colour(x, y)) << topDown;
  }
}

TEST(AppBitmap, IndexedAndSixteenBitDepths) {
  // 2 x 2, bottom-up: the file's first row is the picture's last.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // The rows are strings with an explicit length because they contain zero bytes.
  struct Case {
    int bits;
    std::string rows;
    std::vector<uint32_t> palette;
  };
  const Case cases[] = {
      {1, std::string("\x80\0\0\0\x40\0\0\0", 8), {0x000000, 0xFFFFFF}},       // (0,1) set; (1,0) set
      {4, std::string("\x30\0\0\0\x12\0\0\0", 8), palette},                      // 3 0 / 1 2
      {8, std::string("\x03\x00\0\0\x01\x02\0\0", 8), palette},
  };
  // Top row 1, 2 is red, green and bottom row 3, 0 is blue, black. The 4-bit and 8-bit cases
  // encode this same picture.
  const uint32_t expected4[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
  for (const Case& c : cases) {
    const BmpImage image = Read(Indexed(2, 2, c.bits, c.palette, c.rows));
    // Must stop the test on failure, because the pixels are indexed below.
    ASSERT_EQ(image.Pixels.size(), 4u) << c.bits;
    if (c.bits == 1) {
      EXPECT_EQ(image.Pixels[0], 0xFF000000u);
      EXPECT_EQ(image.Pixels[1], 0xFFFFFFFFu);
      EXPECT_EQ(image.Pixels[2], 0xFFFFFFFFu);
      EXPECT_EQ(image.Pixels[3], 0xFF000000u);
    } else {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(image.Pixels[i], expected4[i]) << c.bits << " " << i;
    }
  }
  // 16 bits are 5-5-5: pure red, and a mid grey whose 5 bits widen to 8.
  const BmpImage sixteen = Read(Indexed(2, 1, 16, {}, std::string("\x00\x7C\x10\x42", 4)));
  // 0x7C00 has all five red bits set, and 31 widens to 255.
  EXPECT_EQ(sixteen.Pixels[0], 0xFFFF0000u);
  // 0x4210 holds 16 in each channel. Repeating the top bits below gives 16 << 3 | 16 >> 2 = 132 =
  // 0x84.
  EXPECT_EQ(sixteen.Pixels[1], 0xFF848484u);
}

TEST(AppBitmap, BrokenFilesAreRefusedForTheirReason) {
  // Four rows of 12 bytes after the 54 header bytes: 102 bytes in all.
  const std::string good = SolidBmp(4, 4, 0x123456);
  // Each patch works on a fresh copy and keeps the length, so a case has just its own defect and
  // the other fields stay in place.
  auto patched = [&](size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  struct Case {
    const char* what;
    std::string bytes;
    BmpRefusal reason;
  };
  // Numbers are little-endian: the height bytes 00 00 01 00 mean 65536, and the pixel offset
  // 0xFFFF lies far behind the 102 bytes. In the palette case the file ends right after the
  // headers, while an 8-bit bitmap with a colour count of 0 stands for 256 entries.
  const Case cases[] = {
      {"empty", "", BmpRefusal::TooShort},
      {"header cut", good.substr(0, 30), BmpRefusal::TooShort},
      {"signature", patched(0, "XM"), BmpRefusal::NotBmp},
      {"info header size", patched(14, std::string("\x07\0\0\0", 4)), BmpRefusal::BadHeader},
      {"zero width", patched(18, std::string("\0\0\0\0", 4)), BmpRefusal::BadHeader},
      {"huge height", patched(22, std::string("\0\0\x01\0", 4)), BmpRefusal::BadHeader},
      {"two planes", patched(26, std::string("\x02\0", 2)), BmpRefusal::BadHeader},
      {"RLE", patched(30, std::string("\x01\0\0\0", 4)), BmpRefusal::Unsupported},
      {"12 bits", patched(28, std::string("\x0C\0", 2)), BmpRefusal::Unsupported},
      {"rows cut", good.substr(0, good.size() - 1), BmpRefusal::TruncatedRows},
      {"offset past end", patched(10, std::string("\xFF\xFF\0\0", 4)), BmpRefusal::TruncatedRows},
      {"palette past end", Indexed(2, 2, 8, {}, "").substr(0, 54) , BmpRefusal::BadPalette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BmpImage image = Read(c.bytes, c.reason);
    // A refused file leaves no partial picture behind.
    EXPECT_TRUE(image.Pixels.empty());
  }
}

TEST(AppBitmap, FileLoadsThroughWindowsPathsIntoASurface) {
  TempDir dir;
  dir.Write("Skin/Back.bmp", SolidBmp(5, 3, 0x204080));
  ScopedCurrentDir here(dir.path());
  // The file was written as Skin/Back.bmp, so the lookup has to accept backslashes and ignore case
  // in both folder and file name.
  cairo_surface_t* surface = AppLoadBitmapFile("skin\\BACK.BMP");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 5);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 3);
  // One pixel is enough for a solid picture; the mask leaves out the top byte, which is not part
  // of the colour.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)) & 0xFFFFFFu, 0x204080u);
  // The caller owns the surface and releases it.
  cairo_surface_destroy(surface);
  EXPECT_EQ(AppLoadBitmapFile("Skin\\Missing.bmp"), nullptr);
  EXPECT_EQ(AppLoadBitmapFile(""), nullptr);
}

}  // namespace
}  // namespace wq7::test
