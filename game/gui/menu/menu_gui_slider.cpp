/*
 * Turns mouse and keyboard input into an integer kept inside a range, and places an owned thumb
 * button to match it. The input handlers work out a candidate value and hand it to SetValue, which
 * clamps it, lays the thumb out again and picks the message the callback hears. UpdateRects
 * derives the thumb's rectangle and offset from the value, the range and the bounding box; hit
 * tests and drags read those results, so they hold only after a layout. Visibility, fades and text
 * colours are passed on to the thumb.
 */
#include "game/gui/menu/menu_gui_slider.h"

#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

MenuGUISlider::MenuGUISlider(MenuGUI* pDialog) : MenuGUIControl(pDialog) { m_Type = MENU_CONTROL_SLIDER; }

MenuGUISlider::~MenuGUISlider() {
  DeleteElements();
  GUIDelete(m_pThumb);
}

void MenuGUISlider::SetThumb(MenuGUIButton* pThumb) {
  if (!pThumb) return;
  GUIDelete(m_pThumb);
  m_pThumb = pThumb;
  pThumb->SetParent(this);
  pThumb->SetMotionParams(0, &m_FadeIn);
  pThumb->SetMotionParams(1, &m_FadeOut);
  pThumb->SetLocation(m_x + pThumb->m_x, m_y + pThumb->m_y);
  UpdateRects();
}

void MenuGUISlider::SetValue(int nValue, bool bFromInput, UINT nMessage) {
  if (nValue < m_nMin) nValue = m_nMin;
  if (nValue > m_nMax) nValue = m_nMax;
  // An unchanged value ends here, so pushing against either end of the range gives no callback.
  if (nValue == m_nValue) return;
  m_nValue = nValue;
  UpdateRects();
  if (!bFromInput || nMessage == 0) return;
  // One parameter carries both kinds of input without a clash: key codes run from 33 to 40, the
  // mouse messages start at 512.
  if (nMessage == WM_MOUSEMOVE)
    Notify(WM_MOUSEMOVE, 0, 0);
  else if (nMessage >= VK_PRIOR && nMessage <= VK_DOWN)
    Notify(WM_KEYUP, nMessage, 0);
  else if (nMessage == WM_LBUTTONDOWN)
    Notify(WM_LBUTTONUP, 0, 0);
}

void MenuGUISlider::SetRange(int nMin, int nMax) {
  m_nMin = nMin;
  m_nMax = nMax;
  SetValue(m_nValue, false, 0);
  // SetValue lays out only when clamping changed the value, but the thumb depends on the range
  // too. With a width of 200, value 50 sits at 100 in 0..100 and at 50 in 0..200.
  UpdateRects();
}

// Adds 0.5 and cuts off the fraction. With a width of 200 and a range of 0..100, 61 pixels from
// the left give 0.5 + 30.5 = 31. The result may lie outside the range; SetValue clamps it.
int MenuGUISlider::ValueFromPos(int x) const {
  const int nWidth = m_rcBoundingBox.right - m_rcBoundingBox.left;
  if (nWidth <= 0) return m_nValue;
  const float f = static_cast<float>(m_nMin) + 0.5f +
                  static_cast<float>(m_nMax - m_nMin) / static_cast<float>(nWidth) *
                      static_cast<float>(x - m_rcBoundingBox.left);
  return static_cast<int>(f);
}

void MenuGUISlider::UpdateRects() {
  MenuGUIControl::UpdateRects();
  if (!m_pThumb) return;
  m_rcThumb = m_rcBoundingBox;
  m_rcThumb.right = m_rcThumb.left + m_pThumb->m_width;
  // Half a thumb to the left, so that the thumb's centre, not its edge, marks the value. With
  // width 200, value 25 of 0..100 and a thumb 20 wide, the left side ends up at -10 + 50 = 40 from
  // the box.
  OffsetRect(&m_rcThumb, -m_pThumb->m_width / 2, 0);
  const int nRange = m_nMax - m_nMin;
  const int nWidth = m_rcBoundingBox.right - m_rcBoundingBox.left;
  m_nThumbX = nRange > 0 ? static_cast<int>(static_cast<float>(nWidth) * static_cast<float>(m_nValue - m_nMin) /
                                            static_cast<float>(nRange))
                         : 0;
  OffsetRect(&m_rcThumb, m_nThumbX, 0);
  m_pThumb->SetLocation(m_rcThumb.left, m_rcThumb.top);
}

void MenuGUISlider::SetLocation(int x, int y) {
  // The thumb moves by the difference to the old position, so this must run before the base class
  // stores the new one.
  if (m_pThumb) m_pThumb->SetLocation(m_pThumb->m_x + x - m_x, m_pThumb->m_y + y - m_y);
  MenuGUIControl::SetLocation(x, y);
}

BOOL MenuGUISlider::ContainsPoint(POINT pt) {
  // The offsets are those of the state chosen by the last Update. A slider without elements
  // contains no point.
  const int s = m_nState;
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    const MenuGUIElement* e = m_MenuElements.GetAt(i);
    const float left = static_cast<float>(m_x) + e->m_fOffsetX[s];
    const float top = static_cast<float>(m_y) + e->m_fOffsetY[s];
    const RECT rc = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + static_cast<float>(e->m_nWidth)),
                     static_cast<LONG>(top + static_cast<float>(e->m_nHeight))};
    if (PtInRect(&rc, pt)) return TRUE;
  }
  return FALSE;
}

bool MenuGUISlider::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM) {
  if (!m_bEnabled || !m_bVisible || uMsg != WM_KEYDOWN) return false;
  const UINT nKey = static_cast<UINT>(wParam);
  switch (nKey) {
    case VK_PRIOR:
    case VK_LEFT: SetValue(m_nValue - 1, true, nKey); return true;
    case VK_NEXT:
    case VK_RIGHT: SetValue(m_nValue + 1, true, nKey); return true;
    case VK_END: SetValue(m_nMax, true, nKey); return true;
    case VK_HOME: SetValue(m_nMin, true, nKey); return true;
    case VK_UP:
    case VK_DOWN: Notify(WM_KEYUP, nKey, 0); return true;
    default: return false;
  }
}

bool MenuGUISlider::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  switch (uMsg) {
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        // The offset from the press keeps the grabbed spot under the pointer. With the slider at
        // 100 and the thumb at 50, a press at 155 stores -105; a move to 175 gives 100 + 175 - 105
        // = 170, which is 70 from the left edge.
        SetValue(ValueFromPos(m_x + pt.x + m_nDragOffset), true, WM_MOUSEMOVE);
        return true;
      }
      if (!m_bPressed) return false;
      m_bDragging = 1;  // the first move of a press only starts the drag
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (PtInRect(&m_rcThumb, pt)) {
        m_bPressed = 1;
        m_nDragX = pt.x;
        m_nDragOffset = m_nThumbX - m_nDragX;
        if (m_pOwnerDialog) m_pOwnerDialog->SetFocusControl(this);
        return true;
      }
      if (!PtInRect(&m_rcBoundingBox, pt)) return false;
      m_nDragX = pt.x;
      // A drag from the track follows the pointer: cancel the slider's x added on each move.
      m_nDragOffset = -m_x;
      m_bPressed = 1;
      if (m_pOwnerDialog) m_pOwnerDialog->SetFocusControl(this);
      const int nThumb = m_x + m_nThumbX;
      if (pt.x == nThumb) return false;
      SetValue(m_nValue + (pt.x > nThumb ? 1 : -1), true, uMsg);
      return true;
    }
    case WM_LBUTTONUP:
      if (!m_bPressed) return false;
      // The press is over before the callback runs, and the release is reported even if the value
      // never changed.
      m_bPressed = 0;
      m_bDragging = 0;
      Notify(WM_LBUTTONUP, wParam, lParam);
      return true;
    default: return false;
  }
}

void MenuGUISlider::Update(float fElapsedTime, float) {
  // The first match wins: a hidden slider is hidden even if disabled, and a press outranks the
  // mouse being over it.
  m_nState = !m_bVisible   ? MENU_STATE_HIDDEN
             : !m_bEnabled ? MENU_STATE_DISABLED
             : m_bPressed  ? MENU_STATE_PRESSED
             : m_bMouseOver ? MENU_STATE_MOUSEOVER
                            : MENU_STATE_NORMAL;
  const float fRate = m_bPressed ? 0.0f : 0.8f;
  MenuGUIControl::Update(fElapsedTime, fRate);
  if (m_pThumb) m_pThumb->Update(fElapsedTime, fRate);
}

void MenuGUISlider::ShowElements(int bShow) {
  MenuGUIControl::ShowElements(bShow);
  if (m_pThumb) m_pThumb->ShowElements(bShow);
}

void MenuGUISlider::SetMotionParams(int nKind, const MenuGUIMotion* pMotion) {
  if (m_pThumb) m_pThumb->SetMotionParams(nKind, pMotion);
  MenuGUIControl::SetMotionParams(nKind, pMotion);
}

void MenuGUISlider::Show() {
  MenuGUIControl::Show();
  if (m_pThumb) m_pThumb->Show();
}

void MenuGUISlider::Hide() {
  MenuGUIControl::Hide();
  if (m_pThumb) m_pThumb->Hide();
}

void MenuGUISlider::RefreshTextColors() {
  MenuGUIControl::RefreshTextColors();
  if (m_pThumb) m_pThumb->RefreshTextColors();
}
