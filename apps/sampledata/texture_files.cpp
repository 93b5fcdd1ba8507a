// Sample textures, drawn in code: small patterns that show at a glance which file was loaded.
#include "apps/sampledata/texture_files.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

using Painter = ImagePainter;

// A 24-bit BMP (rows bottom up, padded to four bytes).
std::string Bmp(int width, int height, const Painter& paint) {
  const int row = (width * 3 + 3) & ~3;
  std::string out = "BM";
  PutLe32(out, static_cast<uint32_t>(54 + row * height));
  PutLe32(out, 0);
  PutLe32(out, 54);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) PutLe32(out, v);
  PutLe16(out, 1);
  PutLe16(out, 24);
  for (int i = 0; i < 6; ++i) PutLe32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = paint(x, y);
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>((c >> 8) & 0xFF);
      out += static_cast<char>((c >> 16) & 0xFF);
    }
    out.append(static_cast<size_t>(row - width * 3), '\0');
  }
  return out;
}

uint32_t Checker(int x, int y, int cell, uint32_t a, uint32_t b) { return ((x / cell + y / cell) & 1) ? a : b; }

}  // namespace

std::string TgaImage(int width, int height, const ImagePainter& paint) {
  std::string out;
  out += std::string("\0\0\x02", 3) + std::string(9, '\0');
  PutLe16(out, static_cast<uint32_t>(width));
  PutLe16(out, static_cast<uint32_t>(height));
  out += '\x20';
  out += '\x28';  // top-left origin, 8 alpha bits
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PutLe32(out, paint(x, y));
  return out;
}

std::string OpaqueTgaImage(int width, int height, const ImagePainter& paint) {
  std::string out;
  out += std::string("\0\0\x02", 3) + std::string(9, '\0');
  PutLe16(out, static_cast<uint32_t>(width));
  PutLe16(out, static_cast<uint32_t>(height));
  out += '\x18';
  out += '\x20';  // top-left origin, no alpha bits
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = paint(x, y);
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>((c >> 8) & 0xFF);
      out += static_cast<char>((c >> 16) & 0xFF);
    }
  return out;
}

std::string DdsImage(int width, int height, const ImagePainter& paint) {
  std::string out = "DDS ";
  for (uint32_t v : {124u, 0x100Fu, static_cast<uint32_t>(height), static_cast<uint32_t>(width),
                     static_cast<uint32_t>(width) * 4, 0u, 1u})
    PutLe32(out, v);
  out += std::string(44, '\0');
  for (uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x1000u, 0u, 0u, 0u, 0u})
    PutLe32(out, v);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PutLe32(out, paint(x, y));
  return out;
}

void WriteTextureFiles(SampleDataSet& set) {
  set.WriteFile("Texture\\stone.tga",
                TgaImage(64, 64, [](int x, int y) { return Checker(x, y, 8, 0xFF808080, 0xFFA0A0A0); }));
  // The small variant: half the size, a coarser pattern, so it shows when "TexSize=1" is on.
  set.WriteFile("Texture\\s_stone.tga",
                TgaImage(32, 32, [](int x, int y) { return Checker(x, y, 8, 0xFF606060, 0xFFC0C0C0); }));
  set.WriteFile("Texture\\wood.dds", DdsImage(64, 64, [](int x, int) {
                  return (x / 4) % 3 == 0 ? 0xFF6B4226u : 0xFF8B5A2Bu;
                }));
  set.WriteFile("Texture\\grass.bmp", Bmp(32, 32, [](int x, int y) {
                  return ((x * 7 + y * 3) % 5) == 0 ? 0xFF40A040u : 0xFF308030u;
                }));
  // Four frames of a wave moving right, named "%s%04d".
  for (int frame = 0; frame < 4; ++frame) {
    char name[40];
    std::snprintf(name, sizeof name, "Texture\\water%04d.tga", frame);
    set.WriteFile(name, TgaImage(32, 32, [frame](int x, int) {
                    return ((x + frame * 8) / 8) % 2 ? 0xFF2060C0u : 0xFF4080E0u;
                  }));
  }
  // A leaf and its alpha map: the map's green channel is the leaf's alpha (a disc).
  set.WriteFile("Texture\\leaf.tga", TgaImage(32, 32, [](int, int y) { return y < 16 ? 0xFF30A030u : 0xFF208020u; }));
  set.WriteFile("Texture\\leaf_a.bmp", Bmp(32, 32, [](int x, int y) {
                  const int dx = x - 16, dy = y - 16;
                  return dx * dx + dy * dy < 196 ? 0xFFFFFFFFu : 0xFF000000u;
                }));
  // A cube cross of edge 32, one colour per face; the -Z cell (column 2, row 0) carries a
  // white corner mark at its top left, which the device copy turns to the bottom right.
  static constexpr uint32_t kFaces[2][3] = {{0xFF804000, 0xFF80C0FF, 0xFF0000C0}, {0xFF800000, 0xFF00C000, 0xFFC00000}};
  set.WriteFile("Texture\\sky.tga", TgaImage(96, 64, [](int x, int y) {
                  if (x >= 64 && x < 68 && y < 4) return 0xFFFFFFFFu;
                  return kFaces[y / 32][x / 32];
                }));
  // The full-screen fades' plain colours, found through the texture path "UI\FsFx\".
  const std::pair<const char*, uint32_t> kFadeColors[] = {
      {"FS_White", 0xFFFFFFFFu}, {"FS_Black", 0xFF000000u}, {"FS_Red", 0xFFFF0000u}};
  for (const auto& colour : kFadeColors) {
    const uint32_t argb = colour.second;
    set.WriteFile(std::string("UI\\FsFx\\") + colour.first + ".tga", TgaImage(8, 8, [argb](int, int) { return argb; }));
  }
}
