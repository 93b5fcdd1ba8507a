// Feeds AI mode files to the file check behind the expected ID (odd first bytes keep their own
// ID): the count and the record offset come from the input and must be checked against it;
// every record of an accepted file is read whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/battle/combat_ai_control.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool ownId = size && (data[0] & 1);
  const std::size_t total = ownId ? size : size + 40;
  auto* file = static_cast<BYTE*>(std::malloc(total ? total : 1));
  if (!ownId) {
    std::memset(file, 0, 40);
    std::memcpy(file, "WQ7 AIMode", 10);
    if (size) std::memcpy(file + 40, data, size);
  } else {
    std::memcpy(file, data, size);
  }
  int count = 0;
  const AIModeRecord* first = nullptr;
  volatile unsigned sum = 0;
  if (ParseAIModeFile(file, static_cast<DWORD>(total), "WQ7 AIMode", &count, &first) == AIModeFileError::kNone)
    for (int i = 0; i < count; ++i)
      for (std::int32_t w : first[i].nWords) sum = sum + static_cast<unsigned>(w);
  std::free(file);
  return 0;
}
