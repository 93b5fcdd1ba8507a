// Feeds indexed table files to the record reader.
#include <cstdint>

#include "base/core/memory_tracker.h"
#include "base/file/table_file.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("t.bin", data, size);
  // The loop counter is both the record argument and the choice of text: 0 and 2 go with null, 1
  // and 3 with "ITEM". A returned record is this loop's to free.
  for (int k = 0; k < 4; ++k) {
    DWORD recordSize = 0;
    if (BYTE* record = LoadTableRecord("t.bin", k % 2 ? "ITEM" : nullptr, k, &recordSize)) FreeMemory(record);
  }
  return 0;
}
