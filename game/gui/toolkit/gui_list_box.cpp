/*
 * Keeps an array of text items in step with a scroll bar, draws the visible page as a grid filled
 * row by row, and turns keys, clicks, hovering and the wheel into a selected index or a scroll.
 * UpdateRects derives the rectangles that Render and HitTest work from. Render also stores the row
 * height HitTest divides by, so no item can be hit until the list has been drawn with items in it.
 * The scroll bar gets keyboard and mouse messages first, and its track position is the index of
 * the first item drawn.
 */
#include "game/gui/toolkit/gui_list_box.h"

#include <cstdio>

#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

bool g_bGUIListBoxPageSizeSet = false;

CGUIListBox::CGUIListBox(CGUIDialog* pDialog) : CGUIControl(pDialog), m_ScrollBar(pDialog) {
  m_Type = GUI_CONTROL_LISTBOX;
  m_pDialog = pDialog;
}

// Inside a destructor the virtual call resolves to this class's version, and m_Items and
// m_ScrollBar are still alive because members are destroyed after the body.
CGUIListBox::~CGUIListBox() { RemoveAllItems(); }

HRESULT CGUIListBox::OnInit() { return m_pDialog ? m_pDialog->InitControl(&m_ScrollBar) : E_FAIL; }

// The scroll bar's position also depends on the column count, but it is computed in UpdateRects,
// not here.
void CGUIListBox::SetColumns(int nColumns) {
  m_nColumns = nColumns;
  m_ScrollBar.SetItemsPerRow(nColumns);
}

int CGUIListBox::GetFontHeight() {
  CGUIElement* element = m_Elements.GetAt(0);
  CGUIFontNode* font = element && m_pDialog ? m_pDialog->GetFont(static_cast<UINT>(element->iFont)) : nullptr;
  return font ? font->nHeight : 0;
}

// With border 6, margin 5 and a 200 x 100 box at the origin, the selection rectangle is 6..194 by
// 6..94 and the text rectangle 11..189 by 6..94. The scroll bar stands right of the last column: x
// = 210 for one column, 410 for two.
void CGUIListBox::UpdateRects() {
  CGUIControl::UpdateRects();
  m_rcSelection = m_rcBoundingBox;
  InflateRect(&m_rcSelection, -m_nBorder, -m_nBorder);
  m_rcText = m_rcSelection;
  InflateRect(&m_rcText, -m_nMargin, 0);

  m_ScrollBar.SetLocation((m_nColumns - 1) * m_width + m_rcBoundingBox.right + m_nColumnGap, m_rcBoundingBox.top);
  m_ScrollBar.SetSize(m_nSBWidth, m_height);

  // Here the element's font index names the manager's node directly, not a dialog font slot.
  CGUIElement* element = m_Elements.GetAt(0);
  CGUIDialogResourceManager* manager = m_pDialog ? m_pDialog->GetManager() : nullptr;
  CGUIFontNode* font = element && manager ? manager->GetFontNode(element->iFont) : nullptr;
  // A zero height would divide by zero below; the page then keeps its former size. A text height
  // of 88 with a 20 high font gives a page of 4 whole rows.
  if (font && font->nHeight) {
    m_ScrollBar.SetPageSize(RectHeight(m_rcText) / font->nHeight);
    m_ScrollBar.ShowItem(m_nSelected);
  }
}

HRESULT CGUIListBox::AddItem(const char* strText, void* pData) { return InsertItem(m_Items.GetSize(), strText, pData); }

HRESULT CGUIListBox::InsertItem(int nIndex, const char* strText, void* pData) {
  CGUIListBoxItem* item = GUINew<CGUIListBoxItem>(__FILE__, __LINE__);
  if (!item) return E_OUTOFMEMORY;
  *item = CGUIListBoxItem{};
  // Cuts the text to 255 characters plus the terminator; null becomes an empty text.
  std::snprintf(item->strText, sizeof item->strText, "%s", strText ? strText : "");
  item->pData = pData;
  item->bEnabled = true;
  HRESULT hr = m_Items.Insert(nIndex, item);
  // The array takes the item only on success, so a failed insert must free it here and leaves the
  // scroll range alone.
  if (FAILED(hr))
    GUIDelete(item);
  else
    m_ScrollBar.SetTrackRange(0, m_Items.GetSize());
  return hr;
}

void CGUIListBox::RemoveItem(int nIndex) {
  CGUIListBoxItem* item = m_Items.GetAt(nIndex);
  if (!item) return;
  GUIDelete(item);
  m_Items.Remove(nIndex);
  m_ScrollBar.SetTrackRange(0, m_Items.GetSize());
  // Runs after the removal so it compares with the new count: with 3 items and index 2 selected,
  // removing one gives index 1, and removing the last item of all gives -1.
  if (m_nSelected >= m_Items.GetSize()) m_nSelected = m_Items.GetSize() - 1;
  if (m_pDialog) m_pDialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
}

void CGUIListBox::RemoveAllItems() {
  for (int i = 0; i < m_Items.GetSize(); ++i) GUIDelete(m_Items.GetAt(i));
  m_Items.RemoveAll();
  m_ScrollBar.SetTrackRange(0, 1);
}

int CGUIListBox::GetSelectedIndex(int nPreviousSelected) const {
  if (nPreviousSelected < -1) return -1;
  return m_nSelected;
}

void CGUIListBox::SelectItem(int nNewIndex) {
  const int count = m_Items.GetSize();
  if (count == 0) return;
  const int old = m_nSelected;
  // With 5 items, 9 becomes 4 and -3 becomes 0, so this method cannot clear a selection.
  m_nSelected = nNewIndex < 0 ? 0 : (nNewIndex >= count ? count - 1 : nNewIndex);
  if (old != m_nSelected) {
    m_nSelStart = m_nSelected;
    m_ScrollBar.ShowItem(m_nSelected);
  }
  if (m_pDialog) m_pDialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
}

bool CGUIListBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (m_ScrollBar.HandleKeyboard(uMsg, wParam, lParam)) return true;
  if (uMsg != WM_KEYDOWN) return false;

  const int count = m_Items.GetSize();
  // A page key moves one item less than a full page: 10 rows of 2 columns give 19.
  const int page = m_ScrollBar.GetPageSize() * m_nColumns - 1;
  int selected = m_nSelected;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      if (m_pDialog) m_pDialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
      PlayClickSound();
      return true;
    case VK_PRIOR: selected -= page; break;
    case VK_NEXT: selected += page; break;
    case VK_END: selected = count - 1; break;
    case VK_HOME: selected = 0; break;
    case VK_LEFT: selected -= 1; break;
    case VK_UP: selected -= m_nColumns; break;
    case VK_RIGHT: selected += 1; break;
    case VK_DOWN: selected += m_nColumns; break;
    default: return false;
  }
  // The navigation keys count as handled even on an empty list; leaving here keeps the clamp below
  // from using count - 1 = -1.
  if (count == 0) return true;
  if (selected < 0) selected = 0;
  if (selected >= count) selected = count - 1;
  if (selected != m_nSelected) {
    m_nSelected = selected;
    m_nSelStart = selected;
    m_ScrollBar.ShowItem(selected);
    PlayClickSound();
  }
  return true;
}

bool CGUIListBox::HitTest(POINT pt, int* pIndex) {
  int column = -1;
  for (int c = 0; c < m_nColumns; ++c) {
    RECT rc = m_rcBoundingBox;
    // The same step as for the back sprites in Render, so the tested columns match the drawn
    // backs.
    OffsetRect(&rc, c * (m_width + m_nBorder), 0);
    if (PtInRect(&rc, pt)) {
      column = c;
      break;
    }
  }
  if (column < 0) return false;
  // Without a row height, row -1 puts the index below first for whichever column was hit, and the
  // result is -1.
  const int row = m_nTextHeight ? (pt.y - m_rcText.top) / m_nTextHeight : -1;
  const int first = m_ScrollBar.GetTrackPos();
  // Items run across the columns before going down. With 2 columns, rows 20 high and first = 4, a
  // point 45 below the text top in column 1 is in row 2: 2 * 2 + 1 + 4 = 9.
  const int index = row * m_nColumns + column + first;
  const bool counted = index >= first && index < m_Items.GetSize() &&
                       index < first + m_ScrollBar.GetPageSize() * m_nColumns;
  *pIndex = counted ? index : -1;
  return true;
}

bool CGUIListBox::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled || !m_bVisible) return false;
  if (m_ScrollBar.HandleMouse(uMsg, pt, wParam, lParam)) return true;

  switch (uMsg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
      int index = -1;
      if (m_Items.GetSize() == 0 || !HitTest(pt, &index)) return false;
      // Inside a column but on no item: the message is used up and the selection stays.
      if (index < 0) return true;
      if (uMsg == WM_MOUSEMOVE) {
        m_nSelected = index;  // hovering selects, silently
        return true;
      }
      CGUIListBoxItem* item = m_Items.GetAt(index);
      if (!item || !item->bEnabled) return false;
      m_nSelected = index;
      if (m_pDialog) m_pDialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
      PlayClickSound();
      return true;
    }
    case WM_MOUSEWHEEL: {
      // Stays 0 if the system call fails, and the wheel then scrolls by nothing.
      UINT lines = 0;
      SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // One notch forward with 3 lines per notch gives 1 * 3 = 3, passed on negated as -3.
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * static_cast<int>(lines);
      m_ScrollBar.Scroll(-delta);
      return true;
    }
    default:
      return false;
  }
}

void CGUIListBox::Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) {
  if (!m_bVisible || !m_pDialog) return;
  CGUIElement* main = m_Elements.GetAt(0);
  CGUIElement* selection = m_Elements.GetAt(1);
  if (!main || !selection) return;
  // Both parts fade towards their normal colours, starting from whatever Init, Refresh or the last
  // frame left in Current.
  for (CGUIElement* element : {main, selection}) {
    element->TextureColor.Blend(GUI_STATE_NORMAL, fElapsedTime, 0.7f);
    element->FontColor.Blend(GUI_STATE_NORMAL, fElapsedTime, 0.7f);
  }
  for (int c = 0; c < m_nColumns; ++c) {
    RECT rc = m_rcBoundingBox;
    OffsetRect(&rc, c * (m_width + m_nBorder), 0);
    m_pDialog->DrawSprite(main, &rc);
  }

  const int fontHeight = GetFontHeight();
  if (m_Items.GetSize() > 0) {
    // Kept for HitTest, which turns a mouse position into a row with it.
    m_nTextHeight = fontHeight;
    // This page has one row more than the whole ones: height 88 with rows of 20 gives 5, where
    // UpdateRects gives 4. A later UpdateRects that finds a font sets the page again.
    if (!g_bGUIListBoxPageSizeSet) {
      // Once per run, for whichever list box draws items first (the others keep their own).
      m_ScrollBar.SetPageSize(m_nTextHeight ? RectHeight(m_rcText) / m_nTextHeight + 1 : RectHeight(m_rcText));
      g_bGUIListBoxPageSizeSet = true;
    }
    const int page = m_ScrollBar.GetPageSize();
    const int selectionWidth = RectWidth(m_rcSelection);
    int row = 0, column = 0;
    // With 2 columns, a page of 3 and track position 4, this draws items 4 to 9; item 7 lands in
    // row 1, column 1.
    for (int i = m_ScrollBar.GetTrackPos(); i < m_Items.GetSize() && row <= page - 1; ++i) {
      CGUIListBoxItem* item = m_Items.GetAt(i);
      if (!item) continue;
      const int dx = (selectionWidth + m_nBorder + m_nColumnGap) * column, dy = m_nTextHeight * row;
      RECT rcText = m_rcText, rcSel = m_rcSelection;
      OffsetRect(&rcText, dx, dy);
      OffsetRect(&rcSel, dx, dy);
      // The copied rectangles span the whole list height, so each is cut down to one row.
      rcText.bottom = rcText.top + fontHeight;
      rcSel.bottom = rcSel.top + fontHeight;
      if (i == m_nSelected) {
        m_pDialog->DrawSprite(selection, &rcSel);
        m_pDialog->DrawText(item->strText, selection, &rcText);
      } else {
        m_pDialog->DrawText(item->strText, main, &rcText);
      }
      if (++column == m_nColumns) column = 0, ++row;
    }
  }
  m_ScrollBar.Render(pd3dDevice, fElapsedTime);
}
