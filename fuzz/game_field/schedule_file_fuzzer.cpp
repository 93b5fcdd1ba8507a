// Feeds the schedule file of map 1 to the schedule behind a matching ID field: a refused file
// ends in the fatal exit report (thrown here); from an accepted one every entry's state is asked
// and every step of its script read. Nothing may be read outside the file's copy.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/field/schedule_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(ScheduleFileIdStr, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("Bin/Schedule/NPC001.bin", data, size);
  ScheduleClass schedule;
  try {
    schedule.LoadMapSchedule(1);
  } catch (const ExitGameException&) {
    return 0;
  }
  volatile std::uint32_t sum = 0;  // wraps: it only keeps the reads alive
  for (int g = 0; g < schedule.GetGroupCount(); ++g)
    for (int i = 1; i <= schedule.GetEntryCount(g); ++i) {
      const ScheduleDataStruct* e = schedule.GetEntry(g, i);
      for (int s = 0; e->pSteps && s < e->nStepCount; ++s)
        for (int w = 0; w < 16; ++w) sum = sum + static_cast<std::uint32_t>(e->pSteps[s].Words[w]);
      schedule.GetEntryState(g, i);
    }
  return 0;
}
