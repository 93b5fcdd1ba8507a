// Small helpers shared by the workshop's station menus (working_house_menu.h): the message tests
// of the control callbacks, the current team's group and bag, default data, main texts and
// element lookups. Internal to game/workshop.
#pragma once

#include <cstdint>

#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace wh_menu {

// Win32 virtual keys the menus' callbacks act on.
constexpr WPARAM kWHVkEnter = 13, kWHVkEsc = 27, kWHVkSpace = 32, kWHVkPageUp = 33, kWHVkPageDown = 34;
constexpr WPARAM kWHVkLeft = 37, kWHVkUp = 38, kWHVkRight = 39, kWHVkDown = 40;

// Default data indices of the outside data library: red stone, red sand, luck ball.
constexpr int kWHDefaultRedStone = 409, kWHDefaultRedSand = 410, kWHDefaultLuckBall = 411;

// The role group's slots, the party listed from them, and the pet state a listed role is not in.
constexpr int kWHRoleSlots = 100, kWHPartyRoles = 9, kWHPetState = 4;

// A key release: WM_KEYUP, WM_CHAR or WM_SYSKEYUP.
inline bool WHIsKeyRelease(UINT message) { return message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYUP; }
inline bool WHIsReleaseOf(UINT message, WPARAM wParam, WPARAM key) { return WHIsKeyRelease(message) && wParam == key; }
inline bool WHIsActivateKey(UINT message, WPARAM wParam) {
  return WHIsReleaseOf(message, wParam, kWHVkEnter) || WHIsReleaseOf(message, wParam, kWHVkSpace);
}

inline const char* WHMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

inline int WHDefaultValue(int nIndex) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(nIndex) : 0; }

inline RoleManGroupClass* WHNowGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}
inline ItemBagStruct* WHNowBag() {
  RoleManGroupClass* pGroup = WHNowGroup();
  return pGroup ? pGroup->GetPlayerGroupItem() : nullptr;
}
inline int WHBagCount(int nItemId) {
  ItemBagStruct* pBag = WHNowBag();
  return pBag ? ItemBagGetItemCount(pBag, nItemId) : 0;
}

inline const ItemDataStruct* WHItemData(int nItemId) { return g_pItemClass ? g_pItemClass->GetItemData(nItemId) : nullptr; }
inline const char* WHItemName(int nItemId) { return g_pItemClass ? g_pItemClass->GetItemName(nItemId) : nullptr; }

inline MenuGUIElement* WHElement(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
  return pDialog ? pDialog->GetElement(pszControl, nType, pszElement) : nullptr;
}
inline MenuGUIControl* WHControl(MenuGUI* pDialog, const char* pszControl, UINT nType) {
  return pDialog ? pDialog->FindControl(pszControl, nType) : nullptr;
}
// The element shows the text through its own text id or format.
inline void WHSetText(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, const char* pszText) {
  if (pDialog) pDialog->SetElementText(pszControl, nType, pszElement, pszText ? pszText : "");
}
inline void WHSetNumber(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, int nValue) {
  if (pDialog) pDialog->SetElementNumber(pszControl, nType, pszElement, nValue);
}
inline void WHShowElement(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, bool bShow) {
  if (pDialog) pDialog->ShowElement(pszControl, nType, pszElement, bShow ? 1 : 0);
}
// The element shows exactly this text (no format of the element applies).
inline void WHSetPlain(MenuGUIElement* pElement, const char* pszText) {
  if (pElement) pElement->SetText(pszText ? pszText : "");
}
inline void WHSetEnabled(MenuGUI* pDialog, const char* pszControl, UINT nType, bool bEnabled) {
  if (MenuGUIControl* p = WHControl(pDialog, pszControl, nType)) p->SetEnabled(bEnabled);
}
inline void WHSetVisible(MenuGUI* pDialog, const char* pszControl, UINT nType, bool bVisible) {
  if (MenuGUIControl* p = WHControl(pDialog, pszControl, nType)) p->SetVisible(bVisible);
}
inline void WHSetCallback(MenuGUI* pDialog, const char* pszControl, UINT nType, MenuGUICallback pCallback, void* pData) {
  if (MenuGUIControl* p = WHControl(pDialog, pszControl, nType)) p->SetCallback(pCallback, pData);
}

// The name of the button of nType at the message's client point, relative to the dialog.
inline const char* WHControlNameAt(MenuGUI* pDialog, LPARAM lParam, UINT nType) {
  if (!pDialog) return nullptr;
  POINT origin;
  pDialog->GetLocation(origin);
  const int x = static_cast<short>(lParam & 0xFFFF) - origin.x;
  const int y = static_cast<short>((lParam >> 16) & 0xFFFF) - origin.y;
  const MenuGUIControl* p = pDialog->GetControlAt(x, y, nType);
  return p ? p->GetName() : nullptr;
}

// A copy of a list's row template in the same dialog (the list then owns it), or null.
MenuGUIControl* WHCloneRow(MenuGUIControl* pTemplate);

}  // namespace wh_menu
