// The preview map and the world map in the started game (headless, on the sample data set):
// a 200 x 100 preview shows its 160 x 100 window centred in panel 84 with the red role marker,
// and the world-map control is the real one (no stand-in line). WQ7_SAVE_FRAMES_DIR=<folder>
// saves the frame as map_preview.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/field/big_map_control.h"
#include "game/field/map_class.h"
#include "game/gui/panels/general_menu.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class MapPreviewRenderTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    testing::internal::CaptureStderr();
    const int nStarted = StartGame("MAP=0 /w");
    m_Log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(nStarted, 1);
  }
  void TearDown() override {
    g_GameState.DisplaySwitch = 0;
    EndGame();
  }
  std::string m_Log;
};

// Colour of preview pixel (x, y): red x, green y, blue 200 (0xRRGGBB).
DWORD PreviewColour(int x, int y) { return static_cast<DWORD>(x) << 16 | static_cast<DWORD>(y * 2) << 8 | 200; }

TEST_F(MapPreviewRenderTest, APreviewShowsItsWindowCentredInTheFrameWithTheRoleMarker) {
  ASSERT_NE(g_pMapData, nullptr);
  ASSERT_EQ(g_pMapData->LoadMap(1), 1);
  EXPECT_EQ(g_pMapData->m_Preview.nWidth, 128) << "the sample preview of map 1 (1280 / 10)";
  // A 200 x 100 picture of our own in the map texture.
  std::vector<BYTE> bgr(200 * 100 * 3);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const DWORD c = PreviewColour(x, y);
      BYTE* p = &bgr[(static_cast<size_t>(y) * 200 + x) * 3];
      p[0] = static_cast<BYTE>(c), p[1] = static_cast<BYTE>(c >> 8), p[2] = static_cast<BYTE>(c >> 16);
    }
  CWQGraphics* pGraphics = GetWQGraphics();
  ASSERT_NE(pGraphics->GetMapBufferSurface(), nullptr);
  ASSERT_EQ(pGraphics->CopyTrueColorImageToSurface(200, 100, bgr.data(), pGraphics->GetMapBufferSurface()), 1);
  g_pMapData->m_Preview.nWidth = 200, g_pMapData->m_Preview.nHeight = 100;
  g_GameState.DisplaySwitch = 1;
  g_pMapData->SetViewOrigin(0, 0);
  int nFrameW = 0, nFrameH = 0;
  ASSERT_TRUE(g_pGeneralMenu->GetPanelSize(84, &nFrameW, &nFrameH));
  pGraphics->ClearBackBufferOnly(0xFF000000);
  // The role at map (300, 200): preview point (30, 20).
  ASSERT_EQ(g_pMapData->DrawPreviewMap(300, 200, 10, 20, GetWorkSurface()), 1);
  ShowGameFrame();
  UINT nWidth = 0;
  const std::vector<DWORD> screen = ReadScreen("map_preview.png", &nWidth);
  ASSERT_FALSE(screen.empty());
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * nWidth + x]; };
  const int dx = 10 + (nFrameW - 160) / 2, dy = 20 + (nFrameH - 100) / 2;
  EXPECT_EQ(g_pMapData->m_Preview.nDrawX, dx);
  EXPECT_EQ(g_pMapData->m_Preview.nDrawY, dy);
  // 16-bit pixels: each channel within 8 of the picture.
  auto near = [](DWORD got, DWORD want) {
    for (int s : {0, 8, 16})
      if (std::abs(static_cast<int>(got >> s & 0xFF) - static_cast<int>(want >> s & 0xFF)) > 8) return false;
    return true;
  };
  for (auto [x, y] : {std::pair{5, 5}, {159, 99}, {100, 80}, {0, 99}}) {
    SCOPED_TRACE(testing::Message() << "preview " << x << "," << y);
    EXPECT_TRUE(near(at(dx + x, dy + y), PreviewColour(x, y))) << std::hex << at(dx + x, dy + y);
  }
  EXPECT_FALSE(near(at(dx + 160, dy + 50), PreviewColour(160, 50))) << "the window is 160 wide";
  // The marker: 6 x 6 red around the role's point.
  for (auto [x, y] : {std::pair{27, 17}, {32, 22}, {30, 20}})
    EXPECT_EQ(at(dx + x, dy + y), 0xFF0000u) << x << "," << y;
  EXPECT_NE(at(dx + 34, dy + 20), 0xFF0000u);
}

TEST_F(MapPreviewRenderTest, TheWorldMapControlIsNoStandIn) {
  ASSERT_NE(g_pBigMapControl, nullptr);
  ASSERT_NE(g_pBigMapControl->GetBigMap(), nullptr);
  EXPECT_EQ(m_Log.find("stand-in: BigMapControl"), std::string::npos) << m_Log;
  EXPECT_EQ(g_pBigMapControl->GetSmallMapPointName(1), nullptr) << "the world table is loaded only on request";
}

}  // namespace
}  // namespace wq7::test
