// The map object: loading by id with its failures, the record queries, the data file's
// checks and centring, and the game data's links while it lives.
#include "game/field/map_class.h"

#include <gtest/gtest.h>

#include "base/file/jpeg_file.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/field/map_data_file.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

using sampledata::SampleMapData;

// Tests write a link table of map records and packed map files, build the map over them, call
// LoadMap and then read the map's queries, grids and globals. LoadMap picks the record by id, and
// that record drives later queries such as music, pet movement and video background. ParseMapData
// is also called directly, with no map built, to pin down which fault each bad header gives.
// Centring, hooks and the effects switch live in globals, so the order of teardown and resets
// matters between cases.
class MapClassTest : public MapTest {};

TEST_F(MapClassTest, AnIdOutsideTheTableIsRefusedAndKeepsTheMap) {
  // The two records differ in name and set different fields, so each query shows which record is
  // current.
  MapRecordStruct one = TestMapRecord(1, "one"), two = TestMapRecord(2, "two");
  one.nMusic = 7;
  two.bHalfSpeed = 1;
  two.bPetMove = 1;
  two.nBinkId = 9;
  two.bBinkBackground = 1;
  MakeMap({one, two});
  PutMapData(1, SampleMapData::Blank(64, 48));
  PutMapData(2, SampleMapData::Blank(32, 16));
  MapClass& map = *m_pMap;
  EXPECT_EQ(map.GetNowMapName(), nullptr) << "id 0 has no record";
  EXPECT_EQ(map.GetMapMusic(), 0);
  ASSERT_EQ(map.LoadMap(1), 1);
  // With two records the valid ids are 1 and 2, so 0 and -1 fall below the table and 3 is one past
  // its end.
  for (int bad : {0, 3, -1}) {
    SCOPED_TRACE(bad);
    // Clearing the message first means text left by the previous bad id cannot pass for this one's
    // report.
    g_ReportMessage[0] = '\0';
    EXPECT_EQ(map.LoadMap(bad), 0);
    EXPECT_EQ(std::string(g_ReportMessage), "Map number #" + std::to_string(bad) + " failed");
    EXPECT_EQ(map.GetMapID(), 1);
    EXPECT_EQ(map.GetWidth(), 64);
  }
  EXPECT_STREQ(map.GetNowMapName(), "one");
  EXPECT_EQ(map.GetMapMusic(), 7);
  EXPECT_EQ(map.IsHalfSpeedMap(), 0);
  ASSERT_EQ(map.LoadMap(2), 1);
  // The refused loads above left no trace here: the previous id is 1, the last map that really
  // loaded.
  EXPECT_EQ(map.GetPrevMapID(), 1);
  EXPECT_EQ(map.GetWidth(), 32);
  EXPECT_STREQ(map.GetNowMapName(), "two");
  EXPECT_EQ(map.IsHalfSpeedMap(), 1);
  EXPECT_EQ(map.IsPetMoveAllowed(), 1);
  EXPECT_EQ(map.GetMapBinkId(), 9);
  EXPECT_EQ(map.IsBinkBackground(), 1);
  EXPECT_EQ(map.GetSmallMapCount(), 2);
  ASSERT_EQ(map.LoadMap(2), 1);
  EXPECT_EQ(map.GetPrevMapID(), 2) << "loading an id twice makes the previous id equal";
}

TEST_F(MapClassTest, TheNewFolderOverridesTheMapFolder) {
  MakeMap({TestMapRecord(1)});
  PutMapData(1, SampleMapData::Blank(64, 48));
  // The override is 80 wide against 64 for the plain file, so the width alone tells which one was
  // read.
  PutFile("Map\\New\\Map001.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(SampleMapData::Blank(80, 40))));
  // The picture is always read from "Map\".
  PutFile("Map\\Map001.img", PlainMapPictureBytes(SampleMapData::Blank(80, 40)));
  ASSERT_EQ(m_pMap->LoadMap(1), 1);
  EXPECT_EQ(m_pMap->GetWidth(), 80);
}

TEST_F(MapClassTest, TheDataFileKeepsItsHeaderGridsAndOptionalLayers) {
  SampleMapData data = SampleMapData::Blank(64, 32);
  data.bLineOfSight = 1;
  // Rectangle ends are exclusive: 0 to 8 covers cells 0 to 7, so the last one set is row 7, column
  // 7, index 7 * 64 + 7 = 455.
  data.SetAttributes(0, 0, 8, 8, 0x21);
  data.SetCoarse(60, 28, 64, 32, 0x02);
  data.SetSecondLayer(1, 1, 2, 2, 0x04);
  data.SetLight(3, 3, 4, 4, 10, 20, 30);
  MapClass& map = LoadOne(data);
  EXPECT_EQ(map.m_iBlockWidth, 64);
  EXPECT_EQ(map.m_iBlocksAcross, 1);
  EXPECT_EQ(map.m_bLineOfSight, 1);
  EXPECT_EQ(map.m_bSecondLayer, 1);
  EXPECT_EQ(map.m_bLightMask, 1);
  EXPECT_EQ(map.GetAttributeGrid()[7 * 64 + 7], 0x21);
  // A coarse cell stands for 4 by 4 fine cells, so 64 by 32 gives 16 * 8 = 128 of them. The
  // rectangle from (60, 28) to (64, 32) is exactly the last, index 127.
  EXPECT_EQ(map.GetCoarseGrid()[64 * 32 / 16 - 1], 0x02);
  EXPECT_EQ(map.GetSecondLayerGrid()[64 + 1], 0x04);
  // The light mask holds three bytes per cell. Cell (3, 3) is number 195, so its third byte is at
  // 3 * 195 + 2 = 587 and holds the 30 set above.
  EXPECT_EQ(map.GetLightMask()[3 * (3 * 64 + 3) + 2], 30);
  EXPECT_EQ(map.m_iBlocksPending, 0) << "a one-block map is decoded at load";
  map.ReleaseMap();
  EXPECT_EQ(map.GetAttributeGrid(), nullptr);
  EXPECT_EQ(map.GetLightMask(), nullptr);
}

TEST_F(MapClassTest, SmallerMapsAreCentredOnTheScreen) {
  struct Case {
    int w, h, mode, x, y;
  };
  // Each offset is half the space left on an 800 by 600 screen: 640 by 480 gives 160 / 2 = 80 and
  // 120 / 2 = 60. Mode 1 centres both axes, 2 only the vertical, 3 only the horizontal and 0
  // neither. At 799 by 599 the mode is still 1, but the spare pixel halves to 0 in integer
  // division.
  const Case cases[] = {
      {640, 480, 1, 80, 60}, {640, 900, 3, 80, 0}, {1200, 500, 2, 0, 50},
      {800, 600, 0, 0, 0},   {799, 599, 1, 0, 0},  {1200, 900, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // The map goes before the link table because it is built on a pointer to that table. The
    // pointer is then nulled so that nothing deletes the old table again.
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    LoadOne(SampleMapData::Blank(c.w, c.h));
    EXPECT_EQ(g_iMapCentreMode, c.mode);
    EXPECT_EQ(g_iMapOffsetX, c.x);
    EXPECT_EQ(g_iMapOffsetY, c.y);
  }
}

TEST_F(MapClassTest, ParsingRefusesFilesWhoseHeaderDoesNotFitTheirBytes) {
  const std::string good = sampledata::MapDataBytes(SampleMapData::Blank(16, 8));
  // Returns a copy of the good file with one 4-byte header word replaced, so each case breaks a
  // single value and the rest stays valid.
  auto with = [&](int word, std::int32_t value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + 4 * word, &value, 4);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    MapDataFault fault;
  };
  // The header is ten words, 40 bytes, so 39 bytes cut it short. Width 17 is a legal size in
  // itself, but the bytes were laid out for 16 columns, so it fails only when the sizes are
  // compared. Setting word 8 or 9 announces a layer whose bytes are not there, with the same
  // result.
  const Case cases[] = {
      {"whole", good, MapDataFault::kNone},
      {"header cut", good.substr(0, 39), MapDataFault::kShortHeader},
      {"width 0", with(0, 0), MapDataFault::kBadSize},
      {"height negative", with(1, -8), MapDataFault::kBadSize},
      {"block width 0", with(2, 0), MapDataFault::kBadBlocks},
      {"blocks across beyond the width", with(4, 17), MapDataFault::kBadBlocks},
      {"blocks as large as a JPEG block decodes", with(3, kMaxJpegDecodeSide), MapDataFault::kNone},
      {"blocks larger than a JPEG block decodes", with(3, kMaxJpegDecodeSide + 1), MapDataFault::kBadBlocks},
      {"wider than the bytes", with(0, 17), MapDataFault::kSizeMismatch},
      {"second layer missing", with(8, 1), MapDataFault::kSizeMismatch},
      {"light mask missing", with(9, 1), MapDataFault::kSizeMismatch},
      {"one byte short", good.substr(0, good.size() - 1), MapDataFault::kSizeMismatch},
      {"one byte over", good + '\0', MapDataFault::kSizeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapDataView view{};
    EXPECT_EQ(ParseMapData(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), &view), c.fault);
  }
}

TEST_F(MapClassTest, AnUnreadableDataFileEndsTheProgramWithItsName) {
  MakeMap({TestMapRecord(1), TestMapRecord(2)});
  // This file unpacks correctly, but its 9 bytes cannot hold the header. Map 1 has no data file at
  // all, so the loop covers both a missing file and a malformed one.
  PutFile("Map\\Map002.bin", sampledata::PackZipLibBlock("too short"));
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    const FatalOutcome out = RunFatal([&] { m_pMap->LoadMap(id); });
    EXPECT_EQ(out.code, FILE_ERROR_OPEN);
    EXPECT_EQ(out.message, id == 1 ? "Map\\Map001.bin" : "Map\\Map002.bin");
  }
}

TEST_F(MapClassTest, AFullScreenAnimationNeedsEffectsNoLayersAndAnImage) {
  MapRecordStruct fx = TestMapRecord(1), layered = TestMapRecord(2), video = TestMapRecord(3);
  // All three records ask for the same animation, so only the bottom layer or the video background
  // can make maps 2 and 3 differ from map 1.
  fx.nFullScreenFx = layered.nFullScreenFx = video.nFullScreenFx = 5001;
  layered.nBottomLayer = 3;
  video.bBinkBackground = 1;
  const sampledata::SamplePicture layer = sampledata::SamplePicture::Filled(8, 8, 1, 2, 3);
  PutFile("MergeImage\\BottomLayer.Img", sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {layer, layer, layer}));
  MakeMap({fx, layered, video});
  for (int id : {1, 2, 3}) PutMapData(id, SampleMapData::Blank(64, 48));
  g_GameState.EffectsShown = 0;
  EXPECT_EQ(m_pMap->LoadMap(1), 1) << "effects off";
  EXPECT_EQ(m_pMap->GetFullScreenFx(), nullptr);
  g_GameState.EffectsShown = 1;
  EXPECT_EQ(m_pMap->LoadMap(2), 1) << "a bottom layer: no animation";
  EXPECT_EQ(m_pMap->GetFullScreenFx(), nullptr);
  EXPECT_EQ(m_pMap->LoadMap(3), 1) << "a video background: no animation";
  EXPECT_EQ(m_pMap->GetFullScreenFx(), nullptr);
  // Map 1 asks the characters for its animation's image; without man tables here the image
  // lookup ends the program, which shows that the animation was made.
  const FatalOutcome out = RunFatal([&] { m_pMap->LoadMap(1); });
  // The exact exit code is left open; the check only needs the load to have ended through the
  // fatal path.
  EXPECT_NE(out.code, -1);
  g_GameState.EffectsShown = 0;
}

TEST_F(MapClassTest, TheMapAnswersTheGameDataLinksWhileItLives) {
  SampleMapData data = SampleMapData::Blank(100, 80);
  data.SetAttributes(0, 0, 100, 80, 0x01);
  MapClass& map = LoadOne(data);
  // A reference rather than a copy, so the checks after the map is destroyed see the links as they
  // are then.
  const GameDataHooks& h = g_GameDataHooks;
  ASSERT_NE(h.Movement.pfnMapGetGrids, nullptr);
  const BYTE* pGrid = nullptr;
  // Starts as a non-null dummy, so the null expected below proves the hook wrote the pointer for a
  // map without a second layer.
  const BYTE* pLayer = reinterpret_cast<const BYTE*>(1);
  int w = 0, hgt = 0;
  h.Movement.pfnMapGetGrids(&map, &pGrid, &pLayer, &w, &hgt);
  EXPECT_EQ(pGrid, map.GetAttributeGrid());
  EXPECT_EQ(pLayer, nullptr);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h.Movement.pfnMapCheckStopArea(&map, 50, 40, 10, 10), 2);
  EXPECT_EQ(h.pfnMapGetSmallMapCount(&map), 1);
  // Starts as ones so that a hook leaving the array untouched would fail the sum.
  int band[4] = {1, 1, 1, 1};
  h.pfnMapGetScaleBand(&map, band);
  EXPECT_EQ(band[0] + band[1] + band[2] + band[3], 0) << "the map files keep no band";
  ASSERT_NE(h.Movement.pfnEstablishRoute, nullptr);
  // From here the map reference dangles, so the links are only compared with null and not called.
  m_pMap.reset();
  EXPECT_EQ(h.Movement.pfnMapGetGrids, nullptr);
  EXPECT_EQ(h.Movement.pfnEstablishRoute, nullptr);
  EXPECT_EQ(h.pfnMapCheckJumpArea, nullptr);
}

}  // namespace
}  // namespace wq7::test
