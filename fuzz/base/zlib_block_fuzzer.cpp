// Feeds ZipLib blocks to the block reader.
#include <cstdint>

#include "base/core/memory_tracker.h"
#include "base/file/zlib_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DWORD unpacked = 0;
  // The caller's bound keeps memory small.
  if (BYTE* out = ZipLib_UncompressWithSize(data, static_cast<DWORD>(size), 1u << 22, &unpacked)) FreeMemory(out);
  return 0;
}
