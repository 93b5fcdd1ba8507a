// The collection table: loading, the section order, marking, counts and lookups.
#include "game/collection/collection_class.h"

#include <cctype>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/data/data_table.h"

// Holds the collection as one file block in memory and answers lookups by reading its records in
// place. Loading checks the ID text and the index, then fills a view with an index and a record
// pointer per page; the order number in the ID text tells which index entry serves which page.
// Marks are written straight into the block. Init loads the table first, then the saved marks, and
// falls back to the carry-over table when there are none. Lookups pass through PageCount and
// Record, so a refused table simply looks empty.
CollectionClass* g_pCollectionClass = nullptr;

namespace {

constexpr const char* kCollectionClassSource = ".\\Src\\8RCollectionClass.cpp";
// The ID word is read into a buffer of this many characters (with its NUL).
constexpr int kCollectionIdWordSize = 64;
// Byte offset of the collected mark within a record, by page. It must agree with the record
// layouts, because marks are read and written through it without a type.
constexpr int kCollectionCollectedOffset[kCollectionPageCount] = {36, 36, 8, 8, 8, 72};

// Space and the characters from tab to carriage return, independent of the locale.
bool CollectionIsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Page numbers outside the named ones also get the plain entry size, so range checks are left to
// PageCount.
int CollectionRecordSize(int nPage) {
  switch (nPage) {
    case COLLECTION_PAGE_BINK:
    case COLLECTION_PAGE_PICTURE:
      return sizeof(CollectionMediaEntry);
    case COLLECTION_PAGE_STORY:
      return sizeof(CollectionStoryEntry);
    default:
      return sizeof(CollectionEntry);
  }
}

// Reads blanks, an ID word, blanks and an optional signed number. A matching ID returns 1 even
// when no number follows, with the order left at 0.
int ReadCollectionIdText(const BYTE* pImage, DWORD dwSize, DWORD nField, const char* pszId, int* pnOrder) {
  *pnOrder = 0;
  if (!pImage || !pszId) return 0;
  // The text ends at its NUL, at the end of its field or at the end of the image.
  const DWORD nEnd = dwSize < nField ? dwSize : nField;
  DWORD i = 0;
  // Reads as 0 past the end, so the loops below stop there without a length test of their own.
  auto at = [&](DWORD k) -> int { return k < nEnd ? pImage[k] : 0; };
  while (at(i) && CollectionIsBlank(at(i))) ++i;
  char szWord[kCollectionIdWordSize];
  int nLength = 0;
  while (at(i) && !CollectionIsBlank(at(i))) {
    // A longer word than the buffer holds matches no ID.
    if (nLength + 1 >= kCollectionIdWordSize) return 0;
    szWord[nLength++] = static_cast<char>(at(i++));
  }
  szWord[nLength] = '\0';
  // The ID is compared without regard to case.
  if (nLength == 0 || strcasecmp(szWord, pszId) != 0) return 0;

  while (at(i) && CollectionIsBlank(at(i))) ++i;
  int nSign = 1;
  if (at(i) == '-' || at(i) == '+') nSign = at(i++) == '-' ? -1 : 1;
  long long nValue = 0;
  bool bDigits = false;
  while (at(i) >= '0' && at(i) <= '9') {
    bDigits = true;
    // A number too long for a word is no order number any digit scheme can use.
    if (nValue < 100000000000LL) nValue = nValue * 10 + (at(i) - '0');
    ++i;
  }
  if (bDigits) *pnOrder = nValue > 0x7FFFFFFF ? -1 : static_cast<int>(nSign * nValue);
  return 1;
}

// The lowest digit belongs to page 0: 543210 gives each page the entry of its own number, and 0 is
// taken to mean the same. 12 gives page 0 entry 2, page 1 entry 1 and the other pages entry 0.
// Negative orders are refused.
int CollectionOrderDigits(int nOrder, int (&nDigits)[kCollectionPageCount]) {
  if (nOrder < 0) return 0;
  for (int p = 0, nPower = 1; p < kCollectionPageCount; ++p, nPower *= 10) {
    nDigits[p] = nOrder == 0 ? p : (nOrder / nPower) % 10;
    // The index has six entries: a digit above 5 would name bytes past it.
    if (nDigits[p] >= kCollectionPageCount) return 0;
  }
  return 1;
}

CollectionRefusal ParseCollectionTable(BYTE* pImage, DWORD dwSize, const char* pszId, CollectionTableView* pView) {
  // Cleared first, so a refusal at any later step leaves a view without pointers.
  for (int p = 0; p < kCollectionPageCount; ++p) pView->pIndex[p] = nullptr, pView->pRecords[p] = nullptr;
  int nOrder = 0;
  if (!ReadCollectionIdText(pImage, dwSize, kCollectionIdSize, pszId, &nOrder)) return CollectionRefusal::kId;
  // The index is read below, so the file must at least reach the start of the data.
  if (dwSize < kCollectionDataOffset) return CollectionRefusal::kShort;
  int nDigits[kCollectionPageCount];
  if (!CollectionOrderDigits(nOrder, nDigits)) return CollectionRefusal::kOrder;
  for (int p = 0; p < kCollectionPageCount; ++p) {
    const BYTE* pEntry = pImage + kCollectionIndexOffset + sizeof(CollectionIndexEntry) * nDigits[p];
    const DWORD nCount = static_cast<DWORD>(ReadTableInt(pEntry));
    const DWORD nOffset = static_cast<DWORD>(ReadTableInt(pEntry + 4));
    // Records are read in place as words: they must lie inside the block on word boundaries,
    // after the index, so that marking a record can never change a count.
    if (nOffset % 4 != 0 || nOffset < kCollectionDataOffset ||
        !DataTableSpanFits(dwSize, nOffset, nCount, CollectionRecordSize(p)))
      return CollectionRefusal::kIndex;
  }
  // A second pass, so pointers are set after all six pages have passed; a bad last page cannot
  // leave a half-filled view.
  for (int p = 0; p < kCollectionPageCount; ++p) {
    BYTE* pEntry = pImage + kCollectionIndexOffset + sizeof(CollectionIndexEntry) * nDigits[p];
    pView->pIndex[p] = reinterpret_cast<const CollectionIndexEntry*>(pEntry);
    // Points into the image and is valid just as long as that block is.
    pView->pRecords[p] = pImage + static_cast<DWORD>(ReadTableInt(pEntry + 4));
  }
  return CollectionRefusal::kNone;
}

CollectionClass::CollectionClass() { Init(); }

CollectionClass::~CollectionClass() { Release(); }

// Frees what the view held before, then loads and checks the new file. A missing file ends the
// game, while a refused one returns 0 and leaves the view without records.
int CollectionClass::LoadCollectTable(const char* pszFileName, const char* pszIdStr, CollectionTableView* pView) {
  ReleaseCollectTable(pView);
  DWORD dwSize = 0;
  BYTE* pBlock = LoadPackFile(pszFileName, kDataTableZipId, &dwSize);
  if (!pBlock) ExitGame(kCollectionClassSource, __LINE__, "CollectionTable Failed");
  // The block is stored before it is checked, so the view owns it and releases it even when the
  // table is refused.
  pView->pBlock = pBlock;
  pView->dwSize = dwSize;
  const CollectionRefusal eRefusal = ParseCollectionTable(pBlock, dwSize, pszIdStr, pView);
  // A table whose index does not fit its file reads as an empty collection.
  if (eRefusal != CollectionRefusal::kNone && eRefusal != CollectionRefusal::kId)
    WriteErrorLog("%s refused: its index does not fit the file", pszFileName);
  return eRefusal == CollectionRefusal::kNone;
}

CollectionTableView::~CollectionTableView() { CollectionClass::ReleaseCollectTable(this); }

// Also used by the destructor of the view. The block pointer is cleared after the release, so a
// repeated call frees nothing twice, and the page pointers go with it because they point into the
// block.
void CollectionClass::ReleaseCollectTable(CollectionTableView* pView) {
  if (pView->pBlock) FreeMemory(pView->pBlock);
  pView->pBlock = nullptr;
  pView->dwSize = 0;
  for (int p = 0; p < kCollectionPageCount; ++p) pView->pIndex[p] = nullptr, pView->pRecords[p] = nullptr;
}

void CollectionClass::Init() {
  if (!LoadCollectTable(kCollectionTableName, kCollectionTableId, &m_Table)) return;
  // Saved marks win: when that file loads, the carry-over table is not read at all.
  if (LoadCollectionFile(kCollectionFileName, kCollectionTableId)) return;

  CollectionTableView carry;
  if (LoadCollectTable(kCarryOverTableName, kCarryOverTableId, &carry)) {
    for (int p = 0; p < kCollectionPageCount; ++p) {
      const int nSize = CollectionRecordSize(p);
      for (DWORD i = 0; i < carry.pIndex[p]->nCount; ++i) {
        const BYTE* pRecord = carry.pRecords[p] + static_cast<std::size_t>(i) * nSize;
        // Only a mark of exactly 1 carries over.
        if (ReadTableInt(pRecord + kCollectionCollectedOffset[p]) == 1) SetCollected(p, ReadTableInt(pRecord + 4));
      }
    }
  }
  ReleaseCollectTable(&carry);
}

void CollectionClass::Release() {
  if (!m_Table.pBlock) return;
  ReleaseCollectTable(&m_Table);
}

int CollectionClass::RecordSize(int nPage) const { return CollectionRecordSize(nPage); }

// Answers 0 for a page out of range and for a table that was refused or released, which keeps the
// loops over pages from starting.
int CollectionClass::PageCount(int nPage) const {
  if (nPage < 0 || nPage >= kCollectionPageCount || !m_Table.pIndex[nPage]) return 0;
  return static_cast<int>(m_Table.pIndex[nPage]->nCount);
}

// The bounds test relies on PageCount, so a bad page gives null in the same way as a bad index.
const BYTE* CollectionClass::Record(int nPage, int nIndex) const {
  if (nIndex < 0 || nIndex >= PageCount(nPage)) return nullptr;
  return m_Table.pRecords[nPage] + static_cast<std::size_t>(nIndex) * RecordSize(nPage);
}

void CollectionClass::SetCollected(int nPage, int nId) {
  const int nCount = PageCount(nPage);
  for (int i = 0; i < nCount; ++i) {
    // The cast is needed because Record gives read-only access, while the mark belongs in the
    // table's own block.
    BYTE* pRecord = const_cast<BYTE*>(Record(nPage, i));
    if (ReadTableInt(pRecord + 4) != nId) continue;
    const std::int32_t nOne = 1;
    std::memcpy(pRecord + kCollectionCollectedOffset[nPage], &nOne, sizeof nOne);
    // Stops at the first record with this ID; a duplicate further on would stay unmarked.
    return;
  }
}

int CollectionClass::GetEntryCount(int nPage, int nGroup) const {
  const int nCount = PageCount(nPage);
  // Group -1 stands for the whole page; any other value is compared with the first word of each
  // record.
  if (nGroup == -1) return nCount;
  int n = 0;
  for (int i = 0; i < nCount; ++i) n += ReadTableInt(Record(nPage, i)) == nGroup;
  return n;
}

int CollectionClass::GetCollectedCount(int nPage, int nGroup) const {
  const int nCount = PageCount(nPage);
  int n = 0;
  for (int i = 0; i < nCount; ++i) {
    const BYTE* pRecord = Record(nPage, i);
    if (nGroup != -1 && ReadTableInt(pRecord) != nGroup) continue;
    // Any non-zero mark counts as collected here, which is wider than the test for carrying marks
    // over.
    n += ReadTableInt(pRecord + kCollectionCollectedOffset[nPage]) != 0;
  }
  return n;
}

// This and the lookups below return null for an index out of range. The pointer leads into the
// loaded block, so it must not be kept beyond Release.
const CollectionMediaEntry* CollectionClass::GetBinkData(int nIndex) const {
  return reinterpret_cast<const CollectionMediaEntry*>(Record(COLLECTION_PAGE_BINK, nIndex));
}
const CollectionMediaEntry* CollectionClass::GetPictureData(int nIndex) const {
  return reinterpret_cast<const CollectionMediaEntry*>(Record(COLLECTION_PAGE_PICTURE, nIndex));
}
const CollectionEntry* CollectionClass::GetWeaponData(int nIndex) const {
  return reinterpret_cast<const CollectionEntry*>(Record(COLLECTION_PAGE_WEAPON, nIndex));
}
const CollectionEntry* CollectionClass::GetSoulStoneData(int nIndex) const {
  return reinterpret_cast<const CollectionEntry*>(Record(COLLECTION_PAGE_SOULSTONE, nIndex));
}
const CollectionEntry* CollectionClass::GetEnemyData(int nIndex) const {
  return reinterpret_cast<const CollectionEntry*>(Record(COLLECTION_PAGE_ENEMY, nIndex));
}
const CollectionStoryEntry* CollectionClass::GetStoryData(int nIndex) const {
  return reinterpret_cast<const CollectionStoryEntry*>(Record(COLLECTION_PAGE_STORY, nIndex));
}
