// Feeds an image of the compound table (level records, recipes) to the workshop's table check: an accepted
// image's sections are walked word by word, and the recycle draw runs over every row; nothing
// may read outside the image, whatever its counts and offsets claim.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/workshop/working_house_data.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<BYTE> image(data, data + size);
  const int sizes[] = {kWorkshopLevelRecordSize, kCompoundRecipeSize};
  WorkingHouseSection sections[2];
  if (ParseWorkingHouseTable(image.data(), static_cast<DWORD>(image.size()), 2, sizes, sections) !=
      WorkingHouseTableError::kNone)
    return 0;
  std::uint32_t nSum = 0;
  for (int n = 0; n < 2; ++n) {
    const int nWords = sizes[n] / 4;
    if (sections[n].Words.size() != static_cast<std::size_t>(sections[n].nCount) * static_cast<std::size_t>(nWords))
      __builtin_trap();
    for (int i = 0; i < sections[n].nCount; ++i) {
      const std::int32_t* pRecord = sections[n].Words.data() + static_cast<std::size_t>(i) * nWords;
      nSum += static_cast<std::uint32_t>(pRecord[0]);
      if (nWords == kRecycleRecordSize / 4)
        for (int r = 0; r < 100; r += 7) nSum += static_cast<std::uint32_t>(PickRecycleResult(pRecord, 1, r));
    }
  }
  if (nSum == 0x12345678u) return 0;
  return 0;
}
