// CombatSpecialGetItem: the three small reward tables of a battle ("Bin\WQ7_ItemMark.bin",
// "Bin\WQ7_WinItem.bin", "Bin\WQ7_WinStone.bin") and the weighted draw over them. The battle
// object makes one with its sub-objects at battle start; the grading draws item marks, the
// victory window win items and win stones.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

// One reward (6 words).
struct SpecialItemRecordStruct {
  std::int32_t nKey;        // item marks: the mark value; else the battle's key
  std::int32_t nKey2;       // item marks: the enemy's action kind; else not read
  std::int32_t nReward;     // -1 money, -2 spirit value, 0 nothing, above 0 an item id
  std::int32_t nWeight;     // thousandths
  std::int32_t nBound1;     // the amount lies between the two bounds
  std::int32_t nBound2;
};
static_assert(sizeof(SpecialItemRecordStruct) == 24);

// Why a reward file was refused.
enum class SpecialItemTableError {
  kNone,
  kShort,          // shorter than its 52-byte head
  kBadId,          // ID text differs
  kBadCount,       // a negative count
  kRecordsOutside, // the records at the stored offset do not fit the file
};

struct SpecialItemTableView {
  const SpecialItemRecordStruct* pRecords = nullptr;
  int nCount = 0;
};

// The parse core: the ID text without regard to case, the count at 44, the records at the
// offset stored at 48.
SpecialItemTableError ParseSpecialItemTable(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr,
                                            SpecialItemTableView* pView);

// The amount of a drawn record: min(bounds) + GetRandom(|difference|).
int SpecialItemAmount(const SpecialItemRecordStruct& record);

// Missing files and refused tables are silent: such a table never gives a reward. Draws take
// GetRandom(1000) and walk the matching records in file order, each owning a band as wide as
// its weight; a roll past the last band gives nothing.
class CombatSpecialGetItem {
 public:
  CombatSpecialGetItem();
  ~CombatSpecialGetItem();
  CombatSpecialGetItem(const CombatSpecialGetItem&) = delete;
  CombatSpecialGetItem& operator=(const CombatSpecialGetItem&) = delete;

  void LoadTables();
  void ReleaseTables();
  const SpecialItemRecordStruct* PickItemMark(int nKey, int nKey2) const;
  const SpecialItemRecordStruct* PickWinItem(int nKey) const;
  const SpecialItemRecordStruct* PickWinStone(int nKey) const;

 private:
  struct Table {
    BYTE* pFile = nullptr;
    SpecialItemTableView View;
  };
  static const SpecialItemRecordStruct* Pick(const Table& table, int nKey, const int* pnKey2);

  Table m_Tables[3];  // item marks, win items, win stones
};
