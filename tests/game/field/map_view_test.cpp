// The map view: setting, centring and stepping the view origin with its interval, the mouse's
// edge scrolling and its cursor shapes, following a walking man, the cursor keys, the preview
// map's and name labels' placement (recorded panel draws), and the world map's point names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/data/game_data_hooks.h"
#include "game/data/message_class.h"
#include "game/field/big_map_control.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/map_fixture.h"
#include "tests/game/screens/cursor_icon_fixture.h"

namespace wq7::test {
namespace {

using sampledata::SampleMapData;

// A general menu over an empty panel table whose panels come from a small table (x, y, width,
// height by number) and whose draws are recorded.
class MapViewRecordingMenu : public GeneralMenu {
 public:
  struct Draw {
    int nPanel, x, y;
  };
  bool ShowPanelAt(int x, int y, int nPanel, CQKSurface*) override {
    if (!m_Panels.count(nPanel)) return false;
    m_Draws.push_back({nPanel, x, y});
    return true;
  }
  bool ShowPanelOffset(int dx, int dy, int nPanel, CQKSurface* pSurface) override {
    return m_Panels.count(nPanel) && ShowPanelAt(m_Panels[nPanel].left + dx, m_Panels[nPanel].top + dy, nPanel, pSurface);
  }
  bool GetPanelSize(int nPanel, int* pnWidth, int* pnHeight) override {
    const bool bKnown = m_Panels.count(nPanel) != 0;
    *pnWidth = bKnown ? m_Panels[nPanel].right : -1;
    *pnHeight = bKnown ? m_Panels[nPanel].bottom : -1;
    return bKnown;
  }
  std::vector<Draw> Of(int nPanel) const {
    std::vector<Draw> out;
    for (const Draw& d : m_Draws)
      if (d.nPanel == nPanel) out.push_back(d);
    return out;
  }
  std::map<int, RECT> m_Panels;  // left, top, width, height
  std::vector<Draw> m_Draws;
};

class MapViewTest : public MapTest {
 protected:
  MapViewTest() { SetTestClock(100000); }
  ~MapViewTest() override {
    g_GameState = GameStateStruct{};
    delete g_pMouseCursor, g_pMouseCursor = nullptr;
    delete g_pGuiMouse, g_pGuiMouse = nullptr;
    delete g_pGeneralMenu, g_pGeneralMenu = nullptr;
    delete g_pBigMapControl, g_pBigMapControl = nullptr;
    std::memcpy(MenuLoactionFileName, m_szSaved[0], sizeof m_szSaved[0]);
    std::memcpy(MenuLoactionFileIdStr, m_szSaved[1], sizeof m_szSaved[1]);
    std::memcpy(GeneralMenuFileName, m_szSaved[2], sizeof m_szSaved[2]);
    ClearTestClock();
  }
  // Drops the map and its link table before another is made.
  void Drop() {
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
  }
  // A scrolling map of w x h (record flag 14 set) as map 1.
  MapClass& Wide(int w, int h, int bHalfSpeed = 0) {
    MapRecordStruct r = TestMapRecord(1, "one");
    r.bScroll = 1;
    r.bHalfSpeed = bHalfSpeed;
    SampleMapData d = SampleMapData::Blank(w, h);
    d.nBlockWidth = d.nBlockHeight = 200;
    return LoadOne(d, r);
  }
  MapViewRecordingMenu& Menu() {
    std::memcpy(m_szSaved[0], MenuLoactionFileName, sizeof m_szSaved[0]);
    std::memcpy(m_szSaved[1], MenuLoactionFileIdStr, sizeof m_szSaved[1]);
    std::memcpy(m_szSaved[2], GeneralMenuFileName, sizeof m_szSaved[2]);
    m_Dir.Write("Data/Panels.dat", LeWriter().Fixed("Test Panels", 40).I32(0).str());
    std::strcpy(MenuLoactionFileName, "Data\\Panels.dat");
    std::strcpy(MenuLoactionFileIdStr, "Test Panels");
    std::strcpy(GeneralMenuFileName, "Data\\NoMenu.dat");
    auto* pMenu = new MapViewRecordingMenu;
    g_pGeneralMenu = pMenu;
    return *pMenu;
  }
  static std::pair<int, int> View(const MapClass& map) {
    int x = 0, y = 0;
    map.GetViewOrigin(&x, &y);
    return {x, y};
  }
  char m_szSaved[3][kDesignTextSize] = {};
};

TEST_F(MapViewTest, SetAndCentreKeepTheViewInsideTheMap) {
  MapClass& map = Wide(1600, 1000);
  struct Case {
    int x, y, wantX, wantY;
  };
  for (const Case& c : {Case{100, 50, 100, 50}, Case{5000, 5000, 800, 400}, Case{-9, -9, 0, 0}}) {
    map.SetViewOrigin(c.x, c.y);
    EXPECT_EQ(View(map), std::make_pair(c.wantX, c.wantY)) << c.x;
  }
  map.CentreViewOn(1000, 500);
  EXPECT_EQ(View(map), std::make_pair(600, 200));
  map.CentreViewOn(100, 990);
  EXPECT_EQ(View(map), std::make_pair(0, 400));
  ASSERT_NE(g_GameDataHooks.pfnMapCenterView, nullptr);
  g_GameDataHooks.pfnMapCenterView(&map, 1000, 500);
  EXPECT_EQ(View(map), std::make_pair(600, 200)) << "the game data's link centres through the map";
  Drop();
  MapClass& narrow = Wide(400, 300);
  narrow.SetViewOrigin(50, 50);
  EXPECT_EQ(View(narrow), std::make_pair(0, 0)) << "a map smaller than the screen";
}

TEST_F(MapViewTest, ScrollingStepsTowardsATargetOncePerInterval) {
  MapClass& map = Wide(1600, 1000);
  map.SetViewOrigin(100, 100);
  EXPECT_EQ(map.ScrollViewTowards(105, 100), 1) << "5 pixels: one call";
  g_GameState.Reserved92 = 4;
  EXPECT_EQ(map.ScrollViewTowards(125, 100), 0);
  EXPECT_EQ(View(map), std::make_pair(117, 100)) << "step 8 + 4";
  EXPECT_EQ(map.ScrollViewTowards(125, 100), 1);
  g_GameState.Reserved92 = 0;
  g_GameState.KeyRepeatDelay1 = 50;
  EXPECT_EQ(map.ScrollViewTowards(200, 100), 0);
  EXPECT_EQ(View(map), std::make_pair(133, 100));
  AdvanceTestClock(49);
  EXPECT_EQ(map.ScrollViewTowards(200, 100), 0);
  EXPECT_EQ(View(map), std::make_pair(133, 100)) << "inside the interval the view stays";
  AdvanceTestClock(1);
  map.ScrollViewTowards(200, 100);
  EXPECT_EQ(View(map), std::make_pair(141, 100));
}

TEST_F(MapViewTest, EdgeScrollingMovesByTheMarginAndShowsTheDirection) {
  g_pMouseCursor = new MouseCursorClass(CursorIconBuffer(), "WQ7Cursor", 1);
  MapClass& map = Wide(1600, 1000);
  struct Case {
    int mx, my, bWide;
    int wantMoved, wantX, wantY, wantShape;
  };
  const Case cases[] = {
      {400, 300, 0, 0, 200, 200, -1},  {108, 300, 1, 0, 200, 200, -1}, {107, 300, 1, 1, 192, 200, 10},
      {8, 300, 0, 0, 200, 200, -1},    {7, 300, 0, 1, 192, 200, 10},   {0, 0, 0, 1, 192, 192, 11},
      {799, 0, 0, 1, 208, 192, 3},     {799, 300, 0, 1, 208, 200, 4},  {799, 599, 0, 1, 208, 208, 5},
      {400, 599, 0, 1, 200, 208, 8},   {0, 599, 0, 1, 192, 208, 9},    {400, 0, 0, 1, 200, 192, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " wide " << c.bWide);
    map.SetViewOrigin(200, 200);
    g_pMouseCursor->SetCursorType(1);
    EXPECT_EQ(map.EdgeScroll(c.mx, c.my, 0, c.bWide), c.wantMoved);
    EXPECT_EQ(View(map), std::make_pair(c.wantX, c.wantY));
    EXPECT_EQ(g_pMouseCursor->GetSequence(), c.wantMoved ? c.wantShape : 1);
  }
  map.SetViewOrigin(0, 0);
  EXPECT_EQ(map.EdgeScroll(0, 0, 0, 0), 0) << "nothing to scroll at the corner";
  g_GameState.KeyRepeatDelay1 = 50;
  map.SetViewOrigin(200, 200);
  AdvanceTestClock(50);
  EXPECT_EQ(map.EdgeScroll(0, 300, 0, 0), 1);
  EXPECT_EQ(map.EdgeScroll(0, 300, 0, 0), 1) << "the shape is set, the move undone";
  EXPECT_EQ(View(map), std::make_pair(192, 200));
}

TEST_F(MapViewTest, HalfSpeedAndFixedMapsDoNotScroll) {
  g_pGuiMouse = new GuiMouse(nullptr);
  g_pGuiMouse->SetCursorPos(400, 300);
  MapClass& map = Wide(1600, 1000, 1);
  map.SetViewOrigin(200, 200);
  EXPECT_EQ(map.EdgeScroll(0, 0, 1, 0), 0);
  EXPECT_EQ(map.MoveCursorByKey(79, 8, 1), 0);
  EXPECT_EQ(View(map), std::make_pair(200, 200));
  MapRecordStruct fixed = TestMapRecord(1);
  Drop();
  MapClass& still = LoadOne(SampleMapData::Blank(1600, 1000), fixed);
  still.SetViewOrigin(200, 200);
  EXPECT_EQ(still.EdgeScroll(0, 0, 0, 0), 0) << "scroll flag 0";
  EXPECT_EQ(still.EdgeScroll(0, 0, 1, 0), 1) << "forced";
}

TEST_F(MapViewTest, CursorKeysMoveThePointerWithinTheScreen) {
  g_pGuiMouse = new GuiMouse(nullptr);
  MapClass& map = Wide(1600, 1000);
  struct Case {
    int nKey, x0, y0, wantX, wantY;
  };
  const Case cases[] = {{79, 4, 100, 0, 108},   {207, 50, 50, 42, 58},  {71, 50, 50, 42, 42}, {81, 796, 596, 800, 600},
                        {200, 50, 3, 50, 0},    {205, 50, 50, 58, 50},  {72, 10, 10, 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nKey);
    g_pGuiMouse->SetCursorPos(c.x0, c.y0);
    EXPECT_EQ(map.MoveCursorByKey(c.nKey, 8, 0), 1);
    EXPECT_EQ(g_pGuiMouse->GetX(), c.wantX);
    EXPECT_EQ(g_pGuiMouse->GetY(), c.wantY);
  }
  EXPECT_EQ(map.MoveCursorByKey(28, 8, 0), 0) << "Enter is no direction";
}

TEST_F(MapViewTest, TheViewFollowsAManOnlyOutsideTheDeadZone) {
  MapClass& map = Wide(1600, 1000);
  struct Case {
    int ox, oy, nx, ny, wantX, wantY;
  };
  // View (400, 200): screen centre is map (800, 500); dead zones 40 across and 30 down.
  const Case cases[] = {
      {800, 500, 810, 500, 400, 200},  // inside the zone
      {830, 500, 840, 500, 410, 200},  // right of the zone, moving away
      {830, 500, 820, 500, 400, 200},  // right of the zone, moving back
      {700, 500, 690, 500, 390, 200},  // left of the zone, moving away
      {700, 500, 710, 500, 400, 200},  // left of the zone, moving back
      {800, 500, 800, 510, 400, 200},  // inside vertically
      {800, 530, 800, 540, 400, 210},  // below, moving away
  };
  ASSERT_NE(g_GameDataHooks.Movement.pfnMapFollowMan, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << "," << c.oy << " -> " << c.nx << "," << c.ny);
    map.SetViewOrigin(400, 200);
    g_GameDataHooks.Movement.pfnMapFollowMan(&map, c.nx, c.ny, c.ox, c.oy, 0, 0);
    EXPECT_EQ(View(map), std::make_pair(c.wantX, c.wantY));
  }
}

TEST_F(MapViewTest, NameLabelsStandAboveTheirPointAndHoverNamesAtTheCursor) {
  MapViewRecordingMenu& menu = Menu();
  menu.m_Panels[42] = {5, 7, 120, 25};
  g_pGuiMouse = new GuiMouse(nullptr);
  MapRecordStruct one = TestMapRecord(1, "one"), two = TestMapRecord(2, "two");
  MakeMap({one, two});
  PutMapData(1, SampleMapData::Blank(64, 48));
  ASSERT_EQ(m_pMap->LoadMap(1), 1);
  m_pMap->DrawNameLabel(300, 200, 2);
  EXPECT_TRUE(menu.m_Draws.empty()) << "the name-label mode is off";
  g_GameState.MapDisplayOption = 1;
  for (int bad : {-1, 801}) m_pMap->DrawNameLabel(bad, 200, 2);
  m_pMap->DrawNameLabel(300, 601, 2);
  m_pMap->DrawNameLabel(300, 200, 3);
  EXPECT_TRUE(menu.m_Draws.empty()) << "off the screen or no such map";
  m_pMap->DrawNameLabel(300, 203, 2);
  ASSERT_EQ(menu.m_Draws.size(), 1u);
  // y - 1.1 x 25 = 175.5 in single precision, truncated.
  EXPECT_EQ(menu.m_Draws[0].x, 5 + 300 - 60);
  EXPECT_EQ(menu.m_Draws[0].y, 7 + static_cast<int>(203 - 1.1f * 25));
  EXPECT_EQ(menu.m_Draws[0].y, 7 + 175);
  // The hover name stands at the cursor while the label mode is off.
  menu.m_Draws.clear();
  m_pMap->DrawHoverName(1, 2);
  EXPECT_TRUE(menu.m_Draws.empty());
  g_GameState.MapDisplayOption = 0;
  g_pGuiMouse->SetCursorPos(10, 10);
  m_pMap->DrawHoverName(1, 2);
  ASSERT_EQ(menu.m_Draws.size(), 1u);
  EXPECT_EQ(menu.m_Draws[0].x, 5 + 60 - 60) << "kept half a panel inside the screen";
  EXPECT_EQ(menu.m_Draws[0].y, 7 + 0);
  menu.m_Draws.clear();
  m_pMap->DrawHoverName(2, 1);
  EXPECT_TRUE(menu.m_Draws.empty()) << "no world-map name without the world map";
}

TEST_F(MapViewTest, ThePreviewWindowIsCentredInItsFrameAndMovesThePointsAtTheEdge) {
  MapViewRecordingMenu& menu = Menu();
  menu.m_Panels[84] = {0, 0, 180, 140};
  menu.m_Panels[85] = {0, 0, 180, 140};
  menu.m_Panels[817] = {-2, -2, 5, 5};
  MapRecordStruct r = TestMapRecord(1);
  AddLink(r, 1, 1900, 500, 1940, 540);  // preview point (192, 52)
  AddLink(r, 1, 100, 100, 140, 140);    // (12, 12): left of the window
  MapClass& map = LoadOne(SampleMapData::Blank(2000, 1000), r);
  g_GameState.DisplaySwitch = 1;
  map.m_Preview.bNoPreview = 0;  // a 200 x 100 preview (its pixels are the map texture's)
  map.m_Preview.nWidth = 200, map.m_Preview.nHeight = 100;
  map.SetViewOrigin(1200, 400);
  EXPECT_EQ(map.DrawPreviewMap(1500, 700, 10, 20, nullptr), 1);
  EXPECT_EQ(map.m_Preview.nScrollX, 40) << "120 + 160 > 200: the window ends at the picture's edge";
  EXPECT_EQ(map.m_Preview.nScrollY, 0);
  EXPECT_EQ(map.m_Preview.nDrawX, 10 + (180 - 160) / 2);
  EXPECT_EQ(map.m_Preview.nDrawY, 20 + (140 - 100) / 2);
  ASSERT_EQ(menu.Of(85).size(), 1u);
  EXPECT_EQ(menu.Of(85)[0].x, 10);
  ASSERT_EQ(menu.Of(817).size(), 1u) << "only the link inside the window";
  EXPECT_EQ(menu.Of(817)[0].x, -2 + 20 + 192 - 40);
  EXPECT_EQ(menu.Of(817)[0].y, -2 + 40 + 52 - 0);
  ASSERT_EQ(menu.Of(84).size(), 1u);
  EXPECT_EQ(menu.m_Draws.back().nPanel, 84) << "the frame comes last";
  g_GameState.DisplaySwitch = 0;
  EXPECT_EQ(map.DrawPreviewMap(1500, 700, 10, 20, nullptr), 0) << "the option is off";
}

TEST_F(MapViewTest, TheWorldMapNamesThePointOfASmallMap) {
  MakeMap({TestMapRecord(1)});
  g_pBigMapControl = new BigMapControl;
  EXPECT_EQ(g_pBigMapControl->GetBigMap()->m_iMapKind, 1);
  EXPECT_EQ(g_pBigMapControl->GetSmallMapPointName(2), nullptr) << "the world table is not loaded";
  LeWriter body;
  for (auto [key, name] : {std::pair{3, "first"}, {2, "second"}, {2, "third"}}) {
    WorldMapRecordStruct w{};
    w.nSmallMap = key;
    std::snprintf(w.szName, sizeof w.szName, "%s", name);
    body.Bytes(std::string_view(reinterpret_cast<const char*>(&w), sizeof w));
  }
  PutTable(BigMapLinkFileName, BigMapLinkFileIdStr, "Data\\BigMapLink.dat", "WorldId", TableFile("WorldId", 3, body));
  g_pMapLink->LoadWorldLinkTable();
  EXPECT_STREQ(g_pBigMapControl->GetSmallMapPointName(2), "second") << "the first record of the key";
  EXPECT_EQ(g_pBigMapControl->GetSmallMapPointName(4), nullptr);
  g_pBigMapControl->ClearRedrawFlag();
  g_pBigMapControl->Restore();
  EXPECT_EQ(g_pBigMapControl->GetRedrawFlag(), 1);
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

TEST_F(MapViewTest, TheNamePanelMovesUpWithoutAPreviewAndToTheRightSide) {
  MapViewRecordingMenu& menu = Menu();
  menu.m_Panels[84] = {0, 0, 180, 140};
  menu.m_Panels[85] = {0, 0, 180, 140};
  menu.m_Panels[39] = {8, 142, 160, 28};
  menu.m_Panels[40] = {8, 142, 150, 28};
  MapClass& map = Wide(1600, 1000);
  struct Case {
    int bOption, nSide, wantX, wantY;
  };
  // No preview picture: the panel moves up by the frame's height.
  map.m_Preview.bNoPreview = 1;
  for (const Case& c : {Case{1, 1, 8, 142 - 140}, Case{0, 0, 8 + 800 - 150, 142 - 140}}) {
    g_GameState.DisplaySwitch = c.bOption;
    menu.m_Draws.clear();
    map.DrawMapInfo(500, 500, 0, 0, c.nSide, nullptr);
    ASSERT_EQ(menu.Of(39).size(), 1u);
    EXPECT_EQ(menu.Of(39)[0].x, c.wantX);
    EXPECT_EQ(menu.Of(39)[0].y, c.wantY);
    EXPECT_TRUE(menu.Of(84).empty());
  }
  // With a preview shown it stays in place under the preview.
  map.m_Preview.bNoPreview = 0;
  map.m_Preview.nWidth = 160, map.m_Preview.nHeight = 100;
  g_GameState.DisplaySwitch = 1;
  menu.m_Draws.clear();
  map.DrawMapInfo(500, 500, 0, 0, 1, nullptr);
  ASSERT_EQ(menu.Of(39).size(), 1u);
  EXPECT_EQ(menu.Of(39)[0].y, 142);
  EXPECT_EQ(menu.Of(84).size(), 1u);
}

TEST_F(MapViewTest, MapTextReplacesItsLastMessageAtTheMapPoint) {
  MessageClass messages;
  g_pMessageClass = &messages;
  MapClass& map = Wide(1600, 1000);
  map.SetViewOrigin(100, 50);
  map.ShowMapText(10, 30);
  map.ShowMapText(40, 60);
  EXPECT_EQ(messages.GetActiveCount(), 1);
  const MessageStruct* pLast = nullptr;
  for (int id = 1; id <= kMaxFloatingMessages; ++id)
    if (messages.IsMessageActive(id)) pLast = messages.GetMessage(id);
  ASSERT_NE(pLast, nullptr);
  EXPECT_EQ(pLast->nFlags, 4);
  EXPECT_EQ(pLast->nMsgIndex, 10);
  EXPECT_EQ(pLast->x, 140);
  EXPECT_EQ(pLast->y, 90);
  EXPECT_EQ(pLast->nLifeTime, 1500);
  g_pMessageClass = nullptr;
}

TEST_F(MapViewTest, AMergedImageFileWithAnotherIdEndsTheProgram) {
  for (const char* pszFile : {"MergeImage\\BottomLayer.Img", "MergeImage\\PreviewMap.Img"}) {
    SCOPED_TRACE(pszFile);
    PutEmptyMapImageFiles(m_Dir);
    PutFile(pszFile, sampledata::MergedMapImageBytes("WQ7Other", {}));
    const FatalOutcome out = RunFatal([] { MapBaseClass base(0); });
    EXPECT_EQ(out.message, pszFile);
    EXPECT_EQ(out.code, FILE_ERROR_FORMAT);
  }
}

}  // namespace
}  // namespace wq7::test
