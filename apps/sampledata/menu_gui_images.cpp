// The menu dialogs' sample images under "UI\ZVMenu\": a panel as DDS (MG_Panel.dds, 64 x 32,
// blue with a light frame), a 4 x 1 grid of button faces as TGA (MG_Grid.tga, 128 x 32: cells
// grey, gold, red, dark), a check mark (MG_Check.tga, 16 x 16) and a strip of three frame files
// (MG_Frame0000.tga .. MG_Frame0002.tga, 16 x 16: red, green, blue).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "apps/sampledata/sample_data_set.h"

namespace {

using MenuPainter = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB, y down

void MenuPut32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Uncompressed 32-bit TGA, first row at the top.
std::string MenuTga(int width, int height, const MenuPainter& paint) {
  std::string out("\0\0\x02", 3);
  out += std::string(9, '\0');
  out += static_cast<char>(width & 0xFF), out += static_cast<char>(width >> 8);
  out += static_cast<char>(height & 0xFF), out += static_cast<char>(height >> 8);
  out += '\x20';
  out += '\x28';
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) MenuPut32(out, paint(x, y));
  return out;
}

// Uncompressed A8R8G8B8 DDS.
std::string MenuDds(int width, int height, const MenuPainter& paint) {
  std::string out = "DDS ";
  for (uint32_t v : {124u, 0x100Fu, static_cast<uint32_t>(height), static_cast<uint32_t>(width),
                     static_cast<uint32_t>(width) * 4, 0u, 1u})
    MenuPut32(out, v);
  out += std::string(44, '\0');
  for (uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x1000u, 0u, 0u, 0u, 0u})
    MenuPut32(out, v);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) MenuPut32(out, paint(x, y));
  return out;
}

bool OnFrame(int x, int y, int width, int height, int border) {
  return x < border || y < border || x >= width - border || y >= height - border;
}

}  // namespace

void WriteMenuGuiImages(SampleDataSet& set) {
  set.WriteFile("UI\\ZVMenu\\MG_Panel.dds", MenuDds(64, 32, [](int x, int y) {
    return OnFrame(x, y, 64, 32, 2) ? 0xFFC8D8F0u : 0xFF203C78u;
  }));
  static constexpr uint32_t kCells[4] = {0xFF808890u, 0xFFE0B030u, 0xFFC03020u, 0xFF303030u};
  set.WriteFile("UI\\ZVMenu\\MG_Grid.tga", MenuTga(128, 32, [](int x, int y) {
    return OnFrame(x % 32, y, 32, 32, 1) ? 0xFF101010u : kCells[x / 32];
  }));
  set.WriteFile("UI\\ZVMenu\\MG_Check.tga", MenuTga(16, 16, [](int x, int y) {
    const bool bMark = (x >= 3 && x <= 7 && y == x + 5) || (x >= 7 && x <= 13 && y == 19 - x);
    return bMark ? 0xFF20E040u : 0x00000000u;
  }));
  static constexpr uint32_t kFrames[3] = {0xFFE03030u, 0xFF30E030u, 0xFF3030E0u};
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\MG_Frame%04d.tga", i);
    set.WriteFile(name, MenuTga(16, 16, [i](int, int) { return kFrames[i]; }));
  }
}
