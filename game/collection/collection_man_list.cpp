// The combat character list reader.
#include "game/collection/collection_man_list.h"

#include <cstring>
#include <strings.h>

namespace {

// Byte positions in the list image: the ID text fills bytes 4 to 43, the count bytes 44 to 47, and
// the entries start at 48.
constexpr DWORD kManListIdOffset = 4;
constexpr DWORD kManListIdSize = 40;
constexpr DWORD kManListCountOffset = 44;
constexpr DWORD kManListEntriesOffset = 48;
constexpr DWORD kManListEntrySize = 8;

std::uint32_t ManListWord(const BYTE* p) {
  std::uint32_t n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

}  // namespace

CollectionManListRefusal ParseCollectionManList(const BYTE* pImage, DWORD dwSize, CollectionManListView* pView) {
  *pView = CollectionManListView{};
  if (!pImage || dwSize < 4 || std::memcmp(pImage, "BFL@", 4) != 0) return CollectionManListRefusal::kMagic;
  // Must come before the count is read and before the subtraction below, which is unsigned and
  // would wrap for a shorter image.
  if (dwSize < kManListEntriesOffset) return CollectionManListRefusal::kSize;
  char szId[kManListIdSize + 1] = {};
  std::memcpy(szId, pImage + kManListIdOffset, kManListIdSize);
  if (strcasecmp(szId, kCollectionManListId) != 0) return CollectionManListRefusal::kId;
  const std::uint32_t nCount = ManListWord(pImage + kManListCountOffset);
  // Dividing the space left keeps a huge count from overflowing a multiplication. A 100-byte image
  // has room for (100 - 48) / 8 = 6 entries, so a count of 7 is refused.
  if (nCount > (dwSize - kManListEntriesOffset) / kManListEntrySize) return CollectionManListRefusal::kSize;
  pView->pImage = pImage;
  pView->dwSize = dwSize;
  pView->pEntries = pImage + kManListEntriesOffset;
  pView->dwCount = nCount;
  return CollectionManListRefusal::kNone;
}

const char* CollectionManListName(const CollectionManListView& view, int n) {
  if (!view.pEntries || n < 1 || static_cast<DWORD>(n) > view.dwCount) return nullptr;
  // Entries count from 1, so n = 3 reads 16 bytes into the entries, at image byte 64.
  const std::uint32_t nOffset = ManListWord(view.pEntries + kManListEntrySize * static_cast<DWORD>(n - 1));
  if (nOffset >= view.dwSize) return nullptr;
  const char* pszName = reinterpret_cast<const char*>(view.pImage + nOffset);
  return std::memchr(pszName, '\0', view.dwSize - nOffset) ? pszName : nullptr;
}
