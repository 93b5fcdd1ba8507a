// The team edit page in the real game on the sample field, started in developer debug: the
// limits applied at each fill (five fighting roles, one pet), the toggles by scripted clicks
// and keys, the positions in all 30 formations, the dolls of the fighting group (reference
// picture); started without debug the "EditTeam" button opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/mainmenu/menu_edit_team.h"
#include "game/shell/command_line.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

constexpr const char* kEditTeamTestCode = "EditTeamDev1";

class MenuEditTeamTest : public MainMenuFixture {
 protected:
  void SetUp() override {
    SetDebugAccessCode(kEditTeamTestCode);
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w /sWidth=1024 /sHeight=768 EditTeamDev1"), 1);
    ASSERT_TRUE(g_DebugFlags & kDebugDeveloper);
    m_pMenu = g_pMainMenuSelect;
  }
  void TearDown() override { SetDebugAccessCode("TinCanWest5"); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // Roles (id, fighting) and pets (id, fighting), in id order as the frame lists them.
  static void SetTeam(const std::vector<std::pair<int, bool>>& roles, const std::vector<std::pair<int, bool>>& pets = {}) {
    Group().ResetGroup();
    for (auto [id, bFight] : roles) {
      RoleManClass* p = Group().InsertRoleData(id, false, false, false);
      bFight ? p->ClearReserveFlag() : p->SetReserveFlag();
    }
    for (auto [id, bFight] : pets) {
      RoleManClass* p = Group().InsertRoleData(id, false, false, true);
      bFight ? p->ClearReserveFlag() : p->SetReserveFlag();
    }
  }
  static bool Fights(int id) { return Group().GetRoleManPtr(id)->IsFightMember(); }
  MenuEditTeam& Page() { return *static_cast<MenuEditTeam*>(m_pMenu->GetPage(kMainMenuEditTeam)); }
  MenuGUI* PageDialog() { return Dialog("EditTeam"); }
  // The menu from the field, then a click on the tab bar's "EditTeam".
  void OpenEditTeam() {
    OpenFromField();
    Click(Root(), Tab("EditTeam"));
    ASSERT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_EDITTEAM);
  }
  // From outside the page and after the double-click time, so that two clicks on one button
  // are two clicks.
  void ClickMember(const char* pszButton) {
    ScriptMouseMove(2, 2);
    AdvanceTestClock(1000);
    Frame();
    Click(PageDialog(), Button(PageDialog(), pszButton));
  }
};

// The limits at each fill and toggle: a sixth fighter (and a second fighting pet) goes to the
// reserve at opening; with five fighters a reserve role cannot join; one that leaves makes
// room; the last fighter cannot leave; left and right wrap over the roles.
TEST_F(MenuEditTeamTest, FightingGroupLimits) {
  SetTeam({{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}}, {{21, true}, {23, true}});
  OpenEditTeam();
  ASSERT_NE(PageDialog(), nullptr);
  EXPECT_EQ(FocusName(PageDialog()), "Role1");
  for (int id = 1; id <= 5; ++id) EXPECT_TRUE(Fights(id)) << id;
  EXPECT_FALSE(Fights(6));
  EXPECT_TRUE(Fights(21));
  EXPECT_FALSE(Fights(23));
  EXPECT_EQ(Page().GetDollRole(4), 5);
  EXPECT_EQ(Page().GetDollPet(), 21);

  ClickMember("Role6");
  EXPECT_EQ(Page().GetSelectedMember(), 5);
  EXPECT_FALSE(Fights(6));
  EXPECT_EQ(Button(PageDialog(), "Role6")->GetLock(), 0);
  ClickMember("Role2");
  EXPECT_FALSE(Fights(2));
  ClickMember("Role6");
  EXPECT_TRUE(Fights(6));
  EXPECT_EQ(Button(PageDialog(), "Role6")->GetLock(), 1);

  for (const char* pszRole : {"Role3", "Role4", "Role5", "Role6"}) ClickMember(pszRole);
  for (int id = 2; id <= 6; ++id) EXPECT_FALSE(Fights(id)) << id;
  ClickMember("Role1");
  EXPECT_TRUE(Fights(1));  // the last fighter stays
  // Keys: left from the first role wraps to the last; Enter on it lets it join; right wraps
  // back to the first, which may now leave.
  Press(VK_LEFT);
  EXPECT_EQ(Page().GetSelectedMember(), 5);
  EXPECT_EQ(FocusName(PageDialog()), "Role6");
  Press(VK_RETURN);
  EXPECT_TRUE(Fights(6));
  Press(VK_RIGHT);
  EXPECT_EQ(Page().GetSelectedMember(), 0);
  Press(VK_RETURN);
  EXPECT_FALSE(Fights(1));
}

// A joining role takes, in each formation, the lowest position that the formation offers and
// no member holds; a leaving one loses its position in all 30.
TEST_F(MenuEditTeamTest, JoiningTakesTheLowestFreeOfferedPositionAndLeavingLosesAll) {
  SetTeam({{1, true}, {2, true}, {3, false}});
  FormationTable& table = Group().GetPlayerGroupArrayData();
  for (int f = 0; f < kFormationCount; ++f) table[f][2] = 0;
  OpenEditTeam();
  std::vector<int> expected(kFormationCount);
  int nPlaced = 0;
  for (int f = 0; f < kFormationCount; ++f) {
    unsigned taken = 0;
    for (int i = 0; i < 50; ++i)
      if (table[f][i] >= 1 && table[f][i] <= 9) taken |= 1u << table[f][i];
    const unsigned free = RoleManGroupClass::GetValidPositions(f) & ~taken;
    for (int p = 1; p <= 9 && !expected[f]; ++p)
      if (free & (1u << p)) expected[f] = p;
    nPlaced += expected[f] != 0;
  }
  ASSERT_GT(nPlaced, 0) << "the sample formations offer no free position";
  ClickMember("Role3");
  ASSERT_TRUE(Fights(3));
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(table[f][2], expected[f]) << "formation " << f + 1;
  ClickMember("Role3");
  ASSERT_FALSE(Fights(3));
  for (int f = 0; f < kFormationCount; ++f) EXPECT_EQ(table[f][2], 0) << "formation " << f + 1;
}

// The fighting group as dolls: three roles in slots 0..2 and the pet in slot 5 (the picture was
// made once and looked at; WQ7_UPDATE_REFERENCES=1 rewrites it); then the pet toggles.
TEST_F(MenuEditTeamTest, DollsMatchTheReferenceAndOnePetFights) {
  SetTeam({{1, true}, {2, true}, {3, false}, {5, true}}, {{21, true}, {23, false}});
  OpenEditTeam();
  EXPECT_EQ(Page().GetDollRole(0), 1);
  EXPECT_EQ(Page().GetDollRole(1), 2);
  EXPECT_EQ(Page().GetDollRole(2), 5);
  EXPECT_EQ(Page().GetDollRole(3), 0);
  Frame();
  UINT width = 0;
  std::vector<DWORD> frame = ReadScreen("main_menu_edit_team.png", &width);
  for (DWORD& p : frame) p |= 0xFF000000u;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), frame, WQ7_MAINMENU_REFERENCE_DIR "/edit_team_1024.png",
                         std::filesystem::current_path(), width, 768);

  // One pet fights: another cannot join while it does; the fighting one leaves and frees
  // the pet slot of the dolls.
  Press(VK_DOWN);
  EXPECT_EQ(FocusName(PageDialog()), "Pet1");
  ClickMember("Pet2");
  EXPECT_FALSE(Fights(23));
  ClickMember("Pet1");
  EXPECT_FALSE(Fights(21));
  EXPECT_EQ(Page().GetDollPet(), 0);
  ClickMember("Pet2");
  EXPECT_TRUE(Fights(23));
  EXPECT_EQ(Page().GetDollPet(), 23);
}

// Without developer debug the page is not built and its button opens nothing.
class MenuEditTeamOffTest : public MainMenuFixture {};

TEST_F(MenuEditTeamOffTest, WithoutDebugEditTeamIsInert) {
  StartOnField();
  ASSERT_FALSE(g_DebugFlags & kDebugDeveloper);
  EXPECT_EQ(m_pMenu->GetPage(kMainMenuEditTeam), nullptr);
  OpenFromField();
  Click(Root(), Tab("EditTeam"));
  Root()->SetFocus("EditTeam", MENU_CONTROL_BUTTON);
  Press(VK_RETURN);
  EXPECT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_ROLEDATA);
}

}  // namespace
}  // namespace wq7::test
