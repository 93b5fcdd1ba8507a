// Feeds martial-art edit files to the file check behind the expected identifier: the record
// count comes from the input and must be checked against the bytes that follow; every record
// of an accepted file is read whole, connections included.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/battle/stage/martial_art_edit.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size behind the 40-byte identifier (odd inputs keep their own).
  const bool ownId = size && (data[0] & 1);
  const std::size_t total = ownId ? size : size + 40;
  auto* file = static_cast<std::uint8_t*>(std::malloc(total ? total : 1));
  if (!ownId) {
    std::memset(file, 0, 40);
    std::memcpy(file, kMartialArtEditId, sizeof kMartialArtEditId - 1);
    if (size) std::memcpy(file + 40, data, size);
  } else {
    std::memcpy(file, data, size);
  }
  const int count = ParseMartialArtEditFile(file, total);
  // Unsigned: the words are the input's own and may add past the int range.
  volatile std::uint32_t sum = 0;
  for (int n = 0; n < count; ++n) {
    MartialArtEditRecord r;
    std::memcpy(&r, file + kMartialArtEditHeader + static_cast<std::size_t>(n) * sizeof r, sizeof r);
    for (std::int32_t v : {r.nMode, r.nAction, r.nFlyEffect, r.nTargetEffect, r.nTargetHitFrame})
      sum = sum + static_cast<std::uint32_t>(v);
    for (const auto& c : r.EffectConnect)
      sum = sum + static_cast<std::uint32_t>(c[0]) + static_cast<std::uint32_t>(c[1]) + static_cast<std::uint32_t>(c[2]);
  }
  std::free(file);
  return 0;
}
