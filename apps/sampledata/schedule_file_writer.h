// Writer of the NPC schedule files (one a map): the ID text, the group index and each group's
// entries followed by their scripts. The sample data set and the schedule tests share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

using ScheduleStepSpec = std::array<std::int32_t, 16>;

struct ScheduleEntrySpec {
  std::int32_t nId = 0, nOnFlag = 0, nOffFlag = 0, nScriptFlags = 0, nKind = 0;
  std::vector<ScheduleStepSpec> steps;
};

// A step standing (or walking) to (x, y) with the given wait in ms.
ScheduleStepSpec ScheduleStepAt(int x, int y, int nWaitMs = 0);
// The file of these groups; the fourth index word of every group is nIndexWord.
std::string ScheduleFileBytes(const char* pszId, const std::vector<std::vector<ScheduleEntrySpec>>& groups,
                              std::int32_t nIndexWord = 0);

}  // namespace sampledata
