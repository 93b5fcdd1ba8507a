// Writer of the small maps' data files: ten header words, the attribute grid, four kept words,
// the coarse grid (one byte for each 4 x 4 pixels), and the optional second layer and light
// mask, packed as one ZipLib block. The sample data set, the field tests, the fuzz seeds and
// the route benchmark build their maps with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sampledata {

struct SampleMapData {
  int nWidth = 0, nHeight = 0;
  int nBlockWidth = 64, nBlockHeight = 64;
  int bLineOfSight = 0;
  std::vector<std::uint8_t> Attributes;   // W x H
  std::vector<std::uint8_t> Coarse;       // (W x H) / 16, rows of W / 4
  std::vector<std::uint8_t> SecondLayer;  // W x H, or empty for none
  std::vector<std::uint8_t> LightMask;    // 3 x W x H (red, green, blue), or empty for none

  // A map of the given size, all cells zero, without second layer or light mask.
  static SampleMapData Blank(int nWidth, int nHeight);
  // Sets the attribute bits on the rectangle [left, right) x [top, bottom).
  void SetAttributes(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t bits);
  void ClearAttributes(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t bits);
  // Sets coarse bits on the pixel rectangle (every coarse cell it touches).
  void SetCoarse(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t bits);
  // Sets second-layer bits (making the layer when absent).
  void SetSecondLayer(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t bits);
  // Paints the light mask (making it, all 255 = unlit, when absent).
  void SetLight(int nLeft, int nTop, int nRight, int nBottom, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

// The unpacked file.
std::string MapDataBytes(const SampleMapData& map);
// A ZipLib block: {unpacked size, packed size} then the zlib data.
std::string PackZipLibBlock(std::string_view bytes);

}  // namespace sampledata
