// Feeds ZipLib blocks to the block reader.
#include <cstdint>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/file/zlib_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(ZipLibBlockHeader)) {
    ZipLibBlockHeader header;
    std::memcpy(&header, data, sizeof header);
    if (header.dwUnpackedSize > (1u << 22)) return 0;  // keeps memory small
  }
  DWORD unpacked = 0;
  if (BYTE* out = ZipLib_UncompressWithSize(data, static_cast<DWORD>(size), &unpacked)) FreeMemory(out);
  return 0;
}
