// The dialog toolkit's control base CGUIControl and its two simple controls, the text label
// CGUIStatic and the push button CGUIButton. A CGUIDialog (gui_dialog.h) creates its controls,
// gives them their default elements, hands them messages in list order and draws them; the
// list box and scroll bar (gui_list_box.h, gui_scroll_bar.h), the menu layer and the battle
// screens derive their controls from CGUIControl and keep the base behaviour they do not replace.
#pragma once

#include "game/gui/toolkit/gui_resource_manager.h"

class CGUIDialog;

// Control type codes of this toolkit (the menu layer adds 2, 3, 5, 6 and 10).
enum GUI_CONTROL_TYPE {
  GUI_CONTROL_BUTTON = 0,
  GUI_CONTROL_STATIC = 1,
  GUI_CONTROL_LISTBOX = 8,
  GUI_CONTROL_SCROLLBAR = 9,
};

// Events the controls send through CGUIDialog::SendEvent.
constexpr UINT EVENT_BUTTON_CLICKED = 257;
constexpr UINT EVENT_LISTBOX_SELECTION = 1794;

// The click sound every control starts with.
extern int g_nDefaultClickSound;  // 902

// Hover and click sounds go to the sound front-end's PlaySampleSound (id, channel 0). Tests put
// a recorder in its place; null puts PlaySampleSound back.
using GUISoundPlayer = void (*)(int id, int channel);
void SetGUISoundPlayer(GUISoundPlayer player);
void GUIPlaySound(int id);

// Base of every control. Owns its elements (copies of the dialog's default elements for its
// type, or of those given to SetElement). Positions are relative to the owning dialog. The
// virtual operations keep the order of the toolkit's table; all run on the main thread.
class CGUIControl {
 public:
  explicit CGUIControl(CGUIDialog* pDialog = nullptr);
  CGUIControl(const CGUIControl&) = delete;
  CGUIControl& operator=(const CGUIControl&) = delete;
  virtual ~CGUIControl();

  virtual HRESULT OnInit() { return S_OK; }
  virtual void Refresh();
  virtual void Render(IDirect3DDevice9* /*pd3dDevice*/, float /*fElapsedTime*/) {}
  virtual bool MsgProc(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  virtual bool HandleKeyboard(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  // pt is in dialog coordinates.
  virtual bool HandleMouse(UINT /*uMsg*/, POINT /*pt*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  virtual void OnMouseEnter() { m_bMouseOver = true; }
  virtual void OnMouseLeave() { m_bMouseOver = false; }
  virtual void OnHotkey() {}
  virtual BOOL ContainsPoint(POINT pt) { return PtInRect(&m_rcBoundingBox, pt); }
  virtual void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
  virtual bool GetEnabled() { return m_bEnabled; }
  virtual void SetVisible(bool bVisible) { m_bVisible = bVisible; }
  virtual bool GetVisible() { return m_bVisible; }
  virtual void SetLocation(int x, int y);
  virtual void SetSize(int width, int height);
  // Sound words 1, 2, 5 and the hover sound := 0; click sound := g_nDefaultClickSound.
  virtual void ResetSounds();
  // Element 0's normal font colour.
  virtual void SetTextColor(D3DCOLOR color);
  virtual void UpdateRects();

  int GetID() const { return m_ID; }
  void SetID(int ID) { m_ID = ID; }
  UINT GetType() const { return m_Type; }
  int GetOrder() const { return m_nOrder; }
  void SetOrder(int nOrder) { m_nOrder = nOrder; }
  // The menu layer's name for SetOrder.
  void SetLayer(int nKey) { m_nOrder = nKey; }
  void SetSilent(bool bSilent) { m_bSilent = bSilent; }
  void SetHoverSound(int id) { m_nHoverSound = id; }
  int GetClickSound() const { return m_nClickSound; }
  int GetIndex() const { return m_Index; }
  bool IsMouseOver() const { return m_bMouseOver; }
  const RECT& GetBoundingBox() const { return m_rcBoundingBox; }

  // Element iElement becomes a copy of pElement, the list growing with new elements as
  // needed. E_INVALIDARG for null, E_OUTOFMEMORY when an element cannot be made.
  HRESULT SetElement(UINT iElement, const CGUIElement* pElement);
  // Null for an index outside the elements.
  CGUIElement* GetElement(UINT iElement) { return m_Elements.GetAt(static_cast<int>(iElement)); }
  int GetElementCount() const { return m_Elements.GetSize(); }

  bool m_bVisible = true;
  bool m_bMouseOver = false;
  int m_x = 0, m_y = 0;
  int m_width = 0, m_height = 0;
  CGUIDialog* m_pDialog = nullptr;
  int m_Index = 0;  // position in the dialog's list when the dialog initialised it
  CGrowableArray<CGUIElement*> m_Elements;

 protected:
  void PlayClickSound();
  void PlayHoverSound();

  int m_ID = 0;
  UINT m_Type = GUI_CONTROL_BUTTON;
  bool m_bEnabled = true;
  RECT m_rcBoundingBox = {};
  int m_nOrder = 0;  // sort key of the dialog's list
  bool m_bSilent = false;
  int m_nSound1 = 0, m_nSound2 = 0;
  int m_nHoverSound = 0;
  int m_nClickSound = 0;
  int m_nSound5 = 0;
};

constexpr int GUI_TEXT_LENGTH = 260;  // a static's text, terminator included

// A text label drawn with element 0, with a black shadow one pixel right and down unless the
// shadow is switched off.
class CGUIStatic : public CGUIControl {
 public:
  explicit CGUIStatic(CGUIDialog* pDialog = nullptr);

  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;
  // The slot the menu layer fills with its Update (time, rate); nothing here.
  virtual HRESULT Update(float, float) { return S_OK; }

  // Keeps the first 259 characters; null empties the text.
  HRESULT SetText(const char* strText);
  const char* GetText() const { return m_strText; }
  // E_INVALIDARG for a null buffer or size 0; the copy is cut to the size and terminated.
  HRESULT GetTextCopy(char* strDest, UINT bufferCount);
  void SetShadow(bool bShadow) { m_bShadow = bShadow; }

 protected:
  char m_strText[GUI_TEXT_LENGTH] = {};
  bool m_bShadow = true;
};

// A push button: element 0 is its face, element 1 a fill layer over it; both carry the caption.
// Space and the left mouse button press it (a double-click counts as a press); the release
// over it sends EVENT_BUTTON_CLICKED. A release elsewhere is consumed and sends nothing.
class CGUIButton : public CGUIStatic {
 public:
  explicit CGUIButton(CGUIDialog* pDialog = nullptr);

  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void OnHotkey() override;
  BOOL ContainsPoint(POINT pt) override { return PtInRect(&m_rcBoundingBox, pt); }
  // Drawn whether visible or not: an invisible button fades toward its hidden colours.
  void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

  bool IsPressed() const { return m_bPressed; }

 protected:
  bool m_bPressed = false;
};
