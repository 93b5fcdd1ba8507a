// The older pet growth page in the headless game on the sample data set: the group walk of its
// skill list, the pet cards 132 pixels apart in both modes, the bounds on pets, and the page
// states that its two input passes set on an activation.
#include <gtest/gtest.h>

#include <vector>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/screens/menu_pet_grow.h"
#include "game/screens/old_menu_host.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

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

class MenuPetGrowTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w /sWidth=1024 /sHeight=768"), 1);
  }
  void TearDown() override {
    m_Host.Stop();
    EndGame();
  }
  void SetPets(const std::vector<int>& ids) {
    RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
    group.ResetGroup();
    group.InsertRoleData(1, false, false, false);
    m_nCount = static_cast<int>(ids.size());
    for (size_t i = 0; i < ids.size() && i < 6; ++i) m_pPets[i] = group.InsertRoleData(ids[i], false, false, true);
  }
  OldMenuHost m_Host;
  int m_nCount = 0;
  RoleManClass* m_pPets[6] = {};
};

TEST_F(MenuPetGrowTest, CardsLie132PixelsApartInBothModes) {
  SetPets({21, 23, 40});
  auto* pPage = new MenuPetGrow(&m_nCount, m_pPets);
  m_Host.Run(pPage);
  int x = 0, y = 0;
  ASSERT_TRUE(g_pGeneralMenu->GetPanelPosition(348, &x, &y));
  for (int nMode : {0, 1}) {
    SCOPED_TRACE(nMode);
    pPage->Refresh(nMode);
    EXPECT_EQ(pPage->GetMode(), nMode);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(pPage->GetRecord(i).nCardX, x + 132 * i);
      EXPECT_NE(pPage->GetRecord(i).pTintedCard, nullptr);
    }
    EXPECT_EQ(pPage->GetRecord(2).pCard, nullptr);  // id 40 has no portrait
  }
  EXPECT_FALSE(m_Host.Frame());
}

TEST_F(MenuPetGrowTest, ActivationSetsPageStateOneOrTwo) {
  SetPets({21});
  PetGrowActivating first(&m_nCount, m_pPets), second(&m_nCount, m_pPets);
  EXPECT_TRUE(first.ProcessInput());
  EXPECT_EQ(first.GetPageState(), 1);
  EXPECT_TRUE(first.ProcessInput2());
  EXPECT_EQ(first.GetPageState(), 1);  // only from state 0
  EXPECT_TRUE(second.ProcessInput2());
  EXPECT_EQ(second.GetPageState(), 2);
}

}  // namespace
}  // namespace wq7::test
