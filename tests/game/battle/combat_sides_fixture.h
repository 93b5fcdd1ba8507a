// Fixture of the battle sides, AI and talk tests: the rules fixture with kind rows 1..30 whose
// model is their kind number, 40 combatant models, one extra martial art (m_nArt) and helpers
// for the third team and the action queue. UseFighterModels gives the combatants the sample
// fighter on a headless world, for tests that watch actions play and models show.
#pragma once

#include <memory>
#include <vector>

#include "game/data/role_group_control.h"
#include "tests/game/battle/combat_character_fixture.h"
#include "tests/game/battle/combat_rules_fixture.h"

namespace wq7::test {

// Kind rows 1..30 whose model is their kind number; 40 combatant models.
class SidesTest : public RulesTest {
 protected:
  SidesTest() {
    m_Battle.kinds.assign(30, KindRecordStruct{});
    for (int k = 1; k <= 30; ++k) m_Battle.kinds[k - 1].nCharacterId = k;
    LeWriter edit;
    edit.Fixed("FightManEdit", 40).U32(40);
    for (int i = 0; i < 40; ++i) edit.U32(0).U32(0).U32(0).U32(44);
    PutFile("Bin\\Combat\\FightManEdit.FAI", edit.str());
    m_nArt = static_cast<int>(m_Tables.arts.size()) + 1;
    MartialArtLevelStruct art = RulesArt(m_nArt, 0);
    art.nCategory = 1;  // one enemy
    m_Tables.arts.push_back({art});
  }
  ~SidesTest() override {
    g_pRoleManGroupControl = nullptr;
    if (!m_pRc) return;
    m_Combat.reset();
    if (g_pCombatKestrel3D) UntrackMemory(g_pCombatKestrel3D);
    delete g_pCombatKestrel3D;
    g_pCombatKestrel3D = nullptr;
    g_pKsRcManager = nullptr;
    m_pRc.reset();
    DestroyKsObjectList();
    g_WorldID = 0;
    StopHeadlessEngine();
  }

  // Every combatant edit entry plays the sample fighter's actions (1 idle, 14 down, 17 and 18
  // the pet's entrance and exit, ...) on a headless world; call before Start.
  void UseFighterModels() {
#ifdef WQ7_SAMPLEDATA_EXE
    const std::filesystem::path& set = SampleDataSet(WQ7_SAMPLEDATA_EXE);
    for (const char* file : {"Char/Fighter.BWC", "Char/Fighter.BFB", "Data/Combat/SelDumy/SelDumy.bw3",
                             "Data/shadow/shadow/shadow.BW3"})
      m_Dir.Write(file, CombatStageReadFile(set / file));
#endif
    for (const char* list : {"KestrelRcModel", "KestrelRcCamera", "KestrelRcScene", "KestrelFxList"})
      m_Dir.Write(std::string("Bin/KestrelRc/") + list + ".BFL", CombatStageBfl(list, {}));
    PutFile("Bin\\Combat\\CombatManCombine.BFL", CombatStageBfl("WQ7CombatMan", {"Char\\Fighter.BWC"}));
    // The entrance and exit take poses of their own (attack, hit), so they start over the idle.
    std::vector<CombatStageAction> fighter = CombatStageFighterActions();
    for (CombatStageAction& a : fighter)
      if (a.action == 17 || a.action == 18) a.pose = a.action == 17 ? 3 : 4;
    PutFile("Bin\\Combat\\FightManEdit.FAI",
            CombatStageEditTable(std::vector<CombatStageEdit>(40, {static_cast<std::uint32_t>(fighter.size()), fighter})));
    StartHeadlessEngine(1 << 24, 1 << 23);
    g_WorldID = CreateHeadlessWorld(640, 384);
    CreateKsObjectList();
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    m_pRc->CreateScene();
    g_pKsRcManager = m_pRc.get();
  }
  // Whether the character's current model is hidden (no model: hidden).
  static int ModelHidden(const CombatCharacter* c) {
    const CFightMan* man = c ? c->GetNowModel() : nullptr;
    return !man || man->IsHidden();
  }
  // Updates the characters until c's current model has one of the flags; false after 400 steps.
  bool PlayUntilFlags(const CombatCharacter* c, int nFlags) {
    for (int i = 0; i < 400; ++i) {
      if (c->GetNowActionFlags() & nFlags) return true;
      Chars().UpdateAll(1.0f);
    }
    return false;
  }

  CMartialArtControl& Arts() { return *m_Combat->GetMartialArtControl(); }
  CombatCharacterControl& Chars() { return *m_Combat->GetCharacterControl(); }
  ExtraManStruct& Extra(int n) { return m_Roster.GetExtraTeam()[n - 1]; }
  // Gives third-team member n an identity of its own.
  void GiveIdentity(int n, int nSlot) {
    m_ExtraInfo.push_back(std::make_unique<ManInfoStruct>());
    m_ExtraRoles.push_back(std::make_unique<RoleDataStruct>());
    Extra(n).Man.pManInfo = m_ExtraInfo.back().get();
    Extra(n).Man.pRoleData = m_ExtraRoles.back().get();
    Extra(n).nSlot = nSlot;
  }

  int m_nArt = 0;
  std::unique_ptr<CKsRcManager> m_pRc;
  std::vector<std::unique_ptr<ManInfoStruct>> m_ExtraInfo;
  std::vector<std::unique_ptr<RoleDataStruct>> m_ExtraRoles;
};

}  // namespace wq7::test
