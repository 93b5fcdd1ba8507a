// Small helpers shared by the shop screen's source files (menu_trade.h): the message tests of
// the control callbacks and the element lookups with main texts. Internal to game/shop.
#pragma once

#include "base/text/text_msg.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace trade_menu {

// Key K of a callback: its key-up or character message.
inline bool IsKey(UINT uMsg, WPARAM wParam, WPARAM k) { return (uMsg == WM_KEYUP || uMsg == WM_CHAR) && wParam == k; }
inline bool IsClick(UINT uMsg) { return uMsg == WM_LBUTTONUP; }
inline bool IsRightClick(UINT uMsg) { return uMsg == WM_RBUTTONUP; }
inline bool IsActivate(UINT uMsg, WPARAM wParam) {
  return IsClick(uMsg) || IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE);
}
inline bool IsBack(UINT uMsg, WPARAM wParam) { return IsRightClick(uMsg) || IsKey(uMsg, wParam, VK_ESCAPE); }

inline const char* MainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

inline MenuGUIElement* Element(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
  return pDialog ? pDialog->GetElement(pszControl, nType, pszElement) : nullptr;
}

// The element shows the text as it stands (no format of the element applies).
inline void SetPlainText(MenuGUIElement* pElement, const char* pszText) {
  if (pElement) pElement->SetText(pszText);
}
inline void SetPlainText(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement,
                         const char* pszText) {
  SetPlainText(Element(pDialog, pszControl, nType, pszElement), pszText);
}
inline void SetMainText(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement, int nText) {
  SetPlainText(pDialog, pszControl, nType, pszElement, MainText(nText));
}
inline void SetControlVisible(MenuGUI* pDialog, const char* pszControl, UINT nType, bool bVisible) {
  if (MenuGUIControl* p = pDialog ? pDialog->FindControl(pszControl, nType) : nullptr) p->SetVisible(bVisible);
}
inline void SetControlLock(MenuGUI* pDialog, const char* pszControl, UINT nType, int bLock) {
  if (MenuGUIControl* p = pDialog ? pDialog->FindControl(pszControl, nType) : nullptr) p->SetLock(bLock);
}
inline void CursorTo(MenuGUI* pDialog, const char* pszControl, UINT nType) {
  if (pDialog) pDialog->SetFocusWithCursor(pszControl, nType);
}

}  // namespace trade_menu
