// The older pet growth page in the headless game on the sample data set: the group walk of its
// skill list, the skill-table questions, the pet cards 132 pixels apart in both modes, the bounds
// on pets, each mode's frame against a reference image, the screen frozen at the refresh in
// mode 1, the pointer's places, and the page states that its two input passes set on an
// activation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/screens/menu_pet_grow.h"
#include "game/screens/old_menu_host.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "game/battle/process_man_data.h"
#include "game/core/gui_mouse.h"
#include "game/data/martial_art_table.h"
#include "game/gui/windows/wnd_manager.h"
#include "platform/win32/win_time.h"
#include "tests/game/screens/old_page_frame.h"

namespace wq7::test {
namespace {

TEST(MenuPetGrowGroups, FindGroupEntryWalksSixGroups) {
  struct Case {
    int number, start;
    bool found;
    int group, index;
  } const cases[] = {
      {1, 0, true, 1, 0},  {3, 0, true, 2, 1},  {7, 0, true, 5, 1},   {11, 0, true, 6, 3},
      {12, 0, false, 0, 0}, {1, 1, true, 2, 0}, {4, 5, true, 6, 3},   {5, 5, false, 0, 0},
      {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    int nGroup = 0, nIndex = 0;
    EXPECT_EQ(MenuPetGrow::FindGroupEntry(c.number, c.start, &nGroup, &nIndex), c.found) << c.number << " " << c.start;
    if (c.found) {
      EXPECT_EQ(nGroup, c.group) << c.number;
      EXPECT_EQ(nIndex, c.index) << c.number;
    }
  }
}

TEST(MenuPetGrowGroups, PortraitFramesCoverPetIds21To38) {
  const int cases[][2] = {{21, 113}, {22, 153}, {29, 155}, {38, 156}, {20, -1}, {39, -1}};
  for (const auto& c : cases) EXPECT_EQ(MenuPetGrow::GetPortraitFrame(c[0]), c[1]) << c[0];
}

// A page whose key step reports an activation, to see the page states of the two passes.
class PetGrowActivating : public MenuPetGrow {
 public:
  using MenuPetGrow::MenuPetGrow;
  void KeyInput(int* pbActivate, int*, int*) override { *pbActivate = 1; }
};

class MenuPetGrowTest : public OldPageFixture {
 protected:
  void SetPets(const std::vector<int>& ids) {
    RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
    group.ResetGroup();
    group.InsertRoleData(1, false, false, false);
    m_nCount = static_cast<int>(ids.size());
    for (size_t i = 0; i < ids.size() && i < 6; ++i) m_pPets[i] = group.InsertRoleData(ids[i], false, false, true);
  }
  int m_nCount = 0;
  RoleManClass* m_pPets[6] = {};
};

// Cards 132 pixels apart in both modes; of six pets five are read. The pointer: in page state 0 onto 3/4 of the selected
// card; with the growth-button flag onto 3/4 of panel 410, counted from the status panel of the
// mode.
TEST_F(MenuPetGrowTest, CardsLie132PixelsApartInBothModesAndThePointerGoesOntoCardOrButton) {
  SetPets({21, 23, 40, 25, 27, 29});
  auto* pPage = new MenuPetGrow(&m_nCount, m_pPets);
  EXPECT_EQ(pPage->GetPetCount(), 5);
  m_Host.Run(pPage);
  int x = 0, y = 0, w = 0, h = 0, bx = 0, by = 0, bw = 0, bh = 0;
  ASSERT_TRUE(MenuPage::GetPanelRect(348, &x, &y, &w, &h));
  ASSERT_TRUE(MenuPage::GetPanelRect(410, &bx, &by, &bw, &bh));
  struct Case {
    int mode, button, statusPanel;
  } const cases[] = {{0, 0, 0}, {0, 1, 87}, {1, 0, 0}, {1, 1, 353}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.button);
    pPage->Refresh(c.mode);
    EXPECT_EQ(pPage->GetMode(), c.mode);
    for (int i : {0, 1, 3, 4}) {
      EXPECT_EQ(pPage->GetRecord(i).nCardX, x + 132 * i);
      EXPECT_EQ(pPage->GetRecord(i).nCardY, y);
      EXPECT_EQ(pPage->GetRecord(i).bCard, 1);
    }
    EXPECT_EQ(pPage->GetRecord(2).bCard, 0);  // id 40 has no portrait
    pPage->SetSelected(3);
    pPage->SetGrowthButtonFlag(c.button);
    g_pGuiMouse->SetCursorPos(1, 1);
    pPage->PlaceCursor();
    int sx = 0, sy = 0;
    if (c.statusPanel) ASSERT_TRUE(g_pGeneralMenu->GetPanelPosition(c.statusPanel, &sx, &sy));
    EXPECT_EQ(g_pGuiMouse->GetX(), c.button ? sx + bx + 3 * bw / 4 : x + 396 + 3 * w / 4);
    EXPECT_EQ(g_pGuiMouse->GetY(), c.button ? sy + by + 3 * bh / 4 : y + 3 * h / 4);
  }
  EXPECT_FALSE(m_Host.Frame());
}

// Each mode's frame: three pets (the second selected, the third marked in the battle data), in
// mode 0 the pet data panel, in mode 1 the growth panel over the screen as it was at the
// refresh (black here).
TEST_F(MenuPetGrowTest, FramesOfBothModesMatchTheReferences) {
  SetPets({21, 23, 25});
  m_pPets[2]->GetRoleData()->Status[kStatusFallen - 1].nWords[kStatusWordActive] = 1;
  auto* pPage = new MenuPetGrow(&m_nCount, m_pPets);
  m_Host.Run(pPage);
  pPage->SetSelected(1);
  const char* const names[] = {"pet_grow_page.png", "pet_grow_growth_page.png"};
  for (int nMode : {0, 1}) {
    SCOPED_TRACE(nMode);
    Frame();
    ClearOldPageScreen();
    pPage->Refresh(nMode);
    EXPECT_EQ(pPage->GetRecord(2).bMarked, 1);
    EXPECT_EQ(pPage->GetRecord(0).bMarked, 0);
    m_Host.Frame();
    ExpectOldPageFrame(names[nMode], 0, 0, 760, 600);
  }
}

// Mode 1 shows the screen as it was at the refresh: a later change of the screen does not show
// behind the page.
TEST_F(MenuPetGrowTest, GrowthModeFreezesTheScreenAtTheRefresh) {
  SetPets({21});
  auto* pPage = new MenuPetGrow(&m_nCount, m_pPets);
  m_Host.Run(pPage);
  Frame();
  const WORD wRed = 0xF800, wBlue = 0x001F;
  ASSERT_EQ(FillSurfaceColor(GetWorkSurface(), &wRed), 1);
  const DWORD red = OldPagePixel(900, 700);  // outside the page's panels and cards
  pPage->Refresh(1);
  ASSERT_EQ(FillSurfaceColor(GetWorkSurface(), &wBlue), 1);
  const DWORD blue = OldPagePixel(900, 700);
  ASSERT_NE(red, blue);
  m_Host.Frame();
  EXPECT_EQ(OldPagePixel(900, 700), red);
  ASSERT_EQ(FillSurfaceColor(GetWorkSurface(), &wBlue), 1);
  pPage->Refresh(0);
  m_Host.Frame();
  EXPECT_EQ(OldPagePixel(900, 700), blue);  // mode 0 leaves the screen as it is
}

// On the sample skill table (a dozen or more abilities and martial arts, each with levels 1..3,
// none with id 100 or 300): an
// ability grows while its level and the next have data; a martial art is at its top when its
// level has data and the next has none. Ids outside their ranges, and no role, answer 0.
TEST_F(MenuPetGrowTest, SkillQuestionsReadTheLevelsOfTheTable) {
  ASSERT_NE(g_pMartialArtTableClass, nullptr);
  auto pData = std::make_unique<RoleDataStruct>();
  struct Case {
    int id, level, grows, atTop;
  } const cases[] = {
      {1, 0, 0, 0}, {1, 1, 1, 0}, {1, 2, 1, 0}, {1, 3, 0, 1}, {12, 3, 0, 1}, {100, 1, 0, 0}, {0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 10 + c.level);
    *pData = RoleDataStruct{};
    if (c.id >= 1 && c.id <= kRoleAbilityCount) pData->Abilities[c.id - 1].nLevel = c.level;
    if (c.id >= 1 && c.id <= kRoleMartialArtCount) pData->MartialArts[c.id - 1].nLevel = c.level;
    EXPECT_EQ(MenuPetGrow::CanAbilityGrow(pData.get(), c.id), c.grows);
    EXPECT_EQ(MenuPetGrow::IsMartialArtAtTop(pData.get(), c.id), c.atTop);
  }
  pData->MartialArts[299].nLevel = 3;  // art 300 is not in the table
  EXPECT_EQ(MenuPetGrow::IsMartialArtAtTop(pData.get(), 300), 0);
  EXPECT_EQ(MenuPetGrow::CanAbilityGrow(pData.get(), 101), 0);
  EXPECT_EQ(MenuPetGrow::IsMartialArtAtTop(pData.get(), 301), 0);
  EXPECT_EQ(MenuPetGrow::CanAbilityGrow(nullptr, 1), 0);
  EXPECT_EQ(MenuPetGrow::IsMartialArtAtTop(nullptr, 1), 0);
}

// The page states need no game: the pages are never opened.
TEST(MenuPetGrowStates, ActivationSetsPageStateOneOrTwo) {
  int nCount = 1;
  RoleManClass* pPets[kPetGrowMaxPets] = {};
  PetGrowActivating first(&nCount, pPets), second(&nCount, pPets);
  EXPECT_TRUE(first.ProcessInput());
  EXPECT_EQ(first.GetPageState(), 1);
  EXPECT_TRUE(first.ProcessInput2());
  EXPECT_EQ(first.GetPageState(), 1);  // only from state 0
  EXPECT_TRUE(second.ProcessInput2());
  EXPECT_EQ(second.GetPageState(), 2);
}

}  // namespace
}  // namespace wq7::test
