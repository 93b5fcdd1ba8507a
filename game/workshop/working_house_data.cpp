// The workshop's compound and recycle tables: loading, the index check and every lookup.
#include "game/workshop/working_house_data.h"

#include <utility>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"

// Turns two design files into arrays of 32-bit words and answers recipe and recycling questions
// from them. The constructor loads each file through LoadTable, where ParseWorkingHouseTable
// checks the section index before it copies a record; after that the lookups only read the
// sections. Recipes are found by position, level records and recycle rows by their first word, and
// a miss comes back as null or 0. The two draw methods combine a level record, a row and a number
// into an item id through PickRecycleResult.
CWorkingHouseData* g_pWorkingHouseProcess = nullptr;

namespace {

// Lookups step through a section by these word counts, so they must agree with the byte sizes
// given to the parser: 32 / 4 = 8, 116 / 4 = 29, 52 / 4 = 13.
constexpr int kWHLevelWords = kWorkshopLevelRecordSize / 4;
constexpr int kWHRecipeWords = kCompoundRecipeSize / 4;
constexpr int kWHRecycleWords = kRecycleRecordSize / 4;
// The order is that of the sections in the file, and the constructor picks its results by the same
// positions.
constexpr int kWHCompoundSizes[] = {kWorkshopLevelRecordSize, kCompoundRecipeSize};
constexpr int kWHRecycleSizes[] = {kWorkshopLevelRecordSize, kRecycleRecordSize, kRecycleRecordSize};
// Recipe words.
constexpr int kWHRecipeFirstMaterial = 11;
constexpr int kWHRecipeCost = 17;
constexpr int kWHRecipeLevel = 18;
// Level record word 7: recycling at this level can give items back.
constexpr int kWHLevelGiveBack = 7;

// Null when there is no group control, no current group or no bag, so the caller has to check.
ItemBagStruct* WorkingHouseTeamBag() {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return pGroup ? pGroup->GetPlayerGroupItem() : nullptr;
}

}  // namespace

// Works in two passes: every index entry is checked before any section is filled, so a refused
// table leaves pOut untouched. Three sections need an index that ends at 44 + 3 * 12 = 80 bytes.
WorkingHouseTableError ParseWorkingHouseTable(const BYTE* pData, DWORD dwSize, int nSections,
                                              const int* pRecordSizes, WorkingHouseSection* pOut) {
  if (!pData || !DataTableSpanFits(dwSize, kWorkshopIndexOffset, nSections, kWorkshopIndexEntrySize))
    return WorkingHouseTableError::kIndexOutside;
  for (int n = 0; n < nSections; ++n) {
    const BYTE* pEntry = pData + kWorkshopIndexOffset + kWorkshopIndexEntrySize * n;
    const std::int32_t nCount = ReadTableInt(pEntry);
    const std::int32_t nOffset = ReadTableInt(pEntry + 4);
    if (nCount < 0) return WorkingHouseTableError::kBadCount;
    // The offset of an empty section is not checked, because the second pass does not use it.
    if (nCount > 0 && (nOffset < 0 || !DataTableSpanFits(dwSize, nOffset, nCount, pRecordSizes[n])))
      return WorkingHouseTableError::kRecordsOutside;
  }
  for (int n = 0; n < nSections; ++n) {
    const BYTE* pEntry = pData + kWorkshopIndexOffset + kWorkshopIndexEntrySize * n;
    WorkingHouseSection& s = pOut[n];
    s.nCount = ReadTableInt(pEntry);
    const int nWords = pRecordSizes[n] / 4;
    s.Words.assign(static_cast<std::size_t>(s.nCount) * static_cast<std::size_t>(nWords), 0);
    // With a count of 0 Words is empty, so the loop below never reads through the null pointer.
    const BYTE* p = s.nCount ? pData + ReadTableInt(pEntry + 4) : nullptr;
    for (std::size_t w = 0; w < s.Words.size(); ++w) s.Words[w] = ReadTableInt(p + 4 * w);
  }
  return WorkingHouseTableError::kNone;
}

// Word 0 of a row is its key and the pairs fill words 1 to 12. With pairs (501, 30), (502, 50) and
// the rest 0, draws 0 to 29 give 501, 30 to 79 give 502, and 80 to 99 give 0.
int PickRecycleResult(const std::int32_t* pRowWords, int bGiveBack, int r) {
  if (!pRowWords) return 0;
  // 64 bits wide, so adding six 32-bit percents cannot overflow.
  std::int64_t nThreshold = 0;
  for (int pair = 0; pair < 6; ++pair) {
    // Without the give-back switch every threshold is 0: no draw gives anything.
    if (bGiveBack) nThreshold += pRowWords[2 + 2 * pair];
    if (r < nThreshold) return pRowWords[1 + 2 * pair];
  }
  return 0;
}

CWorkingHouseData::CWorkingHouseData() {
  WorkingHouseSection recycle[3];
  LoadTable(RecycleTableName, RecycleTableFileIdStr, 3, kWHRecycleSizes, recycle);
  m_RecycleLevels = std::move(recycle[0]);
  m_RecycleItems = std::move(recycle[1]);
  m_RecycleTypes = std::move(recycle[2]);
  WorkingHouseSection compound[2];
  LoadTable(CompoundTableName, CompoundTableFileIdStr, 2, kWHCompoundSizes, compound);
  m_CompoundLevels = std::move(compound[0]);
  m_Recipes = std::move(compound[1]);
}

CWorkingHouseData::~CWorkingHouseData() = default;

void CWorkingHouseData::LoadTable(const char* pszFileName, const char* pszIdStr, int nSections,
                                  const int* pRecordSizes, WorkingHouseSection* pSections) {
  DWORD dwSize = 0;
  // A missing file is reported with its name; a wrong ID by the loader with code 6.
  BYTE* pBlock = LoadDataTable(pszFileName, pszIdStr, pszFileName, &dwSize);
  // Room for three sections, the most a caller here asks for; a table with more needs a larger
  // array.
  WorkingHouseSection sections[3];
  const WorkingHouseTableError error = ParseWorkingHouseTable(pBlock, dwSize, nSections, pRecordSizes, sections);
  // The sections hold their own copies of the words by now, and releasing before the error test
  // covers both outcomes.
  ReleaseDataTable(pBlock);
  // Counts and offsets that do not fit the file end the program instead of reading past it.
  if (error != WorkingHouseTableError::kNone) DataTableFormatError(pszFileName, __FILE__, __LINE__);
  for (int n = 0; n < nSections; ++n) pSections[n] = std::move(sections[n]);
}

// The pointer leads into the section's own memory, so it is good only while that section's Words
// stay unchanged.
const std::int32_t* CWorkingHouseData::Record(const WorkingHouseSection& s, int i, int nWords) {
  if (i < 0 || i >= s.nCount) return nullptr;
  return s.Words.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nWords);
}

// A linear search for an exact match; with duplicate keys the earliest record wins.
const std::int32_t* CWorkingHouseData::FindByKey(const WorkingHouseSection& s, int nWords, int key) {
  for (int i = 0; i < s.nCount; ++i)
    if (const std::int32_t* p = Record(s, i, nWords); p[0] == key) return p;
  return nullptr;
}

// Ids start at 1: id 1 is record 0, and id 0 becomes -1, which Record refuses.
const std::int32_t* CWorkingHouseData::GetCompoundData(int id) const { return Record(m_Recipes, id - 1, kWHRecipeWords); }

int CWorkingHouseData::HasCompoundMaterials(int id) const {
  const std::int32_t* p = GetCompoundData(id);
  if (!p) return 0;
  const ItemBagStruct* pBag = WorkingHouseTeamBag();
  for (int m = 0; m < 3; ++m) {
    const int nItem = p[kWHRecipeFirstMaterial + 2 * m], nCount = p[kWHRecipeFirstMaterial + 2 * m + 1];
    if (nItem == 0 || nCount == 0) continue;
    // A missing bag fails only here, so a recipe that needs no materials passes without one.
    if (!pBag || ItemBagGetItemCount(pBag, nItem) < nCount) return 0;
  }
  return 1;
}

// Both limits are inclusive: a recipe with level 3 and cost 20 passes at exactly level 3 with 20
// points.
int CWorkingHouseData::CheckCompoundCondition(int id, int level, int activePoints) const {
  const std::int32_t* p = GetCompoundData(id);
  return p && level >= p[kWHRecipeLevel] && activePoints >= p[kWHRecipeCost] ? 1 : 0;
}

int CWorkingHouseData::CheckCompoundLevel(int id, int level) const {
  const std::int32_t* p = GetCompoundData(id);
  return p && level >= p[kWHRecipeLevel] ? 1 : 0;
}

// An unknown id also gives 0, the same as a recipe that costs nothing; GetCompoundData tells them
// apart.
int CWorkingHouseData::GetCompoundSpiritCost(int id) const {
  const std::int32_t* p = GetCompoundData(id);
  return p ? p[kWHRecipeCost] : 0;
}

const std::int32_t* CWorkingHouseData::GetLevelRecord(int kind, int level) const {
  if (kind == 0) return FindByKey(m_RecycleLevels, kWHLevelWords, level);
  if (kind == 1) return FindByKey(m_CompoundLevels, kWHLevelWords, level);
  return nullptr;
}

const std::int32_t* CWorkingHouseData::FindRecycleItem(int itemId) const {
  return FindByKey(m_RecycleItems, kWHRecycleWords, itemId);
}

const std::int32_t* CWorkingHouseData::FindRecycleType(int itemType) const {
  return FindByKey(m_RecycleTypes, kWHRecycleWords, itemType);
}

int CWorkingHouseData::DrawRecycleResult(int itemId, int recycleLevel) const {
  // The draw is made only once the item, the level and a row exist, as the game does.
  const ItemDataStruct* pItem = ItemRecord(itemId);
  const std::int32_t* pLevel = GetLevelRecord(0, recycleLevel);
  if (!pItem || !pLevel) return 0;
  const std::int32_t* pRow = FindRecycleItem(itemId);
  // The type's row stands in only when the item has no row; an item row whose draw gives nothing
  // is final.
  if (!pRow) pRow = FindRecycleType(pItem->nType);
  if (!pRow) return 0;
  return PickRecycleResult(pRow, pLevel[kWHLevelGiveBack], GetRandom(100));
}

// Repeats the row choice of DrawRecycleResult, so a change to that choice belongs in both.
int CWorkingHouseData::DrawRecycleResultWith(int itemId, int recycleLevel, int r) const {
  const ItemDataStruct* pItem = ItemRecord(itemId);
  const std::int32_t* pLevel = GetLevelRecord(0, recycleLevel);
  if (!pItem || !pLevel) return 0;
  const std::int32_t* pRow = FindRecycleItem(itemId);
  if (!pRow) pRow = FindRecycleType(pItem->nType);
  return pRow ? PickRecycleResult(pRow, pLevel[kWHLevelGiveBack], r) : 0;
}
