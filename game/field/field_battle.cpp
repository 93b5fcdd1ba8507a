// Leaving the field for a battle and coming back: the battle's preparation, game modes 30, 31
// and 32, the random encounter test and the developer's battle shortcuts. The battle object
// and roster are reached through the field's battle link (field_battle.h).
#include "game/field/field_battle.h"

#include "base/core/clock.h"
#include "base/core/huge_pages.h"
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

// The shell's loading flag, set while a battle-start or battle-end step runs.
class FieldBattleLoadingScope {
 public:
  FieldBattleLoadingScope() { g_bLoading = 1; }
  ~FieldBattleLoadingScope() { g_bLoading = 0; }
  FieldBattleLoadingScope(const FieldBattleLoadingScope&) = delete;
  FieldBattleLoadingScope& operator=(const FieldBattleLoadingScope&) = delete;
};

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
  // Whatever started this fight (a step, a touched enemy, a talk, a command): the random test
  // counts the lead's steps since it, else the first steps after it may meet the zone at once;
  // and a keyboard walk ends, so that the lead stands when the field comes back.
  if (RoleManClass* pLead = pGroup->GetNowRoleMan()) {
    pLead->m_StepCount = pLead->m_CycleCount10 = 0;
    pLead->EndKeyStep();
  }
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
    m_pFieldBattle->PrepareCombat();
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
  // The battle's pages go back before the field is drawn again under the fade.
  GiveBackFreeHeapPages();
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
