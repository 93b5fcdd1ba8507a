// The system cursors of the mouse pointer: the description file "Cfg_ZV\WinCurIni.xml" (header,
// count 25, item k naming the cursor of shape k-1) and 25 static cursor files "Cursor\*.cur"
// of our own, each one 32 x 32 32-bit image with its hot spot: the arrow (shape 17 and the
// field's other arrows, each with a coloured badge), the wait pointer (12), and the eight
// scroll arrows pointing at the screen edge (2 to 5 and 8 to 11).
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr int kCursorSide = 32;
constexpr int kCursorShapes = 25;

void PutU16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>((v >> 8) & 255));
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

// A picture of 0xAARRGGBB pixels, top row first, with the hot spot.
struct CursorPicture {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kCursorSide * kCursorSide, 0);
  int hotX = 0, hotY = 0;
  void Put(int x, int y, std::uint32_t argb) {
    if (x >= 0 && y >= 0 && x < kCursorSide && y < kCursorSide) pixels[y * kCursorSide + x] = argb;
  }
};

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The pointer arrow with its tip at (0, 0): a white wedge with a black outline.
void DrawArrow(CursorPicture& picture) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= y / 2 + 1; ++x)
      picture.Put(x, y, x == 0 || x == y / 2 + 1 || y == 19 ? kBlack : kWhite);
}

// The wait pointer: an hourglass centred on its hot spot.
void DrawHourglass(CursorPicture& picture) {
  for (int y = 4; y < 28; ++y) {
    const int half = y < 16 ? 16 - y : y - 15;
    for (int x = 16 - half; x <= 15 + half; ++x)
      picture.Put(x, y, x == 16 - half || x == 15 + half || y == 4 || y == 27 ? kBlack : 0xFFE0C060u);
  }
  picture.hotX = picture.hotY = 16;
}

// A scroll arrow pointing along (dx, dy), each -1, 0 or 1, with its tip (the hot spot) at the
// picture's edge in that direction.
void DrawScrollArrow(CursorPicture& picture, int dx, int dy) {
  const int tipX = 16 + dx * 15, tipY = 16 + dy * 15;
  for (int y = 0; y < kCursorSide; ++y)
    for (int x = 0; x < kCursorSide; ++x) {
      // Distance from the tip along the direction and across it.
      const int along = (tipX - x) * dx + (tipY - y) * dy;
      const int across = (x - tipX) * -dy + (y - tipY) * dx;
      // Diagonal steps count twice along and across: the same triangle takes twice the numbers.
      const int length = dx && dy ? 24 : 14;
      const int reach = dx && dy ? along / 2 : along;
      if (along < 0 || along > length || across > reach || -across > reach) continue;
      const bool edge = along == length || across == reach || -across == reach;
      picture.Put(x, y, edge ? kBlack : 0xFF40A0F0u);
    }
  picture.hotX = tipX;
  picture.hotY = tipY;
}

CursorPicture ShapePicture(int shape) {
  CursorPicture picture;
  struct Scroll {
    int shape, dx, dy;
  };
  static const Scroll kScrolls[] = {{2, 0, -1}, {3, 1, -1}, {4, 1, 0},  {5, 1, 1},
                                    {8, 0, 1},  {9, -1, 1}, {10, -1, 0}, {11, -1, -1}};
  for (const Scroll& s : kScrolls)
    if (s.shape == shape) {
      DrawScrollArrow(picture, s.dx, s.dy);
      return picture;
    }
  if (shape == 12) {
    DrawHourglass(picture);
    return picture;
  }
  DrawArrow(picture);
  if (shape != 17) {
    // A badge whose colour tells the shapes apart.
    const std::uint32_t badge = 0xFF000000u | ((shape * 0x47u) & 255) << 16 | ((shape * 0x9Du) & 255) << 8 | 0x80u;
    for (int y = 20; y < 30; ++y)
      for (int x = 14; x < 24; ++x) picture.Put(x, y, y == 20 || y == 29 || x == 14 || x == 23 ? kBlack : badge);
  }
  return picture;
}

// A cursor file (type 2, one image): the bitmap header with the doubled height, the colour rows
// bottom-up, then the mask rows (all 0: the alpha channel decides).
std::string CursorFileBytes(const CursorPicture& picture) {
  std::string image;
  PutU32(image, 40);
  PutU32(image, kCursorSide);
  PutU32(image, kCursorSide * 2);
  PutU16(image, 1);
  PutU16(image, 32);
  for (int i = 0; i < 6; ++i) PutU32(image, 0);
  for (int y = kCursorSide - 1; y >= 0; --y)
    for (int x = 0; x < kCursorSide; ++x) PutU32(image, picture.pixels[y * kCursorSide + x]);
  image.append(static_cast<std::size_t>(kCursorSide) * 4, '\0');
  std::string file;
  PutU16(file, 0);
  PutU16(file, 2);
  PutU16(file, 1);
  file.push_back(static_cast<char>(kCursorSide));
  file.push_back(static_cast<char>(kCursorSide));
  file.push_back(0);
  file.push_back(0);
  PutU16(file, picture.hotX);
  PutU16(file, picture.hotY);
  PutU32(file, static_cast<std::uint32_t>(image.size()));
  PutU32(file, 22);
  return file + image;
}

}  // namespace

void WriteWinCursorFiles(SampleDataSet& set) {
  std::string description = "<?xml version=\"1.0\" encoding=\"Big5\"?>\r\n<CURSOR HEADER=\"WQ7WinCurIdr\" COUNT=\"" +
                            std::to_string(kCursorShapes) + "\">\r\n\t<ITEM";
  // An element's name ends at the first blank: the first item follows one, the others a line end.
  for (int shape = 0; shape < kCursorShapes; ++shape) {
    const std::string name = "Shape" + std::string(shape < 10 ? "0" : "") + std::to_string(shape) + ".cur";
    set.WriteFile("Cursor\\" + name, CursorFileBytes(ShapePicture(shape)));
    description += (shape ? "\r\n\t\tITEM" : " ITEM") + std::to_string(shape + 1) + "=\"" + name + "\"";
  }
  description += "/>\r\n</CURSOR>\r\n";
  set.WriteFile("Cfg_ZV\\WinCurIni.xml", description);
}
