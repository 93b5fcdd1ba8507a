/*
 * Builds a small map's grids in memory and turns them into the bytes of its data file. A map
 * starts from Blank, which sizes the attribute and coarse grids; the painting methods then change
 * pixel rectangles, and the two optional layers come into being when first painted. MapDataBytes
 * lays the grids out in a fixed order behind ten header words, and PackZipLibBlock compresses such
 * a string behind its two sizes.
 */
#include "apps/sampledata/map_data_writer.h"

#include <zlib.h>

#include <algorithm>

#include "apps/sampledata/le_append.h"

namespace sampledata {

SampleMapData SampleMapData::Blank(int nWidth, int nHeight) {
  SampleMapData map;
  map.nWidth = nWidth;
  map.nHeight = nHeight;
  map.Attributes.assign(static_cast<size_t>(nWidth) * nHeight, 0);
  // One byte covers 4 x 4 pixels: 1280 x 960 gives 76800 bytes, 240 rows of 320.
  map.Coarse.assign(static_cast<size_t>(nWidth) * nHeight / 16, 0);
  return map;
}

namespace {
// Calls f with the row-major index of each pixel. The rectangle is clipped to the map first, so
// one that is empty or lies outside does nothing.
template <typename F>
void ForCells(const SampleMapData& map, int l, int t, int r, int b, F f) {
  for (int y = std::max(t, 0); y < std::min(b, map.nHeight); ++y)
    for (int x = std::max(l, 0); x < std::min(r, map.nWidth); ++x) f(static_cast<size_t>(y) * map.nWidth + x);
}
}  // namespace

void SampleMapData::SetAttributes(int l, int t, int r, int b, std::uint8_t bits) {
  ForCells(*this, l, t, r, b, [&](size_t i) { Attributes[i] |= bits; });
}

void SampleMapData::ClearAttributes(int l, int t, int r, int b, std::uint8_t bits) {
  ForCells(*this, l, t, r, b, [&](size_t i) { Attributes[i] &= static_cast<std::uint8_t>(~bits); });
}

void SampleMapData::SetCoarse(int l, int t, int r, int b, std::uint8_t bits) {
  const int nStride = nWidth / 4;
  for (int y = std::max(t, 0); y < std::min(b, nHeight); ++y)
    for (int x = std::max(l, 0); x < std::min(r, nWidth); ++x) {
      const size_t i = static_cast<size_t>(y / 4) * nStride + x / 4;
      // The grid's size is rounded down, so with sides that are not multiples of 4 the index can
      // pass its end.
      if (i < Coarse.size()) Coarse[i] |= bits;
    }
}

void SampleMapData::SetSecondLayer(int l, int t, int r, int b, std::uint8_t bits) {
  if (SecondLayer.empty()) SecondLayer.assign(Attributes.size(), 0);
  ForCells(*this, l, t, r, b, [&](size_t i) { SecondLayer[i] |= bits; });
}

void SampleMapData::SetLight(int l, int t, int r, int b, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (LightMask.empty()) LightMask.assign(3 * Attributes.size(), 255);
  ForCells(*this, l, t, r, b, [&](size_t i) {
    LightMask[3 * i] = red;
    LightMask[3 * i + 1] = green;
    LightMask[3 * i + 2] = blue;
  });
}

std::string MapDataBytes(const SampleMapData& map) {
  std::string out;
  const int nAcross = (map.nWidth + map.nBlockWidth - 1) / map.nBlockWidth;
  const int nDown = (map.nHeight + map.nBlockHeight - 1) / map.nBlockHeight;
  // The last two words tell whether a second layer and a light mask follow, since an empty one
  // adds no bytes.
  for (int v : {map.nWidth, map.nHeight, map.nBlockWidth, map.nBlockHeight, nAcross, nDown, 0, map.bLineOfSight,
                map.SecondLayer.empty() ? 0 : 1, map.LightMask.empty() ? 0 : 1})
    PutLe32(out, static_cast<std::uint32_t>(v));
  out.append(map.Attributes.begin(), map.Attributes.end());
  out.append(16, '\0');
  out.append(map.Coarse.begin(), map.Coarse.end());
  out.append(map.SecondLayer.begin(), map.SecondLayer.end());
  out.append(map.LightMask.begin(), map.LightMask.end());
  return out;
}

std::string PackZipLibBlock(std::string_view bytes) {
  uLongf nPacked = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(nPacked, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &nPacked, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 9);
  // compress2 has put the real length in nPacked, which began as the worst-case bound, so the
  // unused tail is cut.
  packed.resize(nPacked);
  std::string out;
  PutLe32(out, static_cast<std::uint32_t>(bytes.size()));
  PutLe32(out, static_cast<std::uint32_t>(nPacked));
  return out + packed;
}

}  // namespace sampledata
