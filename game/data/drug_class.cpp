/*
 * Loads the recipe file into one block and answers lookups by pointing straight into it, so a
 * returned recipe pointer is good only until Release. The constructor checks that both sections
 * fit the file before any pointer is set, and the lookups then rely on the stored counts alone.
 */
#include "game/data/drug_class.h"

#include <algorithm>

#include "game/core/all_design_file.h"
#include "game/data/data_table.h"

DrugClass* g_pDrugClass = nullptr;

namespace {
constexpr DWORD kRecipeCountOffset = 44;
constexpr DWORD kListOffset = 56;
}  // namespace

DrugClass::DrugClass() {
  DWORD dwSize = 0;
  m_pBlock = LoadDataTable(MakeDrugFileName, MakeDrugFileIdStr, nullptr, &dwSize);
  const std::int32_t listCount = ReadTableInt(m_pBlock + kDataTableCountOffset);
  // A file shorter than 56 bytes gives -1, which the next test refuses.
  const std::int32_t recipeCount = dwSize >= kListOffset ? ReadTableInt(m_pBlock + kRecipeCountOffset) : -1;
  // The recipes follow the list directly: with 3 list entries they start at 56 + 12 = 68. The
  // 64-bit product keeps a huge list count from wrapping to a small offset.
  if (recipeCount < 0 || !DataTableSpanFits(dwSize, kListOffset, listCount, 4) ||
      !DataTableSpanFits(dwSize, kListOffset + 4 * static_cast<std::int64_t>(listCount), recipeCount,
                         sizeof(DrugRecipeStruct))) {
    Release();
    DataTableFormatError(MakeDrugFileName, __FILE__, __LINE__);
  }
  m_nListCount = listCount;
  m_nRecipeCount = recipeCount;
  m_pList = reinterpret_cast<const std::int32_t*>(m_pBlock + kListOffset);
  m_pRecipes = reinterpret_cast<DrugRecipeStruct*>(m_pBlock + kListOffset + 4 * static_cast<DWORD>(listCount));
}

void DrugClass::Release() {
  ReleaseDataTable(m_pBlock);
  m_pList = nullptr;
  m_pRecipes = nullptr;
  m_nListCount = 0;
  m_nRecipeCount = 0;
}

int DrugClass::GetListEntry(int i, std::int32_t* pValue) const {
  if (!m_pList || i < 1 || i > m_nListCount) return 0;
  if (pValue) *pValue = m_pList[i - 1];
  return 1;
}

const DrugRecipeStruct* DrugClass::GetRecipe(int id) const {
  return m_pRecipes && id >= 1 && id <= m_nRecipeCount ? m_pRecipes + (id - 1) : nullptr;
}

const DrugRecipeStruct* DrugClass::FindRecipe(int nKey) const {
  const int id = FindRecipeId(nKey);
  return id ? m_pRecipes + (id - 1) : nullptr;
}

// An id is the file position plus 1, which leaves 0 free to mean not found; among equal keys the
// first wins.
int DrugClass::FindRecipeId(int nKey) const {
  for (int i = 0; m_pRecipes && i < m_nRecipeCount; ++i)
    if (m_pRecipes[i].nKey == nKey) return i + 1;
  return 0;
}

const DrugRecipeStruct* DrugClass::MatchRecipe(const std::int32_t* pIngredients, int n, int* pnId) const {
  if (n > 3 || n < 0 || (n > 0 && !pIngredients) || !m_pRecipes) return nullptr;
  for (int r = 0; r < m_nRecipeCount; ++r) {
    const DrugRecipeStruct& recipe = m_pRecipes[r];
    const int filled = static_cast<int>(std::count_if(recipe.nIngredient, recipe.nIngredient + 3,
                                                      [](std::int32_t v) { return v > 0; }));
    // With equal counts, no given id can be left over once each filled place has found a partner.
    if (filled != n) continue;
    std::int32_t work[3] = {};
    std::copy(pIngredients, pIngredients + n, work);
    bool matched = true;
    for (std::int32_t place : recipe.nIngredient) {
      if (place < 1) continue;
      // Given {5, 5, 7} against {5, 7, 7}: 5 and the first 7 are struck out, the second 7 finds
      // nothing, and the recipe fails.
      std::int32_t* partner = std::find(work, work + n, place);
      if (partner == work + n) {
        matched = false;
        break;
      }
      *partner = 0;  // struck out: one given id matches one place
    }
    if (matched) {
      if (pnId) *pnId = r + 1;
      return &recipe;
    }
  }
  return nullptr;
}
