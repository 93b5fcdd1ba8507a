// Stand-in for the battle object's sides until they land: character placement (one combat
// character per member at its slot), and no formation effects, no summoned allies, no pet.
#include "game/battle/combat_class.h"

void CombatClass::PlacePlayerCharacters() {
  LogStandInMade("CombatClass sides");
  // Team numbers run from 1 to nCount while Man and nPosition start at 0, so both are read at n -
  // 1 and must stay parallel. The team pointer is used unchecked and has to be set before
  // placement.
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    FightManStruct& m = m_pPlayerTeam->Man[n - 1];
    m.nCharacter = m_pCombatControl->LoadCombatCharacter(1, m.pManInfo ? m.pManInfo->Name : "", 0, &m,
                                                          m_pPlayerTeam->nPosition[n - 1]);
  }
}

void CombatClass::PlaceEnemyCharacters() {
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    // The third argument is the side, 1 here and 0 for players. A member with no man info is
    // loaded under an empty name.
    m.nCharacter = m_pCombatControl->LoadCombatCharacter(1, m.pManInfo ? m.pManInfo->Name : "", 1, &m,
                                                          m_pEnemyTeam->nPosition[n - 1]);
  }
}

void CombatClass::ApplyFormationEffects(int) {}
void CombatClass::CheckFormation(int) {}
void CombatClass::RemoveFormationEffects(int) {}
void CombatClass::ClearAllyCaches() {}
void CombatClass::ClearPetData() {
  m_nPetOwner = m_bPetChanged = m_nPetSlot = m_nPendingPet = 0;
  // Cache pairs are cleared to -1, unlike the other pet fields, which go to 0.
  for (auto& e : m_PetCache) e[0] = e[1] = -1;
  m_nPetCaller = m_nPetEnterStep = m_nPetLeaveStep = m_nPetCommand = 0;
}
void CombatClass::ProcessPet() {}
void CombatClass::RemovePetAbilities() {}
const ArrayRecordStruct* CombatClass::GetPlayerFormation() { return nullptr; }
// The 0 matters to StatusTick, which restarts a status's progress only on a nonzero result, so
// progress keeps growing.
int CombatClass::CallAllyMartialArt(int, int, int, int) { return 0; }
int CombatClass::CallCloneMartialArt(int, int, int, int) { return 0; }
void CombatClass::ChangeFormation(int, int) {}
void CombatClass::CallPet(int) {}
const MetierRecordStruct* CombatClass::SelectKindMartialArt(int, int, FightManStruct*) { return nullptr; }
