// Fixture of the victory and level-up window tests: a started battle whose players are roles of
// the party group (so the rewards find them), an area of level 10, the default data of the
// experience shares, the team's money and bag, and helpers to run the windows frame by frame
// under the test clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {

class VictoryFixture : public SidesTest {
 protected:
  VictoryFixture() {
    m_ExtraDefaultData = "DATA 172 100\nDATA 169 90\nDATA 164 50\nDATA 180 150\n";
    m_Area.nAreaLevel = 10;
    m_AreaMap.nAreaCount = 1;
  }

  // Starts a battle with one player per level (role ids 1..n of the party group, HP 100) and
  // the given number of enemies; the team holds 500 money and the group's bag.
  void Begin(std::vector<int> levels, int nEnemies = 1) {
    Start(std::vector<RulesMember>(levels.size()), std::vector<RulesMember>(nEnemies));
    for (std::size_t i = 0; i < levels.size(); ++i) {
      RoleManClass& r = AddGroupRole(static_cast<int>(i) + 1, levels[i]);
      const int n = static_cast<int>(i) + 1;
      Player(n).pRoleData = r.GetRoleData();
      Player(n).pManInfo = &r.m_ManInfo;
      m_Roster.SetPlayerMan(n, &r);
    }
    PlayerTeamStruct& p = *m_Roster.GetPlayerTeam();
    p.pMoney = &Group().GetPlayerMoney();
    *p.pMoney = 500;
    p.pItemBag = Group().GetPlayerGroupItem();
    m_Roster.SetArea(&m_AreaMap, &m_Area, 1);
    m_Combat->GetCombatInfo()->nState = kCombatStateFight;
  }
  // A party role of the group at a level, with HP 100, no experience and 100 to the next level.
  RoleManClass& AddGroupRole(int id, int nLevel, bool bPet = false) {
    RoleManClass* r = Group().InsertRoleData(id, false, false, bPet);
    RoleDataStruct& d = *r->GetRoleData();
    d.nLevel = nLevel;
    d.nHP = d.nMaxHP = 100;
    d.nExperience = 0;
    d.nNextLevelExp = 100;
    d.nRoleFlags &= ~0x10000000;
    return *r;
  }
  RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  CCombatVictory& Victory() { return *g_pCombatMenu->GetVictoryWindow(); }
  CCombatUpLv& UpLv() { return *g_pCombatMenu->GetUpLevelWindow(); }
  CCombatMenu& Menu() { return *g_pCombatMenu; }
  EnemySpoilsStruct& Spoils(int n) { return m_Roster.GetEnemyTeam()->Spoils[n - 1]; }
  int Page() { return m_Combat->GetCombatInfo()->nMenuStep; }

  // An element of a victory or level-up dialog control.
  static MenuGUIElement* Element(MenuGUI* gui, const char* pszControl, const char* pszElement) {
    return gui ? gui->GetElement(pszControl, MENU_CONTROL_ANY, pszElement) : nullptr;
  }
  static int Frame(MenuGUI* gui, const char* pszControl, const char* pszElement) {
    MenuGUIElement* e = Element(gui, pszControl, pszElement);
    return e ? e->m_nFrameShown : -1;
  }
  static std::string Text(MenuGUI* gui, const char* pszControl, const char* pszElement) {
    MenuGUIElement* e = Element(gui, pszControl, pszElement);
    return e ? e->m_szText : "<none>";
  }
  // Runs the victory window, 20 ms a frame, until its state leaves the given one (at most n
  // frames); its state then.
  int RunVictoryWhile(int nState, int n = 500) {
    for (int i = 0; i < n && Victory().GetState() == nState; ++i) {
      AdvanceTestClock(20);
      Victory().Process();
    }
    return Victory().GetState();
  }

  MapAreaRecordStruct m_AreaMap{};
  AreaRecordStruct m_Area{};
};

}  // namespace wq7::test
