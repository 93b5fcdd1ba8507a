// The NPC schedule files of the sample set, for both editions: on map 1 a townsman walking two
// steps and back (to talk to), chest 40, a herb that grows again (object 43), a child who
// appears once the map event's story flag 301 is set and ore chest 41 (lock level 2); on map 2
// the guard and chest 41.
#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/schedule_file_writer.h"

namespace {

using sampledata::ScheduleEntrySpec;
using sampledata::ScheduleStepAt;

constexpr std::int32_t kSchedulePerson = 0x80, kScheduleObject = 0x100;
constexpr std::int32_t kScheduleChest = 0x4, kScheduleHerb = 0x8000, kScheduleOre = 0x80000;
constexpr std::int32_t kScheduleTalk = 0x1;
constexpr std::int32_t kScheduleLoop = 0x1;
constexpr std::int32_t kScheduleEventFlag = 301;  // set by the event of map 1

ScheduleEntrySpec ScheduleSampleEntry(int id, int kind, int x, int y, int onFlag = 0, int offFlag = 0) {
  ScheduleEntrySpec e;
  e.nId = id, e.nKind = kind, e.nOnFlag = onFlag, e.nOffFlag = offFlag;
  e.steps = {ScheduleStepAt(x, y)};
  return e;
}

}  // namespace

void WriteScheduleFiles(SampleDataSet& set) {
  ScheduleEntrySpec walker = ScheduleSampleEntry(33, kSchedulePerson | kScheduleTalk, 300, 300);
  walker.nScriptFlags = kScheduleLoop;
  walker.steps = {ScheduleStepAt(300, 300, 2000), ScheduleStepAt(420, 300, 2000)};
  const std::string mapOne = sampledata::ScheduleFileBytes(
      "WQ7 Schedule", {{walker, ScheduleSampleEntry(40, kScheduleChest | kScheduleObject, 200, 200, 0, 310),
                        ScheduleSampleEntry(43, kScheduleHerb | kScheduleObject, 250, 200, 0, 311),
                        ScheduleSampleEntry(35, kSchedulePerson, 400, 700, kScheduleEventFlag),
                        // An ore chest whose lock needs ability level 2.
                        ScheduleSampleEntry(41, kScheduleChest | kScheduleObject | kScheduleOre, 200, 400, 0, 313)}});
  const std::string mapTwo = sampledata::ScheduleFileBytes(
      "WQ7 Schedule", {{ScheduleSampleEntry(32, kSchedulePerson, 200, 240),
                        ScheduleSampleEntry(41, kScheduleChest | kScheduleObject, 500, 100, 0, 312)}});
  for (const char* edition : {"", "ZV\\"}) {
    const std::string e(edition);
    set.WriteFile(e + "Bin\\Schedule\\NPC001.bin", mapOne);
    set.WriteFile(e + "Bin\\Schedule\\NPC002.bin", mapTwo);
  }
}
