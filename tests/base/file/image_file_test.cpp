/*
 * Checks saving and loading of BMP and JPEG pictures through files in a temporary folder and
 * buffers in memory. The savers take tightly packed 24-bit rows, and the loaders hand back tracked
 * memory that the caller gives to FreeMemory. BMP pixels pass through in stored order, bottom row
 * first, while the JPEG coder takes red first and returns blue first. Damaged or oversized input
 * has to give a null pointer and leave the caller's sizes alone.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/file/jpeg_file.h"
#include "tests/support/jpeg_frame.h"
#include "tests/support/largest_allocation.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LargestAllocation;
using wq7::test::ScopedCurrentDir;
using wq7::test::SetJpegFrameSize;
using wq7::test::TempDir;

using wq7::test::LeU32At;

// Rows are packed without padding. The cast comes first so that the product is formed in size_t
// and not in int.
std::vector<BYTE> Pixels(int width, int height, BYTE r, BYTE g, BYTE b) {
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  return pixels;
}

class ImageFileTest : public ::testing::Test {
 protected:
  TempDir m_Dir;
  // Must stay below m_Dir: it is built from that folder's path and, as the later member, destroyed
  // first, so the current directory is left before the folder goes away.
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(ImageFileTest, SwappingTwiceRestoresThePixels) {
  std::vector<BYTE> pixels = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(SwapRedBlue(2, 1, pixels.data()), 1);
  EXPECT_EQ(pixels, (std::vector<BYTE>{3, 2, 1, 6, 5, 4}));
  SwapRedBlue(2, 1, pixels.data());
  EXPECT_EQ(pixels, (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(SwapRedBlue(0, 1, pixels.data()), 0);
  EXPECT_EQ(SwapRedBlue(1, 0, pixels.data()), 0);
}

// Reads a BMP the way image viewers do: headers, then rows of stride bytes, bottom row first.
TEST_F(ImageFileTest, BmpRowsArePaddedSoEveryWidthIsValid) {
  // The widths cover every remainder of the row length: 3, 6, 9, 12 and 15 bytes are padded to 4,
  // 8, 12, 12 and 16.
  for (int width : {1, 2, 3, 4, 5}) {
    const int height = 2;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
    // Neighbouring bytes differ, so a row written at a shifted position would not compare equal.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7 + 1);
    ASSERT_EQ(SaveBmp24File(width, height, pixels.data(), "shot.bmp"), 1);
    const std::string file = m_Dir.Read("shot.bmp");
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header; the pixel rows follow directly.
    ASSERT_EQ(file.size(), 54 + stride * height) << width;
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(LeU32At(file, 2), file.size());
    EXPECT_EQ(LeU32At(file, 10), 54u);
    EXPECT_EQ(LeU32At(file, 14), 40u);
    EXPECT_EQ(LeU32At(file, 18), static_cast<std::uint32_t>(width));
    EXPECT_EQ(LeU32At(file, 22), static_cast<std::uint32_t>(height));
    EXPECT_EQ(file[26], 1);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(LeU32At(file, 34), stride * height);
    EXPECT_EQ(LeU32At(file, 38), 2880u);
    // The rows are stored in the order given, without flipping. BMP shows the first stored row at
    // the bottom, so a caller has to supply the bottom row first.
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(file.substr(54 + y * stride, width * 3),
                std::string(reinterpret_cast<char*>(pixels.data()) + y * width * 3, width * 3));
  }
}

TEST_F(ImageFileTest, BmpReaderGivesHeadersAndPixelBytes) {
  const auto pixels = Pixels(3, 1, 10, 20, 30);
  ASSERT_EQ(SaveBmp24File(3, 1, pixels.data(), "a.bmp"), 1);
  BmpFileHeader fh{};
  BmpInfoHeader ih{};
  DWORD size = 0;
  BYTE* bytes = LoadBitmapFile("a.bmp", &fh, &ih, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(ih.biWidth, 3);
  // One row of 3 pixels takes 9 bytes and 3 of padding. The size counts the padding, so only the
  // first 9 bytes are compared.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::memcmp(bytes, pixels.data(), 9), 0);
  FreeMemory(bytes);
  // 60 bytes are more than the 54 of the two headers, so the refusal comes from the contents and
  // not from the length.
  m_Dir.Write("b.bmp", std::string(60, 'x'));
  EXPECT_EQ(LoadBitmapFile("b.bmp", &fh, &ih), nullptr);
  EXPECT_STREQ(g_ReportMessage, "b.bmp file format error");
}

TEST_F(ImageFileTest, JpegIsAProgressiveImageOfTheGivenSize) {
  const auto pixels = Pixels(800, 600, 90, 140, 200);
  BYTE* data = nullptr;
  const DWORD size = EncodeJpegToMemory(800, 600, 75, pixels.data(), &data);
  ASSERT_GT(size, 0u);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(cinfo.image_width, 800u);
  EXPECT_EQ(cinfo.image_height, 600u);
  EXPECT_TRUE(cinfo.progressive_mode);
  jpeg_destroy_decompress(&cinfo);
  // The encoder's buffer is released with free, unlike decoded pixels, which go to FreeMemory; the
  // two must not be mixed.
  std::free(data);
}

TEST_F(ImageFileTest, DecodedPixelsAreBlueGreenRed) {
  const auto red = Pixels(16, 8, 255, 0, 0);
  ASSERT_GT(SaveJpegFile(16, 8, 90, red.data(), "red.jpg"), 0u);
  int width = 0, height = 0;
  BYTE* pixels = LoadJpegFile("red.jpg", &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  // Pure red went in as 255, 0, 0 and comes back with red in the third byte. JPEG is lossy, so a
  // deviation of 2 is allowed.
  for (int i = 0; i < width * height; ++i) {
    EXPECT_LE(pixels[i * 3 + 0], 2);
    EXPECT_LE(pixels[i * 3 + 1], 2);
    EXPECT_GE(pixels[i * 3 + 2], 253);
  }
  FreeMemory(pixels);
}

TEST_F(ImageFileTest, CorruptJpegDataGivesNullInsteadOfEndingTheProcess) {
  const auto image = Pixels(64, 64, 1, 2, 3);
  BYTE* data = nullptr;
  const DWORD size = EncodeJpegToMemory(64, 64, 75, image.data(), &data);
  ASSERT_GT(size, 100u);
  std::string bytes(reinterpret_cast<char*>(data), size);
  std::free(data);
  EXPECT_EQ(DecodeJpegFromMemory(reinterpret_cast<const BYTE*>("not a jpeg"), 10), nullptr);
  std::string noHeader = bytes;
  noHeader[1] = 0;  // the start-of-image marker is gone
  EXPECT_EQ(DecodeJpegFromMemory(reinterpret_cast<const BYTE*>(noHeader.data()), static_cast<DWORD>(noHeader.size())), nullptr);
  // The cuts fall inside the headers, in the middle of the image data and just before the two-byte
  // end marker.
  for (std::size_t cut : {std::size_t{20}, bytes.size() / 2, bytes.size() - 2}) {
    BYTE* pixels = DecodeJpegFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(cut));
    if (pixels) FreeMemory(pixels);  // a truncated image may decode with a grey rest: never a crash
  }
}

// The encoder's JPEG of a width x height picture whose frame header declares another size.
std::string JpegDeclaring(int width, int height, std::uint16_t declaredWidth, std::uint16_t declaredHeight) {
  // Only the size in the frame header is changed; the compressed data still belongs to the small
  // picture. A huge size can thus be tried without encoding a huge image.
  const auto image = Pixels(width, height, 10, 20, 30);
  BYTE* data = nullptr;
  const DWORD size = EncodeJpegToMemory(width, height, 75, image.data(), &data);
  std::string bytes(reinterpret_cast<char*>(data), size);
  std::free(data);
  EXPECT_TRUE(SetJpegFrameSize(bytes, 0, declaredWidth, declaredHeight));
  return bytes;
}

TEST_F(ImageFileTest, JpegLargerThanItsBoundIsRefusedBeforeItsPixelsAreAllocated) {
  struct Case {
    const char* what;
    std::uint16_t declaredWidth, declaredHeight;
    int maxWidth, maxHeight;
    bool decodes;
  };
  // The last row shows that a caller can tighten the decoder's own bound but not widen it.
  const Case cases[] = {
      // The progressive picture of a damaged map block: libjpeg alone would want some 12 GB.
      {"63,648 x 62,784 progressive", 63648, 62784, kMaxJpegDecodeSide, kMaxJpegDecodeSide, false},
      {"wider than the decoder's bound", kMaxJpegDecodeSide + 1, 16, kMaxJpegDecodeSide, kMaxJpegDecodeSide, false},
      {"higher than the decoder's bound", 16, kMaxJpegDecodeSide + 1, kMaxJpegDecodeSide, kMaxJpegDecodeSide, false},
      // A cut picture decodes whole (its rest grey): the bound is what keeps it small.
      {"at the decoder's bound", kMaxJpegDecodeSide, 8, kMaxJpegDecodeSide, kMaxJpegDecodeSide, true},
      {"larger than a map block", 33, 32, 32, 32, false},
      {"a map block's own side", 32, 32, 32, 32, true},
      {"a caller's bound above the decoder's", kMaxJpegDecodeSide + 1, 8, 1 << 20, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string jpeg = JpegDeclaring(16, 8, c.declaredWidth, c.declaredHeight);
    ResetMemoryTracker();
    // The tracker counts blocks only while this switch is on, and the reset before it clears the
    // peak of the case before.
    g_MemoryCheck = 1;
    int width = 0, height = 0;
    std::size_t largest = 0;
    BYTE* pixels = nullptr;
    {
      const LargestAllocation scope;
      pixels = DecodeJpegFromMemory(reinterpret_cast<const BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()),
                                    &width, &height, c.maxWidth, c.maxHeight);
      largest = scope.Bytes();
    }
    // Read before the reset below, which would clear it. For an accepted picture the peak is
    // exactly width * height * 3, such as 3072 bytes for 32 x 32.
    const int peak = GetMemoryTrackerCounters().nPeakBlockBytes;
    FreeMemory(pixels);
    g_MemoryCheck = 0;
    ResetMemoryTracker();
    if (c.decodes) {
      EXPECT_NE(pixels, nullptr);
      EXPECT_EQ(width, c.declaredWidth);
      EXPECT_EQ(height, c.declaredHeight);
      EXPECT_EQ(peak, c.declaredWidth * c.declaredHeight * 3);
    } else {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(width, 0);
      EXPECT_EQ(peak, 0);
      // Nor did libjpeg allocate for the declared size (seen in the sanitizer build).
      EXPECT_LT(largest, std::size_t{1} << 20);
    }
  }
}

// A 3x2 picture: the row stored first (shown at the bottom) red, the other blue.
void WriteRedBlueBmp(const char* name) {
  std::vector<BYTE> rows;
  for (int i = 0; i < 3; ++i) rows.insert(rows.end(), {0x00, 0x00, 0xFF});  // B, G, R
  for (int i = 0; i < 3; ++i) rows.insert(rows.end(), {0xFF, 0x00, 0x00});
  ASSERT_EQ(SaveBmp24File(3, 2, rows.data(), name), 1);
}

TEST_F(ImageFileTest, BitmapAs16GivesTopRowFirstInEitherPixelMode) {
  WriteRedBlueBmp("pic.bmp");
  struct Case {
    int is565;
    WORD red, blue;
  } cases[] = {{1, 0xF800, 0x001F}, {0, 0x7C00, 0x001F}};
  // Red is 0xF800 in 5-6-5 and 0x7C00 in 5-5-5, while blue is 0x001F in both, so the red row tells
  // the modes apart.
  for (const auto& c : cases) {
    int width = 0, height = 0;
    WORD* pixels = LoadBitmapAs16("PIC.BMP", &width, &height, c.is565);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(pixels[x], c.blue) << "top row, mode " << c.is565;
      // The output has no row padding, so with a width of 3 the second row starts at index 3.
      EXPECT_EQ(pixels[3 + x], c.red) << "bottom row, mode " << c.is565;
    }
    FreeMemory(pixels);
  }
}

TEST_F(ImageFileTest, BitmapAs16RefusesShortAndMissingFiles) {
  WriteRedBlueBmp("pic.bmp");
  const std::string whole = m_Dir.Read("pic.bmp");
  // Each stored row takes 12 bytes, so the last one keeps only 8 and the reader must refuse it.
  m_Dir.Write("short.bmp", whole.substr(0, whole.size() - 4));  // last row cut
  int width = -1, height = -1;
  EXPECT_EQ(LoadBitmapAs16("short.bmp", &width, &height, 1), nullptr);
  EXPECT_EQ(LoadBitmapAs16("none.bmp", &width, &height, 1), nullptr);
  // Neither failed load may write the sizes: the -1 values set before the calls must survive both.
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
}

}  // namespace
