// The map thumbnails of the save list, "MergeImage\SaveMap.Img": one small picture per map id
// (a sky-to-ground gradient with a coloured band that tells the maps apart), packed as LZH
// blocks behind a 44-byte head and 16-byte entries {width, height, data offset, packed size}.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apps/lh5pack/lh5_encoder.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr int kThumbnailMaps = 8;
constexpr int kThumbnailWidth = 96;
constexpr int kThumbnailHeight = 72;

void PutWord(std::string& out, std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

// Pixels of map id n as 32-bit ARGB words, little-endian.
std::vector<std::uint8_t> ThumbnailPixels(int n) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(kThumbnailWidth * kThumbnailHeight * 4);
  const std::uint8_t band[3] = {static_cast<std::uint8_t>(60 * n % 256), static_cast<std::uint8_t>(200 - 20 * n),
                                static_cast<std::uint8_t>(40 + 25 * n)};
  for (int y = 0; y < kThumbnailHeight; ++y)
    for (int x = 0; x < kThumbnailWidth; ++x) {
      const bool bBand = y > kThumbnailHeight / 2 && y < kThumbnailHeight / 2 + 12;
      const auto shade = static_cast<std::uint8_t>(90 + y * 2);
      const std::uint8_t b = bBand ? band[0] : static_cast<std::uint8_t>(255 - y * 2);
      const std::uint8_t g = bBand ? band[1] : shade;
      const std::uint8_t r = bBand ? band[2] : static_cast<std::uint8_t>(x + 60);
      pixels.insert(pixels.end(), {b, g, r, 255});
    }
  return pixels;
}

}  // namespace

void WriteSaveMapImages(SampleDataSet& set) {
  std::string file(44 + 16 * kThumbnailMaps, '\0');
  std::memcpy(file.data(), "WQ7SaveMap", 10);
  PutWord(file, 40, kThumbnailMaps);
  for (int n = 1; n <= kThumbnailMaps; ++n) {
    const std::vector<std::uint8_t> pixels = ThumbnailPixels(n);
    const std::vector<std::uint8_t> block = lh5::MakeLzhBlock(pixels.data(), pixels.size());
    const std::size_t at = 44 + 16 * static_cast<std::size_t>(n - 1);
    PutWord(file, at, kThumbnailWidth);
    PutWord(file, at + 4, kThumbnailHeight);
    PutWord(file, at + 8, static_cast<std::uint32_t>(file.size()));
    PutWord(file, at + 12, static_cast<std::uint32_t>(block.size()));
    file.append(reinterpret_cast<const char*>(block.data()), block.size());
  }
  set.WriteFile("MergeImage\\SaveMap.Img", file);
}

