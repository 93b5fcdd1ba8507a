// The menu dialogs' input controls on the static (menu_gui_static.h): the push button (type 0),
// the check box (type 2) on it, and the radio button (type 3) on the check box. Each reports to
// its screen through the control callback (message, wParam, lParam, user data).
#pragma once

#include "game/gui/menu/menu_gui_static.h"

// Set by a key press over a button and cleared when that key's release (or character) is
// reported: one latch for every button of the program.
extern BYTE g_bMenuButtonKeyLatch;

// A push button. Keys: Enter and Space press it; the callback gets each key once, with the
// first WM_CHAR after the press for keys that make characters and WM_KEYUP for the others. A
// button that gets key messages consumes them all. Mouse: moves inside report WM_MOUSEMOVE, a
// left press and release inside WM_LBUTTONUP, a right one WM_RBUTTONUP, the wheel
// WM_MOUSEWHEEL; a release outside is consumed and reports nothing. Sounds unless silent.
class MenuGUIButton : public MenuGUIStatic {
 public:
  explicit MenuGUIButton(MenuGUI* pDialog);

  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void OnHotkey() override {}
  BOOL ContainsPoint(POINT pt) override { return MenuGUIControl::ContainsPoint(pt); }
  // State: locked 5 first, then hidden 4, disabled 1, pressed 3, mouse over 2, else 0; the
  // pressed colours appear at once, the others blend at 0.5.
  void Update(float fElapsedTime, float fRate) override;
  void RemoveClones() override;
  // Copies the move record too, not the lock.
  MenuGUIButton* Clone() override;

  int IsPressed() const { return m_bButtonPressed; }
  // The layout's tip text, kept and shown nowhere; cut to 259 bytes.
  void SetTip(const char* pszTip);
  const char* GetTip() const { return m_szTip; }

 protected:
  int m_bButtonPressed = 0;
  char m_szTip[MENU_NAME_LENGTH] = {};
  int m_bRightPressed = 0;
};

// A check box: Enter or Space released after a press, or a click, toggles it and reports
// (WM_KEYUP, VK_SPACE) on every change from input. Its element "Check" shows only while checked.
// Plays no sounds, calls no hooks, reports no hovering. The lock shows last: only while
// enabled, not pressed and not under the mouse.
class MenuGUICheckBox : public MenuGUIButton {
 public:
  explicit MenuGUICheckBox(MenuGUI* pDialog);

  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  // The control rectangle widened to hold its element texts (dialog coordinates).
  void UpdateRects() override;
  void Update(float fElapsedTime, float fRate) override;
  // Reports every call from input, changed or not.
  virtual void SetCheckedInternal(bool bChecked, bool bFromInput);

  BYTE GetChecked() const { return m_bChecked; }

 protected:
  BYTE m_bChecked = 0;
};

// A check box in a numbered group of its dialog: checking it clears the group. Space checks it;
// Enter only reports. A click inside checks it and reports WM_LBUTTONUP.
class MenuGUIRadioButton : public MenuGUICheckBox {
 public:
  explicit MenuGUIRadioButton(MenuGUI* pDialog);

  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  using MenuGUICheckBox::SetCheckedInternal;
  // With bChecked and bClearGroup the dialog's group is cleared first; the lock flag follows
  // the check; from input it reports (WM_KEYUP, VK_SPACE).
  virtual void SetCheckedInternal(bool bChecked, bool bClearGroup, bool bFromInput);

  void SetButtonGroup(int nGroup) { m_nButtonGroup = nGroup; }
  int GetButtonGroup() const { return m_nButtonGroup; }

 protected:
  int m_nButtonGroup = 0;

 private:
  // Clears the dialog's group and checks this button (no lock).
  void CheckFromInput();
};
