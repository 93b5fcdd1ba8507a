/*
 * Parse turns a file image into story tables, and GetTable then hands them out by position. It
 * checks the ID and table count, copies each block and lets ResolveStoryBlock turn the stored
 * offsets into line records and text pointers. Those pointers aim into the copies, so they die
 * with Release or the next Parse. A refusal at any step drops the tables already built.
 */
#include "game/field/dialog_file.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/data/data_table.h"

namespace {
constexpr DWORD kDialogIndexOffset = 44;
constexpr std::int64_t kDialogIndexEntry = 12;
constexpr std::int64_t kDialogEntrySize = 12;
constexpr std::int64_t kDialogLineSize = sizeof(DialogLineRecord);

// The ID field holds the design value exactly, NUL-terminated inside its 40 bytes.
bool DialogIdMatches(const BYTE* pImage, const char* pszIdStr) {
  // The terminator is found inside the ID field first, so strcmp cannot run past it. A null
  // pszIdStr compares as an empty text.
  const void* nul = std::memchr(pImage, 0, kDataTableIdSize);
  return nul && std::strcmp(reinterpret_cast<const char*>(pImage), pszIdStr ? pszIdStr : "") == 0;
}

// Resolves the dialogs of one block copy; kNone when every dialog, line and text fits.
DialogFileError ResolveStoryBlock(DialogStoryTable& table, std::int64_t nBlockSize) {
  const BYTE* block = table.pBlock;
  if (kDialogEntrySize * table.nCount > nBlockSize) return DialogFileError::kDialogsOutside;
  const std::int64_t linesBase = kDialogEntrySize * table.nCount;
  table.Dialogs.resize(static_cast<size_t>(table.nCount));
  for (int d = 0; d < table.nCount; ++d) {
    const BYTE* e = block + kDialogEntrySize * d;
    DialogEntry& dialog = table.Dialogs[static_cast<size_t>(d)];
    dialog.nId = ReadTableInt(e);
    dialog.nLineCount = ReadTableInt(e + 4);
    // Line offsets count from the end of the dialog entries. With two dialogs linesBase is 24, so
    // a stored offset of 84 gives linesStart 108.
    const std::int64_t linesStart = linesBase + ReadTableInt(e + 8);
    // The sums are 64-bit and cannot wrap, and the test comes before the resizes, so a line count
    // larger than the block never allocates.
    if (dialog.nLineCount < 0 || linesStart < 0 || linesStart + kDialogLineSize * dialog.nLineCount > nBlockSize)
      return DialogFileError::kLinesOutside;
    const std::int64_t textsBase = linesStart + kDialogLineSize * dialog.nLineCount;
    dialog.Lines.resize(static_cast<size_t>(dialog.nLineCount));
    dialog.Texts.resize(static_cast<size_t>(dialog.nLineCount));
    for (int l = 0; l < dialog.nLineCount; ++l) {
      DialogLineRecord& line = dialog.Lines[static_cast<size_t>(l)];
      std::memcpy(&line, block + linesStart + kDialogLineSize * l, sizeof line);
      // Text offsets count from the end of this dialog's lines: two lines at 108 put textsBase at
      // 276, and offset 5 reads at 281.
      const char* text = TextInsideBlock(block, nBlockSize, textsBase + line.nTextOffset);
      if (!text) return DialogFileError::kTextOutside;
      dialog.Texts[static_cast<size_t>(l)] = text;
    }
  }
  return DialogFileError::kNone;
}
}  // namespace

const char* TextInsideBlock(const BYTE* pBlock, std::int64_t nBlockSize, std::int64_t nOffset) {
  if (!pBlock || nOffset < 0 || nOffset >= nBlockSize) return nullptr;
  const char* text = reinterpret_cast<const char*>(pBlock + nOffset);
  return std::memchr(text, 0, static_cast<size_t>(nBlockSize - nOffset)) ? text : nullptr;
}

DialogFileError DialogFile::Parse(const BYTE* pImage, DWORD dwSize, const char* pszIdStr) {
  Release();
  // This size test must come first, since the ID and the count are both read from these 44 bytes.
  if (!pImage || dwSize < kDialogIndexOffset) return DialogFileError::kShort;
  if (!DialogIdMatches(pImage, pszIdStr)) return DialogFileError::kWrongId;
  const std::int32_t nTables = ReadTableInt(pImage + kDataTableCountOffset);
  if (nTables < 0 || !DataTableSpanFits(dwSize, kDialogIndexOffset, nTables, kDialogIndexEntry))
    return DialogFileError::kBadCount;
  m_Tables.resize(static_cast<size_t>(nTables));
  for (int i = 0; i < nTables; ++i) {
    const BYTE* entry = pImage + kDialogIndexOffset + kDialogIndexEntry * i;
    DialogStoryTable& table = m_Tables[static_cast<size_t>(i)];
    const std::int32_t nCount = ReadTableInt(entry);
    const std::int32_t nOffset = ReadTableInt(entry + 4);
    const std::int32_t nSize = ReadTableInt(entry + 8);
    // An empty table keeps its place with a null block, so table numbers still match index
    // positions. Its offset and size are not examined.
    if (nCount <= 0) continue;
    if (nOffset < 0 || nSize < 0 || std::int64_t{nOffset} + nSize > dwSize) {
      Release();
      return DialogFileError::kBlockOutside;
    }
    table.nCount = nCount;
    // A zero size still asks for one byte, so null can only mean a failed allocation.
    // ResolveStoryBlock then refuses such a block, as even one entry needs 12 bytes.
    table.pBlock = static_cast<BYTE*>(AllocateMemory(nSize ? nSize : 1, 1, __FILE__, __LINE__));
    if (!table.pBlock) ExitGameReport(__FILE__, __LINE__, "Dialog error!", FILE_ERROR_MEMORY);
    if (nSize) std::memcpy(table.pBlock, pImage + nOffset, static_cast<size_t>(nSize));
    // The table already holds its block here, so Release frees it on refusal too.
    if (const DialogFileError error = ResolveStoryBlock(table, nSize); error != DialogFileError::kNone) {
      Release();
      return error;
    }
  }
  return DialogFileError::kNone;
}

void DialogFile::Release() {
  for (DialogStoryTable& table : m_Tables)
    if (table.pBlock) FreeMemory(table.pBlock);
  m_Tables.clear();
}

const DialogStoryTable* DialogFile::GetTable(int nTable) const {
  return nTable >= 0 && nTable < GetTableCount() ? &m_Tables[static_cast<size_t>(nTable)] : nullptr;
}
