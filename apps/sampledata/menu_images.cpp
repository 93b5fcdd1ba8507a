// The number image "Font\Ch\Num.Img" (ID "JXSpecNumber"): a menu image set of 9 number sets
// of 14 items (digits 0 to 9, "/", "+", "=", "*"), each item an 8 x 12 cell with a simple
// seven-segment drawing in the set's colour, stored (LZH method 0) with an alpha plane.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

// Segments a b c d e f g of each digit, then the four signs as patterns of their own.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
}  // namespace

void WriteMenuImages(SampleDataSet& set) {
  constexpr int kSets = 9, kItems = 14, kW = 8, kH = 12;
  const int width = kSets * kItems * kW, height = kH;
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0x03E0);  // 5-5-5 key green
  std::vector<uint8_t> alpha(pixels.size(), 0);
  std::string data;
  PutLe32(data, kSets * kItems);
  PutLe32(data, width);
  PutLe32(data, height);
  for (int s = 0; s < kSets; ++s) {
    const uint16_t colour = static_cast<uint16_t>(((31 - s * 2) << 10) | ((10 + s * 2) << 5) | (s * 3));
    for (int k = 0; k < kItems; ++k) {
      int left = (s * kItems + k) * kW;
      PutLe32(data, left), PutLe32(data, 0), PutLe32(data, left + kW), PutLe32(data, kH);
      auto plot = [&](int x, int y) {
        size_t at = static_cast<size_t>(y) * width + left + x;
        pixels[at] = colour;
        alpha[at] = 255;
      };
      uint8_t seg = k < 10 ? kSegments[k] : 0;
      for (int x = 1; x < 7; ++x) {
        if (seg & 0x01) plot(x, 1);
        if (seg & 0x40 || k == 11 || k == 12) plot(x, 5);
        if (seg & 0x08) plot(x, 10);
        if (k == 12) plot(x, 8);
      }
      for (int y = 1; y < 11; ++y) {
        bool upper = y <= 5;
        if (upper && (seg & 0x20)) plot(1, y);
        if (upper && (seg & 0x02)) plot(6, y);
        if (!upper && (seg & 0x10)) plot(1, y);
        if (!upper && (seg & 0x04)) plot(6, y);
        if (k == 10) plot(6 - (y - 1) * 5 / 9, y);
        if (k == 11 && y >= 2 && y <= 8) plot(3, y);
        if (k == 13 && y >= 2 && y <= 8) plot(1 + (y - 2) * 5 / 6, y), plot(6 - (y - 2) * 5 / 6, y);
      }
    }
  }
  for (uint16_t p : pixels) data.push_back(static_cast<char>(p & 255)), data.push_back(static_cast<char>(p >> 8));
  data.append(alpha.begin(), alpha.end());
  std::string file("JXSpecNumber");
  file.resize(40, '\0');
  PutLe32(file, static_cast<int32_t>(data.size()));
  PutLe32(file, static_cast<int32_t>(data.size()));
  PutLe32(file, 0);  // stored
  file += data;
  set.WriteFile("Font\\Ch\\Num.Img", file);
}
