// The field's part of a save file: PeopleClass::SaveFileData writes the blank block, the map
// record, the story flags, the party, the workshop block, the NPC schedules, the people and
// objects of the map, the object timers, the enemy schedule and the follow-pet record with the
// five check markers between them; CheckFieldSaveData walks the same order without changing
// anything; PeopleClass::LoadFileData reads a checked part back and rebuilds the field.
#include "game/field/field_save.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/core/shell_utility.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/data/save_section.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr const char kFieldSaveSource[] = ".\\Src\\6RPeopleSave";
// Loading progress over the men: from 700 in steps of 280 / men, at most 980.
constexpr int kFieldLoadProgressStart = 700;
constexpr int kFieldLoadProgressSpan = 280;
constexpr int kFieldLoadProgressEnd = 980;
// Kind bits of men that take normal size on a half-speed map.
constexpr DWORD kFieldSaveSizedKinds = 0x4001;
// Follow-pet record words set by a pet man among the people read.
constexpr int kFieldPetHasMan = 0, kFieldPetBaseIndex = 2, kFieldPetId = 3;
// The list kinds of the people and objects section, in file order, with their capacities.
constexpr int kFieldSaveListCaps[3] = {kFieldNpcMax, kFieldObjectMax, kFieldGroundMax};

int FieldSaveDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }

int FieldSaveWrite(SaveFileDataStruct* pSave, const void* pBytes, std::size_t nSize) {
  return pSave && pSave->pFile && std::fwrite(pBytes, 1, nSize, pSave->pFile) == nSize;
}

int FieldSaveMarker(SaveReadCursor* pCursor, int nMarker) {
  if (SaveSkipCheckKey(pCursor, kSaveCheckKeys[nMarker])) return 1;
  WriteErrorLog("Load File Check Key Error");
  return 0;
}

// The three counts of the people and objects section and every man block after them.
FieldSaveError FieldSaveCheckPeople(SaveReadCursor* pCursor) {
  SaveReadCursor c = *pCursor;
  std::int32_t nCounts[3] = {};
  for (std::int32_t& n : nCounts)
    if (!SaveReadInt(&c, &n)) return FieldSaveError::kPeopleCount;
  std::size_t nTotal = 0;
  for (int k = 0; k < 3; ++k) {
    // A count past its list would write past the list; one past the bytes left is damage.
    if (nCounts[k] < 0 || nCounts[k] > kFieldSaveListCaps[k]) return FieldSaveError::kPeopleCount;
    nTotal += static_cast<std::size_t>(nCounts[k]);
  }
  if (nTotal * static_cast<std::size_t>(kManSaveBlockSize) > SaveBytesLeft(&c)) return FieldSaveError::kPeopleCount;
  for (std::size_t i = 0; i < nTotal; ++i)
    if (!ManClass::CheckFileData(&c)) return FieldSaveError::kMan;
  *pCursor = c;
  return FieldSaveError::kNone;
}

// The NPC schedules' and the object timers' checks: a probe schedule reads them (the field's
// own schedule is not touched).
int FieldSaveCheckSchedule(SaveReadCursor* pCursor) {
  ScheduleClass probe;
  return probe.LoadScheduleData(pCursor);
}
int FieldSaveCheckTimers(SaveReadCursor* pCursor) {
  ScheduleClass probe;
  return probe.LoadObjectTimers(pCursor);
}

int FieldSaveCheckEnemies(SaveReadCursor* pCursor) {
  if (g_pfnCheckEnemySchedule) return g_pfnCheckEnemySchedule(pCursor);
  // Without the battle layer only the empty section the field writes then passes.
  SaveReadCursor c = *pCursor;
  std::int32_t n = -1;
  if (!SaveReadInt(&c, &n) || n != 0) return 0;
  *pCursor = c;
  return 1;
}

}  // namespace

const char* FieldSaveErrorText(FieldSaveError e) {
  switch (e) {
    case FieldSaveError::kNone: return "";
    case FieldSaveError::kBlank: return "blank block or map record cut short";
    case FieldSaveError::kMap: return "no such map";
    case FieldSaveError::kEventFlags: return "story flags";
    case FieldSaveError::kParty: return "party";
    case FieldSaveError::kWorkshop: return "workshop block cut short";
    case FieldSaveError::kMarker: return "Load File Check Key Error";
    case FieldSaveError::kSchedules: return "NPC schedules";
    case FieldSaveError::kPeopleCount: return "people counts";
    case FieldSaveError::kMan: return "man block";
    case FieldSaveError::kTimers: return "object timers";
    case FieldSaveError::kEnemies: return "enemy schedule";
    case FieldSaveError::kPet: return "follow-pet record cut short";
  }
  return "";
}

FieldSaveError CheckFieldSaveData(SaveReadCursor* pCursor) {
  PeopleClass* pPeople = g_pPeople;
  SaveReadCursor c = *pCursor;
  if (SaveBytesLeft(&c) < static_cast<std::size_t>(kFieldSaveBlankBytes + kFieldSaveMapRecordBytes))
    return FieldSaveError::kBlank;
  c.pPos += kFieldSaveBlankBytes;
  std::int32_t nMap = 0;
  SaveReadInt(&c, &nMap);
  c.pPos += kFieldSaveMapRecordBytes - 4;
  // A map the link table does not have would end the game on load.
  const int nMaps = pPeople ? pPeople->GetSmallMapCount() : 0;
  if (nMaps > 0 && (nMap < 1 || nMap > nMaps)) return FieldSaveError::kMap;
  if (!EventClass::CheckFileData(&c)) return FieldSaveError::kEventFlags;
  if (g_pRoleManGroupControl && RoleManGroupControlClass::CheckFileData(&c) != PartySaveError::kNone)
    return FieldSaveError::kParty;
  if (pPeople && pPeople->GetWorkingHouse()) {
    if (SaveBytesLeft(&c) < static_cast<std::size_t>(kFieldSaveWorkshopBytes)) return FieldSaveError::kWorkshop;
    c.pPos += kFieldSaveWorkshopBytes;
  }
  if (!FieldSaveMarker(&c, 0)) return FieldSaveError::kMarker;
  if (!FieldSaveCheckSchedule(&c)) return FieldSaveError::kSchedules;
  if (!FieldSaveMarker(&c, 1)) return FieldSaveError::kMarker;
  if (const FieldSaveError e = FieldSaveCheckPeople(&c); e != FieldSaveError::kNone) return e;
  if (!FieldSaveMarker(&c, 2)) return FieldSaveError::kMarker;
  if (!FieldSaveCheckTimers(&c)) return FieldSaveError::kTimers;
  if (!FieldSaveMarker(&c, 3)) return FieldSaveError::kMarker;
  if (!FieldSaveCheckEnemies(&c)) return FieldSaveError::kEnemies;
  if (!FieldSaveMarker(&c, 4)) return FieldSaveError::kMarker;
  if (SaveBytesLeft(&c) < static_cast<std::size_t>(kFieldSavePetWords * 4)) return FieldSaveError::kPet;
  c.pPos += kFieldSavePetWords * 4;
  *pCursor = c;
  return FieldSaveError::kNone;
}

int WriteFieldSaveSection(SaveFileDataStruct* pSave) { return g_pPeople ? (g_pPeople->SaveFileData(pSave) ? 1 : 0) : 1; }

int CheckFieldSaveSection(SaveReadCursor* pCursor) {
  if (!g_pPeople) return 1;
  const FieldSaveError e = CheckFieldSaveData(pCursor);
  if (e != FieldSaveError::kNone) WriteErrorLog("Field part refused: %s", FieldSaveErrorText(e));
  return e == FieldSaveError::kNone ? 1 : 0;
}

void ReadFieldSaveSection(SaveReadCursor* pCursor) {
  if (g_pPeople) g_pPeople->LoadFileData(pCursor);
}

bool PeopleClass::SaveFileData(SaveFileDataStruct* pSave) {
  if (!pSave || !pSave->pFile) return false;
  // 1. The summary's map name and id (the slot list shows them).
  if (m_pMap) {
    const char* pszName = m_pMap->GetNowMapName();
    std::memset(pSave->Summary.szMapName, 0, sizeof pSave->Summary.szMapName);
    if (pszName) std::memcpy(pSave->Summary.szMapName, pszName, strnlen(pszName, sizeof pSave->Summary.szMapName - 1));
  }
  pSave->Summary.nMapID = GetMapID();
  // 2. The blank block.
  std::vector<BYTE> blank;
  try {
    blank.assign(kFieldSaveBlankBytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!FieldSaveWrite(pSave, blank.data(), blank.size())) return false;
  AddSaveLength(pSave, kFieldSaveBlankBytes);
  // 3. The map record.
  int vx = 0, vy = 0;
  if (m_pMap) m_pMap->GetViewOrigin(&vx, &vy);
  const std::int32_t record[6] = {GetMapID(), m_pMap ? m_pMap->GetPrevMapID() : 0, vx, vy, 0, 0};
  if (!SaveWriteCounted(pSave, record, 6)) return false;
  // 4. Story flags and party.
  if (!g_pGameEvent || !g_pGameEvent->SaveFileData(pSave)) return false;
  if (g_pRoleManGroupControl && !g_pRoleManGroupControl->SaveFileData(pSave)) return false;
  // 5. The workshop block (its result is not checked).
  if (m_pWorkingHouse) m_pWorkingHouse->SaveWorkingHouseData(*pSave);
  // 6. Markers and the sections between them.
  SaveWriteCheckKey(pSave, kSaveCheckKeys[0]);
  if (!m_pSchedule || !m_pSchedule->SaveScheduleData(pSave)) return false;
  SaveWriteCheckKey(pSave, kSaveCheckKeys[1]);
  if (!SavePeopleSection(pSave)) return false;
  SaveWriteCheckKey(pSave, kSaveCheckKeys[2]);
  if (!m_pSchedule->SaveObjectTimers(pSave)) return false;
  SaveWriteCheckKey(pSave, kSaveCheckKeys[3]);
  if (m_pFieldBattle) {
    if (!m_pFieldBattle->SaveEnemySchedule(pSave)) return false;
  } else {
    const std::int32_t nNoAreas = 0;
    if (!SaveWriteCounted(pSave, &nNoAreas, 1)) return false;
  }
  SaveWriteCheckKey(pSave, kSaveCheckKeys[4]);
  // 7. The follow-pet record.
  return SaveWriteCounted(pSave, m_FollowPet, kFieldSavePetWords) == 1;
}

bool PeopleClass::SavePeopleSection(SaveFileDataStruct* pSave) {
  const long nStart = std::ftell(pSave->pFile);
  std::int32_t nCounts[3] = {m_iNpcCount, m_iObjectCount, m_iGroundCount};
  if (nStart < 0 || !SaveWriteCounted(pSave, nCounts, 3)) return false;
  ManClass* const* pLists[3] = {m_pNpcMan, m_pObjectMan, m_pGroundMan};
  for (int k = 0; k < 3; ++k) {
    nCounts[k] = 0;
    for (int i = 0; i < kFieldSaveListCaps[k]; ++i) {
      const ManClass* pMan = pLists[k][i];
      if (!pMan) continue;
      if (!pMan->SaveFileData(pSave)) return false;
      ++nCounts[k];
    }
  }
  // The counts of the men actually written go over the first three words.
  const long nEnd = std::ftell(pSave->pFile);
  if (nEnd < 0 || std::fseek(pSave->pFile, nStart, SEEK_SET) != 0) return false;
  const bool bCounts = SaveWriteInts(pSave, nCounts, 3) == 1;
  return std::fseek(pSave->pFile, nEnd, SEEK_SET) == 0 && bCounts;
}

void PeopleClass::LoadFileData(SaveReadCursor* pCursor) {
  // 1. The blank block.
  m_iFightArea = 0;
  pCursor->pPos += kFieldSaveBlankBytes;
  SetWaitState();
  // 2. The map record.
  std::int32_t record[4] = {};
  for (std::int32_t& w : record) SaveReadInt(pCursor, &w);
  pCursor->pPos += kFieldSaveMapRecordBytes - 16;
  const int nMap = record[0];
  // 3. Story flags; the difficulty flags follow the game state's difficulty.
  if (g_pGameEvent) {
    g_pGameEvent->LoadFileData(pCursor);
    for (int d = 0; d < 3; ++d) g_pGameEvent->ClearEventFlag(FieldSaveDatum(282 + d));
    if (g_GameState.Difficulty >= 0 && g_GameState.Difficulty <= 2)
      g_pGameEvent->SetEventFlag(FieldSaveDatum(282 + g_GameState.Difficulty));
  }
  // 4. The map. Men of the map before point into the schedule the load replaces: they go first.
  ReleaseAllMen();
  if (m_pFieldBattle) m_pFieldBattle->SetNowMap(nMap);
  if (!m_pMap || !m_pMap->LoadMap(nMap)) ExitGameReport(kFieldSaveSource, __LINE__, "", FILE_ERROR_TEXT);
  m_nMap = nMap;
  BuildAppearAreas();
  m_pMap->SetPrevMapID(record[1]);
  m_pMap->SetViewOrigin(record[2], record[3]);
  // 5. Party and workshop.
  if (g_pRoleManGroupControl) g_pRoleManGroupControl->LoadFileData(pCursor);
  if (m_pWorkingHouse) m_pWorkingHouse->LoadWorkingHouseData(*pCursor);
  // 6. Markers (checked before any reader ran) and the sections between them.
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]);
  if (m_pSchedule) {
    m_pSchedule->LoadScheduleData(pCursor);
    m_iDrawSurfaceMode = m_pSchedule->IsDrawSurfaceOn();
  }
  m_pMap->SetDrawSurfaceMode(m_iDrawSurfaceMode);
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[1]);
  LoadPeopleSection(pCursor);
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[2]);
  if (m_pSchedule) m_pSchedule->LoadObjectTimers(pCursor);
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[3]);
  if (!m_pFieldBattle || !m_pFieldBattle->LoadEnemySchedule(pCursor, this)) {
    std::int32_t nSkipped = 0;
    SaveReadInt(pCursor, &nSkipped);
  }
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[4]);
  // 7. The follow-pet record, read whole over what the men set.
  for (std::int32_t& w : m_FollowPet) SaveReadInt(pCursor, &w);
  // 8. Video and input.
  RestartMapVideo();
  ClearInputBlock();
  // 9. The party's roles.
  RoleManGroupClass* pGroup = PartyGroup();
  RoleManClass* pLead = GetLeadRole();
  if (pGroup && g_pRoleManGroupControl) {
    g_pRoleManGroupControl->RelinkRoleSchedules();
    if (pLead) {
      pLead->SetSceneStamp(m_iDrawSurfaceMode);
      if (IsHalfSpeedMap()) pLead->SetDoubleSize(0);
    }
  }
  m_bMapStarted = 1;
  // 10. The map's talks; the field drawn.
  if (m_pDialog) m_pDialog->LoadMapDialog(nMap);
  if (m_pAutoDialog) m_pAutoDialog->LoadMapAutoDialog(nMap);
  ShowWaitState();
  RenderSmallMap(1);
  // 11. Nothing armed, the saved music, input on, the lead shown.
  m_iArmedSmallMapJump = m_iArmedBigMapJump = 0;
  m_bOnJumpArea = 1;
  if (g_GameState.CurrentMusic > 0) PlayMusicTrack(g_GameState.CurrentMusic, -1, 1);
  m_bFieldInput = 1;
  if (pLead) pLead->ClearStatusFlag(kManStatusHidden);
  // 12. Event markers, weapons, jump bases.
  PlaceMapEventMarkers();
  if (pGroup) pGroup->UpdateWeaponModel();
  BuildJumpBaseList();
}

void PeopleClass::LoadPeopleSection(SaveReadCursor* pCursor) {
  std::int32_t nCounts[3] = {};
  for (std::int32_t& n : nCounts) SaveReadInt(pCursor, &n);
  const int nSum = nCounts[0] + nCounts[1] + nCounts[2];
  int nProgress = kFieldLoadProgressStart;
  const int nStep = nSum > 0 ? kFieldLoadProgressSpan / nSum : 0;
  ManClass** pLists[3] = {m_pNpcMan, m_pObjectMan, m_pGroundMan};
  int* pnCounts[3] = {&m_iNpcCount, &m_iObjectCount, &m_iGroundCount};
  static constexpr int kListKinds[3] = {kScheduleListPeople, kScheduleListObjects, kScheduleListGround};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < nCounts[k]; ++i) {
      ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
      if (!pMan) ExitGameReport(kFieldSaveSource, __LINE__, "Init NPC Man error", FILE_ERROR_TEXT);
      TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), kFieldSaveSource, __LINE__);
      if (pMan->LoadFileData(pCursor) < 0 || *pnCounts[k] >= kFieldSaveListCaps[k]) {
        // The check refuses such a part; a block that still does not read is dropped.
        UntrackMemory(pMan);
        delete pMan;
        continue;
      }
      pMan->ReloadManImage();
      pMan->SetSceneStamp(m_iDrawSurfaceMode);
      if (IsHalfSpeedMap() && pMan->TestKindFlag(kFieldSaveSizedKinds)) pMan->SetDoubleSize(0);
      pLists[k][(*pnCounts[k])++] = pMan;
      m_iLoadProgress = nProgress;
      ShowWaitState();
      nProgress = nProgress + nStep > kFieldLoadProgressEnd ? kFieldLoadProgressEnd : nProgress + nStep;
      if (pMan->IsState(kManStateWandering)) continue;
      if (pMan->IsState(kManStateFollower)) {
        m_FollowPet[kFieldPetHasMan] = 1;
        m_FollowPet[kFieldPetId] = pMan->GetManID();
        m_FollowPet[kFieldPetBaseIndex] = PetIdToIndex(pMan->GetManID());
        continue;
      }
      // The man finds its schedule entry again; the schedule learns where the man now stands.
      if (!m_pSchedule) continue;
      const int nGroup = pMan->m_CommandContext, nIndex = pMan->GetScheduleIndex();
      pMan->SetSchedule(m_pSchedule->GetEntry(nGroup, nIndex));
      int nPosition = 0, nKind = 0;
      m_pSchedule->GetEntrySlot(nGroup, nIndex, &nPosition, &nKind);
      if (nPosition != *pnCounts[k] || nKind != kListKinds[k]) m_pSchedule->SetEntrySlot(nGroup, nIndex, *pnCounts[k], kListKinds[k]);
    }
  }
}
