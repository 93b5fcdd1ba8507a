// Feeds the character tables to ManDataClass: the first byte picks the file (object defaults,
// role defaults, up-levels, skill trees, fight defaults), the second whether the input is the
// whole file or follows a matching ID text (the object defaults, which have no ID, always
// whole); the other files are valid and empty. What loads is walked through every lookup, the variant draw and
// both role set-ups; a malformed table ends in the fatal exit report (thrown here), and
// nothing may read outside the file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/man_data.h"

// Any undefined behaviour ends the run, so that a wrapped count or index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr const char* kCharacterTableNames[5] = {"object.bin", "role.bin", "uplevel.bin", "tree.bin", "fight.bin"};
constexpr std::size_t kCharacterTableEmptySizes[5] = {4, 44, 48, 44, 48};

void HoldEmptyCharacterTable(int which) {
  std::uint8_t bytes[48] = {'I', 'D'};
  if (which == 0) bytes[0] = bytes[1] = 0;  // the object defaults start with their count
  HoldFuzzFile(kCharacterTableNames[which], bytes, kCharacterTableEmptySizes[which]);
}

void Walk(ManDataClass& data) {
  volatile std::uint32_t sink = 0;
  for (int id = -1; id <= 40; ++id) {
    sink = sink + (data.GetObjectDefaultData(id) != nullptr) + (data.GetRoleDefaultData(id) != nullptr);
    sink = sink + static_cast<std::uint32_t>(data.GetVariantManID(id)) + static_cast<std::uint32_t>(data.GetVariantManID(id));
    if (const SkillTreeIndexStruct* index = data.GetSkillTreeIndex(id)) {
      const SkillTreeDataStruct* records = data.GetSkillTreeData(id);
      for (std::uint32_t n = 0; records && n < index->nCount && n < 64; ++n) sink = sink + static_cast<std::uint32_t>(records[n].nSkillId);
    }
    for (int level : {-1, 0, 1, data.GetMaxLevel(), data.GetMaxLevel() + 1})
      sink = sink + (data.GetUpLevelData(id, level) != nullptr);
  }
  auto role = std::make_unique<RoleDataStruct>();
  auto bag = std::make_unique<ItemBagStruct>();
  for (int id = 0; id <= 6; ++id) {
    ManInfoStruct info{};
    info.ManID = id;
    std::int32_t money = 2147483000;
    data.SetupRoleData(RoleSetupDataStruct{&info, role.get(), &money, bag.get()});
    sink = sink + static_cast<std::uint32_t>(data.SetupFightRoleData(id, RoleSetupDataStruct{&info, role.get(), &money, bag.get()}));
    sink = sink + static_cast<std::uint32_t>(std::strlen(info.Name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(ObjectDefultDataFileName, kCharacterTableNames[0]);
  std::strcpy(RoleDefaultFileName, kCharacterTableNames[1]);
  std::strcpy(UpLevelFileName, kCharacterTableNames[2]);
  std::strcpy(PetGrowSkillFileName, kCharacterTableNames[3]);
  std::strcpy(RoleFightDefaultFileName, kCharacterTableNames[4]);
  for (char* id : {RoleDefaultFileIdStr, UpLevelFileIdStr, RoleFightDefaultFileIdStr}) std::strcpy(id, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int which = data[0] % 5;
  for (int f = 0; f < 5; ++f) HoldEmptyCharacterTable(f);
  if (data[1] & 1 || which == 0) {
    HoldFuzzFile(kCharacterTableNames[which], data + 2, size - 2);
  } else {
    HoldFuzzFileWithId(kCharacterTableNames[which], data + 2, size - 2);
  }
  try {
    ManDataClass tables;
    Walk(tables);
  } catch (const ExitGameException&) {
  }
  return 0;
}
