// Feeds the map jump table to MapJump (the whole file or behind a matching ID field) and asks
// for every jump. A malformed table ends in the fatal exit report (thrown here); nothing may
// read outside the file.
#include <cstdint>

#include "base/core/error_log.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/data/event_class.h"
#include "game/field/map_jump.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  if (!g_pGameEvent) g_pGameEvent = new EventClass(9999);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  HoldValidMapTables();
  HoldMapTableInput("jump.bin", data + 1, size - 1, data[0] & 1);
  try {
    MapJump jumps;
    volatile int sink = 0;
    for (int n = -1; n <= jumps.GetCount() + 1 && n < 4096; ++n) sink = sink + jumps.IsJumpOpen(n);
    (void)sink;
  } catch (const ExitGameException&) {
  }
  return 0;
}
