// The keyboard state every screen reads, by DirectInput key code: the thread's key state
// (GetKeyboardState, by virtual key) now and at the previous update, read through a fixed
// code-to-virtual-key table. The message dispatcher and the shell's frame function update
// it; the key bindings (key_bindings.h) ask it. One global object, g_pGuiKeyboard.
#pragma once

#include "platform/win32/win_types.h"

// The virtual key that GuiKeyboard::GetKeyState reads for a DirectInput code 0..255
// (0 for a key without one and for codes outside the table: such a code is never down).
int DIKToVirtualKey(int nCode);

class GuiKeyboard {
 public:
  // Ends the program through the fatal exit report when the object cannot be made.
  static int Create();
  static void Release();

  // Keeps the current state as the previous one and reads the thread's key state.
  void Update();
  // Zeroes both states and the thread's key state, so every held key is forgotten.
  void Reset();
  // 1 while held; 2 from the update that first sees it up to the next one, or while the key
  // carries the mark bit; else 0. Codes outside 0..255 answer 0.
  int GetKeyState(int nCode) const;
  // By virtual key 0..255 (others do nothing): holds the key down in the current state, or
  // sets its mark bit (bit 6).
  void SetKeyDown(int nVirtualKey);
  void MarkKey(int nVirtualKey);
  void ClearCurrent();

 private:
  BYTE m_Current[256] = {};
  BYTE m_Previous[256] = {};
};

extern GuiKeyboard* g_pGuiKeyboard;
