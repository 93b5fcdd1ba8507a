// The map-jump panel's picture "UI\Map\MapJumpBase.tga" (128 x 64): a dark, half-clear plate
// with rounded corners, a gold rim and a thin rule between its title row (y 12) and its
// answer row (y 40), which the field writes over it in red.
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr int kJumpPanelImageWidth = 128, kJumpPanelImageHeight = 64;
constexpr int kJumpPanelImageCorner = 6;

uint32_t JumpPanelPixel(int x, int y) {
  const int w = kJumpPanelImageWidth, h = kJumpPanelImageHeight, r = kJumpPanelImageCorner;
  // Outside the rounded corners: clear.
  const int cx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
  const int cy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
  if (cx * cx + cy * cy > r * r) return 0;
  const bool bRim = x <= 1 || y <= 1 || x >= w - 2 || y >= h - 2 || cx * cx + cy * cy > (r - 2) * (r - 2);
  if (bRim) return 0xFFD8B060u;
  // The rule between the two rows, short of the rim.
  if (y == 34 && x >= 10 && x < w - 10) return 0xC0A08040u;
  // The plate: deep blue growing darker downwards.
  const int shade = 56 - 24 * y / h;
  return 0xC8000000u | static_cast<uint32_t>(shade / 3) << 16 | static_cast<uint32_t>(shade / 2) << 8 |
         static_cast<uint32_t>(shade);
}

}  // namespace

void WriteMapJumpPanelImage(SampleDataSet& set) {
  set.WriteFile("UI\\Map\\MapJumpBase.tga", TgaImage(kJumpPanelImageWidth, kJumpPanelImageHeight, JumpPanelPixel));
}
