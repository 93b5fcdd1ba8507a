// The reader of a small map's data file ("Map\<name>" after unpacking): ten header words, the
// attribute grid, four kept words, the coarse grid and the optional second layer and light
// mask. MapClass::LoadMapData loads and unpacks the file and hands the bytes here; the parse
// only points into them and says why it refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

// Why a map data file was refused.
enum class MapDataFault {
  kNone = 0,
  kShortHeader,   // fewer than the 40 header bytes
  kBadSize,       // width or height below 1, or a grid larger than any map can be
  kBadBlocks,     // picture block size below 1, or block counts negative or above the map's pixels
  kSizeMismatch,  // the bytes are not exactly what the header's grids need
};

// Header words 1..10 in order, then where each part lies in the parsed bytes.
struct MapDataView {
  std::int32_t nWidth, nHeight;
  std::int32_t nBlockWidth, nBlockHeight;
  std::int32_t nBlocksAcross, nBlocksDown;
  std::int32_t nHeaderWord7;
  std::int32_t bLineOfSight;
  std::int32_t bSecondLayer;
  std::int32_t bLightMask;
  std::size_t nCells;        // W x H
  std::size_t nCoarseBytes;  // (W x H) / 16
  const BYTE* pAttributes;
  std::int32_t dwReserved[4];
  const BYTE* pCoarse;
  const BYTE* pSecondLayer;  // null without a second layer
  const BYTE* pLightMask;    // null without a light mask
};

// The largest map side this reader accepts (a grid byte a pixel).
constexpr std::int32_t kMapDataMaxSide = 16384;
// The byte count a file with this header needs.
std::size_t MapDataFileSize(std::int32_t nWidth, std::int32_t nHeight, bool bSecondLayer, bool bLightMask);
// Parses the unpacked bytes; kNone with the view filled, else the reason (view untouched).
MapDataFault ParseMapData(const BYTE* pData, std::size_t nSize, MapDataView* pView);
