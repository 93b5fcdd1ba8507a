// Feeds the small-map link table (and, by the second byte, the world-map link table) to
// MapLinkTable: the whole file or behind a matching ID field. Every record is then looked up
// and every link tested; a malformed table ends in the fatal exit report (thrown here), and
// nothing may read outside the file.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/field/map_link_table.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace map_link_fuzz {

void Walk(MapLinkTable& table) {
  volatile std::size_t sink = 0;
  for (int id = -1; id <= table.GetMapCount() + 1; ++id) {
    if (const MapRecordStruct* r = table.GetMapRecord(id)) {
      sink = sink + std::strlen(r->szFileName) + std::strlen(r->szName);
      for (int i = 0; i < r->nLinkCount; ++i) sink = sink + static_cast<std::size_t>(r->Links[i].nTargetMap);
    }
    for (int word : {16, 17, 307, 309}) sink = sink + static_cast<std::size_t>(table.GetRecordWord(id, word));
  }
  for (int id = -1; id <= table.GetWorldCount() + 1; ++id)
    if (const WorldMapRecordStruct* r = table.GetWorldRecord(id)) sink = sink + std::strlen(r->szName);
  for (int key = -1; key < 4; ++key) sink = sink + (table.FindWorldRecord(key) != nullptr);
  (void)sink;
}

}  // namespace map_link_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  HoldValidMapTables();
  const bool bWorld = data[0] & 1;
  HoldMapTableInput(bWorld ? "world.bin" : "link.bin", data + 2, size - 2, data[1] & 1);
  try {
    MapLinkTable table;
    if (bWorld) table.LoadWorldLinkTable();
    map_link_fuzz::Walk(table);
  } catch (const ExitGameException&) {
  }
  return 0;
}
