// MenuRoleData: page 0 of the main menu (the "RoleData" group), shown at every opening and by
// the "Status" button. It lists up to six fighting roles of the frame's role list on "Role1" ..
// "Role6" and shows the selected one's basic data, attributes, full body and equipment, and the
// team's money. It changes no game data. Its back gesture (Esc or the right button anywhere on
// the page) does not close the page: it sets the back flag that the frame polls to close the
// whole menu once Esc is released.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

class RoleManClass;
struct RoleDataStruct;

constexpr int kRoleDataShown = 6;

// Owns m_ppShown (tracked); reads the role list it is given and never changes it. Main thread.
class MenuRoleData : public SubMenuPage {
 public:
  explicit MenuRoleData(MenuGUI* pDialog);
  ~MenuRoleData() override;

  // Keeps the list and a copy of the count (at most 9 are read), clears the back flag, shows
  // the page, fills the role buttons and the money, focuses "Role1" and selects the first role.
  void OpenRoleData(int* pnRoleCount, RoleManClass** ppRoles, MenuGUI* pMainDialog, int nMoney, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override;
  // The standard close onto "Status".
  void CloseRoleData(int bByMouse) { Close(bByMouse); }
  // Esc key-down or a right-button press sets the back flag and goes no further; every other
  // message goes to the page dialog.
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  int IsFinished() const override { return m_bBack; }
  void RegisterCallbacks();

  void FillRolePanel();
  // Up to 10 a step from the selection, from 11 the shown role step - 11; wraps over the shown
  // roles. Fills the detail panels of the selected role.
  void SelectRole(int nStep);
  // Six digits, right-aligned; values above 999999 show 999999, below 0 show 0.
  void ShowMoney(int nValue);
  // The experience of every level below the role's own (the first word of its up-level rows;
  // a missing row adds nothing); 0 without role or data.
  static int GetExpBeforeLevel(const RoleManClass* pRole, const RoleDataStruct* pData);

  int GetSelectedMember() const { return m_nSelMember; }
  int GetShownCount() const { return m_nShownCount; }
  RoleManClass* GetShown(int i) const { return i >= 0 && i < m_nShownCount ? m_ppShown[i] : nullptr; }

  int m_bBack = 0;

 private:
  static void OnRole1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  void OnRole(int nButton, UINT uMsg, WPARAM wParam);
  void Init();
  void Release();
  void ShowBasicData(const RoleManClass* pRole, const RoleDataStruct& data);
  void ShowEquipment(const RoleManClass* pRole, const RoleDataStruct& data);

  RoleManClass** m_ppMembers = nullptr;
  int m_nMemberCount = 0;
  int m_nSelMember = -1;
  RoleManClass** m_ppShown = nullptr;
  int m_nShownCount = 0;
};

// The team's money in a page's "Monney" digits: six, right-aligned; values above 999999 show
// 999999, below 0 show 0. The role and pet status pages show it alike.
void ShowMenuMoney(MenuGUI* pDialog, int nValue);
