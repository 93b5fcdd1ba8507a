// Feeds the field's part of a save file to its check and, when it passes, to the readers of its
// sections that need no map (story flags, NPC schedules, object timers, enemy schedule rows).
// The input is the part after its blank block (the fuzzer puts the 135000 zero bytes before
// it). A refused part leaves the cursor and the field as they were; an accepted one ends
// inside the input, and each section's reader takes exactly what the check walked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/battle/enemy_schedule.h"
#include "game/data/event_class.h"
#include "game/data/save_section.h"
#include "game/field/field_save.h"
#include "game/field/people_class.h"
#include "game/field/schedule_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

PeopleClass* g_pFieldSaveFuzzPeople = nullptr;

// The readers of the sections, in file order, each from where the previous one ended.
void FieldSaveFuzzRead(SaveReadCursor c) {
  c.pPos += kFieldSaveBlankBytes + kFieldSaveMapRecordBytes;
  if (!g_pGameEvent->LoadFileData(&c)) std::abort();
  if (!SaveSkipCheckKey(&c, kSaveCheckKeys[0])) std::abort();
  ScheduleClass schedule;
  if (!schedule.LoadScheduleData(&c) || !SaveSkipCheckKey(&c, kSaveCheckKeys[1])) std::abort();
  std::int32_t counts[3] = {};
  for (std::int32_t& n : counts)
    if (!SaveReadInt(&c, &n)) std::abort();
  for (int i = 0; i < counts[0] + counts[1] + counts[2]; ++i) {
    ManClass man;
    if (man.LoadFileData(&c) < 0) std::abort();
  }
  if (!SaveSkipCheckKey(&c, kSaveCheckKeys[2]) || !schedule.LoadObjectTimers(&c)) std::abort();
  if (!SaveSkipCheckKey(&c, kSaveCheckKeys[3])) std::abort();
  EnemyScheduleClass enemies;
  if (!enemies.LoadFileData(&c, g_pFieldSaveFuzzPeople) || !SaveSkipCheckKey(&c, kSaveCheckKeys[4])) std::abort();
  if (SaveBytesLeft(&c) < static_cast<std::size_t>(kFieldSavePetWords * 4)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  // A story-flag table of one trigger (its reader runs with the flags).
  std::strcpy(EventDataFileName, "event.bin");
  std::strcpy(EventDataFileIdStr, "ID");
  std::uint8_t events[44 + 28] = {'I', 'D'};
  const std::int32_t head[8] = {1, 0, 1, 10, 2, 0, 0, 0};
  std::memcpy(events + 40, head, sizeof head);
  HoldFuzzFile("event.bin", events, sizeof events);
  g_pGameEvent = new EventClass(kGameEventCapacity);
  g_pGameEvent->InitEventProcessData();
  g_pfnCheckEnemySchedule = [](SaveReadCursor* pCursor) {
    return EnemyScheduleClass::CheckFileData(pCursor) == EnemyScheduleSaveError::kNone ? 1 : 0;
  };
  g_pFieldSaveFuzzPeople = new PeopleClass();
  g_pPeople = g_pFieldSaveFuzzPeople;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input after the blank block, so that a read past the end is seen.
  std::uint8_t* part = static_cast<std::uint8_t*>(std::malloc(kFieldSaveBlankBytes + size));
  std::memset(part, 0, kFieldSaveBlankBytes);
  if (size) std::memcpy(part + kFieldSaveBlankBytes, data, size);
  const SaveReadCursor whole{part, part + kFieldSaveBlankBytes + size};
  SaveReadCursor cursor = whole;
  g_pGameEvent->SetEventFlag(7);
  const FieldSaveError e = CheckFieldSaveData(&cursor);
  if (cursor.pPos > whole.pEnd) std::abort();
  if (e != FieldSaveError::kNone && cursor.pPos != whole.pPos) std::abort();
  // The check changes nothing.
  if (g_pGameEvent->GetEventFlag(7) != 1 || g_pFieldSaveFuzzPeople->m_iNpcCount != 0) std::abort();
  if (e == FieldSaveError::kNone) FieldSaveFuzzRead(whole);
  std::free(part);
  return 0;
}
