/*
 * Loads three reward tables from pack files, checks their layout and draws weighted records from
 * them. Each table keeps its file block for as long as its view is in use, because the view points
 * into the block and copies nothing. The three public picks share one private draw and differ in
 * table and in whether a second key counts. A drawn pointer therefore ends with ReleaseTables or a
 * reload, and the caller turns it into a quantity with SpecialItemAmount.
 */
#include "game/battle/combat_special_get_item.h"

#include <algorithm>
#include <cstdlib>

#include "base/core/clock.h"
#include "base/file/pack_file.h"
#include "game/data/data_table.h"

namespace {

constexpr DWORD kSpecialCountOffset = 44;
constexpr DWORD kSpecialRecordsOffset = 48;
constexpr DWORD kSpecialHeadSize = 52;
constexpr int kSpecialDrawRange = 1000;

struct TableFile {
  const char* pszName;
  const char* pszIdStr;
};
constexpr TableFile kTableFiles[3] = {
    {"Bin\\WQ7_ItemMark.bin", "WQ7ItemMarkTable"},
    {"Bin\\WQ7_WinItem.bin", "WQ7WinItemTable"},
    {"Bin\\WQ7_WinStone.bin", "WQ7WinStoneTable"},
};

}  // namespace

// The view is emptied before any check, so every refusal leaves it with no records.
SpecialItemTableError ParseSpecialItemTable(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr,
                                            SpecialItemTableView* pView) {
  *pView = {};
  if (!pBlock || dwSize < kSpecialHeadSize) return SpecialItemTableError::kShort;
  if (!DataTableIdMatches(pBlock, dwSize, pszIdStr)) return SpecialItemTableError::kBadId;
  const std::int32_t count = ReadTableInt(pBlock + kSpecialCountOffset);
  // Read as unsigned, a negative stored offset becomes a very large one instead of pointing before
  // the block.
  const std::uint32_t offset = static_cast<std::uint32_t>(ReadTableInt(pBlock + kSpecialRecordsOffset));
  if (count < 0) return SpecialItemTableError::kBadCount;
  // The stored offset is checked with its records against the file (and kept word-aligned).
  if (offset % 4 != 0 || !DataTableSpanFits(dwSize, offset, count, sizeof(SpecialItemRecordStruct)))
    return SpecialItemTableError::kRecordsOutside;
  pView->pRecords = reinterpret_cast<const SpecialItemRecordStruct*>(pBlock + offset);
  pView->nCount = count;
  return SpecialItemTableError::kNone;
}

int SpecialItemAmount(const SpecialItemRecordStruct& record) {
  const std::int64_t a = record.nBound1;
  const std::int64_t b = record.nBound2;
  // The difference is taken in 64 bits because two far-apart bounds can overflow an int, then
  // capped to fit GetRandom. Bounds 50 and 20 give a span of 30 and an amount of 20 +
  // GetRandom(30).
  const std::int64_t span = std::min<std::int64_t>(std::llabs(b - a), INT32_MAX);
  return static_cast<int>(std::min(a, b) + GetRandom(static_cast<int>(span)));
}

CombatSpecialGetItem::CombatSpecialGetItem() { LoadTables(); }

CombatSpecialGetItem::~CombatSpecialGetItem() { ReleaseTables(); }

void CombatSpecialGetItem::LoadTables() {
  // Releasing first lets LoadTables be called again without leaking the earlier blocks.
  ReleaseTables();
  for (int i = 0; i < 3; ++i) {
    Table& t = m_Tables[i];
    DWORD dwSize = 0;
    t.pFile = LoadPackFile(kTableFiles[i].pszName, kDataTableZipId, &dwSize);
    if (!t.pFile) continue;
    // A wrong or malformed file is not reported: the table simply gives nothing.
    if (ParseSpecialItemTable(t.pFile, dwSize, kTableFiles[i].pszIdStr, &t.View) != SpecialItemTableError::kNone)
      ReleaseDataTable(t.pFile);
  }
}

void CombatSpecialGetItem::ReleaseTables() {
  for (Table& t : m_Tables) {
    ReleaseDataTable(t.pFile);
    // The view must go with its block, since Pick takes a non-null pRecords as a usable table.
    t.View = {};
  }
}

// One roll serves the whole walk. With matching weights 200 and 300, a roll of 250 misses the
// first band (0 to 199) and lands in the second (200 to 499), while 700 returns null.
const SpecialItemRecordStruct* CombatSpecialGetItem::Pick(const Table& table, int nKey, const int* pnKey2) {
  if (!table.View.pRecords) return nullptr;
  const int r = GetRandom(kSpecialDrawRange);
  std::int64_t low = 0;
  std::int64_t high = 0;
  for (int i = 0; i < table.View.nCount; ++i) {
    const SpecialItemRecordStruct& rec = table.View.pRecords[i];
    if (rec.nKey != nKey || (pnKey2 && rec.nKey2 != *pnKey2)) continue;
    high += rec.nWeight;
    if (low <= r && r < high) return &rec;
    low += rec.nWeight;
  }
  return nullptr;
}

const SpecialItemRecordStruct* CombatSpecialGetItem::PickItemMark(int nKey, int nKey2) const {
  return Pick(m_Tables[0], nKey, &nKey2);
}

const SpecialItemRecordStruct* CombatSpecialGetItem::PickWinItem(int nKey) const { return Pick(m_Tables[1], nKey, nullptr); }

const SpecialItemRecordStruct* CombatSpecialGetItem::PickWinStone(int nKey) const {
  return Pick(m_Tables[2], nKey, nullptr);
}
