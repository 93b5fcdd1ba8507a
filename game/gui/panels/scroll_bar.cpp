/*
 * Turns mouse position and button state into list scrolling. Arrow and track clicks only write a
 * key code for the owner to act on, while a thumb drag writes the new top index itself.
 * SetItemCount maps a top index to a thumb position and the drag branch of Process maps back, both
 * over the same span, track height minus thumb height. Process works on coordinates left by
 * SetInput, so SetInput comes first in each frame.
 */
#include "game/gui/panels/scroll_bar.h"

#include <algorithm>

#include "platform/win32/win_time.h"

namespace {
constexpr int kDragColumnSlack = 20;  // pixels either side of the track while dragging
constexpr DWORD kArrowRepeatMs = 100;

// Both ends count: a track at x 100 with width 16 accepts 100 to 116, and 80 to 136 during a drag.
bool Within(int v, int low, int high) { return v >= low && v <= high; }
}  // namespace

void ScrollBarClass::Init(const ScrollBarLayout& layout, const ScrollBarLinks& links) {
  m_Layout = layout;
  m_Links = links;
}

void ScrollBarClass::SetInput(int nMouseX, int nMouseY, int* pKeyCode, int bArrowFired) {
  m_Links.MouseX = nMouseX;
  m_Links.MouseY = nMouseY;
  m_Links.pKeyCode = pKeyCode;
  m_Links.ArrowFired = bArrowFired;
}

void ScrollBarClass::SetItemCount(int nCount, int nTop) {
  ScrollBarLayout& l = m_Layout;
  l.ItemCount = nCount;
  // The last page skips the ratio, whose truncation could leave the thumb a pixel short.
  // Otherwise, with track 200, thumb 20, 50 items and pages of 10, the ratio is 180 / 40 = 4.5 and
  // top 10 gives position 45.
  if (nTop != 0 && nTop == nCount - l.PageSize) {
    SetThumbToEnd();
  } else if (l.PageSize < nCount) {
    // The ratio is kept in single precision, as the menu's thumb positions always were.
    const float ratio = static_cast<float>(static_cast<double>(l.TrackHeight - l.ThumbHeight) / (nCount - l.PageSize));
    l.ThumbPos = static_cast<int>(nTop * static_cast<double>(ratio));
  } else {
    l.ThumbPos = 0;
  }
}

void ScrollBarClass::FireArrow(int nArrow, int nKeyCode) {
  const DWORD now = timeGetTime();
  // A change of arrow fires at once. The unsigned subtraction stays right when timeGetTime wraps
  // to 0.
  if (*m_Links.pLastArrow != nArrow || now - *m_Links.pLastArrowTime >= kArrowRepeatMs) {
    *m_Links.pLastArrow = nArrow;
    *m_Links.pLastArrowTime = now;
    if (m_Links.pKeyCode) *m_Links.pKeyCode = nKeyCode;
    m_Links.ArrowFired = 1;
  }
}

int ScrollBarClass::Process(int bHeld, int bClicked) {
  ScrollBarLayout& l = m_Layout;
  if (l.ItemCount == 0 || l.ItemCount < l.PageSize) return 0;
  const int slack = l.Dragging ? kDragColumnSlack : 0;
  if (!Within(m_Links.MouseX, l.TrackX - slack, l.TrackX + l.TrackWidth + slack)) {
    l.Dragging = 0;
    return 0;
  }
  const int y = m_Links.MouseY;
  if (Within(y, l.UpY, l.UpY + l.UpHeight)) {
    if (bHeld) FireArrow(1, SCROLL_KEY_UP_ARROW);
    l.Dragging = 0;
  } else if (Within(y, l.DownY, l.DownY + l.DownHeight)) {
    if (bHeld) FireArrow(2, SCROLL_KEY_DOWN_ARROW);
    l.Dragging = 0;
  } else if (Within(y, l.TrackY, l.TrackY + l.TrackHeight)) {
    const int ty = y - l.TrackY;
    // This overwrites the screen coordinate, so a second Process without a new SetInput would
    // subtract the track top twice.
    m_Links.MouseY = ty;
    if (bClicked) {
      if (ty < l.ThumbPos) {
        if (m_Links.pKeyCode) *m_Links.pKeyCode = SCROLL_KEY_PAGE_UP;
      } else if (ty > l.ThumbPos + l.ThumbHeight) {
        if (m_Links.pKeyCode) *m_Links.pKeyCode = SCROLL_KEY_PAGE_DOWN;
      }
    } else if (bHeld && !l.Dragging) {
      if (Within(ty, l.ThumbPos, l.ThumbPos + l.ThumbHeight)) {
        l.Dragging = 1;
        // Keeping the grab point stops the thumb from jumping to the mouse: position 45 grabbed at
        // 50 stores 5, and a later mouse at 95 gives 90, hence top 40 * 90 / 180 = 20.
        l.GrabOffset = ty - l.ThumbPos;
        return 1;
      }
    } else if (bHeld) {
      const int range = l.TrackHeight - l.ThumbHeight;
      l.ThumbPos = std::clamp(ty - l.GrabOffset, 0, std::max(range, 0));
      *m_Links.pChanged = 1;
      const int last = l.ItemCount - l.PageSize;
      // A layout whose thumb fills the track has nothing to divide: the top stays at 0.
      int top = range > 0 ? last * l.ThumbPos / range : 0;
      if (l.ThumbPos >= l.TrackHeight || top + l.PageSize > l.ItemCount) top = last;
      *m_Links.pTopIndex = top;
      if (top + *m_Links.pCursorRow > l.ItemCount) *m_Links.pCursorRow = 0;
      return 1;
    }
  } else {
    l.Dragging = 0;
  }
  if (bClicked) l.Dragging = 0;
  return 0;
}

ScrollBarLayout* ScrollBarClass::GetLayout(ScrollBarLayout* pLayout) const {
  *pLayout = m_Layout;
  return pLayout;
}

RECT* ScrollBarClass::GetRect(RECT* pRect) const {
  pRect->left = m_Layout.UpX;
  pRect->top = m_Layout.UpY;
  pRect->right = m_Layout.UpX + m_Layout.UpWidth;
  pRect->bottom = m_Layout.DownY + m_Layout.DownHeight;
  return pRect;
}
