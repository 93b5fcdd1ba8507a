// Helpers of the main menu's carrying pages (item use, martial-art use, hot keys): the message
// tests of their callbacks, main texts, element setters that skip what the layout lacks, the
// list-row copy and the member panel that the item-use and martial-art use pages share.
// Internal to game/mainmenu.
#pragma once

#include "base/text/text_msg.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

class RoleManClass;
struct ItemDataStruct;

namespace carry_page {

constexpr int kCarryShownMembers = 6;
constexpr int kCarryListRows = 800;
constexpr int kCarryIconFormat = 21;  // A8R8G8B8
constexpr int kCarryLvTitleText = 262;
constexpr int kCarryDragGroup = 20;
constexpr const char* kCarryRoleButtons[kCarryShownMembers] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
// The base pet ids, whose position + 1 is their picture frame.
constexpr int kCarryBasePetIds[5] = {21, 23, 25, 27, 29};

// A key of a callback: its key-up, character or system key-up message.
inline bool CarryIsKeyMsg(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }
inline bool CarryIsKey(UINT uMsg, WPARAM wParam, WPARAM k) { return CarryIsKeyMsg(uMsg) && wParam == k; }
inline bool CarryIsConfirmKey(UINT uMsg, WPARAM wParam) {
  return CarryIsKey(uMsg, wParam, VK_RETURN) || CarryIsKey(uMsg, wParam, VK_SPACE);
}
// A key-down or a key of a list's move keys (Page Up, Page Down, up, down).
inline bool CarryIsListMoveKey(UINT uMsg, WPARAM wParam) {
  return (uMsg == WM_KEYDOWN || CarryIsKeyMsg(uMsg)) &&
         (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN);
}

inline const char* CarryMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

// Base pet position 0..4 of an id, -1 for another id.
inline int CarryBasePetIndex(int nId) {
  for (int i = 0; i < 5; ++i)
    if (kCarryBasePetIds[i] == nId) return i;
  return -1;
}

inline MenuGUIControl* CarryFind(MenuGUI* pDialog, const char* pszName, UINT nType) {
  return pDialog ? pDialog->FindControl(pszName, nType) : nullptr;
}
inline MenuGUIListBox* CarryFindList(MenuGUI* pDialog, const char* pszName) {
  return static_cast<MenuGUIListBox*>(CarryFind(pDialog, pszName, MENU_CONTROL_LISTBOX));
}
inline void CarryShowControl(MenuGUI* pDialog, const char* pszName, UINT nType, bool bShow) {
  if (MenuGUIControl* p = CarryFind(pDialog, pszName, nType)) p->SetVisible(bShow);
}
inline void CarrySetLock(MenuGUI* pDialog, const char* pszName, UINT nType, int bLock) {
  if (MenuGUIControl* p = CarryFind(pDialog, pszName, nType)) p->SetLock(bLock);
}
// The text as it stands (no format of the element applies).
inline void CarrySetText(MenuGUIElement* e, const char* pszText) {
  if (e) e->SetText(pszText ? pszText : "");
}
inline void CarryShowElement(MenuGUIElement* e, int bShow) {
  if (e) e->SetVisible(bShow);
}
inline void CarrySetShownText(MenuGUIElement* e, const char* pszText) {
  CarrySetText(e, pszText);
  CarryShowElement(e, 1);
}

// A copy of a list's row template in the same dialog (the list then owns it); null when the
// template is missing or of a kind that cannot be copied.
MenuGUIControl* CarryCloneRow(MenuGUIControl* pTemplate);
// Builds the element's state-0 sprite from pixels and frees them; hides the element when
// there are none. Either may be null.
void CarryShowIconBits(MenuGUIElement* e, BYTE* pBits, int nWidth, int nHeight);

// The member panel of the item-use and martial-art use pages: roles of state 1 that fight,
// then fighting pets of state 4 of the base pet ids (a pet of another id ends the panel), on
// "Role1".."Role6"; at most 6 rows. Fills ppShown and returns the rows filled.
int CarryFillMemberPanel(MenuGUI* pDialog, RoleManClass** ppRoles, int nRoles, RoleManClass** ppPets, int nPets,
                    RoleManClass** ppShown);
// The HP and MP bars of one member button from the member's present values.
void CarryShowMemberBars(MenuGUI* pDialog, int nRow, RoleManClass* pMember);

// The item help panel's seven effect lines ("Eff01_Title"/"Eff01_Value" .. "Eff07_..."): the
// record's non-zero max HP, max MP, power, inner force, strength, defence and speed in that
// order (fields that hold an effect left out), titled by main texts nFirstTitle + field; the
// rows left over are hidden. Max HP and MP show negated for type 13, in percent for kind 53.
void CarryShowItemEffects(MenuGUIControl* pPanel, int nItemId, const ItemDataStruct* pItem, int nFirstTitle);

}  // namespace carry_page
