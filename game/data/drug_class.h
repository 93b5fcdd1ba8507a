// The drug recipes (DrugClass, one object g_pDrugClass): which ingredient items, at most
// three, make which drug (design key MakeDrugFileName), with a list section beside them.
// Lookups take 1-based ids and answer 0 or null outside the table.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

struct DrugRecipeStruct {
  std::int32_t nKey;            // the drug the recipe makes
  std::int32_t nIngredient[3];  // item ids; below 1 an empty place
  std::int32_t nWords[10];
};
static_assert(sizeof(DrugRecipeStruct) == 56, "recipe is 56 bytes");

class DrugClass {
 public:
  // Loads the recipe file: a wrong ID text or counts that do not fit the file end the
  // program with "%s file format error" and the file name.
  DrugClass();
  ~DrugClass() { Release(); }
  DrugClass(const DrugClass&) = delete;
  DrugClass& operator=(const DrugClass&) = delete;

  void Release();
  int GetListCount() const { return m_nListCount; }
  int GetListEntry(int i, std::int32_t* pValue) const;
  int GetRecipeCount() const { return m_nRecipeCount; }
  const DrugRecipeStruct* GetRecipeTable() const { return m_pRecipes; }
  const DrugRecipeStruct* GetRecipe(int id) const;
  const DrugRecipeStruct* FindRecipe(int nKey) const;
  int FindRecipeId(int nKey) const;
  // The first recipe made of exactly the n given ids (n <= 3) in any order; writes its id.
  const DrugRecipeStruct* MatchRecipe(const std::int32_t* pIngredients, int n, int* pnId) const;

 private:
  BYTE* m_pBlock = nullptr;
  const std::int32_t* m_pList = nullptr;
  DrugRecipeStruct* m_pRecipes = nullptr;
  int m_nListCount = 0;
  int m_nRecipeCount = 0;
};

extern DrugClass* g_pDrugClass;
