// The reader of a small map's picture file ("Map\<name>.img", loose): a table of 12-byte block
// entries {unused, offset in the data area, size}, one a block in row order, then the data
// area of JPEG blocks whose size the last entry gives. The block count comes from the map's
// data file. MapClass::LoadingMapImage loads the file and hands the bytes here; the parse only
// points into them and says why it refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

// Why a picture file was refused.
enum class MapPictureFault {
  kNone = 0,
  kNoBlocks,     // a block count below 1
  kShortTable,   // fewer bytes than the block table
  kShortData,    // the data area that the last entry names runs past the file
  kBadEntry,     // an entry whose JPEG data lies outside the data area
};

struct MapPictureView {
  const BYTE* pTable;     // 12 x nBlocks bytes
  std::size_t nBlocks;
  const BYTE* pData;      // the data area
  std::size_t nDataSize;  // last entry's offset + size
};

// One block's JPEG data inside the data area.
struct MapPictureBlock {
  std::uint32_t dwOffset;
  std::uint32_t dwSize;
};

// Parses the file for nBlocks blocks; kNone with the view filled, else the reason.
MapPictureFault ParseMapPicture(const BYTE* pData, std::size_t nSize, std::size_t nBlocks, MapPictureView* pView);
// Entry k of a table of 12-byte entries (k below the table's count).
MapPictureBlock GetMapPictureBlock(const BYTE* pTable, std::size_t k);
