// The sample data set's maps and map tables, loaded through the real owners by the design
// table's keys of both editions: sizes and centring, links both ways and the closed link, the
// event that sets its story flag, appear cells, light, cover, and the world and jump tables.
#ifdef WQ7_SAMPLEDATA_EXE
#include <gtest/gtest.h>

#include "game/data/role_group_control.h"
#include "game/field/map_jump.h"
#include "game/field/map_light.h"
#include "tests/game/field/map_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class SampleMapsTest : public MapTest {
 protected:
  SampleMapsTest() {
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    SetScreenSize(1024, 768);
  }
};

TEST_F(SampleMapsTest, BothMapsLoadAndLinkToEachOther) {
  for (int edition : {0, 1}) {
    SCOPED_TRACE(edition);
    g_pGameEvent->ClearEventFlag(302);
    ClearDesignTable();
    LoadDesignTable();
    if (edition) ReloadDesignTable(1);
    m_pMap.reset();
    delete g_pMapLink;
    g_pMapLink = new MapLinkTable;
    m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
    MapClass& map = *m_pMap;
    ASSERT_EQ(map.GetSmallMapCount(), 2);
    ASSERT_EQ(map.LoadMap(1), 1);
    EXPECT_GT(map.GetWidth(), 1024);
    EXPECT_GT(map.GetHeight(), 768);
    EXPECT_EQ(g_iMapCentreMode, 0);
    int target = 0, open = 0;
    EXPECT_EQ(map.CheckLinkArea(1210, 470, 1220, 480, &target, &open), 1);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(map.CheckLinkArea(630, 50, 640, 60, &target, &open), 1);
    EXPECT_EQ(open, 0) << "the third link is closed";
    g_pGameEvent->SetEventFlag(302);
    map.CheckLinkArea(630, 50, 640, 60, &target, &open);
    EXPECT_EQ(open, 1);
    // Walls, cover zones and the lit patch.
    EXPECT_EQ(map.CheckStopArea(100, 100, 0, 0, 20, 20), 2);
    EXPECT_EQ(map.CheckStopArea(640, 480, 0, 0, 20, 20), 0) << "inside the house";
    EXPECT_EQ(map.GetAreaCoverFlags(640, 340, 20, 20) & 1, 1);
    EXPECT_EQ(map.GetAreaCoverFlags(940, 640, 20, 20) & 2, 2);
    EXPECT_EQ(map.GetAreaCoverFlags(280, 720, 20, 20) & 4, 4);
    EXPECT_EQ(GetMapLight(map, 280, 720).nIntensity, 191);
    EXPECT_EQ(GetMapLight(map, 100, 100).nIntensity, -255);
    EXPECT_EQ(map.IsLineBlocked(500, 480, 800, 480), 1) << "the house blocks sight";
    // The event sets its story flag once the controlled role walks onto it.
    RoleManGroupControlClass party;
    g_pRoleManGroupControl = &party;
    g_pGameEvent->ClearEventFlag(301);
    map.TriggerMapEvents(party.GetNowRoleIndex(), RECT{340, 340, 360, 360});
    EXPECT_EQ(g_pGameEvent->GetEventFlag(301), 1u);
    g_pRoleManGroupControl = nullptr;

    ASSERT_EQ(map.LoadMap(2), 1);
    EXPECT_EQ(g_iMapCentreMode, 1);
    int x = 0, y = 0;
    EXPECT_EQ(map.GetEntryPosition(&x, &y, 0, 0, 20, 20, 0), 1);
    EXPECT_LE(std::abs(x - 60), 20) << "arrived at the link back to map 1";
    EXPECT_LE(std::abs(y - 240), 20);
    EXPECT_EQ(map.CheckLinkArea(x - 5, y - 5, x + 5, y + 5, &target, &open), 1);
    EXPECT_EQ(target, 1);
    map.InitAppearArea();
    map.GetRandomAppearPosition(&x, &y, RECT{0, 0, 0, 0});
    EXPECT_TRUE(x >= 400 && x < 560 && y >= 160 && y < 320) << x << "," << y;
  }
}

TEST_F(SampleMapsTest, TheWorldAndJumpTablesLoad) {
  LoadDesignTable();
  MapLinkTable links;
  links.LoadWorldLinkTable();
  ASSERT_NE(links.FindWorldRecord(2), nullptr);
  EXPECT_EQ(links.FindWorldRecord(2), links.GetWorldRecord(2));
  MapJump jumps;
  EXPECT_EQ(jumps.GetCount(), 2);
  EXPECT_EQ(jumps.IsJumpOpen(1), 1);
}

}  // namespace
}  // namespace wq7::test
#endif
