// Feeds battle talk tables to the battle talk: the input becomes the talk table (behind an ID
// text); every script of a table that loads runs its rows through CheckTalk on a small battle
// of one player and two enemies, and a row that fires plays its steps and its event commands.
// Nothing may read outside the table or outside a row's 32-byte parameter.
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/core/all_design_file.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

const char* const kTalkFuzzFiles[4] = {"array.bin", "area.bin", "talk.bin", "kindle.bin"};

// A roster whose teams the fuzzer fills by hand.
class TalkFuzzRoster : public FightManDataClass {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  char* names[4] = {ArrayFileName, EnemyAreaFileName, CombatTalkFileName, KindleFileName};
  char* ids[4] = {ArrayFileIdStr, EnemyAreaFileIdStr, CombatTalkFileIdStr, KindleFileIdStr};
  for (int n = 0; n < 4; ++n) {
    std::strcpy(names[n], kTalkFuzzFiles[n]);
    std::strcpy(ids[n], "ID");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int n = 0; n < 4; ++n) {
    std::uint8_t table[52] = {'I', 'D'};
    HoldFuzzFile(kTalkFuzzFiles[n], table, n == 3 ? 52 : 44);
  }
  HoldFuzzFileWithId(kTalkFuzzFiles[2], data, size);
  std::unique_ptr<FightAreaDataClass> tables;
  try {
    tables = std::make_unique<FightAreaDataClass>();
  } catch (const ExitGameException&) {
    return 0;
  }
  g_pFightAreaDataClass = tables.get();
  // Megabytes: made once; the teams are filled again for every input.
  static TalkFuzzRoster* s_pRoster = new TalkFuzzRoster();
  static ManInfoStruct s_Info[3];
  static RoleDataStruct s_Roles[3];
  s_pRoster->ClearFightData();
  PlayerTeamStruct& p = *s_pRoster->GetPlayerTeam();
  EnemyTeamStruct& e = *s_pRoster->GetEnemyTeam();
  p.nCount = 1, e.nCount = 2;
  FightManStruct* men[3] = {&p.Man[0], &e.Man[0], &e.Man[1]};
  for (int i = 0; i < 3; ++i) {
    s_Info[i] = ManInfoStruct{};
    s_Roles[i] = RoleDataStruct{};
    s_Info[i].ManID = i + 1;
    s_Roles[i].nHP = s_Roles[i].nMaxHP = 100;
    men[i]->pManInfo = &s_Info[i];
    men[i]->pRoleData = &s_Roles[i];
    men[i]->nTeamSide = i ? 1 : 0;
  }
  p.nPosition[0] = 1, e.nPosition[0] = 2, e.nPosition[1] = 3;
  {
    // Made once too; scene 0 only takes the roster.
    static CombatClass* s_pCombat = new CombatClass(nullptr);
    CombatClass& combat = *s_pCombat;
    *combat.GetCombatInfo() = CombatInfoStruct{};
    combat.StartCombat(s_pRoster, nullptr);
    combat.InitTeamState();
    CombatDialog talk(&combat);
    for (int id = 0; id <= tables->GetCombatTalkCount() + 1 && id < 64; ++id) {
      talk.SetTalkScript(id);
      for (int frame = 0; frame < 4; ++frame) {
        try {
          if (talk.CheckTalk() == 3)
            while (talk.ProcessTalk()) {
            }
        } catch (const ExitGameException&) {
        }
      }
    }
  }
  CombatDialog::ResetTimers();
  g_pFightAreaDataClass = nullptr;
  return 0;
}
