#include "base/gfx/tga_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/surface_ops.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Tga(int type, int width, int height, int bpp, const Bytes& pixels, const std::string& id = "") {
  wq7::test::LeWriter w;
  w.U8(static_cast<std::uint8_t>(id.size())).U8(0).U8(static_cast<std::uint8_t>(type)).Zeros(9);
  w.U16(static_cast<std::uint16_t>(width)).U16(static_cast<std::uint16_t>(height)).U8(static_cast<std::uint8_t>(bpp)).U8(0);
  w.Bytes(id);
  Bytes out(w.data(), w.data() + w.size());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes Read(const Bytes& file, int to32, int expectedBytes) {
  BYTE* pixels = nullptr;
  int width = 0, height = 0;
  EXPECT_EQ(ReadTGA(file.data(), &pixels, &width, &height, to32, 1, file.size()), 1);
  if (!pixels) return {};
  Bytes out(pixels, pixels + expectedBytes);
  FreeMemory(pixels);
  return out;
}

// 2 x 2, bottom row first in the file: black, blue / white, red (B, G, R).
const Bytes k24 = {0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255};

TEST(TgaReaderTest, Uncompressed24BitToThreeBytesTopDown) {
  EXPECT_EQ(Read(Tga(2, 2, 2, 24, k24, "id"), 0, 12), (Bytes{255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0}));
}

TEST(TgaReaderTest, To32GivesRedFirstAndBlackTransparent) {
  EXPECT_EQ(Read(Tga(2, 2, 2, 24, k24), 1, 16),
            (Bytes{255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255}));
  // 16-bit: blue 5 bits, green, red; 32-bit keeps the file's alpha.
  EXPECT_EQ(Read(Tga(2, 1, 1, 16, {0x1F, 0x7C}), 1, 4), (Bytes{248, 0, 248, 255}));
  EXPECT_EQ(Read(Tga(2, 1, 1, 32, {1, 2, 3, 4}), 1, 4), (Bytes{3, 2, 1, 4}));
}

TEST(TgaReaderTest, RunLengthPacketsContinueAcrossRows) {
  // 3 x 2: run of 4 (0x83) of red, literal 2 (0x01): green, blue.
  Bytes file = Tga(10, 3, 2, 24, {0x83, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0});
  Bytes out = Read(file, 1, 24);
  // File row 0 (bottom): red red red; row 1: red green blue.
  EXPECT_EQ(out, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  //
                        255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
  // (top-down: the file's second row first)
}

TEST(TgaReaderTest, EightBitIndicesAndUnconvertedKinds) {
  EXPECT_EQ(Read(Tga(1, 2, 1, 8, {7, 9}), 1, 2), (Bytes{7, 9}));
  EXPECT_EQ(Read(Tga(2, 2, 1, 8, {7, 9}), 1, 2), (Bytes{7, 9}));
  EXPECT_EQ(Read(Tga(2, 1, 1, 16, {1, 2}), 0, 3), (Bytes{0, 0, 0}));  // not converted: zeroed
}

TEST(TgaReaderTest, ShortFilesFail) {
  Bytes file = Tga(2, 2, 2, 24, k24);
  BYTE* pixels = nullptr;
  for (size_t cut : {size_t{0}, size_t{17}, file.size() - 1}) {
    EXPECT_EQ(ReadTGA(file.data(), &pixels, nullptr, nullptr, 0, 1, cut), 0) << cut;
  }
  Bytes rle = Tga(10, 3, 2, 24, {0x83, 0, 0, 255, 0x01, 0, 255, 0});
  EXPECT_EQ(ReadTGA(rle.data(), &pixels, nullptr, nullptr, 1, 1, rle.size()), 0);
  // A picture far larger than its data is refused before its buffer is made.
  Bytes huge = Tga(10, 65535, 65535, 24, {0xFF, 1, 2, 3});
  EXPECT_EQ(ReadTGA(huge.data(), &pixels, nullptr, nullptr, 1, 1, huge.size()), 0);
  EXPECT_EQ(pixels, nullptr);
}

// Run-length packets of 128 pixels, as many as fill the picture: the data is all there, and the
// picture side is what bounds the buffer.
TEST(TgaReaderTest, PicturesOverTheLargestAreRefusedBeforeTheirBuffer) {
  struct Case {
    int width, height;
    bool reads;
  };
  for (const Case& c : {Case{4096, 4096, true}, Case{4097, 4096, false}, Case{4096, 4097, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Bytes packets;
    for (std::size_t n = 0; n * 128 < static_cast<std::size_t>(c.width) * c.height; ++n)
      packets.insert(packets.end(), {0xFF, 1, 2, 3});
    const Bytes file = Tga(10, c.width, c.height, 24, packets);
    ResetMemoryTracker();
    g_MemoryCheck = 1;
    BYTE* pixels = nullptr;
    const int read = ReadTGA(file.data(), &pixels, nullptr, nullptr, 1, 1, file.size());
    const int peak = GetMemoryTrackerCounters().nPeakBlockBytes;
    FreeMemory(pixels);
    g_MemoryCheck = 0;
    ResetMemoryTracker();
    EXPECT_EQ(read, c.reads ? 1 : 0);
    EXPECT_EQ(peak, c.reads ? c.width * c.height * 4 : 0);
  }
}

TEST(TgaReaderTest, ReadsFiles) {
  wq7::test::TempDir dir;
  Bytes file = Tga(2, 2, 2, 24, k24);
  std::string path = dir.Write("Pic.tga", std::string(file.begin(), file.end())).string();
  BYTE* pixels = nullptr;
  int width = 0, height = 0;
  ASSERT_EQ(ReadTGA(path.c_str(), &pixels, &width, &height, 0, 0), 1);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(pixels[0], 255);
  FreeMemory(pixels);
  EXPECT_EQ(ReadTGA((dir / "none.tga").string().c_str(), &pixels, &width, &height, 0, 0), 0);
}

using TgaSurfaceTest = ScreenFixture;

TEST_F(TgaSurfaceTest, LoadTgaDrawsTheWholePictureAtItsSize) {
  Bytes file = Tga(2, 2, 2, 24, k24);
  CQKSurface* s = LoadTGA(file.data(), 0, 0, 1, 1, file.size());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetColorKey(), 0x07E0);
  EXPECT_EQ(Pixels(s), (std::vector<WORD>{0xFFFF, 0xF800, 0x0000, 0x001F}));
  ReleaseTrackedSurface(s);
  Bytes broken(file.begin(), file.begin() + 20);
  EXPECT_EQ(LoadTGA(broken.data(), 0, 0, 1, 0, broken.size()), nullptr);
  EXPECT_NE(Boxes().back().find("LoadTGA error"), std::string::npos);
}

TEST_F(TgaSurfaceTest, LoadTgaOfAPartDrawsThePicturesTopLeftCorner) {
  // 3 x 2, bottom row first: black, blue, red / white, red, black.
  Bytes file = Tga(2, 3, 2, 24, {0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0});
  CQKSurface* s = LoadTGA(file.data(), 2, 2, 1, 0, file.size());
  ASSERT_NE(s, nullptr);
  std::vector<WORD> pixels = Pixels(s);
  ASSERT_EQ(pixels.size(), 6u);
  // Columns 0 and 1 of both rows: white, red / black, blue.
  EXPECT_EQ((std::vector<WORD>{pixels[0], pixels[1], pixels[3], pixels[4]}),
            (std::vector<WORD>{0xFFFF, 0xF800, 0x0000, 0x001F}));
  ReleaseTrackedSurface(s);
}

}  // namespace
