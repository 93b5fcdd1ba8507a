/*
 * Turns a picture file's bytes into a view of its block table and data area without copying, so
 * the view is valid only while the caller keeps those bytes. The view is filled only after every
 * entry has passed.
 */
#include "game/field/map_picture_file.h"

#include "base/core/byte_order.h"

namespace {
constexpr std::size_t kMapPictureEntryBytes = 12;
}  // namespace

MapPictureBlock GetMapPictureBlock(const BYTE* pTable, std::size_t k) {
  const BYTE* p = pTable + k * kMapPictureEntryBytes;
  return MapPictureBlock{Le32(p + 4), Le32(p + 8)};
}

MapPictureFault ParseMapPicture(const BYTE* pData, std::size_t nSize, std::size_t nBlocks, MapPictureView* pView) {
  if (nBlocks < 1) return MapPictureFault::kNoBlocks;
  // Dividing avoids an overflow in nBlocks x 12; 100 bytes hold at most 8 entries.
  if (nBlocks > nSize / kMapPictureEntryBytes) return MapPictureFault::kShortTable;
  const std::size_t nTable = nBlocks * kMapPictureEntryBytes;
  const std::size_t nLeft = nSize - nTable;
  const MapPictureBlock last = GetMapPictureBlock(pData, nBlocks - 1);
  // A last entry with offset 900 and size 100 makes the area 1000 bytes; bytes after it are
  // ignored.
  const std::uint64_t nArea = static_cast<std::uint64_t>(last.dwOffset) + last.dwSize;
  if (nArea > nLeft) return MapPictureFault::kShortData;
  // Every block must lie inside the area the last entry names.
  for (std::size_t k = 0; k < nBlocks; ++k) {
    const MapPictureBlock b = GetMapPictureBlock(pData, k);
    if (static_cast<std::uint64_t>(b.dwOffset) + b.dwSize > nArea) return MapPictureFault::kBadEntry;
  }
  pView->pTable = pData;
  pView->nBlocks = nBlocks;
  pView->pData = pData + nTable;
  pView->nDataSize = static_cast<std::size_t>(nArea);
  return MapPictureFault::kNone;
}
