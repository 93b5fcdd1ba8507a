/*
 * Runs a menu as one ordered list of controls. The passes, searches and message routing walk it
 * from index 0, so the first control to match a search or consume a message wins. Calls that name
 * a control go through FindControl and do nothing when it finds none. MsgProc offers keys to the
 * focus control first and mouse messages to the controls in list order; an unconsumed mouse move
 * then updates the mouse-over control. Focus, mouse-over and default are bare pointers to
 * controls, so OnControlDeleted must clear them when a control goes.
 */
#include "game/gui/menu/menu_gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_message.h"

namespace {

// WM_SYSCHAR and WM_DEADCHAR are left out, so MsgProc answers 0 for them and no control sees them.
bool IsMenuKeyMessage(UINT uMsg) {
  return uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP;
}

// Double clicks are not routed.
bool IsMenuMouseMessage(UINT uMsg) {
  switch (uMsg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      return true;
    default:
      return false;
  }
}

bool TypeMatches(const MenuGUIControl* pControl, UINT nType) {
  return nType == MENU_CONTROL_ANY || pControl->GetType() == nType;
}

}  // namespace

MenuGUI::MenuGUI() = default;

// The controls go in the body, while the list and the focus pointers still exist, because a
// control's destructor calls back into OnControlDeleted. The size is read again each round, since
// one deletion may take out several entries.
MenuGUI::~MenuGUI() {
  while (m_MenuControls.GetSize() > 0) DeleteControl(0);
}

void MenuGUI::DeleteControl(int nIndex) {
  // Out of the list first: a control's destructor may take other entries out (its clones, or
  // itself for a tree clone).
  MenuGUIControl* pControl = m_MenuControls.GetAt(nIndex);
  m_MenuControls.Remove(nIndex);
  GUIDelete(pControl);
}

void MenuGUI::RemoveAllControls() {
  while (m_MenuControls.GetSize() > 0) DeleteControl(0);
  // Needed as well, since the loop above empties only m_MenuControls.
  CGUIDialog::RemoveAllControls();
}

// pControl is already being destroyed when this runs, so only its address is compared and nothing
// is called on it.
void MenuGUI::OnControlDeleted(MenuGUIControl* pControl) {
  if (m_pFocusMenuControl == pControl) m_pFocusMenuControl = nullptr;
  if (m_pMouseOverMenuControl == pControl) m_pMouseOverMenuControl = nullptr;
  if (m_pDefaultControl == pControl) m_pDefaultControl = nullptr;
  // Clones of a deleted source no longer report to it.
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* p = m_MenuControls.GetAt(i);
    if (p && p != pControl && p->GetCloneSource() == pControl) p->ForgetCloneSource();
  }
}

void MenuGUI::SetName(const char* pszName) { std::snprintf(m_szName, sizeof m_szName, "%s", pszName ? pszName : ""); }

// After a successful add the list owns the control and deletes it; after an error it stays with
// the caller. Add a control once only, since nothing here looks for duplicates.
HRESULT MenuGUI::AddControl(MenuGUIControl* pControl) {
  if (!pControl) return E_INVALIDARG;
  if (pControl->IsDefault()) m_pDefaultControl = pControl;
  const HRESULT hr = m_MenuControls.Add(pControl);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "Control CGrowableArray::Add", FALSE);
  return S_OK;
}

// Ownership goes back to the caller. Focus, mouse-over and default may still point to the control;
// they are cleared when its destructor calls OnControlDeleted.
HRESULT MenuGUI::RemoveControlAt(int nIndex) { return m_MenuControls.Remove(nIndex); }

// The controls' own visible flags are not touched, so a dialog shown again comes back with the
// same controls showing.
void MenuGUI::SetVisible(bool bVisible) {
  m_bVisible = bVisible;
  if (bVisible) return;
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* pControl = m_MenuControls.GetAt(i);
    if (!pControl) continue;
    pControl->ReleaseDoll(-1);
    for (int k = 0; k < pControl->GetMenuElementCount(); ++k) pControl->GetMenuElement(k)->DeleteSprite();
  }
}

void MenuGUI::Update(float fElapsedTime) {
  if (!m_bVisible) return;
  // The rate 0.7 is only an offer: MenuGUIButton ignores it and uses 0.5, or 0 while pressed.
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i)) p->Update(fElapsedTime, 0.7f);
}

void MenuGUI::Render() {
  if (!m_bVisible) return;
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i)) p->Render();
  // Comes last, so that texts queued by the controls in this pass are drawn in the same frame.
  DrawGlobalFontText();
}

// Unlike Update and Render, this does not test m_bVisible, so the controls of a hidden dialog are
// called too.
void MenuGUI::RenderViewPorts() {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i)) p->RenderViewPort();
}

// ---- Lookups ----

MenuGUIControl* MenuGUI::FindControl(const char* pszName, UINT nType) {
  if (!pszName) return nullptr;
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* p = m_MenuControls.GetAt(i);
    // The name must match in case. Two controls may share a name if their types differ; with
    // MENU_CONTROL_ANY the one added first is returned.
    if (p && TypeMatches(p, nType) && std::strcmp(p->GetName(), pszName) == 0) return p;
  }
  return nullptr;
}

MenuGUIControl* MenuGUI::GetControlAt(int x, int y, UINT nType) {
  const POINT pt = {x, y};
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* p = m_MenuControls.GetAt(i);
    // A disabled or hidden control is passed over and does not block the point: an enabled one
    // added later at the same place is still found.
    if (p && p->ContainsPoint(pt) && p->GetEnabled() && p->GetVisible() && TypeMatches(p, nType)) return p;
  }
  return nullptr;
}

MenuGUIElement* MenuGUI::GetElement(const char* pszControl, UINT nType, const char* pszElement) {
  MenuGUIControl* p = FindControl(pszControl, nType);
  return p ? p->GetElement(pszElement) : nullptr;
}

// ---- Focus and cursor ----

void MenuGUI::SetFocusControl(MenuGUIControl* pControl) {
  // Null is ignored, so the focus cannot be cleared this way. A focus control that is hidden later
  // stays the focus, but a button in that condition refuses keys and MsgProc goes on to the
  // control under the cursor.
  if (!pControl || pControl == m_pFocusMenuControl) return;
  // Pressing a button that belongs to a scroll bar therefore leaves the focus where it was.
  if (pControl->GetParent() && pControl->GetParent()->GetType() == MENU_CONTROL_SCROLLBAR) return;
  if (!pControl->GetVisible() || !pControl->GetEnabled() || pControl->GetType() == MENU_CONTROL_SCROLLBAR) return;
  m_pFocusMenuControl = pControl;
}

void MenuGUI::SetFocus(const char* pszName, UINT nType) { SetFocusControl(FindControl(pszName, nType)); }

POINT MenuGUI::CursorTarget(MenuGUIControl* pControl) {
  if (pControl->GetType() == MENU_CONTROL_LISTBOX) {
    // On the selected row; a selection above the page (or none) takes the first shown row.
    auto* pList = static_cast<MenuGUIListBox*>(pControl);
    if (const MenuGUIControl* pRow = pList->GetRowControl()) {
      // The row on the page is the selected index less the scroll position. With the list at y 50,
      // the row control at 10 and 20 high, selection 5 and scroll position 3, the row is 2 and y
      // is 50 + 10 + 40 + 15 = 115. Both inner limits turn a negative index into 0, and the outer
      // one keeps a selection scrolled off the top on the first row.
      const int nSelected = std::max(pList->GetSelectedIndex(-1), 0);
      const int nPos = pList->GetScrollBar() ? std::max(pList->GetScrollBar()->GetTrackPos(), 0) : 0;
      const int nRow = std::max(nSelected - nPos, 0);
      return {pList->m_x + pRow->m_x + pRow->m_width * 3 / 4,
              pList->m_y + pRow->m_y + nRow * pRow->m_height + pRow->m_height * 3 / 4};
    }
  } else if (pControl->GetType() == MENU_CONTROL_TREE) {
    // The first filled cell, row by row, when the tree has a cell template.
    auto* pTree = static_cast<MenuGUITree*>(pControl);
    if (const MenuGUIButton* t = pTree->GetCellTemplate()) {
      int nColumns = 0, nRows = 0, nColumnInterval = 0, nRowInterval = 0;
      pTree->GetTreeSize(&nColumns, &nRows);
      pTree->GetInterval(&nColumnInterval, &nRowInterval);
      // The place is worked out from the template and the intervals, not read from the cell's
      // control. With the template at x 5 and 32 wide and an interval of 40, column 2 gives 5 + 80
      // + 24 = 109 from the tree's left edge. A tree with no filled cell falls through to the
      // general rule.
      for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
          if (MenuGUIControl** pp = pTree->GetCell(r, c); pp && *pp)
            return {pTree->m_x + t->m_x + c * nColumnInterval + t->m_width * 3 / 4,
                    pTree->m_y + t->m_y + r * nRowInterval + t->m_height * 3 / 4};
    }
  }
  // Also reached by a list without a row control and a tree without a template. Multiplying before
  // dividing matters in whole numbers: a width of 10 gives 7, while 3 / 4 taken first would give
  // 0.
  return {pControl->m_x + pControl->m_width * 3 / 4, pControl->m_y + pControl->m_height * 3 / 4};
}

void MenuGUI::SetFocusWithCursorTo(MenuGUIControl* pControl) {
  if (!pControl || !pControl->GetEnabled() || !pControl->GetVisible()) return;
  const POINT pt = CursorTarget(pControl);
  // CursorTarget is relative to the dialog, so the dialog's position is added here. Without a
  // mouse object only the focus changes.
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(m_x + pt.x, m_y + pt.y);
  SetFocusControl(pControl);
}

void MenuGUI::SetFocusWithCursor(const char* pszName, UINT nType) { SetFocusWithCursorTo(FindControl(pszName, nType)); }

void MenuGUI::MoveCursorToDefault() {
  if (!m_pDefaultControl) return;
  const POINT pt = CursorTarget(m_pDefaultControl);
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(m_x + pt.x, m_y + pt.y);
  SetFocusControl(m_pDefaultControl);
}

void MenuGUI::MoveCursorToElement(const char* pszControl, UINT nType, const char* pszElement) {
  MenuGUIControl* p = FindControl(pszControl, nType);
  if (!p || !p->GetEnabled() || !p->GetVisible()) return;
  const MenuGUIElement* e = p->GetElement(pszElement);
  if (!e || !g_pGuiMouse) return;
  const int s = p->GetState();
  // The offset is that of the control's present state, since an element may sit elsewhere in each
  // state. Dialog 200, control 30, offset 4.5 and width 50 give 200 + 30 + 4.5 + 37 = 271.5, which
  // the cast below cuts to 271. The focus is left alone.
  const float x = static_cast<float>(m_x + p->m_x) + e->m_fOffsetX[s] + static_cast<float>(e->m_nWidth * 3 / 4);
  const float y = static_cast<float>(m_y + p->m_y) + e->m_fOffsetY[s] + static_cast<float>(e->m_nHeight * 3 / 4);
  g_pGuiMouse->SetCursorPos(static_cast<int>(x), static_cast<int>(y));
}

// Takes dialog coordinates. The old control hears that the mouse left before the new one hears
// that it entered, and neither is called while the mouse stays on one control. Moving onto a
// disabled control counts as leaving, because GetControlAt does not return it.
void MenuGUI::OnMouseMove(int x, int y) {
  MenuGUIControl* p = GetControlAt(x, y, MENU_CONTROL_ANY);
  if (p == m_pMouseOverMenuControl) return;
  if (m_pMouseOverMenuControl) m_pMouseOverMenuControl->OnMouseLeave();
  m_pMouseOverMenuControl = p;
  if (p) p->OnMouseEnter();
}

// ---- Showing, locks and groups ----

void MenuGUI::ShowGroup(const char* pszParent, int nFlag) {
  if (!pszParent) return;
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* p = m_MenuControls.GetAt(i);
    // Parents are compared by name and not by pointer, so the children of every parent with this
    // name are taken.
    if (!p || !p->GetParent() || std::strcmp(p->GetParent()->GetName(), pszParent) != 0) continue;
    // The lock goes before the hiding because MenuGUIButton::Update ranks locked above hidden, and
    // a locked button would keep its locked look. So nFlag 1 shows, 0 unlocks and hides, and other
    // values hide but keep the lock.
    if (nFlag == 0 && p->GetLock()) p->SetLock(0);
    if (nFlag == 1)
      p->Show();
    else
      p->Hide();
  }
}

// Calls Show on controls without a parent only, while HideAll also reaches those that have one.
void MenuGUI::ShowAll() {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i); p && !p->GetParent()) p->Show();
}

void MenuGUI::HideAll() {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i); p && p->GetVisible()) p->Hide();
}

void MenuGUI::SetControlLock(const char* pszName, UINT nType, int bLock) {
  if (MenuGUIControl* p = FindControl(pszName, nType)) p->SetLock(bLock);
}

void MenuGUI::ClearRadioButtonGroup(int nGroup) {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
    MenuGUIControl* p = m_MenuControls.GetAt(i);
    if (!p || p->GetType() != MENU_CONTROL_RADIOBUTTON) continue;
    auto* pRadio = static_cast<MenuGUIRadioButton*>(p);
    // The three false values uncheck and unlock the button without clearing the group again, which
    // would lead back here, and without a notification.
    if (pRadio->GetButtonGroup() == nGroup) pRadio->SetCheckedInternal(false, false, false);
  }
}

void MenuGUI::CallRemoveClones(const char* pszName, UINT nType) {
  if (MenuGUIControl* p = FindControl(pszName, nType)) p->RemoveClones();
}

// Hidden controls are asked too, and a dialog without controls counts as finished.
int MenuGUI::IsFadeInFinished() {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i); p && !p->IsFadeInDone()) return 0;
  return 1;
}

int MenuGUI::IsFadeOutFinished() {
  for (int i = 0; i < m_MenuControls.GetSize(); ++i)
    if (MenuGUIControl* p = m_MenuControls.GetAt(i); p && !p->IsFadeOutDone()) return 0;
  return 1;
}

void MenuGUI::SetFitFlags(int nBits) {
  if (nBits < -63 || nBits > 63) return;
  // Flags add up: 1 and then 4 leaves 5, and no call here takes a bit out again.
  m_nFitFlags |= nBits;
}

// ---- Messages ----

int MenuGUI::MsgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bVisible) return 0;
  if (uMsg == WM_MOVE || uMsg == WM_SIZE) {
    // A moved or resized window no longer has the same control under the cursor. The point just
    // outside the dialog's corner makes the old one hear that the mouse left, unless a control
    // reaches that far.
    OnMouseMove(-1, -1);
    return 0;
  }
  if (IsMenuKeyMessage(uMsg)) {
    if (!m_bKeyboardInput) return 0;
    if (m_pFocusMenuControl && m_pFocusMenuControl->HandleKeyboard(uMsg, wParam, lParam)) return 1;
    // Keys the focus control refused go to the controls under the cursor, the focus one being
    // skipped because it was already asked. Without a mouse object the loop does not run.
    const POINT cursor = {g_pGuiMouse ? g_pGuiMouse->GetX() - m_x : -1, g_pGuiMouse ? g_pGuiMouse->GetY() - m_y : -1};
    for (int i = 0; g_pGuiMouse && i < m_MenuControls.GetSize(); ++i) {
      MenuGUIControl* p = m_MenuControls.GetAt(i);
      if (p && p != m_pFocusMenuControl && p->ContainsPoint(cursor) && p->HandleKeyboard(uMsg, wParam, lParam)) return 1;
    }
    return 0;
  }
  if (IsMenuMouseMessage(uMsg)) {
    if (!m_bMouseInput) return 0;
    // The casts to short keep the sign of points left of or above the origin: a low word of 0xFFF6
    // is -10, where 65526 would land far to the right.
    const POINT pt = {static_cast<short>(LOWORD(lParam)) - m_x, static_cast<short>(HIWORD(lParam)) - m_y};
    for (int i = 0; i < m_MenuControls.GetSize(); ++i) {
      MenuGUIControl* p = m_MenuControls.GetAt(i);
      if (p && p->HandleMouse(uMsg, pt, wParam, lParam)) return 1;
    }
    // Reached only when no control consumed the move. MenuGUIButton returns false for moves for
    // this reason.
    if (uMsg == WM_MOUSEMOVE) OnMouseMove(pt.x, pt.y);
    return 0;
  }
  return 0;
}

// ---- Element setters ----

void MenuGUI::ComposeElementText(MenuGUIElement* e, const char* pszDefault, const MsgArg* pArgs, size_t nCount) {
  char szBuffer[MENU_TEXT_BUFFER] = {};
  // The text id of state 0 decides, whatever state the control is in, and -1 means no id. With an
  // id but no g_pMainText the buffer stays empty, and so does the element's text.
  if (e->m_nTextID[0] != -1) {
    if (g_pMainText) g_pMainText->FormatItemMsgArgs(szBuffer, e->m_nTextID[0], pArgs, nCount);
  } else {
    // A layout's format is data: the bounded formatter takes only the arguments given here.
    FormatMessageText(szBuffer, sizeof szBuffer, e->m_szFormat[0] ? e->m_szFormat : pszDefault, pArgs, nCount);
  }
  e->SetText(szBuffer);
}

void MenuGUI::SetElementText(const char* pszControl, UINT nType, const char* pszElement, const char* pszText) {
  MenuGUIElement* e = GetElement(pszControl, nType, pszElement);
  // A null text leaves the element's present text as it is.
  if (!e || !pszText) return;
  // The text goes in as an argument and never as the format, so a percent sign in it has no effect
  // on the formatting.
  const MsgArg args[] = {MsgArg(pszText)};
  ComposeElementText(e, "%s", args, 1);
}

void MenuGUI::SetElementNumber(const char* pszControl, UINT nType, const char* pszElement, int nValue) {
  MenuGUIElement* e = GetElement(pszControl, nType, pszElement);
  if (!e) return;
  const MsgArg args[] = {MsgArg(nValue)};
  ComposeElementText(e, "%d", args, 1);
}

void MenuGUI::SetElementPair(const char* pszControl, UINT nType, const char* pszElement, int nFirst, int nSecond) {
  MenuGUIElement* e = GetElement(pszControl, nType, pszElement);
  if (!e) return;
  const MsgArg args[] = {MsgArg(nFirst), MsgArg(nSecond)};
  ComposeElementText(e, "%d/%d", args, 2);
}

void MenuGUI::SetElementDateTime(const char* pszControl, UINT nType, const char* pszElement, int nYear, int nMonth,
                                 int nDay, int nHour, int nMinute) {
  MenuGUIElement* e = GetElement(pszControl, nType, pszElement);
  if (!e) return;
  const MsgArg args[] = {MsgArg(nYear), MsgArg(nMonth), MsgArg(nDay), MsgArg(nHour), MsgArg(nMinute)};
  ComposeElementText(e, "%04d/%02d/%02d %02d:%02d", args, 5);
}

void MenuGUI::SetElementTextID(const char* pszControl, UINT nType, const char* pszElement, int nState, int nTextID) {
  MenuGUIElement* e = GetElement(pszControl, nType, pszElement);
  // Only the id is stored; the text already composed stays until a setter runs again.
  if (e && nState >= 0 && nState < MENU_STATE_COUNT) e->m_nTextID[nState] = nTextID;
}

void MenuGUI::ShowElement(const char* pszControl, UINT nType, const char* pszElement, int bShow) {
  if (MenuGUIElement* e = GetElement(pszControl, nType, pszElement)) e->SetVisible(bShow);
}

void MenuGUI::SetElementColor(const char* pszControl, UINT nType, const char* pszElement, int r, int g, int b, int a) {
  MenuGUIControl* p = FindControl(pszControl, nType);
  MenuGUIElement* e = p ? p->GetElement(pszElement) : nullptr;
  if (!e) return;
  // Only the colour of the present state changes; the other states keep theirs.
  const int s = p->GetState();
  if (s < 0 || s >= MENU_STATE_COUNT) return;
  const D3DCOLOR c = e->m_ImageColor.States[s];
  auto channel = [c](int v, int shift) {
    const int present = static_cast<int>((c >> shift) & 255);
    // With v = -128 and a present value of 200 the result is 128 * 200 / 255 = 100. Scaling starts
    // from the stored value, so repeated calls add up. The mask wraps larger values: 256 becomes
    // 0.
    return static_cast<DWORD>((v >= 0 ? v : -v * present / 255) & 255);
  };
  e->m_ImageColor.States[s] = (channel(a, 24) << 24) | (channel(r, 16) << 16) | (channel(g, 8) << 8) | channel(b, 0);
}
