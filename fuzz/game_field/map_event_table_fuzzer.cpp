// Feeds the map event table to MapEventTable (the whole file or behind a matching ID field),
// then selects every map id and triggers every event of each for a few men and rectangles. A
// malformed table or a map id outside it ends in the fatal exit report (thrown here); nothing
// may read outside the file.
#include <cstdint>

#include "base/core/error_log.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/data/event_class.h"
#include "game/field/map_event_table.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  g_pGameEvent = new EventClass(9999);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  HoldValidMapTables();
  HoldMapTableInput("event.bin", data + 1, size - 1, data[0] & 1);
  try {
    MapEventTable table;
    for (int id = 1; id <= table.GetMapCount() && id <= 64; ++id) {
      table.SetMap(id);
      for (int man : {0, 1, 7}) table.Trigger(man, RECT{-100000, -100000, 100000, 100000});
    }
    table.SetMap(table.GetMapCount() + 1);
  } catch (const ExitGameException&) {
  }
  return 0;
}
