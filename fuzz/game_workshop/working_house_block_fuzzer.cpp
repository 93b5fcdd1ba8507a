// Feeds a save image to the workshop's block reader, from every start offset of the first few
// bytes: a section is taken only when the whole block is left, the cursor then moves by exactly
// one block (and not at all otherwise), and nothing may be read outside the image.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/data/save_section.h"
#include "game/workshop/working_house.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<BYTE> image(data, data + size);
  auto block = std::make_unique<WorkingHouseSaveBlock>();
  for (std::size_t start = 0; start < 8 && start <= image.size(); ++start) {
    SaveReadCursor cursor{image.data() + start, image.data() + image.size()};
    const BYTE* const begin = cursor.pPos;
    const int bWhole = image.size() - start >= kWorkingHouseBlockSize ? 1 : 0;
    if (ReadWorkingHouseBlock(&cursor, block.get()) != bWhole) __builtin_trap();
    if (cursor.pPos != begin + (bWhole ? kWorkingHouseBlockSize : 0)) __builtin_trap();
    if (bWhole && block->nSceneLoaded != 0) __builtin_trap();
  }
  return 0;
}
