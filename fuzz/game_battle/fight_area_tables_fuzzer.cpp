// Feeds the four fight-area tables to FightAreaDataClass: the first byte picks the table that
// the input becomes (behind an ID text), the other three are small valid files. A table that
// loads is walked through every lookup and the schedule and roster built on it; nothing may
// read outside the file.
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/battle/enemy_schedule.h"
#include "game/battle/fight_area_data.h"
#include "game/core/all_design_file.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

const char* const kFightFiles[4] = {"array.bin", "area.bin", "talk.bin", "kindle.bin"};

void HoldEmptyFightTable(int n) {
  std::uint8_t table[52] = {'I', 'D'};
  HoldFuzzFile(kFightFiles[n], table, n == 3 ? 52 : 44);
}

// Reads every byte of a record, so that the sanitizer sees one outside the file.
template <class T>
unsigned TouchFightRecord(const T* p, int count = 1) {
  unsigned sum = 0;
  const auto* b = reinterpret_cast<const std::uint8_t*>(p);
  for (std::size_t i = 0; p && i < sizeof(T) * static_cast<std::size_t>(count); ++i) sum += b[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  char* names[4] = {ArrayFileName, EnemyAreaFileName, CombatTalkFileName, KindleFileName};
  char* ids[4] = {ArrayFileIdStr, EnemyAreaFileIdStr, CombatTalkFileIdStr, KindleFileIdStr};
  for (int n = 0; n < 4; ++n) {
    std::strcpy(names[n], kFightFiles[n]);
    std::strcpy(ids[n], "ID");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int pick = data[0] % 4;
  for (int n = 0; n < 4; ++n) HoldEmptyFightTable(n);
  HoldFuzzFileWithId(kFightFiles[pick], data + 1, size - 1);
  std::unique_ptr<FightAreaDataClass> tables;
  try {
    tables = std::make_unique<FightAreaDataClass>();
  } catch (const ExitGameException&) {
    return 0;
  }
  g_pFightAreaDataClass = tables.get();
  volatile unsigned sum = 0;
  for (int id = 0; id <= tables->GetArrayIdCount() + 1 && id < 1024; ++id)
    for (int v = 0; v < 4; ++v) sum = sum + TouchFightRecord(tables->GetArrayRecord(id, v));
  // Each kind of lookup up to one past its last record.
  for (int n = 0; n < 1 << 16; ++n) {
    int count = 0;
    const MetierRecordStruct* m = tables->GetKindMetiers(n, &count);
    const unsigned found = TouchFightRecord(tables->GetMapRecord(n)) + TouchFightRecord(tables->GetAreaRecord(n)) +
                           TouchFightRecord(tables->GetCombatTalkRecord(n)) + TouchFightRecord(tables->GetCombatTalkLine(n)) +
                           TouchFightRecord(tables->GetKindRecord(n)) + TouchFightRecord(tables->GetEnemyFightRecord(n)) + TouchFightRecord(m, m ? count : 0);
    const bool any = tables->GetMapRecord(n) || tables->GetAreaRecord(n) || tables->GetCombatTalkRecord(n) ||
                     tables->GetCombatTalkLine(n) || tables->GetKindRecord(n) || tables->GetEnemyFightRecord(n);
    sum = sum + found;
    if (n > 0 && !any) break;
  }
  // The roster is megabytes: made once, and never cleared (its counts stay in bounds).
  static EnemyScheduleClass* s_pSchedule = new EnemyScheduleClass();
  EnemyScheduleClass* schedule = s_pSchedule;
  for (int map = 0; map <= tables->GetMapCount() + 1 && map < 32; ++map) {
    schedule->SetNowMap(map);
    for (int n = 0; n <= schedule->GetAreaCount() + 1 && n < 32; ++n) {
      sum = sum + static_cast<unsigned>(schedule->GetAppearAction(n) + schedule->IsAreaActive(n));
      try {
        sum = sum + static_cast<unsigned>(schedule->SetEnemyData(nullptr, n, 0));
      } catch (const ExitGameException&) {
      }
    }
    sum = sum + static_cast<unsigned>(schedule->CheckEncounter(1 << 20));
  }
  schedule->SetNowMap(0);
  g_pFightAreaDataClass = nullptr;
  return 0;
}
