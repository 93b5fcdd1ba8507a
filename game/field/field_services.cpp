// Services the walking field runs beside its frame: the timed autosaves and slot 0 of the field
// state, the lead role's idle action, opening a chest and its treasure window (modes 19, 20),
// the narration start, the story-flag range test of a field command, and the developer's
// test-map tour.
#include <cstdio>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "base/text/fonts.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/narrate.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "platform/datalib/default_data_class.h"

namespace {

// One, five and ten minutes; entry i belongs to slot i + 1, since slot 0 has its own rule in
// SetFieldState.
constexpr DWORD kAutoSaveInterval[3] = {60000, 300000, 600000};
constexpr DWORD kSlot0GapMs = 3000;
constexpr DWORD kChestStepMs = 30, kChestOpeningMs = 5000, kTreasureFirstEarlyMs = 1000;
constexpr DWORD kChestQuickKinds = 0x80000 | 0x8;
constexpr int kPetRidingWord = 1;
constexpr int kBagRoom = 800;

int ServiceDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }
bool ServiceFlag(int n) { return g_pGameEvent && g_pGameEvent->GetEventFlag(n) != 0; }

}  // namespace

// ---- Autosave ----

void PeopleClass::WriteAutoSave(int nSlot) {
  // A playing idle action is ended first, so the hook never sees the field in the middle of one.
  StopIdle();
  if (g_GameLinks.pfnWriteAutoSave) g_GameLinks.pfnWriteAutoSave(this, nSlot);
}

void PeopleClass::AutoSaveStep() {
  const DWORD dwNow = GetNowTime();
  // The timers start with the first step and keep running while saving is not allowed.
  if (!m_bAutoSaveStarted) {
    for (DWORD& t : m_dwAutoSaveTimer) t = dwNow;
    m_bAutoSaveStarted = 1;
  }
  // Blocked steps leave the timers alone, so overdue slots are written on the first allowed step:
  // after ten blocked minutes slots 1, 2 and 3 are all written in that one step.
  if (m_bFieldInput != 1 || m_iFieldState != 0 || m_bScriptLock == 1) return;
  for (int i = 0; i < 3; ++i)
    if (dwNow - m_dwAutoSaveTimer[i] >= kAutoSaveInterval[i]) {
      // Restarting from now, not adding the interval, gives one save after a long block instead of
      // a series.
      m_dwAutoSaveTimer[i] = dwNow;
      WriteAutoSave(i + 1);
    }
}

// State 1 only stamps the time. Any other state writes slot 0 when 3000 ms have passed since the
// last stamp: state 1 at 10000 and state 0 at 12000 writes nothing, at 13000 it writes and stamps
// again.
void PeopleClass::SetFieldState(int n) {
  m_iFieldState = n;
  const DWORD dwNow = GetNowTime();
  if (n == 1) {
    m_dwSlot0Time = dwNow;
    return;
  }
  if (dwNow - m_dwSlot0Time < kSlot0GapMs) return;
  m_dwSlot0Time = dwNow;
  WriteAutoSave(0);
}

// ---- Idle action ----

void PeopleClass::IdleStep() {
  // Works over several calls: one notes the lead's action, picture, start time and delay, later
  // ones compare against them. Once bPlaying is set, nothing more happens here until StopIdle
  // clears it.
  FieldIdleActionStruct& a = m_IdleAction;
  if (m_FollowPet[kPetRidingWord] || !g_GameState.FieldTimers || !a.bEnabled) return;
  if (m_bFieldInput == 0) return StopIdle();
  RoleManClass* pLead = GetLeadRole();
  if (!pLead || a.bPlaying) return;
  // Default data 379 to 382 hold story flag numbers; a single set flag keeps the idle action from
  // starting.
  for (int d = 379; d <= 382; ++d)
    if (ServiceFlag(ServiceDatum(d))) return;
  const ManInfoStruct* pInfo = pLead->GetManInfo();
  const int nPicture = pInfo->NowImageID ? pInfo->NowImageID : pInfo->DefaultImageID;
  if (nPicture == ServiceDatum(266) || nPicture == ServiceDatum(267) || nPicture == ServiceDatum(268)) return;
  if (pLead->GetManID() != ServiceDatum(394)) return;
  // Walking drops the noted wait, and the block below notes a new one in the same call, so the
  // delay counts from the last walking step.
  if (pLead->IsWalking()) a.bTiming = 0;
  const DWORD dwNow = GetNowTime();
  if (!a.bTiming) {
    a.dwStartTime = dwNow;
    const int nRange = ServiceDatum(65);
    a.dwDelay = static_cast<DWORD>((nRange > 0 ? GetRandom(nRange) : 0) + ServiceDatum(66));
    a.nAction = pLead->GetNowAction();
    a.nPicture = nPicture;
    a.bTiming = 1;
    return;
  }
  // A changed action restarts the wait on the next call, while a changed picture only holds back
  // the start below.
  if (pLead->GetNowAction() != a.nAction) {
    a.bTiming = 0;
    return;
  }
  if (dwNow - a.dwStartTime >= a.dwDelay && nPicture == a.nPicture) {
    a.bPlaying = 1;
    int nKind = 0, nDir = 0;
    pLead->GetAction(&nKind, &nDir);
    if (pLead->GetManID() == ServiceDatum(394) && nKind == 0) pLead->StartSpecialAction(pLead->GetNowAction() + 24);
  }
}

// Changes nothing unless an idle action is playing, which lets WriteAutoSave call it every time.
// Clearing bTiming makes the next IdleStep note a fresh wait.
void PeopleClass::StopIdle() {
  FieldIdleActionStruct& a = m_IdleAction;
  if (!g_GameState.FieldTimers || !a.bEnabled || !a.bPlaying) return;
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return;
  a.dwStartTime = a.dwDelay = 0;
  a.bTiming = 0;
  a.nAction = 0;
  a.bPlaying = 0;
  pLead->EndSpecialAction();
}

void PeopleClass::RestartIdleTimers() {
  if (!g_GameState.FieldTimers) return;
  const DWORD dwNow = GetNowTime();
  // Moves only the start time; the noted action, picture and delay stay as they are.
  for (FieldIdleActionStruct* p : {&m_IdleAction, &m_IdleAction2})
    if (p->bEnabled) p->dwStartTime = dwNow;
}

// ---- Chests ----

void PeopleClass::StartTreasure(ManClass* pMan) {
  m_pTreasureMan = pMan;
  m_Treasure = TreasureGetStruct{};
  m_Treasure.pChest = pMan;
  RoleManGroupClass* pGroup = PartyGroup();
  // Without a party or its bag the bag counts as full.
  // The bag has room when its count plus the chest's items stays below 800.
  bool bRoom = false;
  if (pGroup && pGroup->GetPlayerGroupItem()) {
    // m_Treasure was emptied above, so the kinds and counts summed below are what this call filled
    // in.
    pGroup->CheckTreasureRoom(&m_Treasure);
    int nItems = 0;
    for (int i = 0; i < m_Treasure.nItemKinds && i < 12; ++i) nItems += m_Treasure.nItemCount[i];
    // With 795 in the bag, four more items give 799 and fit; five give 800 and count as full.
    bRoom = pGroup->GetPlayerGroupItem()->nCount + nItems < kBagRoom;
  }
  if (!bRoom) {
    g_GameState.GameMode = 17;
  } else if (pMan && pMan->TestKindFlag(kChestQuickKinds)) {
    pMan->SetObjectAction(0, 1);
    pMan->SetKindFlag(128 | 2048);
    g_GameState.GameMode = 19;
    // Dating the start 5000 ms back makes the opening time already over, so the first
    // ChestOpeningStep that gets past its 30 ms gate goes straight to TakeTreasure.
    m_dwTreasureTime = GetNowTime() - kChestOpeningMs;
  } else {
    // Herbs start their object timer only when both the field and the man have a schedule.
    if (pMan && pMan->TestKindFlag(kScheduleKindHerb) && m_pSchedule && pMan->m_pSchedule)
      m_pSchedule->StartObjectTimer(pMan->m_CommandContext, pMan->GetScheduleIndex());
    if (pMan) pMan->SetObjectAction(0, 1);
    g_GameState.GameMode = 19;
    m_Redraw = 1;
    m_dwTreasureTime = GetNowTime();
  }
  ClearInputState(1);
}

void PeopleClass::TakeTreasure() {
  if (RoleManGroupClass* pGroup = PartyGroup()) {
    m_Treasure.pChest = m_pTreasureMan;
    m_Treasure.dwOpenTime = m_dwTreasureTime;
    pGroup->GetTreasureProcess(&m_Treasure);
    if ((m_Treasure.nMoney || m_Treasure.nItemKinds) && g_pMouseCursor) g_pMouseCursor->SetCursorType(12);
  } else {
    g_GameState.GameMode = 2;
  }
  ClearInputState(1);
  if (g_pDxJoyProcess) g_pDxJoyProcess->ClearPressedFlags(0);
  // Zero tells TreasureWindowStep that its next call is the first one.
  m_dwTreasureTimer = 0;
}

void PeopleClass::ChestOpeningStep() {
  const DWORD dwNow = GetNowTime();
  if (m_dwChestTimer && dwNow - m_dwChestTimer < kChestStepMs) return;
  m_dwChestTimer = dwNow;
  // Schedules, men and map go on during the opening, at most once every 30 ms.
  UpdateSchedules();
  MenUpdate();
  const int bDrawn = RenderSmallMap(1);
  // The wait also ends early when the man is missing or no longer enabled. TakeTreasure then
  // replaces the flip of this step.
  if (dwNow - m_dwTreasureTime >= kChestOpeningMs || !m_pTreasureMan || !m_pTreasureMan->IsEnable())
    return TakeTreasure();
  if (bDrawn) FlipScreen();
}

void PeopleClass::TreasureWindowStep() {
  UpdateRoleMarkers();
  const DWORD dwNow = GetNowTime();
  // Dating the timer 1000 ms back lets the first call pass the 30 ms test. Setting the low bit
  // keeps the value from being 0, which would mean not started.
  if (m_dwTreasureTimer == 0) m_dwTreasureTimer = (dwNow - kTreasureFirstEarlyMs) | 1u;
  if (dwNow - m_dwTreasureTimer < kChestStepMs) return;
  m_dwTreasureTimer = dwNow;
  if (g_pFonts) g_pFonts->ClearTextGroup(666);
  // A released joystick button counts as the confirm key.
  if (!m_FieldInput[kInputConfirm] && g_pDxJoyProcess && g_pDxJoyProcess->GetReleasedButton() != -1)
    m_FieldInput[kInputConfirm] = 1;
  if (RoleManGroupClass* pGroup = PartyGroup())
    pGroup->ShowTreasureProcess(&m_Treasure, m_FieldInput[kInputConfirm]);
  else
    g_GameState.GameMode = 2;
  // Mode 2 ends the window; the zeroed timer prepares for the next treasure.
  if (g_GameState.GameMode == 2) {
    ClearInputState(1);
    m_dwTreasureTimer = 0;
  }
  ClearInputState(0);
}

// ---- Narration, flag range, map tour ----

void PeopleClass::StartNarration(int nNarration, DWORD dwHoldTime) {
  // Mode 10 is entered only when the narration really started.
  if (!m_pNarrate || !m_pNarrate->StartNarrate(nNarration, dwHoldTime)) return;
  g_GameState.GameMode = 10;
  ClearInputState(1);
}

void PeopleClass::TestFlagRange(int nValue, int nRange, int nTargetFlag) {
  if (nRange > 9999 || !g_pGameEvent) return;
  // nRange packs two flag numbers as first * 100 + last: 1025 tests flags 10 to 25, both included.
  // A range such as 1010, whose ends are equal, leaves the target flag untouched.
  const int lo = nRange / 100, hi = nRange % 100;
  if (lo >= hi) return;
  bool bAll = true;
  for (int f = lo; f <= hi && bAll; ++f) bAll = static_cast<int>(g_pGameEvent->GetEventFlag(f)) == nValue;
  if (bAll)
    g_pGameEvent->SetEventFlag(nTargetFlag);
  else
    g_pGameEvent->ClearEventFlag(nTargetFlag);
}

void PeopleClass::TestMapTourStep() {
  if (!m_bMapTour || !GetLeadRole() || !m_pMap) return;
  const DWORD dwNow = GetNowTime();
  // 0 means the tour has not moved yet, so the first map is entered without waiting for the
  // interval.
  if (m_iMapTourNow == 0) {
    m_iMapTourNow = m_iMapTourFirst;
  } else if (dwNow - m_dwMapTourTime < m_dwMapTourInterval) {
    return;
  }
  m_dwMapTourTime = dwNow;
  RoleEnterOtherSmallMap(m_iMapTourNow, -1, -1);
  // The entered number is kept for the text below, because m_iMapTourNow already points to the
  // next map.
  m_iMapTourEntered = m_iMapTourNow++;
  if (m_iMapTourNow > GetSmallMapCount()) m_bMapTour = 0;
  char szText[128];
  std::snprintf(szText, sizeof szText, "(Test Map):%3d = %s", m_iMapTourEntered, m_pMap->GetNowMapName());
  if (g_pFonts) {
    g_pFonts->SetSurface(m_iDrawSurfaceMode == 1 ? GetBackSurface() : GetWorkSurface());
    g_pFonts->WPuts(250, 6, szText, 14);
  }
}
