/*
 * Builds small cursor files byte by byte in memory and checks the pixels, size and hot spot that
 * ReadCursorFile takes from them. Bitmap makes the image, CursorFile puts a directory in front of
 * it, and Read hands the finished bytes to the reader. The image from TwoByTwo is the good file,
 * the frame of the animated cursor and the base that the damage cases overwrite by offset. The
 * last test writes it to a temporary folder and loads it by name.
 */
#include "platform/win32/cursor_file.h"

#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_path.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wq7::test::LeWriter;

// A bitmap image as a cursor file stores it: header (height doubled), colour table, colour
// rows and mask rows, both bottom-up.
std::string Bitmap(int width, int height, int bits, const std::string& palette, const std::string& colorRows,
                   const std::string& maskRows) {
  // The header puts the width at byte 4, the doubled height at 8, the bit depth at 14 and the
  // compression at 16; DamagedFilesAreRefused depends on these offsets. A palette entry takes four
  // bytes, so the 8-byte palette of the 1-bit test gives a colour count of 2.
  LeWriter w;
  w.U32(40).I32(width).I32(height * 2).U16(1).U16(static_cast<std::uint16_t>(bits)).U32(0).U32(0).I32(0).I32(0);
  w.U32(static_cast<std::uint32_t>(palette.size() / 4)).U32(0);
  w.Bytes(palette).Bytes(colorRows).Bytes(maskRows);
  return w.str();
}

// A cursor directory (type 2) holding one image with its hot spot.
std::string CursorFile(const std::string& image, int width, int height, int hotX, int hotY) {
  LeWriter w;
  w.U16(0).U16(2).U16(1);
  w.U8(static_cast<std::uint8_t>(width)).U8(static_cast<std::uint8_t>(height)).U8(0).U8(0);
  w.U16(static_cast<std::uint16_t>(hotX)).U16(static_cast<std::uint16_t>(hotY));
  // The image starts at 22, after 6 bytes of directory header and one 16-byte entry. The size lies
  // at byte 14 of the file and this offset at byte 18.
  w.U32(static_cast<std::uint32_t>(image.size())).U32(22);
  w.Bytes(image);
  return w.str();
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// 2 x 2, 32 bits: bottom row blue, red; top row green, transparent.
std::string TwoByTwo() {
  const std::string colors = Bytes({0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF,   // bottom: blue, red
                                    0, 0xFF, 0, 0xFF, 0, 0, 0, 0});       // top: green, clear
  // Two mask rows padded to four bytes each. No mask bit is set, so the clear pixel has to come
  // from its alpha byte of 0.
  const std::string mask(8, '\0');
  return CursorFile(Bitmap(2, 2, 32, "", colors, mask), 2, 2, 1, 0);
}

bool Read(const std::string& file, CursorImage& image) {
  return ReadCursorFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), image);
}

TEST(CursorFile, ThirtyTwoBitImageTopRowFirstWithHotSpot) {
  CursorImage image;
  ASSERT_TRUE(Read(TwoByTwo(), image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.hotX, 1);
  EXPECT_EQ(image.hotY, 0);
  // The bytes FF 00 00 FF read as the little-endian value 0xFF0000FF, which is opaque blue. The
  // rows come out in the opposite order to the file, so green is first.
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF00FF00u, 0x00000000u, 0xFF0000FFu, 0xFFFF0000u}));
}

TEST(CursorFile, OneBitImageTakesTransparencyFromTheMask) {
  // 8 x 2, palette black and white; top row alternates, bottom row all white; the mask
  // clears the first four pixels of the top row.
  const std::string palette = Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
  // Eight 1-bit pixels fill one byte, padded to four per row. 0x55 is 01010101 from the left, so
  // the top row starts black, white; the mask byte 0xF0 then clears its left half.
  const std::string colors = Bytes({0xFF, 0, 0, 0, 0x55, 0, 0, 0});  // bottom row, then top row
  const std::string mask = Bytes({0x00, 0, 0, 0, 0xF0, 0, 0, 0});
  CursorImage image;
  ASSERT_TRUE(Read(CursorFile(Bitmap(8, 2, 1, palette, colors, mask), 8, 2, 0, 0), image));
  const std::vector<std::uint32_t> top(image.pixels.begin(), image.pixels.begin() + 8);
  EXPECT_EQ(top, (std::vector<std::uint32_t>{0, 0, 0, 0, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(image.pixels[8], 0xFFFFFFFFu);
}

TEST(CursorFile, AnimatedCursorGivesItsFirstFrame) {
  const std::string frame = TwoByTwo();
  LeWriter list;
  list.Bytes("fram").Bytes("icon").U32(static_cast<std::uint32_t>(frame.size())).Bytes(frame);
  LeWriter ani;
  ani.Bytes("RIFF").U32(0).Bytes("ACON");
  ani.Bytes("anih").U32(4).U32(0);  // a header chunk to step over
  ani.Bytes("LIST").U32(static_cast<std::uint32_t>(list.size())).Bytes(list.str());
  // The size can be filled in only once everything is written. It leaves out the first 8 bytes:
  // 130 bytes in all give 122.
  ani.PatchU32(4, static_cast<std::uint32_t>(ani.size() - 8));
  CursorImage image;
  ASSERT_TRUE(Read(ani.str(), image));
  EXPECT_EQ(image.pixels[2], 0xFF0000FFu);
}

TEST(CursorFile, DamagedFilesAreRefused) {
  const std::string good = TwoByTwo();
  // Returns a copy of the good file with some bytes replaced from an offset on, so each damaged
  // file differs in one field. Image fields are given as 22 plus their place in the bitmap header.
  auto with = [&](size_t at, std::initializer_list<int> bytes) {
    std::string s = good;
    for (int b : bytes) s[at++] = static_cast<char>(b);
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"directory cut short", good.substr(0, 20)},
      {"no images", with(4, {0, 0})},
      {"wrong type", with(2, {3, 0})},
      {"image past the end", with(18, {0xF0, 0xFF})},
      {"image cut short", good.substr(0, good.size() - 1)},
      {"compressed", with(22 + 16, {1})},
      {"bit depth 16", with(22 + 14, {16})},
      {"width 0", with(22 + 4, {0})},
      {"odd height", with(22 + 8, {3})},
      {"riff without frames", Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'})},
      {"riff chunk too long", Bytes({'R', 'I', 'F', 'F', 12, 0, 0, 0, 'A', 'C', 'O', 'N', 'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0})},
  };
  for (const auto& c : cases) {
    CursorImage image;
    EXPECT_FALSE(Read(c.file, image)) << c.what;
  }
}

TEST(CursorFile, LoadCursorFromFileFindsThePathWithoutCase) {
  ResetWin32ForTests();
  wq7::test::TempDir dir;
  wq7::test::ScopedCurrentDir cwd(dir.path());
  dir.Write("Cursor/arrow.cur", TwoByTwo());
  dir.Write("Cursor/broken.cur", "not a cursor");
  // The files were written behind the path resolver's back, so what it remembers of the folder is
  // dropped before the lookup.
  FlushWin32PathCache();
  HCURSOR cursor = LoadCursorFromFileA("cursor\\ARROW.CUR");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(LoadCursorFromFileA("Cursor\\missing.cur"), nullptr);
  EXPECT_EQ(LoadCursorFromFileA("Cursor\\broken.cur"), nullptr);
  SetCursor(cursor);
  EXPECT_EQ(GetCursor(), cursor);
  EXPECT_TRUE(DestroyCursor(cursor));
  ResetWin32ForTests();
}

}  // namespace
