/*
 * Reads single images out of a merged file, either from bytes in memory or from a stream that may
 * lie inside a pack. Both ways turn the 1-based index into an entry position, check the entry
 * against the file's size, and only then unpack its block. The memory way returns a fault code,
 * while the stream way ends the program on bad data and returns null only if the file does not
 * open. LoadMergedMapImage needs a header that ReadMergedImageHeader has already filled, because
 * the index is checked against its count.
 */
#include "game/field/map_merged_image.h"

#include <cstdio>
#include <cstring>

#include "base/core/byte_order.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"
#include "base/file/pack_file.h"
#include "game/core/pack_image_stream.h"

namespace {

MergedImageEntry MergedEntryFromBytes(const BYTE* p) {
  return MergedImageEntry{Le32(p), Le32(p + 4), Le32(p + 8), Le32(p + 12)};
}

}  // namespace

MergedImageFault CheckMergedImageEntry(const MergedImageEntry& e, std::uint64_t nFileSize) {
  if (e.dwWidth < 1 || e.dwHeight < 1 || e.dwWidth > kMergedImageMaxSide || e.dwHeight > kMergedImageMaxSide)
    return MergedImageFault::kBadSize;
  // The sum is made in 64 bits because two 32-bit values can wrap: 0xFFFFFFF0 + 0x20 would become
  // 0x10 and pass.
  if (static_cast<std::uint64_t>(e.dwOffset) + e.dwPacked > nFileSize) return MergedImageFault::kBadPlace;
  return MergedImageFault::kNone;
}

MergedImageFault UnpackMergedImage(const MergedImageEntry& e, const BYTE* pPacked, std::size_t nPacked,
                                   BYTE** ppPixels) {
  *ppPixels = nullptr;
  // For a checked entry the largest size is 16384 x 16384 x 4 = 1073741824 bytes, so the later
  // cast to DWORD loses nothing.
  const std::uint64_t nWant = static_cast<std::uint64_t>(e.dwWidth) * e.dwHeight * 4;
  // The length test must stand first, since the word at byte 4 of the block can only be read once
  // the block holds a whole header.
  if (nPacked < sizeof(LzhBlockHeader) || Le32(pPacked + 4) != nWant) return MergedImageFault::kBadUnpack;
  BYTE* p = UnCompLZH(pPacked, static_cast<DWORD>(nPacked), static_cast<DWORD>(nWant));
  if (!p) return MergedImageFault::kBadUnpack;
  *ppPixels = p;
  return MergedImageFault::kNone;
}

MergedImageFault ReadMergedImageFromMemory(const BYTE* pFile, std::size_t nSize, int nIndex, MergedImageEntry* pEntry,
                                           BYTE** ppPixels) {
  *ppPixels = nullptr;
  if (nSize < kMergedImageHeaderBytes) return MergedImageFault::kShortEntry;
  // The count is read as signed, so a value with the top bit set is negative and refuses every
  // index.
  const std::int32_t nCount = static_cast<std::int32_t>(Le32(pFile + 40));
  if (nIndex < 1 || nIndex > nCount) return MergedImageFault::kBadIndex;
  // Image 1 has its entry at byte 44 and image 3 at 44 + 2 x 16 = 76.
  const std::uint64_t nAt = kMergedImageHeaderBytes + static_cast<std::uint64_t>(nIndex - 1) * kMergedImageEntryBytes;
  if (nAt + kMergedImageEntryBytes > nSize) return MergedImageFault::kShortEntry;
  *pEntry = MergedEntryFromBytes(pFile + nAt);
  // This check has to precede the unpacking, which forms a pointer from the entry's offset and
  // reads its packed size.
  const MergedImageFault f = CheckMergedImageEntry(*pEntry, nSize);
  if (f != MergedImageFault::kNone) return f;
  return UnpackMergedImage(*pEntry, pFile + pEntry->dwOffset, pEntry->dwPacked, ppPixels);
}

void ReadMergedImageHeader(const char* pszFile, const char* pszId, MergeImageHeaderStruct* pHeader) {
  // Zeroing first means that a read which delivers nothing leaves an empty ID, which matches
  // neither of the declared ID texts.
  std::memset(pHeader, 0, sizeof *pHeader);
  ReadPackImageFile(pszFile, 0, 0, 0, pHeader, sizeof *pHeader);
  // The ID field need not end in a zero on disk; this keeps strcmp inside its 40 bytes.
  pHeader->szId[sizeof pHeader->szId - 1] = '\0';
  if (std::strcmp(pHeader->szId, pszId) != 0) ExitGameReport(__FILE__, __LINE__, pszFile, FILE_ERROR_FORMAT);
}

BYTE* LoadMergedMapImage(const char* pszFile, const MergeImageHeaderStruct& header, int nIndex, int* pnWidth,
                         int* pnHeight) {
  if (nIndex < 1 || nIndex > header.nCount) ExitGameReport(__FILE__, __LINE__, "Load Image Index error", FILE_ERROR_TEXT);
  PackImagePlacement place{};
  FILE* pStream = OpenPackImageFile(pszFile, 0, 0, &place);
  if (!pStream) return nullptr;
  // The entry's offsets count from the start of this image file, so they are checked against its
  // own length, while each seek adds place.dwStart.
  const std::uint64_t nFileSize = static_cast<std::uint64_t>(PackImageStreamLength(pStream, place));
  BYTE entryBytes[kMergedImageEntryBytes];
  const long nEntryAt = static_cast<long>(place.dwStart + kMergedImageHeaderBytes +
                                          static_cast<std::uint64_t>(nIndex - 1) * kMergedImageEntryBytes);
  if (std::fseek(pStream, nEntryAt, SEEK_SET) != 0 || std::fread(entryBytes, 1, sizeof entryBytes, pStream) != sizeof entryBytes) {
    std::fclose(pStream);
    ExitGameReport(__FILE__, __LINE__, pszFile, FILE_ERROR_READ);
  }
  const MergedImageEntry e = MergedEntryFromBytes(entryBytes);
  // An entry outside the file or of an impossible size cannot be read either.
  if (CheckMergedImageEntry(e, nFileSize) != MergedImageFault::kNone) {
    std::fclose(pStream);
    ExitGameReport(__FILE__, __LINE__, pszFile, FILE_ERROR_READ);
  }
  // A packed size of 0 still gets one byte, so null means only a failed allocation;
  // UnpackMergedImage then refuses the empty block.
  BYTE* pPacked = static_cast<BYTE*>(AllocateMemory(e.dwPacked ? e.dwPacked : 1, 1, __FILE__, __LINE__));
  if (!pPacked) {
    std::fclose(pStream);
    ExitGameReport(__FILE__, __LINE__, pszFile, FILE_ERROR_MEMORY);
  }
  const bool bRead = std::fseek(pStream, static_cast<long>(place.dwStart + e.dwOffset), SEEK_SET) == 0 &&
                     std::fread(pPacked, 1, e.dwPacked, pStream) == e.dwPacked;
  std::fclose(pStream);
  if (!bRead) {
    FreeMemory(pPacked);
    ExitGameReport(__FILE__, __LINE__, pszFile, FILE_ERROR_READ);
  }
  BYTE* pPixels = nullptr;
  const MergedImageFault f = UnpackMergedImage(e, pPacked, e.dwPacked, &pPixels);
  // The packed copy is released before the fault is looked at, so both outcomes free it; the
  // pixels pass to the caller.
  FreeMemory(pPacked);
  if (f != MergedImageFault::kNone) ExitGameReport(__FILE__, __LINE__, "Static Image UnCompress failed", FILE_ERROR_TEXT);
  *pnWidth = static_cast<int>(e.dwWidth);
  *pnHeight = static_cast<int>(e.dwHeight);
  return pPixels;
}
