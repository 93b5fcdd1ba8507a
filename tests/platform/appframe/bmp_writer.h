// Small BMP files for tests: solid or per-pixel 24-bit bitmaps, bottom-up (or top-down with a
// negative height), written field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wq7::test {

inline void BmpU16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void BmpU32(std::string& s, std::uint32_t v) {
  BmpU16(s, v & 0xFFFF);
  BmpU16(s, v >> 16);
}

// A 24-bit bitmap whose pixel (x, y) (top-down) is colour(x, y) as 0xRRGGBB.
inline std::string Bmp24(int width, int height, const std::function<std::uint32_t(int, int)>& colour,
                         bool topDown = false) {
  const std::uint32_t pitch = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  std::string s = "BM";
  BmpU32(s, 54 + pitch * height), BmpU32(s, 0), BmpU32(s, 54);
  BmpU32(s, 40), BmpU32(s, static_cast<std::uint32_t>(width));
  BmpU32(s, static_cast<std::uint32_t>(topDown ? -height : height));
  BmpU16(s, 1), BmpU16(s, 24), BmpU32(s, 0), BmpU32(s, pitch * height);
  BmpU32(s, 0), BmpU32(s, 0), BmpU32(s, 0), BmpU32(s, 0);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      s += static_cast<char>(c & 255), s += static_cast<char>((c >> 8) & 255), s += static_cast<char>(c >> 16);
    }
    s.append(pitch - static_cast<std::uint32_t>(width) * 3, '\0');
  }
  return s;
}

inline std::string SolidBmp(int width, int height, std::uint32_t rgb) {
  return Bmp24(width, height, [rgb](int, int) { return rgb; });
}

}  // namespace wq7::test
