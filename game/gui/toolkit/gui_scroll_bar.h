// CGUIScrollBar: the toolkit's vertical scroll bar (up arrow, track, thumb, down arrow), embedded
// in every list box (gui_list_box.h). Positions count items (rows); the range is [start, end)
// and the page is the number of rows shown. GUIClampTrackPos is the one clamp of both scroll-bar
// classes (this one and the menu layer's).
#pragma once

#include "game/gui/toolkit/gui_control.h"

// The position kept inside the range: the start when it lies before it or when the range is
// not larger than the page, else at most end - page.
int GUIClampTrackPos(int nPosition, int nStart, int nEnd, int nPageSize);

// The drag state shared by all scroll bars (one thumb can be dragged at a time), and the
// delays of a held arrow: the first step after 330 ms, then one every 50 ms.
struct GUIScrollBarDrag {
  bool bDrag;
  int nThumbOffsetY;  // pointer y minus thumb top at the press
};
extern GUIScrollBarDrag g_GUIScrollBarDrag;
constexpr DWORD GUI_SCROLLBAR_ARROWCLICK_DELAY = 330;
constexpr DWORD GUI_SCROLLBAR_ARROWCLICK_REPEAT = 50;

class CGUIScrollBar : public CGUIControl {
 public:
  explicit CGUIScrollBar(CGUIDialog* pDialog = nullptr);

  bool HandleKeyboard(UINT, WPARAM, LPARAM) override { return false; }
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  // Steps a held arrow on the millisecond clock, then draws track, arrows and thumb.
  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;
  void UpdateRects() override;

  void SetTrackRange(int nStart, int nEnd);
  int GetTrackPos() const { return m_nPosition; }
  int GetPageSize() const { return m_nPageSize; }
  void SetPageSize(int nPageSize);
  void SetItemsPerRow(int nItems) { m_nItemsPerRow = nItems; }
  // Moves the position by nDelta, clamped.
  void Scroll(int nDelta);
  // Scrolls as little as needed for item nIndex to be shown.
  void ShowItem(int nIndex);

  bool IsThumbShown() const { return m_bShowThumb; }
  const RECT& GetThumbRect() const { return m_rcThumb; }
  const RECT& GetTrackRect() const { return m_rcTrack; }

 protected:
  enum ARROWSTATE { CLEAR, CLICKED_UP, CLICKED_DOWN, HELD_UP, HELD_DOWN };

  void UpdateThumbRect();
  void Cap();

  bool m_bShowThumb = true;
  RECT m_rcUpButton = {};
  RECT m_rcDownButton = {};
  RECT m_rcTrack = {};
  RECT m_rcThumb = {};
  int m_nPosition = 0;
  int m_nPageSize = 1;
  int m_nStart = 0;
  int m_nEnd = 1;
  POINT m_LastMouse = {};
  ARROWSTATE m_Arrow = CLEAR;
  double m_dArrowTS = 0;  // millisecond clock value of the last arrow step
  int m_nItemsPerRow = 1;
};
