// Feeds reward tables to the parse core of the special rewards and draws from what it
// accepts: the count and the records' offset come from the input and must be checked against
// it; every accepted record is read and its amount drawn.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/battle/combat_special_get_item.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size behind the ID the parser expects.
  const std::size_t total = size + 40;
  auto* file = static_cast<std::uint8_t*>(std::malloc(total));
  std::memset(file, 0, 40);
  std::memcpy(file, "WQ7WinItemTable", 15);
  if (size) std::memcpy(file + 40, data, size);
  SpecialItemTableView view;
  if (ParseSpecialItemTable(file, static_cast<DWORD>(total), "WQ7WinItemTable", &view) == SpecialItemTableError::kNone) {
    volatile unsigned sum = 0;
    for (int i = 0; i < view.nCount; ++i)
      sum = sum + static_cast<unsigned>(view.pRecords[i].nKey) + static_cast<unsigned>(SpecialItemAmount(view.pRecords[i]));
  }
  std::free(file);
  return 0;
}
