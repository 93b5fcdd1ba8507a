// MenuGUIListBox (type 8): the list of the menu dialogs. Every row is a whole menu control (as a
// rule a clone of the hidden "ItemData" row control), stacked at the row control's height from
// its offset; a scroll bar shows one page of rows, a marker control sits over the selected row,
// and the selection follows the pointer, the arrow and page keys and the wheel.
#pragma once

#include "game/gui/menu/menu_gui_scroll_bar.h"

// One row; the list box owns the item and its control.
struct MenuGUIListBoxItem {
  MenuGUIControl* pControl;
};

class MenuGUIListBox : public MenuGUIControl {
 public:
  explicit MenuGUIListBox(MenuGUI* pDialog);
  ~MenuGUIListBox() override;

  // Enter, Esc, Space, Left and Right report only as a key-up after a key-down seen by any
  // list box; the move keys report their key-down when the selection moves.
  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // The scroll bar first; hovering selects (outside the rows -1), a left press selects with a
  // sound, a right click reports its release, the wheel scrolls.
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void OnMouseLeave() override;
  void SetVisible(bool bVisible) override;
  // Page size = height / row height into the scroll bar, which then shows the selection.
  void UpdateRects() override;
  // Rate 0.7; places the page's rows and the marker, hides the others.
  void Update(float fElapsedTime, float fRate) override;
  void ShowElements(int bShow) override;
  using MenuGUIControl::Render;
  void Render() override;
  void SetMotionParams(int nKind, const MenuGUIMotion* pMotion) override;
  void Show() override;
  void Hide() override;
  void RefreshTextColors() override;

  // E_OUTOFMEMORY leaves the control the caller's.
  virtual HRESULT AddItem(MenuGUIControl* pControl);
  // 0 <= index <= count, else E_INVALIDARG.
  virtual HRESULT InsertItem(int nIndex, MenuGUIControl* pControl);
  // Deletes the row; the selection is pulled back inside the list.
  virtual void RemoveItem(int nIndex);
  virtual void ReservedItemOperation1(int) {}
  virtual void ReservedItemOperation2(int) {}
  // Keeps the selected index.
  virtual void RemoveAllItems();
  // Clamped into the list and scrolled onto the page; no callback, no sound.
  virtual void SelectItem(int nIndex);

  MenuGUIListBoxItem* GetItem(int nIndex);
  int GetSize() const { return m_Items.GetSize(); }
  // -1 when nPrevious < -1 (callers pass -1), else the selected index.
  int GetSelectedIndex(int nPrevious = -1) const { return nPrevious < -1 ? -1 : m_nSelected; }

  // Each takes ownership. The row control stays relative to the list box and hidden; the
  // scroll bar and the marker are moved by the list box's position.
  void SetScrollBar(MenuGUIScrollBar* pScrollBar);
  void SetRowControl(MenuGUIControl* pControl);
  void SetSelectionMarker(MenuGUIControl* pControl);
  MenuGUIScrollBar* GetScrollBar() const { return m_pScrollBar; }
  MenuGUIControl* GetRowControl() const { return m_pRowControl; }
  MenuGUIControl* GetSelectionMarker() const { return m_pMarker; }
  int GetRowHeight() const { return m_pRowControl ? m_pRowControl->m_height : 0; }
  int GetRowWidth() const { return m_pRowControl ? m_pRowControl->m_width : 0; }
  // Rows shown at once (0 without a row control or of row height 0).
  int GetPageSize() const;
  // The first row of the page (0 without a scroll bar).
  int GetScrollPos() const { return m_pScrollBar ? m_pScrollBar->GetTrackPos() : 0; }
  // The first shown row, -1 without a scroll bar.
  int GetTopIndex() const { return m_pScrollBar ? m_pScrollBar->GetTrackPos() : -1; }
  int GetTopRow() const { return GetTopIndex(); }

  // The key-down and right-button flags shared by every list box.
  static void ResetSharedFlags();

 protected:
  void Adopt(MenuGUIControl* pControl);
  POINT SlotCorner(int nSlot) const;
  void PlaceInSlot(MenuGUIControl* pControl, int nSlot);
  void SetRange();
  // The row of the page under a point of the rows area, -1 for none there, -2 outside it.
  int RowAt(POINT pt) const;
  void DestroyItem(MenuGUIListBoxItem* pItem);
  void PlayClick();

  MenuGUIScrollBar* m_pScrollBar = nullptr;
  MenuGUIControl* m_pMarker = nullptr;
  MenuGUIControl* m_pRowControl = nullptr;
  CGrowableArray<MenuGUIListBoxItem*> m_Items;
  int m_nSelected = -1;
};
