/*
 * Turns key and mouse messages into presses, checks and notifications. The handlers mostly set
 * flags, such as m_bButtonPressed on the way down, and call Notify on the release; Update later
 * turns the flags into the state that the elements show. The check box and the radio button share
 * the button's flags but replace its handlers. A radio button reaches the others of its group
 * through the owner dialog's ClearRadioButtonGroup, which calls back into SetCheckedInternal on
 * each of them.
 */
#include "game/gui/menu/menu_gui_button.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text/text_msg.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Shared by all buttons: a key-down sets it and the first message that notifies clears it, so one
// key press notifies once. For a letter, WM_CHAR notifies and WM_KEYUP then finds 0; a function
// key sends no WM_CHAR, so its WM_KEYUP notifies.
BYTE g_bMenuButtonKeyLatch = 0;

namespace {

// VK_RETURN and VK_SPACE equal the character codes 13 and 32, so the test also holds for WM_CHAR,
// whose wParam is a character.
bool IsConfirmKey(WPARAM wParam) { return wParam == VK_RETURN || wParam == VK_SPACE; }

}  // namespace

// ---- MenuGUIButton ----

MenuGUIButton::MenuGUIButton(MenuGUI* pDialog) : MenuGUIStatic(pDialog) { m_Type = MENU_CONTROL_BUTTON; }

void MenuGUIButton::SetTip(const char* pszTip) { std::snprintf(m_szTip, sizeof m_szTip, "%s", pszTip ? pszTip : ""); }

void MenuGUIButton::Update(float fElapsedTime, float) {
  // The first condition that holds wins, so a locked button shows as locked even when hidden or
  // disabled. MenuGUICheckBox::Update uses another order.
  m_nState = m_bLocked         ? MENU_STATE_LOCKED
             : !m_bVisible     ? MENU_STATE_HIDDEN
             : !m_bEnabled     ? MENU_STATE_DISABLED
             : m_bButtonPressed ? MENU_STATE_PRESSED
             : m_bMouseOver    ? MENU_STATE_MOUSEOVER
                               : MENU_STATE_NORMAL;
  MenuGUIControl::Update(fElapsedTime, m_bButtonPressed ? 0.0f : 0.5f);
}

bool MenuGUIButton::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible || uMsg < WM_KEYDOWN || uMsg > WM_SYSKEYUP) return false;
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      g_bMenuButtonKeyLatch = 1;
      if (IsConfirmKey(wParam)) {
        m_bButtonPressed = 1;
        if (!m_bSilentFlag) GUIPlaySound(m_nClickSound);
      }
      // Every key-down is consumed, not just the confirm keys, so MsgProc offers it to no other
      // control.
      return true;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
      if (!IsConfirmKey(wParam)) {
        if (g_bMenuButtonKeyLatch == 1) {
          g_bMenuButtonKeyLatch = 0;
          Notify(uMsg, wParam, lParam);
        }
      } else if (m_bButtonPressed) {
        g_bMenuButtonKeyLatch = 0;
        m_bButtonPressed = 0;
        Notify(uMsg, wParam, lParam);
      }
      return true;
    default:  // WM_DEADCHAR
      return false;
  }
}

bool MenuGUIButton::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  const bool bInside = ContainsPoint(pt) != FALSE;
  switch (uMsg) {
    case WM_MOUSEMOVE:
      if (!bInside) {
        // Moving out cancels the press: coming back with the mouse button still down and letting
        // go there does not notify.
        m_bButtonPressed = 0;
        if (m_bMouseOver) FireHook(MENU_HOOK_MOUSELEAVE);
        m_bMouseOver = false;
      } else {
        if (!m_bMouseOver) FireHook(MENU_HOOK_MOUSEENTER);
        m_bMouseOver = true;
        if (!m_bSilentFlag) GUIPlaySound(m_nHoverSound);
      }
      if (m_bMouseOver) Notify(WM_MOUSEMOVE, wParam, lParam);
      // Not consumed even inside, so that later buttons see the move and can drop their own hover,
      // and MsgProc can update the mouse-over control.
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!bInside) return false;
      m_bButtonPressed = 1;
      if (m_pOwnerDialog) m_pOwnerDialog->SetFocusControl(this);
      if (!m_bSilentFlag) GUIPlaySound(m_nClickSound);
      FireHook(MENU_HOOK_LBUTTONDOWN);
      return true;
    case WM_LBUTTONUP:
      // A release without a press on this button is left to the controls after it.
      if (!m_bButtonPressed) return false;
      m_bButtonPressed = 0;
      if (bInside) {
        Notify(WM_LBUTTONUP, wParam, lParam);
        FireHook(MENU_HOOK_LBUTTONUP);
      }
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (!bInside) return false;
      m_bRightPressed = 1;
      FireHook(MENU_HOOK_RBUTTONDOWN);
      return true;
    case WM_RBUTTONUP:
      if (!m_bRightPressed) return false;
      // The right press has its own flag, which moving out does not clear. A release outside
      // consumes the message without notifying.
      m_bRightPressed = 0;
      if (bInside) {
        Notify(WM_RBUTTONUP, wParam, lParam);
        FireHook(MENU_HOOK_RBUTTONUP);
      }
      return true;
    case WM_MOUSEWHEEL:
      if (bInside) Notify(WM_MOUSEWHEEL, wParam, lParam);
      // The wheel goes on to later controls even after this button has notified.
      return false;
    default:
      return false;
  }
}

void MenuGUIButton::RemoveClones() { RemoveClonesOfType(MENU_CONTROL_BUTTON); }

MenuGUIButton* MenuGUIButton::Clone() {
  MenuGUIButton* pClone = GUINew<MenuGUIButton>(__FILE__, __LINE__, m_pOwnerDialog);
  if (!pClone) return nullptr;
  // The caller gets a filled clone or null; one that could not be filled is deleted here.
  if (!CopyInto(pClone, true, false)) {
    GUIDelete(pClone);
    return nullptr;
  }
  return pClone;
}

// ---- MenuGUICheckBox ----

MenuGUICheckBox::MenuGUICheckBox(MenuGUI* pDialog) : MenuGUIButton(pDialog) { m_Type = MENU_CONTROL_CHECKBOX; }

void MenuGUICheckBox::SetCheckedInternal(bool bChecked, bool bFromInput) {
  m_bChecked = bChecked ? 1 : 0;
  // A change from input is reported as a released space key, whether it came from Return, space or
  // the mouse. Changes made by code stay silent.
  if (bFromInput) Notify(WM_KEYUP, VK_SPACE, 0);
}

bool MenuGUICheckBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (uMsg == WM_KEYDOWN) {
    m_bButtonPressed = 1;
    return true;
  }
  // WM_CHAR is refused here, unlike in MenuGUIButton, so the box toggles on the key-up.
  if (uMsg != WM_KEYUP) return false;
  if (m_bButtonPressed) {
    m_bButtonPressed = 0;
    if (IsConfirmKey(wParam))
      SetCheckedInternal(!m_bChecked, true);
    else
      Notify(WM_KEYUP, wParam, lParam);
  }
  return true;
}

bool MenuGUICheckBox::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK) {
    if (!ContainsPoint(pt)) return false;
    m_bButtonPressed = 1;
    if (m_pOwnerDialog) m_pOwnerDialog->SetFocusControl(this);
    return true;
  }
  if (uMsg == WM_LBUTTONUP) {
    if (!m_bButtonPressed) return false;
    m_bButtonPressed = 0;
    ReleaseCapture();
    // Moves are not handled here, so leaving the box with the mouse button down keeps the press,
    // and only the point of release decides whether it toggles.
    if (ContainsPoint(pt)) SetCheckedInternal(!m_bChecked, true);
    return true;
  }
  return false;
}

void MenuGUICheckBox::UpdateRects() {
  MenuGUIButton::UpdateRects();
  if (!g_pMainText) return;
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    const MenuGUIElement* e = m_MenuElements.GetAt(i);
    const int nID = e->m_nTextID[m_nState];
    if (!e->m_szText[0] || nID == -1) continue;
    const int left = m_x + static_cast<int>(e->m_fOffsetX[m_nState]);
    const int top = m_y + static_cast<int>(e->m_fOffsetY[m_nState]);
    m_rcBoundingBox.left = std::min<LONG>(m_rcBoundingBox.left, left);
    m_rcBoundingBox.top = std::min<LONG>(m_rcBoundingBox.top, top);
    // The box grows to take in the label, so a click on the text counts as well. A box from x 100
    // to 120 with a label 60 wide at offset 25 gets its right edge at 185.
    m_rcBoundingBox.right = std::max<LONG>(m_rcBoundingBox.right, left + g_pMainText->MeasureText(nID, e->m_szText));
    m_rcBoundingBox.bottom = std::max<LONG>(m_rcBoundingBox.bottom, top + g_pMainText->GetItemFontHeight(nID));
  }
}

void MenuGUICheckBox::Update(float fElapsedTime, float fRate) {
  // Locked ranks below pressed and mouse-over here, so a locked box still shows both.
  m_nState = !m_bVisible           ? MENU_STATE_HIDDEN
             : !m_bEnabled         ? MENU_STATE_DISABLED
             : m_bButtonPressed    ? MENU_STATE_PRESSED
             : m_bMouseOver        ? MENU_STATE_MOUSEOVER
             : m_bLocked           ? MENU_STATE_LOCKED
                                   : MENU_STATE_NORMAL;
  AdvanceMotions(false);
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* e = m_MenuElements.GetAt(i);
    // The element named "Check" is the mark: it shows its normal state while the box is checked
    // and not hidden, whatever state the other elements are in.
    if (std::strcmp(e->GetName(), "Check") == 0)
      UpdateElement(e, m_bChecked && m_nState != MENU_STATE_HIDDEN ? MENU_STATE_NORMAL : MENU_STATE_HIDDEN,
                    fElapsedTime, fRate);
    else
      UpdateElement(e, m_nState, fElapsedTime, m_bButtonPressed ? 0.0f : 0.8f);
  }
  // Recorded once all elements took the scale (not after the first), so that every one does.
  m_fAppliedScaleX = m_fScaleX, m_fAppliedScaleY = m_fScaleY;
}

// ---- MenuGUIRadioButton ----

MenuGUIRadioButton::MenuGUIRadioButton(MenuGUI* pDialog) : MenuGUICheckBox(pDialog) {
  m_Type = MENU_CONTROL_RADIOBUTTON;
}

void MenuGUIRadioButton::SetCheckedInternal(bool bChecked, bool bClearGroup, bool bFromInput) {
  // The group is cleared before the flags are set, because the clearing reaches this button too
  // and would undo them.
  if (bChecked && bClearGroup && m_pOwnerDialog) m_pOwnerDialog->ClearRadioButtonGroup(m_nButtonGroup);
  m_bChecked = bChecked ? 1 : 0;
  m_bLocked = bChecked ? 1 : 0;
  if (bFromInput) Notify(WM_KEYUP, VK_SPACE, 0);
}

// Checks without notifying; the handlers send the message themselves afterwards, so a listener
// already finds the group updated.
void MenuGUIRadioButton::CheckFromInput() {
  if (m_pOwnerDialog) m_pOwnerDialog->ClearRadioButtonGroup(m_nButtonGroup);
  m_bChecked = 1;
}

bool MenuGUIRadioButton::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (uMsg == WM_KEYDOWN) {
    m_bButtonPressed = 1;
    return true;
  }
  if (uMsg != WM_KEYUP) return false;
  if (m_bButtonPressed) {
    m_bButtonPressed = 0;
    // Only space checks the button. Return and other keys just notify, with their own key code.
    if (wParam == VK_SPACE) CheckFromInput();
    Notify(WM_KEYUP, wParam, lParam);
  }
  return true;
}

bool MenuGUIRadioButton::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK) {
    if (!ContainsPoint(pt)) return false;
    m_bButtonPressed = 1;
    if (m_pOwnerDialog) m_pOwnerDialog->SetFocusControl(this);
    return true;
  }
  if (uMsg == WM_LBUTTONUP) {
    if (!m_bButtonPressed) return false;
    m_bButtonPressed = 0;
    ReleaseCapture();
    if (ContainsPoint(pt)) {
      CheckFromInput();
      // Reported as the mouse message itself, where a check box reports a space key. A click on a
      // button already checked notifies again.
      Notify(WM_LBUTTONUP, wParam, lParam);
    }
    return true;
  }
  return false;
}
