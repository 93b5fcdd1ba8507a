// Fixture of the battle HUD tests: a started battle (the sides fixture) whose menu has the
// battle GUI's resource manager, so its formation panel exists, and a general menu that records
// the pictures drawn into it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ks_kind_handles.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/windows/window_services.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {

// Records the pictures drawn by name, rectangle and horizontal scale; panel 0 sits at (1024, 768)
// unless a test moves it.
class CombatHudPictures : public MenuPanels {
 public:
  struct Drawn {
    std::string name;
    RECT rc;
    float fScaleX;
  };
  void ShowImageFile(const RECT* pRect, const char* pszName, int, float fScaleX, float) override {
    drawn.push_back({pszName, *pRect, fScaleX});
  }
  int GetPanelPosition(int, int* pnX, int* pnY) override {
    *pnX = nPanelZeroX, *pnY = nPanelZeroY;
    return 1;
  }
  int nPanelZeroX = 1024, nPanelZeroY = 768;
  std::vector<Drawn> Named(const std::string& name) const {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
      if (d.name == name) out.push_back(d);
    return out;
  }
  std::vector<Drawn> drawn;
};

class CombatHudFixture : public SidesTest {
 protected:
  CombatHudFixture() {
    CCombatMenu::ResetRunState();
    g_CombatMenuRcManage = new CCombatMenuRcManager;
    SetMenuPanels(&m_Pictures);
  }
  ~CombatHudFixture() override {
    m_Combat.reset();
    SetMenuPanels(nullptr);
    delete g_CombatMenuRcManage;
    g_CombatMenuRcManage = nullptr;
  }

  // Starts a battle of players with the man ids (HP 100 each) against one enemy.
  void StartParty(std::vector<int> manIds) {
    std::vector<RulesMember> players(manIds.size());
    for (size_t i = 0; i < manIds.size(); ++i) players[i].nManID = manIds[i];
    Start(players, {RulesMember{}});
    m_Combat->GetCombatInfo()->nState = kCombatStateFight;
  }
  CCombatMenu& Menu() { return *g_pCombatMenu; }
  MenuGUI& Gui() { return *Menu().GetMenuGUI(); }
  MenuGUIControl* Panel(int i) {
    static const char* const kNames[6] = {"Role_01", "Role_02", "Role_03", "Role_04", "Role_05", "Role_06"};
    return Gui().FindControl(kNames[i], MENU_CONTROL_BUTTON);
  }
  MenuGUIElement* PanelElement(int i, const char* pszName) { return Panel(i) ? Panel(i)->GetElement(pszName) : nullptr; }
  // Frames of the menu's per-frame steps, each 11 ms after the last.
  void Frames(int n) {
    for (int k = 0; k < n; ++k) {
      AdvanceTestClock(11);
      Menu().Update();
    }
  }

  CombatHudPictures m_Pictures;
};

}  // namespace wq7::test
