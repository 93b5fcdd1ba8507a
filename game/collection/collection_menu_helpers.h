// Small helpers shared by the collection book's source files (menu_collection.h): the message
// tests of the control callbacks, main texts and list rows. Internal to game/collection.
#pragma once

#include "base/text/text_msg.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_static.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace collection_menu {

constexpr UINT kSysKeyUp = 261;

// A key message of the book's callbacks: key-up, character or system key-up.
inline bool IsKeyMessage(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == kSysKeyUp; }
inline bool IsKey(UINT uMsg, WPARAM wParam, WPARAM k) { return IsKeyMessage(uMsg) && wParam == k; }

inline const char* BookText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

inline MenuGUIElement* BookElement(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
  return pDialog ? pDialog->GetElement(pszControl, nType, pszElement) : nullptr;
}

// A copy of a list's row template in the same dialog (the list box then owns it).
inline MenuGUIControl* CloneBookRow(MenuGUIControl* pTemplate) {
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  return nullptr;
}

}  // namespace collection_menu
