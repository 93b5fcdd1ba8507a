// The walking field's map toolbar and preview map as a player uses them: M and the toolbar's map
// button hide and show the preview map in the corner (the game state's DisplaySwitch), the
// button's tool tip says which a click does, and a click on a toolbar button acts on the toolbar
// only: the lead stays where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_message.h"
#include "tests/game/field/village_play_fixture.h"
#include "tests/game/gui/reference_image.h"

namespace wq7::test {
namespace {

MapToolBarWnd& Bar() { return g_pMenuSelect->GetToolBar(); }

// The client point in the middle of the toolbar's button of the kind; (-1, -1) when it is not laid out.
POINT ButtonCentre(int nKind) {
  for (int i = 0; i < Bar().GetButtonCount(); ++i)
    if (Bar().GetButtonKind(i) == nKind)
      return {Bar().GetX() + MapToolBarWnd::kButtonSize * i + MapToolBarWnd::kButtonSize / 2,
              Bar().GetY() + MapToolBarWnd::kButtonSize / 2};
  return {-1, -1};
}

class FieldToolbarMapTest : public VillagePlayFixture {
 protected:
  void SetUp() override {
    VillagePlayFixture::SetUp();
    g_GameState.DisplaySwitch = 1;  // the settings' default, which the game main reads
    Frames(2);
  }
  // The screen's top-left corner, where the preview map stands.
  static std::vector<DWORD> PreviewCorner() {
    UINT w = 0;
    const std::vector<DWORD> screen = ReadScreen("field_preview_corner.png", &w);
    std::vector<DWORD> corner;
    for (UINT y = 0; y < 130 && !screen.empty(); ++y)
      for (UINT x = 0; x < 176; ++x) corner.push_back(screen[y * w + x]);
    return corner;
  }
};

TEST_F(FieldToolbarMapTest, MAndTheMapButtonHideAndShowThePreviewMap) {
  ASSERT_NE(g_pMenuSelect, nullptr);
  const int nNameLabels = g_GameState.MapDisplayOption;
  Frames(2);
  const std::vector<DWORD> shown = PreviewCorner();
  // M: the switch goes off and the corner shows the map beneath; M again brings it back.
  Key('M');
  Frames(2);
  EXPECT_EQ(g_GameState.DisplaySwitch, 0);
  EXPECT_EQ(g_GameState.MapDisplayOption, nNameLabels) << "the setup's name-label mode is another switch";
  EXPECT_GT(CountDifferentPixels(PreviewCorner(), shown, 8), 5000) << "the preview map is gone";
  Key('M');
  Frames(2);
  EXPECT_EQ(g_GameState.DisplaySwitch, 1);
  EXPECT_LT(CountDifferentPixels(PreviewCorner(), shown, 8), 50) << "the preview map is back";

  // The button: its tip names what a click does ("關閉地圖" close the map, "開啓地圖" open it).
  const CDefaultMessage messages;
  const POINT button = ButtonCentre(MapToolBarWnd::kMap);
  ASSERT_GE(button.x, 0);
  PointAt(button.x, button.y);
  Frames(2);
  ASSERT_NE(Bar().GetToolTip(), nullptr);
  EXPECT_STREQ(Bar().GetToolTip(), messages.GetString(1019));
  ClickAt(button.x, button.y);
  Frames(2);
  EXPECT_EQ(g_GameState.DisplaySwitch, 0);
  EXPECT_GT(CountDifferentPixels(PreviewCorner(), shown, 8), 5000) << "the preview map is gone";
  ASSERT_NE(Bar().GetToolTip(), nullptr);
  EXPECT_STREQ(Bar().GetToolTip(), messages.GetString(1008));
  FramesFor(400);
  ClickAt(button.x, button.y);
  Frames(2);
  EXPECT_EQ(g_GameState.DisplaySwitch, 1);
  EXPECT_LT(CountDifferentPixels(PreviewCorner(), shown, 8), 50) << "the preview map is back";
}

// The tip of the button next to the screen's right edge (the tips button) stands whole on the
// screen, over the button: its text is centred on the pointer as its box is, and kept on the
// screen with it.
TEST_F(FieldToolbarMapTest, TheTipOfTheLastButtonStaysOnTheScreen) {
  const POINT button = ButtonCentre(MapToolBarWnd::kTips);
  ASSERT_GE(button.x, 0);
  PointAt(button.x, button.y);
  Frames(2);
  ASSERT_NE(Bar().GetToolTip(), nullptr);
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("field_toolbar_tip.png", &w);
  ASSERT_FALSE(screen.empty());
  // The tip's row band, above the toolbar: the light strokes of its text.
  int nLeft = static_cast<int>(w), nRight = -1;
  for (int y = Bar().GetY() - 32; y < Bar().GetY() - 8; ++y)
    for (int x = 0; x < static_cast<int>(w); ++x) {
      const DWORD p = screen[static_cast<size_t>(y) * w + x];
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
    }
  ASSERT_GE(nRight, 0) << "the tip is written";
  EXPECT_LT(nRight, static_cast<int>(w) - 2) << "the text ends before the screen's edge";
  EXPECT_LT(nLeft, button.x) << "the text stands over its button";
}

// Clicks on the toolbar's buttons turn their switches and walk nobody: the lead does not set off
// to the corner under the pointer, and a second click does not end a walk.
TEST_F(FieldToolbarMapTest, AClickOnAToolbarButtonWalksNobody) {
  const int nKinds[] = {MapToolBarWnd::kMap, MapToolBarWnd::kTips, MapToolBarWnd::kMap, MapToolBarWnd::kTips};
  for (int nKind : nKinds) {
    SCOPED_TRACE(nKind);
    FramesFor(400);  // past the second-click window of the click before
    const POINT button = ButtonCentre(nKind);
    ASSERT_GE(button.x, 0);
    const int x0 = Lead()->m_PosX, y0 = Lead()->m_PosY;
    ClickAt(button.x, button.y);
    FramesFor(300);
    EXPECT_FALSE(Lead()->IsWalking());
    EXPECT_EQ(Lead()->m_PosX, x0);
    EXPECT_EQ(Lead()->m_PosY, y0);
  }
  EXPECT_EQ(g_GameState.DisplaySwitch, 1);
  EXPECT_EQ(g_bTipsOn, 1);
  // A click on the map beside the toolbar still walks.
  const POINT button = ButtonCentre(MapToolBarWnd::kMap);
  ClickAt(button.x - 200, button.y - 100);
  EXPECT_TRUE(Lead()->IsWalking());
}

}  // namespace
}  // namespace wq7::test
