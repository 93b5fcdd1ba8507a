// The older hero data page run by an OldMenuHost in the headless game on the sample data set:
// card places 132 pixels apart from panel 348, the page's frame (status panel and cards, the
// cards not selected darkened) against a reference image, the pointer on the selected card, the
// page's empty input steps, the bounds on the hero count and the man ids, and the host's close
// on request.
#include <gtest/gtest.h>

#include <vector>

#include "base/gfx/qk_surface.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/screens/menu_hero_data.h"
#include "game/screens/old_menu_host.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "game/core/gui_mouse.h"
#include "platform/win32/win_time.h"
#include "tests/game/screens/old_page_frame.h"

namespace wq7::test {
namespace {

class MenuHeroDataTest : public OldPageFixture {
 protected:
  // Roles of the given ids, in order, as the page's hero list.
  void SetHeroes(const std::vector<int>& ids) {
    RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
    group.ResetGroup();
    m_nCount = static_cast<int>(ids.size());
    for (size_t i = 0; i < ids.size() && i < 9; ++i) m_pHeroes[i] = group.InsertRoleData(ids[i], false, false, false);
  }
  MenuHeroData* RunPage() {
    auto* pPage = new MenuHeroData(&m_nCount, m_pHeroes);
    m_Host.Run(pPage);
    pPage->Refresh();
    return pPage;
  }

  int m_nCount = 0;
  RoleManClass* m_pHeroes[9] = {};
};

// Four cards 132 pixels apart from panel 348; the pointer goes to 3/4 of the selected card's
// size from its corner.
TEST_F(MenuHeroDataTest, FourHeroCardsLie132PixelsApartAndThePointerGoesOntoTheSelectedOne) {
  SetHeroes({1, 2, 3, 4});
  MenuHeroData* pPage = RunPage();
  int x = 0, y = 0;
  ASSERT_TRUE(g_pGeneralMenu->GetPanelPosition(348, &x, &y));
  ASSERT_EQ(pPage->GetHeroCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const HeroDataRecord& r = pPage->GetRecord(i);
    EXPECT_EQ(r.nCardX, x + 132 * i);
    EXPECT_EQ(r.nCardY, y);
    EXPECT_EQ(r.nManID, i + 1);
    EXPECT_EQ(r.bCard, 1);
    EXPECT_EQ(r.bRedraw, 0);
  }
  EXPECT_EQ(pPage->GetRecord(4).bCard, 0);
  ASSERT_NE(pPage->GetStatusSurface(), nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(g_pGeneralMenu->GetPanelSize(348, &w, &h));
  pPage->SetSelected(2);
  pPage->PlaceCursorOnCard();
  EXPECT_EQ(g_pGuiMouse->GetX(), x + 264 + 3 * w / 4);
  EXPECT_EQ(g_pGuiMouse->GetY(), y + 3 * h / 4);
}

// The page's frame: four cards (the first selected, the third without a name), the status panel
// with the first hero's description, level and attributes; with a selection outside the heroes
// only the labels. The cards not selected are darker
// than the selected one at the same place on the card.
TEST_F(MenuHeroDataTest, FrameMatchesTheReference) {
  SetHeroes({1, 2, 3, 4});
  m_pHeroes[2]->GetRoleData()->nLevel = 12;
  char* pszName = const_cast<char*>(m_pHeroes[2]->GetName());
  ASSERT_NE(pszName, nullptr);
  pszName[0] = '\0';
  m_pHeroes[0]->GetRoleData()->nLevel = 7;
  MenuHeroData* pPage = RunPage();
  Frame();
  ClearOldPageScreen();
  m_Host.Frame();
  int x = 0, y = 0;
  ASSERT_TRUE(g_pGeneralMenu->GetPanelPosition(348, &x, &y));
  const DWORD plain = OldPagePixel(x + 4, y + 4), tinted = OldPagePixel(x + 132 + 4, y + 4);
  EXPECT_NE(plain, 0u);
  for (int shift : {0, 8, 16}) EXPECT_LT((tinted >> shift) & 0xFF, ((plain >> shift) & 0xFF) * 3 / 4 + 2) << shift;
  EXPECT_NE(tinted, 0u);
  ASSERT_EQ(pPage->GetHeroCount(), 4);
  ExpectOldPageFrame("hero_data_page.png", 0, 0, 760, 600);
  // A selection outside the heroes: the status panel shows only its labels.
  pPage->SetSelected(4);
  Frame();
  ClearOldPageScreen();
  m_Host.Frame();
  int w = 0, h = 0;
  ASSERT_TRUE(MenuPage::GetPanelRect(87, &x, &y, &w, &h));
  ExpectOldPageFrame("hero_data_labels_only.png", x, y, w, h);
}

TEST(MenuHeroDataTable, PortraitFramesCoverManIdsZeroToSix) {
  const int cases[][2] = {{0, 113}, {1, 153}, {2, 159}, {3, 112}, {4, 152}, {5, 158}, {6, 109}, {7, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(MenuHeroData::GetPortraitFrame(c[0]), c[1]) << c[0];
}

// A count above seven reads seven heroes; a hero whose man id has no portrait gets no card.
TEST_F(MenuHeroDataTest, CountAboveSevenAndManIdsOutsideThePortraitsAreRefused) {
  SetHeroes({1, 2, 3, 4, 5, 6, 7, 8, 9});
  MenuHeroData* pPage = RunPage();
  EXPECT_EQ(pPage->GetHeroCount(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pPage->GetRecord(i).bCard, 1) << i;
  EXPECT_EQ(pPage->GetRecord(6).bCard, 0);  // man id 7
}

// The page's input steps are empty: no key or click is reported as handled.
TEST_F(MenuHeroDataTest, InputIsNeverHandled) {
  SetHeroes({1, 2});
  RunPage();
  const UINT messages[][2] = {{WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_DOWN},
                              {WM_LBUTTONDOWN, 0},     {WM_LBUTTONUP, 0},      {WM_RBUTTONUP, 0}};
  for (const auto& m : messages) {
    m_Host.MsgProc(m[0], m[1], MAKELPARAM(100, 100));
    EXPECT_FALSE(m_Host.Frame()) << m[0] << " " << m[1];
  }
  EXPECT_NE(m_Host.GetPage(), nullptr);
}

// A page whose steps report what the test asks for, counting the frame's follow-up steps.
class HostProbePage : public MenuWnd {
 public:
  HostProbePage(int* pnDeleted, int nActivate, int nMoved, int nHandled, int nMouseActivate)
      : m_pnDeleted(pnDeleted), m_nActivate(nActivate), m_nMoved(nMoved), m_nHandled(nHandled),
        m_nMouseActivate(nMouseActivate) {}
  ~HostProbePage() override { ++*m_pnDeleted; }
  void KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) override {
    m_nLastKey = InputKey();
    if (m_nLastKey == 1) m_bCloseRequest = 1;  // Esc
    *pbActivate = m_nActivate, *pbMoved = m_nMoved, *pbHandled = m_nHandled;
  }
  void MouseInput(int* pbActivate, int*) override {
    ++m_nMousePasses;
    *pbActivate = m_nMouseActivate;
  }
  void Activate() override { ++m_nActivations; }
  void PlaceCursor() override { ++m_nPlacements; }
  int* m_pnDeleted;
  int m_nActivate, m_nMoved, m_nHandled, m_nMouseActivate;
  int m_nLastKey = -1, m_nMousePasses = 0, m_nActivations = 0, m_nPlacements = 0;
};

// The frame's input pass: a move wins over an activation; the mouse step runs only when the
// key step reported nothing.
TEST(MenuWndInput, InputPassHasThreeResults) {
  struct Case {
    int activate, moved, handled, mouseActivate;
    bool result;
    int mousePasses, activations, placements;
  } const cases[] = {
      {0, 0, 0, 0, false, 1, 0, 0}, {0, 0, 1, 0, true, 0, 0, 0}, {1, 0, 0, 0, true, 0, 1, 0},
      {1, 1, 0, 0, true, 0, 0, 1},  {0, 0, 0, 1, true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    int nDeleted = 0;
    HostProbePage page(&nDeleted, c.activate, c.moved, c.handled, c.mouseActivate);
    EXPECT_EQ(page.ProcessInput(), c.result);
    EXPECT_EQ(page.m_nMousePasses, c.mousePasses);
    EXPECT_EQ(page.m_nActivations, c.activations);
    EXPECT_EQ(page.m_nPlacements, c.placements);
  }
}

// The host hands its record to the page (Esc as DirectInput code 1), clears it after the
// frame, and closes and deletes the page that asks to close.
TEST(OldMenuHostTest, KeysReachThePageAndACloseRequestEndsIt) {
  int nDeleted = 0;
  OldMenuHost host;
  auto* pPage = new HostProbePage(&nDeleted, 0, 0, 0, 0);
  host.Run(pPage);
  host.MsgProc(WM_KEYDOWN, VK_DOWN, 0);
  host.Frame();
  EXPECT_EQ(pPage->m_nLastKey, 208);
  host.Frame();
  EXPECT_EQ(pPage->m_nLastKey, -1);
  host.MsgProc(WM_KEYDOWN, VK_ESCAPE, 0);
  host.Frame();
  EXPECT_EQ(host.GetPage(), nullptr);
  EXPECT_EQ(nDeleted, 1);
}

}  // namespace
}  // namespace wq7::test
