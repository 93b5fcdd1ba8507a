/*
 * Passes keyboard input between the tab bar and a page: BeginOpen moves it to the page, Close
 * moves it back. Messages and per-frame calls go on to the page's dialog.
 */
#include "game/gui/panels/sub_menu_page.h"

#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "platform/win32/win_message.h"

void SubMenuPage::Close(int bByMouse) {
  m_pDialog->EnableKeyboardInput(false);
  // Before the first open there is no tab bar to give the keyboard to.
  if (!m_pMainDialog) return;
  m_pMainDialog->EnableKeyboardInput(true);
  if (bByMouse)
    m_pMainDialog->SetFocus(m_pszMainButton, MENU_CONTROL_BUTTON);
  else
    m_pMainDialog->SetFocusWithCursor(m_pszMainButton, MENU_CONTROL_BUTTON);
}

void SubMenuPage::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONDBLCLK) {
    MenuGUIControl* pUnder =
        g_pGuiMouse ? m_pDialog->GetControlAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), MENU_CONTROL_ANY) : nullptr;
    // Without a mouse object pUnder stays null, which counts as an empty spot. Closing comes
    // first, so the dialog receives this message with its keyboard already off.
    if (!pUnder || pUnder->GetType() == MENU_CONTROL_STATIC) Close(m_nBackCloseFlag);
  }
  m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void SubMenuPage::Update() { m_pDialog->Update(30.0f); }
void SubMenuPage::Render() { m_pDialog->Render(); }
void SubMenuPage::RenderViewPorts() { m_pDialog->RenderViewPorts(); }

void SubMenuPage::BeginOpen(MenuGUI* pMainDialog) {
  m_pMainDialog = pMainDialog;
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  m_pDialog->ShowAll();
}

void SubMenuPage::FocusPageControl(const char* pszName, unsigned nType, int bByMouse) {
  if (bByMouse)
    m_pDialog->SetFocus(pszName, nType);
  else
    m_pDialog->SetFocusWithCursor(pszName, nType);
}
