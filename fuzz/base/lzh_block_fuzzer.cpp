// Feeds LZH blocks (stored and -lh5-) to the decoder.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(LzhBlockHeader)) {
    UnCompLZH(data, static_cast<DWORD>(size));
    return 0;
  }
  LzhBlockHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.dwUnpackedSize > (1u << 20)) return 0;  // keeps memory small: any size decodes alike
  if (BYTE* out = UnCompLZH(data, static_cast<DWORD>(size))) FreeMemory(out);
  std::vector<BYTE> dest(header.dwUnpackedSize);
  UnCompLZHTo(dest.data(), static_cast<DWORD>(dest.size()), data, static_cast<DWORD>(size));
  return 0;
}
