/*
 * Loads small recipe tables and checks lookup by position, by key, by list entry and by
 * ingredients. A recipe's id is its place in the file counted from 1, which leaves 0 free to mean
 * not found. Each test writes its table before it constructs DrugClass, because the constructor
 * reads the file and ends in a fatal report if the counts do not fit.
 */
#include "game/data/drug_class.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

std::string RecipeFile(const std::vector<std::array<int, 4>>& recipes) {
  // The list length 2 is the table's own count word at byte 40. The list follows at 56 and the
  // recipes at 64, each 56 bytes: a key, three ingredient places where 0 is empty, and 40 zero
  // bytes.
  LeWriter body;
  body.I32(static_cast<int>(recipes.size())).I32(0).I32(0);  // recipe count at 44, two unread words
  body.I32(31).I32(32);                                       // the list section (L = 2)
  for (const auto& r : recipes) body.I32(r[0]).I32(r[1]).I32(r[2]).I32(r[3]).Zeros(40);
  return TableFile("WQ7 MakeDrug", 2, body);
}

class DrugClassTest : public GameDataTest {
 protected:
  void Load(const std::vector<std::array<int, 4>>& recipes) {
    PutTable(MakeDrugFileName, MakeDrugFileIdStr, "Data\\MakeDrug.dat", "WQ7 MakeDrug", RecipeFile(recipes));
  }
};

TEST_F(DrugClassTest, MatchRecipeFindsTheFirstRecipeOfExactlyTheGivenIngredientsInAnyOrder) {
  // The second recipe has its empty place in the middle, so filled places must be counted wherever
  // they stand.
  Load({{100, 5, 7, 0}, {101, 5, 0, 5}, {102, 1, 2, 3}, {103, 3, 0, 0}});
  DrugClass drugs;
  struct Case {
    std::vector<std::int32_t> given;
    int id;  // 0: no match
  };
  const Case cases[] = {
      {{5, 5}, 2},         // not {5, 7}: each given id matches one place
      {{7, 5}, 1},
      {{3, 1, 2}, 3},
      {{3}, 4},
      {{1, 2}, 0},         // two given never match three filled places
      {{5, 7, 9}, 0},      // three given never match a two-place recipe
      {{1, 2, 3, 4}, 0},   // more than three: null at once
  };
  for (const Case& c : cases) {
    int id = -1;
    const DrugRecipeStruct* recipe = drugs.MatchRecipe(c.given.data(), static_cast<int>(c.given.size()), &id);
    if (c.id == 0) {
      EXPECT_EQ(recipe, nullptr);
      // A miss leaves the caller's id untouched, so the -1 set before the call is still there.
      EXPECT_EQ(id, -1);
    } else {
      ASSERT_NE(recipe, nullptr);
      EXPECT_EQ(id, c.id);
      EXPECT_EQ(recipe, drugs.GetRecipe(c.id));
    }
  }
}

TEST_F(DrugClassTest, LookupsByIdKeyAndListEntry) {
  Load({{100, 5, 7, 0}, {101, 5, 0, 5}});
  DrugClass drugs;
  EXPECT_EQ(drugs.GetRecipeCount(), 2);
  EXPECT_EQ(drugs.GetRecipe(3), nullptr);
  EXPECT_EQ(drugs.FindRecipeId(101), 2);
  EXPECT_EQ(drugs.FindRecipe(101), drugs.GetRecipe(2));
  EXPECT_EQ(drugs.FindRecipeId(99), 0);
  std::int32_t value = 0;
  // List entries count from 1: entry 2 is 32, and entry 3 is past the end.
  EXPECT_EQ(drugs.GetListEntry(2, &value), 1);
  EXPECT_EQ(value, 32);
  EXPECT_EQ(drugs.GetListEntry(3, &value), 0);
}

TEST_F(DrugClassTest, CountsBeyondTheFileAreAFormatError) {
  std::string file = RecipeFile({{100, 5, 7, 0}});
  // Four bytes less leave the only recipe incomplete, though both counts are unchanged.
  file.resize(file.size() - 4);
  PutTable(MakeDrugFileName, MakeDrugFileIdStr, "Data\\MakeDrug.dat", "WQ7 MakeDrug", file);
  EXPECT_EQ(RunFatal([] { DrugClass drugs; }).report, "Data\\MakeDrug.dat file format error");
  PutTable(MakeDrugFileName, MakeDrugFileIdStr, "Data\\MakeDrug.dat", "WQ7 MakeDrug", TableFile("WQ7 MakeDrug", 0, LeWriter()));
  EXPECT_EQ(RunFatal([] { DrugClass drugs; }).code, 6);  // no room for the recipe count
}

}  // namespace
}  // namespace wq7::test
