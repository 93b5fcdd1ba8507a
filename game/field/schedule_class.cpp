/*
 * Holds the schedule groups of one map: who or what stands there, under which event flags, and
 * with which script. A load parses the map's file into groups that own a copy of their data;
 * callers then ask GetEntryState what to do with an entry and report back through SetEntrySlot and
 * SetEntryPresent. Herbs that were taken come back through a timer table which is keyed by event
 * flag and outlives map changes. Groups and timers are saved and loaded separately, and a treasure
 * report walks through the schedules of all maps.
 */
#include "game/field/schedule_class.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/save_section.h"
#include "game/field/map_link_table.h"

namespace {

// Words of an object default record, counted from its start.
constexpr int kObjectPeriodWord = 7;
constexpr int kObjectMoneyWord = 9;
constexpr int kObjectFirstItemWord = 10, kObjectLastItemWord = 20;
constexpr int kObjectLockWord = 21;
constexpr int kObjectKeyWord = 25;

// Reads by word number whatever the field is called; there is no range check, so w must lie inside
// the record.
std::int32_t ScheduleRecordWord(const ObjectDefaultDataStruct& record, int w) {
  std::int32_t v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(&record) + 4 * w, sizeof v);
  return v;
}

// Copies the bytes, because file and save data need not be word aligned.
std::int32_t ScheduleReadWord(const BYTE* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Seconds are dropped: 2 hours and 15 minutes give 135. AddPlayTime runs before the fields are
// read.
int GetPlayTimeMinute() {
  AddPlayTime();
  return g_GameState.PlayHours * 60 + g_GameState.PlayMinutes;
}

// Copies the block into word-aligned storage and unpacks its entries; pBlock must hold nDataSize
// bytes. Each pSteps points into the group's own Block, so the finished group is handed on by
// move, which keeps that buffer in place. On a fault *pGroup is left as it was.
ScheduleDataFault BuildScheduleGroup(const BYTE* pBlock, std::int32_t nDataSize, std::int32_t nEntryCount,
                                     ScheduleGroupData* pGroup) {
  if (nDataSize < 0 || nEntryCount < 0) return ScheduleDataFault::kBadCount;
  const std::int64_t nEntryBytes = static_cast<std::int64_t>(nEntryCount) * kScheduleEntryBytes;
  if (nEntryBytes > nDataSize) return ScheduleDataFault::kBadEntries;
  ScheduleGroupData g;
  g.nEntryCount = nEntryCount;
  g.nDataSize = nDataSize;
  // Rounds up to whole words, so 70 bytes take 18 words with the tail zeroed.
  g.Block.assign((static_cast<std::size_t>(nDataSize) + 3) / 4, 0);
  if (nDataSize > 0) std::memcpy(g.Block.data(), pBlock, static_cast<std::size_t>(nDataSize));
  BYTE* pCopy = reinterpret_cast<BYTE*>(g.Block.data());
  g.Entries.resize(static_cast<std::size_t>(nEntryCount));
  for (std::int32_t i = 0; i < nEntryCount; ++i) {
    const BYTE* p = pCopy + static_cast<std::size_t>(i) * kScheduleEntryBytes;
    ScheduleDataStruct& e = g.Entries[static_cast<std::size_t>(i)];
    e.nId = ScheduleReadWord(p);
    e.nWord1 = ScheduleReadWord(p + 4);
    e.nWord2 = ScheduleReadWord(p + 8);
    e.nFlags = ScheduleReadWord(p + 12);
    e.nStepCount = ScheduleReadWord(p + 16);
    e.nKindBits = ScheduleReadWord(p + 20);
    const std::int32_t nOffset = ScheduleReadWord(p + 24);
    e.pSteps = nullptr;
    if (e.nStepCount < 0) return ScheduleDataFault::kBadScript;
    if (e.nStepCount == 0) continue;
    // Scripts lie word aligned inside the block, after the entry array.
    const std::int64_t nStart = nEntryBytes + nOffset;
    const std::int64_t nEnd = nStart + static_cast<std::int64_t>(e.nStepCount) * kScheduleStepBytes;
    // Offsets count from the end of the entry array: with 56 bytes of entries, offset 8 puts the
    // script at byte 64. The pointer is formed only after the range has been checked.
    if (nOffset < 0 || nOffset % 4 != 0 || nEnd > nDataSize) return ScheduleDataFault::kBadScript;
    e.pSteps = reinterpret_cast<ScheduleStepStruct*>(pCopy + nStart);
  }
  // The running state of each entry starts at 0: no kind, no position, not present.
  g.Kinds.assign(static_cast<std::size_t>(nEntryCount), 0);
  g.Positions.assign(static_cast<std::size_t>(nEntryCount), 0);
  g.Present.assign(static_cast<std::size_t>(nEntryCount), 0);
  *pGroup = std::move(g);
  return ScheduleDataFault::kNone;
}

// Expects the id, the group count, then an index row per group with entry count, offset from the
// start of the file, data size and the kept word. The id is compared without regard to case. Both
// outputs are written only when every group has parsed.
ScheduleDataFault ParseScheduleFile(const BYTE* pData, std::size_t nSize, const char* pszId,
                                    std::vector<ScheduleGroupData>* pGroups, std::int32_t* pnKeptWord) {
  if (!pData || nSize < kScheduleIdBytes + 4) return ScheduleDataFault::kShort;
  char szId[kScheduleIdBytes + 1] = {};
  std::memcpy(szId, pData, kScheduleIdBytes);
  if (strcasecmp(szId, pszId ? pszId : "") != 0) return ScheduleDataFault::kBadId;
  const std::int32_t nGroups = ScheduleReadWord(pData + kScheduleIdBytes);
  if (nGroups < 0) return ScheduleDataFault::kBadCount;
  const std::size_t nIndexEnd = kScheduleIdBytes + 4 + static_cast<std::size_t>(nGroups) * kScheduleIndexBytes;
  if (nIndexEnd > nSize) return ScheduleDataFault::kShort;
  std::vector<ScheduleGroupData> groups(static_cast<std::size_t>(nGroups));
  std::int32_t nKept = 0;
  for (std::int32_t n = 0; n < nGroups; ++n) {
    const BYTE* p = pData + kScheduleIdBytes + 4 + static_cast<std::size_t>(n) * kScheduleIndexBytes;
    const std::int32_t nCount = ScheduleReadWord(p);
    const std::int32_t nOffset = ScheduleReadWord(p + 4);
    const std::int32_t nDataSize = ScheduleReadWord(p + 8);
    // Read before the empty-group test, so the last row's word is the one kept, even if that group
    // is empty.
    nKept = ScheduleReadWord(p + 12);
    if (nCount < 0 || nDataSize < 0) return ScheduleDataFault::kBadCount;
    if (nCount == 0) continue;  // an empty group holds no copy
    if (nOffset < 0 || static_cast<std::uint64_t>(nOffset) + static_cast<std::uint64_t>(nDataSize) > nSize)
      return ScheduleDataFault::kBadIndex;
    const ScheduleDataFault f = BuildScheduleGroup(pData + nOffset, nDataSize, nCount, &groups[static_cast<std::size_t>(n)]);
    if (f != ScheduleDataFault::kNone) return f;
  }
  *pGroups = std::move(groups);
  *pnKeptWord = nKept;
  return ScheduleDataFault::kNone;
}

// Empties the groups but keeps their number; resizing alone would leave the old contents standing.
void ScheduleClass::InitScheduleData(int) {
  const std::size_t n = m_Groups.size();
  m_Groups.clear();
  m_Groups.resize(n);
}

// The object timers and the kept word stay, so herbs go on regrowing while another map is loaded.
void ScheduleClass::Release() {
  m_Groups.clear();
  m_nMapId = 0;
}

// Releases first, so a file that cannot be loaded is logged and leaves an empty schedule with map
// number 0. A file that loads but does not parse goes to the fatal report instead. Map 7 reads
// NPC007.bin, from under ZV when the edition is 1.
void ScheduleClass::LoadMapSchedule(int nMap) {
  Release();
  if (nMap < 1) ExitGameReport(__FILE__, __LINE__, "schedule Map id error", FILE_ERROR_TEXT);
  char szName[96];
  if (g_GameState.Edition == 1)
    std::snprintf(szName, sizeof szName, "%s%sNPC%03d.bin", "ZV\\", "Bin\\Schedule\\", nMap);
  else
    std::snprintf(szName, sizeof szName, "%sNPC%03d.bin", "Bin\\Schedule\\", nMap);
  DWORD dwSize = 0;
  BYTE* pFile = LoadPackFile(szName, kDataTableZipId, &dwSize);
  if (!pFile) {
    WriteErrorLog("[File]:%s [Line]:%d [Msg]:%s", __FILE__, __LINE__, szName);
    return;
  }
  std::vector<ScheduleGroupData> groups;
  std::int32_t nKept = 0;
  const ScheduleDataFault fault = ParseScheduleFile(pFile, dwSize, ScheduleFileIdStr, &groups, &nKept);
  // The groups hold their own copies, so the file buffer can go before they are used.
  FreeMemory(pFile);
  if (fault != ScheduleDataFault::kNone) ExitGameReport(__FILE__, __LINE__, szName, FILE_ERROR_FORMAT);
  m_Groups = std::move(groups);
  m_nKeptWord = nKept;
  // A file whose groups are all empty leaves the map number at 0.
  for (const ScheduleGroupData& g : m_Groups)
    if (g.nEntryCount > 0) m_nMapId = nMap;
}

const ScheduleGroupData* ScheduleClass::Group(int nGroup) const {
  if (nGroup < 0 || nGroup >= static_cast<int>(m_Groups.size())) return nullptr;
  return &m_Groups[static_cast<std::size_t>(nGroup)];
}

// Callers number entries from 1: in a group of 5, numbers 1 to 5 give slots 0 to 4. Number 0, 6 or
// a bad group gives -1, which the accessors turn into null, 0 or no action.
int ScheduleClass::SlotIndex(int nGroup, int nIndex) const {
  const ScheduleGroupData* g = Group(nGroup);
  if (!g || nIndex < 1 || nIndex > g->nEntryCount) return -1;
  return nIndex - 1;
}

int ScheduleClass::GetEntryCount(int nGroup) const {
  const ScheduleGroupData* g = Group(nGroup);
  return g ? g->nEntryCount : 0;
}

const ScheduleDataStruct* ScheduleClass::GetEntries(int nGroup) const {
  const ScheduleGroupData* g = Group(nGroup);
  return g && g->nEntryCount > 0 ? g->Entries.data() : nullptr;
}

// The pointer leads into the group's own entries and ends with the next load or release.
const ScheduleDataStruct* ScheduleClass::GetEntry(int nGroup, int nIndex) const {
  const int i = SlotIndex(nGroup, nIndex);
  return i < 0 ? nullptr : &m_Groups[static_cast<std::size_t>(nGroup)].Entries[static_cast<std::size_t>(i)];
}

void ScheduleClass::SetEntrySlot(int nGroup, int nIndex, int nPosition, int nKind) {
  const int i = SlotIndex(nGroup, nIndex);
  if (i < 0) return;
  ScheduleGroupData& g = m_Groups[static_cast<std::size_t>(nGroup)];
  g.Positions[static_cast<std::size_t>(i)] = nPosition;
  g.Kinds[static_cast<std::size_t>(i)] = nKind;
}

void ScheduleClass::GetEntrySlot(int nGroup, int nIndex, int* pnPosition, int* pnKind) const {
  const int i = SlotIndex(nGroup, nIndex);
  const ScheduleGroupData* g = Group(nGroup);
  // A slot of 0 or more implies a valid group, so g is not followed when it is null.
  if (pnPosition) *pnPosition = i < 0 ? 0 : g->Positions[static_cast<std::size_t>(i)];
  if (pnKind) *pnKind = i < 0 ? 0 : g->Kinds[static_cast<std::size_t>(i)];
}

void ScheduleClass::SetEntryPresent(int nGroup, int nIndex, int nValue) {
  const int i = SlotIndex(nGroup, nIndex);
  if (i >= 0) m_Groups[static_cast<std::size_t>(nGroup)].Present[static_cast<std::size_t>(i)] = nValue;
}

int ScheduleClass::GetEntryPresent(int nGroup, int nIndex) const {
  const int i = SlotIndex(nGroup, nIndex);
  return i < 0 ? 0 : m_Groups[static_cast<std::size_t>(nGroup)].Present[static_cast<std::size_t>(i)];
}

// nWord1 is a flag that must be set and nWord2 one that must be clear; values below 1 set no
// condition. With 12 and 40 the entry shows while flag 12 is set and flag 40 is not. Without an
// event object a positive nWord1 hides the entry.
bool ScheduleClass::IsEntryVisible(const ScheduleDataStruct& entry) const {
  const int a = entry.nWord1, b = entry.nWord2;
  if (a > 0 && !(g_pGameEvent && g_pGameEvent->GetEventFlag(a))) return false;
  if (b < 1) return true;
  return !(g_pGameEvent && g_pGameEvent->GetEventFlag(b));
}

// The event flag is the key, so entries that share a flag share a timer.
ObjectTimerStruct* ScheduleClass::FindTimer(int nFlag) {
  for (int n = 0; n < m_nTimerCount; ++n)
    if (m_Timers[n].nFlag == nFlag) return &m_Timers[n];
  return nullptr;
}

const ObjectTimerStruct* ScheduleClass::GetObjectTimer(int n) const {
  return n >= 0 && n < m_nTimerCount ? &m_Timers[n] : nullptr;
}

// Clearing the flag is what makes the herb visible again. A timer started at minute 135 with
// period 60 clears it on the first call from minute 195 on. The timer stays in the table for the
// next picking; with no timer the flag stays set.
void ScheduleClass::CheckRegrowth(const ScheduleDataStruct& entry) {
  if (!(entry.nKindBits & kScheduleKindHerb) || !g_pGameEvent || !g_pGameEvent->GetEventFlag(entry.nWord2)) return;
  const ObjectTimerStruct* pTimer = FindTimer(entry.nWord2);
  if (pTimer && GetPlayTimeMinute() - pTimer->nStartMinute >= pTimer->nPeriod) g_pGameEvent->ClearEventFlag(entry.nWord2);
}

int ScheduleClass::GetEntryState(int nGroup, int nIndex) {
  const int i = SlotIndex(nGroup, nIndex);
  if (i < 0) return kEntryStateKeep;
  const ScheduleGroupData& g = m_Groups[static_cast<std::size_t>(nGroup)];
  const ScheduleDataStruct& entry = g.Entries[static_cast<std::size_t>(i)];
  // Must run before the visibility test, so that a herb whose time is up appears in this same
  // call.
  CheckRegrowth(entry);
  const bool bVisible = IsEntryVisible(entry);
  const int nPresent = g.Present[static_cast<std::size_t>(i)];
  // An entry that already has a kind recorded through SetEntrySlot is shown again rather than
  // made. Any nonzero present value prevents both, but only the value 1 leads to removal.
  if (bVisible && !nPresent) return g.Kinds[static_cast<std::size_t>(i)] ? kEntryStateShow : kEntryStateMake;
  if (!bVisible && nPresent == 1) return kEntryStateRemove;
  return kEntryStateKeep;
}

// Restarts the timer of the entry's flag, or adds one. The period is copied from the object record
// only when the timer is added, so a restart keeps the old one.
void ScheduleClass::StartObjectTimer(int nGroup, int nIndex) {
  const ScheduleDataStruct* pEntry = GetEntry(nGroup, nIndex);
  if (!pEntry || !(pEntry->nKindBits & kScheduleKindHerb) || !g_pManDataClass) return;
  const ObjectDefaultDataStruct* pRecord = g_pManDataClass->GetObjectDefaultData(pEntry->nId);
  if (!pRecord) return;
  g_pManDataClass->RedrawVariant(pEntry->nId);
  const int nNow = GetPlayTimeMinute();
  if (ObjectTimerStruct* pTimer = FindTimer(pEntry->nWord2)) {
    pTimer->nStartMinute = nNow;
    return;
  }
  // With the table full no timer is added, though the variant has already been redrawn.
  if (m_nTimerCount >= kObjectTimerMax) return;
  m_Timers[m_nTimerCount++] = {pEntry->nWord2, nNow, ScheduleRecordWord(*pRecord, kObjectPeriodWord)};
}

// Writes per group three head words, then the block and the three state arrays if it has entries;
// LoadScheduleData must read in this same order. The first failed write ends it with 0.
int ScheduleClass::SaveScheduleData(SaveFileDataStruct* pSave) const {
  const std::int32_t nGroups = static_cast<std::int32_t>(m_Groups.size());
  if (!SaveWriteCounted(pSave, &nGroups, 1)) return 0;
  for (const ScheduleGroupData& g : m_Groups) {
    const std::int32_t head[3] = {g.nDataSize, g.nEntryCount, m_nKeptWord};
    if (!SaveWriteCounted(pSave, head, 3)) return 0;
    if (g.nEntryCount <= 0) continue;
    // The block as loaded: word 6 of each entry is its script's offset, never an address.
    if (!SaveWriteCountedBytes(pSave, g.Block.data(), static_cast<std::size_t>(g.nDataSize))) return 0;
    const std::size_t n = static_cast<std::size_t>(g.nEntryCount);
    if (!SaveWriteCounted(pSave, g.Kinds.data(), n) || !SaveWriteCounted(pSave, g.Positions.data(), n) ||
        !SaveWriteCounted(pSave, g.Present.data(), n))
      return 0;
  }
  return 1;
}

// Works on a copy of the cursor and on new groups, so a refused section leaves both the schedule
// and the caller's cursor unchanged.
int ScheduleClass::LoadScheduleData(SaveReadCursor* pCursor) {
  SaveReadCursor c = *pCursor;
  std::int32_t nGroups = 0;
  if (!SaveReadInt(&c, &nGroups) || nGroups < 0) return 0;
  // Each group needs at least its 12-byte head, which bounds the allocation below by the bytes
  // really left.
  if (static_cast<std::uint64_t>(nGroups) * 12 > SaveBytesLeft(&c)) return 0;
  std::vector<ScheduleGroupData> groups(static_cast<std::size_t>(nGroups));
  std::int32_t nKept = m_nKeptWord;
  for (ScheduleGroupData& g : groups) {
    std::int32_t nDataSize = 0, nCount = 0;
    if (!SaveReadInt(&c, &nDataSize) || !SaveReadInt(&c, &nCount) || !SaveReadInt(&c, &nKept)) return 0;
    if (nDataSize < 0 || nCount < 0) return 0;
    if (nCount == 0) {
      g.nDataSize = nDataSize;
      continue;
    }
    // The three state arrays take 12 bytes per entry: 200 data bytes and 5 entries need 260. This
    // check covers the array reads further down, whose results are not tested.
    const std::uint64_t nNeed = static_cast<std::uint64_t>(nDataSize) + 12ull * static_cast<std::uint64_t>(nCount);
    if (nNeed > SaveBytesLeft(&c)) return 0;
    if (BuildScheduleGroup(c.pPos, nDataSize, nCount, &g) != ScheduleDataFault::kNone) return 0;
    c.pPos += nDataSize;
    for (std::vector<std::int32_t>* pArray : {&g.Kinds, &g.Positions, &g.Present})
      for (std::int32_t& v : *pArray) SaveReadInt(&c, &v);
  }
  m_Groups = std::move(groups);
  m_nKeptWord = nKept;
  if (m_Groups.empty()) Release();
  *pCursor = c;
  return 1;
}

int ScheduleClass::SaveObjectTimers(SaveFileDataStruct* pSave) const {
  const std::int32_t nCount = m_nTimerCount;
  if (!SaveWriteCounted(pSave, &nCount, 1)) return 0;
  for (int n = 0; n < m_nTimerCount; ++n) {
    const std::int32_t w[3] = {m_Timers[n].nFlag, m_Timers[n].nStartMinute, m_Timers[n].nPeriod};
    if (!SaveWriteCounted(pSave, w, 3)) return 0;
  }
  return 1;
}

// The timers are touched only after the count and the remaining bytes have been checked; unused
// slots end up zeroed.
int ScheduleClass::LoadObjectTimers(SaveReadCursor* pCursor) {
  SaveReadCursor c = *pCursor;
  std::int32_t nCount = 0;
  if (!SaveReadInt(&c, &nCount) || nCount < 0 || nCount > kObjectTimerMax) return 0;
  if (static_cast<std::size_t>(nCount) * sizeof(ObjectTimerStruct) > SaveBytesLeft(&c)) return 0;
  std::memset(m_Timers, 0, sizeof m_Timers);
  for (int n = 0; n < nCount; ++n) {
    SaveReadInt(&c, &m_Timers[n].nFlag);
    SaveReadInt(&c, &m_Timers[n].nStartMinute);
    SaveReadInt(&c, &m_Timers[n].nPeriod);
  }
  m_nTimerCount = nCount;
  *pCursor = c;
  return 1;
}

void ScheduleClass::WriteTreasureReport(const char* pszPath) {
  FILE* pFile = pszPath ? std::fopen(pszPath, "w") : nullptr;
  if (!pFile) return;
  // The loop replaces the loaded schedule map by map, so the current number is noted for the
  // reload at the end.
  const int nMapBefore = m_nMapId;
  // "一般寶箱" chest, "隱藏寶箱" hidden chest, "再生藥草" regrowing herb, "礦石寶箱" ore chest.
  static const struct {
    std::int32_t nBit;
    const char* pszFormat;
  } kinds[4] = {
      {kScheduleKindChest, "  %03d.\xA4\x40\xAF\xEB\xC4\x5F\xBD\x63 No=%d (%04d,%04d) "},
      {kScheduleKindHiddenChest, "  %03d.\xC1\xF4\xC2\xC3\xC4\x5F\xBD\x63 No=%d (%04d,%04d) "},
      {kScheduleKindHerb, "  %03d.\xA6\x41\xA5\xCD\xC3\xC4\xAF\xF3 No=%d (%04d,%04d) "},
      {kScheduleKindOre, "  %03d.\xC4\x71\xA5\xDB\xC4\x5F\xBD\x63 No=%d (%04d,%04d) "},
  };
  const std::int32_t nReportBits = kScheduleKindChest | kScheduleKindHiddenChest | kScheduleKindHerb | kScheduleKindOre;
  int n = 0;
  const int nMaps = g_pMapLink ? g_pMapLink->GetMapCount() : 0;
  for (int nMap = 1; nMap <= nMaps; ++nMap) {
    LoadMapSchedule(nMap);
    bool bHeader = false;
    for (int nGroup = 0; nGroup < GetGroupCount(); ++nGroup) {
      for (int i = 1; i <= GetEntryCount(nGroup); ++i) {
        const ScheduleDataStruct& e = *GetEntry(nGroup, i);
        if (!(e.nKindBits & nReportBits)) continue;
        // The map's heading waits for its first reported entry, so maps with nothing to report do
        // not appear.
        if (!bHeader) {
          const MapRecordStruct* pRecord = g_pMapLink->GetMapRecord(nMap);
          // One byte longer than the record's field, so a name that fills it still ends in a zero.
          char szName[sizeof pRecord->szName + 1] = {};
          if (pRecord) std::memcpy(szName, pRecord->szName, sizeof pRecord->szName);
          // "地圖(%s)=%d" (map).
          std::fprintf(pFile, "\xA6\x61\xB9\xCF(%s)=%d\n", szName, nMap);
          bHeader = true;
        }
        ++n;
        // The position comes from the first script step; an entry without a script is printed at
        // 0, 0.
        const int x = e.pSteps ? e.pSteps[0].Words[1] : 0, y = e.pSteps ? e.pSteps[0].Words[2] : 0;
        // The first matching kind in table order names the entry, so one with several bits gets a
        // single label.
        for (const auto& k : kinds)
          if (e.nKindBits & k.nBit) {
            std::fprintf(pFile, k.pszFormat, n, e.nId, x, y);
            break;
          }
        std::fprintf(pFile, "ON = %4d,OFF = %4d      ", e.nWord1, e.nWord2);
        const ObjectDefaultDataStruct* pObject = g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(e.nId) : nullptr;
        if (pObject) {
          auto ItemName = [](int nItem) -> const char* { return g_pItemClass ? g_pItemClass->GetItemName(nItem) : nullptr; };
          if (ScheduleRecordWord(*pObject, kObjectLockWord) > 0) {
            // "開鎖等級" (lock level), "開啟道具" (opening item).
            std::fprintf(pFile, "\xB6\x7D\xC2\xEA\xB5\xA5\xAF\xC5=%02d  ", ScheduleRecordWord(*pObject, kObjectLockWord));
            const int nKey = ScheduleRecordWord(*pObject, kObjectKeyWord);
            if (nKey > 0 && ItemName(nKey))
              std::fprintf(pFile, "\xB6\x7D\xB1\xD2\xB9\x44\xA8\xE3(%d%s)  ", nKey, ItemName(nKey));
          }
          // "金錢" (money).
          if (ScheduleRecordWord(*pObject, kObjectMoneyWord) != 0)
            std::fprintf(pFile, "\xAA\xF7\xBF\xFA$%d  ", ScheduleRecordWord(*pObject, kObjectMoneyWord));
          for (int w = kObjectFirstItemWord; w <= kObjectLastItemWord; ++w) {
            const int nItem = ScheduleRecordWord(*pObject, w);
            if (ItemName(nItem)) std::fprintf(pFile, "%d%s  ", nItem, ItemName(nItem));
          }
        }
        std::fprintf(pFile, "\n");
      }
    }
  }
  std::fclose(pFile);
  LoadMapSchedule(nMapBefore);
}
