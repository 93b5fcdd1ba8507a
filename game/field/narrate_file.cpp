/*
 * Checks a narration image and gives access to its parts by number. Parse walks the layout in file
 * order: a 48-byte header, 20-byte entries, 4-byte text offsets, then 28-byte line records. The
 * getters rely on those checks and test only the numbers they are given.
 */
#include "game/field/narrate_file.h"

#include <cstring>

#include "base/core/memory_tracker.h"
#include "game/data/data_table.h"
#include "game/field/dialog_file.h"

namespace {
constexpr DWORD kNarrateEntriesOffset = 48;
}  // namespace

// Results are built in locals and moved into the members at the end, so a refused image leaves the
// object empty. The image must not be the one already held, since Release frees that first.
NarrateFileError NarrateFile::Parse(BYTE* pImage, DWORD dwSize, const char* pszIdStr) {
  Release();
  if (!pImage || dwSize < kNarrateEntriesOffset) return NarrateFileError::kShort;
  // A NUL inside the ID field is required first, so that strcmp cannot run past it.
  if (!std::memchr(pImage, 0, kDataTableIdSize) ||
      std::strcmp(reinterpret_cast<const char*>(pImage), pszIdStr ? pszIdStr : "") != 0)
    return NarrateFileError::kWrongId;
  const std::int32_t nCount = ReadTableInt(pImage + 40);
  const std::int32_t nTexts = ReadTableInt(pImage + 44);
  // With 3 entries and 10 texts the offsets start at 48 + 60 = 108 and the lines at 108 + 40 =
  // 148. The 64-bit sums keep a huge count from wrapping before it is checked.
  const std::int64_t textTable = kNarrateEntriesOffset + std::int64_t{20} * (nCount < 0 ? 0 : nCount);
  if (nCount < 0 || nTexts < 0 || !DataTableSpanFits(dwSize, kNarrateEntriesOffset, nCount, 20) ||
      !DataTableSpanFits(dwSize, textTable, nTexts, 4))
    return NarrateFileError::kBadCount;
  const std::int64_t linesStart = textTable + std::int64_t{4} * nTexts;
  std::vector<const char*> texts(static_cast<size_t>(nTexts));
  for (int i = 0; i < nTexts; ++i) {
    texts[static_cast<size_t>(i)] =
        TextInsideBlock(pImage, dwSize, static_cast<std::uint32_t>(ReadTableInt(pImage + textTable + 4 * i)));
    if (!texts[static_cast<size_t>(i)]) return NarrateFileError::kTextOutside;
  }
  std::vector<NarrateEntry> entries(static_cast<size_t>(nCount));
  // Highest record end over all entries, as runs may overlap: first 0 with 3 lines and first 2
  // with 4 lines give 6.
  std::int64_t nLinesUsed = 0;
  for (int n = 0; n < nCount; ++n) {
    NarrateEntry& e = entries[static_cast<size_t>(n)];
    std::memcpy(&e, pImage + kNarrateEntriesOffset + 20 * n, sizeof e);
    if (e.nLineCount < 0 || e.nFirstLine < 0 ||
        !DataTableSpanFits(dwSize, linesStart + std::int64_t{28} * e.nFirstLine, e.nLineCount, 28))
      return NarrateFileError::kLinesOutside;
    if (std::int64_t{e.nFirstLine} + e.nLineCount > nLinesUsed) nLinesUsed = std::int64_t{e.nFirstLine} + e.nLineCount;
  }
  std::vector<NarrateLine> lines(static_cast<size_t>(nLinesUsed));
  if (nLinesUsed) std::memcpy(lines.data(), pImage + linesStart, lines.size() * sizeof(NarrateLine));
  // Records between runs are copied unchecked, but GetLine cannot reach them.
  for (const NarrateEntry& e : entries)
    for (int i = 0; i < e.nLineCount; ++i) {
      const int nText = lines[static_cast<size_t>(e.nFirstLine + i)].nText;
      if (nText < 1 || nText > nTexts) return NarrateFileError::kBadTextNumber;
    }
  m_pImage = pImage;
  m_Entries = std::move(entries);
  m_Lines = std::move(lines);
  m_Texts = std::move(texts);
  return NarrateFileError::kNone;
}

// Pointers handed out by the getters die here, texts included, as they point into the image.
void NarrateFile::Release() {
  if (m_pImage) FreeMemory(m_pImage);
  m_pImage = nullptr;
  m_Entries.clear();
  m_Lines.clear();
  m_Texts.clear();
}

const NarrateEntry* NarrateFile::GetEntry(int n) const {
  return n >= 1 && n <= GetCount() ? &m_Entries[static_cast<size_t>(n - 1)] : nullptr;
}

const NarrateLine* NarrateFile::GetLine(int n, int i) const {
  const NarrateEntry* e = GetEntry(n);
  if (!e || i < 0 || i >= e->nLineCount) return nullptr;
  return &m_Lines[static_cast<size_t>(e->nFirstLine + i)];
}

const char* NarrateFile::GetText(int nText) const {
  return nText >= 1 && nText <= static_cast<int>(m_Texts.size()) ? m_Texts[static_cast<size_t>(nText - 1)] : nullptr;
}
