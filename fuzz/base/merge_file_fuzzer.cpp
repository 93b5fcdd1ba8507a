// Feeds a merged-file archive (an index file and one merged data file, cut from the input) to
// FileMergeClass and to the table-record reader inside its entries. Its fatal exits throw here.
#include <cstdint>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/table_file.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the index file's length; the rest is the merged data file.
  std::size_t indexSize = static_cast<std::size_t>(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  if (indexSize > size) indexSize = size;
  HoldFuzzFile("m.idx", data, indexSize);
  HoldFuzzFile("m.dat", data + indexSize, size - indexSize);
  const char* names[] = {"m.dat"};
  const char* ids[] = {"DAT"};
  try {
    g_FileMerge.Init(1, "m.idx", "IDX", names, ids);
  } catch (const ExitGameException&) {
    g_FileMerge.Release();
    return 0;
  }
  for (int entry = -1; entry < 4; ++entry) {
    try {
      DWORD entrySize = 0;
      if (BYTE* block = g_FileMerge.ReadEntry(0, entry, &entrySize)) FreeMemory(block);
    } catch (const ExitGameException&) {
    }
    for (int record = 0; record < 3; ++record) {
      try {
        DWORD recordSize = 0;
        if (BYTE* block = MergeFile(0, 0, entry, record % 2 ? "TAB" : nullptr, record, &recordSize)) FreeMemory(block);
      } catch (const ExitGameException&) {
      }
    }
  }
  g_FileMerge.Release();
  return 0;
}
