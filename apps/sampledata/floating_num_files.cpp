// The floating combat numbers' definitions and images.
#include "apps/sampledata/floating_num_files.h"

#include <cstdint>
#include <cstdio>
#include <functional>

#include "apps/sampledata/layout_writer.h"

namespace sampledata {
namespace {

// Builds in memory the billboard XML and the TGA images of five kinds of floating number. One row
// of kFloatingNumLooks drives both, so the texture name and count in a definition agree with the
// images made beside it. FloatingNumFiles walks the rows, adding each definition and then its
// images, which FloatingNumTga fills by asking a pixel function for the colour at each x and y.
constexpr char kFloatingNumFolder[] = "CFG\\FloatingNum\\";
constexpr int kFloatingNumDigitSize = 32;

struct FloatingNumLook {
  const char* pszName;
  const char* pszTexture;
  // Zero makes the kind a mark with one unnumbered image. Otherwise it must not pass 10, since
  // each image index picks a row of kFloatingNumSegments.
  int nTextureCount;
  double fWidth, fHeight;
  std::uint32_t dwColor;  // 0xRRGGBB of the image
  int nLife;
};

// The row index is the kind: it goes into the FT_BB file name, and FloatingNumMarkPixel draws the
// ring for index 2, so moving rows changes both.
const FloatingNumLook kFloatingNumLooks[5] = {
    {"LoseHp", "FT_LoseHp", 10, 18, 24, 0xFF4030, 30}, {"PlusHp", "FT_PlusHp", 10, 18, 24, 0x40FF60, 30},
    {"Miss", "FT_Miss", 0, 48, 24, 0xFFE040, 24},       {"PlusMp", "FT_PlusMp", 10, 18, 24, 0x4090FF, 30},
    {"Bounce", "FT_Bounce", 0, 48, 24, 0x60FFFF, 24},
};

std::string FloatingNumTga(int width, int height, const std::function<std::uint32_t(int, int)>& paint) {
  // The first 12 of 18 header bytes, with image type 2 (uncompressed true colour) at offset 2. The
  // explicit length 3 is needed because a plain literal would end at its first zero byte.
  std::string out = std::string("\0\0\x02", 3) + std::string(9, '\0');
  auto le16 = [&](int v) { out += static_cast<char>(v & 255), out += static_cast<char>((v >> 8) & 255); };
  le16(width);
  le16(height);
  out += '\x20';
  out += '\x28';  // top-left origin, 8 alpha bits
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = paint(x, y);
      // Lowest byte first gives the file's blue, green, red, alpha order: 0xFFFF4030 becomes 30 40
      // FF FF.
      for (int b = 0; b < 4; ++b) out += static_cast<char>((p >> (8 * b)) & 255);
    }
  return out;
}

// Seven segments a..g of each digit, as bits 0..6.
constexpr int kFloatingNumSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A digit in seven thick segments with a dark outline, on a clear ground.
std::uint32_t FloatingNumDigitPixel(int digit, std::uint32_t colour, int x, int y) {
  auto segment = [](int seg, int px, int py) {
    const int l = 7, r = 24, t = 3, m = 15, b = 28, w = 3;
    switch (seg) {
      case 0: return py >= t - w && py <= t + w && px >= l && px <= r;
      case 1: return px >= r - w && px <= r + w && py >= t && py <= m;
      case 2: return px >= r - w && px <= r + w && py >= m && py <= b;
      case 3: return py >= b - w && py <= b + w && px >= l && px <= r;
      case 4: return px >= l - w && px <= l + w && py >= m && py <= b;
      case 5: return px >= l - w && px <= l + w && py >= t && py <= m;
      default: return py >= m - w && py <= m + w && px >= l && px <= r;
    }
  };
  auto lit = [&](int px, int py) {
    for (int s = 0; s < 7; ++s)
      if ((kFloatingNumSegments[digit] >> s) & 1 && segment(s, px, py)) return true;
    return false;
  };
  if (lit(x, y)) return 0xFF000000u | colour;
  // This scan includes the pixel itself, so it must follow the test above, or the whole digit
  // would turn black.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (lit(x + dx, y + dy)) return 0xFF000000u;  // outline
  return 0;
}

// A mark: a ring (miss) or a chevron (bounce) in the colour, 64 x 32.
std::uint32_t FloatingNumMarkPixel(int kind, std::uint32_t colour, int x, int y) {
  const int dx = x - 32, dy = y - 16;
  bool on = false;
  if (kind == 2) {
    // The weights 4 and 16 make the ring twice as wide as high. On the centre row it starts 30
    // pixels from the middle, on the centre column 15.
    const int d2 = dx * dx * 4 + dy * dy * 16;
    on = d2 >= 60 * 60 && d2 <= 76 * 76;
  } else {
    const int ay = dy < 0 ? -dy : dy;
    // The point is at the left and the arms open to the right: row 16 is lit for x 26 to 38, rows
    // 8 and 24 for x 42 to 54.
    on = x >= 8 && x < 56 && (dx - ay * 2 >= -6 && dx - ay * 2 <= 6);
  }
  return on ? 0xFF000000u | colour : 0;
}

}  // namespace

std::string FloatingNumDefinition(int nKind) {
  const FloatingNumLook& k = kFloatingNumLooks[nKind];
  LayoutNode root("Billboard");
  root.Attribute("Name", k.pszName);
  root.Attribute("BlendMode", "ALPHA");
  root.Attribute("Life", k.nLife);
  root.Attribute("Opacity", 0.0);
  const bool bMark = k.nTextureCount == 0;
  // Numbers drift sideways by their mode and rise; marks rise straight up.
  root.Attribute("Velocity", bMark ? "[0, 0], [0, 0], [1.5, 1.5]" : "[-0.5, 0.5], [0, 0], [2.5, 3]");
  // A mark's template element lies 100 below its object: the start position lifts it back.
  root.Add("Position").Attribute("X", 0).Attribute("Y", 0).Attribute("Z", bMark ? 100 : 0);
  root.Add("Size").Attribute("W", k.fWidth).Attribute("H", k.fHeight);
  // The same for each kind, because the images' own pixels carry dwColor.
  root.Add("Color").Attribute("R", 1).Attribute("G", 1).Attribute("B", 1);
  LayoutNode& texture = root.Add("Texture");
  texture.Attribute("Name", k.pszTexture).Attribute("Path", kFloatingNumFolder).Attribute("Count", k.nTextureCount);
  texture.Attribute("Key", 0).Attribute("R", 0).Attribute("G", 0).Attribute("B", 0);
  LayoutNode& keys = root.Add("Key");
  // Must match the number of Key children added below.
  keys.Attribute("Count", 4);
  keys.Add("Key1").Attribute("Opacity", "0, [0.25,0.25]");
  keys.Add("Key2").Attribute("Acceleration", "0, [0,0], [0,0], [-0.12,-0.12]");
  keys.Add("Key3").Attribute("Opacity", "14, [-0.05,-0.05]");
  keys.Add("Key4").Attribute("Resize", bMark ? "14, [-1,-1], [-0.5,-0.5]" : "14, [-0.4,-0.4], [-0.5,-0.5]");
  std::string out = "<?xml version=\"1.0\" encoding=\"big5\"?>\r\n";
  root.WriteTo(out, 0);
  return out;
}

std::vector<std::pair<std::string, std::string>> FloatingNumFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  char name[96];
  for (int kind = 0; kind < 5; ++kind) {
    std::snprintf(name, sizeof name, "%sFT_BB%d.xml", kFloatingNumFolder, kind);
    files.emplace_back(name, FloatingNumDefinition(kind));
    const FloatingNumLook& k = kFloatingNumLooks[kind];
    if (k.nTextureCount == 0) {
      std::snprintf(name, sizeof name, "%s%s.tga", kFloatingNumFolder, k.pszTexture);
      // Capturing by reference works because the painter is called only before FloatingNumTga
      // returns.
      files.emplace_back(name, FloatingNumTga(64, 32, [&](int x, int y) {
                           return FloatingNumMarkPixel(kind, k.dwColor, x, y);
                         }));
      continue;
    }
    for (int d = 0; d < k.nTextureCount; ++d) {
      std::snprintf(name, sizeof name, "%s%s%02d.tga", kFloatingNumFolder, k.pszTexture, d);
      files.emplace_back(name, FloatingNumTga(kFloatingNumDigitSize, kFloatingNumDigitSize, [&](int x, int y) {
                           return FloatingNumDigitPixel(d, k.dwColor, x, y);
                         }));
    }
  }
  return files;
}

}  // namespace sampledata
