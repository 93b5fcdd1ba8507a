// Scripted input for tests and replay tools: feeds the Win32 and DirectInput stand-ins the
// events of real devices, so that the program sees exactly what a keyboard, mouse or joystick
// would give it: the window messages (in the queue, to be taken by PeekMessageA), the key
// state of GetKeyState/GetAsyncKeyState, the cursor position, and DirectInput device state
// (DIK key bytes, mouse deltas and buttons, joystick axes, buttons and hats).
//
// Two ways to use it:
// - Immediately: ScriptKey(VK_RETURN, true) acts now, as a key going down would.
// - By frames: build an InputScript (each call adds an event to the current frame, NextFrame
//   starts the next one), then call PlayFrame once before each frame of the program.
//
// Messages go where Windows sends them: keys and wheel to the focus window, mouse moves and
// buttons to the capture window or the window under the cursor. Coordinates are screen
// coordinates (a window's client origin is where ClientToScreen puts (0, 0)). Keys are named
// by virtual key; `extended` picks the right-hand or keypad key (right Ctrl, right Alt,
// keypad Enter, right Shift). Not thread-safe: call from the thread that runs the windows.
#pragma once

#include "platform/win32/win_types.h"

#include <functional>
#include <string>
#include <vector>

// A key goes down or up (a down while already down is an auto-repeat).
void ScriptKey(int vk, bool down, bool extended = false);
// Down then up.
void ScriptKeyPress(int vk, bool extended = false);
// Typed text (UTF-8): ASCII characters as the key presses that type them (with Shift where
// needed, Caps Lock respected); other characters as an input method gives them, one WM_CHAR
// per Big5 byte, lead byte first.
void ScriptText(const char* utf8);
// The pointer moves to a screen position; the device reports the difference as its motion.
void ScriptMouseMove(int x, int y);
// Button 0 left, 1 right, 2 middle, 3 and 4 the X buttons.
void ScriptMouseButton(int button, bool down);
void ScriptMouseClick(int button);
// Wheel turned by delta (WHEEL_DELTA, 120, per notch; positive away from the user).
void ScriptMouseWheel(int delta);

// Scripted joysticks: DirectInput lists them as attached game controllers (headless they are
// the only ones). Axes 0..7 are X, Y, Z, Rx, Ry, Rz and the two sliders, scripted as -32768
// .. 32767 and scaled by the device to the range set with DIPROP_RANGE (default 0..65535).
// Hats are in hundredths of a degree clockwise from north, 0xFFFFFFFF when centred.
struct ScriptedJoystick {
  std::string name;
  int axes = 2;
  int buttons = 4;
  int povs = 0;
  int axis[8] = {};
  BYTE button[128] = {};
  DWORD pov[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};
// Adds a joystick (axes 1..8, buttons 0..128, povs 0..4, clamped); returns its index.
int ScriptAddJoystick(const char* name, int axes, int buttons, int povs);
void ScriptJoystickAxis(int joystick, int axis, int value);
void ScriptJoystickButton(int joystick, int button, bool down);
void ScriptJoystickPov(int joystick, int pov, DWORD centidegrees);
int ScriptedJoystickCount();
// Null for an index out of range.
const ScriptedJoystick* GetScriptedJoystick(int index);

// Returns the Win32 stand-in to its start state: no windows or classes, an empty queue, no
// timers, keys up, cursor at (0, 0) with show count 0, no capture, empty clipboard, no
// scripted joysticks. For tests.
void ResetWin32ForTests();

// A script of input frames.
class InputScript {
 public:
  InputScript& KeyDown(int vk, bool extended = false);
  InputScript& KeyUp(int vk, bool extended = false);
  InputScript& KeyPress(int vk, bool extended = false);
  InputScript& Text(const std::string& utf8);
  InputScript& MouseMove(int x, int y);
  InputScript& MouseButton(int button, bool down);
  InputScript& MouseClick(int button);
  InputScript& MouseWheel(int delta);
  InputScript& JoystickAxis(int joystick, int axis, int value);
  InputScript& JoystickButton(int joystick, int button, bool down);
  InputScript& JoystickPov(int joystick, int pov, DWORD centidegrees);
  // Ends the current frame; later events belong to the next one.
  InputScript& NextFrame();

  // Frames built so far (a started frame counts, even when empty).
  size_t FrameCount() const { return m_Frames.size(); }
  // Applies the events of the next frame in order; false when every frame has been played.
  bool PlayFrame();
  bool IsFinished() const { return m_nNextFrame >= m_Frames.size(); }

 private:
  InputScript& Add(std::function<void()> event);
  std::vector<std::vector<std::function<void()>>> m_Frames;
  size_t m_nNextFrame = 0;
};
