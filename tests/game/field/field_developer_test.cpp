// The field under the developer tools, in the real game on the sample set's map 1: the map tour
// passes through maps without setting off their events; the reload reads the data tables again.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/battle/fight_area_data.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kPathEventFlag = 301;  // map 1's square path (300..400) sets it

class FieldDeveloperTest : public GameFixture {
 protected:
  PeopleClass& StartOnMapOne() {
    SetTestClock(100000);
    EXPECT_EQ(StartGame("MAP=1 /w"), 1);
    PeopleClass& p = *g_pPeople;
    p.InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    return p;
  }
};

TEST_F(FieldDeveloperTest, TheMapTourSetsOffNoMapEvent) {
  PeopleClass& p = StartOnMapOne();
  RoleManClass* pLead = p.GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  pLead->SetPosition(350, 350);
  g_pGameEvent->ClearEventFlag(kPathEventFlag);
  p.m_bMapTour = 1;
  p.RegisterManRects();
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kPathEventFlag), 0) << "the tour set off the path's event";
  p.m_bMapTour = 0;
  p.RegisterManRects();
  EXPECT_NE(g_pGameEvent->GetEventFlag(kPathEventFlag), 0) << "the walking field sets it off";
}

TEST_F(FieldDeveloperTest, TheReloadReadsTheBattleArtAndItemTablesAgain) {
  PeopleClass& p = StartOnMapOne();
  ASSERT_NE(g_pFightAreaDataClass, nullptr);
  ASSERT_NE(g_pMartialArtTableClass, nullptr);
  ASSERT_NE(g_pItemClass, nullptr);
  // Changes made while the game ran (the battle's status words, the shops' stock) and stale
  // bytes in the tables: the reload gives back what the files hold.
  auto* pArea = const_cast<AreaRecordStruct*>(g_pFightAreaDataClass->GetAreaRecord(1));
  StatusDataStruct* pStatus = g_pMartialArtTableClass->GetStatusData(1);
  auto* pItem = const_cast<ItemDataStruct*>(g_pItemClass->GetItemData(1));
  GoodsDataStruct* pGoods = g_pItemClass->GetItemBuy() ? g_pItemClass->GetItemBuy()->GetGoods(0, 0) : nullptr;
  ASSERT_NE(pArea, nullptr);
  ASSERT_NE(pStatus, nullptr);
  ASSERT_NE(pItem, nullptr);
  ASSERT_NE(pGoods, nullptr);
  const int nKind = pArea->nKind, nEffect = pStatus->nEffect, nType = pItem->nType, nStock = pGoods->nStock;
  pArea->nKind = 77;
  pStatus->nEffect = 77;
  pItem->nType = 77;
  pGoods->nStock = 77;
  p.ReloadMap();
  EXPECT_EQ(g_pFightAreaDataClass->GetAreaRecord(1)->nKind, nKind);
  EXPECT_EQ(g_pMartialArtTableClass->GetStatusData(1)->nEffect, nEffect);
  EXPECT_EQ(g_pItemClass->GetItemData(1)->nType, nType);
  EXPECT_EQ(g_pItemClass->GetItemBuy()->GetGoods(0, 0)->nStock, nStock);
  ASSERT_NE(p.GetPlayAnimScript(), nullptr);
  EXPECT_GT(p.GetPlayAnimScript()->GetScriptCount(), 0);
}

}  // namespace
}  // namespace wq7::test
