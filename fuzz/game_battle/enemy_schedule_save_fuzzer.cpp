// Feeds the enemy-area section of a save to the schedule of a map with four areas: the first
// byte picks the map (0: none, 1: four areas), the rest is the save from the section on. A
// section may claim any row count; nothing may read past the end of the save, and the cursor
// never moves past it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/battle/enemy_schedule.h"
#include "game/battle/fight_area_data.h"
#include "game/core/all_design_file.h"
#include "game/data/save_section.h"
#include "game/field/people_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void PutScheduleWord(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

EnemyScheduleClass* g_pFuzzSchedule = nullptr;
PeopleClass* g_pFuzzPeople = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  char* names[4] = {ArrayFileName, EnemyAreaFileName, CombatTalkFileName, KindleFileName};
  char* ids[4] = {ArrayFileIdStr, EnemyAreaFileIdStr, CombatTalkFileIdStr, KindleFileIdStr};
  const char* files[4] = {"array.bin", "area.bin", "talk.bin", "kindle.bin"};
  for (int n = 0; n < 4; ++n) {
    std::strcpy(names[n], files[n]);
    std::strcpy(ids[n], "ID");
    std::uint8_t empty[52] = {'I', 'D'};
    HoldFuzzFile(files[n], empty, n == 3 ? 52 : 44);
  }
  // Map 1: none; map 2: four areas.
  std::uint8_t area[44 + 40 + 4 * 136] = {'I', 'D'};
  PutScheduleWord(area + 40, 2);
  PutScheduleWord(area + 44 + 20 + 4, 1);
  PutScheduleWord(area + 44 + 20 + 8, 4);
  for (int a = 0; a < 4; ++a) PutScheduleWord(area + 84 + 136 * a + 8, 1 + a % 3);
  HoldFuzzFile(files[1], area, sizeof area);
  g_pFightAreaDataClass = new FightAreaDataClass();
  g_pFuzzSchedule = new EnemyScheduleClass();
  g_pFuzzPeople = new PeopleClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t* save = static_cast<std::uint8_t*>(std::malloc(size - 1 ? size - 1 : 1));
  std::memcpy(save, data + 1, size - 1);
  SaveReadCursor cursor{save, save + (size - 1)};
  g_pFuzzSchedule->SetNowMap(data[0] & 1 ? 2 : 1);
  g_pFuzzSchedule->LoadFileData(&cursor, g_pFuzzPeople);
  if (cursor.pPos > save + (size - 1)) std::abort();
  for (int n = 0; n <= 5; ++n) g_pFuzzSchedule->GetAppearAction(n);
  std::free(save);
  return 0;
}
