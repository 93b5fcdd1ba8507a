// Feeds the skill tables to MartialArtTableClass: the first byte picks the file (martial-art
// table, status table, help file), the second whether the input is the whole file or follows a
// matching ID text; the other two files are valid and empty. What loads is walked through every
// lookup, the working copy and the grant; a malformed table ends in the fatal exit report
// (thrown here), and nothing may read outside the file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_data/empty_strips.h"
#include "game/core/all_design_file.h"
#include "game/data/martial_art_table.h"

// Any undefined behaviour ends the run, so that a wrapped count or index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr const char* kMartialTableNames[3] = {"table.bin", "status.bin", "help.bin"};
// The smallest valid file of each: the ID text and zero counts.
constexpr std::size_t kMartialTableEmptySizes[3] = {72, 44, 52};

void HoldEmptyMartialTable(int which) {
  std::uint8_t bytes[72] = {'I', 'D'};
  HoldFuzzFile(kMartialTableNames[which], bytes, kMartialTableEmptySizes[which]);
}

void Touch(const void* p) {
  volatile bool seen = p != nullptr;
  (void)seen;
}

void Walk(MartialArtTableClass& table) {
  for (int id = -1; id <= table.GetAbilityCount() + 1; ++id) {
    Touch(table.GetAbilityName(id));
    Touch(table.GetAbilityHelp(id));
    if (const MartialArtIndexStruct* index = table.GetAbilityIndex(id))
      for (int level = 0; level <= index->nLevelCount + 1 && level < 8; ++level) Touch(table.GetAbilityData(id, level));
  }
  for (int id = -1; id <= table.GetMartialArtCount() + 1; ++id) {
    Touch(table.GetMartialArtName(id));
    Touch(table.GetMartialArtHelp(id));
    for (int level = 0; level < 5; ++level) {
      if (MartialArtLevelStruct* record = table.GetMartialArtData(id, level)) record->nMPCost = -1;
      table.TestMartialArtFlag(id, level, 0x30);
    }
  }
  for (int i = -1; i <= table.GetMasterCount(); ++i) Touch(table.GetMasterName(i));
  for (int id = -1; id <= table.GetStatusCount() + 1; ++id) Touch(table.GetStatusData(id));
  int rules = 0;
  Touch(table.GetLearnRules(&rules));
  auto role = std::make_unique<RoleDataStruct>();
  for (int id : {0, 1, 2, 100, 101, 150, 400, 401})
    for (int level : {-1, 0, 1, 3, 9}) table.GrantSkill(role->Abilities, role->MartialArts, SkillGrantStruct{id, level});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(MartialArtTableFileName, kMartialTableNames[0]);
  std::strcpy(StatusDataTableFileName, kMartialTableNames[1]);
  std::strcpy(MartialArtHelpFileName, kMartialTableNames[2]);
  for (char* id : {MartialArtTableFileIdStr, StatusDataTableFileIdStr, MartialArtHelpFileIdStr}) std::strcpy(id, "ID");
  HoldEmptyStrip(*GetMartialArtIconDesc(0));
  HoldEmptyStrip(*GetMartialArtSmallIconDesc());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int which = data[0] % 3;
  for (int f = 0; f < 3; ++f) HoldEmptyMartialTable(f);
  if (data[1] & 1) {
    HoldFuzzFile(kMartialTableNames[which], data + 2, size - 2);
  } else {
    HoldFuzzFileWithId(kMartialTableNames[which], data + 2, size - 2);
  }
  try {
    MartialArtTableClass table;
    Walk(table);
  } catch (const ExitGameException&) {
  }
  return 0;
}
