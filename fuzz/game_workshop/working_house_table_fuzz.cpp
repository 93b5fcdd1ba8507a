/*
 * Parses one input as a sectioned table and, once accepted, checks each section's word total
 * before indexing its records by count.
 */
#include "fuzz/game_workshop/working_house_table_fuzz.h"

#include <vector>

#include "game/workshop/working_house_data.h"

void FuzzWorkingHouseTable(const std::uint8_t* data, std::size_t size, const int* pRecordSizes, int nSections) {
  // The limit of 8 sections is the length of the local array the parser fills.
  if (size > 1 << 20 || nSections < 1 || nSections > 8) return;
  std::vector<BYTE> image(data, data + size);
  WorkingHouseSection sections[8];
  if (ParseWorkingHouseTable(image.data(), static_cast<DWORD>(image.size()), nSections, pRecordSizes, sections) !=
      WorkingHouseTableError::kNone)
    return;
  volatile std::uint32_t nSum = 0;  // wraps: it only keeps the reads alive
  for (int n = 0; n < nSections; ++n) {
    const int nWords = pRecordSizes[n] / 4;
    // This equality keeps pRecord inside Words in the loop below; multiplying as size_t keeps a
    // large count from overflowing int.
    if (sections[n].Words.size() != static_cast<std::size_t>(sections[n].nCount) * static_cast<std::size_t>(nWords))
      __builtin_trap();
    for (int i = 0; i < sections[n].nCount; ++i) {
      const std::int32_t* pRecord = sections[n].Words.data() + static_cast<std::size_t>(i) * nWords;
      nSum = nSum + static_cast<std::uint32_t>(pRecord[0]);
      // The record size alone selects the draw, which runs with r = 0, 7, 14 up to 98.
      if (nWords == kRecycleRecordSize / 4)
        for (int r = 0; r < 100; r += 7) nSum = nSum + static_cast<std::uint32_t>(PickRecycleResult(pRecord, 1, r));
    }
  }
}
