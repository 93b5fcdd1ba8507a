// The map's debug overlay on the work surface: the grid cases blended in their order over the
// visible map pixels, and only where a case holds.
#include <gtest/gtest.h>

#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/surface_ops.h"
#include "game/core/shell_globals.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

// Each test writes a one-map data folder, loads it, fills the work surface with a plain colour,
// sets debug flag bits and calls DrawMapDebug, then compares single pixels with expected blends or
// with the fill. The fixture owns the map, while the link table and the flags are globals that
// TearDown must reset. The map's record also takes part, since its video and bottom layer fields
// can suppress the drawing.
class MapDebugTest : public ScreenFixture, public DataFolder {
 protected:
  void TearDown() override {
    // The map holds a pointer to the link table, so it is destroyed first; the base fixture is
    // torn down last.
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    g_DebugShowFlags = 0;
    ScreenFixture::TearDown();
  }
  MapClass& Load(const sampledata::SampleMapData& data) {
    PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId", MapLinkTableBytes({TestMapRecord(1)}));
    PutTable(MapEventFileName, MapEventFileIdStr, kTestEventFile, "EventId", MapEventTableBytes({{}}));
    PutFile("Map\\Map001.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(data)));
    PutFile("Map\\Map001.img", PlainMapPictureBytes(data));
    PutEmptyMapImageFiles(m_Dir);
    g_pMapLink = new MapLinkTable;
    m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
    // EXPECT is used because ASSERT returns without a value and cannot be used in a function that
    // returns a reference.
    EXPECT_EQ(m_pMap->LoadMap(1), 1);
    return *m_pMap;
  }
  std::unique_ptr<MapClass> m_pMap;
};

TEST_F(MapDebugTest, GridCasesBlendInTheirOrderWhereTheyHold) {
  sampledata::SampleMapData data = sampledata::SampleMapData::Blank(48, 40);
  data.SetAttributes(0, 0, 24, 40, 0x01);    // walkable: left half
  data.SetSecondLayer(0, 0, 48, 10, 0x01);   // see-through: top rows
  MapClass& map = Load(data);
  FillSurfaceColor(GetWorkSurface(), nullptr);
  const WORD wBefore = Pixels(GetWorkSurface())[0];
  g_DebugShowFlags = (1u << 28) | (1u << 25);
  map.DrawMapDebug();
  const std::vector<WORD> pixels = Pixels(GetWorkSurface());
  const int is565 = GetDisplayPixelMode();
  // The colour arrives by value, so blending in place changes only the local copy and wStart can
  // be reused for several chains.
  auto blend = [is565](WORD from, int r, int g, int b, int level) {
    const WORD to = PackRGB16(r, g, b, is565);
    BlendPixel(&from, &from, &to, is565, level);
    return from;
  };
  // Expected colours start from this value and not from wBefore, so a pixel where a case holds
  // owes nothing to the fill.
  const WORD wStart = PackRGB16(170, 255, 255, is565);
  const WORD wWalk = blend(wStart, 0, 0, 255, 80);
  const WORD wBoth = blend(wWalk, 0, 255, 0, 80);
  // If both orders gave the same colour, the wBoth check could not tell which grid was blended
  // first.
  ASSERT_NE(wBoth, blend(blend(wStart, 0, 255, 0, 80), 0, 0, 255, 80)) << "the order must show";
  // Pixels are indexed as row * 64 + column. Column 5, row 20 is inside the left 24 columns but
  // below the top 10 rows, so only the first blend applies; row 5 gets both, and column 30 at row
  // 5 only the second.
  EXPECT_EQ(pixels[20 * 64 + 5], wWalk);
  EXPECT_EQ(pixels[5 * 64 + 5], wBoth);
  EXPECT_EQ(pixels[5 * 64 + 30], blend(wStart, 0, 255, 0, 80));
  EXPECT_EQ(pixels[20 * 64 + 30], wBefore) << "no case holds";
  EXPECT_EQ(pixels[20 * 64 + 50], wBefore) << "right of the map";
  EXPECT_EQ(pixels[44 * 64 + 5], wBefore) << "below the map";
}

TEST_F(MapDebugTest, AMapWithAVideoBackgroundOrABottomLayerShowsNoOverlay) {
  sampledata::SampleMapData data = sampledata::SampleMapData::Blank(48, 40);
  data.SetAttributes(0, 0, 48, 40, 0x01);
  MapClass& map = Load(data);
  // The record is edited in place after loading, so one loaded map serves both cases and the
  // drawing must read the fields at call time.
  MapRecordStruct* pRecord = map.GetLinkRecords();
  ASSERT_NE(pRecord, nullptr);
  g_DebugShowFlags = 1u << 28;
  // (video background, bottom layer): either one keeps the picture as drawn.
  const struct {
    int bVideo, nBottom;
  } cases[] = {{1, 0}, {0, 1}};
  for (const auto& c : cases) {
    // Both fields are written every round, so the video flag from the first case is off again when
    // the bottom layer is tested alone.
    pRecord->bBinkBackground = c.bVideo;
    pRecord->nBottomLayer = c.nBottom;
    FillSurfaceColor(GetWorkSurface(), nullptr);
    const WORD wBefore = Pixels(GetWorkSurface())[0];
    map.DrawMapDebug();
    EXPECT_EQ(Pixels(GetWorkSurface())[20 * 64 + 5], wBefore) << c.bVideo << "," << c.nBottom;
  }
}

}  // namespace
}  // namespace wq7::test
