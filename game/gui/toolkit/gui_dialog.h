// CGUIDialog, the container of the dialog toolkit: it owns its controls, maps its texture and
// font slots to the shared resource manager, gives each new control the default elements of
// its type, hands keyboard and mouse messages to the controls in list order, draws them through
// the manager's one sprite, and reports control events to the screen's callback. The battle
// screens and the menu layer derive their dialogs from it.
#pragma once

#include "game/gui/toolkit/gui_control.h"

class CGUIListBox;

// (event, control ID, control, user context).
using PCALLBACKGUIEVENT = void (*)(UINT nEvent, int nControlID, CGUIControl* pControl, void* pUserContext);

// A default element of one control type.
struct CGUIElementHolder {
  UINT nControlType;
  UINT iElement;
  CGUIElement Element;
};

// The control with the keyboard focus, one for the whole toolkit. This layer only clears it.
extern CGUIControl* g_pFocusControl;

// Life: construct, Init (loads "UI\Default.dds" and "Arial" 14/400 into slot 0 and the default
// elements), add controls, then OnRender once per frame and MsgProc for the screen's messages.
// Controls belong to the dialog and die with RemoveControl, RemoveAllControls or the dialog.
// The texture and font slots only name the manager's nodes, which outlive every dialog.
// Dialogs form a ring (SetNextDialog) through which GetNextControl and GetPrevControl walk.
class CGUIDialog {
 public:
  CGUIDialog();
  CGUIDialog(const CGUIDialog&) = delete;
  CGUIDialog& operator=(const CGUIDialog&) = delete;
  virtual ~CGUIDialog();

  virtual void SetVisible(bool bVisible) { m_bVisible = bVisible; }
  virtual void RemoveAllControls();
  virtual HRESULT OnRender(float fElapsedTime);
  virtual void InitDefaultElements();

  void Init(CGUIDialogResourceManager* pManager);
  bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Typed adds: the new control is stored in *ppCreated when that is given. A static that
  // cannot be allocated ends the game; a button or list box gives E_OUTOFMEMORY. When the
  // control cannot be initialised or listed it is deleted and *ppCreated cleared.
  HRESULT AddStatic(int ID, int x, int y, int width, int height, int nOrder, const char* strText,
                    CGUIStatic** ppCreated = nullptr);
  HRESULT AddButton(int ID, int x, int y, int width, int height, int nOrder, const char* strText, UINT nIgnored,
                    CGUIButton** ppCreated = nullptr);
  HRESULT AddListBox(int ID, int x, int y, int width, int height, int nOrder, int nColumns,
                     CGUIListBox** ppCreated = nullptr);
  // Initialises the control, then lists it; the dialog owns it from then on.
  HRESULT AddControl(CGUIControl* pControl);
  // Index, default elements of its type, OnInit.
  HRESULT InitControl(CGUIControl* pControl);

  CGUIControl* GetControl(int ID);
  CGUIControl* GetControl(int ID, UINT nControlType);
  CGUIListBox* GetListBox(int ID);
  CGUIControl* GetControlAtPoint(POINT pt);
  int GetControlCount() const { return m_Controls.GetSize(); }
  CGUIControl* GetControlByIndex(int iIndex) { return m_Controls.GetAt(iIndex); }
  bool GetControlEnabled(int ID);
  void SetControlEnabled(int ID, bool bEnabled);

  void RemoveControl(int ID);
  void Refresh();
  void ClearFocus();
  // Orders the controls by ascending order key; equal keys keep their order.
  void SortControls();

  // When a callback exists and the user triggered the event or non-user events are on.
  void SendEvent(UINT nEvent, bool bTriggeredByUser, CGUIControl* pControl);
  void SetCallback(PCALLBACKGUIEVENT pCallback, void* pUserContext = nullptr);
  void EnableNonUserEvents(bool bEnable) { m_bNonUserEvents = bEnable; }
  void EnableKeyboardInput(bool bEnable) { m_bKeyboardInput = bEnable; }
  void EnableMouseInput(bool bEnable) { m_bMouseInput = bEnable; }
  bool IsKeyboardInputEnabled() const { return m_bKeyboardInput; }
  bool IsMouseInputEnabled() const { return m_bMouseInput; }

  // Grows the slot list with -1 entries as needed. SetFont returns 0; SetTexture 0, or 1 with
  // -1 in the slot when the texture was not found.
  HRESULT SetFont(UINT index, const char* strFaceName, LONG height, LONG weight);
  CGUIFontNode* GetFont(UINT index);
  HRESULT SetTexture(UINT index, const char* strFilename);
  CGUITextureNode* GetTexture(UINT index);

  HRESULT SetDefaultElement(UINT nControlType, UINT iElement, const CGUIElement* pElement);
  CGUIElement* GetDefaultElement(UINT nControlType, UINT iElement);

  // Drawing helpers for the controls; rectangles are in dialog coordinates.
  // Scales the element's texture rectangle onto prcDest, tinted with its current texture colour.
  HRESULT DrawSprite(CGUIElement* pElement, const RECT* prcDest);
  HRESULT DrawText(const char* strText, CGUIElement* pElement, const RECT* prcDest, bool bShadow = false,
                   int nCount = -1);
  HRESULT CalcTextRect(const char* strText, CGUIElement* pElement, RECT* prcDest, int nCount = -1);
  HRESULT DrawRect(const RECT* pRect, D3DCOLOR color);
  HRESULT DrawPolyLine(const POINT* apPoints, UINT nNumPoints, D3DCOLOR color);

  void SetNextDialog(CGUIDialog* pNextDialog);
  static CGUIControl* GetNextControl(CGUIControl* pControl);
  static CGUIControl* GetPrevControl(CGUIControl* pControl);

  void SetBackgroundColors(D3DCOLOR colorTopLeft, D3DCOLOR colorTopRight, D3DCOLOR colorBottomLeft,
                           D3DCOLOR colorBottomRight);
  void SetLocation(int x, int y) { m_x = x, m_y = y; }
  void SetSize(int width, int height) { m_width = width, m_height = height; }
  void GetLocation(POINT& pt) const { pt.x = m_x, pt.y = m_y; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool IsVisible() const { return m_bVisible; }
  CGUIDialogResourceManager* GetManager() { return m_pManager; }
  CGUIControl* GetMouseOverControl() { return m_pControlMouseOver; }

  // Keeps the control under the point as the mouse-over control, with its enter and leave calls.
  void OnMouseMove(POINT pt);

 protected:
  bool m_bNonUserEvents = false;
  bool m_bKeyboardInput = true;
  bool m_bMouseInput = true;
  CGUIControl* m_pControlMouseOver = nullptr;
  bool m_bVisible = true;
  int m_x = 0, m_y = 0;
  int m_width = 0, m_height = 0;
  D3DCOLOR m_colorTopLeft = 0, m_colorTopRight = 0, m_colorBottomLeft = 0, m_colorBottomRight = 0;
  CGUIDialogResourceManager* m_pManager = nullptr;
  PCALLBACKGUIEVENT m_pCallbackEvent = nullptr;
  void* m_pCallbackEventUserContext = nullptr;
  CGrowableArray<int> m_Textures;  // slot -> manager texture index, -1 none
  CGrowableArray<int> m_Fonts;     // slot -> manager font index, -1 none
  CGrowableArray<CGUIControl*> m_Controls;
  CGrowableArray<CGUIElementHolder*> m_DefaultElements;
  CGUIDialog* m_pNextDialog;
  CGUIDialog* m_pPrevDialog;

 private:
  template <class T>
  HRESULT AddTyped(T* pControl, T** ppCreated);
};
