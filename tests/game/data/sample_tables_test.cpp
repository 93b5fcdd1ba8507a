// Loads the sample data set's game data tables through the real owners, by the design table's
// keys of both editions, and checks that their content hangs together.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/drug_class.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/pet_class.h"
#include "tests/game/data/data_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class SampleTablesTest : public GameDataTest {
 protected:
  SampleTablesTest() {
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
  }
};

TEST_F(SampleTablesTest, EveryTableLoadsInBothEditionsAndItsIdsExist) {
  for (int edition : {0, 1}) {
    ClearDesignTable();
    if (edition == 0) LoadDesignTable();
    else {
      LoadDesignTable();
      ReloadDesignTable(1);
    }
    ItemClass items;
    g_pItemClass = &items;
    EXPECT_EQ(items.GetItemCount(), 520);
    EXPECT_NE(items.GetItemHelp(1), nullptr);
    for (int id = 1; id <= 59; ++id) EXPECT_NE(items.GetItemName(id)[0], '\0') << id;
    for (int id = 511; id <= 520; ++id) EXPECT_NE(items.GetItemName(id)[0], '\0') << id;
    std::set<int> kinds;
    for (int id = 1; id <= 59; ++id) kinds.insert(items.GetItemType(id));
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19}) EXPECT_TRUE(kinds.count(type)) << type;

    // Every goods entry names a real item; both shops exist.
    ShopDataStruct shop{};
    for (int s = 1; s <= 2; ++s) {
      const GoodsDataStruct* goods = items.GetShopData(s, &shop);
      ASSERT_NE(goods, nullptr);
      for (int g = 0; g < shop.nGoodsCount; ++g) EXPECT_TRUE(items.IsItemIdValid(goods[g].nItemId));
    }
    EXPECT_EQ(items.GetShopData(3, &shop), nullptr);

    EventClass event(kGameEventCapacity);
    event.InitEventProcessData();
    std::set<int> triggerKinds;
    for (int i = 0; i < event.GetTriggerCount(); ++i) triggerKinds.insert(event.GetTrigger(i)->nKind);
    EXPECT_EQ(triggerKinds, (std::set<int>{-4, -3, -2, -1, 1, 2, 3, 4, 21}));

    DrugClass drugs;
    const std::int32_t herbs[2] = {8, 7};
    int id = 0;
    ASSERT_NE(drugs.MatchRecipe(herbs, 2, &id), nullptr);
    EXPECT_EQ(drugs.GetRecipe(id)->nKey, 2);
    for (int r = 1; r <= drugs.GetRecipeCount(); ++r) EXPECT_TRUE(items.IsItemIdValid(drugs.GetRecipe(r)->nKey));

    PetClass pets;
    EXPECT_EQ(pets.GetPetCount(), 8);
    g_pItemClass = nullptr;
  }
}

}  // namespace
}  // namespace wq7::test

#endif
