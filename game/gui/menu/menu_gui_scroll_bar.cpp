/*
 * Turns arrow presses, track clicks, thumb drags and calls from the owner into one integer
 * position, the first row shown, and keeps the thumb in step with it. UpdateThumbRect maps the
 * position to pixels and decides whether a thumb is needed; HandleMouse does the reverse during a
 * drag. The rectangles used for hit tests are absolute and are taken from the arrow buttons in
 * UpdateRects, so that has to run after the buttons get their places. The mouse handler only
 * records a held arrow, and Update repeats the step over time.
 */
#include "game/gui/menu/menu_gui_scroll_bar.h"

#include "base/core/clock.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// One thumb drag at a time in the whole program.
bool g_bScrollBarDragging = false;
int g_nScrollBarDragOffset = 0;  // pointer y - thumb top when the drag began

}  // namespace

bool MenuGUIScrollBar::IsDragging() { return g_bScrollBarDragging; }
// Ends a drag without a button release, so the next mouse move no longer shifts a thumb.
void MenuGUIScrollBar::ResetDrag() { g_bScrollBarDragging = false, g_nScrollBarDragOffset = 0; }

MenuGUIScrollBar::MenuGUIScrollBar(MenuGUI* pDialog) : MenuGUIControl(pDialog) { m_Type = MENU_CONTROL_SCROLLBAR; }

MenuGUIScrollBar::~MenuGUIScrollBar() {
  DeleteElements();
  // The bar owns its parts: a setter deletes the part it replaces, and the destructor deletes
  // those still held.
  GUIDelete(m_pUpButton);
  GUIDelete(m_pDownButton);
  GUIDelete(m_pThumbButton);
  GUIDelete(m_pTrackControl);
}

// ---- Sub-controls ----

void MenuGUIScrollBar::Adopt(MenuGUIControl* pControl) {
  pControl->SetParent(this);
  pControl->SetMotionParams(0, &m_FadeIn);
  pControl->SetMotionParams(1, &m_FadeOut);
  // Parts arrive relative to the bar and become absolute here. When the bar moves later,
  // SetLocation shifts them by the same distance.
  pControl->SetLocation(m_x + pControl->m_x, m_y + pControl->m_y);
}

void MenuGUIScrollBar::SetUpArrow(MenuGUIButton* pButton) {
  if (!pButton) return;
  GUIDelete(m_pUpButton);
  m_pUpButton = pButton;
  Adopt(pButton);
  // The track lies between the two arrows, so a new arrow changes the track and with it the
  // thumb's place.
  UpdateRects();
}

void MenuGUIScrollBar::SetDownArrow(MenuGUIButton* pButton) {
  if (!pButton) return;
  GUIDelete(m_pDownButton);
  m_pDownButton = pButton;
  Adopt(pButton);
  UpdateRects();
}

void MenuGUIScrollBar::SetThumb(MenuGUIButton* pButton) {
  if (!pButton) return;
  GUIDelete(m_pThumbButton);
  m_pThumbButton = pButton;
  Adopt(pButton);
  // The thumb's height decides how many pixels it can travel, so its place is worked out again.
  UpdateRects();
}

void MenuGUIScrollBar::SetTrackControl(MenuGUIStatic* pTrack) {
  if (!pTrack) return;
  GUIDelete(m_pTrackControl);
  m_pTrackControl = pTrack;
  // No UpdateRects is needed: the track rectangle comes from the arrows, not from this control.
  Adopt(pTrack);
}

void MenuGUIScrollBar::SetButtonCallback(int nWhich, MenuGUICallback pCallback, void* pUserData) {
  MenuGUIButton* const buttons[] = {m_pUpButton, m_pDownButton, m_pThumbButton};
  // 0 is the up arrow, 1 the down arrow and 2 the thumb. The callback is kept by the button
  // itself, so set the button first; without one the call does nothing.
  if (nWhich < 0 || nWhich > 2 || !buttons[nWhich]) return;
  buttons[nWhich]->SetCallback(pCallback, pUserData);
}

// ---- Range and position ----

void MenuGUIScrollBar::Cap() {
  // With the range 0..20 and a page of 5, the position stays within 0..15. A range that fits on
  // one page has only its start, which also keeps m_nEnd - m_nPageSize from being used when it
  // lies below m_nStart.
  if (m_nPosition < m_nStart || m_nEnd - m_nStart <= m_nPageSize)
    m_nPosition = m_nStart;
  else if (m_nPosition + m_nPageSize > m_nEnd)
    m_nPosition = m_nEnd - m_nPageSize;
}

void MenuGUIScrollBar::SetTrackRange(int nStart, int nEnd) {
  m_nStart = nStart;
  m_nEnd = nEnd;
  Cap();
  UpdateThumbRect();
}

void MenuGUIScrollBar::Scroll(int nDelta) {
  m_nPosition += nDelta;
  Cap();
  UpdateThumbRect();
}

void MenuGUIScrollBar::ShowItem(int nIndex) {
  // The upper limit comes before the lower one, so an empty range 0..0 gives 0 and not -1.
  if (nIndex > m_nEnd - 1) nIndex = m_nEnd - 1;
  if (nIndex < 0) nIndex = 0;
  // Scrolls just far enough: at position 0 with a page of 5, item 7 gives 7 - 5 + 1 = 3, so rows 3
  // to 7 show. An item already on the page changes nothing.
  if (nIndex < m_nPosition)
    m_nPosition = nIndex;
  else if (nIndex >= m_nPosition + m_nPageSize)
    m_nPosition = nIndex - m_nPageSize + 1;
  UpdateThumbRect();
}

void MenuGUIScrollBar::SetPageSize(int nPageSize) {
  m_nPageSize = nPageSize;
  Cap();
  UpdateThumbRect();
}

void MenuGUIScrollBar::SetTrackPos(int nPosition) {
  m_nPosition = nPosition;
  Cap();
  UpdateThumbRect();
}

// ---- Layout ----

void MenuGUIScrollBar::UpdateThumbRect() {
  // This test also keeps the divisor below at 1 or more.
  if (m_nPageSize < m_nEnd - m_nStart) {
    // A scroll bar without a thumb button lays out a thumb of height 0.
    const int h = m_pThumbButton ? m_pThumbButton->m_height : 0;
    const int nTrack = m_rcTrack.bottom - m_rcTrack.top;
    // For a track of 100, a thumb of 20, the range 0..20 and a page of 5, position 5 gives 80 * 5
    // / 15 = 26 pixels below the track's top. The last position, 15, gives 80, where the thumb
    // meets the track's bottom.
    m_rcThumb.top = m_rcTrack.top + (nTrack - h) * (m_nPosition - m_nStart) / (m_nEnd - m_nStart - m_nPageSize);
    m_rcThumb.bottom = m_rcThumb.top + h;
    m_bShowThumb = 1;
    if (m_pThumbButton) {
      m_pThumbButton->ShowElements(1);
      // Follows the bar's own visibility, so a range change on a hidden bar does not bring the
      // thumb up.
      m_pThumbButton->SetVisible(m_bVisible);
      m_pThumbButton->SetLocation(m_rcThumb.left, m_rcThumb.top);
    }
  } else {
    // PtInRect finds no point in a rectangle of height 0, so no drag can start while all rows fit.
    m_rcThumb.bottom = m_rcThumb.top;
    m_bShowThumb = 0;
    if (m_pThumbButton) m_pThumbButton->SetVisible(false);
  }
}

void MenuGUIScrollBar::UpdateRects() {
  MenuGUIControl::UpdateRects();
  if (m_pUpButton) {
    const MenuGUIButton& b = *m_pUpButton;
    SetRect(&m_rcUpButton, b.m_x, b.m_y, b.m_x + b.m_width, b.m_y + b.m_height);
  }
  if (m_pDownButton) {
    const MenuGUIButton& b = *m_pDownButton;
    SetRect(&m_rcDownButton, b.m_x, b.m_y, b.m_x + b.m_width, b.m_y + b.m_height);
  }
  // Needs both arrow rectangles from above; the thumb comes last because its place depends on the
  // track.
  SetRect(&m_rcTrack, m_rcUpButton.left, m_rcUpButton.bottom, m_rcDownButton.right, m_rcDownButton.top);
  m_rcThumb.left = m_rcUpButton.left;
  m_rcThumb.right = m_rcUpButton.right;
  UpdateThumbRect();
}

void MenuGUIScrollBar::SetLocation(int x, int y) {
  // Measured against the old position, so it must be taken before the base class call below.
  const int dx = x - m_x, dy = y - m_y;
  ForEachPart([&](MenuGUIControl* p) { p->SetLocation(p->m_x + dx, p->m_y + dy); });
  MenuGUIControl::SetLocation(x, y);
}

// ---- Input ----

bool MenuGUIScrollBar::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  MenuGUIButton* const buttons[] = {m_pUpButton, m_pDownButton, m_pThumbButton};
  // The buttons see the message for their own sake and their answers are dropped; the bar decides
  // by its rectangles whether it was handled.
  for (MenuGUIButton* p : buttons)
    if (p) p->HandleMouse(uMsg, pt, wParam, lParam);
  // Update tests this point against the arrows between mouse messages, so it is stored before any
  // case returns.
  m_LastMouse = pt;
  switch (uMsg) {
    case WM_MOUSEMOVE: {
      if (!g_bScrollBarDragging) return false;
      const int h = m_rcThumb.bottom - m_rcThumb.top;
      // Keeps the pointer at the same distance from the thumb's top as at the press: with an
      // offset of 8, a pointer at y 150 puts the top at 142.
      OffsetRect(&m_rcThumb, 0, pt.y - g_nScrollBarDragOffset - m_rcThumb.top);
      if (m_rcThumb.top < m_rcTrack.top)
        OffsetRect(&m_rcThumb, 0, m_rcTrack.top - m_rcThumb.top);
      else if (m_rcThumb.bottom > m_rcTrack.bottom)
        OffsetRect(&m_rcThumb, 0, m_rcTrack.bottom - m_rcThumb.bottom);
      // R is how many positions the bar can move, M how many pixels the thumb can. With R 15 and M
      // 80, a thumb 26 pixels down gives (26 + 2) * 15 / 80 = 5, the position that UpdateThumbRect
      // draws at 26. The added half step rounds to the nearest position; without it the result
      // would be 4.
      const int R = m_nEnd - m_nStart - m_nPageSize;
      const int M = (m_rcTrack.bottom - m_rcTrack.top) - h;
      // Without room to move in the thumb keeps the position.
      const int nPos = R > 0 && M > 0 ? m_nStart + ((m_rcThumb.top - m_rcTrack.top) + M / (2 * R)) * R / M : m_nPosition;
      // The thumb is placed again from the whole position, so it moves in row steps and not pixel
      // by pixel.
      SetTrackPos(nPos);
      return true;
    }
    case WM_LBUTTONDOWN:
    // Windows can send the second of two quick presses as a double click, so both messages count
    // as a press.
    case WM_LBUTTONDBLCLK:
      if (PtInRect(&m_rcUpButton, pt)) {
        if (m_nPosition > m_nStart) --m_nPosition;
        UpdateThumbRect();
        // 1 and 2 mean the up or down arrow was just pressed, 3 and 4 that it is repeating, and 0
        // that none is held.
        m_nArrowState = 1;
        m_dArrowTime = GetNowTime();
        if (!m_bSilentFlag) GUIPlaySound(m_nClickSound);
        return true;
      }
      if (PtInRect(&m_rcDownButton, pt)) {
        if (m_nPosition + m_nPageSize < m_nEnd) ++m_nPosition;
        UpdateThumbRect();
        m_nArrowState = 2;
        m_dArrowTime = GetNowTime();
        if (!m_bSilentFlag) GUIPlaySound(m_nClickSound);
        return true;
      }
      if (PtInRect(&m_rcThumb, pt)) {
        g_nScrollBarDragOffset = pt.y - m_rcThumb.top;
        g_bScrollBarDragging = true;
        return true;
      }
      if (m_rcThumb.left <= pt.x && pt.x < m_rcThumb.right) {
        if (m_rcTrack.top <= pt.y && pt.y < m_rcThumb.top) {
          // A click beside the thumb moves a page less one row, so with a page of 5 it moves 4 and
          // one row stays in view.
          Scroll(-(m_nPageSize - 1));
          Notify(uMsg, wParam, lParam);
          return true;
        }
        if (m_rcThumb.bottom <= pt.y && pt.y < m_rcTrack.bottom) {
          Scroll(m_nPageSize - 1);
          return true;
        }
      }
      return false;
    case WM_LBUTTONUP:
      // Ends the drag wherever the pointer is. The answer is false, so the list box goes on with
      // the release too.
      g_bScrollBarDragging = false;
      ReleaseCapture();
      UpdateThumbRect();
      m_nArrowState = 0;
      return false;
    default: return false;
  }
}

// ---- Frame ----

void MenuGUIScrollBar::StepArrow(int nClicked, int nHeld, int nDelta, DWORD dwNow) {
  // Each arrow answers only to its own two states, so sliding a held pointer from one arrow to the
  // other does not reverse the scrolling.
  if (m_nArrowState != nClicked && m_nArrowState != nHeld) return;
  if (static_cast<double>(dwNow) - m_dArrowTime <= kMenuScrollRepeatMs) return;
  Scroll(nDelta);
  m_nArrowState = nHeld;
  // The wait starts again after each step, so the first repeat and the later ones use the same
  // interval.
  m_dArrowTime = dwNow;
}

void MenuGUIScrollBar::Update(float fElapsedTime, float) {
  if (m_nArrowState != 0) {
    const DWORD dwNow = GetNowTime();
    // Off the arrow the repeat pauses, and it resumes when the pointer returns, since the state
    // stays set until the button is released.
    if (PtInRect(&m_rcUpButton, m_LastMouse))
      StepArrow(1, 3, -1, dwNow);
    else if (PtInRect(&m_rcDownButton, m_LastMouse))
      StepArrow(2, 4, 1, dwNow);
  }
  // The first match wins: a bar whose rows all fit counts as disabled even under the pointer.
  m_nState = !m_bVisible                    ? MENU_STATE_HIDDEN
             : !m_bEnabled || !m_bShowThumb ? MENU_STATE_DISABLED
             : m_bMouseOver                 ? MENU_STATE_MOUSEOVER
                                            : MENU_STATE_NORMAL;
  constexpr float kRate = 0.5f;
  MenuGUIControl::Update(fElapsedTime, kRate);
  ForEachPart([&](MenuGUIControl* p) { p->Update(fElapsedTime, kRate); });
}

// ---- Forwarding ----

// The thumb shows only while the range needs it: a list whose rows all fit keeps it hidden.
void MenuGUIScrollBar::SetVisible(bool bVisible) {
  MenuGUIControl::SetVisible(bVisible);
  ForEachPart([&](MenuGUIControl* p) { p->SetVisible(bVisible && (p != m_pThumbButton || m_bShowThumb)); });
}

void MenuGUIScrollBar::ShowElements(int bShow) {
  MenuGUIControl::ShowElements(bShow);
  ForEachPart([&](MenuGUIControl* p) { p->ShowElements(bShow); });
}

void MenuGUIScrollBar::Show() {
  MenuGUIControl::Show();
  // The thumb follows the same rule as in SetVisible; UpdateThumbRect brings it back when the
  // range outgrows the page.
  ForEachPart([&](MenuGUIControl* p) {
    if (p != m_pThumbButton || m_bShowThumb) p->Show();
  });
}

void MenuGUIScrollBar::Hide() {
  MenuGUIControl::Hide();
  // The thumb is hidden whatever the range says, so one shown earlier is not left behind.
  ForEachPart([&](MenuGUIControl* p) { p->Hide(); });
}

void MenuGUIScrollBar::SetMotionParams(int nKind, const MenuGUIMotion* pMotion) {
  ForEachPart([&](MenuGUIControl* p) { p->SetMotionParams(nKind, pMotion); });
  MenuGUIControl::SetMotionParams(nKind, pMotion);
}

void MenuGUIScrollBar::RefreshTextColors() {
  MenuGUIControl::RefreshTextColors();
  MenuGUIControl* const parts[] = {m_pThumbButton, m_pUpButton, m_pDownButton, m_pTrackControl};
  for (MenuGUIControl* p : parts)
    if (p) p->RefreshTextColors();
}
