// MenuItemUSe: page 9 of the main menu (the "ItemUse" group, button "ItemUse"). The player picks
// a consumable up from the current team's bag ("ItemList", filter 0; filter 8 lists the story
// items for reading only), carries its icon on the frame's "Drop" layer and drops it on one of
// the member buttons "Role1".."Role6" (the item is used on that member outside battle) or on
// "TrashCan" (the whole stack is thrown away). The help panels "ItemData", "ItemHelp" and
// "ItemSoul" describe the row under the cursor.
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

struct ItemBagStruct;
struct ItemDataStruct;
struct ItemStackStruct;

// Owns m_ppShown (tracked); reads the frame's lists and never changes them. The bag is the
// current team's, fetched at every list rebuild. Main thread only.
class MenuItemUSe : public SubMenuPage {
 public:
  explicit MenuItemUSe(MenuGUI* pDialog);
  ~MenuItemUSe() override;

  void OpenItemUse(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount, RoleManClass** ppRoles,
                   int* pnPetCount, RoleManClass** ppPets, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override;
  // Ends a drag, then the standard close onto "ItemUse".
  void Close(int bByMouse) override;
  // The standard form, then the drop layer's routing.
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void RegisterCallbacks();

  // Filter 0 type 14, 1 weapons 1..6, 2 type 10, 3 type 7, 4 type 8, 5 type 9, 6 type 13,
  // 7 type 11, 8 type 20 (story items); other filters list nothing.
  static bool FilterTakesType(int nFilter, int nType);
  void RefreshItemList();
  void FillRolePanel();
  void BeginDrag();
  void EndDrag();
  // Member 1..6: the selected row's consumable (scope 2 or 3, type 14) used on that member;
  // 0 when nothing was used or the last unit of the item is gone, else 1.
  int UseItemOnRow(int nMember);
  // The selected row's whole stack leaves the bag; 1 when it did.
  int DiscardItem();
  // The help panels of a bag stack (null hides them); mode 1..5 shows the stack's sockets,
  // 7 the record's socket layout, others hide "ItemSoul".
  void ShowItemHelp(const ItemStackStruct* pStack, int nMode);
  void ShowItemSockets(const ItemStackStruct* pStack, const char* pszPanel);
  void ShowSocketLayout(const ItemDataStruct* pItem, const char* pszPanel);

  int GetFilter() const { return m_nFilter; }
  void SetFilter(int nFilter) { m_nFilter = nFilter; }
  int IsDragging() const { return m_bDragging; }
  int GetRowCount() const { return m_nRowCount; }
  int GetRowStack(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_RowStack[nRow] : -1; }
  int GetShownCount() const { return m_nShownCount; }
  RoleManClass* GetShown(int i) const { return m_ppShown && i >= 0 && i < m_nShownCount ? m_ppShown[i] : nullptr; }
  int GetRoleCursor() const { return m_nRoleCursor; }

  // The callbacks: the two tabs, the list, the six member buttons, the trash can, and the
  // seven type callbacks of filters 1..7 that no control carries.
  static void OnTypeUse(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeStory(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnItemList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRole6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTrashCan(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnType7(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void OnTab(int nFilter, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  void OnMember(int nMember, UINT uMsg, WPARAM wParam);
  void OnTrash(UINT uMsg, WPARAM wParam);
  int SelectedRow();
  void ShowHelpOfSelection();
  // Another filter: the list rebuilt for it and the help of the last list's item taken away.
  void ShowFilter(int nFilter);
  void FocusMemberRow(int nRow);

  MenuGUI* m_pDropDialog = nullptr;
  RoleManClass** m_ppRoles = nullptr;
  int m_nRoleCount = 0;
  RoleManClass** m_ppPets = nullptr;
  int m_nPetCount = 0;
  int m_nRoleCursor = -1;
  int m_nFilter = -1;
  RoleManClass** m_ppShown = nullptr;
  int m_nShownCount = 0;
  ItemBagStruct* m_pItemBag = nullptr;
  int m_nRowCount = 0;
  std::int32_t m_RowStack[800] = {};
  int m_bDragging = 0;
};
