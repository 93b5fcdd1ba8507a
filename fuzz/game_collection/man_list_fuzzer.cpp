// Feeds a combat character list image to the collection book's reader: an accepted image has
// every entry's name looked up, and each name returned must end inside the image; a refused
// image holds no entries. Nothing may read outside the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/collection/collection_man_list.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so that a read past the end is caught.
  std::vector<BYTE> image(data, data + size);
  CollectionManListView view;
  if (ParseCollectionManList(image.data(), static_cast<DWORD>(size), &view) != CollectionManListRefusal::kNone) {
    if (view.pEntries || view.dwCount || CollectionManListName(view, 1)) __builtin_trap();
    return 0;
  }
  if (CollectionManListName(view, 0) || CollectionManListName(view, static_cast<int>(view.dwCount) + 1))
    __builtin_trap();
  for (DWORD n = 1; n <= view.dwCount && n <= 1u << 16; ++n)
    if (const char* pszName = CollectionManListName(view, static_cast<int>(n))) {
      const std::size_t nOffset = static_cast<std::size_t>(pszName - reinterpret_cast<const char*>(image.data()));
      if (nOffset + std::strlen(pszName) >= size) __builtin_trap();
    }
  return 0;
}
