// The NPC schedule files of the sample set, for both editions: on map 1 a townsman walking two
// steps and back (to talk to), chest 40, a herb that grows again (object 43), a child who
// appears once the story event's flag 305 is set and runs a short story (auto dialog, camera
// move, a gift to confirm, darkness), ore chest 41 (lock level 2) and the workshop's door
// (man 36, whose talk enters the workshop), a giver (37), the second hero (1) and the smith (38);
// on map 2 the guard (a click talks to him), chest 41, the boss (39) and the treasures of
// map_two_treasures.cpp.
#include <string>
#include <vector>

#include "apps/sampledata/map_two_treasures.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/schedule_file_writer.h"

namespace {

using sampledata::ScheduleEntrySpec;
using sampledata::ScheduleStepAt;
using sampledata::ScheduleStepSpec;

constexpr std::int32_t kSchedulePerson = 0x80, kScheduleObject = 0x100;
constexpr std::int32_t kScheduleChest = 0x4, kScheduleHerb = 0x8000, kScheduleOre = 0x80000;
constexpr std::int32_t kScheduleTalk = 0x1;
// Found by the box search of the man the lead faces: Space talks to him or opens it.
constexpr std::int32_t kScheduleFaced = 0x10;
constexpr std::int32_t kScheduleLoop = 0x1;
constexpr std::int32_t kScheduleEventFlag = 305;  // set by the story event of map 1
constexpr std::int32_t kScheduleJoinedFlag = 3101;   // set when the second hero joins
// Set by choosing story 1, whose lead is hero 2: an entry of the controlled role would walk the
// lead by its script instead, so hero 1 stands on the map only in that story.
constexpr std::int32_t kScheduleStoryOneFlag = 2053;
constexpr std::int32_t kScheduleBossWonFlag = 121;   // set by the won boss fight (area 3)
// The child's story steps: step words 11 (flag set), 13 (command), 14 and 15 (its arguments).
constexpr int kStoryAutoDialog = 2;     // auto dialog 2 of map 1's table
constexpr int kStoryGiftItem = 1, kStoryGiftCount = 2;
constexpr int kStoryDarkness = 2;
constexpr std::int32_t kStoryDoneFlag = 3011;

ScheduleStepSpec ScheduleStoryStep(int nWaitMs, int nCommand, int a1, int a2, int nSetFlag = 0) {
  ScheduleStepSpec s = ScheduleStepAt(400, 700, nWaitMs);
  s[11] = nSetFlag, s[13] = nCommand, s[14] = a1, s[15] = a2;
  return s;
}

ScheduleEntrySpec ScheduleSampleEntry(int id, int kind, int x, int y, int onFlag = 0, int offFlag = 0) {
  ScheduleEntrySpec e;
  e.nId = id, e.nKind = kind | kScheduleFaced, e.nOnFlag = onFlag, e.nOffFlag = offFlag;
  e.steps = {ScheduleStepAt(x, y)};
  return e;
}

}  // namespace

void WriteScheduleFiles(SampleDataSet& set) {
  ScheduleEntrySpec walker = ScheduleSampleEntry(33, kSchedulePerson | kScheduleTalk, 300, 300);
  walker.nScriptFlags = kScheduleLoop;
  walker.steps = {ScheduleStepAt(300, 300, 2000), ScheduleStepAt(420, 300, 2000)};
  // The child runs the story once it appears: an auto dialog (whose closing command moves the
  // camera), a gift confirmed by the player, then the map darkens with a fade.
  ScheduleEntrySpec child = ScheduleSampleEntry(35, kSchedulePerson, 400, 700, kScheduleEventFlag);
  child.steps = {ScheduleStoryStep(300, 1, kStoryAutoDialog, 0), ScheduleStoryStep(300, 21, kStoryGiftItem, kStoryGiftCount),
                 ScheduleStoryStep(300, 402, kStoryDarkness, 1, kStoryDoneFlag)};
  const std::string mapOne = sampledata::ScheduleFileBytes(
      "WQ7 Schedule", {{walker, ScheduleSampleEntry(40, kScheduleChest | kScheduleObject, 200, 200, 0, 310),
                        ScheduleSampleEntry(43, kScheduleHerb | kScheduleObject, 250, 200, 0, 311),
                        child,
                        // An ore chest whose lock needs ability level 2.
                        ScheduleSampleEntry(41, kScheduleChest | kScheduleObject | kScheduleOre, 200, 400, 0, 313),
                        // The workshop's door: its talk enters the workshop.
                        ScheduleSampleEntry(36, kSchedulePerson | kScheduleTalk, 1100, 200),
                        // On the way east from the start, west and east of the house: the giver, the second hero (gone
                        // once he has joined) and the smith.
                        ScheduleSampleEntry(37, kSchedulePerson | kScheduleTalk, 500, 400),
                        ScheduleSampleEntry(1, kSchedulePerson | kScheduleTalk, 480, 580, kScheduleStoryOneFlag, kScheduleJoinedFlag),
                        ScheduleSampleEntry(38, kSchedulePerson | kScheduleTalk, 840, 400)}});
  std::vector<ScheduleEntrySpec> mapTwoEntries = {ScheduleSampleEntry(32, kSchedulePerson | kScheduleTalk, 200, 240),
                                                  ScheduleSampleEntry(41, kScheduleChest | kScheduleObject, 500, 100, 0, 312)};
  for (const ScheduleEntrySpec& e : SampleMapTwoTreasureEntries()) mapTwoEntries.push_back(e);
  // The boss, gone once his fight is won.
  mapTwoEntries.push_back(ScheduleSampleEntry(39, kSchedulePerson | kScheduleTalk, 540, 420, 0, kScheduleBossWonFlag));
  const std::string mapTwo = sampledata::ScheduleFileBytes("WQ7 Schedule", {mapTwoEntries});
  for (const char* edition : {"", "ZV\\"}) {
    const std::string e(edition);
    set.WriteFile(e + "Bin\\Schedule\\NPC001.bin", mapOne);
    set.WriteFile(e + "Bin\\Schedule\\NPC002.bin", mapTwo);
  }
}
