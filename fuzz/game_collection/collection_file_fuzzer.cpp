// Feeds a collection file image to its reader: every id of an accepted file is handed to the
// marker with a page 0..5; a refused file hands over nothing. Nothing may read outside the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/collection/collection_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

struct CollectionFuzzMarks {
  std::uint64_t nMarks = 0;
};

void CollectionFuzzMark(void* pContext, int nPage, int) {
  if (nPage < 0 || nPage >= kCollectionPageCount) __builtin_trap();
  ++static_cast<CollectionFuzzMarks*>(pContext)->nMarks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so that a read past the end is caught.
  std::vector<BYTE> image(data, data + size);
  CollectionFuzzMarks marks;
  const CollectionRefusal eRefusal =
      ParseCollectionFile(image.data(), static_cast<DWORD>(size), kCollectionTableId, CollectionFuzzMark, &marks);
  if (eRefusal != CollectionRefusal::kNone && marks.nMarks != 0) __builtin_trap();
  // An accepted file lists at most one id per four bytes after its index.
  if (eRefusal == CollectionRefusal::kNone && marks.nMarks > 6 * (size / 4)) __builtin_trap();
  return 0;
}
