// DirectInput start-up and the device wrappers of the base library: the program's one
// DirectInput object, the base class of the joystick, keyboard and mouse wrappers, the four
// global device pointers, and InitDirectInput / ReleaseDirectInput, which the game shell
// calls once at start-up and once at shut-down. Single thread (the game's).
#pragma once

#include "platform/dinput/dinput.h"
#include "platform/win32/win_types.h"

// Records a buffered device reads at a time.
constexpr int kInputBufferRecords = 16;
// A read or acquire that failed because the device was taken away (acquire it again).
inline bool IsInputLost(HRESULT hr) { return hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED; }

// The program's DirectInput object; holds no interface until Create succeeds.
class DirectInputClass {
 public:
  DirectInputClass() = default;
  ~DirectInputClass() { Release(); }
  DirectInputClass(const DirectInputClass&) = delete;
  DirectInputClass& operator=(const DirectInputClass&) = delete;

  // DirectInput8Create for version 0x0800 and the ANSI interface; its result.
  HRESULT Create(HINSTANCE instance);
  LPDIRECTINPUT8A GetInterface() const { return m_pDI; }
  void Release();

 private:
  LPDIRECTINPUT8A m_pDI = nullptr;
};

// Base of the device wrappers: the device interface and the acquired flag. The derived
// classes read the device only while the flag is set.
class DirectInputDeviceClass {
 public:
  DirectInputDeviceClass() = default;
  virtual ~DirectInputDeviceClass() { Release(); }
  DirectInputDeviceClass(const DirectInputDeviceClass&) = delete;
  DirectInputDeviceClass& operator=(const DirectInputDeviceClass&) = delete;

  // REGDB_E_CLASSNOTREG when the DirectInput object holds no interface (wrapper unchanged).
  HRESULT CreateDevice(DirectInputClass* directInput, REFGUID guid);
  HRESULT SetDataFormat(LPCDIDATAFORMAT format);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT RunControlPanel(HWND owner);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT SetAbsoluteAxisMode();
  HRESULT SetRelativeAxisMode();
  // Sets the device's buffer to hold this many input records (DIPROP_BUFFERSIZE).
  HRESULT SetBufferSize(DWORD records);
  // Unacquires and releases a held device.
  void Release();

  LPDIRECTINPUTDEVICE8A GetDevice() const { return m_pDevice; }
  int IsAcquired() const { return m_nAcquired; }

 protected:
  HRESULT SetAxisMode(DWORD mode);

  LPDIRECTINPUTDEVICE8A m_pDevice = nullptr;
  int m_nAcquired = 0;
};

class DirectJoystickClass;
class DirectKeyboardClass;
class DirectMouseClass;

extern DirectInputClass* g_pDirectInput;
// Null when no joystick could be opened.
extern DirectJoystickClass* g_pDirectJoystick;
// Nothing in the game creates these two; they stay null there.
extern DirectKeyboardClass* g_pDirectKeyboard;
extern DirectMouseClass* g_pDirectMouse;

// 1 on success (a missing joystick is no error), 0 when DirectInput8Create fails (the pending
// report message is then "Direct Input Create error"). useDirectInput 0 ("/NINPUT") leaves the
// joystick object unopened.
int InitDirectInput(HINSTANCE instance, HWND window, int useDirectInput);
// Deletes the mouse, keyboard, joystick and DirectInput object (those that are set).
void ReleaseDirectInput();
