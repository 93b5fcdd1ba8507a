/*
 * Keeps an array of numbered flags and runs a table of rules that change flags when conditions on
 * other flags, or a role test, hold. Setting a flag raises the flag bit of the process mask, and
 * AddEventProcessMask can raise the role bits; ProcessEventData does nothing until a bit is up,
 * then walks the table once. Rules change flags through the same SetEventFlag and ClearEventFlag
 * that callers use, so one rule can wake others. Saving stores the flags and the rule records,
 * while loading copies the flags raw, reloads the table and carries over only the done marks.
 */
#include "game/data/event_class.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/core/shell_services.h"
#include "game/data/data_table.h"
#include "game/data/game_data_hooks.h"

EventClass* g_pGameEvent = nullptr;

namespace {

constexpr int kFlagCollectionTrigger = 1515;

void Collect(int nPage, int nEntry) {
  if (g_GameDataHooks.pfnSetCollected) g_GameDataHooks.pfnSetCollected(nPage, nEntry);
}
void DebugMessage(int nKind, int a, int b) {
  if (g_GameDataHooks.pfnAddDebugMessage) g_GameDataHooks.pfnAddDebugMessage(nKind, a, b, 0, 0);
}
void Trace(int nOn, int nFirst, int nLast) {
  if (g_GameDataHooks.pfnTraceEventFlag) g_GameDataHooks.pfnTraceEventFlag(nOn, nFirst, nLast);
}

}  // namespace

EventClass::EventClass(int nCapacity) : m_nCapacity(nCapacity > 0 ? nCapacity : 0) {
  // At least one element is requested, so a capacity of 0 does not become a zero-size request;
  // IsValid then refuses every number.
  m_pFlags = static_cast<DWORD*>(AllocateMemory(m_nCapacity ? m_nCapacity : 1, sizeof(DWORD), __FILE__, __LINE__));
  if (!m_pFlags) ExitGameReport(__FILE__, __LINE__, "Event", FILE_ERROR_MEMORY);
  std::memset(m_pFlags, 0, sizeof(DWORD) * m_nCapacity);
}

EventClass::~EventClass() {
  ReleaseEventData();
  FreeMemory(m_pFlags);
}

void EventClass::SetEventFlag(int n) {
  if (!IsValid(n)) return;
  // The message goes out only on a change from 0, but the trace, the collection entry and the
  // process bit below follow each valid call, even for a flag that is already set.
  if (m_pFlags[n - 1] == 0) DebugMessage(0, n, 0);
  Trace(1, n, -1);
  m_pFlags[n - 1] = 1;
  if (n == kFlagCollectionTrigger) {
    Collect(1, 84);
    Collect(1, 83);
  }
  Collect(5, n);
  m_dwProcessMask |= kEventMaskFlag;
}

// Raises no process bit, so a clear alone does not start a trigger pass; rules waiting for the
// flag to be off are tested at the next pass that has the flag bit.
void EventClass::ClearEventFlag(int n) {
  if (!IsValid(n)) return;
  if (m_pFlags[n - 1] == 1) DebugMessage(1, n, 0);
  Trace(0, n, -1);
  m_pFlags[n - 1] = 0;
}

DWORD EventClass::GetEventFlag(int n) const { return IsValid(n) ? m_pFlags[n - 1] : 0; }

// When b is given, its answer replaces the one for a: with a set, b at 1 gives 2 and b at 0 gives
// 1. An a that is 0 returns 2 before b is looked at.
int EventClass::CheckEventFlag(int a, int b) const {
  int result = 0;
  if (a > 0) {
    if (GetEventFlag(a) == 0) return 2;
    result = 1;
  }
  if (b > 0) result = GetEventFlag(b) == 1 ? 2 : 1;
  return result;
}

void EventClass::SetAndClearEventFlag(int a, int b) {
  SetEventFlag(a);
  ClearEventFlag(b);
}

int EventClass::ClearAllEventFlags() {
  // Works on the array directly, so no message or trace is sent and the process mask stays as it
  // is.
  std::memset(m_pFlags, 0, sizeof(DWORD) * m_nCapacity);
  return 0;
}

void EventClass::ReportRange(int a, int b) {
  DebugMessage(1, a, b);
  Trace(0, a, b);
}

void EventClass::ClearMapEventFlags() {
  // An object with fewer than 50 flags is cleared only as far as it goes; the report still names
  // 1..50.
  const int last = std::min(kMapEventFlagCount, m_nCapacity);
  for (int i = 0; i < last; ++i) m_pFlags[i] = 0;
  ReportRange(1, kMapEventFlagCount);
}

void EventClass::ClearEventFlagRange(int a, int b) {
  // A range that leaves the table is refused whole, not clipped: with 60 flags, 51..100 clears
  // nothing.
  if (a < 1 || a > b || b > m_nCapacity) return;
  for (int i = a; i <= b; ++i) m_pFlags[i - 1] = 0;
  ReportRange(a, b);
}

int EventClass::IsMapEventFlagsClear() const {
  for (int n = 1; n <= kMapEventFlagCount; ++n)
    if (GetEventFlag(n) != 0) return 0;
  return 1;
}

// Answers 0 when nothing is asked, 1 when the test holds and 2 when it fails. A number below 1 is
// left out of the test.
int EventClass::CheckBothEventFlags(int a, int b) const {
  if (a > 0 && GetEventFlag(a) == 0) return 2;
  if (b < 1) return a < 1 ? 0 : 1;
  return GetEventFlag(b) == 0 ? 2 : 1;
}

int EventClass::CheckEitherEventFlag(int a, int b) const {
  if (a > 0 && GetEventFlag(a) == 1) return 1;
  if (b < 1) return a < 1 ? 0 : 2;
  return GetEventFlag(b) == 1 ? 1 : 2;
}

int EventClass::CheckNotBothEventFlags(int a, int b) const {
  const int r = CheckBothEventFlags(a, b);
  // Swaps 1 and 2 but keeps 0, so a pair with no flags given still counts as nothing asked.
  return r == 1 ? 2 : r == 2 ? 1 : r;
}

int EventClass::CheckEventFlagsByMode(int a, int b, int nMode) const {
  switch (nMode) {
    case 1: return CheckBothEventFlags(a, b);
    case 2: return CheckEitherEventFlag(a, b);
    case 3: return CheckNotBothEventFlags(a, b);
    default: return 0;
  }
}

void EventClass::InitEventProcessData() {
  ReleaseEventData();
  DWORD dwSize = 0;
  m_pTable = LoadDataTable(EventDataFileName, EventDataFileIdStr, "InitEventProcessData", &dwSize);
  const std::int32_t count = ReadTableInt(m_pTable + kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, count, sizeof(EventDataStruct))) {
    ReleaseDataTable(m_pTable);
    DataTableFormatError(EventDataFileName, __FILE__, __LINE__);
  }
  m_nTriggerCount = count;
  if (count > 0) m_pRecords = reinterpret_cast<EventDataStruct*>(m_pTable + kDataTableDataOffset);
  m_dwProcessMask = 0;
}

void EventClass::ReleaseEventData() {
  ReleaseDataTable(m_pTable);
  m_pRecords = nullptr;
  m_nTriggerCount = 0;
  m_dwProcessMask = 0;
}

EventDataStruct* EventClass::GetTrigger(int i) const {
  return m_pRecords && i >= 0 && i < m_nTriggerCount ? m_pRecords + i : nullptr;
}

// A positive word asks for its flag to be set, a negative one for its flag not to be 1, and 0 asks
// nothing. Word 7 gives 1 when flag 7 is set; word -7 gives 2 when flag 7 is 1.
int EventClass::ConditionResult(std::int32_t c) const {
  if (c > 0) return CheckEventFlag(c, 0);
  // The most negative word names no flag: that flag reads 0, which is not 1.
  if (c == INT32_MIN) return 1;
  if (c < 0) return CheckEventFlag(0, -c);
  return CheckEventFlag(0, 0);
}

// Only a 2 blocks the rule, so empty words are passed over and a rule with four empty words fires.
// Kinds 1 and -1 set the target, 2 and -2 clear it.
void EventClass::EvaluateAll(EventDataStruct& rec) {
  for (std::int32_t c : rec.nCond)
    if (ConditionResult(c) == 2) return;
  if (rec.nKind == 1 || rec.nKind == -1)
    SetEventFlag(rec.nTarget);
  else
    ClearEventFlag(rec.nTarget);
  rec.nDone = 1;
}

// Needs at least one result of 1, so unlike EvaluateAll a rule with four empty words does not
// fire.
void EventClass::EvaluateAny(EventDataStruct& rec) {
  bool any = false;
  for (std::int32_t c : rec.nCond)
    if (ConditionResult(c) == 1) any = true;
  if (!any) return;
  if (rec.nKind == 3 || rec.nKind == -3)
    SetEventFlag(rec.nTarget);
  else
    ClearEventFlag(rec.nTarget);
  rec.nDone = 1;
}

void EventClass::ProcessEventData() {
  if (!m_pTable || m_dwProcessMask == 0 || !m_pRecords || m_nTriggerCount <= 0) return;
  const DWORD oldMask = m_dwProcessMask;
  // The flag bit is dropped before the walk so that a flag set by a rule raises it again for the
  // next pass. Rules further down see that change in this walk already, rules higher up only in
  // the next one. The old mask decides whether flag rules run now.
  m_dwProcessMask &= ~kEventMaskFlag;
  const bool flagReason = (oldMask & kEventMaskFlag) != 0;
  for (int i = 0; i < m_nTriggerCount; ++i) {
    EventDataStruct& rec = m_pRecords[i];
    if (rec.nDone != 0) continue;
    switch (rec.nKind) {
      case 1:
      case 2:
        if (flagReason) EvaluateAll(rec);
        break;
      case 3:
      case 4:
        if (flagReason) EvaluateAny(rec);
        break;
      case -1:
      case -2:
        if (flagReason) EvaluateAll(rec);
        // EvaluateAll marks a fired record as done; taking the mark back keeps the repeating rule
        // alive for later passes.
        rec.nDone = 0;
        break;
      case -3:
      case -4:
        if (flagReason) EvaluateAny(rec);
        rec.nDone = 0;
        break;
      case 21: {
        const int test = rec.nCond[0];
        const DWORD needed = test == 1 ? kEventMaskAbility : test == 2 ? kEventMaskMartialArt
                             : test == 3                  ? kEventMaskLevel
                                                          : 0;
        // The role bits stay up in the live mask until the walk ends. Without the matching bit or
        // the hook, the record stays undone and waits for a later pass.
        if (!needed || !(m_dwProcessMask & needed) || !g_GameDataHooks.pfnRoleTest) break;
        if (g_GameDataHooks.pfnRoleTest(rec.nCond[1], test, rec.nCond[2], rec.nCond[3]) == 1) {
          SetEventFlag(rec.nTarget);
          rec.nDone = 1;
        }
        break;
      }
      default:
        break;
    }
  }
  // Drops the role bits, which this walk has used, and keeps a flag bit raised on the way.
  m_dwProcessMask &= kEventMaskFlag;
}

int EventClass::SaveFileData(SaveFileDataStruct* pSave) {
  const std::int32_t flagCount = m_nCapacity;
  if (!SaveWriteInts(pSave, &flagCount, 1)) return 0;
  static_assert(sizeof(DWORD) == sizeof(std::int32_t));
  if (!SaveWriteInts(pSave, reinterpret_cast<const std::int32_t*>(m_pFlags), m_nCapacity)) return 0;
  // Counts the size word and the flags: 9999 flags give 4 + 39996 = 40000 bytes.
  AddSaveLength(pSave, 4 + 4 * static_cast<DWORD>(m_nCapacity));
  const std::int32_t triggerCount = m_pRecords ? m_nTriggerCount : 0;
  if (!SaveWriteInts(pSave, &triggerCount, 1)) return 0;
  if (triggerCount > 0 &&
      !SaveWriteInts(pSave, reinterpret_cast<const std::int32_t*>(m_pRecords), 7 * static_cast<std::size_t>(triggerCount)))
    return 0;
  AddSaveLength(pSave, 4 + 28 * static_cast<DWORD>(triggerCount));
  return 1;
}

int EventClass::CheckFileData(SaveReadCursor* pCursor) {
  SaveReadCursor probe = *pCursor;
  std::int32_t flagCount = 0;
  // Dividing the bytes left, instead of multiplying the count, keeps a huge count from overflowing
  // the comparison. The work is done on a copy, so a failure leaves the caller's cursor alone.
  if (!SaveReadInt(&probe, &flagCount) || flagCount < 0 || SaveBytesLeft(&probe) / 4 < static_cast<std::size_t>(flagCount))
    return 0;
  probe.pPos += 4 * static_cast<std::size_t>(flagCount);
  std::int32_t triggerCount = 0;
  if (!SaveReadInt(&probe, &triggerCount) || triggerCount < 0 ||
      SaveBytesLeft(&probe) / 28 < static_cast<std::size_t>(triggerCount))
    return 0;
  pCursor->pPos = probe.pPos + 28 * static_cast<std::size_t>(triggerCount);
  return 1;
}

int EventClass::LoadFileData(SaveReadCursor* pCursor) {
  // Check the whole section against the file before anything changes.
  SaveReadCursor end = *pCursor;
  if (!CheckFileData(&end)) return 0;
  const std::int32_t flagCount = ReadTableInt(pCursor->pPos);
  const BYTE* flags = pCursor->pPos + 4;
  const BYTE* triggerWord = flags + 4 * static_cast<std::size_t>(flagCount);
  const std::int32_t triggerCount = ReadTableInt(triggerWord);
  const BYTE* stored = triggerWord + 4;

  // Flags beyond the capacity are skipped; flags beyond F keep their values.
  const int copied = std::min(flagCount, m_nCapacity);
  // Bypasses SetEventFlag, so loading sends no message, collects nothing and raises no process
  // bit.
  for (int i = 0; i < copied; ++i) m_pFlags[i] = static_cast<DWORD>(ReadTableInt(flags + 4 * i));
  // The reload must come before the matching, which marks done words in the new records; marks
  // made earlier would go with the old table.
  InitEventProcessData();
  for (int s = 0; s < triggerCount; ++s) {
    const BYTE* rec = stored + 28 * static_cast<std::size_t>(s);
    if (ReadTableInt(rec) == 0) continue;
    // The search does not stop at a match, so identical file records are all marked. A stored
    // record that differs in any of the six words marks nothing.
    for (int f = 0; f < m_nTriggerCount; ++f) {
      EventDataStruct& fileRec = m_pRecords[f];
      const std::int32_t words[6] = {fileRec.nKind, fileRec.nTarget, fileRec.nCond[0],
                                     fileRec.nCond[1], fileRec.nCond[2], fileRec.nCond[3]};
      bool same = true;
      for (int w = 0; w < 6 && same; ++w) same = ReadTableInt(rec + 4 + 4 * w) == words[w];
      if (same) fileRec.nDone = 1;
    }
  }
  *pCursor = end;
  return 1;
}

int EventClass::DumpEventFlagText(const char* pszPath) const {
  FILE* file = ShellOpenFile(pszPath, "wb");
  if (!file) return 0;
  char line[32];
  for (int n = 1; n <= m_nCapacity; ++n) {
    const int len = std::snprintf(line, sizeof line, "Event%4d: %s\r\n", n, m_pFlags[n - 1] ? "1" : "0");
    if (std::fwrite(line, 1, len, file) != static_cast<std::size_t>(len)) break;
  }
  std::fclose(file);
  return 1;
}

bool EventClass::ReadFlagImage(const BYTE* pBytes, std::size_t nSize) {
  const std::size_t nCapacity = static_cast<std::size_t>(m_nCapacity);
  if (!pBytes || nCapacity == 0) return false;
  if (nSize == nCapacity * 4) {
    for (std::size_t i = 0; i < nCapacity; ++i) m_pFlags[i] = static_cast<DWORD>(ReadTableInt(pBytes + 4 * i));
    return true;
  }
  // The listing: "Event%4d: d\r\n" for flags 1..capacity, each line checked before any flag moves.
  constexpr std::size_t kLine = 14;
  // A line has 5 bytes for the word, 4 for the number, 2 for colon and space, 1 digit and 2 for
  // the line end. The digit is therefore at offset 11.
  if (nSize != nCapacity * kLine) return false;
  for (std::size_t i = 0; i < nCapacity; ++i) {
    char szExpected[32];
    std::snprintf(szExpected, sizeof szExpected, "Event%4d: ", static_cast<int>(i + 1));
    const BYTE* pLine = pBytes + i * kLine;
    if (std::memcmp(pLine, szExpected, 11) != 0 || (pLine[11] != '0' && pLine[11] != '1') || pLine[12] != '\r' ||
        pLine[13] != '\n')
      return false;
  }
  for (std::size_t i = 0; i < nCapacity; ++i) m_pFlags[i] = pBytes[i * kLine + 11] == '1' ? 1 : 0;
  return true;
}

bool EventClass::LoadFlagImage(const char* pszPath) {
  FILE* file = ShellOpenFile(pszPath, "rb");
  if (!file) return false;
  // At most one byte more than the larger form is read: a longer file is refused by its size.
  const std::size_t nMax = static_cast<std::size_t>(m_nCapacity) * 14 + 1;
  std::vector<BYTE> bytes(nMax);
  const std::size_t nRead = std::fread(bytes.data(), 1, nMax, file);
  std::fclose(file);
  // A file cut short is refused as well, since only the two exact sizes pass.
  return ReadFlagImage(bytes.data(), nRead);
}
