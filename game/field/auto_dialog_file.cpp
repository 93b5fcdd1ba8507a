/*
 * Checks a whole auto dialog image once, then reads counts, headers and line blocks out of it by
 * offset arithmetic alone. CheckAutoDialogFile goes from index entry to header, line block and
 * text, and each step proves the bytes that the next one reads. The header and block getters do no
 * bounds checks of their own, so an image has to pass the check first.
 */
#include "game/field/auto_dialog_file.h"

#include <cstring>

#include "game/data/data_table.h"
#include "game/field/dialog_file.h"

namespace {
// The dialog count is at byte 0 of an entry and the table's file offset at byte 4.
constexpr std::int64_t kAutoIndexEntry = 12;

// The search for a NUL inside the ID field comes first, so strcmp cannot run past the field.
bool AutoDialogIdMatches(const BYTE* pImage, const char* pszIdStr) {
  return std::memchr(pImage, 0, kDataTableIdSize) &&
         std::strcmp(reinterpret_cast<const char*>(pImage), pszIdStr ? pszIdStr : "") == 0;
}

const BYTE* TableEntry(const BYTE* pImage, int t) { return pImage + kAutoDialogIndexOffset + kAutoIndexEntry * (t - 1); }
}  // namespace

AutoDialogFileError CheckAutoDialogFile(const BYTE* pImage, DWORD dwSize, const char* pszIdStr) {
  if (!pImage || dwSize < kAutoDialogIndexOffset) return AutoDialogFileError::kShort;
  if (!AutoDialogIdMatches(pImage, pszIdStr)) return AutoDialogFileError::kWrongId;
  const std::int32_t nTables = ReadTableInt(pImage + kDataTableCountOffset);
  if (nTables < 0 || !DataTableSpanFits(dwSize, kAutoDialogIndexOffset, nTables, kAutoIndexEntry))
    return AutoDialogFileError::kBadCount;
  for (int t = 1; t <= nTables; ++t) {
    const std::int32_t nCount = ReadTableInt(TableEntry(pImage, t));
    const std::int64_t tableOffset = ReadTableInt(TableEntry(pImage, t) + 4);
    // An empty table is passed over before its offset is judged, so that offset may hold anything.
    if (nCount <= 0) continue;
    if (tableOffset < 0 || !DataTableSpanFits(dwSize, tableOffset, nCount, sizeof(AutoDialogHeader)))
      return AutoDialogFileError::kHeaderOutside;
    for (int k = 1; k <= nCount; ++k) {
      const AutoDialogHeader h = GetAutoDialogHeader(pImage, t, k);
      // The sum is 64 bits wide, so large offsets cannot wrap round and look valid.
      const std::int64_t blockStart = tableOffset + h.nBlockOffset;
      if (h.nLineCount < 0 || h.nBlockSize < 0 || blockStart < 0 || blockStart + h.nBlockSize > dwSize ||
          std::int64_t{16} * h.nLineCount > h.nBlockSize)
        return AutoDialogFileError::kBlockOutside;
      const BYTE* block = pImage + blockStart;
      for (int l = 0; l < h.nLineCount; ++l) {
        AutoDialogLine line;
        std::memcpy(&line, block + 16 * l, sizeof line);
        // With 3 lines the texts begin at byte 48 of the block, so text offset 10 means byte 58.
        if (!TextInsideBlock(block, h.nBlockSize, std::int64_t{16} * h.nLineCount + line.nTextOffset))
          return AutoDialogFileError::kTextOutside;
      }
    }
  }
  return AutoDialogFileError::kNone;
}

int GetAutoDialogTableCount(const BYTE* pImage) { return pImage ? ReadTableInt(pImage + kDataTableCountOffset) : 0; }

int GetAutoDialogCount(const BYTE* pImage, int t) {
  if (t < 1 || t > GetAutoDialogTableCount(pImage)) return 0;
  const std::int32_t n = ReadTableInt(TableEntry(pImage, t));
  return n > 0 ? n : 0;
}

AutoDialogHeader GetAutoDialogHeader(const BYTE* pImage, int t, int k) {
  AutoDialogHeader h{};
  const std::int64_t tableOffset = ReadTableInt(TableEntry(pImage, t) + 4);
  // Dialog 3 lies 88 bytes into the table. The copy avoids reading a record at an unaligned
  // address.
  std::memcpy(&h, pImage + tableOffset + std::int64_t{44} * (k - 1), sizeof h);
  return h;
}

const BYTE* GetAutoDialogBlock(const BYTE* pImage, int t, const AutoDialogHeader& header) {
  return pImage + ReadTableInt(TableEntry(pImage, t) + 4) + header.nBlockOffset;
}
