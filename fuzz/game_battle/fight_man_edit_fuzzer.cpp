// Feeds combatant edit tables to the table check behind the expected ID: the count, the record
// table and every record's data block come from the input and must be checked against it;
// every record of an accepted table is read and its whole data block touched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/battle/stage/combat_control.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size behind the 40-byte ID field (odd inputs keep their own).
  const bool ownId = size && (data[0] & 1);
  const std::size_t total = ownId ? size : size + 40;
  auto* file = static_cast<BYTE*>(std::malloc(total ? total : 1));
  if (!ownId) {
    std::memset(file, 0, 40);
    std::memcpy(file, kFightManEditId, sizeof kFightManEditId - 1);
    if (size) std::memcpy(file + 40, data, size);
  } else {
    std::memcpy(file, data, size);
  }
  const int count = ParseFightManEditTable(file, total);
  volatile unsigned sum = 0;
  for (int n = 1; n <= count; ++n) {
    const FightManEditRecord r = GetFightManEditRecord(file, n);
    for (std::uint32_t i = 0; i < r.dwSize; ++i) sum = sum + file[r.dwOffset + i];
  }
  std::free(file);
  return 0;
}
