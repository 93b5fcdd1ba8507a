// Where the lead stands after a map change on the real game (sample set, test clock): an explicit
// place is taken; without one (-1, -1) the lead keeps its coordinates when it enters the map it
// stands on, and arrives at the link back when it comes from another map.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class FieldMapReentryTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    g_pPeople->InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    // The blocking fades wait on the real clock: left out under the test clock.
    g_GameLinks.pfnFullScreenFadeOut = g_GameLinks.pfnFullScreenFadeIn = nullptr;
    g_GameState.FrameInterval = 0;
    Frame();
  }
};

TEST_F(FieldMapReentryTest, TheLeadStandsWhereTheChangeSays) {
  struct Case {
    const char* pszName;
    int nFromMap, nFromX, nFromY;
    int nMap, x, y;
    RECT rcExpected;  // where the lead may stand afterwards (inclusive)
  };
  // Map 2's link back to map 1 is (40, 200)..(80, 280): its centre or a walkable point within 20.
  const Case cases[] = {
      {"same map, no place: kept", 1, 900, 700, 1, -1, -1, {900, 700, 900, 700}},
      {"same small map, no place: kept", 2, 450, 420, 2, -1, -1, {450, 420, 450, 420}},
      {"other map, no place: the link back", 1, 900, 700, 2, -1, -1, {40, 220, 80, 260}},
      {"same map, a place: taken", 1, 900, 700, 1, 500, 600, {500, 600, 500, 600}},
      {"other map, a place: taken", 1, 900, 700, 2, 450, 250, {450, 250, 450, 250}},
      {"only x given: no place, kept", 1, 900, 700, 1, 500, -1, {900, 700, 900, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    if (g_pPeople->GetMapID() != c.nFromMap) g_pPeople->RoleEnterOtherSmallMap(c.nFromMap, c.nFromX, c.nFromY);
    RoleManClass* pLead = g_pPeople->GetLeadRole();
    ASSERT_NE(pLead, nullptr);
    pLead->SetPosition(c.nFromX, c.nFromY);
    g_pPeople->RoleEnterOtherSmallMap(c.nMap, c.x, c.y);
    pLead = g_pPeople->GetLeadRole();
    ASSERT_EQ(g_pPeople->GetMapID(), c.nMap);
    EXPECT_GE(pLead->m_PosX, c.rcExpected.left);
    EXPECT_LE(pLead->m_PosX, c.rcExpected.right);
    EXPECT_GE(pLead->m_PosY, c.rcExpected.top);
    EXPECT_LE(pLead->m_PosY, c.rcExpected.bottom);
  }

  // On the large map the view follows a kept place as it follows a given one.
  g_pPeople->RoleEnterOtherSmallMap(1, 1000, 800);
  int nPlacedX = 0, nPlacedY = 0;
  g_pMapData->GetViewOrigin(&nPlacedX, &nPlacedY);
  g_pPeople->RoleEnterOtherSmallMap(1, 200, 200);
  g_pPeople->GetLeadRole()->SetPosition(1000, 800);
  g_pPeople->RoleEnterOtherSmallMap(1, -1, -1);
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  EXPECT_EQ(vx, nPlacedX);
  EXPECT_EQ(vy, nPlacedY);
  EXPECT_GT(nPlacedX, 0) << "the view moved away from the map's corner";
}

}  // namespace
}  // namespace wq7::test
