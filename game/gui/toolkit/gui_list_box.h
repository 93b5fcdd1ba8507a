// CGUIListBox: a list of text items laid out in one or more columns with one selected item,
// scrolled by an embedded CGUIScrollBar. Made by CGUIDialog::AddListBox; element 0 draws the
// back and the item texts, element 1 the selection bar and the selected text.
#pragma once

#include "game/gui/toolkit/gui_scroll_bar.h"

constexpr int GUI_ITEM_TEXT_LENGTH = 256;  // an item's text, terminator included

struct CGUIListBoxItem {
  char strText[GUI_ITEM_TEXT_LENGTH];
  void* pData;  // the caller's
  RECT rcActive;
  bool bSelected;
  bool bEnabled;  // a click on a disabled item does nothing
};

// The first list box that draws items sets its scroll bar's page from its row height; the flag
// is program-wide (tests clear it).
extern bool g_bGUIListBoxPageSizeSet;

// Owns its items. The scroll bar's range always covers the items ((0, count), (0, 1) when
// emptied); the selection is -1 until an item is selected and stays inside the list. Keys move
// the selection by columns and pages without an event; a click on an enabled item, Enter,
// Space, SelectItem and RemoveItem send EVENT_LISTBOX_SELECTION; hovering selects silently.
class CGUIListBox : public CGUIControl {
 public:
  explicit CGUIListBox(CGUIDialog* pDialog = nullptr);
  ~CGUIListBox() override;

  // Initialises the scroll bar through the dialog, which gives it the scroll bar's default
  // elements; the scroll bar is not in the dialog's control list.
  HRESULT OnInit() override;
  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;
  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void UpdateRects() override;

  virtual HRESULT AddItem(const char* strText, void* pData);
  // Index 0..count, else E_INVALIDARG.
  virtual HRESULT InsertItem(int nIndex, const char* strText, void* pData);
  virtual void RemoveItem(int nIndex);
  // Two slots of the toolkit's table that do nothing here.
  virtual void RemoveItemByText(const char*) {}
  virtual void RemoveItemByData(void*) {}
  virtual void RemoveAllItems();
  // Clamped into the list; sends the event even when the selection stays. Nothing on an empty list.
  virtual void SelectItem(int nNewIndex);

  CGUIListBoxItem* GetItem(int nIndex) { return m_Items.GetAt(nIndex); }
  int GetSize() const { return m_Items.GetSize(); }
  // -1 when nPreviousSelected is below -1, else the selected index.
  int GetSelectedIndex(int nPreviousSelected = -1) const;
  void SetColumns(int nColumns);
  CGUIScrollBar* GetScrollBar() { return &m_ScrollBar; }

 protected:
  // The index under the point (counted only inside the shown page), -1 for none; false when
  // no column contains the point.
  bool HitTest(POINT pt, int* pIndex);
  // The font height of element 0's font, 0 without one.
  int GetFontHeight();

  RECT m_rcText = {};
  RECT m_rcSelection = {};
  CGUIScrollBar m_ScrollBar;
  int m_nSBWidth = 16;
  int m_nBorder = 6;
  int m_nMargin = 5;
  int m_nTextHeight = 0;  // row height, from the font on drawing
  int m_nSelected = -1;
  int m_nSelStart = 0;
  int m_nColumns = 1;
  int m_nColumnGap = 10;
  CGrowableArray<CGUIListBoxItem*> m_Items;
};
