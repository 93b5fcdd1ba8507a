// Scripted input: device events made from a test's or replay tool's script.
#include "platform/win32/input_script.h"

#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"

#include <algorithm>
#include <deque>

namespace {

// A deque keeps the addresses handed out by GetScriptedJoystick stable.
std::deque<ScriptedJoystick> g_joysticks;

// The single bounds check behind the joystick setters and GetScriptedJoystick: a negative index or
// one past the end gives null, which the setters treat as nothing to do.
ScriptedJoystick* Joystick(int index) {
  if (index < 0 || index >= static_cast<int>(g_joysticks.size())) return nullptr;
  return &g_joysticks[static_cast<size_t>(index)];
}

}  // namespace

void ScriptKey(int vk, bool down, bool extended) {
  win32_detail::KeyInfo key;
  if (!win32_detail::KeyInfoFromVk(vk, extended, key)) {
    // A key without a scan code still reaches the program as its virtual key.
    key = win32_detail::KeyInfo{vk & 0xFF, 0, 0};
  }
  win32_detail::DeviceKey(key, down, false);
}

void ScriptKeyPress(int vk, bool extended) {
  ScriptKey(vk, true, extended);
  ScriptKey(vk, false, extended);
}

// Bytes of 0x80 and up gather in wide and go out as one DeviceText call, so a multi-byte UTF-8
// character is never split. Each ASCII byte becomes a key press. The bytes 61 C3 A9 62 give a
// press of A, one text event of two bytes, then a press of B.
void ScriptText(const char* utf8) {
  if (!utf8) return;
  std::string wide;
  auto flushWide = [&] {
    if (!wide.empty()) win32_detail::DeviceText(wide.c_str());
    wide.clear();
  };
  for (const char* p = utf8; *p; ++p) {
    const char ch = *p;
    if (static_cast<unsigned char>(ch) >= 0x80) {
      wide += ch;
      continue;
    }
    // Text gathered so far must go out before this key, or the characters would arrive out of
    // order.
    flushWide();
    int vk = 0;
    bool shift = false;
    // A character that no key types is posted straight to the focus window as a WM_CHAR, with no
    // key events around it.
    if (!win32_detail::KeyFromChar(ch, vk, shift)) {
      win32_detail::PostInputMessage(GetFocus(), WM_CHAR, static_cast<unsigned char>(ch), 1, {});
      continue;
    }
    // Caps Lock turns the case of letters round.
    if (vk >= 'A' && vk <= 'Z' && (GetKeyState(VK_CAPITAL) & 1)) shift = !shift;
    BYTE state[256];
    // Bit 0x80 tells whether Shift is down at this moment. The value is read once, before Shift is
    // touched, so the lines after the press can put back what was found.
    win32_detail::GetAsyncKeyboardState(state);
    const bool shiftHeld = (state[VK_SHIFT] & 0x80) != 0;
    // If Shift is needed but up, the order is Shift down, key down, key up, Shift up. If it is
    // held but unwanted, it is released around the press and pushed down again.
    if (shift && !shiftHeld) ScriptKey(VK_SHIFT, true);
    if (!shift && shiftHeld) ScriptKey(VK_SHIFT, false);
    ScriptKeyPress(vk);
    if (shift && !shiftHeld) ScriptKey(VK_SHIFT, false);
    if (!shift && shiftHeld) ScriptKey(VK_SHIFT, true);
  }
  // Text that ends in a non-ASCII character is still waiting in wide here.
  flushWide();
}

void ScriptMouseMove(int x, int y) {
  POINT now;
  // The position is read before the move because the motion is the difference: from (100, 50) to
  // (130, 40) the device reports 30, -10.
  GetCursorPos(&now);
  win32_detail::DeviceMouseMove(x, y, x - now.x, y - now.y);
}

void ScriptMouseButton(int button, bool down) { win32_detail::DeviceMouseButton(button, down); }

void ScriptMouseClick(int button) {
  ScriptMouseButton(button, true);
  ScriptMouseButton(button, false);
}

void ScriptMouseWheel(int delta) { win32_detail::DeviceMouseWheel(delta); }

int ScriptAddJoystick(const char* name, int axes, int buttons, int povs) {
  ScriptedJoystick j;
  j.name = name ? name : "Scripted Joystick";
  // The clamped counts never exceed the fixed arrays of ScriptedJoystick, and the setters rely on
  // this: they check an axis, button or hat against the count alone.
  j.axes = std::clamp(axes, 1, 8);
  j.buttons = std::clamp(buttons, 0, 128);
  j.povs = std::clamp(povs, 0, 4);
  g_joysticks.push_back(j);
  return static_cast<int>(g_joysticks.size()) - 1;
}

// An unknown joystick or axis is ignored, while a value out of range is clamped: 40000 is stored
// as 32767.
void ScriptJoystickAxis(int joystick, int axis, int value) {
  if (ScriptedJoystick* j = Joystick(joystick); j && axis >= 0 && axis < j->axes)
    j->axis[axis] = std::clamp(value, -32768, 32767);
}

void ScriptJoystickButton(int joystick, int button, bool down) {
  if (ScriptedJoystick* j = Joystick(joystick); j && button >= 0 && button < j->buttons)
    j->button[button] = down ? 0x80 : 0;
}

// The angle is stored as given, so 0xFFFFFFFF centres the hat again.
void ScriptJoystickPov(int joystick, int pov, DWORD centidegrees) {
  if (ScriptedJoystick* j = Joystick(joystick); j && pov >= 0 && pov < j->povs) j->pov[pov] = centidegrees;
}

int ScriptedJoystickCount() { return static_cast<int>(g_joysticks.size()); }

const ScriptedJoystick* GetScriptedJoystick(int index) { return Joystick(index); }

void ResetWin32ForTests() {
  win32_detail::ResetWindows();
  win32_detail::ResetMessageQueue();
  win32_detail::ResetInput();
  win32_detail::ShutdownSdlVideo();
  // This ends the life of every pointer GetScriptedJoystick gave out, and the next joystick added
  // gets index 0 again.
  g_joysticks.clear();
}

// Nothing acts here: the event is stored in the last frame and runs in PlayFrame. The first frame
// is made on demand.
InputScript& InputScript::Add(std::function<void()> event) {
  if (m_Frames.empty()) m_Frames.emplace_back();
  m_Frames.back().push_back(std::move(event));
  return *this;
}

InputScript& InputScript::KeyDown(int vk, bool extended) {
  return Add([=] { ScriptKey(vk, true, extended); });
}
InputScript& InputScript::KeyUp(int vk, bool extended) {
  return Add([=] { ScriptKey(vk, false, extended); });
}
InputScript& InputScript::KeyPress(int vk, bool extended) {
  return Add([=] { ScriptKeyPress(vk, extended); });
}
// The lambda holds its own copy of the string, so the caller's may be gone by the time the frame
// plays.
InputScript& InputScript::Text(const std::string& utf8) {
  return Add([=] { ScriptText(utf8.c_str()); });
}
InputScript& InputScript::MouseMove(int x, int y) {
  return Add([=] { ScriptMouseMove(x, y); });
}
InputScript& InputScript::MouseButton(int button, bool down) {
  return Add([=] { ScriptMouseButton(button, down); });
}
InputScript& InputScript::MouseClick(int button) {
  return Add([=] { ScriptMouseClick(button); });
}
InputScript& InputScript::MouseWheel(int delta) {
  return Add([=] { ScriptMouseWheel(delta); });
}
InputScript& InputScript::JoystickAxis(int joystick, int axis, int value) {
  return Add([=] { ScriptJoystickAxis(joystick, axis, value); });
}
InputScript& InputScript::JoystickButton(int joystick, int button, bool down) {
  return Add([=] { ScriptJoystickButton(joystick, button, down); });
}
InputScript& InputScript::JoystickPov(int joystick, int pov, DWORD centidegrees) {
  return Add([=] { ScriptJoystickPov(joystick, pov, centidegrees); });
}

// On an empty script this makes two frames, so a leading NextFrame gives one idle frame:
// NextFrame().KeyDown(vk) presses the key on the second PlayFrame.
InputScript& InputScript::NextFrame() {
  if (m_Frames.empty()) m_Frames.emplace_back();
  m_Frames.emplace_back();
  return *this;
}

// An empty frame also returns true and uses up one call, which is how a script waits.
bool InputScript::PlayFrame() {
  if (IsFinished()) return false;
  for (auto& event : m_Frames[m_nNextFrame]) event();
  ++m_nNextFrame;
  return true;
}
