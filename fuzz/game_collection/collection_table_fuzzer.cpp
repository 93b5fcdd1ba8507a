// Feeds a collection table image to its parser, as the table file and as the carry-over table:
// an accepted image is walked record by record (every page's ids and marks read, every entry
// marked); nothing may read or write outside the image, whatever its index or ID text claims.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/collection/collection_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  // The game's blocks are word-aligned, as the allocator gives them.
  std::vector<std::uint32_t> words((size + 3) / 4 + 1, 0);
  BYTE* pImage = reinterpret_cast<BYTE*>(words.data());
  if (size) std::memcpy(pImage, data, size);
  for (const char* pszId : {kCollectionTableId, kCarryOverTableId}) {
    CollectionTableView view;
    if (ParseCollectionTable(pImage, static_cast<DWORD>(size), pszId, &view) != CollectionRefusal::kNone) {
      for (int p = 0; p < kCollectionPageCount; ++p)
        if (view.pIndex[p] || view.pRecords[p]) __builtin_trap();  // a refused image shows nothing
      continue;
    }
    std::uint32_t nSum = 0;
    for (int p = 0; p < kCollectionPageCount; ++p) {
      const int nSize = CollectionRecordSize(p);
      for (std::uint32_t i = 0; i < view.pIndex[p]->nCount; ++i) {
        BYTE* pRecord = view.pRecords[p] + static_cast<std::size_t>(i) * nSize;
        std::int32_t nWord;
        for (int at = 0; at < nSize; at += 4) std::memcpy(&nWord, pRecord + at, 4), nSum += nWord;
        pRecord[nSize - 1] ^= 1;  // the mark lies inside the record
      }
    }
    if (nSum == 0x12345678u) return 0;
  }
  return 0;
}
