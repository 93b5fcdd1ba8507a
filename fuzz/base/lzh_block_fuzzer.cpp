// Feeds LZH blocks (stored and -lh5-) to the decoder. The first byte chooses the input's form:
// a raw block, or bytes that the -lh5- encoder packs into a block, which then either must decode
// back to those bytes or is damaged at input-given places first (so that an empty corpus reaches
// the code tables and matches at once).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/lh5pack/lh5_encoder.h"
#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"

namespace {

// The caller's bound keeps memory small: any size decodes alike.
constexpr DWORD kMaxUnpacked = 1u << 20;

void DecodeRaw(const std::uint8_t* data, std::size_t size) {
  if (BYTE* out = UnCompLZH(data, static_cast<DWORD>(size), kMaxUnpacked)) FreeMemory(out);
  if (size < sizeof(LzhBlockHeader)) return;
  LzhBlockHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.dwUnpackedSize > kMaxUnpacked) return;
  std::vector<BYTE> dest(header.dwUnpackedSize);
  UnCompLZHTo(dest.data(), static_cast<DWORD>(dest.size()), data, static_cast<DWORD>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] % 2 == 0) {
    DecodeRaw(data + (size ? 1 : 0), size ? size - 1 : 0);
    return 0;
  }
  // data[1]: the number of (place, value) pairs at the end that damage the packed stream.
  std::size_t damages = data[1] % 8;
  data += 2;
  size -= 2;
  if (damages * 2 > size) damages = size / 2;
  const std::size_t payload = size - damages * 2;
  std::vector<std::uint8_t> block = lh5::MakeLzhBlock(data, payload);
  if (damages == 0) {
    BYTE* out = UnCompLZH(block.data(), static_cast<DWORD>(block.size()), kMaxUnpacked);
    if (!out || (payload && std::memcmp(out, data, payload) != 0)) std::abort();  // not a round trip
    FreeMemory(out);
    return 0;
  }
  if (block.size() <= sizeof(LzhBlockHeader)) return 0;
  const std::size_t packed = block.size() - sizeof(LzhBlockHeader);
  for (std::size_t i = 0; i < damages; ++i)
    block[sizeof(LzhBlockHeader) + data[payload + 2 * i] * 13u % packed] ^= data[payload + 2 * i + 1];
  DecodeRaw(block.data(), block.size());
  return 0;
}
