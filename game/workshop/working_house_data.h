// CWorkingHouseData (g_pWorkingHouseProcess): the workshop's two design tables, read once by the
// shell's create-all list and kept for the run: the compound table (level records, recipes) and
// the recycle table (level records, give-back rows by item id and by item type). The workshop
// menus and the main menu's item bag read them; nothing writes them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win_types.h"

// One section of a table (index entry {count, offset, unused} at 44 + 12 n): its records'
// words, read little-endian into memory of their own (a file offset need not be aligned).
struct WorkingHouseSection {
  std::vector<std::int32_t> Words;
  int nCount = 0;
};

// Why a table's bytes were refused.
enum class WorkingHouseTableError {
  kNone,
  kIndexOutside,    // the file ends inside the section index
  kBadCount,        // a negative record count
  kRecordsOutside,  // a section's records run past the end of the file
};

constexpr int kWorkshopLevelRecordSize = 32;   // 8 words
constexpr int kCompoundRecipeSize = 116;       // 29 words
constexpr int kRecycleRecordSize = 52;         // 13 words
constexpr int kWorkshopIndexOffset = 44;
constexpr int kWorkshopIndexEntrySize = 12;

// Checks the index of nSections sections (record sizes in bytes, multiples of 4, in order)
// against the file and fills the sections. The ID text is the loader's to check.
WorkingHouseTableError ParseWorkingHouseTable(const BYTE* pData, DWORD dwSize, int nSections,
                                              const int* pRecordSizes, WorkingHouseSection* pOut);

// The result of recycling one item for a draw r (0..99) over a row's six (item, percent) pairs:
// the item of the first pair whose running percent total is above r, 0 past the total or when
// the give-back switch is 0.
int PickRecycleResult(const std::int32_t* pRowWords, int bGiveBack, int r);

class CWorkingHouseData {
 public:
  // Loads the recycle table, then the compound table (design keys RecycleTableName and
  // CompoundTableName with their ID keys). A missing file, a wrong ID or a table whose index
  // does not fit the file ends the program (file name, code 6).
  CWorkingHouseData();
  ~CWorkingHouseData();
  CWorkingHouseData(const CWorkingHouseData&) = delete;
  CWorkingHouseData& operator=(const CWorkingHouseData&) = delete;

  int GetCompoundCount() const { return m_Recipes.nCount; }
  // The 29-word recipe of id 1..count, null outside.
  const std::int32_t* GetCompoundData(int id) const;
  // 1 when the current team's bag holds each of the recipe's three materials (pairs with item
  // id 0 or count 0 are none); 0 for an id outside the table.
  int HasCompoundMaterials(int id) const;
  int CheckCompoundCondition(int id, int level, int activePoints) const;
  int CheckCompoundLevel(int id, int level) const;
  int GetCompoundSpiritCost(int id) const;
  // Kind 0 recycle, 1 compound: the first 8-word level record whose word 0 is the level.
  const std::int32_t* GetLevelRecord(int kind, int level) const;
  // The first 13-word row whose key (word 0) matches, or null.
  const std::int32_t* FindRecycleItem(int itemId) const;
  const std::int32_t* FindRecycleType(int itemType) const;
  // The item one recycled item gives back at the level (a draw of GetRandom (100)), 0 for
  // nothing. An item's own row is used whenever it has one, else its type's row.
  int DrawRecycleResult(int itemId, int recycleLevel) const;
  // The same with the draw given.
  int DrawRecycleResultWith(int itemId, int recycleLevel, int r) const;

 private:
  static void LoadTable(const char* pszFileName, const char* pszIdStr, int nSections, const int* pRecordSizes,
                        WorkingHouseSection* pSections);
  static const std::int32_t* Record(const WorkingHouseSection& s, int i, int nWords);
  static const std::int32_t* FindByKey(const WorkingHouseSection& s, int nWords, int key);

  WorkingHouseSection m_CompoundLevels, m_Recipes;
  WorkingHouseSection m_RecycleLevels, m_RecycleItems, m_RecycleTypes;
};

extern CWorkingHouseData* g_pWorkingHouseProcess;
