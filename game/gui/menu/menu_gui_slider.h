// MenuGUISlider (type 5): the horizontal slider of the menu dialogs. It holds an integer value in
// a range (0..100, 50 at the start) and moves its thumb button along its width. Screens set the
// value with SetValue and hear of the player's changes through the control callback: a drag as
// WM_MOUSEMOVE, a key as (WM_KEYUP, key), a track click as WM_LBUTTONUP.
#pragma once

#include "game/gui/menu/menu_gui_button.h"

class MenuGUISlider : public MenuGUIControl {
 public:
  explicit MenuGUISlider(MenuGUI* pDialog);
  ~MenuGUISlider() override;

  // Keys 33..40 on WM_KEYDOWN: Page Up/Left -1, Page Down/Right +1, Home, End; Up and Down are
  // passed to the callback as (WM_KEYUP, key) with the value kept.
  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // A press on the thumb starts a drag; a press on the track steps one toward the click; the
  // first move of a press only starts dragging.
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  // Inside the image rectangle of one of the elements in the present state.
  BOOL ContainsPoint(POINT pt) override;
  void SetLocation(int x, int y) override;
  void UpdateRects() override;
  // State 4 hidden, 1 disabled, 3 pressed, 2 mouse over, else 0; rate 0 while pressed, else 0.8.
  void Update(float fElapsedTime, float fRate) override;
  void ShowElements(int bShow) override;
  void SetMotionParams(int nKind, const MenuGUIMotion* pMotion) override;
  void Show() override;
  void Hide() override;
  void RefreshTextColors() override;
  virtual bool CanHaveFocus() { return m_bVisible && m_bEnabled; }

  // Takes ownership; the button's position is relative to the slider.
  void SetThumb(MenuGUIButton* pThumb);
  MenuGUIButton* GetThumb() const { return m_pThumb; }
  // Clamps into the range; a change is reported only when it comes from input with a message.
  void SetValue(int nValue, bool bFromInput, UINT nMessage);
  int GetValue() const { return m_nValue; }
  // The maximum must be above the minimum; the value is clamped into the new range.
  void SetRange(int nMin, int nMax);
  void GetRange(int& nMin, int& nMax) const { nMin = m_nMin, nMax = m_nMax; }
  // The value for a pointer x (dialog coordinates), rounded by 0.5.
  int ValueFromPos(int x) const;
  // Distance of the thumb's centre from the slider's left edge.
  int GetThumbX() const { return m_nThumbX; }

 protected:
  int m_nValue = 50;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nDragX = 0;
  int m_nDragOffset = 0;
  int m_nThumbX = 0;
  BYTE m_bPressed = 0;
  int m_bDragging = 0;
  RECT m_rcThumb = {};
  MenuGUIButton* m_pThumb = nullptr;
};
