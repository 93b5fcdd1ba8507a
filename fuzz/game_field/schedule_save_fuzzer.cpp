// Feeds both schedule save sections: the first byte picks the section (even: the NPC schedule,
// odd: the object timers), the rest is the save from the section on. A refused section leaves
// the cursor where it was; an accepted one never moves it past the end, and every script step
// of every loaded entry lies in the schedule's own copy.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/data/save_section.h"
#include "game/field/schedule_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t* save = static_cast<std::uint8_t*>(std::malloc(size - 1 ? size - 1 : 1));
  std::memcpy(save, data + 1, size - 1);
  SaveReadCursor cursor{save, save + (size - 1)};
  ScheduleClass schedule;
  const int ok = data[0] & 1 ? schedule.LoadObjectTimers(&cursor) : schedule.LoadScheduleData(&cursor);
  if (cursor.pPos > save + (size - 1) || (!ok && cursor.pPos != save)) std::abort();
  volatile std::uint32_t sum = 0;  // unsigned: the words are outside data and may overflow a signed sum
  for (int g = 0; g < schedule.GetGroupCount(); ++g)
    for (int i = 1; i <= schedule.GetEntryCount(g); ++i) {
      const ScheduleDataStruct* e = schedule.GetEntry(g, i);
      for (int s = 0; e->pSteps && s < e->nStepCount; ++s)
        for (int w = 0; w < 16; ++w) sum = sum + static_cast<std::uint32_t>(e->pSteps[s].Words[w]);
    }
  for (int n = 0; n < schedule.GetObjectTimerCount(); ++n)
    sum = sum + static_cast<std::uint32_t>(schedule.GetObjectTimer(n)->nPeriod);
  std::free(save);
  return 0;
}
