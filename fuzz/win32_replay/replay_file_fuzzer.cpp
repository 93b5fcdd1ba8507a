// Feeds arbitrary bytes to the replay file reader; a file it takes must write back the same.
#include "platform/win32/input_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy, so that any read past the end is outside the allocation.
  const std::vector<std::uint8_t> bytes(data, data + size);
  ReplayFile file;
  if (ParseReplay(bytes.data(), bytes.size(), file) != ReplayReadError::kNone) return 0;
  const std::vector<std::uint8_t> back = SerializeReplay(file);
  if (back != bytes) __builtin_trap();
  return 0;
}
