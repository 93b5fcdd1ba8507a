/*
 * Keeps a position inside a range of rows and maps it to a thumb inside a pixel track, and back.
 * Setters and scrolling change the position, clamp it, then rebuild the thumb rectangle, while
 * dragging works the other way, moving the thumb first and deriving the position from it. Mouse
 * presses record which arrow is down and when, and Render repeats the step on the clock, so a held
 * arrow moves only while frames are drawn. The drag state is one global for all bars, set by a
 * press on a thumb and cleared by a button release.
 */
#include "game/gui/toolkit/gui_scroll_bar.h"

#include "base/core/clock.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

GUIScrollBarDrag g_GUIScrollBarDrag = {};

int GUIClampTrackPos(int nPosition, int nStart, int nEnd, int nPageSize) {
  // The short-range test comes first, so the subtraction below cannot give a value before the
  // start. With range 0 to 10 and page 4, position 8 becomes 6, while with page 12 every position
  // becomes 0.
  if (nPosition < nStart || nEnd - nStart <= nPageSize) return nStart;
  if (nPosition + nPageSize > nEnd) return nEnd - nPageSize;
  return nPosition;
}

CGUIScrollBar::CGUIScrollBar(CGUIDialog* pDialog) : CGUIControl(pDialog) {
  m_Type = GUI_CONTROL_SCROLLBAR;
  m_pDialog = pDialog;
}

void CGUIScrollBar::UpdateRects() {
  CGUIControl::UpdateRects();
  const RECT& box = m_rcBoundingBox;
  // Each arrow is as high as the control is wide, and the track is what remains between the two.
  SetRect(&m_rcUpButton, box.left, box.top, box.right, box.top + m_width);
  SetRect(&m_rcDownButton, box.left, box.bottom - m_width, box.right, box.bottom);
  SetRect(&m_rcTrack, m_rcUpButton.left, m_rcUpButton.bottom, m_rcDownButton.right, m_rcDownButton.top);
  // Only the sides are set here; UpdateThumbRect derives top and bottom from the track, so the
  // track must be laid out first.
  m_rcThumb.left = m_rcUpButton.left;
  m_rcThumb.right = m_rcUpButton.right;
  UpdateThumbRect();
}

void CGUIScrollBar::UpdateThumbRect() {
  const int range = m_nEnd - m_nStart;
  if (range > m_nPageSize) {
    const int trackHeight = RectHeight(m_rcTrack);
    // The thumb takes the share of the track that the page takes of the range. With a track of 200
    // pixels, 100 rows and a page of 10, it is 20 high.
    int thumbHeight = trackHeight * m_nPageSize / range;
    if (thumbHeight < 8) thumbHeight = 8;
    // The travel left over is spread over range - page steps, so the last position puts the
    // thumb's bottom on the track's bottom even when the minimum height applied. In the example
    // above, position 45 gives 45 * 180 / 90 = 90 pixels below the track's top. The enclosing test
    // keeps the divisor above zero.
    m_rcThumb.top = m_rcTrack.top + (m_nPosition - m_nStart) * (trackHeight - thumbHeight) / (range - m_nPageSize);
    m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
    m_bShowThumb = true;
  } else {
    // An empty rectangle contains no point, so a hidden thumb cannot be grabbed.
    m_rcThumb.bottom = m_rcThumb.top;
    m_bShowThumb = false;
  }
}

void CGUIScrollBar::Cap() { m_nPosition = GUIClampTrackPos(m_nPosition, m_nStart, m_nEnd, m_nPageSize); }

void CGUIScrollBar::SetTrackRange(int nStart, int nEnd) {
  m_nStart = nStart;
  m_nEnd = nEnd;
  Cap();
  UpdateThumbRect();
}

void CGUIScrollBar::SetPageSize(int nPageSize) {
  m_nPageSize = nPageSize;
  Cap();
  UpdateThumbRect();
}

void CGUIScrollBar::Scroll(int nDelta) {
  m_nPosition += nDelta;
  Cap();
  UpdateThumbRect();
}

void CGUIScrollBar::ShowItem(int nIndex) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex >= m_nEnd) nIndex = m_nEnd - 1;
  // An item below the view becomes the last one shown: with 5 items shown from position 0, item 7
  // moves the position to 7 - 5 + 1 = 3. An item already in view changes nothing.
  const int shown = m_nPageSize * m_nItemsPerRow;
  if (m_nPosition > nIndex)
    m_nPosition = nIndex;
  else if (m_nPosition + shown <= nIndex)
    m_nPosition = nIndex - shown + 1;
  UpdateThumbRect();
}

bool CGUIScrollBar::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM) {
  // Render tests this point to decide whether the pointer is still on the held arrow.
  m_LastMouse = pt;
  switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (PtInRect(&m_rcUpButton, pt)) {
        if (m_nPosition > m_nStart) --m_nPosition;
        UpdateThumbRect();
        m_Arrow = CLICKED_UP;
        m_dArrowTS = GetNowTime();
        PlayClickSound();
        return true;
      }
      if (PtInRect(&m_rcDownButton, pt)) {
        if (m_nPosition + m_nPageSize < m_nEnd) ++m_nPosition;
        UpdateThumbRect();
        m_Arrow = CLICKED_DOWN;
        m_dArrowTS = GetNowTime();
        PlayClickSound();
        return true;
      }
      if (PtInRect(&m_rcThumb, pt)) {
        g_GUIScrollBarDrag.bDrag = true;
        g_GUIScrollBarDrag.nThumbOffsetY = pt.y - m_rcThumb.top;
        return true;
      }
      // A press on the track beside the thumb moves by one row less than a page, so one row of the
      // old view stays visible.
      if (m_rcThumb.left <= pt.x && pt.x < m_rcThumb.right) {
        if (m_rcThumb.top > pt.y && m_rcTrack.top <= pt.y) {
          Scroll(-(m_nPageSize - 1));
          return true;
        }
        if (m_rcThumb.bottom <= pt.y && m_rcTrack.bottom > pt.y) {
          Scroll(m_nPageSize - 1);
          return true;
        }
      }
      return false;

    case WM_MOUSEMOVE: {
      if (!g_GUIScrollBarDrag.bDrag) return false;
      const int thumbHeight = RectHeight(m_rcThumb);
      // The thumb follows the pointer pixel by pixel, held at the track's ends, and is not snapped
      // to a whole row until the release calls UpdateThumbRect.
      m_rcThumb.top = pt.y - g_GUIScrollBarDrag.nThumbOffsetY;
      m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
      if (m_rcThumb.top < m_rcTrack.top)
        OffsetRect(&m_rcThumb, 0, m_rcTrack.top - m_rcThumb.top);
      else if (m_rcThumb.bottom > m_rcTrack.bottom)
        OffsetRect(&m_rcThumb, 0, m_rcTrack.bottom - m_rcThumb.bottom);
      // Adding half a step's pixels before dividing rounds to the nearest row. With 90 steps over
      // 180 pixels the addition is 1, so a thumb 91 pixels down gives 92 * 90 / 180 = row 46.
      const int steps = m_nEnd - m_nStart - m_nPageSize;
      const int travel = RectHeight(m_rcTrack) - thumbHeight;
      // A thumb as high as its track (or a range no larger than the page) has nowhere to go.
      if (steps <= 0 || travel <= 0)
        m_nPosition = m_nStart;
      else
        m_nPosition = (m_rcThumb.top - m_rcTrack.top + travel / (2 * steps)) * steps / travel + m_nStart;
      return true;
    }

    case WM_LBUTTONUP:
      g_GUIScrollBarDrag.bDrag = false;
      ReleaseCapture();
      UpdateThumbRect();
      m_Arrow = CLEAR;
      return false;

    default:
      return false;
  }
}

void CGUIScrollBar::Render(IDirect3DDevice9*, float fElapsedTime) {
  // The press itself already moved one row, so the delay runs from there to the second step. At
  // most one row is stepped per frame, and stepping pauses while the pointer is off the arrow.
  if (m_Arrow != CLEAR) {
    const double now = GetNowTime();
    if (PtInRect(&m_rcUpButton, m_LastMouse)) {
      if (m_Arrow == CLICKED_UP && now - m_dArrowTS > GUI_SCROLLBAR_ARROWCLICK_DELAY) {
        Scroll(-1);
        m_Arrow = HELD_UP;
        m_dArrowTS = now;
      } else if (m_Arrow == HELD_UP && now - m_dArrowTS > GUI_SCROLLBAR_ARROWCLICK_REPEAT) {
        Scroll(-1);
        m_dArrowTS = now;
      }
    } else if (PtInRect(&m_rcDownButton, m_LastMouse)) {
      if (m_Arrow == CLICKED_DOWN && now - m_dArrowTS > GUI_SCROLLBAR_ARROWCLICK_DELAY) {
        Scroll(1);
        m_Arrow = HELD_DOWN;
        m_dArrowTS = now;
      } else if (m_Arrow == HELD_DOWN && now - m_dArrowTS > GUI_SCROLLBAR_ARROWCLICK_REPEAT) {
        Scroll(1);
        m_dArrowTS = now;
      }
    }
  }
  // Held arrows are stepped before this test, so they work without a dialog; only drawing needs
  // one.
  if (!m_pDialog) return;

  UINT state = GUI_STATE_NORMAL;
  if (!m_bVisible)
    state = GUI_STATE_HIDDEN;
  else if (!m_bEnabled || !m_bShowThumb)
    state = GUI_STATE_DISABLED;
  else if (m_bMouseOver)
    state = GUI_STATE_MOUSEOVER;

  // The order matches the element indices 0 to 3, and the thumb comes last so that it lies over
  // the track.
  const RECT* parts[4] = {&m_rcTrack, &m_rcUpButton, &m_rcDownButton, &m_rcThumb};
  for (UINT i = 0; i < 4; ++i) {
    CGUIElement* element = m_Elements.GetAt(static_cast<int>(i));
    if (!element) continue;
    element->TextureColor.Blend(state, fElapsedTime, 0.5f);
    m_pDialog->DrawSprite(element, parts[i]);
  }
}
