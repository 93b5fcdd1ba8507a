/*
 * Checks the raw bytes of four table files and turns them into typed views without copying a
 * record. The cores share one course: read the counts, prove that the counted sections fit the
 * file, check the index pairs, and fill the view last, so a refusal at any step leaves it empty.
 * The formation, area and talk files store no count for their last section, which is worked out
 * from the bytes left over; the kindle file announces three counts in its header. The lookups in
 * FightAreaDataClass rely on these checks and do not repeat them.
 */
#include "game/battle/fight_area_tables.h"

#include "game/data/data_table.h"

namespace {

// Reaches to the end of the third count: the counts are read at 40, 44 and 48, four bytes each.
constexpr DWORD kKindleHeadSize = 52;

// Records of a size that fit between an offset and the end of the file (0 past the end).
int WholeRecords(DWORD dwSize, std::int64_t nOffset, std::int64_t nRecordSize) {
  // A tail shorter than a record is dropped. With 1000 bytes, an offset of 64 and records of 136
  // bytes, 936 / 136 gives 6 records.
  if (nOffset >= static_cast<std::int64_t>(dwSize)) return 0;
  const std::int64_t n = (static_cast<std::int64_t>(dwSize) - nOffset) / nRecordSize;
  return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

// An index pair lies inside nRecords records (a pair of count 0 is not looked at).
bool PairFits(std::int32_t nFirst, std::int32_t nCount, int nRecords) {
  // The sum is taken in 64 bits, so a huge first index cannot wrap round and pass. First 4 with
  // count 3 fits 7 records but not 6.
  if (nCount < 0) return false;
  if (nCount == 0) return true;
  return nFirst >= 0 && static_cast<std::int64_t>(nFirst) + nCount <= nRecords;
}

template <class T>
const T* At(const BYTE* pBlock, std::int64_t nOffset) {
  // Checks nothing itself, so the span must be proven before the result is read. With no records
  // behind the offset the address may be the end of the block, and the count of 0 keeps it from
  // being read.
  return reinterpret_cast<const T*>(pBlock + nOffset);
}

}  // namespace

const char* FightTableErrorText(FightTableError e) {
  switch (e) {
    case FightTableError::kNone: return "ok";
    case FightTableError::kShort: return "shorter than its header";
    case FightTableError::kBadCount: return "a count does not fit the file";
    case FightTableError::kIndexOutside: return "an index points past its records";
  }
  // Reached just for a value that is none of the enumerators.
  return "?";
}

FightTableError ParseArrayTable(const BYTE* pBlock, DWORD dwSize, ArrayTableView* pView) {
  *pView = {};
  if (!pBlock || dwSize < kDataTableDataOffset) return FightTableError::kShort;
  const std::int32_t ids = ReadTableInt(pBlock + kDataTableCountOffset);
  // Has to come before the loop below, which reads the index entries straight from the block.
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, ids, sizeof(ArrayIndexStruct))) return FightTableError::kBadCount;
  const std::int64_t recordsAt = kDataTableDataOffset + std::int64_t{ids} * sizeof(ArrayIndexStruct);
  // With 2 ids the index takes 16 bytes; if 1300 bytes follow it, 1300 / 636 gives 2 whole records
  // and 28 bytes are ignored.
  const int records = WholeRecords(dwSize, recordsAt, sizeof(ArrayRecordStruct));
  const auto* index = At<ArrayIndexStruct>(pBlock, kDataTableDataOffset);
  for (std::int32_t i = 0; i < ids; ++i)
    if (!PairFits(index[i].nFirst, index[i].nCount, records)) return FightTableError::kIndexOutside;
  pView->pIndex = index;
  pView->pRecords = At<ArrayRecordStruct>(pBlock, recordsAt);
  pView->nIds = ids;
  pView->nRecords = records;
  return FightTableError::kNone;
}

FightTableError ParseAreaTable(const BYTE* pBlock, DWORD dwSize, AreaTableView* pView) {
  *pView = {};
  if (!pBlock || dwSize < kDataTableDataOffset) return FightTableError::kShort;
  const std::int32_t maps = ReadTableInt(pBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, maps, sizeof(MapAreaRecordStruct))) return FightTableError::kBadCount;
  const std::int64_t areasAt = kDataTableDataOffset + std::int64_t{maps} * sizeof(MapAreaRecordStruct);
  const int areas = WholeRecords(dwSize, areasAt, sizeof(AreaRecordStruct));
  const auto* mapRecords = At<MapAreaRecordStruct>(pBlock, kDataTableDataOffset);
  // The map record stores the count before the first index, while PairFits takes the first index
  // before the count.
  for (std::int32_t i = 0; i < maps; ++i)
    if (!PairFits(mapRecords[i].nFirstArea, mapRecords[i].nAreaCount, areas)) return FightTableError::kIndexOutside;
  pView->pMaps = mapRecords;
  pView->pAreas = At<AreaRecordStruct>(pBlock, areasAt);
  pView->nMaps = maps;
  pView->nAreas = areas;
  return FightTableError::kNone;
}

FightTableError ParseCombatTalkTable(const BYTE* pBlock, DWORD dwSize, CombatTalkTableView* pView) {
  *pView = {};
  if (!pBlock || dwSize < kDataTableDataOffset) return FightTableError::kShort;
  const std::int32_t talks = ReadTableInt(pBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, talks, sizeof(CombatTalkRecordStruct)))
    return FightTableError::kBadCount;
  const std::int64_t linesAt = kDataTableDataOffset + std::int64_t{talks} * sizeof(CombatTalkRecordStruct);
  // The line count comes from the file's size, so a truncated file shows up as a talk whose pair
  // points past the lines left.
  const int lines = WholeRecords(dwSize, linesAt, sizeof(CombatTalkLineStruct));
  const auto* talkRecords = At<CombatTalkRecordStruct>(pBlock, kDataTableDataOffset);
  for (std::int32_t i = 0; i < talks; ++i)
    if (!PairFits(talkRecords[i].nFirstLine, talkRecords[i].nLineCount, lines)) return FightTableError::kIndexOutside;
  pView->pTalks = talkRecords;
  pView->pLines = At<CombatTalkLineStruct>(pBlock, linesAt);
  pView->nTalks = talks;
  pView->nLines = lines;
  return FightTableError::kNone;
}

FightTableError ParseKindleTable(const BYTE* pBlock, DWORD dwSize, KindleTableView* pView) {
  *pView = {};
  if (!pBlock || dwSize < kKindleHeadSize) return FightTableError::kShort;
  const std::int32_t kinds = ReadTableInt(pBlock + 40);
  const std::int32_t metiers = ReadTableInt(pBlock + 44);
  const std::int32_t enemies = ReadTableInt(pBlock + 48);
  // Four sections lie back to back: kinds, one index pair per kind, metiers, enemies. With 2 kinds
  // and 3 metiers the index starts at 52 + 232 = 284, the metiers at 300 and the enemies at 588.
  const std::int64_t indexAt = kKindleHeadSize + std::int64_t{kinds} * sizeof(KindRecordStruct);
  const std::int64_t metiersAt = indexAt + std::int64_t{kinds} * sizeof(ArrayIndexStruct);
  const std::int64_t enemiesAt = metiersAt + std::int64_t{metiers} * sizeof(MetierRecordStruct);
  // Checked in file order, because the offset of a later section rests on the counts before it.
  // Nothing is read at these offsets until the four checks have passed.
  if (!DataTableSpanFits(dwSize, kKindleHeadSize, kinds, sizeof(KindRecordStruct)) ||
      !DataTableSpanFits(dwSize, indexAt, kinds, sizeof(ArrayIndexStruct)) ||
      !DataTableSpanFits(dwSize, metiersAt, metiers, sizeof(MetierRecordStruct)) ||
      !DataTableSpanFits(dwSize, enemiesAt, enemies, sizeof(EnemyFightRecordStruct)))
    return FightTableError::kBadCount;
  const auto* index = At<ArrayIndexStruct>(pBlock, indexAt);
  // Measured against the announced metier count, not the bytes left, so a pair cannot run on into
  // the enemy records.
  for (std::int32_t i = 0; i < kinds; ++i)
    if (!PairFits(index[i].nFirst, index[i].nCount, metiers)) return FightTableError::kIndexOutside;
  pView->pKinds = At<KindRecordStruct>(pBlock, kKindleHeadSize);
  pView->pKindMetiers = index;
  pView->pMetiers = At<MetierRecordStruct>(pBlock, metiersAt);
  pView->pEnemies = At<EnemyFightRecordStruct>(pBlock, enemiesAt);
  pView->nKinds = kinds;
  pView->nMetiers = metiers;
  pView->nEnemies = enemies;
  return FightTableError::kNone;
}
