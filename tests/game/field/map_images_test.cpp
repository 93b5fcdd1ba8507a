// The map's pictures on a headless 800 x 600 screen in both 16-bit layouts: lazy block
// decoding around the view, the JPEG pixels on the screen, a small map centred in black, the
// picture file's and blocks' checks, the night tint, the bottom layer's origin and the top
// layer's alpha cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/core/byte_order.h"
#include "base/core/error_log.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/surface_ops.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/field/map_picture_file.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/jpeg_frame.h"
#include "tests/game/field/map_fixture.h"

namespace wq7::test {
namespace {

using sampledata::SampleMapData;
using sampledata::SamplePicture;

// The screen fixture at 800 x 600 in the layout of the parameter (1: 5-6-5, 0: 5-5-5), with a
// data folder for the map's files.
class MapImagesTest : public ScreenFixture, public DataFolder, public ::testing::WithParamInterface<int> {
 protected:
  // The size and pixel format have to be chosen before the base SetUp, which makes the screen from
  // them. MapMakeAllBock 0 leaves blocks undecoded until a view needs them, which the pending
  // counts rely on. The empty image files are only a default: a test that wants a layer writes its
  // own BottomLayer.Img before it calls Load.
  void SetUp() override {
    m_nScreenWidth = 800, m_nScreenHeight = 600;
    m_BackBufferFormat = GetParam() ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
    ScreenFixture::SetUp();
    InitMixColorTables(0);
    g_Game3DConfig.MapMakeAllBock = 0;
    PutEmptyMapImageFiles(m_Dir);
  }
  // The map goes before the link table it was made on, and both before the base takes the screen
  // down. The globals outlive a test, so the flags, the options and the centring offsets are put
  // back for the next one.
  void TearDown() override {
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    g_Game3DConfig = Game3DConfigStruct{};
    g_GameState.FieldFlags = 0;
    g_GameState.EffectsShown = 0;
    g_iMapCentreMode = g_iMapOffsetX = g_iMapOffsetY = 0;
    ScreenFixture::TearDown();
  }
  // One map of this data and picture as map 1 with the record given, loaded.
  MapClass& Load(const SampleMapData& data, const SamplePicture& picture, MapRecordStruct record = TestMapRecord(1)) {
    // All files are written before the table and the map object are made, since those read them.
    // The event table holds one map with no events, matching the single link record.
    PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId", MapLinkTableBytes({record}));
    PutTable(MapEventFileName, MapEventFileIdStr, kTestEventFile, "EventId", MapEventTableBytes({{}}));
    PutFile("Map\\Map001.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(data)));
    PutFile("Map\\Map001.img", sampledata::MapPictureBytes(picture, data.nBlockWidth, data.nBlockHeight, 95));
    // Overwrites the global without freeing it. A test that calls Load again must first reset
    // m_pMap and then delete the old table.
    g_pMapLink = new MapLinkTable;
    m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this method has to
    // return a reference.
    EXPECT_EQ(m_pMap->LoadMap(1), 1);
    return *m_pMap;
  }
  int Is565() const { return GetParam(); }
  WORD Pack(int r, int g, int b) const { return PackRGB16(r, g, b, Is565()); }
  // Channels of a screen pixel within the JPEG codec's tolerance of (r, g, b).
  void ExpectNear(WORD p, int r, int g, int b, const char* what) const {
    // The tolerance has to take in the packing to 5 bits, which moves in steps of 8, on top of the
    // JPEG loss. Blue needs no layout because it is in the low five bits in both.
    EXPECT_NEAR(Red8(p, Is565()), r, 14) << what;
    EXPECT_NEAR(Green8(p, Is565()), g, 14) << what;
    EXPECT_NEAR(Blue8(p), b, 14) << what;
  }
  // The 5-5-5 surface reads its unused top bit as set.
  // With WQ7_SAVE_FRAMES_DIR set, the screen as a PNG file there.
  void SaveFrame(const char* pszName) {
    if (const char* pszDir = std::getenv("WQ7_SAVE_FRAMES_DIR"); pszDir && *pszDir)
      D3DXSaveSurfaceToFileA((std::string(pszDir) + "/" + pszName + (Is565() ? "_565.png" : "_555.png")).c_str(),
                             D3DXIFF_PNG, m_pBackBuffer, nullptr, nullptr);
  }
  WORD ScreenAt(int x, int y) {
    // Rows are 800 pixels apart, so (10, 10) is pixel 8010. The mask drops the top bit in 5-5-5;
    // with it set, no pixel would equal a value from Pack.
    return static_cast<WORD>(Pixels(GetWorkSurface())[static_cast<size_t>(y) * 800 + x] & (Is565() ? 0xFFFF : 0x7FFF));
  }

  std::unique_ptr<MapClass> m_pMap;
};

// A picture of 200 x 200 blocks, each block in its own colour.
SamplePicture BlockColours(int nAcross, int nDown) {
  // Block (c, r) gets red 40c + 20 and green 60r + 30, so the colour tells which block a screen
  // pixel came from: block (4, 2) is (180, 150, 120).
  SamplePicture p = SamplePicture::Filled(200 * nAcross, 200 * nDown, 0, 0, 0);
  for (int r = 0; r < nDown; ++r)
    for (int c = 0; c < nAcross; ++c)
      p.Fill(200 * c, 200 * r, 200 * c + 200, 200 * r + 200, static_cast<std::uint8_t>(40 * c + 20),
             static_cast<std::uint8_t>(60 * r + 30), 120);
  return p;
}

// The block size is kept in the map data, and Load cuts the picture by the same two values, so
// data and picture agree.
SampleMapData Blocks200(int w, int h) {
  SampleMapData d = SampleMapData::Blank(w, h);
  d.nBlockWidth = d.nBlockHeight = 200;
  return d;
}

TEST_P(MapImagesTest, BlocksDecodeAroundTheViewAndShowTheirPixels) {
  MapClass& map = Load(Blocks200(1200, 800), BlockColours(6, 4));
  // 6 x 4 blocks of 200 pixels.
  EXPECT_EQ(map.GetPendingBlocks(), 24) << "nothing decoded at load with MapMakeAllBock 0";
  map.SetViewOrigin(0, 0);
  EXPECT_EQ(map.GetPendingBlocks(), 4) << "the screen's 4 x 3 blocks and one more to the right and below";
  // Blocks are numbered row by row, so column 5 of a six-column map is 5, 11, 17 and 23. These are
  // the 4 still pending after the 5 x 4 blocks around the view were decoded.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(map.IsBlockDecoded(r * 6 + 5), 0) << "column 5 waits";
  map.SetViewOrigin(200, 0);
  EXPECT_EQ(map.GetPendingBlocks(), 0) << "the scroll by one block decodes only the new column";
  map.DrawMapBase(0, 0);
  SaveFrame("map_blocks");
  // Screen (0, 0) is map (200, 0): block (1, 0); screen (799, 599) is map (999, 599): block (4, 2).
  ExpectNear(ScreenAt(10, 10), 60, 30, 120, "block 1, 0");
  ExpectNear(ScreenAt(790, 590), 180, 150, 120, "block 4, 2");
  ExpectNear(ScreenAt(210, 210), 100, 90, 120, "block 2, 1");
}

TEST_P(MapImagesTest, ASmallMapIsCentredInBlack) {
  MapClass& map = Load(Blocks200(640, 480), BlockColours(4, 3));
  FillSurfaceColor(GetWorkSurface(), nullptr);
  // The screen starts white, so black beside the map proves that DrawMapBase painted the border
  // and did not just leave it.
  SetPixels(GetWorkSurface(), std::vector<WORD>(800 * 600, 0xFFFF));
  map.SetViewOrigin(0, 0);
  map.DrawMapBase(0, 0);
  SaveFrame("map_small");
  // The margins are (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60, so the map fills x 80..719 and
  // y 60..539. The probes at 79 and 720 are the first pixels outside.
  EXPECT_EQ(ScreenAt(0, 0), 0);
  EXPECT_EQ(ScreenAt(79, 300), 0) << "left of the map";
  EXPECT_EQ(ScreenAt(720, 300), 0) << "right of the map";
  EXPECT_EQ(ScreenAt(400, 540), 0) << "below the map";
  ExpectNear(ScreenAt(80, 60), 20, 30, 120, "the map's top-left corner");
  // Screen (719, 539) is map (639, 479), in block (3, 2), of which the map shows only 40 x 80
  // pixels.
  ExpectNear(ScreenAt(719, 539), 140, 150, 120, "its bottom-right corner (a clipped block)");
}

TEST_P(MapImagesTest, AOneBlockMapIsDecodedAtLoad) {
  // MapMakeAllBock is still 0 here and no view was set, so the single block was decoded by the
  // load itself.
  MapClass& map = Load(Blocks200(200, 200), BlockColours(1, 1));
  EXPECT_EQ(map.GetPendingBlocks(), 0);
  EXPECT_EQ(map.IsBlockDecoded(0), 1);
}

TEST_P(MapImagesTest, BrokenPicturesEndTheProgram) {
  const SampleMapData data = Blocks200(400, 200);
  const std::string good = sampledata::MapPictureBytes(BlockColours(2, 1), 200, 200, 80);
  std::string wrongBlock = good;
  {
    // Block 2 is a JPEG image of 100 x 200 pixels.
    const std::string small = sampledata::MapPictureBytes(SamplePicture::Filled(100, 200, 1, 2, 3), 100, 200, 80);
    // The table in front of the images takes 12 bytes a block, so a one-block file has its JPEG
    // image at 12, and the two-block file has its data area at 24. Block 2's entry starts at 12,
    // with its offset at 16 and its size at 20.
    const std::string jpeg = small.substr(12);
    const std::uint32_t offset = Le32(reinterpret_cast<const BYTE*>(good.data()) + 16);
    // Keeps the table and block 1 and puts the smaller image in block 2's place. The size written
    // below, low byte first, keeps the table true to the file, so the checks of the table pass and
    // the wrong dimensions are what fails.
    wrongBlock = good.substr(0, 24 + offset) + jpeg;
    const std::uint32_t size = static_cast<std::uint32_t>(jpeg.size());
    for (int i = 0; i < 4; ++i) wrongBlock[20 + i] = static_cast<char>(size >> (8 * i));
  }
  // Block 2's frame header declares a progressive picture that libjpeg would take some 12 GB
  // to hold: refused by the map's block side before the decoder allocates for it.
  std::string hugeBlock = good;
  // Only the dimensions declared in the frame header change; the file's length and table stay
  // valid.
  EXPECT_TRUE(SetJpegFrameSize(hugeBlock, 24 + Le32(reinterpret_cast<const BYTE*>(good.data()) + 16), 63648, 62784));
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    std::string message;
    int code;
  };
  // The first three cases fail while the file is opened or its table checked, with the reader's
  // name and a file error code. The last two have a sound table and fail at the block itself, with
  // the message in Big5 and code 0. The cut at 20 bytes ends inside the 24-byte table.
  const Case cases[] = {
      {"no picture file", "", "JPEG_BLOCK_MERGE", FILE_ERROR_OPEN},
      {"a table shorter than its blocks", good.substr(0, 20), "JPEG_BLOCK_MERGE", FILE_ERROR_FORMAT},
      {"a data area past the file's end", good.substr(0, good.size() - 1), "JPEG_BLOCK_MERGE", FILE_ERROR_FORMAT},
      // "取得地圖分割區塊錯誤"
      {"a block of another size", wrongBlock,
       "\xA8\xFA\xB1\x6F\xA6\x61\xB9\xCF\xA4\xC0\xB3\xCE\xB0\xCF\xB6\xF4\xBF\xF9\xBB\x7E", 0},
      {"a block declaring 63,648 x 62,784 pixels", hugeBlock,
       "\xA8\xFA\xB1\x6F\xA6\x61\xB9\xCF\xA4\xC0\xB3\xCE\xB0\xCF\xB6\xF4\xBF\xF9\xBB\x7E", 0},
  };
  PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId", MapLinkTableBytes({TestMapRecord(1)}));
  PutTable(MapEventFileName, MapEventFileIdStr, kTestEventFile, "EventId", MapEventTableBytes({{}}));
  PutFile("Map\\Map001.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(data)));
  g_pMapLink = new MapLinkTable;
  m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
  // Makes LoadMap decode both blocks. With 0 the damaged second block would wait for a view and
  // the load could not report it.
  g_Game3DConfig.MapMakeAllBock = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed in each round, so that the case without bytes finds no file and no case sees the one
    // before it.
    std::remove((m_Dir.path() / "Map" / "Map001.img").c_str());
    if (!c.bytes.empty()) PutFile("Map\\Map001.img", c.bytes);
    const FatalOutcome out = RunFatal([&] { m_pMap->LoadMap(1); });
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.code, c.code);
  }
}

TEST_P(MapImagesTest, TheNightTintDarkensCopiesByItsFirstBit) {
  struct Case {
    int nBits;
    int r, g, b, nLevel;
  };
  // The lowest tint bit decides: 1 wins over 4, and 4 over 64. Bits 4, 8 and 64 mix towards black
  // at 40, 80 and 200, and bit 1 mixes towards a warm colour at 128.
  const Case cases[] = {{8, 0, 0, 0, 80}, {1 | 4, 253, 222, 102, 128}, {4 | 64, 0, 0, 0, 40}, {64, 0, 0, 0, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nBits);
    g_GameState.FieldFlags = c.nBits | 2;  // bit 2 is no tint
    MapClass& map = Load(Blocks200(400, 200), BlockColours(2, 1));
    const auto* pPlain = reinterpret_cast<const WORD*>(map.m_pImage);
    // MapMakeAllBock is 0 here, yet nothing may be pending: a block decoded later would be missing
    // from the tinted copy.
    ASSERT_EQ(map.GetPendingBlocks(), 0) << "a tint decodes every block";
    ASSERT_NE(map.GetDrawPicture(), pPlain);
    // The first pixel, one in the second block (x 250 is past 200) and the last pixel of the map.
    for (int i : {0, 250, 400 * 200 - 1}) {
      WORD want = pPlain[i];
      // The expected value comes from the same mixing routine applied to one plain pixel, so the
      // test checks which colour and level the map picks, not the mixing itself.
      MixLineColor(&want, 1, c.r, c.g, c.b, Is565(), c.nLevel);
      EXPECT_EQ(map.GetDrawPicture()[i], want) << i;
    }
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
  }
  g_GameState.FieldFlags = 2;
  MapClass& map = Load(Blocks200(400, 200), BlockColours(2, 1));
  EXPECT_EQ(map.GetDrawPicture(), reinterpret_cast<const WORD*>(map.m_pImage)) << "no tint: the plain picture";
}

// A bottom layer (BottomLayer.Img image 1) whose column x has red x / 6, under a map whose
// second layer is see-through everywhere.
struct MapWithBottom {
  SampleMapData data;
  SamplePicture layer;
};
MapWithBottom WideMapWithBottom() {
  MapWithBottom m{Blocks200(1600, 600), SamplePicture::Filled(1200, 600, 0, 0, 0)};
  m.data.SetSecondLayer(0, 0, 1600, 600, 0x01);
  // The red value tells the column: 1199 / 6 = 199 still fits a byte. Packing keeps five bits of
  // it, so a probe places the layer to within about 48 columns.
  for (int x = 0; x < 1200; ++x) m.layer.Fill(x, 0, x + 1, 600, static_cast<std::uint8_t>(x / 6), 100, 50);
  return m;
}

TEST_P(MapImagesTest, TheBottomLayerMovesByWholeRatiosAndShowsThroughTheMap) {
  const MapWithBottom m = WideMapWithBottom();
  PutFile("MergeImage\\BottomLayer.Img", sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {m.layer}));
  MapRecordStruct r = TestMapRecord(1);
  // Layer numbers start at 1; the fixture's other records keep 0 and have no bottom layer.
  r.nBottomLayer = 1;
  MapClass& map = Load(m.data, BlockColours(8, 3), r);
  ASSERT_EQ(map.m_iBottomWidth, 1200);
  map.SetViewOrigin(400, 0);
  // View x 400 is 400 / 8 = 50 steps, and 50 x 4 = 200. Screen x 0 then shows layer column 200 and
  // screen x 600 shows column 800.
  EXPECT_EQ(map.m_iBottomX, 200) << "span (1600 - 800) / 8 = 100 steps, ratio (1200 - 800) / 100 = 4";
  map.DrawMapBase(0, 0);
  EXPECT_EQ(ScreenAt(0, 10), Pack(200 / 6, 100, 50));
  EXPECT_EQ(ScreenAt(600, 10), Pack(800 / 6, 100, 50));
  // A tint change rebuilds the bottom layer's night copy.
  g_GameState.FieldFlags = 16;
  map.ApplyMapTint();
  WORD want = Pack(200 / 6, 100, 50);
  MixLineColor(&want, 1, 0, 0, 0, Is565(), 120);
  map.DrawMapBase(0, 0);
  EXPECT_EQ(ScreenAt(0, 10), want);
  g_GameState.FieldFlags = 32;
  map.ApplyMapTint();
  // Starts from the plain colour again: the new tint is made from the untinted layer, not on top
  // of the copy darkened for bit 16.
  want = Pack(200 / 6, 100, 50);
  MixLineColor(&want, 1, 0, 0, 0, Is565(), 160);
  map.DrawMapBase(0, 0);
  EXPECT_EQ(ScreenAt(0, 10), want);
}

TEST_P(MapImagesTest, TopLayerPixelsDrawFromAlpha200) {
  // Alpha 0 everywhere, then three bands at 200, 199 and 255, so that the cut is tested on both
  // sides of its limit.
  SamplePicture top = SamplePicture::Filled(800, 600, 0, 0, 0, 0);
  top.Fill(0, 0, 10, 600, 250, 10, 10, 200);
  top.Fill(10, 0, 20, 600, 10, 250, 10, 199);
  top.Fill(20, 0, 30, 600, 10, 10, 250, 255);
  PutFile("MergeImage\\BottomLayer.Img", sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {top}));
  // Set before Load because the option is read when the map is loaded, not only when it is drawn.
  g_GameState.EffectsShown = 1;
  MapRecordStruct r = TestMapRecord(1);
  r.nTopLayer = 1;
  MapClass& map = Load(Blocks200(800, 600), BlockColours(4, 3), r);
  map.SetViewOrigin(0, 0);
  map.DrawMapBase(0, 0);
  // Read before the top layer is drawn. It also serves for x 35, which lies in the same one-colour
  // block as x 15.
  const WORD wGround = ScreenAt(15, 300);
  map.DrawTopLayer();
  SaveFrame("map_top_layer");
  EXPECT_EQ(ScreenAt(5, 300), Pack(250, 10, 10)) << "alpha 200 draws";
  EXPECT_EQ(ScreenAt(15, 300), wGround) << "alpha 199 does not";
  EXPECT_EQ(ScreenAt(25, 599), Pack(10, 10, 250)) << "rows turned top-down";
  EXPECT_EQ(ScreenAt(35, 300), wGround) << "alpha 0";
  // Without the effects option the top layer is neither loaded nor drawn.
  g_GameState.EffectsShown = 0;
  // The same map object loads again, so the width of 0 also shows that the earlier top layer was
  // dropped.
  ASSERT_EQ(map.LoadMap(1), 1);
  EXPECT_EQ(map.m_iTopWidth, 0);
}

TEST_P(MapImagesTest, ALayerNumberPastTheFileEndsTheProgram) {
  MapRecordStruct r = TestMapRecord(1);
  // The file holds one image, so number 2 is the first that is out of range.
  r.nBottomLayer = 2;
  PutFile("MergeImage\\BottomLayer.Img",
          sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {SamplePicture::Filled(4, 4, 1, 1, 1)}));
  // The whole of Load runs inside RunFatal, since the failure comes from within the load and not
  // from a later draw.
  const FatalOutcome out = RunFatal([&] { Load(Blocks200(800, 600), BlockColours(4, 3), r); });
  EXPECT_EQ(out.message, "Load Image Index error");
}

// Each test runs once per layout, with 1 for 5-6-5 and 0 for 5-5-5, and the name given below shows
// which one failed.
INSTANTIATE_TEST_SUITE_P(PixelLayouts, MapImagesTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param ? "Rgb565" : "Rgb555"; });

}  // namespace
}  // namespace wq7::test
