/*
 * Turns the unpacked bytes of a map file into a set of pointers into them, copying no grid.
 * ParseMapData reads the header words, refuses bad sizes, and compares the byte count with what
 * MapDataFileSize derives from them before it lays the parts out in file order. The view is valid
 * only as long as the caller's bytes.
 */
#include "game/field/map_data_file.h"

#include "base/file/jpeg_file.h"
#include "game/data/data_table.h"

namespace {
constexpr std::size_t kMapDataHeaderSize = 40;
constexpr std::size_t kMapDataReservedSize = 16;
}  // namespace

// A 640 x 480 map with neither optional part needs 40 + 307200 + 16 + 19200 = 326456 bytes.
// ParseMapData bounds the sides first, so the sum fits 32 bits.
std::size_t MapDataFileSize(std::int32_t nWidth, std::int32_t nHeight, bool bSecondLayer, bool bLightMask) {
  const std::size_t nCells = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
  return kMapDataHeaderSize + nCells + kMapDataReservedSize + nCells / 16 + (bSecondLayer ? nCells : 0) +
         (bLightMask ? 3 * nCells : 0);
}

MapDataFault ParseMapData(const BYTE* pData, std::size_t nSize, MapDataView* pView) {
  if (!pData || nSize < kMapDataHeaderSize) return MapDataFault::kShortHeader;
  std::int32_t w[10];
  for (int i = 0; i < 10; ++i) w[i] = ReadTableInt(pData + 4 * i);
  if (w[0] < 1 || w[1] < 1 || w[0] > kMapDataMaxSide || w[1] > kMapDataMaxSide) return MapDataFault::kBadSize;
  // The picture's screen size in blocks divides by the block size; a block is at least a pixel.
  if (w[2] < 1 || w[3] < 1 || w[4] < 0 || w[5] < 0 || w[4] > w[0] || w[5] > w[1])
    return MapDataFault::kBadBlocks;
  // A block is a JPEG picture of the block size, and its decoding buffers are made from it.
  if (w[2] > kMaxJpegDecodeSide || w[3] > kMaxJpegDecodeSide) return MapDataFault::kBadBlocks;
  // Equality, not a minimum: trailing bytes are refused too, and no pointer below needs its own
  // range check.
  if (nSize != MapDataFileSize(w[0], w[1], w[8] != 0, w[9] != 0)) return MapDataFault::kSizeMismatch;
  MapDataView v{};
  v.nWidth = w[0], v.nHeight = w[1], v.nBlockWidth = w[2], v.nBlockHeight = w[3];
  v.nBlocksAcross = w[4], v.nBlocksDown = w[5], v.nHeaderWord7 = w[6];
  v.bLineOfSight = w[7], v.bSecondLayer = w[8], v.bLightMask = w[9];
  v.nCells = static_cast<std::size_t>(w[0]) * static_cast<std::size_t>(w[1]);
  v.nCoarseBytes = v.nCells / 16;
  const BYTE* p = pData + kMapDataHeaderSize;
  v.pAttributes = p;
  p += v.nCells;
  for (int i = 0; i < 4; ++i) v.dwReserved[i] = ReadTableInt(p + 4 * i);
  p += kMapDataReservedSize;
  v.pCoarse = p;
  p += v.nCoarseBytes;
  if (v.bSecondLayer) {
    v.pSecondLayer = p;
    p += v.nCells;
  }
  if (v.bLightMask) v.pLightMask = p;
  *pView = v;
  return MapDataFault::kNone;
}
