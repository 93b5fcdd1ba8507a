// The workshop's tables: the index check and its refusals, the fatal report of a bad table, the
// lookups at the ends of the tables, the recycle draw with its thresholds and give-back switch,
// and an item's own row before its type's (the sample tables, on the headless game).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/data/item_class.h"
#include "game/workshop/working_house_data.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Sample items: herb 7 (type 20, its own row 25/15/10 percent), sword 12 (type 1, the type row).
constexpr int kWHTestHerb = 7, kWHTestSword = 12, kWHTestHelmet = 24, kWHTestStone = 36;

// A table of sections of whole words: ID, count word, index, records.
std::string WorkingHouseTestTable(const std::vector<std::vector<std::int32_t>>& sections,
                                  const std::vector<int>& recordWords) {
  std::string b = "WQ7 Test";
  b.resize(40, '\0');
  auto put = [&b](std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  };
  put(static_cast<std::int32_t>(sections.size()));
  std::int32_t offset = 44 + 12 * static_cast<std::int32_t>(sections.size());
  for (size_t s = 0; s < sections.size(); ++s) {
    put(static_cast<std::int32_t>(sections[s].size()) / recordWords[s]);
    put(offset);
    put(0);
    offset += 4 * static_cast<std::int32_t>(sections[s].size());
  }
  for (const auto& s : sections)
    for (std::int32_t w : s) put(w);
  return b;
}

TEST(WorkingHouseTableTest, IndexAndRecordsAreCheckedAgainstTheFile) {
  const int sizes[2] = {kWorkshopLevelRecordSize, kCompoundRecipeSize};
  const std::string good = WorkingHouseTestTable({std::vector<std::int32_t>(16, 1), std::vector<std::int32_t>(29, 2)},
                                                 {8, 29});
  auto with = [&good](size_t at, std::int32_t v) {
    std::string b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const struct {
    const char* name;
    std::string bytes;
    WorkingHouseTableError error;
  } cases[] = {
      {"whole table", good, WorkingHouseTableError::kNone},
      {"file ends inside the index", good.substr(0, 60), WorkingHouseTableError::kIndexOutside},
      {"negative count", with(44, -1), WorkingHouseTableError::kBadCount},
      {"count past the end", with(56, 2), WorkingHouseTableError::kRecordsOutside},
      {"offset past the end", with(48, static_cast<std::int32_t>(good.size())), WorkingHouseTableError::kRecordsOutside},
      {"negative offset", with(60, -8), WorkingHouseTableError::kRecordsOutside},
      {"huge count", with(44, 0x7FFFFFFF), WorkingHouseTableError::kRecordsOutside},
  };
  for (const auto& c : cases) {
    WorkingHouseSection out[2];
    EXPECT_EQ(ParseWorkingHouseTable(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<DWORD>(c.bytes.size()),
                                     2, sizes, out),
              c.error)
        << c.name;
  }
  WorkingHouseSection out[2];
  ASSERT_EQ(ParseWorkingHouseTable(reinterpret_cast<const BYTE*>(good.data()), static_cast<DWORD>(good.size()), 2, sizes,
                                   out),
            WorkingHouseTableError::kNone);
  EXPECT_EQ(out[0].nCount, 2);
  EXPECT_EQ(out[1].nCount, 1);
  EXPECT_EQ(out[1].Words[28], 2);
}

TEST(WorkingHouseTableTest, RecycleDrawTakesTheFirstPairWhoseRunningTotalIsAboveTheDraw) {
  const std::int32_t row[13] = {7, 100, 25, 200, 15, 300, 10, 0, 0, 0, 0, 0, 0};
  for (int r = 0; r < 100; ++r) {
    const int want = r < 25 ? 100 : r < 40 ? 200 : r < 50 ? 300 : 0;
    EXPECT_EQ(PickRecycleResult(row, 1, r), want) << "draw " << r;
    EXPECT_EQ(PickRecycleResult(row, 0, r), 0) << "no give-back, draw " << r;
  }
  // Percents beyond a total of 100 are never reached.
  const std::int32_t over[13] = {7, 100, 90, 200, 90, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(PickRecycleResult(over, 1, 99), 200);
}

TEST(WorkingHouseTableTest, ABadTableEndsTheGameWithItsFileName) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  const int recycleWords[3] = {8, 13, 13};
  dir.Write("wh_recycle.dat", WorkingHouseTestTable({{}, {}, {}}, {recycleWords, recycleWords + 3}));
  std::string bad = WorkingHouseTestTable({std::vector<std::int32_t>(8, 6), {}}, {8, 29});
  bad[56] = 5;  // five recipes that the file does not hold
  dir.Write("wh_compound.dat", bad);
  std::strcpy(RecycleTableName, "wh_recycle.dat");
  std::strcpy(RecycleTableFileIdStr, "WQ7 Test");
  std::strcpy(CompoundTableName, "wh_compound.dat");
  std::strcpy(CompoundTableFileIdStr, "WQ7 Test");
  SetExitGameThrows(true);
  try {
    CWorkingHouseData data;
    ADD_FAILURE() << "a bad table loaded";
  } catch (const ExitGameException& e) {
    EXPECT_NE(std::string(e.what()).find("wh_compound.dat"), std::string::npos) << e.what();
  }
  // A wrong ID is refused as well.
  dir.Write("wh_compound.dat", WorkingHouseTestTable({std::vector<std::int32_t>(8, 6), {}}, {8, 29}));
  std::strcpy(CompoundTableFileIdStr, "WQ7 Other");
  EXPECT_THROW(CWorkingHouseData(), ExitGameException);
  std::strcpy(CompoundTableFileIdStr, "WQ7 Test");
  CWorkingHouseData data;
  EXPECT_EQ(data.GetCompoundCount(), 0);
  EXPECT_NE(data.GetLevelRecord(1, 6), nullptr);
  SetExitGameThrows(false);
}

// The sample tables and item table, read in the sample folder without starting the game.
class WorkingHouseDataTest : public GameFixture {
 protected:
  void SetUp() override {
    m_pItems = std::make_unique<ItemClass>();
    g_pItemClass = m_pItems.get();
    m_Data = std::make_unique<CWorkingHouseData>();
    m_pData = m_Data.get();
  }
  void TearDown() override { g_pItemClass = nullptr; }
  std::unique_ptr<ItemClass> m_pItems;
  std::unique_ptr<CWorkingHouseData> m_Data;
  CWorkingHouseData* m_pData = nullptr;
};

TEST_F(WorkingHouseDataTest, RecipeLookupsAnswerInsideTheTableOnly) {
  const int n = m_pData->GetCompoundCount();
  ASSERT_EQ(n, 9);
  for (int id : {0, n + 1, -3}) {
    EXPECT_EQ(m_pData->GetCompoundData(id), nullptr) << id;
    EXPECT_EQ(m_pData->GetCompoundSpiritCost(id), 0) << id;
    EXPECT_EQ(m_pData->HasCompoundMaterials(id), 0) << id;
    EXPECT_EQ(m_pData->CheckCompoundLevel(id, 99), 0) << id;
  }
  ASSERT_NE(m_pData->GetCompoundData(1), nullptr);
  ASSERT_NE(m_pData->GetCompoundData(n), nullptr);
  EXPECT_EQ(m_pData->GetCompoundData(1)[25], kWHTestSword);
  EXPECT_EQ(m_pData->GetCompoundData(2)[25], kWHTestHelmet);
  EXPECT_EQ(m_pData->GetCompoundData(n)[9], 7);  // the last recipe lies on the last tab
  // Recipe 2: level 7, 120 points.
  EXPECT_EQ(m_pData->CheckCompoundLevel(2, 6), 0);
  EXPECT_EQ(m_pData->CheckCompoundLevel(2, 7), 1);
  EXPECT_EQ(m_pData->CheckCompoundCondition(2, 7, 119), 0);
  EXPECT_EQ(m_pData->CheckCompoundCondition(2, 7, 120), 1);
  EXPECT_EQ(m_pData->GetLevelRecord(0, 6)[6], 10);
  EXPECT_EQ(m_pData->GetLevelRecord(1, 9)[1], 0);
  EXPECT_EQ(m_pData->GetLevelRecord(2, 6), nullptr);
  EXPECT_EQ(m_pData->GetLevelRecord(0, 5), nullptr);
}

// What the Compound list names is what its panels preview and the player gets: each sample
// recipe carries its product's name (words 1..8 beside the product of word 25).
TEST_F(WorkingHouseDataTest, EachSampleRecipeCarriesItsProductsName) {
  for (int id = 1; id <= m_pData->GetCompoundCount(); ++id) {
    const std::int32_t* pRecipe = m_pData->GetCompoundData(id);
    ASSERT_NE(pRecipe, nullptr) << id;
    char szName[33] = {};
    std::memcpy(szName, pRecipe + 1, 32);
    EXPECT_STREQ(szName, g_pItemClass->GetItemName(pRecipe[25])) << "recipe " << id;
  }
}

// The charms the Immortal menu describes have help texts; the sample's items between the first
// ones and the charms hold empty texts in the help table, which are no help.
TEST_F(WorkingHouseDataTest, TheCharmsHaveHelpAndTheItemsBetweenNone) {
  for (int id : {400, 401, 402}) {
    ASSERT_NE(g_pItemClass->GetItemHelp(id), nullptr) << id;
    EXPECT_NE(g_pItemClass->GetItemHelp(id)[0], '\0') << id;
  }
  for (int id : {60, 123, 399}) EXPECT_EQ(g_pItemClass->GetItemHelp(id), nullptr) << id;
  EXPECT_NE(g_pItemClass->GetItemHelp(1), nullptr);
  EXPECT_EQ(g_pItemClass->GetItemHelp(403), nullptr);
}

TEST_F(WorkingHouseDataTest, AnItemsOwnRowWinsOverItsTypesRow) {
  // The herb (type 20) has a row of its own and its type has one too (a stone every time).
  ASSERT_NE(m_pData->FindRecycleType(20), nullptr);
  for (int r : {0, 24, 25, 39, 40, 49, 50, 99}) {
    const int want = r < 25 ? kWHTestSword : r < 40 ? kWHTestHelmet : r < 50 ? kWHTestStone : 0;
    EXPECT_EQ(m_pData->DrawRecycleResultWith(kWHTestHerb, 6, r), want) << "draw " << r;
  }
  // The sword has no row of its own: its type's row (a herb at 50 percent).
  EXPECT_EQ(m_pData->DrawRecycleResultWith(kWHTestSword, 6, 49), kWHTestHerb);
  EXPECT_EQ(m_pData->DrawRecycleResultWith(kWHTestSword, 6, 50), 0);
  // No level record, no item: nothing.
  EXPECT_EQ(m_pData->DrawRecycleResultWith(kWHTestHerb, 5, 0), 0);
  EXPECT_EQ(m_pData->DrawRecycleResultWith(99999, 6, 0), 0);
}

}  // namespace
}  // namespace wq7::test
