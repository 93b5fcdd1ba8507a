// The reference check of the older 2D pages' frames: the started game's back buffer is read
// (and saved as a PNG under WQ7_SAVE_FRAMES_DIR), a rectangle of it is cut out and compared with
// a reference image of tests/game/screens/reference (WQ7_UPDATE_REFERENCES=1 rewrites it).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/gui/panels/general_menu.h"
#include "game/screens/old_menu_host.h"
#include "tests/game/gui/reference_image.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {

// The back buffer cleared to black, so that only what a page draws lies in its frame.
inline void ClearOldPageScreen() {
  const WORD wBlack = 0;
  FillSurfaceColor(GetBackSurface(), &wBlack);
}

// The screen's pixels of the rectangle (x, y, w, h), as 0xFFRRGGBB rows.
inline std::vector<DWORD> CutOldPageFrame(const std::vector<DWORD>& screen, UINT width, int x, int y, int w, int h) {
  std::vector<DWORD> cut;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) cut.push_back(screen[static_cast<size_t>(row) * width + col] | 0xFF000000u);
  return cut;
}

// The older pages' fixture: the headless game on the sample data set at 1024 x 768 started
// once for each suite with the test clock at 100 s, and the page's host of each test (a test
// sets the party its page shows).
class OldPageFixture : public GameFixture {
 protected:
  static void SetUpTestSuite() {
    StartSuiteGame("MAP=1 /w /sWidth=1024 /sHeight=768", [] { SetTestClock(100000); });
  }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override {
    ASSERT_TRUE(SuiteGameRunning());
    ASSERT_NE(g_pGeneralMenu, nullptr);
  }
  void TearDown() override { m_Host.Stop(); }
  // The frame's texts go out (the frame end's step), the screen is read and the rectangle
  // compared with the reference of that name.
  static void ExpectOldPageFrame(const char* pszName, int x, int y, int w, int h) {
    DrawGlobalFontText();
    UINT width = 0;
    const std::vector<DWORD> screen = ReadScreen(pszName, &width);
    ASSERT_FALSE(screen.empty());
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), CutOldPageFrame(screen, width, x, y, w, h),
                           (std::string(WQ7_SCREENS_REFERENCE_DIR "/") + pszName).c_str(),
                           std::filesystem::current_path(), static_cast<UINT>(w), static_cast<UINT>(h));
  }
  // The screen's pixel at (x, y) as 0xRRGGBB, after the frame's texts went out.
  static DWORD OldPagePixel(int x, int y) {
    UINT width = 0;
    const std::vector<DWORD> screen = ReadScreen("old_page_probe.png", &width);
    return screen.empty() ? 0 : screen[static_cast<size_t>(y) * width + x] & 0xFFFFFFu;
  }

  OldMenuHost m_Host;
};

}  // namespace wq7::test
