/*
 * Finds one map thumbnail in an image file and unpacks it. OpenSaveMapImageFile gives a stream
 * plus the start and size of the image inside it, and the two readers take these three values.
 * ReadSaveMapImage checks the head, finds the entry by map id, then loads and unpacks its block.
 * Their reads pass one bounds check against the image's size, so a bad offset ends as kDamaged.
 */
#include "game/screens/save_map_image.h"

#include <strings.h>

#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"
#include "base/file/pack_file.h"
#include "game/core/pack_image_stream.h"

namespace {

int ReadSaveMapBytes(FILE* pFile, DWORD dwStart, DWORD dwSize, DWORD dwOffset, void* pOut, DWORD dwCount) {
  // The first test keeps the subtraction from wrapping. With size 100 and offset 90, a count of 20
  // is refused because only 10 bytes remain.
  if (dwOffset > dwSize || dwCount > dwSize - dwOffset) return 0;
  return std::fseek(pFile, static_cast<long>(dwStart) + static_cast<long>(dwOffset), SEEK_SET) == 0 &&
         std::fread(pOut, 1, dwCount, pFile) == dwCount;
}

}  // namespace

FILE* OpenSaveMapImageFile(DWORD* pdwStart, DWORD* pdwSize) {
  PackImagePlacement placement{};
  FILE* pFile = OpenPackImageFile(kSaveMapImageFileName, 0, 0, &placement);
  if (!pFile) return nullptr;
  *pdwStart = placement.dwStart;
  // A length below 1 or above 0x7FFFFFFF becomes size 0, so the head read then fails as damaged.
  const std::int64_t nLength = PackImageStreamLength(pFile, placement);
  *pdwSize = nLength > 0 && nLength <= 0x7FFFFFFF ? static_cast<DWORD>(nLength) : 0;
  return pFile;
}

SaveMapImageStatus ReadSaveMapImageHeader(FILE* pFile, DWORD dwStart, DWORD dwSize, SaveMapImageHeader* pHeader) {
  SaveMapImageHeader header{};
  if (!ReadSaveMapBytes(pFile, dwStart, dwSize, 0, &header, sizeof header)) return SaveMapImageStatus::kDamaged;
  // An ID that fills all 40 bytes has no terminator, and strcasecmp would run past it.
  header.szID[sizeof header.szID - 1] = '\0';
  if (strcasecmp(header.szID, kSaveMapImageIdText) != 0) return SaveMapImageStatus::kDamaged;
  *pHeader = header;
  return SaveMapImageStatus::kImage;
}

SaveMapImageStatus ReadSaveMapImage(FILE* pFile, DWORD dwStart, DWORD dwSize, int nMapId, SaveMapImage* pOut) {
  *pOut = SaveMapImage{};
  SaveMapImageHeader header;
  if (ReadSaveMapImageHeader(pFile, dwStart, dwSize, &header) != SaveMapImageStatus::kImage)
    return SaveMapImageStatus::kDamaged;
  if (nMapId < 1 || nMapId > header.nCount) return SaveMapImageStatus::kNone;
  SaveMapImageEntry entry;
  // Ids count from 1: map id 3 has its entry at 44 + 2 * 16 = 76.
  const DWORD dwEntryAt = sizeof header + static_cast<DWORD>(nMapId - 1) * sizeof entry;
  if (dwEntryAt < sizeof header || !ReadSaveMapBytes(pFile, dwStart, dwSize, dwEntryAt, &entry, sizeof entry))
    return SaveMapImageStatus::kDamaged;
  if (entry.nWidth < 1 || entry.nHeight < 1 || entry.nWidth > kSaveMapMaxSide || entry.nHeight > kSaveMapMaxSide ||
      entry.dwPackedSize > dwSize)
    return SaveMapImageStatus::kDamaged;
  // The side limit keeps this product within a DWORD: at most 1024 * 1024 * 4 = 4194304 bytes.
  const DWORD dwPixelBytes = static_cast<DWORD>(entry.nWidth) * static_cast<DWORD>(entry.nHeight) * 4;
  BYTE* pPacked = static_cast<BYTE*>(AllocateMemory(entry.dwPackedSize ? entry.dwPackedSize : 1, 1, __FILE__, __LINE__));
  if (!pPacked) return SaveMapImageStatus::kDamaged;
  BYTE* pPixels = nullptr;
  if (ReadSaveMapBytes(pFile, dwStart, dwSize, entry.dwOffset, pPacked, entry.dwPackedSize) &&
      entry.dwPackedSize >= sizeof(LzhBlockHeader)) {
    LzhBlockHeader block;
    std::memcpy(&block, pPacked, sizeof block);
    // Only a block that unpacks to exactly the picture's bytes is drawn.
    if (block.dwUnpackedSize == dwPixelBytes) pPixels = UnCompLZH(pPacked, entry.dwPackedSize, dwPixelBytes);
  }
  // The packed copy is freed whether or not it unpacked; only the pixels pass to the caller.
  FreeMemory(pPacked);
  if (!pPixels) return SaveMapImageStatus::kDamaged;
  *pOut = {pPixels, entry.nWidth, entry.nHeight, static_cast<int>(entry.dwPackedSize)};
  return SaveMapImageStatus::kImage;
}
