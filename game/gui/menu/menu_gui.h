// MenuGUI: the dialog of the XML-built menus. It owns its menu controls (menu_gui_control.h) in
// the order they were added, which is the order of every pass and search: it finds them by
// name and type (type 11 matches any), updates them and draws their texts once a frame, keeps
// the keyboard focus and the mouse-over control, places the mouse cursor on a control, and
// routes window messages to them. Its menu scene (from MenuKestrel3D) holds every element
// sprite; the screen renders that scene through the menu viewport.
#pragma once

#include "base/text/message_format.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/toolkit/gui_dialog.h"

constexpr int MENU_TEXT_BUFFER = 1024;

// Owns its controls (tracked, deleted with the dialog or RemoveAllControls). Hiding the dialog
// frees its sprites and dolls but keeps the controls; the next update of the shown dialog
// makes the sprites again. A deleted control is forgotten as focus, mouse-over and default.
// Main thread only.
class MenuGUI : public CGUIDialog {
 public:
  MenuGUI();
  ~MenuGUI() override;

  void SetVisible(bool bVisible) override;
  void RemoveAllControls() override;

  void SetName(const char* pszName);
  const char* GetName() const { return m_szName; }
  MenuGUI* GetNextDialog() const { return m_pNextMenu; }
  MenuGUI* GetPrevDialog() const { return m_pPrevMenu; }
  void SetNextDialog(MenuGUI* pNext) { m_pNextMenu = pNext; }
  void SetPrevDialog(MenuGUI* pPrev) { m_pPrevMenu = pPrev; }
  void SetMenuScene(KsID dwScene, KsID dwViewport) { m_dwMenuScene = dwScene, m_dwMenuViewport = dwViewport; }
  KsID GetMenuScene() const { return m_dwMenuScene; }
  KsID GetMenuViewport() const { return m_dwMenuViewport; }

  // Appends; a control marked default becomes the default control (the last one wins). 0, or
  // the list's error (traced) when it cannot grow, the control then not added.
  HRESULT AddControl(MenuGUIControl* pControl);
  HRESULT AddButton(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddCheckBox(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddRadioButton(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddSlider(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddEditBox(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddListBox(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddScrollBar(MenuGUIControl* pControl) { return AddControl(pControl); }
  HRESULT AddTree(MenuGUIControl* pControl) { return AddControl(pControl); }
  // Takes the entry out of the list without deleting the control; E_INVALIDARG outside.
  HRESULT RemoveControlAt(int nIndex);
  // Called by a control's destructor: every pointer to it is cleared.
  void OnControlDeleted(MenuGUIControl* pControl);

  // Passes: Update (elapsed, 0.7) of every control while visible; the text pass and the
  // queued texts; the 3D views.
  void Update(float fElapsedTime);
  void Render();
  void RenderViewPorts();

  MenuGUIControl* FindControl(const char* pszName, UINT nType);
  // The first enabled, visible control of the type containing the point (dialog coordinates).
  MenuGUIControl* GetControlAt(int x, int y, UINT nType);
  int GetControlCount() const { return m_MenuControls.GetSize(); }
  MenuGUIControl* GetControl(int nIndex) { return m_MenuControls.GetAt(nIndex); }
  MenuGUIElement* GetElement(const char* pszControl, UINT nType, const char* pszElement);

  // Focus rules: not null, not the focus already, visible, enabled, neither a scroll bar nor a
  // part of one.
  void SetFocus(const char* pszName, UINT nType);
  void SetFocusControl(MenuGUIControl* pControl);
  MenuGUIControl* GetFocusControl() const { return m_pFocusMenuControl; }
  MenuGUIControl* GetMouseOverMenuControl() const { return m_pMouseOverMenuControl; }
  MenuGUIControl* GetDefaultControl() const { return m_pDefaultControl; }
  // For an enabled, visible control: the cursor at three quarters of its size, then the focus.
  void SetFocusWithCursor(const char* pszName, UINT nType);
  void SetFocusWithCursorTo(MenuGUIControl* pControl);
  void MoveCursorToDefault();
  void MoveCursorToElement(const char* pszControl, UINT nType, const char* pszElement);
  void OnMouseMove(int x, int y);
  void ClearMouseOver() { m_pMouseOverMenuControl = nullptr; }

  void ShowGroup(const char* pszParent, int nFlag);
  void ShowAll();
  void HideAll();
  void SetControlLock(const char* pszName, UINT nType, int bLock);
  void ClearRadioButtonGroup(int nGroup);
  void CallRemoveClones(const char* pszName, UINT nType);
  int IsFadeInFinished();
  int IsFadeOutFinished();
  // 1 when no control has a fade in or a fade out running.
  int IsFadeFinished() { return IsFadeInFinished() && IsFadeOutFinished(); }
  // OR-ed in; values outside -63..63 are ignored.
  void SetFitFlags(int nBits);
  int GetFitFlags() const { return m_nFitFlags; }

  // 1 when a control consumed the message.
  int MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Element setters: the text goes through the state-0 text id's message, else the element's
  // format, else a default format, all by the bounded formatter; nothing when the control or
  // element is missing.
  void SetElementText(const char* pszControl, UINT nType, const char* pszElement, const char* pszText);
  void SetElementNumber(const char* pszControl, UINT nType, const char* pszElement, int nValue);
  void SetElementPair(const char* pszControl, UINT nType, const char* pszElement, int nFirst, int nSecond);
  void SetElementDateTime(const char* pszControl, UINT nType, const char* pszElement, int nYear, int nMonth, int nDay,
                          int nHour, int nMinute);
  void SetElementTextID(const char* pszControl, UINT nType, const char* pszElement, int nState, int nTextID);
  void ShowElement(const char* pszControl, UINT nType, const char* pszElement, int bShow);
  // Each channel: 0..255 as given, negative -v scales the present channel by v / 255.
  void SetElementColor(const char* pszControl, UINT nType, const char* pszElement, int r, int g, int b, int a);

 private:
  // Formats with the element's text id, its format or the default into the 1024-byte buffer,
  // then stores the text.
  void ComposeElementText(MenuGUIElement* pElement, const char* pszDefault, const MsgArg* pArgs, size_t nCount);
  void DeleteControl(int nIndex);
  // The point of the cursor rule, relative to the dialog.
  static POINT CursorTarget(MenuGUIControl* pControl);

  char m_szName[MENU_NAME_LENGTH] = {};
  CGrowableArray<MenuGUIControl*> m_MenuControls;
  MenuGUI* m_pNextMenu = nullptr;
  MenuGUI* m_pPrevMenu = nullptr;
  MenuGUIControl* m_pMouseOverMenuControl = nullptr;
  MenuGUIControl* m_pFocusMenuControl = nullptr;
  MenuGUIControl* m_pDefaultControl = nullptr;
  int m_nFitFlags = 0;
  KsID m_dwMenuScene = 0;
  KsID m_dwMenuViewport = 0;
};
