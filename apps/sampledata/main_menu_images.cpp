// The main menu's sample images under "UI\ZVMenu\": the digit strip MM_Digit0000..0009 (16 x 24,
// light digits 0..9 on transparency), the portraits MM_Face0000..0015 (40 x 40: a coloured face
// per man id 1..8, the expansion's eight with a light band below) and the portrait frame
// MM_Frame.tga (48 x 48, a gold border round a dark square).
#include <cstdint>
#include <cstdio>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

// Digits 0..9 as 3 x 5 cells, one row per 3 bits (the top row in the high bits).
constexpr uint16_t kDigitRows[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

bool DigitCell(int digit, int x, int y) {
  // Cells of 4 x 4 pixels, the glyph at (2, 2).
  const int cx = (x - 2) / 4, cy = (y - 2) / 4;
  if (x < 2 || y < 2 || cx > 2 || cy > 4) return false;
  return (kDigitRows[digit] >> ((4 - cy) * 3 + (2 - cx))) & 1;
}

constexpr uint32_t kFaceColours[8] = {0xFFD04030u, 0xFF40A040u, 0xFF3060D0u, 0xFFD0A020u,
                                      0xFFA040C0u, 0xFF30B0B0u, 0xFFE07020u, 0xFF808080u};

uint32_t FacePixel(int n, int x, int y) {
  const int dx = x - 20, dy = y - 18;
  if (n >= 8 && y >= 34) return 0xFFF0F0F0u;
  if (dx * dx + dy * dy > 15 * 15) return 0xFF202020u;
  // Two eyes.
  if (y >= 12 && y < 16 && ((x >= 13 && x < 17) || (x >= 23 && x < 27))) return 0xFF000000u;
  return kFaceColours[n % 8];
}

}  // namespace

void WriteMainMenuImages(SampleDataSet& set) {
  char name[64];
  for (int d = 0; d < 10; ++d) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Digit%04d.tga", d);
    set.WriteFile(name, TgaImage(16, 24, [d](int x, int y) { return DigitCell(d, x, y) ? 0xFFFFF0C8u : 0u; }));
  }
  for (int n = 0; n < 16; ++n) {
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MM_Face%04d.tga", n);
    set.WriteFile(name, TgaImage(40, 40, [n](int x, int y) { return FacePixel(n, x, y); }));
  }
  set.WriteFile("UI\\ZVMenu\\MM_Frame.tga", TgaImage(48, 48, [](int x, int y) {
    const bool bBorder = x < 2 || y < 2 || x >= 46 || y >= 46;
    return bBorder ? 0xFFE0B030u : 0xFF181820u;
  }));
}
