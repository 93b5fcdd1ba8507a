// The battle menu in the running game: a test battle on the sample data set, headless, until the
// first role is ready; the command panel is drawn over the stage with "Attack" focused, and the
// panel's corner of the frame matches the reference picture. F then opens the role's arts with
// the dearer ones greyed, and Esc brings the panel back with "Martial" focused. WQ7_SAVE_FRAMES_DIR=<folder> saves
// the frame; WQ7_UPDATE_REFERENCES=1 rewrites the reference (look at it before checking it in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

class CombatMenuFrameTest : public BattleFrameFixture {
 protected:
  // The battle's draws (the first ready role among them) come from a fixed seed.
  CombatMenuFrameTest() : BattleFrameFixture(kCombatMenuFrameSeed) {}
  static constexpr DWORD kCombatMenuFrameSeed = 2;

  // Reads the screen and compares the rectangle (in 1024 x 768 units) with the reference.
  void CombatMenuFrameMatch(const char* pszPng, UINT x, UINT y, UINT w, UINT h) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pszPng, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT cropX = x * width / 1024, cropY = y * height / 768, cropW = w * width / 1024, cropH = h * height / 768;
    std::vector<DWORD> crop;
    for (UINT row = cropY; row < cropY + cropH; ++row)
      for (UINT col = cropX; col < cropX + cropW; ++col) crop.push_back(frame[row * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, (std::string(WQ7_BATTLE_REFERENCE_DIR "/") + pszPng).c_str(),
                           std::filesystem::current_path(), cropW, cropH);
  }
};

std::string CombatMenuFrameFocus() {
  MenuGUI* gui = g_pCombatMenu ? g_pCombatMenu->GetMenuGUI() : nullptr;
  MenuGUIControl* p = gui ? gui->GetFocusControl() : nullptr;
  return p ? p->GetName() : "";
}

TEST_F(CombatMenuFrameTest, TheFirstReadyRoleGetsThePanelWithAttackFocused) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
  // After the opening camera move the first player's gauge is full; the menu takes it.
  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 10 && g_pCombatMenu->GetNowRole() == 0; ++i) Frame();
  ASSERT_NE(g_pCombatMenu->GetNowRole(), 0) << "a role became ready";
  // The panel's background blends in over a few frames.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageCommand);
  EXPECT_EQ(CombatMenuFrameFocus(), "Attack");
  MenuGUIControl* pPanel = g_pCombatMenu->GetMenuGUI()->FindControl("ControlPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pPanel, nullptr);
  EXPECT_TRUE(pPanel->GetVisible());

  UINT width = 0;
  const std::vector<DWORD> frame = ReadScreen("combat_menu_panel.png", &width);
  ASSERT_FALSE(frame.empty());
  const UINT height = static_cast<UINT>(frame.size() / width);
  // The command cross in the bottom left corner.
  const UINT cropX = 0, cropW = 320 * width / 1024, cropH = 130 * height / 768, cropY = height - cropH - 50 * height / 768;
  std::vector<DWORD> crop;
  for (UINT y = cropY; y < cropY + cropH; ++y)
    for (UINT x = cropX; x < cropX + cropW; ++x) crop.push_back(frame[y * width + x] | 0xFF000000u);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  ExpectMatchesReference(device, crop, WQ7_BATTLE_REFERENCE_DIR "/combat_menu_panel.png", std::filesystem::current_path(),
                         cropW, cropH);

  // F opens the role's arts; with the MP at the cheapest cost the dearer arts are greyed.
  CCombatMenu& menu = *g_pCombatMenu;
  RoleDataStruct* role = g_pCombat->GetPlayerTeam()->Man[menu.GetNowRole() - 1].pRoleData;
  // The role also knows a cheap sword art (id 2).
  role->MartialArts[1].nLearned = 1;
  role->MartialArts[1].nLevel = 1;
  menu.MakeMartialArtList();
  const CombatMenuList& arts = menu.GetMartialArtList();
  ASSERT_GE(arts.Count, 2);
  const int nCheapest = *std::min_element(arts.Value, arts.Value + arts.Count);
  const int nDearest = *std::max_element(arts.Value, arts.Value + arts.Count);
  role->nMP = nCheapest < nDearest ? nCheapest : nCheapest - 1;
  PostMessageA(g_hMainWnd, WM_CHAR, 'f', 0);
  Frame();
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageMartial);
  EXPECT_EQ(CombatMenuFrameFocus(), "CombatList");
  int nGreyed = 0;
  for (int r = 0; r < arts.Count; ++r) nGreyed += arts.Usable[r] == 0;
  EXPECT_GE(nGreyed, 1) << "an art above the MP is greyed";
  CombatMenuFrameMatch("combat_menu_art_list.png", 330, 230, 380, 320);

  // Esc closes the list; the panel comes back with "Martial" focused.
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  Frame();
  PostMessageA(g_hMainWnd, WM_KEYUP, VK_ESCAPE, 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageCommand);
  EXPECT_EQ(CombatMenuFrameFocus(), "Martial");
  CombatMenuFrameMatch("combat_menu_panel_martial.png", 0, 588, 320, 130);
}

}  // namespace
}  // namespace wq7::test
#endif
