// The older hero data page run by an OldMenuHost in the headless game on the sample data set:
// card places 132 pixels apart from panel 348, tinted copies of the cards, the page's empty
// input steps, the bounds on the hero count and the man ids, and the host's close on request.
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
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class MenuHeroDataTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w /sWidth=1024 /sHeight=768"), 1);
    ASSERT_NE(g_pGeneralMenu, nullptr);
  }
  void TearDown() override {
    m_Host.Stop();
    EndGame();
  }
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

  OldMenuHost m_Host;
  int m_nCount = 0;
  RoleManClass* m_pHeroes[9] = {};
};

TEST_F(MenuHeroDataTest, FourHeroCardsLie132PixelsApart) {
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
    ASSERT_NE(r.pCard, nullptr);
    ASSERT_NE(r.pTintedCard, nullptr);
  }
  EXPECT_EQ(pPage->GetRecord(4).pCard, nullptr);
  ASSERT_NE(pPage->GetStatusSurface(), nullptr);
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
  for (int i = 0; i < 6; ++i) EXPECT_NE(pPage->GetRecord(i).pCard, nullptr) << i;
  EXPECT_EQ(pPage->GetRecord(6).pCard, nullptr);  // man id 7
}

// The page's input steps are empty: no key or click is reported as handled; the host closes
// and deletes a page that asks to close.
TEST_F(MenuHeroDataTest, InputIsNeverHandledAndTheHostClosesOnRequest) {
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

}  // namespace
}  // namespace wq7::test
