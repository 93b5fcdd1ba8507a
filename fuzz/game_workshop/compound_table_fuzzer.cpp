// Feeds an image of the compound table (level records, recipes) to the workshop's table check:
// an accepted image's sections are walked word by word; nothing may read outside the image,
// whatever its counts and offsets claim.
#include <cstdint>

#include "fuzz/game_workshop/working_house_table_fuzz.h"
#include "game/workshop/working_house_data.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int sizes[] = {kWorkshopLevelRecordSize, kCompoundRecipeSize};
  FuzzWorkingHouseTable(data, size, sizes, 2);
  return 0;
}
