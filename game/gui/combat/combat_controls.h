// The battle screens' controls, made by CCombatDialog (combat_dialog.h): a static that draws its
// element's image as well as its text, a button whose four image layers cross-fade between its
// states, and a list box with a frame, a title, a description and a second column. Each can draw
// its texts through the game's styled text output (g_pMainText) in place of a D3DX font; such
// texts are always drawn as they stand, never read as a format.
#pragma once

#include "game/gui/toolkit/gui_list_box.h"

struct TextStyleRecord;

// An owned copy of a text style (made with the game's allocator), or none.
class CCombatTextStyle {
 public:
  CCombatTextStyle() = default;
  CCombatTextStyle(const CCombatTextStyle&) = delete;
  CCombatTextStyle& operator=(const CCombatTextStyle&) = delete;
  ~CCombatTextStyle() { Set(nullptr); }

  // Replaces the copy; null (or no memory left) leaves none.
  void Set(const TextStyleRecord* pStyle);
  const TextStyleRecord* Get() const { return m_pStyle; }

 private:
  TextStyleRecord* m_pStyle = nullptr;
};

// Draws text with the style on the main text table at the given alpha (0..255), then puts the
// text alpha back to 255. Nothing for an empty text, alpha 0 or without the main text table.
void DrawCombatStyledText(int x, int y, const TextStyleRecord& style, const char* strText, int nAlpha);

// A static (type 1). Draws element 0's image scaled by its scale factors into its box, then
// its text: with a text style through the styled output at the control's top-left corner,
// else with the element's D3DX font. A hidden static keeps drawing while it fades towards its
// hidden colours (image at rate 0.5, text at 0.7); with the drawn switch off it draws nothing.
class CCombatStatic : public CGUIStatic {
 public:
  explicit CCombatStatic(CGUIDialog* pDialog = nullptr);

  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

  // Each factor is clamped to 0..10.
  void SetScale(float fScaleX, float fScaleY);
  float GetScaleX() const { return m_fScaleX; }
  float GetScaleY() const { return m_fScaleY; }
  void SetDrawn(int bDrawn) { m_bDrawn = bDrawn; }
  int GetDrawn() const { return m_bDrawn; }
  void SetTextStyle(const TextStyleRecord* pStyle) { m_TextStyle.Set(pStyle); }
  const TextStyleRecord* GetTextStyle() const { return m_TextStyle.Get(); }

 protected:
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  int m_bDrawn = 1;
  CCombatTextStyle m_TextStyle;
};

// A button (type 0) whose elements 0..3 are image layers drawn into the image rectangle, which
// lies apart from the clickable box. Layers blend at rate 0.5, at once while pressed; a hidden
// button keeps drawing while its layers fade out. The image never shifts.
class CCombatButton : public CGUIButton {
 public:
  explicit CCombatButton(CGUIDialog* pDialog = nullptr);

  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

  // The image rectangle at (x, y) in dialog coordinates, width x height.
  void SetImage(int x, int y, int width, int height);
  const RECT& GetImageRect() const { return m_rcImage; }
  void SetTextStyle(const TextStyleRecord* pStyle) { m_TextStyle.Set(pStyle); }
  const TextStyleRecord* GetTextStyle() const { return m_TextStyle.Get(); }

 protected:
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  RECT m_rcImage = {};
  CCombatTextStyle m_TextStyle;
};

// A decoration of the combat list box: an element, a text and where the text sits.
struct CCombatListBoxRecord {
  CGUIElement Element;
  int nTextX = 0;
  int nTextY = 0;
  char strText[GUI_ITEM_TEXT_LENGTH] = {};
  CCombatTextStyle Style;

  // Keeps the first 255 characters; null empties the text.
  void SetText(const char* strNewText);
};

enum COMBAT_LISTBOX_RECORD {
  COMBAT_LISTBOX_FRAME = 0,
  COMBAT_LISTBOX_TITLE = 1,
  COMBAT_LISTBOX_DESCRIPTION = 2,
  COMBAT_LISTBOX_SECOND_COLUMN = 3,
  COMBAT_LISTBOX_RECORD_COUNT = 4,
};

// The first combat list box that draws items sets its scroll bar's page from its row height;
// the flag is shared by all combat list boxes (tests clear it).
extern bool g_bCombatListBoxPageSizeSet;

// A list box (type 8) with a frame around it, a title above it (24 pixels high), a description
// box that fades in anew whenever the selection changes, and a second array of items drawn
// beside the first, moved by the second column's offset (65, 0). An item's bright flag (the
// toolkit item's enabled word) draws its styled text at full alpha, else at 100 of 255; a dim
// item cannot be clicked. Owns both item arrays and every style copy.
class CCombatListBox : public CGUIListBox {
 public:
  explicit CCombatListBox(CGUIDialog* pDialog = nullptr);
  ~CCombatListBox() override;

  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

  using CGUIListBox::AddItem;
  // Appends an item; the scroll bar's range follows on success. A failed append frees the item.
  virtual HRESULT AddItem(const char* strText, void* pData, int bBright);
  // Appends to the second array (no data, the scroll bar is left alone).
  HRESULT AddSecondItem(const char* strText, int bBright);
  void RemoveAllSecondItems();
  CGUIListBoxItem* GetSecondItem(int nIndex) { return m_SecondItems.GetAt(nIndex); }
  int GetSecondItemCount() const { return m_SecondItems.GetSize(); }

  // Null outside COMBAT_LISTBOX_RECORD.
  CCombatListBoxRecord* GetRecord(int nRecord);
  void SetItemStyle(const TextStyleRecord* pStyle) { m_ItemStyle.Set(pStyle); }
  int GetColumnGap() const { return m_nColumnGap; }
  int GetColumns() const { return m_nColumns; }

 protected:
  // An item's text in the element's font, or styled at the rectangle's corner when bDraw is set.
  void DrawItemText(const char* strText, bool bBright, CGUIElement* pElement, const CCombatTextStyle& style,
                    const RECT& rc, POINT origin, bool bDraw);
  void RenderTitle(POINT origin);
  void RenderDescription(POINT origin, float fElapsedTime);

  CCombatListBoxRecord m_Records[COMBAT_LISTBOX_RECORD_COUNT];
  POINT m_ptSecondColumn = {65, 0};
  int m_nLastSelected = 0;
  CCombatTextStyle m_ItemStyle;
  CGrowableArray<CGUIListBoxItem*> m_SecondItems;
};
