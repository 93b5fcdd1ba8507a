// The game controller: the first attached DirectInput game controller, its X and Y axes
// scaled to -1000..1000 and up to 128 buttons. InitDirectInput creates and opens it; the
// shell's frame function and the GUI's message dispatcher read it (ReadJoyState), and the
// joystick key bindings ask GetKeyState in the vocabulary of keyboard key codes.
#pragma once

#include "base/input/direct_input.h"

class DirectJoystickClass : public DirectInputDeviceClass {
 public:
  // immediate 1: the whole state is read each time; 0: buffered (16 records), whose
  // records update no state (the game always uses immediate mode).
  explicit DirectJoystickClass(int immediate);
  ~DirectJoystickClass() override;

  // S_OK once the first controller that can be created is set up and acquired;
  // REGDB_E_CLASSNOTREG without a DirectInput interface, E_NOINTERFACE without a controller,
  // E_FAIL when the axis ranges could not be set, else the failing call's result.
  HRESULT Open(DirectInputClass* directInput, HWND window);
  // Copies the current state to the previous one and reads the device, re-acquiring a
  // lost device (at most four reads). Does nothing while not acquired.
  void ReadJoyState();
  HRESULT ClearBuffer();
  // Direction codes (numeric pad 7/8/9/4/6/1/2/3 and Home/Up/PageUp/Left/Right/End/Down/
  // PageDown): 1 when the axes are at their limits in that direction now, 2 when they were
  // at the previous read, else 0 (an axis at 999 does not press). Any other code is a button
  // 0..127 with the same answers; codes outside 0..127 give 0.
  int GetKeyState(int code);
  // Copies the current state (272 bytes) into the buffer; returns it.
  DIJOYSTATE2* GetJoyState(DIJOYSTATE2* buffer);

  const DIJOYSTATE2& GetCurrentState() const { return m_State; }
  const DIJOYSTATE2& GetPreviousState() const { return m_PrevState; }

 private:
  HRESULT ReadOnce();

  int m_nImmediate;
  DIJOYSTATE2 m_State{};
  DIJOYSTATE2 m_PrevState{};
  DIDEVCAPS m_Caps{};
};
