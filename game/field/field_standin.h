// Stand-in for the field: the field object PeopleClass (its direct start enters mode 2 and its
// frame shows a black screen). The map object, its tables, the map jumps, the route finder and
// the world-map control are real (map_class.h, map_jump.h, route_finder.h, big_map_control.h).
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/core/standin_log.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group_control.h"
#include "game/field/big_map_control.h"
#include "game/field/field_battle.h"
#include "game/field/field_quake.h"
#include "game/field/map_class.h"
#include "game/field/map_jump.h"
#include "game/field/route_finder.h"
#include "game/field/schedule_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class Dialog;
class ManClass;
class MenuKestrel3D;
struct AreaRecordStruct;

// An idle-action timer of the lead role (seven words): enabled, noted action number, noted
// picture, start time, delay, timing, playing.
struct FieldIdleActionStruct {
  std::int32_t bEnabled;
  std::int32_t nAction;
  std::int32_t nPicture;
  DWORD dwStartTime;
  DWORD dwDelay;
  std::int32_t bTiming;
  std::int32_t bPlaying;
};
static_assert(sizeof(FieldIdleActionStruct) == 7 * 4);
constexpr int kFieldMouseHoldWords = 11;
constexpr int kFieldNpcCapacity = 100;

// Tests make the direct start fail.
inline bool g_bStartOnMapFails = false;

class PeopleClass {
 public:
  // Makes the battle object and roster with itself (when the battle layer is linked).
  // Makes the NPC schedule and answers the party's scripted-walk record lookups with it.
  PeopleClass() {
    LogStandInMade("PeopleClass");
    m_pSchedule = new (std::nothrow) ScheduleClass;
    if (!m_pSchedule) ExitGameReport(__FILE__, __LINE__, "Schedule Class Init error", FILE_ERROR_TEXT);
    g_GameDataHooks.pfnGetPathRecord = [](PeopleClass* p, int nGroup, int nIndex) {
      return p ? p->GetPathRecord(nGroup, nIndex) : nullptr;
    };
    if (g_pfnMakeFieldBattle) m_pFieldBattle = g_pfnMakeFieldBattle(this);
  }
  ~PeopleClass() {
    delete m_pFieldBattle;
    delete m_pSchedule;
    g_GameDataHooks.pfnGetPathRecord = nullptr;
  }
  PeopleClass(const PeopleClass&) = delete;
  PeopleClass& operator=(const PeopleClass&) = delete;
  void SetMapData(MapClass* pMap) { m_pMapData = pMap; }
  // ---- NPC schedules ----
  ScheduleClass* GetSchedule() { return m_pSchedule; }
  void InitScheduleData(int nIndex) {
    if (m_pSchedule) m_pSchedule->InitScheduleData(nIndex);
  }
  void WriteTreasureReport(const char* pszPath) {
    if (m_pSchedule) m_pSchedule->WriteTreasureReport(pszPath);
  }
  // The schedule entry a scripted walk follows (group, 1-based index), or null.
  const ScheduleDataStruct* GetPathRecord(int nGroup, int nIndex) const {
    return m_pSchedule ? m_pSchedule->GetEntry(nGroup, nIndex) : nullptr;
  }
  ScheduleClass* m_pSchedule = nullptr;
  // The field's frame: the battle modes, else a black screen.
  void ProcessFrame(int nMode) {
    m_nLastFrameMode = nMode;
    if (nMode == 30) return StartBattle(m_pMenu3D);
    if (nMode == 31) return RunBattle();
    if (nMode == 32) return EndBattle();
    if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
    FlipScreen();
  }
  // 0, 1 or 2: stored, and of the three difficulty story flags (default data 282..284) the
  // matching one set and the other two cleared; any other value changes nothing.
  void SetGameDifficulty(int n) {
    if (n < 0 || n > 2) return;
    g_GameState.Difficulty = n;
    if (!g_pGameEvent || !g_pDefaultData) return;
    for (int d = 0; d < 3; ++d) {
      const int nFlag = g_pDefaultData->GetDefaultData(282 + d);
      if (d == n)
        g_pGameEvent->SetEventFlag(nFlag);
      else
        g_pGameEvent->ClearEventFlag(nFlag);
    }
  }
  int StartOnMap(MapClass* pMap, int nMap) {
    if (g_bStartOnMapFails) return 0;
    m_pMapData = pMap;
    m_nMap = nMap;
    if (m_pFieldBattle) m_pFieldBattle->SetNowMap(nMap);
    m_iFightArea = 0;
    g_GameState.GameMode = 2;
    return 1;
  }
  // A new game on the start map (default datum 2) with the given lead role, in the field's
  // order: the lead role, the new-game story set-up (flags and start items), the formations
  // cleared, the party made around the lead, the start map marked visited; then game mode 2
  // and the difficulty of the game state. The name text is not used.
  void InitStartNewGame(MapClass* pMap, int nRole, char*) {
    m_pMapData = pMap;
    m_nMap = g_pDefaultData ? g_pDefaultData->GetDefaultData(2) : 0;
    if (m_pFieldBattle) m_pFieldBattle->SetNowMap(m_nMap);
    m_iFightArea = 0;
    if (g_pRoleManGroupControl) {
      RoleManGroupControlClass& party = *g_pRoleManGroupControl;
      party.SetNowRoleIndex(nRole);
      party.ProcessStartNewGameStory(kStartGameNew, nullptr);
      if (RoleManGroupClass* pGroup = party.GetNowRoleManGroup()) pGroup->ClearAllArrays();
      party.InitStartNewGame();
      if (RoleManGroupClass* pGroup = party.GetNowRoleManGroup()) pGroup->SetSmallMapFlag(m_nMap);
    }
    g_GameState.GameMode = 2;
    SetGameDifficulty(g_GameState.Difficulty);
    ++m_nNewGames;
  }
  // Talks: no men on the stand-in's map, and field commands do nothing yet.
  ManClass* GetManData(int, int) { return nullptr; }
  void RunEventCommand(int, int, int, int) {}
  int ResetGameState() { return 0; }
  void PlaceNewGameObjects() {}
  void PlaceNewGameItems() {}
  void ClearFieldSession() {
    if (m_pSchedule) m_pSchedule->Release();
    ++m_nSessionsCleared;
  }
  void StopCountDown() {
    g_GameState.CountDownRunning = g_GameState.CountDownExpired = g_GameState.CountDownSeconds = 0;
  }
  void CloseMapBink() { ++m_nMapBinksClosed; }
  // The screen quake (field command) and its step in every frame prologue.
  void SetQuake(int nMode, int nCode) { SetFieldQuake(&m_Quake, m_pMapData, nMode, nCode); }
  void QuakeStep() { StepFieldQuake(&m_Quake, m_pMapData); }
  FieldQuakeStruct m_Quake = {};
  // The dialog set that the next video of field command 63 uses for its spoken lines.
  void SetVideoDialogSet(int nDialogSet) { m_nVideoDialogSet = nDialogSet; }
  int m_nVideoDialogSet = 0;
  CQKSurface* GetVideoSurface() { return nullptr; }
  void RestoreSurfaces() {}
  void ResetCombatMenuGUI(MenuKestrel3D* p) {
    m_pMenu3D = p;
    if (m_pFieldBattle) m_pFieldBattle->ResetCombatMenuGUI(p);
  }

  // ---- Battles (field_battle.cpp) ----
  void InitEnterFight(int nArea, int nPlayerInitiative, int nEnemyInitiative);
  bool CheckEncounter(int nWalked);
  void StartBattle(MenuKestrel3D* pMenu3D);
  void RunBattle();
  void EndBattle();
  int GetEnemyAreaCount();
  void StartTestBattle();
  void StartDebugBattle(int nArea, int bDebug, int bNoCombatants);
  void ForceEndBattle();
  // Enemies and encounters: after a battle the fought area's map enemy is hidden and the area
  // marked defeated (0 when the area has no man: nothing changes); the encounter with enemy
  // area n (0 nothing, 1 talk or battle started, 2 random-encounter area); the initiatives of
  // how the lead and the enemy face each other; the man of an area (people slot) or null.
  int RemoveFightEnemy();
  int TouchEnemy(int nArea, int bForce);
  void SetApproachValues(ManClass* pLead, ManClass* pEnemy);
  ManClass* GetAreaEnemy(int nArea);
  // Messages of modes 27 and 31 go to the battle object.
  int FieldMsgProc(UINT message, WPARAM wParam, LPARAM lParam, int nMode);
  FieldBattleLink* GetFieldBattle() { return m_pFieldBattle; }
  // The input block stands in as a count of its full resets.
  void ClearInputBlock() { ++m_nInputResets; }
  // A frame's partial reset of the input block (counted apart).
  void ClearInputState(int bFull) { bFull ? ClearInputBlock() : void(++m_nPartialInputResets); }
  int m_nPartialInputResets = 0;
  // The stand-in's map number (the map entered last).
  int GetMapID() const { return m_nMap; }
  // Both idle timers start again from now, when the game state's idle option is on, each only
  // when it is enabled.
  void RestartIdleTimers() {
    if (!g_GameState.FieldTimers) return;
    const DWORD dwNow = GetNowTime();
    for (FieldIdleActionStruct* p : {&m_IdleAction, &m_IdleAction2})
      if (p->bEnabled) p->dwStartTime = dwNow;
  }
  void ClearMouseHold() {
    for (std::int32_t& w : m_MouseHold) w = 0;
  }
  FieldIdleActionStruct m_IdleAction = {1, 0, 0, 0, 0, 0, 0};
  FieldIdleActionStruct m_IdleAction2 = {1, 0, 0, 0, 0, 0, 0};
  std::int32_t m_MouseHold[kFieldMouseHoldWords] = {};
  // The people list of the map (the stand-in does not own them: tests fill it), the talk
  // object (not owned either; none by default) and the speaker of the last prepared line.
  ManClass* m_pNpcMan[kFieldNpcCapacity] = {};
  int m_iNpcCount = 0;
  Dialog* m_pDialog = nullptr;
  int m_iTalkSpeaker = 0;

  FieldBattleLink* m_pFieldBattle = nullptr;
  int m_iFightArea = 0;
  int m_iFightPlayerInitiative = 0;
  int m_iFightEnemyInitiative = 0;
  int m_iReturnMode = 0;
  int m_iFieldMusic = 0;
  int m_bFieldInput = 1;
  int m_nInputResets = 0;
  // A map enemy linked with its area record again after a save is loaded (recorded).
  void LinkAreaEnemy(int nManIndex, const AreaRecordStruct* pArea) { m_LinkedAreaEnemies.emplace_back(nManIndex, pArea); }
  std::vector<std::pair<int, const AreaRecordStruct*>> m_LinkedAreaEnemies;
  MapClass* m_pMapData = nullptr;
  MenuKestrel3D* m_pMenu3D = nullptr;
  int m_nMap = 0;
  int m_nSessionsCleared = 0;
  int m_nMapBinksClosed = 0;
  int m_nNewGames = 0;
  int m_nLastFrameMode = -1;
};

inline PeopleClass* g_pPeople = nullptr;
// Base pets: 0 for the base pet ids 21, 23, 25, 27, 29, -1 for every other id.
inline int IsBasePetID(int nId) { return nId >= 21 && nId <= 29 && nId % 2 == 1 ? 0 : -1; }
// 1..5 for the base pet ids 21, 23, 25, 27, 29, else 0.
inline int GetPetFormIndex(int nId) { return IsBasePetID(nId) == 0 ? (nId - 21) / 2 + 1 : 0; }
// Pet k (1..5): its two form story flags (default data 394 + 2k and 395 + 2k) cleared, then the
// first set for form 0, the second for form 1. Other k do nothing.
inline void SetPetFormFlags(int k, int nForm) {
  if (k < 1 || k > 5 || !g_pGameEvent || !g_pDefaultData) return;
  const int nFirst = g_pDefaultData->GetDefaultData(394 + 2 * k);
  const int nSecond = g_pDefaultData->GetDefaultData(395 + 2 * k);
  g_pGameEvent->ClearEventFlag(nFirst);
  g_pGameEvent->ClearEventFlag(nSecond);
  if (nForm == 0) g_pGameEvent->SetEventFlag(nFirst);
  if (nForm == 1) g_pGameEvent->SetEventFlag(nSecond);
}
