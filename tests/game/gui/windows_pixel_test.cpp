// The in-map windows drawn headless on the 2D layer from the sample data set's pictures
// (UI, Map folder): the map toolbar at the bottom-right corner, the window manager's tool tip box and
// a notice in the bottom-left strip; and the confirmation window on its own surface.
// WQ7_WINDOWS_FRAME=<file.ppm> saves the toolbar frame for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/gfx/surface_ops.h"
#include "game/core/gui_mouse.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/windows/window_services.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// The stand-in's picture drawing with the sizes of the panels the windows measure.
struct SizedPanels : MenuPanels {
  int GetPanelSize(int nPanel, int* w, int* h) override {
    *w = nPanel == 741 ? 120 : nPanel == 776 ? 40 : 0;
    *h = nPanel == 42 ? 20 : nPanel == 741 ? 60 : nPanel == 776 ? 16 : 0;
    return *w || *h;
  }
  int GetPanelPosition(int nPanel, int* x, int* y) override {
    *x = nPanel == 776 ? 40 : -1;
    *y = nPanel == 776 ? 40 : -1;
    return nPanel == 776;
  }
};

class WindowPixelTest : public ScreenFixture {
 protected:
  void SetUp() override {
    m_nScreenWidth = 320;
    m_nScreenHeight = 240;
    ScreenFixture::SetUp();
    fs::create_directories(m_Dir.path() / "UI");
    fs::copy(SampleDataSet(WQ7_SAMPLEDATA_EXE) / "UI" / "Map", m_Dir.path() / "UI" / "Map");
    FlushWin32PathCache();
    SetMenuPanels(&m_Panels);
    GuiMouse::Create(nullptr);
    FillSurfaceRect(GetBackSurface(), nullptr, 0);
  }
  void TearDown() override {
    GuiMouse::Release();
    m_Panels.ReleasePictures();
    SetMenuPanels(nullptr);
    FlushWin32PathCache();
    ScreenFixture::TearDown();
  }
  Rgb At(int x, int y) {
    int w = 0, h = 0;
    const std::vector<WORD> px = BackBufferPixels(&w, &h);
    const WORD p = px[static_cast<size_t>(y) * w + x];
    return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
  }
  void ExpectColour(int x, int y, Rgb want) {
    const Rgb got = At(x, y);
    EXPECT_NEAR(got.r, want.r, 8) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 8) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 8) << x << "," << y;
  }
  void SaveFrame() {
    const char* path = std::getenv("WQ7_WINDOWS_FRAME");
    if (!path) return;
    std::FILE* f = std::fopen(path, "wb");
    std::fprintf(f, "P6 %d %d 255\n", m_nScreenWidth, m_nScreenHeight);
    for (int y = 0; y < m_nScreenHeight; ++y)
      for (int x = 0; x < m_nScreenWidth; ++x) {
        const Rgb c = At(x, y);
        std::fputc(c.r, f), std::fputc(c.g, f), std::fputc(c.b, f);
      }
    std::fclose(f);
  }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  SizedPanels m_Panels;
};

TEST_F(WindowPixelTest, ToolbarButtonsSitInTheBottomRightCorner) {
  MapToolBarWnd bar;  // map (on), tips (on), close/open
  ASSERT_EQ(bar.GetX(), 320 - (2 * 27 + 16));
  g_pGuiMouse->SetCursorPos(bar.GetX() + 27 + 5, 230);  // hover the tips button
  bar.MsgProc(WM_MOUSEMOVE, 0, 0);
  bar.Draw();
  SaveFrame();
  const int x = bar.GetX(), y = bar.GetY();
  ExpectColour(x + 3, y + 3, {46, 93, 46});         // TL_MAP002: the map face
  ExpectColour(x + 27 + 3 - 1, y + 3 - 1, {170, 150, 60});  // TL_Tip001, hovered: one pixel up-left
  ExpectColour(x + 54 + 3, y + 3, {120, 40, 40});   // TL_Close001
  ExpectColour(x - 2, y + 3, {0, 0, 0});            // nothing left of it
  ExpectColour(x + 54 + 31, y, {0, 0, 0});         // the corner is the colour key: the screen shows
}

TEST_F(WindowPixelTest, ToolTipBoxIsFilledInItsColourAndKeptOnScreen) {
  WndManager manager;
  manager.SetToolTip(2, 100, "tip");
  manager.Render();
  ExpectColour(0, 85, {255, 245, 205});  // pushed right to the screen's left edge
  ExpectColour(2, 78, {255, 245, 205});  // two rows above the top
  ExpectColour(2, 77, {0, 0, 0});
  ExpectColour(2, 100, {0, 0, 0});
  manager.MsgProc(WM_MOUSEMOVE, 0, 0);  // a message clears the tool tip
  FillSurfaceRect(GetBackSurface(), nullptr, 0);
  manager.Render();
  ExpectColour(0, 85, {0, 0, 0});
}

TEST_F(WindowPixelTest, NoticeShowsInTheBottomLeftStrip) {
  g_bTipsOn = 1;
  BubbleManager log;
  log.AddBubble("notice", 0, 0);
  log.Render();
  ExpectColour(150, 240 - 15, {30, 40, 70});
  ExpectColour(0, 240 - 30, {200, 180, 120});  // its frame
  ExpectColour(308, 239, {200, 180, 120});
  ExpectColour(309, 240 - 15, {0, 0, 0});
  ExpectColour(150, 240 - 31, {0, 0, 0});
}

TEST_F(WindowPixelTest, ConfirmationWindowConfirmsOnPressAndHidesOnRelease) {
  MenuSelect select;
  MakeSureWnd& wnd = select.GetMakeSure();
  ASSERT_EQ(select.InitWindow(g_nMakeSureWndId), 1);  // 120 x 60, centred: (100, 90)
  select.ShowWindow(g_nMakeSureWndId);
  g_pGuiMouse->SetCursorPos(100 + 40 + 5, 90 + 40 + 5);  // on the button
  EXPECT_EQ(wnd.IsMouseOver(), 1);
  select.TranslateMessage(WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(select.MsgProc(WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(wnd.IsConfirmed(), 1);
  select.TranslateMessage(WM_LBUTTONUP, 0, 0);
  select.MsgProc(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(select.IsWindowShown(g_nMakeSureWndId), 0);
  select.Render();  // hidden: nothing drawn over the screen
  ExpectColour(150, 120, {0, 0, 0});
}

}  // namespace
}  // namespace wq7::test
