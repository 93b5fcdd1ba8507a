/*
 * Keeps the state of each enemy area on the current map, answers what should happen to an area,
 * rolls for encounters, and saves and restores the states. SetNowMap comes first: it selects the
 * map's area records and makes one zeroed state row per area. Records and rows share the same area
 * number, counted from 1. GetAppearAction only reads; the state moves on when SetAreaMan,
 * SetAreaState or SetAreaDefeated is called.
 */
#include "game/battle/enemy_schedule.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/battle/fight_area_data.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/data/event_class.h"
#include "game/data/save_section.h"
#include "game/field/people_class.h"

namespace {

constexpr char kEnemyScheSource[] = ".\\Src\\7REnemySche";

DWORD EventFlag(int n) { return g_pGameEvent ? g_pGameEvent->GetEventFlag(n) : 0; }

// Without the story flags a required flag counts as not set.
int CheckFlags(int a, int b) {
  if (g_pGameEvent) return g_pGameEvent->CheckEventFlag(a, b);
  return a > 0 ? 2 : b > 0 ? 1 : 0;
}

// Built byte by byte, so the source need not be aligned and the result does not depend on the
// machine's byte order.
std::int32_t ReadLe(const BYTE* p) {
  return static_cast<std::int32_t>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                                   static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

int PlayTimeMinutes() {
  // Summed in 64 bits and clamped, since a large hour count times 60 would overflow an int.
  const std::int64_t minutes = std::int64_t{g_GameState.PlayHours} * 60 + g_GameState.PlayMinutes;
  return static_cast<int>(std::clamp<std::int64_t>(minutes, INT32_MIN, INT32_MAX));
}

EnemyScheduleClass::~EnemyScheduleClass() { ReleaseAppearState(); }

// The map is selected before the rows are made because their number comes from the new map record.
// States from the previous map are dropped, even when the same map is set again.
void EnemyScheduleClass::SetNowMap(int nMap) {
  SelectMap(nMap);
  ReleaseAppearState();
  InitAppearState();
}

void EnemyScheduleClass::SelectMap(int nMap) {
  m_nNowMap = nMap;
  int scene = 0;
  if (g_pFightAreaDataClass && g_pFightAreaDataClass->GetMapBattleScene(nMap, &scene)) {
    m_nBattleScene = scene;
    m_pMapRecord = g_pFightAreaDataClass->GetMapRecord(nMap);
    // The map record stores a first area counted from 0, while GetAreaRecord takes a number
    // counted from 1.
    m_pAreaTable = g_pFightAreaDataClass->GetAreaRecord(m_pMapRecord->nFirstArea + 1);
  } else {
    m_nBattleScene = 0;
    m_pMapRecord = nullptr;
    m_pAreaTable = nullptr;
  }
  m_nMapBattleScene = m_nBattleScene;
}

void EnemyScheduleClass::InitAppearState() {
  const int count = GetAreaCount();
  if (count <= 0) return;
  // The trailing parentheses zero the rows, and LoadFileData relies on state 0 meaning that no
  // person is attached.
  m_pAppearState = new (std::nothrow) EnemyAppearStateStruct[count]();
  if (!m_pAppearState) ExitGameReport(kEnemyScheSource, __LINE__, "Init EnemyAppearState", FILE_ERROR_MEMORY);
  TrackMemory(m_pAppearState, static_cast<int>(sizeof(EnemyAppearStateStruct)) * count, kEnemyScheSource, __LINE__);
}

void EnemyScheduleClass::ReleaseAppearState() {
  if (m_pAppearState) UntrackMemory(m_pAppearState);
  delete[] m_pAppearState;
  m_pAppearState = nullptr;
}

int EnemyScheduleClass::GetAreaCount() const { return m_pMapRecord ? m_pMapRecord->nAreaCount : 0; }

const AreaRecordStruct* EnemyScheduleClass::GetAreaTable(int* pnCount) const {
  if (!m_pMapRecord || !m_pAreaTable) return nullptr;
  if (pnCount) *pnCount = m_pMapRecord->nAreaCount;
  return m_pAreaTable;
}

// Gives null for a number outside 1 to the area count or when no rows exist. The setters then do
// nothing and the getters return 0.
EnemyAppearStateStruct* EnemyScheduleClass::Row(int n) const {
  return m_pAppearState && n >= 1 && n <= GetAreaCount() ? m_pAppearState + (n - 1) : nullptr;
}

int EnemyScheduleClass::IsAreaActive(int n) const {
  const AreaRecordStruct* r = AreaOfMap(n);
  if (!r) return 0;
  if (r->nNeedFlag > 0 && !EventFlag(r->nNeedFlag)) return 0;
  // An end flag below 1 means the area has none. Otherwise only a flag value of exactly 1 closes
  // the area.
  if (r->nEndFlag < 1) return 1;
  return EventFlag(r->nEndFlag) != 1;
}

// Returns 1 for an active area not yet shown, 2 for a hidden one or a defeated map enemy whose
// wait is over, 3 for a shown area that is no longer active, and 0 for nothing to do. With a
// defeat at minute 100 and a wait of 30, minute 130 still gives 0 and minute 131 gives 2.
int EnemyScheduleClass::GetAppearAction(int n) {
  const AreaRecordStruct* r = AreaOfMap(n);
  EnemyAppearStateStruct* row = Row(n);
  if (!r || !row || r->nKind == kAreaKindScripted) return 0;
  const int s = row->nState;
  if (IsAreaActive(n)) {
    switch (s) {
      case kAreaStateNone: return 1;
      case kAreaStateHidden: return 2;
      case kAreaStateDefeated:
        // In 64 bits: the time word comes from the save file.
        return r->nKind == kAreaKindMapEnemy && std::int64_t{PlayTimeMinutes()} - row->nDefeatTime > r->nKindValue ? 2 : 0;
      default: return 0;
    }
  }
  return s == kAreaStateShown ? 3 : 0;
}

void EnemyScheduleClass::SetAreaState(int n, int nValue) {
  if (EnemyAppearStateStruct* row = Row(n)) row->nState = nValue;
}

void EnemyScheduleClass::SetAreaMan(int n, int nManIndex) {
  if (EnemyAppearStateStruct* row = Row(n)) {
    row->nState = kAreaStateShown;
    row->nManIndex = nManIndex;
  }
}

int EnemyScheduleClass::GetAreaMan(int n) const {
  const EnemyAppearStateStruct* row = Row(n);
  return row ? row->nManIndex : 0;
}

int EnemyScheduleClass::GetAreaState(int n) const {
  const EnemyAppearStateStruct* row = Row(n);
  return row ? row->nState : 0;
}

void EnemyScheduleClass::SetAreaDefeated(int n) {
  EnemyAppearStateStruct* row = Row(n);
  const AreaRecordStruct* r = AreaOfMap(n);
  if (!row || !r) return;
  row->nState = kAreaStateDefeated;
  if (r->nKind == kAreaKindMapEnemy) {
    // AddPlayTime runs before the minutes are read, so that the stamp includes what it adds.
    AddPlayTime();
    row->nDefeatTime = PlayTimeMinutes();
  }
}

// Areas are tried in number order, each with its own roll, and the first success wins, so a later
// area gets its chance only after the earlier ones fail. With nKindValue 10, an area takes part
// from 11 steps on.
int EnemyScheduleClass::CheckEncounter(int nSteps, RoleManGroupClass*, void*) {
  if (!m_nBattleScene) return 0;
  const int count = GetAreaCount();
  for (int n = 1; n <= count; ++n) {
    const AreaRecordStruct* r = AreaOfMap(n);
    if (!r || r->nKind != kAreaKindEncounter) continue;
    if (CheckFlags(r->nNeedFlag, r->nEndFlag) == 2 || nSteps <= r->nKindValue) continue;
    if (GetRandomPercent() < r->nKindValue2) return n;
  }
  return 0;
}

int EnemyScheduleClass::SaveFileData(SaveFileDataStruct* pSave) const {
  const int n = GetAreaCount();
  const std::int32_t count = n;
  if (!SaveWriteCounted(pSave, &count, 1)) return 0;
  if (n == 0 || !m_pAppearState) return 1;
  // Writes the rows as one run of words starting at nState, so the struct must stay three 32-bit
  // words in the order LoadFileData reads them.
  return SaveWriteCounted(pSave, &m_pAppearState[0].nState, static_cast<std::size_t>(n) * 3);
}

EnemyScheduleSaveError EnemyScheduleClass::CheckFileData(SaveReadCursor* pCursor) {
  const std::size_t left = SaveBytesLeft(pCursor);
  if (left < 4) return EnemyScheduleSaveError::kShort;
  // Taken as unsigned, a negative count becomes huge and is refused. The limit is found by
  // division, because multiplying the count could overflow: 34 bytes left hold 30 / 12 = 2 rows,
  // so a count of 3 fails.
  const std::uint32_t n = static_cast<std::uint32_t>(ReadLe(pCursor->pPos));
  // The rows are checked against the bytes left before the cursor moves over them.
  if (n > (left - 4) / sizeof(EnemyAppearStateStruct)) return EnemyScheduleSaveError::kRowsOutside;
  pCursor->pPos += 4 + static_cast<std::size_t>(n) * sizeof(EnemyAppearStateStruct);
  return EnemyScheduleSaveError::kNone;
}

int EnemyScheduleClass::LoadFileData(SaveReadCursor* pCursor, PeopleClass* pPeople) {
  // The check moves a copy, so refused data leaves the caller's cursor where it was.
  SaveReadCursor check = *pCursor;
  if (CheckFileData(&check) != EnemyScheduleSaveError::kNone) return 0;
  const std::uint32_t n = static_cast<std::uint32_t>(ReadLe(pCursor->pPos));
  const BYTE* rows = pCursor->pPos + 4;
  *pCursor = check;
  const int m = m_pAppearState ? GetAreaCount() : 0;
  // The saved count may differ from this map's. Surplus rows are skipped, though the cursor still
  // passes them, and areas without a saved row keep their state. SetNowMap must have run, or
  // nothing is copied.
  const int copied = static_cast<int>(std::min<std::uint32_t>(n, static_cast<std::uint32_t>(m)));
  for (int i = 0; i < copied; ++i) {
    const BYTE* p = rows + static_cast<std::size_t>(i) * sizeof(EnemyAppearStateStruct);
    m_pAppearState[i] = {ReadLe(p), ReadLe(p + 4), ReadLe(p + 8)};
  }
  // Area record pointers are not part of the saved rows, so each person with a nonzero state is
  // linked to its area again through the saved index.
  for (int i = 1; i <= m; ++i)
    if (m_pAppearState[i - 1].nState != 0 && pPeople) pPeople->SetEnemyAreaRecord(m_pAppearState[i - 1].nManIndex, AreaOfMap(i));
  return 1;
}
