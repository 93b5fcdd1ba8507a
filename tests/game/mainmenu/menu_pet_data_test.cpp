// The pet status page in the real game on the sample field: the pet picture frames of heads,
// name plates and bodies; selection wrapping both ways; Esc and the right-button back gesture
// onto the tab bar's "PetStatus" button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/mainmenu/menu_pet_data.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

// One game for the suite: its tests set their pets themselves.
class MenuPetDataTest : public MainMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
  void SetUp() override { StartOnField(); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // The lead role and the given pets.
  void SetPets(const std::vector<int>& ids) {
    Group().ResetGroup();
    Group().InsertRoleData(1, false, false, false);
    for (int id : ids) Group().InsertRoleData(id, false, false, true);
  }
  MenuPetData& Page() { return *static_cast<MenuPetData*>(m_pMenu->GetPage(kMainMenuPetData)); }
  MenuGUI* PageDialog() { return Dialog("PetStatus"); }
  // The menu opened from the field with the pet page chosen by a key.
  void OpenPetPage() {
    OpenFromField();
    m_pMenu->GetPageDialog()->EnableKeyboardInput(false);
    Root()->EnableKeyboardInput(true);
    Root()->SetFocus("Pet", MENU_CONTROL_BUTTON);
    Press(VK_RETURN);  // the pet tab: its buttons shown, "PetStatus" focused
    Press(VK_RETURN);  // the page
    ASSERT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_PETSTATUS);
  }
  int FrameOf(const char* pszControl, UINT nType, const char* pszElement) {
    MenuGUIElement* e = PageDialog()->GetElement(pszControl, nType, pszElement);
    return e ? e->m_nFrameShown : -1;
  }
  bool CursorOn(MenuGUI* pDialog, MenuGUIControl* pControl) {
    POINT cursor;
    GetCursorPos(&cursor);
    const POINT c = Centre(pDialog, pControl);
    return std::abs(cursor.x - c.x) < pControl->m_width / 2 && std::abs(cursor.y - c.y) < pControl->m_height / 2;
  }
};

TEST(MenuPetDataTable, PictureFramesFollowThePetTable) {
  const int cases[][2] = {{21, 1}, {23, 2}, {25, 3}, {27, 4}, {29, 5}, {22, 6}, {31, 6}, {33, 6}, {0, 6}, {1, 6}};
  for (const auto& c : cases) EXPECT_EQ(GetPetPictureFrame(c[0]), c[1]) << c[0];
}

// The frame lists pets by id: 21, 23, 25, 33. Pet 25 shows frame 3 and pet 33 frame 6 on
// the head and name plate of its button, and, when selected, on the basic data's name plate
// and the full body. Up on the first pet wraps to the last (the focus and the cursor follow);
// down on the last wraps to the first.
TEST_F(MenuPetDataTest, PictureFramesAndSelectionWrapping) {
  SetPets({25, 33, 21, 23});
  OpenPetPage();
  EXPECT_EQ(Page().GetMemberCount(), 4);
  EXPECT_EQ(FrameOf("Pet3", MENU_CONTROL_BUTTON, "SmallHead"), 3);
  EXPECT_EQ(FrameOf("Pet3", MENU_CONTROL_BUTTON, "Name"), 3);
  EXPECT_EQ(FrameOf("Pet4", MENU_CONTROL_BUTTON, "SmallHead"), 6);
  EXPECT_EQ(FrameOf("Pet4", MENU_CONTROL_BUTTON, "Name"), 6);
  EXPECT_EQ(FrameOf("BasicData", MENU_CONTROL_STATIC, "Name"), 1);
  EXPECT_TRUE(Button(PageDialog(), "Pet4")->GetVisible());
  EXPECT_FALSE(Button(PageDialog(), "Pet5")->GetVisible());
  ASSERT_EQ(FocusName(PageDialog()), "Pet1");

  Press(VK_UP);
  EXPECT_EQ(Page().GetSelectedMember(), 3);
  EXPECT_EQ(FocusName(PageDialog()), "Pet4");
  EXPECT_TRUE(CursorOn(PageDialog(), Button(PageDialog(), "Pet4")));
  EXPECT_EQ(FrameOf("BasicData", MENU_CONTROL_STATIC, "Name"), 6);
  EXPECT_EQ(FrameOf("FullBody", MENU_CONTROL_STATIC, "Body"), 6);
  Press(VK_DOWN);
  EXPECT_EQ(Page().GetSelectedMember(), 0);
  EXPECT_EQ(FocusName(PageDialog()), "Pet1");
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Page().GetSelectedMember(), 2);
  EXPECT_EQ(FrameOf("BasicData", MENU_CONTROL_STATIC, "Name"), 3);
  EXPECT_EQ(FrameOf("FullBody", MENU_CONTROL_STATIC, "Body"), 3);
  EXPECT_EQ(Button(PageDialog(), "Pet3")->GetLock(), 1);
  EXPECT_EQ(Button(PageDialog(), "Pet1")->GetLock(), 0);
  Frame();
  ReadScreen("main_menu_pet_page.png");  // kept under WQ7_SAVE_FRAMES_DIR for a look
}

// The back gestures hand the keyboard to the tab bar with "PetStatus" focused and the cursor
// on it; the page stays shown.
TEST_F(MenuPetDataTest, RightPressOnTheBackgroundFocusesPetStatusWithTheCursor) {
  SetPets({21, 23});
  OpenPetPage();
  ASSERT_FALSE(Root()->IsKeyboardInputEnabled());
  Click(PageDialog(), PageDialog()->FindControl("PetBack", MENU_CONTROL_STATIC), 1);
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(Root()), "PetStatus");
  EXPECT_TRUE(CursorOn(Root(), Tab("PetStatus")));
  EXPECT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_PETSTATUS);
  EXPECT_TRUE(PageDialog()->IsVisible());
  // Esc on a pet button does the same.
  m_pMenu->OpenPage(MAINMENU_PAGE_PETSTATUS, 0);
  ASSERT_FALSE(Root()->IsKeyboardInputEnabled());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(Root()), "PetStatus");
}

// A team without pets shows no pet button and selects nothing.
TEST_F(MenuPetDataTest, NoPetsShowNoButtons) {
  SetPets({});
  OpenFromField();  // the pet tab is disabled: the page is opened directly
  m_pMenu->SwitchPage(MAINMENU_PAGE_PETSTATUS);
  m_pMenu->OpenPage(MAINMENU_PAGE_PETSTATUS, 0);
  for (const char* pszName : {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"})
    EXPECT_FALSE(Button(PageDialog(), pszName)->GetVisible()) << pszName;
  EXPECT_EQ(Page().GetMemberCount(), 0);
}

}  // namespace
}  // namespace wq7::test
