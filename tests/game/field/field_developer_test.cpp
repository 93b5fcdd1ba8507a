// The field under the developer tools, in the real game on the sample set's map 1: the map tour
// passes through maps without setting off their events.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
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

}  // namespace
}  // namespace wq7::test
