/*
 * Runs a list whose rows are whole controls: input moves one selected index, and each Update turns
 * that index and the scroll bar's first row into row positions, visibility and the marker's place.
 * The scroll bar holds the scroll position, which counts as 0 when there is no bar. Adding or
 * removing rows sends the bar a new range, and UpdateRects sends it the page size. Confirm keys
 * and right clicks are reported on release, through two flags that all list boxes share.
 */
#include "game/gui/menu/menu_gui_list_box.h"

#include <algorithm>

#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// A confirm or cancel key-down seen by a list box, waiting for its key-up on any list box.
bool g_bListBoxKeyDown = false;
// A right press inside a list box, waiting for its release.
bool g_bListBoxRightDown = false;

// RowAt's answer for a point outside the rows area.
constexpr int kOutsideRows = -2;

// Left and Right count as confirm keys, so they do not move the selection; the callback can tell
// the keys apart by wParam.
bool IsListConfirmKey(WPARAM wParam) {
  return wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE || wParam == VK_LEFT || wParam == VK_RIGHT;
}

}  // namespace

// Forgets a half-finished key press or right click, so that a later release is not reported for a
// press made before the reset.
void MenuGUIListBox::ResetSharedFlags() { g_bListBoxKeyDown = false, g_bListBoxRightDown = false; }

MenuGUIListBox::MenuGUIListBox(MenuGUI* pDialog) : MenuGUIControl(pDialog) {
  m_Type = MENU_CONTROL_LISTBOX;
  // PlayClick is mute while this flag is nonzero.
  m_bSilentFlag = 0;
}

MenuGUIListBox::~MenuGUIListBox() {
  DeleteElements();
  // The array holds bare pointers, so the rows have to be destroyed before RemoveAll drops them.
  for (int i = 0; i < m_Items.GetSize(); ++i) DestroyItem(m_Items.GetAt(i));
  m_Items.RemoveAll();
  GUIDelete(m_pScrollBar);
  GUIDelete(m_pMarker);
  GUIDelete(m_pRowControl);
}

void MenuGUIListBox::DestroyItem(MenuGUIListBoxItem* pItem) {
  if (!pItem) return;
  GUIDelete(pItem->pControl);
  GUIDelete(pItem);
}

void MenuGUIListBox::PlayClick() {
  if (!m_bSilentFlag) GUIPlaySound(m_nClickSound);
}

// ---- Sub-controls ----

void MenuGUIListBox::Adopt(MenuGUIControl* pControl) {
  // The position is left to the callers: the bar and the marker are shifted by the list's
  // position, while the row control keeps its offset because SlotCorner adds m_x and m_y itself.
  pControl->SetParent(this);
  pControl->SetMotionParams(0, &m_FadeIn);
  pControl->SetMotionParams(1, &m_FadeOut);
}

void MenuGUIListBox::SetScrollBar(MenuGUIScrollBar* pScrollBar) {
  if (!pScrollBar) return;
  GUIDelete(m_pScrollBar);
  m_pScrollBar = pScrollBar;
  Adopt(pScrollBar);
  // The bar arrives with coordinates relative to the list and becomes absolute here: a list at
  // (100, 50) puts a bar given at (200, 0) at (300, 50).
  pScrollBar->SetLocation(m_x + pScrollBar->m_x, m_y + pScrollBar->m_y);
  // The range goes first, because UpdateRects ends in ShowItem, which limits the selected index by
  // the end of the range.
  SetRange();
  UpdateRects();
}

void MenuGUIListBox::SetRowControl(MenuGUIControl* pControl) {
  if (!pControl) return;
  GUIDelete(m_pRowControl);
  m_pRowControl = pControl;
  Adopt(pControl);
  // Kept hidden because it only supplies the row height, width and offset. UpdateRects follows
  // since the page size depends on that height.
  pControl->SetVisible(false);
  UpdateRects();
}

void MenuGUIListBox::SetSelectionMarker(MenuGUIControl* pControl) {
  if (!pControl) return;
  GUIDelete(m_pMarker);
  m_pMarker = pControl;
  Adopt(pControl);
  // A starting place only; Update moves the marker once the selected row is on the page.
  pControl->SetLocation(m_x + pControl->m_x, m_y + pControl->m_y);
}

// ---- Geometry ----

int MenuGUIListBox::GetPageSize() const {
  // Only whole rows count: a height of 100 with rows of 30 gives 3. Without a row control the
  // height reads 0, and the test avoids the division.
  const int nRow = GetRowHeight();
  return nRow > 0 ? m_height / nRow : 0;
}

// Slots count from the top of the page, not from the first item. With the list at y 50, a row
// offset of 5 and a row height of 20, slot 2 starts at 50 + 5 + 40 = 95.
POINT MenuGUIListBox::SlotCorner(int nSlot) const {
  const int dx = m_pRowControl ? m_pRowControl->m_x : 0, dy = m_pRowControl ? m_pRowControl->m_y : 0;
  return {m_x + dx, m_y + dy + nSlot * GetRowHeight()};
}

void MenuGUIListBox::PlaceInSlot(MenuGUIControl* pControl, int nSlot) {
  const POINT pt = SlotCorner(nSlot);
  pControl->SetLocation(pt.x, pt.y);
}

void MenuGUIListBox::SetRange() {
  // Positions are item indices with an exclusive end: 12 rows give the range 0..12.
  if (m_pScrollBar) m_pScrollBar->SetTrackRange(0, m_Items.GetSize());
}

// The two kinds of miss matter to HandleMouse: kOutsideRows lets the message pass on, while -1
// means empty space inside the page, where the message is still consumed.
int MenuGUIListBox::RowAt(POINT pt) const {
  const POINT corner = SlotCorner(0);
  const int nRow = GetRowHeight();
  const RECT rcRows = {corner.x, corner.y, corner.x + GetRowWidth(), corner.y + GetPageSize() * nRow};
  if (!PtInRect(&rcRows, pt)) return kOutsideRows;
  if (nRow <= 0) return -1;
  const int nPos = GetScrollPos();
  // With rows of 20 and scroll position 3, a point 45 below the corner is in slot 2, so row 5. At
  // position 0 in a list of only 2 rows the same point finds row 2, which does not exist, and the
  // result is -1.
  const int n = (pt.y - corner.y) / nRow + nPos;
  return n >= nPos && n < m_Items.GetSize() && n < nPos + GetPageSize() ? n : -1;
}

void MenuGUIListBox::UpdateRects() {
  MenuGUIControl::UpdateRects();
  if (!m_pScrollBar) return;
  // The page size goes first, because ShowItem uses it to decide how far to scroll. With no
  // selection (-1) ShowItem works with row 0, which takes the bar back to the top.
  m_pScrollBar->SetPageSize(GetPageSize());
  m_pScrollBar->ShowItem(m_nSelected);
}

// ---- Rows ----

MenuGUIListBoxItem* MenuGUIListBox::GetItem(int nIndex) {
  return nIndex >= 0 && nIndex < m_Items.GetSize() ? m_Items.GetAt(nIndex) : nullptr;
}

HRESULT MenuGUIListBox::AddItem(MenuGUIControl* pControl) {
  return InsertItem(m_Items.GetSize(), pControl);
}

HRESULT MenuGUIListBox::InsertItem(int nIndex, MenuGUIControl* pControl) {
  if (nIndex < 0 || nIndex > m_Items.GetSize()) return E_INVALIDARG;
  MenuGUIListBoxItem* pItem = GUINew<MenuGUIListBoxItem>(__FILE__, __LINE__);
  if (!pItem) return E_OUTOFMEMORY;
  const HRESULT hr = m_Items.Insert(nIndex, pItem);
  if (FAILED(hr)) {
    GUIDelete(pItem);
    return E_OUTOFMEMORY;
  }
  // Stored only after the insert has succeeded, so the failure path above frees an item that does
  // not own the control yet.
  pItem->pControl = pControl;
  const int nPage = GetPageSize();
  // Rows from nIndex on have a new index. The slots here count from row 0; Update lays the rows
  // out again relative to the scroll position.
  for (int i = nIndex; i < m_Items.GetSize(); ++i) {
    MenuGUIControl* p = m_Items.GetAt(i)->pControl;
    if (!p) continue;
    PlaceInSlot(p, i);
    p->SetVisible(i < nPage);
  }
  SetRange();
  return S_OK;
}

void MenuGUIListBox::RemoveItem(int nIndex) {
  if (nIndex < 0 || nIndex >= m_Items.GetSize()) return;
  DestroyItem(m_Items.GetAt(nIndex));
  m_Items.Remove(nIndex);
  SetRange();
  for (int i = nIndex; i < m_Items.GetSize(); ++i) {
    MenuGUIControl* p = m_Items.GetAt(i)->pControl;
    if (!p) continue;
    PlaceInSlot(p, i);
    p->SetVisible(true);
  }
  // With the last of 5 rows selected, removing it moves the selection from 4 to 3. Removing the
  // only row gives -1, the value for no selection.
  if (m_nSelected >= m_Items.GetSize()) m_nSelected = m_Items.GetSize() - 1;
}

void MenuGUIListBox::RemoveAllItems() {
  for (int i = 0; i < m_Items.GetSize(); ++i) DestroyItem(m_Items.GetAt(i));
  m_Items.RemoveAll();
  // As long as the page holds at least one row, the range 0..1 fits on it, so the bar goes back to
  // position 0 and hides its thumb.
  if (m_pScrollBar) m_pScrollBar->SetTrackRange(0, 1);
}

void MenuGUIListBox::SelectItem(int nIndex) {
  const int nCount = m_Items.GetSize();
  // An empty list would give the clamp below an upper bound of -1, under its lower bound, which
  // std::clamp does not allow.
  if (nCount == 0) return;
  const int nOld = m_nSelected;
  m_nSelected = std::clamp(nIndex, 0, nCount - 1);
  if (m_nSelected != nOld && m_pScrollBar) m_pScrollBar->ShowItem(m_nSelected);
}

// ---- Input ----

bool MenuGUIListBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (m_pScrollBar && m_pScrollBar->HandleKeyboard(uMsg, wParam, lParam)) return true;
  if (uMsg == WM_KEYDOWN) {
    if (IsListConfirmKey(wParam)) {
      g_bListBoxKeyDown = true;
      return true;
    }
    const int nCount = m_Items.GetSize();
    int n = m_nSelected;
    const int nPage = m_pScrollBar ? m_pScrollBar->GetPageSize() : GetPageSize();
    switch (wParam) {
      case VK_UP: --n; break;
      case VK_DOWN: ++n; break;
      // Page moves keep one row in common: with a page of 5, Page Down from row 2 goes to row 6.
      case VK_NEXT: n += nPage - 1; break;
      case VK_PRIOR: n -= nPage - 1; break;
      case VK_HOME: n = 0; break;
      case VK_END: n = nCount - 1; break;
      default: return false;
    }
    // Move keys are consumed even when there is no row to move to.
    if (nCount == 0) return true;
    // From no selection (-1), Up gives -2 and Down gives 0, and both end on row 0.
    n = std::clamp(n, 0, nCount - 1);
    if (n != m_nSelected) {
      m_nSelected = n;
      // The bar scrolls before the notification, so a callback that asks for the scroll position
      // gets the new one.
      if (m_pScrollBar) m_pScrollBar->ShowItem(n);
      Notify(uMsg, wParam, lParam);
      PlayClick();
    }
    return true;
  }
  if (uMsg == WM_KEYUP && IsListConfirmKey(wParam)) {
    // A release without a remembered press is consumed but not reported.
    if (g_bListBoxKeyDown) {
      g_bListBoxKeyDown = false;
      Notify(uMsg, wParam, lParam);
    }
    return true;
  }
  return false;
}

bool MenuGUIListBox::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (m_pScrollBar && m_pScrollBar->HandleMouse(uMsg, pt, wParam, lParam)) return true;
  const int nCount = m_Items.GetSize();
  switch (uMsg) {
    case WM_MOUSEMOVE: {
      if (nCount == 0) return false;
      const int n = RowAt(pt);
      if (n == kOutsideRows) {
        // Leaving the rows clears the selection without a notification; the next Update hides the
        // marker.
        m_nSelected = -1;
        return false;
      }
      if (n >= 0) {
        m_nSelected = n;
        // Runs on each move over a row, even when the row stays the same, so the callback must
        // bear repeats.
        Notify(uMsg, wParam, lParam);
      }
      return true;
    }
    case WM_LBUTTONDOWN: {
      if (nCount == 0) return false;
      const int n = RowAt(pt);
      if (n == kOutsideRows) return false;
      if (n >= 0) {
        m_nSelected = n;
        Notify(uMsg, wParam, lParam);
        PlayClick();
      }
      return true;
    }
    case WM_RBUTTONDOWN:
      if (!ContainsPoint(pt)) return false;
      g_bListBoxRightDown = true;
      return true;
    case WM_RBUTTONUP:
      if (!g_bListBoxRightDown) return false;
      // Cleared even when the release falls outside the list, so an abandoned click cannot be
      // reported by a later release.
      g_bListBoxRightDown = false;
      if (ContainsPoint(pt)) Notify(uMsg, wParam, lParam);
      return true;
    case WM_MOUSEWHEEL: {
      UINT nLines = 0;
      SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
      // The cast to short keeps the sign of a downward turn. The division comes first, so only
      // whole notches count: with 3 lines, -240 gives -6 and 60 gives 0.
      const int nDelta = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * static_cast<int>(nLines);
      // Turning the wheel up is positive while positions grow downwards, hence the minus sign.
      if (m_pScrollBar) m_pScrollBar->Scroll(-nDelta);
      const int nPos = GetScrollPos();
      // Away from both ends the selection moves with the page and stays in its slot: with 20 rows,
      // a page of 5 and a delta of -3, position 4 becomes 7 and selected row 5 becomes 8. At
      // either end the index is left alone.
      if (nPos != 0 && nPos + GetPageSize() < nCount && nCount > 0)
        m_nSelected = std::clamp(m_nSelected - nDelta, 0, nCount - 1);
      Notify(uMsg, wParam, lParam);
      return true;
    }
    default: return false;
  }
}

void MenuGUIListBox::OnMouseLeave() {
  m_bMouseOver = false;
  Notify(WM_MOUSEMOVE, 0, 0);
}

// ---- Frame ----

void MenuGUIListBox::Update(float fElapsedTime, float) {
  constexpr float kRate = 0.7f;
  // The caller's rate is ignored in favour of the fixed one; the scroll bar in turn replaces it
  // with its own 0.5.
  MenuGUIControl::Update(fElapsedTime, kRate);
  if (m_pScrollBar) m_pScrollBar->Update(fElapsedTime, kRate);
  if (m_pMarker) m_pMarker->Update(fElapsedTime, kRate);
  if (m_pRowControl) m_pRowControl->Update(fElapsedTime, kRate);
  if (m_pMarker) m_pMarker->SetVisible(m_nSelected != -1 && m_bVisible);
  // Read after the bar's Update, which may scroll while an arrow is held, so that the rows follow
  // this frame's position.
  const int nPos = GetScrollPos(), nPage = GetPageSize();
  for (int i = 0; i < m_Items.GetSize(); ++i) {
    MenuGUIControl* p = m_Items.GetAt(i)->pControl;
    if (!p) continue;
    if (m_bVisible) {
      if (i < nPos || i >= nPos + nPage) {
        p->SetVisible(false);
      } else {
        p->SetVisible(true);
        // Turns an item index into a page slot: at position 3, item 5 goes to slot 2.
        PlaceInSlot(p, i - nPos);
        if (i == m_nSelected && m_pMarker) {
          m_pMarker->SetVisible(true);
          PlaceInSlot(m_pMarker, i - nPos);
        }
      }
    } else {
      // A hidden list hides its rows too: their sprites would stay on the screen otherwise.
      p->SetVisible(false);
    }
    // Comes after the row has been shown or hidden and placed, so the row works with this frame's
    // values.
    p->Update(fElapsedTime, kRate);
  }
}

// ---- Forwarding ----

void MenuGUIListBox::SetVisible(bool bVisible) {
  // Rows and marker are not touched here; the next Update sets their visibility from m_bVisible.
  MenuGUIControl::SetVisible(bVisible);
  if (m_pScrollBar) m_pScrollBar->SetVisible(bVisible);
}

void MenuGUIListBox::ShowElements(int bShow) {
  MenuGUIControl::ShowElements(bShow);
  if (m_pMarker) m_pMarker->ShowElements(bShow);
  if (m_pScrollBar) m_pScrollBar->ShowElements(bShow);
  for (int i = 0; i < m_Items.GetSize(); ++i)
    if (MenuGUIControl* p = m_Items.GetAt(i)->pControl) p->ShowElements(bShow);
}

void MenuGUIListBox::Render() {
  if (!m_bVisible) return;
  MenuGUIControl::Render();
  for (int i = 0; i < m_Items.GetSize(); ++i)
    if (MenuGUIControl* p = m_Items.GetAt(i)->pControl) p->Render();
}

void MenuGUIListBox::SetMotionParams(int nKind, const MenuGUIMotion* pMotion) {
  // Rows are not given the motion, and InsertItem does not adopt them either, so this class leaves
  // a row with the motion it came with.
  if (m_pScrollBar) m_pScrollBar->SetMotionParams(nKind, pMotion);
  if (m_pMarker) m_pMarker->SetMotionParams(nKind, pMotion);
  if (m_pRowControl) m_pRowControl->SetMotionParams(nKind, pMotion);
  MenuGUIControl::SetMotionParams(nKind, pMotion);
}

void MenuGUIListBox::Show() {
  // The row control is left out here and in Hide, since it stays hidden as a source of
  // measurements.
  MenuGUIControl::Show();
  if (m_pScrollBar) m_pScrollBar->Show();
  if (m_pMarker) m_pMarker->Show();
  for (int i = 0; i < m_Items.GetSize(); ++i)
    if (MenuGUIControl* p = m_Items.GetAt(i)->pControl) p->Show();
}

void MenuGUIListBox::Hide() {
  MenuGUIControl::Hide();
  if (m_pScrollBar) m_pScrollBar->Hide();
  if (m_pMarker) m_pMarker->Hide();
  for (int i = 0; i < m_Items.GetSize(); ++i)
    if (MenuGUIControl* p = m_Items.GetAt(i)->pControl) p->Hide();
}

void MenuGUIListBox::RefreshTextColors() {
  MenuGUIControl::RefreshTextColors();
  if (m_pScrollBar) m_pScrollBar->RefreshTextColors();
  if (m_pMarker) m_pMarker->RefreshTextColors();
  // Unlike in Show and Hide, the hidden row control is included, because it can be the model for
  // later rows.
  if (m_pRowControl) m_pRowControl->RefreshTextColors();
  for (int i = 0; i < m_Items.GetSize(); ++i)
    if (MenuGUIControl* p = m_Items.GetAt(i)->pControl) p->RefreshTextColors();
}
