// Fixture of the battle sides, AI and talk tests: the rules fixture with kind rows 1..30 whose
// model is their kind number, 40 combatant models, one extra martial art (m_nArt) and helpers
// for the third team and the action queue.
#pragma once

#include <memory>
#include <vector>

#include "game/data/role_group_control.h"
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
    m_Tables.arts.push_back({RulesArt(m_nArt, 0)});
  }
  ~SidesTest() override { g_pRoleManGroupControl = nullptr; }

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
  std::vector<std::unique_ptr<ManInfoStruct>> m_ExtraInfo;
  std::vector<std::unique_ptr<RoleDataStruct>> m_ExtraRoles;
};

}  // namespace wq7::test
