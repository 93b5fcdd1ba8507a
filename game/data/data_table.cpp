/*
 * Loads whole tables into tracked memory, checks their ID and size, and turns stored text offsets
 * into pointers into the block. Those pointers are valid only until ReleaseDataTable frees it.
 * Load failures end the program, while the span and text helpers return 0 and leave the reaction
 * to the caller.
 */
#include "game/data/data_table.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"

namespace {


}  // namespace

int DataTableIdMatches(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr) {
  if (!pBlock || !pszIdStr || dwSize < kDataTableIdSize) return 0;
  // The loop ends by index 40 at the latest, where stored counts as 0 and either matches the end
  // of the wanted text or differs from it. A 40-character ID without a NUL can therefore still
  // match.
  for (DWORD i = 0;; ++i) {
    // The stored text ends at its NUL or at the end of the 40-byte field.
    const int stored = i < kDataTableIdSize ? pBlock[i] : 0;
    const int wanted = static_cast<unsigned char>(pszIdStr[i]);
    if (LowerAscii(stored) != LowerAscii(wanted)) return 0;
    if (stored == 0) return 1;
  }
}

BYTE* LoadDataTable(const char* pszFileName, const char* pszIdStr, const char* pszMissingMsg, DWORD* pdwSize) {
  DWORD dwSize = 0;
  BYTE* pBlock = LoadPackFile(pszFileName, kDataTableZipId, &dwSize);
  if (!pBlock) {
    if (pszMissingMsg) ExitGameReport(__FILE__, __LINE__, pszMissingMsg, FILE_ERROR_TEXT);
    // Owners that name no message still cannot run without the table.
    ExitGameReport(__FILE__, __LINE__, pszFileName, FILE_ERROR_OPEN);
  }
  // Every owner reads the count word at offset 40, with or without an ID check.
  if (dwSize < kDataTableDataOffset || (pszIdStr && !DataTableIdMatches(pBlock, dwSize, pszIdStr))) {
    // The report does not return, so the block has to be freed first.
    FreeMemory(pBlock);
    DataTableFormatError(pszFileName, __FILE__, __LINE__);
  }
  if (pdwSize) *pdwSize = dwSize;
  return pBlock;
}

void ReleaseDataTable(BYTE*& pBlock) {
  if (!pBlock) return;
  FreeMemory(pBlock);
  pBlock = nullptr;
}

void DataTableFormatError(const char* pszFileName, const char* pszSourceFile, int nLine) {
  ExitGameReport(pszSourceFile, nLine, pszFileName, FILE_ERROR_FORMAT);
}

int DataTableSpanFits(DWORD dwSize, std::int64_t nOffset, std::int64_t nCount, std::int64_t nRecordSize) {
  if (nOffset < 0 || nCount < 0 || nRecordSize < 0) return 0;
  // Dividing first keeps the product below from overflowing. The last test subtracts the offset
  // instead of adding it for the same reason: in 100 bytes, 7 records of 8 fit at offset 44, as 56
  // are left, but 8 do not.
  if (nCount > 0 && nRecordSize > (INT64_MAX / 2) / nCount) return 0;
  return nOffset <= static_cast<std::int64_t>(dwSize) && nCount * nRecordSize <= static_cast<std::int64_t>(dwSize) - nOffset;
}

int ResolveTextTable(const BYTE* pBlock, DWORD dwSize, DWORD dwTableOffset, DWORD nCount, DWORD dwStringStart,
                     const char** ppTexts, DWORD* pdwNextBlock) {
  if (!pBlock || !DataTableSpanFits(dwSize, dwTableOffset, nCount, 4) || dwStringStart > dwSize) return 0;
  DWORD dwNext = dwStringStart;
  for (DWORD i = 0; i < nCount; ++i) {
    // The offset is taken as unsigned and added in 64 bits, so a stored -1 becomes a huge position
    // and is refused instead of wrapping round to before the start.
    const std::uint64_t textAt = static_cast<std::uint64_t>(dwStringStart) +
                                 static_cast<DWORD>(ReadTableInt(pBlock + dwTableOffset + 4 * i));
    if (textAt >= dwSize) return 0;
    const void* nul = std::memchr(pBlock + textAt, 0, dwSize - textAt);
    if (!nul) return 0;
    ppTexts[i] = reinterpret_cast<const char*>(pBlock + textAt);
    // The last entry in table order sets the next start, even if another text lies further on. A
    // last text "abc" at 130 has its NUL at 133 and gives 134.
    if (i + 1 == nCount) dwNext = static_cast<DWORD>(static_cast<const BYTE*>(nul) - pBlock) + 1;
  }
  if (pdwNextBlock) *pdwNextBlock = dwNext;
  return 1;
}

// The order of pTables matters, as each start comes from the table before; an empty table passes
// its start on unchanged. After a 0, earlier pointer arrays may already be filled.
int ResolveChainedTextTables(const BYTE* pBlock, DWORD dwSize, const ChainedTextTable* pTables, int nTables,
                             DWORD dwFirstStringStart) {
  DWORD dwStart = dwFirstStringStart;
  for (int t = 0; t < nTables; ++t) {
    DWORD dwNext = 0;
    if (!ResolveTextTable(pBlock, dwSize, pTables[t].dwTableOffset, pTables[t].nCount, dwStart, pTables[t].ppTexts,
                          &dwNext))
      return 0;
    dwStart = dwNext;
  }
  return 1;
}
