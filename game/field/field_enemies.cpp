// Enemies on the field: the area pass that turns the enemy schedule's areas into map enemies,
// shows and hides them, the touch of an enemy (a talk of its own, else a battle with the
// initiatives of how the lead and the enemy face each other), the defeat after a battle, and
// the enemy's area record given back after a load. The schedule itself is the battle layer's,
// reached through the field's battle link (field_battle.h).
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/game_state.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"

namespace {

constexpr const char kFieldEnemySource[] = ".\\Src\\6RPeopleEnemy";
// Kind flags of a map enemy.
constexpr DWORD kFieldEnemyKinds = 0x1008E1;
// Area kinds and states as the enemy schedule keeps them.
constexpr int kFieldAreaEncounter = 3;
constexpr int kFieldAreaHidden = 1;
constexpr int kFieldAreaShown = 2;

RoleManClass* FieldEnemyLead() {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return pGroup ? pGroup->GetNowRoleMan() : nullptr;
}

// The centre of a man's picture rectangle (centred on its position).
void FieldEnemyManCentre(const ManClass* pMan, int* pnX, int* pnY) {
  int x = 0, y = 0;
  pMan->GetPosition(&x, &y);
  RECT rc = {x, y, x, y};
  pMan->GetRect(&rc);
  *pnX = (rc.left + rc.right) / 2;
  *pnY = (rc.top + rc.bottom) / 2;
}

// Player initiative by how the lead faces the enemy (row) and the enemy the lead (column):
// 0 in front, 1 beside, 2 behind. The enemy's initiative is the negative.
constexpr int kFieldApproachInitiative[3][3] = {{0, 10, 20}, {-10, 5, 10}, {-20, -10, 0}};

}  // namespace

void PeopleClass::BuildAppearAreas() {
  if (m_pFieldBattle && m_pMap && m_pFieldBattle->GetAreaCount() > 0) m_pMap->InitAppearArea();
}

int PeopleClass::CreateAreaEnemy(int nArea) {
  const std::int32_t* pArea = m_pFieldBattle ? m_pFieldBattle->GetAreaRecord(nArea) : nullptr;
  if (!m_pMap || !pArea || m_iNpcCount >= kFieldNpcMax) return 0;
  ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMan) ExitGameReport(kFieldEnemySource, __LINE__, "Init Enemy Man error", FILE_ERROR_TEXT);
  TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), kFieldEnemySource, __LINE__);
  pMan->SetKindFlag(kFieldEnemyKinds);
  pMan->SetSceneStamp(m_iDrawSurfaceMode);
  if (!pMan->SetImageFromMan(pArea[1], nullptr)) {
    UntrackMemory(pMan);
    delete pMan;
    return 0;
  }
  m_pNpcMan[m_iNpcCount++] = pMan;
  pMan->AttachWander(pArea, nArea);
  m_pFieldBattle->SetAreaMan(nArea, m_iNpcCount);
  // A hidden zone's man is placed and hidden by the next pass.
  if (m_pFieldBattle->GetAreaKind(nArea) == kFieldAreaEncounter) m_pFieldBattle->SetAreaState(nArea, kFieldAreaHidden);
  return 1;
}

int PeopleClass::UpdateEnemyAreas() {
  if (!m_pFieldBattle) return 1;
  const int nCount = m_pFieldBattle->GetAreaCount();
  for (int n = 1; n <= nCount; ++n) {
    switch (m_pFieldBattle->GetAppearAction(n)) {
      case 1:
        if (!CreateAreaEnemy(n)) return 0;
        break;
      case 2: {
        ManClass* pMan = GetAreaEnemy(n);
        if (!pMan || !pMan->ReplaceWander()) break;
        m_pFieldBattle->SetAreaState(n, kFieldAreaShown);
        // A hidden zone's man moves to a new hidden place at every pass.
        if (m_pFieldBattle->GetAreaKind(n) == kFieldAreaEncounter) {
          pMan->AddStatusFlag(kManStatusHidden);
          m_pFieldBattle->SetAreaState(n, kFieldAreaHidden);
        }
        break;
      }
      case 3:
        if (ManClass* pMan = GetAreaEnemy(n)) pMan->AddStatusFlag(kManStatusHidden);
        m_pFieldBattle->SetAreaState(n, kFieldAreaHidden);
        break;
      default: break;
    }
  }
  return 1;
}

ManClass* PeopleClass::GetAreaEnemy(int nArea) {
  const int nSlot = m_pFieldBattle ? m_pFieldBattle->GetAreaMan(nArea) : 0;
  return nSlot >= 1 && nSlot <= m_iNpcCount && nSlot <= kFieldNpcMax ? m_pNpcMan[nSlot - 1] : nullptr;
}

void PeopleClass::SetEnemyAreaRecord(int nSlot, const AreaRecordStruct* pArea) {
  // The slot comes from a save file: only a man of the list takes the record.
  if (nSlot < 1 || nSlot > m_iNpcCount || nSlot > kFieldNpcMax || !m_pNpcMan[nSlot - 1]) return;
  m_pNpcMan[nSlot - 1]->SetWander(reinterpret_cast<const std::int32_t*>(pArea));
}

int PeopleClass::RemoveFightEnemy() {
  ManClass* pMan = GetAreaEnemy(m_iFightArea);
  if (!pMan) return 0;
  pMan->AddStatusFlag(kManStatusHidden);
  m_pFieldBattle->SetAreaDefeated(m_iFightArea);
  m_iFightArea = 0;
  return 1;
}

void PeopleClass::SetApproachValues(ManClass* pLead, ManClass* pEnemy) {
  m_iFightPlayerInitiative = m_iFightEnemyInitiative = 0;
  if (!pLead || !pEnemy) return;
  int nLeadX = 0, nLeadY = 0, nEnemyX = 0, nEnemyY = 0;
  FieldEnemyManCentre(pLead, &nLeadX, &nLeadY);
  FieldEnemyManCentre(pEnemy, &nEnemyX, &nEnemyY);
  const int L = pLead->GetFacingSide(nEnemyX, nEnemyY);
  const int E = pEnemy->GetFacingSide(nLeadX, nLeadY);
  if (L < 0 || L > 2 || E < 0 || E > 2) return;
  m_iFightPlayerInitiative = kFieldApproachInitiative[L][E];
  m_iFightEnemyInitiative = -kFieldApproachInitiative[L][E];
}

int PeopleClass::TouchEnemy(int nArea, int bForce) {
  m_iFightArea = nArea;
  ManClass* pEnemy = GetAreaEnemy(nArea);
  ManClass* pLead = FieldEnemyLead();
  if (!pEnemy || !pLead) return 0;
  // An enemy with a talk of its own on this map talks instead of fighting; the area stays
  // pending for the talk's end.
  if (m_pDialog && GetMapID() >= 1) {
    m_pDialog->LoadMapDialog(GetMapID());
    if (m_pDialog->StartTalkWithMan(pEnemy->GetManID(), 0)) {
      g_GameState.GameMode = 4;
      // A keyboard walk ends here: the lead stands through the talk, also when the enemy
      // stands too close for him to turn to it.
      pLead->EndKeyStep();
      pLead->FaceMan(pEnemy);
      pEnemy->FaceMan(pLead);
      m_iTalkSpeaker = 0;
      ClearInputBlock();
      return 1;
    }
  }
  SetApproachValues(pLead, pEnemy);
  const int nKind = m_pFieldBattle ? m_pFieldBattle->GetAreaKind(nArea) : 0;
  if (!nKind) return 0;
  if (nKind == kFieldAreaEncounter && !bForce) return 2;
  InitEnterFight(nArea, m_iFightPlayerInitiative, m_iFightEnemyInitiative);
  return nKind == kFieldAreaEncounter ? 2 : 1;
}
