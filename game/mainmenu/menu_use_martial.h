// MenuUseMartial: page 11 of the main menu (the "MartialUse" group, button "MartialUse"). The
// player chooses the casting member on "Role1".."Role6", sees the martial arts that member has
// learned in "MartialList" with their help in "MartialData" and "MartialHelp", and casts a heal
// (kinds 20 and 63, paid with MP) or an MP restore (kind 68, paid with HP) outside battle: an
// art for every shown member (area 66) is cast at once, any other is carried on the frame's
// "Drop" layer to the member button of its target.
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

// Owns m_ppShown (tracked); reads the frame's lists and never changes them. Main thread only.
class MenuUseMartial : public SubMenuPage {
 public:
  explicit MenuUseMartial(MenuGUI* pDialog);
  ~MenuUseMartial() override;

  void OpenUseMartial(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount, RoleManClass** ppRoles,
                      int* pnPetCount, RoleManClass** ppPets, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override;
  // Ends a drag, then the standard close onto "MartialUse".
  void Close(int bByMouse) override;
  void RenderViewPorts() override {}
  void RegisterCallbacks();

  void FillRolePanel();
  // The casting member's arts whose use flags have bit 0x10 or 0x20; a row is disabled by the
  // base MP cost (kinds 20, 63), by HP not above the kind-68 price, or by any other kind.
  void RefreshMartialList();
  void ShowMartialHelp(int nId);
  void SelectMartialArt(int nId);
  bool IsPartyWideArt(int nId);
  void BeginDrag(int nId);
  void EndDrag();
  // Rows of the shown members; 1 when the art was cast.
  int UseMartialArt(int nCaster, int nTarget, int nId);

  int IsDragging() const { return m_bDragging; }
  int GetDragMartial() const { return m_nDragMartial; }
  int GetSelMember() const { return m_nSelMember; }
  void SetSelMember(int n) { m_nSelMember = n; }
  int GetShownCount() const { return m_nShownCount; }
  RoleManClass* GetShown(int i) const { return m_ppShown && i >= 0 && i < m_nShownCount ? m_ppShown[i] : nullptr; }
  int GetRowCount() const { return m_nRowCount; }
  int GetRowMartial(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_RowMartial[nRow] : 0; }
  int GetRowDisabled(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_RowDisabled[nRow] : 0; }
  int GetTargetCursor() const { return m_nTargetCursor; }

  static void OnRole1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMartialList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void OnRole(int nRow, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  int SelectedRow();
  void FocusRow(int nRow, bool bCursor);

  MenuGUI* m_pDropDialog = nullptr;
  RoleManClass** m_ppRoles = nullptr;
  int m_nRoleCount = 0;
  RoleManClass** m_ppPets = nullptr;
  int m_nPetCount = 0;
  int m_nSelMember = -1;
  RoleManClass** m_ppShown = nullptr;
  int m_nShownCount = 0;
  int m_nTargetCursor = 0;
  int m_nRowCount = 0;
  std::int32_t m_RowMartial[800] = {};
  std::int32_t m_RowDisabled[800] = {};
  int m_nDragMartial = 0;
  int m_bDragging = 0;
};
