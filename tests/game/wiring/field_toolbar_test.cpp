// The map toolbar on the walking field of the real game: a click on a button acts, entering the
// workshop switches the toolbar to its workshop buttons, and leaving the main menu clears the
// field's stale walking input.
#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "platform/win32/win_input.h"
#include "game/field/people_class.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/windows/window_services.h"
#include "tests/game/wiring/wired_game.h"

namespace wq7::test {
namespace {

MapToolBarWnd& Bar() { return g_pMenuSelect->GetToolBar(); }

int ButtonOfKind(int nKind) {
  for (int i = 0; i < Bar().GetButtonCount(); ++i)
    if (Bar().GetButtonKind(i) == nKind) return i;
  return -1;
}

class FieldToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWiredGame()); }
  void TearDown() override { EndWiredGame(); }
};

TEST_F(FieldToolbarTest, AClickOnTheTipsButtonTogglesTheTips) {
  ASSERT_NE(g_pMenuSelect, nullptr);
  WiredFrames(2);  // the field's frames lay the toolbar out for the story flags
  const int i = ButtonOfKind(MapToolBarWnd::kTips);
  ASSERT_GE(i, 0);
  const int x = Bar().GetX() + MapToolBarWnd::kButtonSize * i + MapToolBarWnd::kButtonSize / 2;
  const int y = Bar().GetY() + MapToolBarWnd::kButtonSize / 2;
  const int bBefore = g_bTipsOn;

  WiredClick(x, y);
  WiredFrames(2);
  EXPECT_NE(g_bTipsOn, bBefore);
  EXPECT_EQ(g_GameState.GameMode, 2) << "the click stays on the toolbar";
  WiredFrames(30);
  WiredClick(x, y);
  WiredFrames(2);
  EXPECT_EQ(g_bTipsOn, bBefore);
}

TEST_F(FieldToolbarTest, EnteringTheWorkshopByCommandShowsTheWorkshopButtonsOnly) {
  ASSERT_FALSE(Bar().IsWorkshopMode());
  g_pPeople->RunEventCommand(951, 0, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 60);
  EXPECT_TRUE(Bar().IsWorkshopMode());
  EXPECT_EQ(ButtonOfKind(MapToolBarWnd::kTips), -1);
}

TEST_F(FieldToolbarTest, LeavingTheMainMenuClearsTheFieldsWalkingInput) {
  WiredKey(VK_ESCAPE);
  ASSERT_TRUE(WiredFramesUntil([] { return g_GameState.GameMode == 46; }, 60));
  WiredFrames(20);
  const int nResets = g_pPeople->m_nInputResets;
  WiredClick(960, 24);  // the menu's close button
  ASSERT_TRUE(WiredFramesUntil([] { return g_GameState.GameMode == 2; }, 60));
  EXPECT_GT(g_pPeople->m_nInputResets, nResets);
}

TEST_F(FieldToolbarTest, EscOpensTheMainMenuBuiltForTheRunningEdition) {
  ASSERT_NE(g_pMainMenuSelect, nullptr);
  const int nEdition = g_GameState.Edition;
  g_GameState.Edition = 1 - nEdition;
  WiredKey(VK_ESCAPE);
  const bool bOpened = WiredFramesUntil([] { return g_GameState.GameMode == 46; }, 60);
  const int nBuiltFor = g_pMainMenuSelect->GetLayoutEdition();
  g_GameState.Edition = nEdition;
  ASSERT_TRUE(bOpened);
  EXPECT_EQ(nBuiltFor, 1 - nEdition);
}

}  // namespace
}  // namespace wq7::test
