// Key and joystick action bindings: held keys become repeated action codes. WndKeyProcess
// reads the keyboard through GuiKeyboard, DIJoyProcess the joystick through the base
// library's joystick object (g_pDirectJoystick), which also maps buttons to key codes through
// one of four button sets (1 walking, 2 menus, 3 battle, 4 dialogs). The shell creates one of
// each with two actions and fills action 1; the field, the battle and the menus ask them
// every frame.
#pragma once

#include "base/input/key_process.h"
#include "game/core/joystick_config.h"
#include "platform/win32/win_types.h"

// The action table both bindings share. An action is 1..256 key codes with a repeat delay
// and up to 256 two-key combinations; its last code and last time are its whole repeat
// state. Bad action indices and counts outside 1..256 are ignored.
class KeyActionTable {
 public:
  KeyActionTable(const KeyActionTable&) = delete;
  KeyActionTable& operator=(const KeyActionTable&) = delete;

  void SetActionKeys(int nCount, const int* pKeys, int nRepeatDelay, int nAction);
  // Replaces (and frees) an earlier combination list of the action.
  void SetComplexKeys(int nCount, const ComplexKeyEntry* pEntries, int nAction);
  void SetRepeatDelay(int nDelay, int nAction);
  void ClearAction(int nAction);
  // The code that fires now, or -1. Combinations first (each fires on its first sight and
  // again every repeat delay); with no combination firing, two held keys of the action
  // answer -1; then each key in order. Releasing the last code re-arms it at once.
  int GetAction(int nAction);
  // 1 when a combination giving the code has both keys down, or the code is a held key.
  int IsActionKeyDown(int nAction, int nCode);
  // The title screen calls this; it does nothing.
  void SetOption(int) {}

  int GetActionCount() const { return m_nActionCount; }
  const KeyActionRecord* GetActionRecord(int nAction) const;

 protected:
  // Ends the program with pszInitError / pszComplexError when an allocation fails.
  KeyActionTable(int nActions, const char* pszInitError, const char* pszComplexError);
  virtual ~KeyActionTable();
  // 1 down now, 2 just released, 0 up.
  virtual int ReadKeyState(int nCode) const = 0;
  bool IsValid(int nAction) const { return nAction >= 0 && nAction < m_nActionCount; }

 private:
  int Fire(KeyActionRecord& record, int nCode);

  int m_nActionCount;
  KeyActionRecord* m_pActions = nullptr;
  const char* m_pszComplexError;
};

class WndKeyProcess : public KeyActionTable {
 public:
  explicit WndKeyProcess(int nActions);

 protected:
  int ReadKeyState(int nCode) const override;
};

// Every query answers -1 or 0 while the joystick object does not exist. Button b is entry
// b - 1 of a map and reads as joystick code b - 1; the entry's first word is its pressed
// flag (1 while known down and not yet released).
class DIJoyProcess : public KeyActionTable {
 public:
  explicit DIJoyProcess(int nActions);
  ~DIJoyProcess() override;

  int GetAction(int nAction);
  // Stores a copy of a set's map (set 1..4, 1..256 entries).
  void SetMappingTable(int nSet, int nCount, const JoyButtonEntry* pEntries);
  // Makes a set current with a fresh copy of its map; nothing for an invalid action. A set
  // outside 1..4 leaves no map current.
  void SetButtonMapping(int nSet, int nAction);
  void ClearPressedFlags(int);
  // The key code of a mapped button released after a press, else -1.
  int GetButtonRelease(int nButton);
  // 1 once a button mapped to the code was pressed and released.
  int IsButtonClicked(int nCode);
  int GetReleasedButton();
  // 1 once per press of a button mapped to the code.
  int IsButtonPressed(int nCode);
  // The key code of a newly pressed button; the same button again only after 750 ms.
  int GetPressedButton();

  int GetCurrentSet() const { return m_nCurrentSet; }
  int GetCurrentMapCount() const { return m_nCurrentCount; }
  const JoyButtonEntry* GetCurrentMap() const { return m_pCurrentMap; }
  int GetSetMapCount(int nSet) const { return nSet >= 1 && nSet <= 4 ? m_Sets[nSet - 1].nCount : 0; }

 protected:
  int ReadKeyState(int nCode) const override;

 private:
  struct ButtonSet {
    JoyButtonEntry* pMap = nullptr;
    int nCount = 0;
  };
  bool HasInput() const;
  void FreeCurrentMap();
  void ForgetIfLast(int nButton);
  void FireButton(int nButton);

  int m_nLastButton = -1;
  DWORD m_dwLastButtonTime = 0;
  int m_nCurrentCount = 0;
  JoyButtonEntry* m_pCurrentMap = nullptr;
  int m_nCurrentSet = 3;
  ButtonSet m_Sets[4];
};

extern WndKeyProcess* g_pWndKeyProcess;
extern DIJoyProcess* g_pDxJoyProcess;

// The virtual key that a joystick key code (a DirectInput key code) stands for in the menus:
// Esc, the arrows, Page Up and Page Down, and confirmKey for the two confirm codes (Enter and
// Space); 0 for the codes the menus ignore.
WPARAM JoystickMenuKey(int nCode, WPARAM confirmKey);
