// The mouse cursor's icon file "bin\menu\WQ7_Cursor.MS" (ID "WQ7Cursor"): an animated icon of
// 18 sequences, one per cursor shape 0..17, each a single 32 x 32 frame of an arrow (white
// with a black outline), stored (LZH method 0) with an alpha plane.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

void WriteCursorFile(SampleDataSet& set) {
  constexpr int kShapes = 18, kSize = 32;
  const int width = kShapes * kSize, height = kSize;
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0x03E0);  // 5-5-5 key green
  std::vector<uint8_t> alpha(pixels.size(), 0);
  for (int s = 0; s < kShapes; ++s)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x <= y / 2 + 1 && x < kSize; ++x) {
        const size_t at = static_cast<size_t>(y) * width + s * kSize + x;
        const bool edge = x == 0 || x == y / 2 + 1 || y == 19;
        pixels[at] = edge ? 0x0000 : 0x7FFF;
        alpha[at] = 255;
      }
  std::string data;
  PutLe32(data, kShapes);          // frames
  PutLe32(data, width);
  PutLe32(data, height);
  PutLe32(data, kShapes * 2 * 4);  // frame list bytes: per shape its frame, then the end marker
  PutLe32(data, kShapes);          // sequences
  for (int s = 0; s < kShapes; ++s) {
    PutLe32(data, s * 2);
    for (int k = 0; k < 3; ++k) PutLe32(data, 0);
    PutLe32(data, 100);  // frame time
    PutLe32(data, 0), PutLe32(data, 0);  // hot spot at the arrow's tip
  }
  for (int s = 0; s < kShapes; ++s) PutLe32(data, s + 1), PutLe32(data, 0);
  for (int s = 0; s < kShapes; ++s) PutLe32(data, s * kSize), PutLe32(data, 0), PutLe32(data, s * kSize + kSize), PutLe32(data, kSize);
  for (uint16_t p : pixels) data.push_back(static_cast<char>(p & 255)), data.push_back(static_cast<char>(p >> 8));
  data.append(alpha.begin(), alpha.end());
  std::string file("WQ7Cursor");
  file.resize(40, '\0');
  PutLe32(file, static_cast<int32_t>(data.size()));
  PutLe32(file, static_cast<int32_t>(data.size()));
  PutLe32(file, 0);  // stored
  file += data;
  set.WriteFile("bin\\menu\\WQ7_Cursor.MS", file);
}
