// The map toolbar on the walking field of the real game: a click on a button acts, entering the
// workshop switches the toolbar to its workshop buttons, and leaving the main menu or a shop
// clears the field's stale walking input, so an arrow let go meanwhile walks the lead no more.
#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"
#include "game/data/role_man.h"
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

// The lead's position on the map.
POINT LeadAt() {
  POINT p{};
  int x = 0, y = 0;
  if (RoleManClass* pLead = g_pPeople->GetLeadRole()) pLead->GetPosition(&x, &y);
  p.x = x;
  p.y = y;
  return p;
}

void PlayInput(InputScript& s) {
  while (s.PlayFrame()) WiredFrame();
}

void RightClick(int x, int y) {
  POINT p{x, y};
  ClientToScreen(g_hMainWnd, &p);
  InputScript s;
  s.MouseMove(p.x, p.y).NextFrame().MouseButton(1, true).NextFrame().MouseButton(1, false).NextFrame();
  PlayInput(s);
}

// An arrow held on the field walks the lead; Esc opens the main menu while it is held; it is
// let go while the menu shows; the menu closes one of the player's ways. The lead then stands.
TEST_F(FieldToolbarTest, AnArrowHeldBeforeTheMainMenuDoesNotWalkTheLeadAfterItCloses) {
  enum class Close { kEsc, kRightClick, kCloseButton };
  for (const Close how : {Close::kEsc, Close::kRightClick, Close::kCloseButton}) {
    SCOPED_TRACE(static_cast<int>(how));
    const POINT start = LeadAt();
    InputScript walk;
    walk.KeyDown(VK_RIGHT).NextFrame();
    for (int i = 0; i < 8; ++i) walk.NextFrame();
    walk.KeyDown(VK_ESCAPE).NextFrame().KeyUp(VK_ESCAPE).NextFrame();
    PlayInput(walk);
    ASSERT_TRUE(WiredFramesUntil([] { return g_GameState.GameMode == 46; }, 60));
    EXPECT_NE(LeadAt().x, start.x) << "the held arrow walked the lead";
    WiredFrames(20);
    InputScript letGo;
    letGo.KeyUp(VK_RIGHT).NextFrame();
    PlayInput(letGo);
    WiredFrames(10);
    switch (how) {
      case Close::kEsc: WiredKey(VK_ESCAPE); break;
      case Close::kRightClick: RightClick(500, 400); break;
      case Close::kCloseButton: WiredClick(960, 24); break;
    }
    ASSERT_TRUE(WiredFramesUntil([] { return g_GameState.GameMode == 2; }, 60));
    WiredFrames(5);
    const POINT closed = LeadAt();
    WiredFrames(30);
    EXPECT_EQ(LeadAt().x, closed.x);
    EXPECT_EQ(LeadAt().y, closed.y);
  }
}

// A shop that a field command opens while an arrow walks the lead: the arrow is let go in the
// shop, which the player leaves by Esc; the field forgets the arrow.
TEST_F(FieldToolbarTest, AnArrowHeldWhenAShopOpensDoesNotWalkTheLeadAfterItCloses) {
  {
    InputScript walk;
    walk.KeyDown(VK_RIGHT).NextFrame();
    for (int i = 0; i < 4; ++i) walk.NextFrame();
    PlayInput(walk);
    g_pPeople->RunEventCommand(52, 1, 0, 0);
    ASSERT_EQ(g_GameState.GameMode, 47);
    WiredFrames(20);
    InputScript letGo;
    letGo.KeyUp(VK_RIGHT).NextFrame();
    PlayInput(letGo);
    WiredFrames(10);
    const int nResets = g_pPeople->m_nInputResets;
    WiredKey(VK_ESCAPE);
    ASSERT_TRUE(WiredFramesUntil([] { return g_GameState.GameMode == 2; }, 60));
    EXPECT_GT(g_pPeople->m_nInputResets, nResets) << "the shop's close reaches the field's walking input";
    WiredFrames(5);
    const POINT closed = LeadAt();
    WiredFrames(30);
    EXPECT_EQ(LeadAt().x, closed.x);
    EXPECT_EQ(LeadAt().y, closed.y);
  }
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
