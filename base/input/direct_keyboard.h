// The DirectInput system keyboard: read from the device while acquired, or fed from window
// messages (SetKeysDown / SetKeyUp with virtual keys) when no device is acquired. The key-set
// matcher (key_process.h) reads it through g_pDirectKeyboard; the game itself never creates it.
#pragma once

#include "base/input/direct_input.h"

// DirectInput key code of each virtual key 1..256 (entry 0 unused), 0 for keys without one.
extern const int VirtualKeyToDIKTable[257];

class DirectKeyboardClass : public DirectInputDeviceClass {
 public:
  explicit DirectKeyboardClass(int immediate);
  ~DirectKeyboardClass() override;

  HRESULT Open(DirectInputClass* directInput, HWND window);
  // Copies the current array to the previous one and reads the device (four reads at most,
  // re-acquiring between them). Buffered records write their key bytes into the current array.
  void ReadKeyState();
  HRESULT ClearBuffer();
  // Message-fed mode only (not acquired): marks up to four virtual keys down (values outside
  // 1..256 are skipped) after moving the current array to the previous one and clearing it.
  // 0 when no key was marked.
  int SetKeysDown(int k1, int k2, int k3, int k4);
  void SetKeyUp(int k);
  // Acquired: 1 down, 2 down at the previous read, else 0. Message-fed: 2 for a recorded
  // release, else 1 for a recorded press, else 0; reading consumes the key's event.
  int GetKeyState(int code);
  int ClearKeyState();

  const BYTE* GetCurrentKeys() const { return m_Keys; }

 private:
  HRESULT ReadOnce();

  BYTE m_Keys[256] = {};
  BYTE m_PrevKeys[256] = {};
  int m_nImmediate;
};
