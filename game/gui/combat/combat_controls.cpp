/*
 * Draws three dialog controls: a scalable static, a button of up to four layers, and a list box
 * with several columns, a second text beside each item, a title and a description. Rendering
 * blends an element's colours first and draws its image and then its text, because the text's
 * alpha is read from the colour just blended. Text takes one of two paths: without a style it goes
 * through the dialog in the element's font, and with one it goes through g_pMainText at the
 * dialog's location plus an offset.
 */
#include "game/gui/combat/combat_controls.h"

#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_dialog.h"

// One flag shared by all list boxes. Render computes a page size only while it is false and then
// sets it, so it must be false again before a changed font height or text rectangle can count.
bool g_bCombatListBoxPageSizeSet = false;

namespace {

// trunc(alpha x scale) for a blend colour's alpha of 0..1.
int CombatTextAlpha(float fAlpha, float fScale) { return static_cast<int>(fAlpha * fScale); }

// The element's texture rectangle scaled onto rc. An element without a texture rectangle, or
// an empty destination, has no image (and no scale to compute).
void DrawCombatImage(CGUIDialog* pDialog, CGUIElement* pElement, const RECT& rc) {
  if (IsRectEmpty(&pElement->rcTexture) || IsRectEmpty(&rc)) return;
  pDialog->DrawSprite(pElement, &rc);
}

// A static's or button's text: with a style through the styled output at the control's
// top-left corner (x, y in dialog coordinates), else in the element's font inside rc.
void DrawCombatControlText(CGUIDialog* pDialog, const char* strText, CGUIElement* pElement, const RECT& rc,
                           bool bShadow, const TextStyleRecord* pStyle, int x, int y) {
  if (!pStyle) {
    pDialog->DrawText(strText, pElement, &rc, bShadow, -1);
    return;
  }
  // The styled path needs the dialog's location added: a dialog at (200, 100) with a control at
  // (30, 40) draws at (230, 140). rc and bShadow have no effect here.
  POINT origin;
  pDialog->GetLocation(origin);
  DrawCombatStyledText(origin.x + x, origin.y + y, *pStyle, strText, CombatTextAlpha(pElement->FontColor.Current.a, 255.0f));
}

void BlendCombatElement(CGUIElement& element, UINT iState, float fElapsedTime, float fTextureRate, float fFontRate) {
  element.TextureColor.Blend(iState, fElapsedTime, fTextureRate);
  element.FontColor.Blend(iState, fElapsedTime, fFontRate);
}

// A list item as the toolkit's list box makes one, with its bright flag; null without memory.
CGUIListBoxItem* NewCombatListItem(const char* strText, void* pData, int bBright) {
  CGUIListBoxItem* item = GUINew<CGUIListBoxItem>(__FILE__, __LINE__);
  if (!item) return nullptr;
  *item = CGUIListBoxItem{};
  std::snprintf(item->strText, sizeof item->strText, "%s", strText ? strText : "");
  item->pData = pData;
  // The bright flag travels in bEnabled; DrawItemText turns it into the alpha scale of styled
  // text.
  item->bEnabled = bBright != 0;
  return item;
}

}  // namespace

// ---- Styles ----

void CCombatTextStyle::Set(const TextStyleRecord* pStyle) {
  // The old copy is freed before the new one is read, so pStyle must not point into the copy
  // already held. Null, or a failed allocation, leaves no style, and the controls fall back to the
  // element's font.
  if (m_pStyle) FreeMemory(m_pStyle);
  m_pStyle = nullptr;
  if (!pStyle) return;
  m_pStyle = static_cast<TextStyleRecord*>(AllocateMemory(1, sizeof(TextStyleRecord), __FILE__, __LINE__));
  if (m_pStyle) std::memcpy(m_pStyle, pStyle, sizeof(TextStyleRecord));
}

void DrawCombatStyledText(int x, int y, const TextStyleRecord& style, const char* strText, int nAlpha) {
  if (!strText || !*strText || nAlpha <= 0 || !g_pMainText) return;
  // The alpha is static state of TextMsgClass, not a property of this one draw, so the reset below
  // must follow on every path that sets it.
  TextMsgClass::SetTextAlpha(nAlpha > 255 ? 255 : nAlpha);
  // The text is an argument, never the format: a percent sign in it stays a percent sign.
  g_pMainText->ShowStyledText(x, y, style, "%s", strText);
  TextMsgClass::ResetTextAlpha();
}

// ---- CCombatStatic ----

CCombatStatic::CCombatStatic(CGUIDialog* pDialog) : CGUIStatic(pDialog) {}

void CCombatStatic::SetScale(float fScaleX, float fScaleY) {
  // Limits each factor to 0..10: SetScale(-1, 12) stores 0 and 10. A factor of 0 empties the
  // rectangle, which drops the image but not a styled text.
  auto clamp = [](float f) { return f < 0.0f ? 0.0f : (f > 10.0f ? 10.0f : f); };
  m_fScaleX = clamp(fScaleX);
  m_fScaleY = clamp(fScaleY);
}

void CCombatStatic::Render(IDirect3DDevice9*, float fElapsedTime) {
  // m_bDrawn stops everything, blending included, while a static with m_bVisible false still
  // blends towards the hidden state and draws.
  if (!m_bDrawn || !m_pDialog) return;
  CGUIElement* element = m_Elements.GetAt(0);
  if (!element) return;
  const UINT state = !m_bVisible ? GUI_STATE_HIDDEN : (!m_bEnabled ? GUI_STATE_DISABLED : GUI_STATE_NORMAL);
  RECT rc = m_rcBoundingBox;
  // Scaling keeps the top-left corner and truncates: a width of 101 at 0.5 gives 50. Only the
  // local copy changes, so the bounding box stays unscaled.
  rc.right = rc.left + static_cast<LONG>(static_cast<float>(m_width) * m_fScaleX);
  rc.bottom = rc.top + static_cast<LONG>(static_cast<float>(m_height) * m_fScaleY);
  BlendCombatElement(*element, state, fElapsedTime, 0.5f, 0.7f);
  DrawCombatImage(m_pDialog, element, rc);
  DrawCombatControlText(m_pDialog, m_strText, element, rc, m_bShadow, m_TextStyle.Get(), m_x, m_y);
}

// ---- CCombatButton ----

CCombatButton::CCombatButton(CGUIDialog* pDialog) : CGUIButton(pDialog) {}

void CCombatButton::SetImage(int x, int y, int width, int height) {
  m_nImageWidth = width;
  m_nImageHeight = height;
  // Render places the image and the unstyled text by this rectangle; styled text still starts at
  // the control's own m_x, m_y.
  SetRect(&m_rcImage, x, y, x + width, y + height);
}

void CCombatButton::Render(IDirect3DDevice9*, float fElapsedTime) {
  if (!m_pDialog) return;
  UINT state = GUI_STATE_HIDDEN;
  // The order is the priority: disabled wins over pressed, and pressed over mouse-over.
  if (m_bVisible)
    state = !m_bEnabled ? GUI_STATE_DISABLED
            : m_bPressed ? GUI_STATE_PRESSED
            : m_bMouseOver ? GUI_STATE_MOUSEOVER
                           : GUI_STATE_NORMAL;
  const float rate = state == GUI_STATE_PRESSED ? 0.0f : 0.5f;
  // Layers are drawn in index order, so a later one covers an earlier one. The text is drawn again
  // with each layer present, using that layer's font colour.
  for (int i = 0; i < 4; ++i) {
    CGUIElement* layer = m_Elements.GetAt(i);
    if (!layer) continue;
    BlendCombatElement(*layer, state, fElapsedTime, rate, rate);
    DrawCombatImage(m_pDialog, layer, m_rcImage);
    DrawCombatControlText(m_pDialog, m_strText, layer, m_rcImage, false, m_TextStyle.Get(), m_x, m_y);
  }
}

// ---- CCombatListBox ----

void CCombatListBoxRecord::SetText(const char* strNewText) {
  std::snprintf(strText, sizeof strText, "%s", strNewText ? strNewText : "");
}

CCombatListBox::CCombatListBox(CGUIDialog* pDialog) : CGUIListBox(pDialog) { m_nColumnGap = -1; }

CCombatListBox::~CCombatListBox() { RemoveAllSecondItems(); }

CCombatListBoxRecord* CCombatListBox::GetRecord(int nRecord) {
  return nRecord >= 0 && nRecord < COMBAT_LISTBOX_RECORD_COUNT ? &m_Records[nRecord] : nullptr;
}

HRESULT CCombatListBox::AddItem(const char* strText, void* pData, int bBright) {
  CGUIListBoxItem* item = NewCombatListItem(strText, pData, bBright);
  if (!item) return E_OUTOFMEMORY;
  HRESULT hr = m_Items.Add(item);
  if (FAILED(hr)) {
    // The array did not take the item, so it is still ours to free.
    GUIDelete(item);
    return hr;
  }
  m_ScrollBar.SetTrackRange(0, m_Items.GetSize());
  return S_OK;
}

HRESULT CCombatListBox::AddSecondItem(const char* strText, int bBright) {
  CGUIListBoxItem* item = NewCombatListItem(strText, nullptr, bBright);
  if (!item) return E_OUTOFMEMORY;
  // Second items pair with first-column items by index, so they must be added in the same order,
  // with an empty text for a row that has none. The scroll range follows the first column alone.
  HRESULT hr = m_SecondItems.Add(item);
  if (FAILED(hr)) GUIDelete(item);
  return hr;
}

void CCombatListBox::RemoveAllSecondItems() {
  // The array holds plain pointers, so the items must be freed before it is emptied.
  for (int i = 0; i < m_SecondItems.GetSize(); ++i) GUIDelete(m_SecondItems.GetAt(i));
  m_SecondItems.RemoveAll();
}

void CCombatListBox::DrawItemText(const char* strText, bool bBright, CGUIElement* pElement,
                                  const CCombatTextStyle& style, const RECT& rc, POINT origin, bool bDraw) {
  // Without a style neither bDraw nor bBright matters. With one, a font alpha of 0.5 gives 127 for
  // a bright item and 50 for a dim one.
  if (!style.Get()) {
    m_pDialog->DrawText(strText, pElement, &rc, false, -1);
    return;
  }
  if (!bDraw) return;
  const int alpha = CombatTextAlpha(pElement->FontColor.Current.a, bBright ? 255.0f : 100.0f);
  DrawCombatStyledText(rc.left + origin.x, rc.top + origin.y, *style.Get(), strText, alpha);
}

void CCombatListBox::Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) {
  if (!m_bVisible || !m_pDialog) return;
  CGUIElement* main = m_Elements.GetAt(0);
  CGUIElement* selection = m_Elements.GetAt(1);
  if (!main || !selection) return;
  BlendCombatElement(*main, GUI_STATE_NORMAL, fElapsedTime, 0.7f, 0.7f);
  BlendCombatElement(*selection, GUI_STATE_NORMAL, fElapsedTime, 0.7f, 0.7f);
  // The description is left out because RenderDescription may first reset its alpha and then
  // blends it itself; blending here too would advance it twice a frame.
  for (int r = COMBAT_LISTBOX_FRAME; r < COMBAT_LISTBOX_RECORD_COUNT; ++r)
    if (r != COMBAT_LISTBOX_DESCRIPTION) BlendCombatElement(m_Records[r].Element, GUI_STATE_NORMAL, fElapsedTime, 0.7f, 0.7f);
  POINT origin;
  m_pDialog->GetLocation(origin);

  const RECT& box = m_rcBoundingBox;
  DrawCombatImage(m_pDialog, &m_Records[COMBAT_LISTBOX_FRAME].Element,
                  RECT{box.left - 5, box.top - 9, box.right + 18, box.bottom + 2});
  for (int c = 0; c < m_nColumns; ++c) {
    RECT rc = box;
    OffsetRect(&rc, c * (m_width + m_nBorder), 0);
    DrawCombatImage(m_pDialog, main, rc);
  }

  m_nTextHeight = GetFontHeight();
  if (m_Items.GetSize() > 0 && !g_bCombatListBoxPageSizeSet) {
    // The page size counts rows: a text rectangle 100 high with a font height of 16 gives 6 + 1 =
    // 7. The test avoids a division by zero.
    m_ScrollBar.SetPageSize(m_nTextHeight ? RectHeight(m_rcText) / m_nTextHeight + 1 : RectHeight(m_rcText));
    g_bCombatListBoxPageSizeSet = true;
  }

  CCombatListBoxRecord& second = m_Records[COMBAT_LISTBOX_SECOND_COLUMN];
  const int page = m_ScrollBar.GetPageSize();
  const int selectionWidth = RectWidth(m_rcSelection);
  int row = 0, column = 0;
  // Scrolling moves by item, while the page limits rows: with 2 columns and a page of 7, up to 14
  // items show.
  for (int i = m_ScrollBar.GetTrackPos(); i < m_Items.GetSize() && row <= page - 1; ++i) {
    CGUIListBoxItem* item = m_Items.GetAt(i);
    // With a selection width of 100, a border of 6 and the constructor's gap of -1, column 1
    // starts 105 pixels to the right.
    const int dx = selectionWidth * column + (m_nBorder + m_nColumnGap) * column, dy = m_nTextHeight * row;
    RECT rcText = m_rcText, rcSelection = m_rcSelection;
    OffsetRect(&rcText, dx, dy);
    OffsetRect(&rcSelection, dx, dy);
    rcSelection.bottom = rcSelection.top + m_nTextHeight;
    // Drawn before the text so that the bar lies behind it.
    if (i == m_nSelected) DrawCombatImage(m_pDialog, selection, rcSelection);
    DrawItemText(item->strText, item->bEnabled, main, m_ItemStyle, rcText, origin, true);
    if (CGUIListBoxItem* beside = m_SecondItems.GetAt(i)) {
      RECT rcBeside = rcText;
      OffsetRect(&rcBeside, m_ptSecondColumn.x, m_ptSecondColumn.y);
      // The first column's item decides whether the styled text shows and how bright it is.
      DrawItemText(beside->strText, item->bEnabled, &second.Element, second.Style, rcBeside, origin,
                   item->strText[0] != 0);
    }
    // Items fill across before down: with 2 columns, items 0 and 1 share the first row and item 2
    // starts the next.
    if (++column == m_nColumns) column = 0, ++row;
  }

  m_ScrollBar.Render(pd3dDevice, fElapsedTime);
  RenderTitle(origin);
  RenderDescription(origin, fElapsedTime);
}

void CCombatListBox::RenderTitle(POINT origin) {
  CCombatListBoxRecord& title = m_Records[COMBAT_LISTBOX_TITLE];
  // Its height is ours to choose: 24 pixels, ending two below the box's top.
  const RECT rc = {m_rcBoundingBox.left - 5, m_rcBoundingBox.top - 22, m_rcBoundingBox.right + 18,
                   m_rcBoundingBox.top + 2};
  DrawCombatImage(m_pDialog, &title.Element, rc);
  if (title.Style.Get())
    DrawCombatStyledText(rc.left + origin.x + title.nTextX, rc.top + origin.y + title.nTextY, *title.Style.Get(),
                         title.strText, CombatTextAlpha(title.Element.FontColor.Current.a, 255.0f));
}

void CCombatListBox::RenderDescription(POINT origin, float fElapsedTime) {
  CCombatListBoxRecord& description = m_Records[COMBAT_LISTBOX_DESCRIPTION];
  if (m_nSelected != m_nLastSelected) {
    // A new selection: the description fades in anew.
    description.Element.TextureColor.Current.a = 0.0f;
    description.Element.FontColor.Current.a = 0.0f;
    m_nLastSelected = m_nSelected;
  }
  // Must follow the reset so that the fade starts from 0. It runs even with no text to show, so
  // the fade is timed from the change of selection, not from SetText.
  BlendCombatElement(description.Element, GUI_STATE_NORMAL, fElapsedTime, 0.7f, 0.7f);
  const TextStyleRecord* style = description.Style.Get();
  if (!style || !description.strText[0]) return;
  // The style's font number counts from 1 and the font table's from 0.
  const int w = g_pFonts ? g_pFonts->GetFontWidth(style->nFont - 1) : 0;
  const double length = static_cast<double>(std::strlen(description.strText));
  // Half a font width per byte plus a margin: 10 bytes at width 16 give 80 + 16 + 5 = 101.
  const int width = static_cast<int>(length * w * 0.5 + w + 5.0);
  // The place is fixed in dialog coordinates and does not follow the list box; the text below adds
  // the origin to the same corner.
  DrawCombatImage(m_pDialog, &description.Element, RECT{115, -22, 115 + width, 2});
  DrawCombatStyledText(115 + origin.x + description.nTextX, -22 + origin.y + description.nTextY, *style,
                       description.strText, CombatTextAlpha(description.Element.FontColor.Current.a, 255.0f));
}
