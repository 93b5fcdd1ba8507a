// Feeds arbitrary bytes to the BFL reader: the header check under the input's own ID and every
// lookup of the list (each name must end inside the input), then the same bytes as the map
// effect list through the cursor reader, whose fatal ID report is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/field3d/ks_object_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input's own ID (bounded) as the expected one, so that the table is reached.
  char id[kBflIdSize + 1] = {};
  if (size > 4) std::memcpy(id, data + 4, size - 4 < kBflIdSize ? size - 4 : kBflIdSize);
  int count = 0;
  if (ParseBflHeader(data, size, id, &count) == BflError::kNone) {
    const int last = count < 4096 ? count : 4096;
    for (int n = -1; n <= last + 1; ++n)
      if (const char* name = LookupBflName(data, size, count, n)) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(name);
        if (at < data || at >= data + size || !std::memchr(at, 0, static_cast<std::size_t>(data + size - at)))
          __builtin_trap();
      }
  }
  HoldFuzzFile("MapFx.BFL", data, size);
  BflList list;
  try {
    if (ReadBflList("MapFx.BFL", "WQ7MapFx", &list) == BflReadResult::kRead)
      for (int n = 0; n <= (list.nCount < 4096 ? list.nCount : 4096); ++n) list.Lookup(n);
  } catch (const ExitGameException&) {
  }
  list.Release();
  return 0;
}
