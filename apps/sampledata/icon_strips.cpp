// The four icon strips of the sample set (merged image files, 5-6-5 pixels with the pure green
// colour key around each icon): the big (32 x 32) and small (16 x 16) item icons for item ids
// 1..520, and the big and small skill icons (abilities, then martial arts). The expansion has
// its own big skill strip with a gold border. The stones and the heals sparkle over three frames.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/merged_image_file.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

using sampledata::IconFrame;
using sampledata::IconFrames;

constexpr int kItemIcons = 520;
constexpr std::uint16_t kColorKey = 0x07E0;

constexpr std::uint16_t Rgb565(int r, int g, int b) {
  return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// A filled square with a border on the colour key, and for animated icons a white spark that
// moves along the diagonal with the frame number.
IconFrame Icon(int size, std::uint16_t fill, std::uint16_t border, int frame, bool spark) {
  IconFrame pixels(static_cast<std::size_t>(size) * size, kColorKey);
  const int margin = size / 8;
  for (int y = margin; y < size - margin; ++y)
    for (int x = margin; x < size - margin; ++x) {
      const bool edge = x == margin || y == margin || x == size - margin - 1 || y == size - margin - 1;
      pixels[static_cast<std::size_t>(y) * size + x] = edge ? border : fill;
    }
  if (spark) {
    const int at = margin + 1 + frame * (size - 2 * margin - 4) / 2;
    for (int y = at; y < at + 2; ++y)
      for (int x = at; x < at + 2; ++x) pixels[static_cast<std::size_t>(y) * size + x] = Rgb565(255, 255, 255);
  }
  return pixels;
}

IconFrames Frames(int size, std::uint16_t fill, std::uint16_t border, bool animated) {
  if (!animated) return {Icon(size, fill, border, 0, false)};
  return {Icon(size, fill, border, 0, true), Icon(size, fill, border, 1, true), Icon(size, fill, border, 2, true)};
}

// The item kinds of the sample item table by id: consumables and materials, weapons, armour,
// soul stones, battle items, pet foods; other ids are empty records and get a grey tile.
std::uint16_t ItemColor(int id) {
  if (id <= 11) return Rgb565(60 + 15 * id, 160, 80);
  if (id <= 23) return Rgb565(170, 175, 190);
  if (id <= 35) return Rgb565(140, 95, 50);
  if (id <= 47) return Rgb565(40 + 15 * (id - 36), 60, 220 - 10 * (id - 36));
  if (id <= 59) return Rgb565(210, 50, 40);
  if (id >= 511) return Rgb565(230, 200, 60);
  return Rgb565(96, 96, 96);
}

bool ItemSparkles(int id) { return id == 9 || id == 11 || (id >= 36 && id <= 38); }

std::string ItemStrip(const char* id, int size) {
  std::vector<IconFrames> icons;
  for (int item = 1; item <= kItemIcons; ++item)
    icons.push_back(Frames(size, ItemColor(item), Rgb565(30, 30, 30), ItemSparkles(item)));
  return sampledata::MakeMergedImageFile(id, size, size, icons);
}

// Abilities in blues, martial arts in reds; the heals (arts 4 and 5) sparkle.
std::string SkillStrip(const char* id, int size, std::uint16_t border) {
  std::vector<IconFrames> icons;
  for (int a = 1; a <= SampleAbilityCount(); ++a) icons.push_back(Frames(size, Rgb565(40, 80 + 10 * a, 200), border, false));
  for (int m = 1; m <= SampleMartialArtCount(); ++m)
    icons.push_back(Frames(size, Rgb565(200, 40 + 8 * m, 40), border, m == 4 || m == 5));
  return sampledata::MakeMergedImageFile(id, size, size, icons);
}

}  // namespace

void WriteIconStrips(SampleDataSet& set) {
  set.WriteFile("MergeImage\\Items.Img", ItemStrip("JXItemImage", 32));
  set.WriteFile("MergeImage\\SmallItems.Img", ItemStrip("JXSmallItemImage", 16));
  set.WriteFile("MergeImage\\MartialArtIcon.IMG", SkillStrip("JXMartialArtIcon", 32, Rgb565(30, 30, 30)));
  set.WriteFile("ZV\\MergeImage\\MartialArtIcon.IMG", SkillStrip("JXMartialArtIcon", 32, Rgb565(230, 190, 40)));
  set.WriteFile("MergeImage\\MartialArtSmallIcon.IMG", SkillStrip("JXMartialArtSmallIcon", 16, Rgb565(30, 30, 30)));
}
