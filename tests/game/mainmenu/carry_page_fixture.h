// Shared fixture of the carrying pages' tests (item use, martial-art use, hot keys): the game on
// the sample field with the menu opened, a party and a bag set up by the test, a page opened
// through the frame, and lookups of the page's controls, rows and elements.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {

class CarryPageFixture : public MainMenuFixture {
 protected:
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static ItemBagStruct& Bag() { return *Group().GetPlayerGroupItem(); }
  static RoleManClass* Member(int id) { return Group().GetRoleManPtr(id); }
  static RoleDataStruct& Data(int id) { return *Group().GetRoleManPtr(id)->GetRoleData(); }
  // A party of the role ids (pets for ids from 21), each at level 1 with HP and MP set, and
  // an empty bag.
  static void SetParty(const std::vector<int>& ids, int hp = 600, int mp = 100) {
    Group().ResetGroup();
    for (int id : ids) {
      RoleManClass* p = Group().InsertRoleData(id, false, false, id >= 21);
      RoleDataStruct& d = *p->GetRoleData();
      d.nMaxHP = d.nHP = hp;
      d.nMaxMP = d.nMP = mp;
    }
    ItemBagClear(&Bag());
  }
  static void SetBag(const std::vector<std::pair<int, int>>& stacks) {
    ItemBagClear(&Bag());
    for (auto [id, count] : stacks) {
      ItemStackStruct stack{};
      stack.nItemId = id;
      stack.nCount = count;
      // A new stack each time, even for an id already in the bag.
      Bag().Stacks[Bag().nCount++] = stack;
    }
  }
  // The menu opened from the field, then the page of the id opened as a mouse click opens it.
  void OpenPage(int nPage) {
    OpenFromField();
    m_pMenu->SwitchPage(nPage);
    m_pMenu->OpenPage(nPage, 1);
    Frame();
  }
  MenuGUIListBox* List(MenuGUI* pDialog, const char* pszName) {
    return static_cast<MenuGUIListBox*>(pDialog->FindControl(pszName, MENU_CONTROL_LISTBOX));
  }
  // A point of the list's first row, dx pixels into its row control, on the screen.
  static POINT FirstRowOnScreen(MenuGUI* pDialog, MenuGUIListBox* pList, int dx) {
    POINT dialog;
    pDialog->GetLocation(dialog);
    POINT row{dialog.x + pList->m_x + pList->GetRowControl()->m_x + dx, dialog.y + pList->m_y + 14};
    ClientToScreen(g_hMainWnd, &row);
    return row;
  }
  // The pointer onto that point and two pixels on, a frame each: the row is hovered.
  static void HoverFirstRow(MenuGUI* pDialog, MenuGUIListBox* pList, int dx) {
    const POINT row = FirstRowOnScreen(pDialog, pList, dx);
    ScriptMouseMove(row.x, row.y);
    Frame();
    ScriptMouseMove(row.x + 2, row.y);
    Frame();
  }
  static MenuGUIControl* Row(MenuGUIListBox* pList, int i) {
    MenuGUIListBoxItem* p = pList->GetItem(i);
    return p ? p->pControl : nullptr;
  }
  static std::string RowText(MenuGUIListBox* pList, int i, const char* pszElement) {
    MenuGUIControl* p = Row(pList, i);
    MenuGUIElement* e = p ? p->GetElement(pszElement) : nullptr;
    return e ? e->m_szText : "?";
  }
  static std::string Text(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
    MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement);
    return e ? e->m_szText : "?";
  }
  static bool Shown(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
    MenuGUIElement* e = pDialog->GetElement(pszControl, nType, pszElement);
    return e && e->GetVisible();
  }
  // Red pixels of the HP bar of the first member button (row 184 of the 1024 x 768 screen).
  static int RedBarWidth() {
    const std::vector<DWORD> px = ReadScreen("carry_page_hp_bar.png");
    int red = 0;
    for (int x = 80; x < 330; ++x) {
      const DWORD p = px[184 * 1024 + x];
      if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100) ++red;
    }
    return red;
  }
};

}  // namespace wq7::test
