/*
 * Loads the jump table in the constructor, checks it and points m_pRecords into the loaded file
 * data, so records are valid only while the MapJump lives. GetRecord turns a number counted from 1
 * into a record, and IsJumpOpen joins that record with the story flags of g_pGameEvent.
 */
#include "game/field/map_jump.h"

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/core/all_design_file.h"
#include "game/core/shell_globals.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"

MapJump* g_pMapJump = nullptr;

namespace {
constexpr std::uint32_t kDebugAllJumpsOpen = 0x40;
}

MapJump::MapJump() {
  DWORD dwSize = 0;
  m_pData = LoadPackFile(MapJumpFileName, kDataTableZipId, &dwSize);
  // No file, a wrong ID or records past the end: the same format report.
  if (!m_pData || dwSize < kDataTableDataOffset || !DataTableIdMatches(m_pData, dwSize, MapJumpFileIdStr) ||
      !DataTableSpanFits(dwSize, kDataTableDataOffset, ReadTableInt(m_pData + kDataTableCountOffset),
                         sizeof(MapJumpRecordStruct))) {
    ReleaseDataTable(m_pData);
    DataTableFormatError(MapJumpFileName, __FILE__, __LINE__);
  }
  m_nCount = ReadTableInt(m_pData + kDataTableCountOffset);
  m_pRecords = reinterpret_cast<MapJumpRecordStruct*>(m_pData + kDataTableDataOffset);
}

MapJump::~MapJump() { ReleaseDataTable(m_pData); }

MapJumpRecordStruct* MapJump::GetRecord(int n) const {
  // Number 1 is the first record; 0 and numbers past the count give null.
  return m_pData && n >= 1 && n <= m_nCount ? &m_pRecords[n - 1] : nullptr;
}

int MapJump::IsJumpOpen(int n) const {
  if (g_DebugFlags & kDebugAllJumpsOpen) return 1;
  const MapJumpRecordStruct* pRecord = GetRecord(n);
  if (!pRecord || pRecord->dwKind != 0) return 0;
  // Without g_pGameEvent the condition is false, so the jump counts as open.
  return g_pGameEvent && g_pGameEvent->GetEventFlag(static_cast<int>(pRecord->dwFlag)) ? 0 : 1;
}
