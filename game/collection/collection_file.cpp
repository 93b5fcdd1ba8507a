// The collection file "Save\Collection.sav": the section order, the writer and the reader.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "game/collection/collection_class.h"
#include "game/core/shell_services.h"
#include "game/data/data_table.h"
#include "platform/win32/win_file.h"

namespace {

// Writes the ids of collected entries to the collection file and, on loading, marks them again in
// the table. Each save draws a random permutation of the six sections, stores it as a number in
// the header text and lays out index and id lists in that slot order; the reader turns the number
// back into slots to find each page. Parsing checks header, order and the whole index before it
// hands out the first id, and loading sets flags through SetCollected without clearing one. The
// writer reads the flags straight from the records in m_Table.
constexpr DWORD kCollectionHeaderSize = 44;
constexpr const char* kCollectionCountErrors[kCollectionPageCount] = {
    "BinkCount Error",      "PictureCount Error", "WeaponCount Error",
    "SoulStoneCount Error", "EnemyCount Error",   "StoryCount Error",
};
// Byte offset of nCollected in each page's table record: 36 in the 40-byte media record, 8 in the
// 12-byte one, 72 in the 76-byte story record. These must change together with the structs.
constexpr int kCollectionFileCollectedOffset[kCollectionPageCount] = {36, 36, 8, 8, 8, 72};

void CollectionPutWord(std::vector<BYTE>& out, std::uint32_t n) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<BYTE>(n >> (8 * b)));
}

void CollectionMarkInto(void* pContext, int nPage, int nId) {
  static_cast<CollectionClass*>(pContext)->SetCollected(nPage, nId);
}

}  // namespace

CollectionRefusal ParseCollectionFile(const BYTE* pImage, DWORD dwSize, const char* pszId,
                                      void (*pfnMark)(void* pContext, int nPage, int nId), void* pContext) {
  int nOrder = 0;
  if (!ReadCollectionIdText(pImage, dwSize, kCollectionHeaderSize, pszId, &nOrder)) return CollectionRefusal::kId;
  // The index loops below read up to byte 116: 44 of header plus six entries of 12.
  if (dwSize < kCollectionDataOffset) return CollectionRefusal::kShort;
  int nDigits[kCollectionPageCount];
  if (!CollectionOrderDigits(nOrder, nDigits)) return CollectionRefusal::kOrder;
  // The whole index is checked first: a file cut inside its sections marks nothing.
  for (int p = 0; p < kCollectionPageCount; ++p) {
    const BYTE* pEntry = pImage + kCollectionIndexOffset + sizeof(CollectionIndexEntry) * nDigits[p];
    // Count and offset come from the file, so the list of 4-byte ids has to lie inside the image
    // before it is read.
    if (!DataTableSpanFits(dwSize, static_cast<DWORD>(ReadTableInt(pEntry + 4)),
                           static_cast<DWORD>(ReadTableInt(pEntry)), 4))
      return CollectionRefusal::kIndex;
  }
  for (int p = 0; p < kCollectionPageCount; ++p) {
    const BYTE* pEntry = pImage + kCollectionIndexOffset + sizeof(CollectionIndexEntry) * nDigits[p];
    const DWORD nCount = static_cast<DWORD>(ReadTableInt(pEntry));
    const BYTE* pIds = pImage + static_cast<DWORD>(ReadTableInt(pEntry + 4));
    for (DWORD i = 0; i < nCount; ++i) pfnMark(pContext, p, ReadTableInt(pIds + 4 * i));
  }
  return CollectionRefusal::kNone;
}

// Draws again until the value is not among the earlier ones, so the digits form a permutation.
// Draws of 2, 0, 5, 1, 4, 3 give 341502: page 0 goes to slot 2, page 1 to slot 0, page 5 to slot
// 3.
int CollectionClass::MakeSectionOrder() {
  int a[kCollectionPageCount];
  for (int k = 0; k < kCollectionPageCount; ++k) {
    int r;
    bool bTaken;
    do {
      r = GetRandom(kCollectionPageCount);
      bTaken = false;
      for (int j = 0; j < k; ++j) bTaken = bTaken || a[j] == r;
    } while (bTaken);
    a[k] = r;
  }
  return a[0] + 10 * a[1] + 100 * a[2] + 1000 * a[3] + 10000 * a[4] + 100000 * a[5];
}

int CollectionClass::SaveCollectionFile() {
  const int nOrder = MakeSectionOrder();
  int nDigits[kCollectionPageCount];
  CollectionOrderDigits(nOrder, nDigits);

  CollectionIndexEntry index[kCollectionPageCount] = {};
  std::vector<std::uint32_t> slots[kCollectionPageCount];
  for (int p = 0; p < kCollectionPageCount; ++p) {
    const int nCount = GetCollectedCount(p, -1);
    index[nDigits[p]].nCount = static_cast<std::uint32_t>(nCount);
    index[nDigits[p]].nSize = 4u * static_cast<std::uint32_t>(nCount);
    std::vector<std::uint32_t>& slot = slots[nDigits[p]];
    slot.assign(static_cast<std::size_t>(nCount), 0);
    int nAppended = 0;
    const int nEntries = GetEntryCount(p, -1);
    const int nSize = CollectionRecordSize(p);
    for (int i = 0; i < nEntries; ++i) {
      const BYTE* pRecord = m_Table.pRecords[p] + static_cast<std::size_t>(i) * nSize;
      // Only a mark of exactly 1 is listed; any other non-zero mark is counted, so the count
      // error below tells of it and the slot's tail stays zero.
      if (ReadTableInt(pRecord + kCollectionFileCollectedOffset[p]) != 1) continue;
      // The id sits at byte 4 in all three record layouts, so one read serves every page.
      if (nAppended < nCount) slot[static_cast<std::size_t>(nAppended)] = static_cast<std::uint32_t>(ReadTableInt(pRecord + 4));
      ++nAppended;
    }
    if (nAppended != nCount) WriteErrorLog("%s", kCollectionCountErrors[p]);
  }

  std::vector<BYTE> image(kCollectionHeaderSize, 0);
  std::snprintf(reinterpret_cast<char*>(image.data()), kCollectionHeaderSize, "%s %d", kCollectionTableId, nOrder);
  std::uint32_t nOffset = kCollectionDataOffset;
  // Offsets run on in slot order from 116: three ids in slot 0 take 12 bytes, so slot 1 starts at
  // 128. The id lists below have to follow in the same order.
  for (CollectionIndexEntry& e : index) {
    e.nOffset = nOffset;
    nOffset += e.nSize;
    CollectionPutWord(image, e.nCount);
    CollectionPutWord(image, e.nOffset);
    CollectionPutWord(image, e.nSize);
  }
  for (const std::vector<std::uint32_t>& slot : slots)
    for (std::uint32_t nId : slot) CollectionPutWord(image, nId);

  FILE* pFile = ShellOpenFile(kCollectionTempFileName, "wb");
  if (!pFile) return 0;
  const bool bWritten = std::fwrite(image.data(), 1, image.size(), pFile) == image.size();
  // Buffered bytes may fail to reach the disk until the close, so its result counts as much as the
  // write's.
  const bool bClosed = std::fclose(pFile) == 0;
  if (!bWritten || !bClosed) {
    DeleteFileA(kCollectionTempFileName);
    return 0;
  }
  // The file is replaced only by the rename of a complete one: a crash keeps the old file.
  if (!MoveFileExA(kCollectionTempFileName, kCollectionFileName, MOVEFILE_REPLACE_EXISTING)) return 0;
  return 1;
}

int CollectionClass::LoadCollectionFile(const char* pszFileName, const char* pszIdStr) {
  DWORD dwSize = 0;
  // Noted before the load, so that clearing the missing-file message does not wipe a report that
  // was already waiting.
  const int bReportPending = HasReportMessage();
  BYTE* pImage = LoadWholeFileWithSize(pszFileName, &dwSize);
  if (!pImage) {
    // A missing collection file is the normal first run, not a failure to report.
    if (!bReportPending) SetFileErrorMessage(FILE_ERROR_CLEAR, "");
    return 0;
  }
  const CollectionRefusal eRefusal = ParseCollectionFile(pImage, dwSize, pszIdStr, CollectionMarkInto, this);
  FreeMemory(pImage);
  // A foreign ID returns 0 without a log line; a short file, a bad order or a bad index is logged.
  if (eRefusal != CollectionRefusal::kNone && eRefusal != CollectionRefusal::kId)
    WriteErrorLog("%s refused: its index does not fit the file", pszFileName);
  return eRefusal == CollectionRefusal::kNone;
}
