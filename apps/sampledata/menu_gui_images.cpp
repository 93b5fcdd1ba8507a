// The menu dialogs' sample images under "UI\ZVMenu\": a panel as DDS (MG_Panel.dds, 64 x 32,
// blue with a light frame), a 4 x 1 grid of button faces as TGA (MG_Grid.tga, 128 x 32: cells
// grey, gold, red, dark), a check mark (MG_Check.tga, 16 x 16), a radio mark (MG_Radio.tga, 16 x 16) and a strip of three frame files
// (MG_Frame0000.tga .. MG_Frame0002.tga, 16 x 16: red, green, blue).
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

bool OnFrame(int x, int y, int width, int height, int border) {
  return x < border || y < border || x >= width - border || y >= height - border;
}

}  // namespace

void WriteMenuGuiImages(SampleDataSet& set) {
  set.WriteFile("UI\\ZVMenu\\MG_Panel.dds", DdsImage(64, 32, [](int x, int y) {
    return OnFrame(x, y, 64, 32, 2) ? 0xFFC8D8F0u : 0xFF203C78u;
  }));
  static constexpr uint32_t kCells[4] = {0xFF808890u, 0xFFE0B030u, 0xFFC03020u, 0xFF303030u};
  set.WriteFile("UI\\ZVMenu\\MG_Grid.tga", TgaImage(128, 32, [](int x, int y) {
    return OnFrame(x % 32, y, 32, 32, 1) ? 0xFF101010u : kCells[x / 32];
  }));
  set.WriteFile("UI\\ZVMenu\\MG_Check.tga", TgaImage(16, 16, [](int x, int y) {
    const bool bMark = (x >= 3 && x <= 7 && y == x + 5) || (x >= 7 && x <= 13 && y == 19 - x);
    return bMark ? 0xFF20E040u : 0x00000000u;
  }));
  // The radio buttons' mark: a green dot ringed in black, clear around it.
  set.WriteFile("UI\\ZVMenu\\MG_Radio.tga", TgaImage(16, 16, [](int x, int y) {
    const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);  // 4 x the squared distance
    return d <= 100 ? 0xFF30F050u : d <= 144 ? 0xFF101010u : 0x00000000u;
  }));
  static constexpr uint32_t kFrames[3] = {0xFFE03030u, 0xFF30E030u, 0xFF3030E0u};
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MG_Frame%04d.tga", i);
    set.WriteFile(name, TgaImage(16, 16, [i](int, int) { return kFrames[i]; }));
  }
}
