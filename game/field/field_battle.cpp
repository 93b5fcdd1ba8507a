// Leaving the field for a battle and coming back: the battle's preparation, game modes 30, 31
// and 32, the random encounter test and the developer's battle shortcuts. The battle object
// and roster are reached through the field's battle link (field_battle.h).
#include "game/field/field_battle.h"

#include "base/core/clock.h"
#include "base/sound/qk_sound.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/field_standin.h"
#include "game/field/people_class.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

constexpr DWORD kFieldBattleStepMs = 16;
constexpr int kFieldBattleHeap = 1;
constexpr int kFieldBufferHeap = 2;
// The battle frame's pacing timer (one per run, as the field keeps it).
DWORD g_dwFieldBattleStep = 0;

RoleManGroupClass* FieldBattleGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

RoleManClass* FieldBattleLead() {
  RoleManGroupClass* pGroup = FieldBattleGroup();
  return pGroup ? pGroup->GetNowRoleMan() : nullptr;
}

// The shell's loading flag, set while a battle-start or battle-end step runs.
class FieldBattleLoadingScope {
 public:
  FieldBattleLoadingScope() { g_bLoading = 1; }
  ~FieldBattleLoadingScope() { g_bLoading = 0; }
  FieldBattleLoadingScope(const FieldBattleLoadingScope&) = delete;
  FieldBattleLoadingScope& operator=(const FieldBattleLoadingScope&) = delete;
};

// The centre of a man's picture rectangle (centred on its position).
void FieldBattleManCentre(const ManClass* pMan, int* pnX, int* pnY) {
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

void InstallFieldBattleLinks() {
  g_GameDataHooks.Movement.pfnCheckEncounter = [](PeopleClass* pScene, int nWalked) -> int {
    return pScene && pScene->CheckEncounter(nWalked) ? 1 : 0;
  };
  g_GameDataHooks.Movement.pfnRunEncounter = [](PeopleClass* pScene, int nArea, int bForce) -> int {
    return pScene ? pScene->TouchEnemy(nArea, bForce) : 0;
  };
}

void PeopleClass::InitEnterFight(int nArea, int nPlayerInitiative, int nEnemyInitiative) {
  RoleManGroupClass* pGroup = FieldBattleGroup();
  if (!pGroup || !m_pFieldBattle) return;
  m_pFieldBattle->InitCombatData();
  m_pFieldBattle->ClearRoster();
  if (!m_pFieldBattle->SetEnemyData(pGroup, nArea, nEnemyInitiative)) {
    m_pFieldBattle->ReleaseCombat();
    return;
  }
  m_pFieldBattle->SetPlayerData(pGroup, nPlayerInitiative);
  m_iFightArea = nArea;
  m_iFightPlayerInitiative = nPlayerInitiative;
  m_iFightEnemyInitiative = nEnemyInitiative;
  m_PendingCommand.nReturnMode = g_GameState.GameMode;
  g_GameState.GameMode = 30;
  ClearInputBlock();
}

void PeopleClass::StartBattle(MenuKestrel3D* pMenu3D) {
  if (!m_pFieldBattle) return;
  if (!pMenu3D) pMenu3D = g_pMenuKestrel3D;
  {
    FieldBattleLoadingScope loading;
    StopMusicTrack();
    StopAllSampleSounds();
    KSMemResetHeap(kFieldBattleHeap);
    KSMemResetHeap(kFieldBufferHeap);
    // The field without its interface, under the fader.
    m_Redraw = 1;
    RenderSmallMap(0);
    if (g_GameLinks.pfnPlayFullScreenEffect) g_GameLinks.pfnPlayFullScreenEffect(0);
    m_pFieldBattle->StartCombat(pMenu3D);
    m_iFieldMusic = g_GameState.CurrentMusic;
    m_pFieldBattle->PlayCombatMusic();
    m_pFieldBattle->ProcessCombat();
    m_pFieldBattle->ShowBothSides();
    if (!m_pFieldBattle->IsExitSet() && g_GameState.GameMode == 30) g_GameState.GameMode = 31;
    ClearInputBlock();
  }
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(3, 1);
  }
  g_dwFieldBattleStep = timeGetTime();
}

void PeopleClass::RunBattle() {
  if (!m_pFieldBattle) return;
  const DWORD now = timeGetTime();
  if (now - g_dwFieldBattleStep < kFieldBattleStepMs) return;
  g_dwFieldBattleStep = now;
  m_pFieldBattle->ProcessCombat();
  FlipScreen();
  ClearInputState(0);
}

void PeopleClass::EndBattle() {
  FieldBattleLoadingScope loading;
  StopMusicTrack();
  StopAllSampleSounds();
  if (m_pFieldBattle) m_pFieldBattle->ReleaseCombat();
  RemoveFightEnemy();
  g_GameState.GameMode = m_PendingCommand.nReturnMode;
  ClearInputBlock();
  RenderSmallMap(1);
  if (m_iFieldMusic > 0) PlayMusicTrack(m_iFieldMusic, -1, 1);
  if (m_pFieldBattle) m_pFieldBattle->AfterBattle();
  RestartIdleTimers();
  m_iFightArea = 0;
  ClearMouseHold();
  KSMemResetHeap(kFieldBufferHeap);
  KSMemResetHeap(kFieldBattleHeap);
}

int PeopleClass::GetEnemyAreaCount() { return m_pFieldBattle ? m_pFieldBattle->GetAreaCount() : 0; }

bool PeopleClass::CheckEncounter(int nWalked) {
  if ((g_DebugFlags & kDebugNoRandomBattles) || !m_bFieldInput || !m_pFieldBattle) return false;
  RoleManGroupClass* pGroup = FieldBattleGroup();
  RoleManClass* pLead = pGroup ? pGroup->GetNowRoleMan() : nullptr;
  if (!pLead) return false;
  // The lead's warding light keeps random encounters away.
  if (pLead->GetRoleData() && pLead->GetRoleData()->nMapMarkerFlag) return false;
  const int nArea = m_pFieldBattle->PickEncounterArea(nWalked, pGroup);
  if (!nArea || !TouchEnemy(nArea, 1)) return false;
  // The walking frame skips its drawing from here on.
  g_GameState.SkipFrame = 1;
  return true;
}

ManClass* PeopleClass::GetAreaEnemy(int nArea) {
  const int nSlot = m_pFieldBattle ? m_pFieldBattle->GetAreaMan(nArea) : 0;
  return nSlot >= 1 && nSlot <= m_iNpcCount && nSlot <= kFieldNpcMax ? m_pNpcMan[nSlot - 1] : nullptr;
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
  FieldBattleManCentre(pLead, &nLeadX, &nLeadY);
  FieldBattleManCentre(pEnemy, &nEnemyX, &nEnemyY);
  const int L = pLead->GetFacingSide(nEnemyX, nEnemyY);
  const int E = pEnemy->GetFacingSide(nLeadX, nLeadY);
  if (L < 0 || L > 2 || E < 0 || E > 2) return;
  m_iFightPlayerInitiative = kFieldApproachInitiative[L][E];
  m_iFightEnemyInitiative = -kFieldApproachInitiative[L][E];
}

int PeopleClass::TouchEnemy(int nArea, int bForce) {
  m_iFightArea = nArea;
  ManClass* pEnemy = GetAreaEnemy(nArea);
  ManClass* pLead = FieldBattleLead();
  if (!pEnemy || !pLead) return 0;
  // An enemy with a talk of its own on this map talks instead of fighting; the area stays
  // pending for the talk's end.
  if (m_pDialog && GetMapID() >= 1) {
    m_pDialog->LoadMapDialog(GetMapID());
    if (m_pDialog->StartTalkWithMan(pEnemy->GetManID(), 0)) {
      g_GameState.GameMode = 4;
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
  if (nKind == 3 && !bForce) return 2;
  InitEnterFight(nArea, m_iFightPlayerInitiative, m_iFightEnemyInitiative);
  return nKind == 3 ? 2 : 1;
}

void PeopleClass::StartTestBattle() {
  if (g_DebugFlags & kDebugNoRandomBattles) return;
  const int nCount = GetEnemyAreaCount();
  if (nCount < 1) return;
  InitEnterFight(GetRandom(nCount) + 1, 0, 0);
}

void PeopleClass::StartDebugBattle(int nArea, int bDebug, int bNoCombatants) {
  if (!FieldBattleGroup() || !m_pFieldBattle) return;
  m_iFightArea = nArea;
  InitEnterFight(nArea, 0, 0);
  m_pFieldBattle->SetDebugBattle(bDebug);
  m_pFieldBattle->SetNoCombatants(bNoCombatants);
}

void PeopleClass::ForceEndBattle() {
  if (m_pFieldBattle) m_pFieldBattle->ExitCombat();
}

int PeopleClass::FieldMsgProc(UINT message, WPARAM wParam, LPARAM lParam, int nMode) {
  if (nMode == 60) return m_pWorkingHouse ? m_pWorkingHouse->MsgProc(message, wParam, lParam) : 0;
  if ((nMode != 27 && nMode != 31) || !m_pFieldBattle) return 0;
  const int nResult = m_pFieldBattle->MsgProc(message, wParam, lParam);
  // The battle takes every key; the developer's F12 must still reach the window procedure.
  if (message == WM_KEYDOWN && wParam == VK_F12) return 0;
  return nResult;
}
