// MenuHotKey: pages 13 (roles, button "MartialHotkey") and 17 (pets, button "PetHotkey") of the
// main menu, one object on the "MartialHotKey" group. Each role and pet has eight hot keys
// (RoleManGroupClass::GetHotKeyData: 0 empty, 1..1000 a martial art, above 1000 an item id +
// 1000) that the battle menu offers. The page shows the members on "Role1".."Role6" or
// "Pet1".."Pet5", the selected member's slots "HotKey1".."HotKey8" and a list "HotKeyList" of
// its martial arts, usable items or dark items (tabs "Type_Martial", "Type_Item", "Type_Dark");
// an entry picked up from the list is carried on the frame's "Drop" layer and dropped on a slot,
// and activating a slot with nothing carried empties it.
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

struct ItemBagStruct;

// Owns m_ppShown (tracked); reads the frame's lists, writes only the hot-key records and sorts
// the current team's bag (the item tabs). Main thread only.
class MenuHotKey : public SubMenuPage {
 public:
  explicit MenuHotKey(MenuGUI* pDialog);
  ~MenuHotKey() override;

  void OpenHotKey(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnMemberCount, RoleManClass** ppMembers,
                  int bPetMode, int bByMouse);
  void Open(const SubMenuOpenArgs& args) override;
  // Ends a drag, then the standard close onto "MartialHotkey" or "PetHotkey".
  void Close(int bByMouse) override;
  void RenderViewPorts() override {}
  void RegisterCallbacks();

  void FillMemberPanel();
  void FillRolePanel();
  void FillPetPanel();
  void RefreshSelection();
  void FillMartialList();
  // bUsable: the Item tab (type 14, effect kinds 4, 6, 7, 10, 53); else the Dark tab (types
  // 12 and 13, kind 5). Sorts the bag first.
  void FillItemList(bool bUsable);
  void ShowMartialHelp(int nId);
  void ShowItemHelp(int nItemId);
  void ShowAllHotKeys();
  // A value outside the art numbers (1..300) and the item table (id + 1000) shows an empty slot.
  void ShowHotKey(int nSlot);
  void AssignHotKey();
  void ClearHotKey();
  void BeginDrag();
  void EndDrag();

  int IsPetMode() const { return m_bPetMode; }
  int IsDragging() const { return m_bDragging; }
  int GetListType() const { return m_nListType; }
  void SetListType(int n) { m_nListType = n; }
  int GetListCount() const { return m_nListCount; }
  int GetListValue(int i) const { return i >= 0 && i < m_nListCount ? m_ListValue[i] : -1; }
  int GetSelMember() const { return m_nSelMember; }
  void SetSelMember(int n) { m_nSelMember = n; }
  int GetSelHotKey() const { return m_nSelHotKey; }
  int GetShownCount() const { return m_nShownCount; }
  RoleManClass* GetShown(int i) const { return m_ppShown && i >= 0 && i < m_nShownCount ? m_ppShown[i] : nullptr; }

  static void OnMember1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMember6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeMartial(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeItem(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeDark(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKeyList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey7(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHotKey8(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void OnMember(int nIndex, UINT uMsg, WPARAM wParam);
  void OnType(int nType, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  void OnSlot(int nSlot, UINT uMsg, WPARAM wParam);
  int SelectedRow();
  void ShowHelpOfSelection();
  // The member button of a shown index ("Role1".. or "Pet1"..).
  const char* MemberButton(int nIndex) const;
  // The item id of a bag stack, 0 for none.
  int StackItem(int nStack) const;
  void FillMemberButtons(int nState, int nMax, const char* const* ppszButtons, bool bPets);

  MenuGUI* m_pDropDialog = nullptr;
  RoleManClass** m_ppMembers = nullptr;
  int m_nMemberCount = 0;
  int m_nSelMember = -1;
  RoleManClass** m_ppShown = nullptr;
  int m_nShownCount = 0;
  ItemBagStruct* m_pItemBag = nullptr;
  int m_nListCount = 0;
  std::int32_t m_ListValue[800] = {};
  int m_nListType = 0;
  int m_bDragging = 0;
  int m_nSelHotKey = -1;
  int m_bPetMode = 0;
};
