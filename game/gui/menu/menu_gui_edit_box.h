// MenuGUIEditBox: the single-line text entry of the XML-built menu dialogs (type 6). The text
// lives in a MenuGUIUniBuffer (menu_gui_uni_buffer.h), one position per byte; keys edit it
// (caret, Shift selection, Ctrl word movement, insert and overwrite, Ctrl+A/C/X/V and the
// Insert-key copy and paste through the clipboard as CF_TEXT), the mouse places the caret and
// drags a selection. It shows its caret and selection through two statics of the layout
// ("Caret", "Select") that it places every frame; it draws no text itself.
#pragma once

#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_uni_buffer.h"

// Owns its caret and selection controls (which are not in the dialog's list). The callback gets
// (WM_KEYDOWN, VK_DELETE), (WM_CHAR, byte) for typed bytes, Backspace, Enter and Ctrl+X/V.
// Insertions past 65534 bytes are dropped. Main thread only.
class MenuGUIEditBox : public MenuGUIControl {
 public:
  explicit MenuGUIEditBox(MenuGUI* pDialog);
  ~MenuGUIEditBox() override;

  // Take ownership; the control moves by the edit box's position and gets its fades.
  void SetSelectionControl(MenuGUIControl* pControl);
  void SetCaretControl(MenuGUIControl* pControl);
  MenuGUIControl* GetSelectionControl() const { return m_pSelectionControl; }
  MenuGUIControl* GetCaretControl() const { return m_pCaretControl; }

  void SetText(const char* pszText, bool bSelectAll = false);
  const char* GetText() const { return m_Buffer.GetBuffer(); }
  int GetTextLength() const { return m_Buffer.GetTextSize(); }
  void ClearText();
  // Copies at most nSize - 1 bytes and a terminator; a size of 0 writes nothing.
  HRESULT GetTextCopy(char* pszDest, UINT nSize);
  // "%.4f " per number into a 512-byte text, the last blank removed.
  void SetTextFloatArray(const float* pNumbers, int nCount);
  // Up to nCount numbers made of '-', '.' and digits, separated by anything else.
  void ParseFloatArray(float* pNumbers, int nCount);
  D3DCOLOR GetTextColor() const { return m_TextColor; }

  virtual bool CanHaveFocus() { return m_bVisible && m_bEnabled; }

  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void SetVisible(bool bVisible) override;
  void SetTextColor(D3DCOLOR Color) override { m_TextColor = Color; }
  void UpdateRects() override;
  void Update(float fElapsedTime, float fRate) override;
  void ShowElements(int bShow) override;
  using MenuGUIControl::Render;
  void Render() override {}
  void SetMotionParams(int nKind, const MenuGUIMotion* pMotion) override;
  void Show() override;
  void Hide() override;

  int GetCaret() const { return m_nCaret; }
  int GetSelStart() const { return m_nSelStart; }
  int GetFirstVisible() const { return m_nFirstVisible; }
  int IsInsertMode() const { return m_bInsertMode; }
  int IsCaretOn() const { return m_bCaretOn; }
  const RECT& GetTextRect() const { return m_rcText; }

 protected:
  void PlaceCaret(int nCP);
  void DeleteSelectionText();
  void ResetCaretBlink();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The caret at the pixel x of the dialog (a click or a drag); false without an analysis.
  bool MoveCaretToPoint(int x);
  // Stores a sub-control and hands it the fades.
  void AdoptSubControl(MenuGUIControl*& pSlot, MenuGUIControl* pControl);
  bool IsShiftDown() const;

  MenuGUIUniBuffer m_Buffer;
  int m_nBorder = 5;
  int m_nSpacing = 4;
  RECT m_rcText = {};
  double m_dfBlink;
  double m_dfLastBlink;
  int m_bCaretOn = 1;
  int m_nCaret = 0;
  int m_bInsertMode = 1;
  int m_nSelStart = 0;
  int m_nFirstVisible = 0;
  D3DCOLOR m_TextColor = 0xFF101010;
  MenuGUIControl* m_pSelectionControl = nullptr;
  MenuGUIControl* m_pCaretControl = nullptr;
  int m_bMouseDrag = 0;
};
