/*
 * Loads the small map table for the life of the object and the world map table on request, and
 * finds records in both. Each load checks the file's counts before a record is used, then ends the
 * text fields in place. The record pointers lead into the loaded file data, so those for the world
 * table die with ReleaseWorldLinkTable, which a new load also calls.
 */
#include "game/field/map_link_table.h"

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"

MapLinkTable* g_pMapLink = nullptr;

namespace {

// The count word of a table whose records of nRecordSize bytes must all lie in the file; -1
// when they do not.
int CheckedTableCount(const BYTE* pData, DWORD dwSize, int nRecordSize) {
  if (!pData || dwSize < kDataTableDataOffset) return -1;
  const int nCount = ReadTableInt(pData + kDataTableCountOffset);
  // The count comes from the file, so it is handed back only once its records are known to fit.
  return DataTableSpanFits(dwSize, kDataTableDataOffset, nCount, nRecordSize) ? nCount : -1;
}

template <std::size_t N>
void CutText(char (&field)[N]) {
  // A text that fills its field has no end mark; this gives up its last byte for one, so it can be
  // read as a C string.
  field[N - 1] = '\0';
}

}  // namespace

MapLinkFault CheckSmallMapLinkTable(const BYTE* pData, DWORD dwSize) {
  if (!pData || dwSize < kDataTableDataOffset) return MapLinkFault::kShortFile;
  const int nCount = CheckedTableCount(pData, dwSize, sizeof(MapRecordStruct));
  if (nCount < 0) return MapLinkFault::kBadCount;
  for (int i = 0; i < nCount; ++i) {
    const BYTE* pRecord = pData + kDataTableDataOffset + static_cast<size_t>(i) * sizeof(MapRecordStruct);
    const int nLinks = ReadTableInt(pRecord + offsetof(MapRecordStruct, nLinkCount));
    // The link count is checked for each record, because a number above kMapLinkMax would lead a
    // reader of the links past the record.
    if (nLinks < 0 || nLinks > kMapLinkMax) return MapLinkFault::kBadLinkCount;
  }
  return MapLinkFault::kNone;
}

MapLinkFault CheckWorldMapLinkTable(const BYTE* pData, DWORD dwSize) {
  if (!pData || dwSize < kDataTableDataOffset) return MapLinkFault::kShortFile;
  return CheckedTableCount(pData, dwSize, sizeof(WorldMapRecordStruct)) < 0 ? MapLinkFault::kBadCount
                                                                             : MapLinkFault::kNone;
}

MapLinkTable::MapLinkTable() { InitSmallMapLinkTable(); }

MapLinkTable::~MapLinkTable() {
  ReleaseWorldLinkTable();
  ReleaseDataTable(m_pSmallData);
}

void MapLinkTable::InitSmallMapLinkTable() {
  DWORD dwSize = 0;
  m_pSmallData = LoadDataTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, "InitSmallMapLinkTable", &dwSize);
  // Counts that do not fit the file are refused before any record is read.
  if (CheckSmallMapLinkTable(m_pSmallData, dwSize) != MapLinkFault::kNone) {
    ReleaseDataTable(m_pSmallData);
    DataTableFormatError(SmallMapLinkFileName, __FILE__, __LINE__);
  }
  m_nMapCount = ReadTableInt(m_pSmallData + kDataTableCountOffset);
  m_pRecords = reinterpret_cast<MapRecordStruct*>(m_pSmallData + kDataTableDataOffset);
  for (int i = 0; i < m_nMapCount; ++i) CutText(m_pRecords[i].szFileName), CutText(m_pRecords[i].szName);
}

MapRecordStruct* MapLinkTable::GetMapRecord(int nMapId) const {
  return nMapId >= 1 && nMapId <= m_nMapCount ? &m_pRecords[nMapId - 1] : nullptr;
}

int MapLinkTable::GetRecordWord(int nMapId, int nWord) const {
  const MapRecordStruct* pRecord = GetMapRecord(nMapId);
  if (!pRecord) return 0;
  // The numbers are word positions in a record; those not listed give 0, the same answer as an
  // unknown map.
  switch (nWord) {
    case 16: return pRecord->bPetMove;
    case 17: return pRecord->nWord17;
    case 307: return pRecord->nWord307;
    case 309: return pRecord->nBinkId;
    default: return 0;
  }
}

void MapLinkTable::LoadWorldLinkTable() {
  // Frees an earlier world table first, so loading again does not leak it.
  ReleaseWorldLinkTable();
  DWORD dwSize = 0;
  // A missing world table ends the program without a message.
  m_pWorldData = LoadDataTable(BigMapLinkFileName, BigMapLinkFileIdStr, "", &dwSize);
  if (CheckWorldMapLinkTable(m_pWorldData, dwSize) != MapLinkFault::kNone) {
    ReleaseDataTable(m_pWorldData);
    DataTableFormatError(BigMapLinkFileName, __FILE__, __LINE__);
  }
  m_nWorldCount = ReadTableInt(m_pWorldData + kDataTableCountOffset);
  m_pWorldRecords = reinterpret_cast<WorldMapRecordStruct*>(m_pWorldData + kDataTableDataOffset);
  for (int i = 0; i < m_nWorldCount; ++i) CutText(m_pWorldRecords[i].szName);
}

void MapLinkTable::ReleaseWorldLinkTable() {
  ReleaseDataTable(m_pWorldData);
  // With the count at 0, GetWorldRecord gives null and FindWorldRecord finds nothing, so neither
  // touches the freed data.
  m_pWorldRecords = nullptr;
  m_nWorldCount = 0;
}

WorldMapRecordStruct* MapLinkTable::GetWorldRecord(int nPointId) const {
  return nPointId >= 1 && nPointId <= m_nWorldCount ? &m_pWorldRecords[nPointId - 1] : nullptr;
}

WorldMapRecordStruct* MapLinkTable::FindWorldRecord(int nKey) const {
  // Searches by nSmallMap and not by position; if several records share the key, the first one
  // wins.
  for (int i = 0; i < m_nWorldCount; ++i)
    if (m_pWorldRecords[i].nSmallMap == nKey) return &m_pWorldRecords[i];
  return nullptr;
}
