// The queries on a map's grids: stop areas, cover flags, line of sight, the walk test, cell
// info, light and the appear areas.
#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_light.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

using sampledata::SampleMapData;

// Paints small maps cell by cell, loads each through the fixture as map 1 and compares the answers
// of the map's grid queries with counts worked out by hand. The cases sit in pairs around a limit,
// so that a changed comparison or rounding shows up as one failed line. Where a test loops over
// cases, each round builds a new map and link table; the old map has to go first and then the
// table it was made on, because the fixture overwrites the global table pointer without freeing
// it.
class MapGridsTest : public MapTest {};

// Sets `count` cells of the box [x0, x0 + w) x [y0, y0 + h) row by row.
void SetFirstCells(SampleMapData& m, int x0, int y0, int w, int count, bool secondLayer, std::uint8_t bits) {
  for (int n = 0; n < count; ++n) {
    // With w 20, n 25 lands at (x0 + 5, y0 + 1), so a count that is no multiple of w leaves the
    // last row partly filled.
    const int x = x0 + n % w, y = y0 + n / w;
    if (secondLayer)
      m.SetSecondLayer(x, y, x + 1, y + 1, bits);
    else
      m.SetAttributes(x, y, x + 1, y + 1, bits);
  }
}

TEST_F(MapGridsTest, StopAreasNeedNinetyPercentOfTheBox) {
  // A 20 x 10 box centred on (50, 30) covers columns 40..59 and rows 25..34: 200 cells, T 180.
  struct Case {
    const char* what;
    int walk, layer2, layer4, x, kind;
  };
  // Second-layer ground takes precedence over plain walkable ground: with 200 walkable cells and
  // 180 of bit 0x02 the kind is 3, not 2. In the fifth case neither 100 nor 80 reaches 180 alone,
  // but together they do. The last two cases are about the centre: x 10 is half the box's width
  // and accepted, x 9 gives kind 1 whatever the ground.
  const Case cases[] = {
      {"180 walkable", 180, 0, 0, 50, 2},
      {"179 walkable", 179, 0, 0, 50, 0},
      {"180 of pet 25's ground", 0, 0, 180, 50, 4},
      {"180 of pet 23's ground, also walkable", 200, 180, 0, 50, 3},
      {"walkable and pet 23's ground together", 100, 80, 0, 50, 3},
      {"half the width from the left edge", 200, 0, 0, 10, 2},
      {"one pixel closer", 200, 0, 0, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    SampleMapData data = SampleMapData::Blank(100, 60);
    data.SetSecondLayer(0, 0, 1, 1, 0);
    const int x0 = c.x - 10;
    SetFirstCells(data, x0, 25, 20, c.walk, false, 0x01);
    // The pets' ground fills the box from its last cell backwards so it meets the walkable cells.
    if (c.layer2) SetFirstCells(data, x0, 25, 20, c.layer2, true, 0x02);
    if (c.layer4) SetFirstCells(data, x0, 25, 20, c.layer4, true, 0x04);
    // The fill above put the 0x02 cells on cells 0..79, which are walkable already, so the union
    // would be only 100. They are laid again on cells 100..179, giving 180 distinct cells.
    if (c.walk == 100 && c.layer2) {
      data.SecondLayer.assign(data.SecondLayer.size(), 0);
      for (int n = 100; n < 180; ++n) data.SetSecondLayer(x0 + n % 20, 25 + n / 20, x0 + n % 20 + 1, 26 + n / 20, 0x02);
    }
    MapClass& map = LoadOne(data);
    EXPECT_EQ(map.CheckStopArea(c.x, 30, 0, 0, 20, 10), c.kind);
    // A centre refused for its place answers 1, but the stored stop kind is then 0.
    EXPECT_EQ(map.GetStopKind(), c.kind == 1 ? 0 : c.kind);
  }
}

TEST_F(MapGridsTest, StopAreasAtTheRightAndBottomEdges) {
  SampleMapData data = SampleMapData::Blank(100, 60);
  data.SetAttributes(0, 0, 100, 60, 0x01);
  MapClass& map = LoadOne(data);
  // The box's far edge must stay below the map's size: 89 + 10 = 99 fits into width 100, while 90
  // + 10 = 100 does not. In the same way 55 + 5 = 60 meets height 60. These boxes answer 0, and
  // only a centre outside the map answers 1.
  EXPECT_EQ(map.CheckStopArea(89, 30, 0, 0, 20, 10), 2);
  EXPECT_EQ(map.CheckStopArea(90, 30, 0, 0, 20, 10), 0) << "the box reaches the right edge";
  EXPECT_EQ(map.CheckStopArea(50, 55, 0, 0, 20, 10), 0);
  EXPECT_EQ(map.CheckStopArea(100, 30, 0, 0, 20, 10), 1) << "outside";
  map.ReleaseMap();
  EXPECT_EQ(map.CheckStopArea(50, 30, 0, 0, 20, 10), 1) << "no grid";
}

TEST_F(MapGridsTest, CoverFlagsCountZonesLightAndShade) {
  // A 40 x 10 box centred on (50, 20): 400 cells, so 25 % is 100.
  struct Case {
    const char* what;
    int lit, shaded;
    std::uint8_t extra;
    int flags;
  };
  // Of 400 cells, 100 lit are 25 % (flag 64), 280 are 70 % (8) and 340 are 85 % (4); a higher
  // light step replaces the lower one. 160 shaded cells are 40 % (1024). Zones need no share here:
  // bits 0x20 and 0x80 give 1 and 2, together 3.
  const Case cases[] = {
      {"100 lit", 100, 0, 0, 64},
      {"99 lit", 99, 0, 0, 0},
      {"340 lit", 340, 0, 0, 4},
      {"280 lit", 280, 0, 0, 8},
      {"160 shaded", 0, 160, 0, 1024},
      {"lit and shaded cells count as light only", 400, 0, 0x08, 4},
      {"a zone of cover 1 and of cover 2", 0, 0, 0xA0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    SampleMapData data = SampleMapData::Blank(100, 40);
    SetFirstCells(data, 30, 15, 40, c.lit, false, 0x04);
    SetFirstCells(data, 30, 15, 40, c.shaded, false, 0x08);
    // The extra bits cover the whole box, columns 30..69 and rows 15..24, so in the sixth case
    // every lit cell is shaded as well.
    if (c.extra) data.SetAttributes(30, 15, 70, 25, c.extra);
    MapClass& map = LoadOne(data);
    EXPECT_EQ(map.GetAreaCoverFlags(50, 20, 40, 10), c.flags);
  }
}

TEST_F(MapGridsTest, CoverFlagsClampTheBoxIntoTheMap) {
  SampleMapData data = SampleMapData::Blank(100, 40);
  data.SetAttributes(0, 0, 20, 10, 0x20);
  MapClass& map = LoadOne(data);
  // Half the box is 10 x 5, so x -30 moves to 10 and y 3 to 5, which puts the box exactly on the
  // painted zone. A negative y ends the query with 0 before any such move could help.
  EXPECT_EQ(map.GetAreaCoverFlags(-30, 3, 20, 10), 1) << "moved to (10, 5)";
  EXPECT_EQ(map.GetAreaCoverFlags(-30, -1, 20, 10), 0) << "y below 0";
  EXPECT_EQ(map.GetAreaCoverFlags(500, 500, 20, 10), 0);
}

TEST_F(MapGridsTest, LineOfSightWalksTheCoarseGrid) {
  SampleMapData data = SampleMapData::Blank(64, 64);
  data.bLineOfSight = 1;
  data.SetCoarse(32, 0, 36, 64, 0x01);  // a wall at x 32..35
  data.SetCoarse(0, 40, 4, 44, 0x01);   // one block at (0..3, 40..43)
  MapClass& map = LoadOne(data);
  struct Case {
    int x1, y1, x2, y2, blocked;
  };
  // The lines at x 2 and x 5 differ by one coarse block of 4 pixels: the first crosses the block
  // at (0..3, 40..43), the second passes beside it. Both directions of the wall crossing are
  // tried, and a start left of the map does not block by itself.
  const Case cases[] = {
      {0, 0, 31, 31, 0},   {0, 0, 40, 10, 1},  {40, 10, 0, 0, 1}, {33, 5, 33, 5, 1},  // a point tests itself
      {10, 5, 10, 5, 0},   {-50, 2, 10, 2, 0},  {2, 0, 2, 63, 1},  {5, 0, 5, 63, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    EXPECT_EQ(map.IsLineBlocked(c.x1, c.y1, c.x2, c.y2), c.blocked);
  }
  map.m_bLineOfSight = 0;
  EXPECT_EQ(map.IsLineBlocked(0, 0, 40, 10), 0) << "switch off";
}

TEST_F(MapGridsTest, TheWalkTestNeedsAPartyAndLooksThroughTheView) {
  SampleMapData data = SampleMapData::Blank(100, 60);
  data.SetAttributes(10, 10, 20, 20, 0x01);
  data.SetSecondLayer(30, 10, 40, 20, 0x04);
  MapClass& map = LoadOne(data);
  EXPECT_EQ(map.IsWalkableAt(15, 15), 0) << "no party";
  RoleManGroupControlClass party;
  // The global only borrows this local party, so it has to be cleared before the test returns.
  g_pRoleManGroupControl = &party;
  EXPECT_EQ(map.IsWalkableAt(15, 15), 1);
  EXPECT_EQ(map.IsWalkableAt(25, 15), 0);
  // Pet 25 in the party opens second-layer 0x04 ground; pet 23 does not.
  auto pet = std::make_unique<RoleManClass>(nullptr, nullptr);
  RoleManClass** ppRoles = party.GetNowRoleManGroup()->GetRoleManArray();
  // Role n sits in slot n - 1. The array does not own the pet here; the slot is emptied again
  // because the pet is destroyed before the party.
  ppRoles[23 - 1] = pet.get();
  EXPECT_EQ(map.IsWalkableAt(35, 15), 0);
  ppRoles[23 - 1] = nullptr;
  ppRoles[25 - 1] = pet.get();
  EXPECT_EQ(map.IsWalkableAt(35, 15), 1);
  ppRoles[25 - 1] = nullptr;
  // Set directly, since a map narrower than the screen would not keep this origin. Screen x 5 then
  // means map x 15, which is walkable, and screen x 100 means 110, past the width of 100.
  map.m_iViewX = 10;  // a view past the narrow map's clamp
  EXPECT_EQ(map.IsWalkableAt(5, 15), 1);
  EXPECT_EQ(map.IsWalkableAt(-1, 15), 0);
  EXPECT_EQ(map.IsWalkableAt(100, 15), 0) << "past the map's width";
  g_pRoleManGroupControl = nullptr;
}

TEST_F(MapGridsTest, LightComesFromTheMaskWhereNoChannelIs255) {
  SampleMapData data = SampleMapData::Blank(32, 16);
  data.SetLight(0, 0, 8, 8, 10, 20, 30);
  // One channel of 255 is enough to switch the light off, although the other two hold usable
  // values.
  data.SetLight(8, 0, 16, 8, 10, 255, 30);
  MapClass& map = LoadOne(data);
  const MapLightStruct lit = GetMapLight(map, 2, 2);
  EXPECT_EQ(lit.nRed, 10);
  EXPECT_EQ(lit.nGreen, 20);
  EXPECT_EQ(lit.nBlue, 30);
  EXPECT_EQ(lit.nIntensity, 191);
  // A masked cell, an unpainted one, and one point past each side of the map: all give -255
  // instead of a light.
  for (auto [x, y] : {std::pair{9, 2}, {20, 10}, {-1, 0}, {32, 0}}) {
    SCOPED_TRACE(x);
    const MapLightStruct none = GetMapLight(map, x, y);
    EXPECT_EQ(none.nRed, -255);
    EXPECT_EQ(none.nIntensity, -255);
  }
}

TEST_F(MapGridsTest, AppearAreasTakeWholeSquaresOfAppearCells) {
  SampleMapData data = SampleMapData::Blank(64, 48);
  data.SetCoarse(16, 16, 48, 32, 0x02);  // squares (1, 1) and (2, 1)
  data.SetCoarse(0, 0, 12, 16, 0x02);    // square (0, 0) only three quarters
  MapClass& map = LoadOne(data);
  int x = -1, y = -1;
  map.GetRandomAppearPosition(&x, &y, RECT{0, 0, 0, 0});
  EXPECT_EQ(x + y, 0) << "no table yet";
  map.InitAppearArea();
  ASSERT_NE(map.m_pAppearTable, nullptr);
  // Entry 0 is the number of 16-pixel squares, 4 x 3 for a 64 x 48 map; entry 1 counts those made
  // up wholly of appear cells. Square (0, 0) has only 12 of its 16 columns and is left out.
  EXPECT_EQ(map.m_pAppearTable[0], 12);
  EXPECT_EQ(map.m_pAppearTable[1], 2);
  ResetRandomSeed();
  for (int n = 0; n < 20; ++n) {
    // The points are square centres: square (1, 1) gives (24, 24) and square (2, 1) gives (40,
    // 24).
    map.GetRandomAppearPosition(&x, &y, RECT{0, 0, 0, 0});  // right 0: by the table
    EXPECT_TRUE((x == 24 || x == 40) && y == 24) << x << "," << y;
  }
  // By the rectangle: a point in a counted square, moved by 8.
  map.GetRandomAppearPosition(&x, &y, RECT{16, 16, 48, 0});
  // The counted squares span x 16..47, so the move by 8 gives 24..55, and y 16 becomes 24.
  EXPECT_TRUE(x >= 24 && x < 56 && y == 24) << x << "," << y;
  map.GetRandomAppearPosition(&x, &y, RECT{0, 40, 10, 0});
  EXPECT_EQ(x + y, 0) << "20 misses";
}

TEST_F(MapGridsTest, AMapWithoutAppearCellsHasNoPoints) {
  MapClass& map = LoadOne(SampleMapData::Blank(64, 48));
  map.InitAppearArea();
  // Started at -1 so that the zeros below prove the query wrote both values.
  int x = -1, y = -1;
  map.GetRandomAppearPosition(&x, &y, RECT{0, 0, 0, 0});
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace wq7::test
