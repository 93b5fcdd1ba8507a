// The small maps' pictures of the sample data set: "Map\Map001.img" and "Map\Map002.img" (JPEG
// blocks painted from each map's own grids: ground, walls, the house, cover, the lit and the
// shaded patches), "MergeImage\BottomLayer.Img" with the top layer of map 1 (tree crowns and a
// roof edge with alpha over the picture; a faint haze at alpha 150 that the game leaves out),
// "MergeImage\PreviewMap.Img" with both maps at one tenth of their size, and the eight frames
// of the link marker "UI\Map\mappoint_0000".."0007".
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/sampledata/map_data_writer.h"
#include "apps/sampledata/map_picture_writer.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

using sampledata::SampleMapData;
using sampledata::SamplePicture;

// The picture of a map from its attribute bits (walkable 0x01, cover 0x02, light 0x04, shade
// 0x08), with a faint checker of 64-pixel squares so that scrolling shows.
SamplePicture PaintSampleMap(const SampleMapData& m, std::uint8_t groundR, std::uint8_t groundG, std::uint8_t groundB) {
  SamplePicture p = SamplePicture::Filled(m.nWidth, m.nHeight, 70, 50, 40);
  for (int y = 0; y < m.nHeight; ++y)
    for (int x = 0; x < m.nWidth; ++x) {
      const std::uint8_t a = m.Attributes[static_cast<std::size_t>(y) * m.nWidth + x];
      int r = 70, g = 50, b = 40;  // walls and the house
      if (a & 0x01) {
        const int lift = ((x / 64 + y / 64) % 2) ? 12 : 0;
        r = groundR + lift, g = groundG + lift, b = groundB + lift;
      }
      if (a & 0x04) r = 230, g = 210, b = 140;
      if (a & 0x08) r = 30, g = 70, b = 40;
      if (a & 0x02) r = 150, g = 60, b = 50;
      std::uint8_t* px = &p.Rgba[(static_cast<std::size_t>(y) * m.nWidth + x) * 4];
      px[0] = static_cast<std::uint8_t>(r), px[1] = static_cast<std::uint8_t>(g), px[2] = static_cast<std::uint8_t>(b);
    }
  return p;
}

// One tenth of the picture (every tenth pixel).
SamplePicture PreviewOf(const SamplePicture& p) {
  SamplePicture out = SamplePicture::Filled(p.nWidth / 10, p.nHeight / 10, 0, 0, 0);
  for (int y = 0; y < out.nHeight; ++y)
    for (int x = 0; x < out.nWidth; ++x) {
      const std::uint8_t* s = p.At(x * 10, y * 10);
      out.Fill(x, y, x + 1, y + 1, s[0], s[1], s[2]);
    }
  return out;
}

// The top layer of map 1: see-through but for tree crowns (alpha 255), a roof edge (220) and a
// haze (150, below the cut of 200 and so never drawn).
SamplePicture TopLayerOfMapOne(int w, int h) {
  SamplePicture p = SamplePicture::Filled(w, h, 0, 0, 0, 0);
  for (int k = 0; k < 6; ++k) p.Fill(120 + 180 * k, 120, 200 + 180 * k, 180, 40, 110, 50, 255);
  p.Fill(560, 300, 720, 316, 120, 40, 30, 220);
  p.Fill(200, 840, 520, 900, 220, 220, 240, 150);
  return p;
}

std::string MarkerFrameTga(int nFrame) {
  constexpr int kSide = 128;
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = static_cast<char>(kSide), out[14] = static_cast<char>(kSide);
  out[16] = 32;
  out[17] = 0x28;  // top-down, 8 alpha bits
  // A ring whose radius grows with the frame, gold on transparent.
  const int r = 20 + 5 * nFrame;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2, dy = y - kSide / 2, d2 = dx * dx + dy * dy;
      const bool ring = d2 >= (r - 4) * (r - 4) && d2 <= r * r;
      out.push_back(static_cast<char>(ring ? 60 : 0));
      out.push_back(static_cast<char>(ring ? 200 : 0));
      out.push_back(static_cast<char>(ring ? 250 : 0));
      out.push_back(static_cast<char>(ring ? 255 - 20 * nFrame : 0));
    }
  return out;
}

}  // namespace

void WriteMapPictureFiles(SampleDataSet& set) {
  const SampleMapData one = SampleSmallMapData(1), two = SampleSmallMapData(2);
  const SamplePicture pictureOne = PaintSampleMap(one, 90, 140, 70);
  const SamplePicture pictureTwo = PaintSampleMap(two, 150, 130, 100);
  set.WriteFile("Map\\Map001.img", sampledata::MapPictureBytes(pictureOne, one.nBlockWidth, one.nBlockHeight, 90));
  set.WriteFile("Map\\Map002.img", sampledata::MapPictureBytes(pictureTwo, two.nBlockWidth, two.nBlockHeight, 90));
  set.WriteFile("MergeImage\\BottomLayer.Img",
                sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {TopLayerOfMapOne(one.nWidth, one.nHeight)}));
  set.WriteFile("MergeImage\\PreviewMap.Img",
                sampledata::MergedMapImageBytes("WQ7PreviewMap", {PreviewOf(pictureOne), PreviewOf(pictureTwo)}));
  for (int k = 0; k < 8; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "UI\\Map\\mappoint_%04d.tga", k);
    set.WriteFile(name, MarkerFrameTga(k));
  }
}

bool SampleMapTextRecord(int n, std::int32_t* pnWords) {
  // Record 8: the map's name in its panel (39, at 8, 142); record 12: a name label's text,
  // centred on its point. Both show message 1096 ("%s"). Record 321: the map
  // toolbar's tool tip, centred on the cursor as its box is.
  constexpr std::int32_t kNameMessage = 1096;
  constexpr std::int32_t kShadow = 0x1, kShadowCentred = 0x1 | 0x4;
  std::int32_t words[12] = {1, 0, 0, 0, 255, 240, 200, 0, 0, 0, 0, kNameMessage};
  if (n == 8) words[1] = 20, words[2] = 148, words[10] = kShadow;
  else if (n == 12) words[2] = 4, words[10] = kShadowCentred;
  else if (n == 321) words[5] = words[6] = 255, words[10] = kShadowCentred, words[11] = n;  // white, on its box
  else return false;
  for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
  return true;
}
