// ScrollBarClass: the soul-stone menu page's scroll bar. The owner fills it with Init (layout
// measured from its menu images, links into its own words), then every frame calls SetInput
// with the mouse, Process with the button state, handles the key code written through the
// link, and calls SetItemCount with its list; GetThumbPos places the thumb when drawing.
#pragma once

#include "platform/win32/win_types.h"

// Words 1-21 of the bar: rectangles in screen pixels and the scrolling state.
struct ScrollBarLayout {
  int UpX, UpY, UpWidth, UpHeight;
  int DownX, DownY, DownWidth, DownHeight;
  int TrackX, TrackY, TrackWidth, TrackHeight;
  int ThumbX, ThumbY, ThumbWidth, ThumbHeight;  // only the height is used
  int ItemCount;
  int ThumbPos;  // thumb top below the track top, 0 .. track height - thumb height
  int PageSize;  // rows shown at once
  int Dragging;  // 1 while the thumb is held
  int GrabOffset;  // mouse y minus thumb position when the drag began
};
static_assert(sizeof(ScrollBarLayout) == 21 * 4);

// Words 22-30: this frame's mouse and the owner's words the bar writes.
struct ScrollBarLinks {
  int MouseX, MouseY;  // Process makes MouseY relative to the track top while over the track
  int* pKeyCode;       // receives 201 / 209 (page up / down) or -100 / -101 (up / down arrow)
  int* pLastArrow;     // 1 up, 2 down
  DWORD* pLastArrowTime;
  int* pTopIndex;
  int* pCursorRow;  // row within the page
  int* pChanged;
  int ArrowFired;
};

constexpr int SCROLL_KEY_PAGE_UP = 201;
constexpr int SCROLL_KEY_PAGE_DOWN = 209;
constexpr int SCROLL_KEY_UP_ARROW = -100;
constexpr int SCROLL_KEY_DOWN_ARROW = -101;

// A plain record; the owner's linked words must outlive it. Main thread only.
class ScrollBarClass {
 public:
  void Init(const ScrollBarLayout& layout, const ScrollBarLinks& links);
  void SetInput(int nMouseX, int nMouseY, int* pKeyCode, int bArrowFired);
  // Places the thumb for the list: at the very end when top is the last page.
  void SetItemCount(int nCount, int nTop);
  // Arrow repeat (every 100 ms while held), page keys from track clicks and thumb dragging.
  // 1 while the thumb is grabbed or dragged, else 0.
  int Process(int bHeld, int bClicked);
  int GetThumbPos() const { return m_Layout.ThumbPos < 0 ? 0 : m_Layout.ThumbPos; }
  void SetThumbToEnd() { m_Layout.ThumbPos = m_Layout.TrackHeight - m_Layout.ThumbHeight; }
  ScrollBarLayout* GetLayout(ScrollBarLayout* pLayout) const;
  // From the up arrow's top left to the down arrow's bottom, the up arrow's width across.
  RECT* GetRect(RECT* pRect) const;

  const ScrollBarLinks& GetLinks() const { return m_Links; }

 private:
  void FireArrow(int nArrow, int nKeyCode);

  ScrollBarLayout m_Layout{};
  ScrollBarLinks m_Links{};
};
