// The mission log page in the real game on the sample field, over the sample mission table
// (role 1: main line 1 by flags 2500/2501, side line 2 by 2502/2503, side line 4 by 2506/2507;
// role 2: main line 3 by 2504/2505): which view and tab lists a mission, the view kept between
// openings, the cover panel's slide on the test clock, and the text cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/data_library.h"
#include "game/data/game_data_hooks.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/mainmenu/menu_mission.h"
#include "platform/datalib/mission_class.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

class MenuMissionTest : public MainMenuFixture {
 protected:
  void SetUp() override {
    StartOnField();
    for (int f = 2500; f <= 2507; ++f) g_pGameEvent->ClearEventFlag(f);
  }
  MenuMission& Page() { return *static_cast<MenuMission*>(m_pMenu->GetPage(kMainMenuMission)); }
  MenuGUI* PageDialog() { return Dialog("Mission"); }
  void OpenMissionPage() {
    m_pMenu->SwitchPage(MAINMENU_PAGE_MISSION);
    m_pMenu->OpenPage(MAINMENU_PAGE_MISSION, 0);
    Frame();
  }
  MenuGUIListBox* List() {
    return dynamic_cast<MenuGUIListBox*>(PageDialog()->FindControl("MissionList", MENU_CONTROL_LISTBOX));
  }
  // The texts listed in a view and tab, from the page's entries and the list's rows.
  std::vector<std::string> Listed(int nView, int nTab) {
    Page().ShowView(nView, 1);
    Page().SelectTab(nTab, 1);
    Page().FillList();
    std::vector<std::string> out;
    EXPECT_EQ(List()->GetSize(), Page().GetListCount());
    for (int k = 0; k < Page().GetListCount(); ++k) {
      out.push_back(Page().GetEntry(k));
      MenuGUIElement* e = List()->GetItem(k)->pControl->GetElement("Name");
      EXPECT_EQ(std::string(e ? e->m_szText : ""), out.back());
    }
    return out;
  }
};

// Each mission of the table under its flags is listed in one view and tab, or in none.
TEST_F(MenuMissionTest, EachMissionIsListedInItsViewAndTabOrNone) {
  struct Case {
    const char* what;
    std::vector<int> flags;
    int nText;
    int nView, nTab;  // -1: in no view
  } const cases[] = {
      {"another role's", {2504}, 3, -1, -1},
      {"start flag clear", {}, 1, -1, -1},
      {"finished without start flag", {2507}, 4, -1, -1},
      {"side line", {2502}, 2, 0, 1},
      {"main line", {2500}, 1, 0, 0},
      {"finished", {2500, 2501}, 1, 1, 0},
      {"finished side line", {2502, 2503}, 2, 1, 1},
  };
  OpenFromField();
  OpenMissionPage();
  // With no listed mission the list is empty and Enter on a tab still focuses it.
  ASSERT_EQ(FocusName(PageDialog()), "NotFinishMain");
  EXPECT_EQ(List()->GetSize(), 0);
  Press(VK_RETURN);
  EXPECT_EQ(FocusName(PageDialog()), "MissionList");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int f = 2500; f <= 2507; ++f) g_pGameEvent->ClearEventFlag(f);
    for (int f : c.flags) g_pGameEvent->SetEventFlag(f);
    const std::string text = g_pMissionData->GetMissionData(c.nText);
    ASSERT_FALSE(text.empty());
    for (int v = 0; v < 2; ++v)
      for (int t = 0; t < 2; ++t) {
        const std::vector<std::string> listed = Listed(v, t);
        const bool bExpected = v == c.nView && t == c.nTab;
        EXPECT_EQ(listed.size(), bExpected ? 1u : 0u) << "view " << v << " tab " << t;
        if (bExpected && !listed.empty()) EXPECT_EQ(listed[0], text);
      }
  }
  // Another role's mission is listed once control passes to that role.
  for (int f = 2500; f <= 2507; ++f) g_pGameEvent->ClearEventFlag(f);
  g_pGameEvent->SetEventFlag(2504);
  RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
  if (!group.GetRoleManPtr(2)) group.InsertRoleData(2, false, false, false);
  auto* pOld = g_GameDataHooks.pfnGetControlRoleIndex;
  g_GameDataHooks.pfnGetControlRoleIndex = [] { return 2; };
  EXPECT_EQ(Listed(0, 0), std::vector<std::string>{g_pMissionData->GetMissionData(3)});
  g_GameDataHooks.pfnGetControlRoleIndex = pOld;
}

// The cover panel's slide; the finished view left open comes back at the next opening, on its
// main-line tab, with the finished view's button locked and its tabs shown.
TEST_F(MenuMissionTest, CoverSlidesAndTheFinishedViewReopensOnItsMainTab) {
  // The view's cover panel starts at its recorded x and slides 144 pixels right in 200 ms:
  // halfway it stands 72 pixels right of its start, at the end 144.
  OpenFromField();
  m_pMenu->SwitchPage(MAINMENU_PAGE_MISSION);
  m_pMenu->OpenPage(MAINMENU_PAGE_MISSION, 0);
  MenuGUIControl* pCover = PageDialog()->FindControl("HidePannel1", MENU_CONTROL_STATIC);
  ASSERT_NE(pCover, nullptr);
  const int nStart = Page().GetPanelStart(0);
  EXPECT_EQ(pCover->m_x, nStart);
  // 67 ms here and the frame's own 33 ms: half of the slide.
  AdvanceTestClock(67);
  Frame();
  MenuGUIMotion move{};
  pCover->GetMotionParams(2, &move);
  EXPECT_EQ(move.nCurrentX, nStart + 72);
  AdvanceTestClock(150);
  Frame();
  EXPECT_EQ(pCover->m_x, nStart + kMissionCoverSlide);
  // Shown again, it starts from the recorded place, not from where it stopped.
  Page().ShowView(0, 1);
  EXPECT_EQ(pCover->m_x, nStart);

  EXPECT_EQ(Page().GetView(), 0);
  Page().ShowView(1, 0);
  Page().SelectTab(1, 0);
  m_pMenu->CloseMainMenu();
  OpenFromField();
  OpenMissionPage();
  EXPECT_EQ(Page().GetView(), 1);
  EXPECT_EQ(Page().GetTab(1), 0);
  EXPECT_EQ(FocusName(PageDialog()), "FinishMain");
  EXPECT_EQ(Button(PageDialog(), "Finish")->GetLock(), 1);
  EXPECT_EQ(Button(PageDialog(), "NotFinish")->GetLock(), 0);
  auto* pMain = dynamic_cast<MenuGUIRadioButton*>(PageDialog()->FindControl("FinishMain", MENU_CONTROL_RADIOBUTTON));
  ASSERT_NE(pMain, nullptr);
  EXPECT_EQ(pMain->GetChecked(), 1);
  EXPECT_FALSE(PageDialog()->FindControl("HidePannel1", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_TRUE(PageDialog()->FindControl("HidePannel2", MENU_CONTROL_STATIC)->GetVisible());
  g_pGameEvent->SetEventFlag(2500);
  g_pGameEvent->SetEventFlag(2501);
  Page().FillList();
  for (int i = 0; i < 10; ++i) Frame();
  ReadScreen("main_menu_mission_page.png");  // kept under WQ7_SAVE_FRAMES_DIR for a look
}

}  // namespace
}  // namespace wq7::test
