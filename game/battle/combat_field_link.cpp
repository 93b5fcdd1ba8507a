// The field's battle link answered by the battle: one battle object and one roster (the enemy
// schedule) per field object.
#include "game/battle/combat_field_link.h"

#include <memory>

#include "game/battle/combat_class.h"
#include "game/battle/enemy_schedule.h"
#include "game/field/field_battle.h"
#include "game/gui/menu3d/menu_kestrel3d.h"

namespace {

// Joins two owned objects, the enemy roster and the battle, behind the one interface the field
// calls. Calls about areas, encounters, the map and saved schedules go to the roster, and calls
// about a running fight go to the battle. The two meet in StartCombat, which lends the battle a
// bare pointer to the roster. A few methods add a guard for a missing table, scene or team, and
// then answer 0 or null or do nothing.
class CombatFieldLink : public FieldBattleLink {
 public:
  explicit CombatFieldLink(PeopleClass* pPeople)
      : m_pRoster(std::make_unique<EnemyScheduleClass>()), m_pCombat(std::make_unique<CombatClass>(pPeople)) {}

  void ClearRoster() override { m_pRoster->ClearFightData(); }
  int SetEnemyData(RoleManGroupClass* g, int nArea, int nInit) override { return m_pRoster->SetEnemyData(g, nArea, nInit); }
  void SetPlayerData(RoleManGroupClass* g, int nInit) override { m_pRoster->SetPlayerData(g, nInit); }
  // The roster's after-battle step: the map's own battle scene again.
  void AfterBattle() override { m_pRoster->RestoreBattleScene(); }
  int GetAreaCount() override { return m_pRoster->GetAreaCount(); }
  int PickEncounterArea(int nWalked, RoleManGroupClass* g) override { return m_pRoster->CheckEncounter(nWalked, g); }
  void SetAreaDefeated(int nArea) override { m_pRoster->SetAreaDefeated(nArea); }
  void SetNowMap(int nMap) override { m_pRoster->SetNowMap(nMap); }
  int GetAreaMan(int nArea) override { return m_pRoster->GetAreaMan(nArea); }
  void SetAreaMan(int nArea, int nSlot) override { m_pRoster->SetAreaMan(nArea, nSlot); }
  // Area numbers start at 1 but the table at index 0. With nCount 5, area 5 reads pAreas[4], while
  // areas 0 and 6 give 0, as does a missing table.
  int GetAreaKind(int nArea) override {
    int nCount = 0;
    const AreaRecordStruct* pAreas = m_pRoster->GetAreaTable(&nCount);
    return pAreas && nArea >= 1 && nArea <= nCount ? pAreas[nArea - 1].nKind : 0;
  }
  int GetAppearAction(int nArea) override { return m_pRoster->GetAppearAction(nArea); }
  void SetAreaState(int nArea, int nState) override { m_pRoster->SetAreaState(nArea, nState); }
  int GetAreaState(int nArea) override { return m_pRoster->GetAreaState(nArea); }
  // Lends a pointer into the roster's table, so the caller must not free it or keep it longer than
  // this link. The number is checked as in GetAreaKind, with null when out of range.
  const std::int32_t* GetAreaRecord(int nArea) override {
    int nCount = 0;
    const AreaRecordStruct* pAreas = m_pRoster->GetAreaTable(&nCount);
    return pAreas && nArea >= 1 && nArea <= nCount ? &pAreas[nArea - 1].nWord0 : nullptr;
  }
  int SaveEnemySchedule(SaveFileDataStruct* pSave) override { return m_pRoster->SaveFileData(pSave); }
  // The roster is built without the people object, so loading has to pass it in.
  int LoadEnemySchedule(SaveReadCursor* pCursor, PeopleClass* pPeople) override {
    return m_pRoster->LoadFileData(pCursor, pPeople);
  }
  void InitCombatData() override { m_pCombat->InitCombatData(); }
  void ReleaseCombat() override { m_pCombat->ReleaseCombat(); }
  void PrepareCombat() override { m_pCombat->PrepareCombat(); }
  void StartCombat(MenuKestrel3D* p3D) override { m_pCombat->StartCombat(m_pRoster.get(), p3D); }
  void PlayCombatMusic() override { m_pCombat->PlayCombatMusic(); }
  void ProcessCombat() override {
    // A battle that never started (no scene) has nothing to run.
    if (m_pCombat->GetCombatControl()) m_pCombat->ProcessCombat();
  }
  void ShowBothSides() override {
    if (CombatCharacterControl* c = m_pCombat->GetCharacterControl()) c->ShowSide(0, 0), c->ShowSide(1, 0);
  }
  int IsExitSet() override { return m_pCombat->GetCombatInfo()->bExit; }
  void ExitCombat() override { m_pCombat->ExitCombat(); }
  int MsgProc(UINT m, WPARAM w, LPARAM l) override { return m_pCombat->MsgProc(m, w, l); }
  void SetDebugBattle(int b) override { m_pCombat->SetDebugBattle(b); }
  void SetNoCombatants(int b) override { m_pCombat->SetNoCombatants(b); }
  void ResetCombatMenuGUI(MenuKestrel3D* p3D) override { m_pCombat->ResetCombatMenuGUI(p3D); }
  // Before the first battle the battle object has no teams to look at.
  int IsStatusOnSide(int nStatus, int nSide) override {
    return m_pCombat->GetPlayerTeam() && m_pCombat->GetEnemyTeam() ? m_pCombat->IsStatusOnSide(nStatus, nSide) : 0;
  }

 private:
  // Declared before the battle, so it is built first and destroyed last: the pointer lent in
  // StartCombat stays valid while the battle is torn down.
  std::unique_ptr<EnemyScheduleClass> m_pRoster;
  std::unique_ptr<CombatClass> m_pCombat;
};

}  // namespace

void InstallCombatFieldLink() {
  // Each call makes a new link with its own roster and battle. The lambda keeps no pointer, so the
  // caller takes over the object.
  g_pfnMakeFieldBattle = [](PeopleClass* pPeople) -> FieldBattleLink* { return new CombatFieldLink(pPeople); };
  // The check is static, so a save can be tested before any link or roster exists.
  g_pfnCheckEnemySchedule = [](SaveReadCursor* pCursor) {
    return EnemyScheduleClass::CheckFileData(pCursor) == EnemyScheduleSaveError::kNone ? 1 : 0;
  };
  InstallFieldBattleLinks();
}
