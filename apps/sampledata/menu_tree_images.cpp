// The menu trees' connector pieces under "UI\ZVMenu\": MS_LINE_0000.tga .. MS_LINE_0014.tga,
// 8 x 8 TGA, a gold bar 2 pixels wide on a clear ground. Corners join the middles of two edges
// (frame 0 down and right, 2 down and left, 6 up and right, 8 up and left), frame 9 is the
// horizontal line, 10 the vertical one, 11 .. 14 arrow heads pointing up, down, left and right;
// the frames no piece uses show a small square.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr int kTreePieceSize = 8;
constexpr uint32_t kTreeLineColor = 0xFFE0C040u;

// The bar through the middle: rows or columns 3 and 4.
bool TreeMid(int v) { return v == 3 || v == 4; }

bool TreePiecePixel(int nFrame, int x, int y) {
  const bool bRow = TreeMid(y), bColumn = TreeMid(x);
  switch (nFrame) {
    case 0: return (bRow && x >= 3) || (bColumn && y >= 3);  // down and right
    case 2: return (bRow && x <= 4) || (bColumn && y >= 3);  // down and left
    case 6: return (bRow && x >= 3) || (bColumn && y <= 4);  // up and right
    case 8: return (bRow && x <= 4) || (bColumn && y <= 4);  // up and left
    case 9: return bRow;
    case 10: return bColumn;
    case 11: return std::abs(x * 2 - 7) <= y;                          // up
    case 12: return std::abs(x * 2 - 7) <= 7 - y;                      // down
    case 13: return std::abs(y * 2 - 7) <= x;                          // left
    case 14: return std::abs(y * 2 - 7) <= 7 - x;                      // right
    default: return x >= 2 && x <= 5 && y >= 2 && y <= 5;
  }
}

}  // namespace

void WriteMenuTreeImages(SampleDataSet& set) {
  for (int nFrame = 0; nFrame <= 14; ++nFrame) {
    char name[64];
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MS_LINE_%04d.tga", nFrame);
    set.WriteFile(name, TgaImage(kTreePieceSize, kTreePieceSize,
                            [nFrame](int x, int y) { return TreePiecePixel(nFrame, x, y) ? kTreeLineColor : 0u; }));
  }
}
