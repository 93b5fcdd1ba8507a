// MenuGUIScrollBar (type 9): the vertical scroll bar of the menu dialogs. It keeps a range
// [start, end), a page size and a position (the first visible index) and draws nothing of its
// own: its up arrow, down arrow and thumb are menu buttons and its track a menu static, all
// owned by it and laid out from the arrows' rectangles. List boxes use one; menus that page
// through their own data drive one with Scroll and SetTrackRange.
#pragma once

#include <initializer_list>

#include "game/gui/menu/menu_gui_button.h"

// The arrow repeat's first delay and interval: a step once more than this has passed.
constexpr DWORD kMenuScrollRepeatMs = 33;

class MenuGUIScrollBar : public MenuGUIControl {
 public:
  explicit MenuGUIScrollBar(MenuGUI* pDialog);
  ~MenuGUIScrollBar() override;

  // Offers the message to the arrows and the thumb first, then: arrows step by one, the thumb
  // drags (shared by every scroll bar), the track pages (above the thumb with the callback).
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void SetVisible(bool bVisible) override;
  void SetLocation(int x, int y) override;
  void UpdateRects() override;
  // The arrow repeat, the display state (disabled while the thumb is hidden), rate 0.5.
  void Update(float fElapsedTime, float fRate) override;
  void ShowElements(int bShow) override;
  void SetMotionParams(int nKind, const MenuGUIMotion* pMotion) override;
  void Show() override;
  void Hide() override;
  void RefreshTextColors() override;

  // Each takes ownership; the control's position is relative to the scroll bar.
  void SetUpArrow(MenuGUIButton* pButton);
  void SetDownArrow(MenuGUIButton* pButton);
  void SetThumb(MenuGUIButton* pButton);
  void SetTrackControl(MenuGUIStatic* pTrack);
  // 0 up arrow, 1 down arrow, 2 thumb; anything else or a missing button is ignored.
  void SetButtonCallback(int nWhich, MenuGUICallback pCallback, void* pUserData);

  void SetTrackRange(int nStart, int nEnd);
  void Scroll(int nDelta);
  // Brings the index (clamped to [0, end - 1]) onto the page; no clamp of the position after.
  void ShowItem(int nIndex);
  void SetPageSize(int nPageSize);
  int GetPageSize() const { return m_nPageSize; }
  void SetTrackPos(int nPosition);
  int GetTrackPos() const { return m_nPosition; }
  int GetTrackStart() const { return m_nStart; }
  int GetTrackEnd() const { return m_nEnd; }
  int IsThumbShown() const { return m_bShowThumb; }
  int GetArrowState() const { return m_nArrowState; }
  const RECT& GetThumbRect() const { return m_rcThumb; }
  const RECT& GetTrackRect() const { return m_rcTrack; }
  MenuGUIButton* GetUpArrow() const { return m_pUpButton; }
  MenuGUIButton* GetDownArrow() const { return m_pDownButton; }
  MenuGUIButton* GetThumb() const { return m_pThumbButton; }
  MenuGUIStatic* GetTrackControl() const { return m_pTrackControl; }

  // The drag shared by every scroll bar (cleared by any left button up reaching one).
  static bool IsDragging();
  static void ResetDrag();

 protected:
  void Cap();
  void UpdateThumbRect();
  // Parent, fade records and position relative to the scroll bar.
  void Adopt(MenuGUIControl* pControl);
  void StepArrow(int nClicked, int nHeld, int nDelta, DWORD dwNow);
  // The up arrow, down arrow, thumb and track control that are present, in that order.
  template <class F>
  void ForEachPart(F f) {
    for (MenuGUIControl* p : {static_cast<MenuGUIControl*>(m_pUpButton), static_cast<MenuGUIControl*>(m_pDownButton),
                              static_cast<MenuGUIControl*>(m_pThumbButton), static_cast<MenuGUIControl*>(m_pTrackControl)})
      if (p) f(p);
  }

  int m_bShowThumb = 1;
  RECT m_rcUpButton = {};
  RECT m_rcDownButton = {};
  RECT m_rcTrack = {};
  RECT m_rcThumb = {};
  int m_nPosition = 0;
  int m_nPageSize = 1;
  int m_nStart = 0;
  int m_nEnd = 1;
  POINT m_LastMouse = {};
  int m_nArrowState = 0;
  double m_dArrowTime = 0.0;
  MenuGUIButton* m_pUpButton = nullptr;
  MenuGUIButton* m_pDownButton = nullptr;
  MenuGUIButton* m_pThumbButton = nullptr;
  MenuGUIStatic* m_pTrackControl = nullptr;
};
