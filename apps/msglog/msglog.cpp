// msglog: a window that logs the messages it receives, decoded as Windows packs them (and,
// with --dinput, the DirectInput keyboard, mouse and joystick state whenever it changes).
// For checking the input stand-ins on a desktop, and for anyone porting the input later.
// Headless it plays a scripted session (keys, text, mouse, wheel, a joystick), logs what
// arrives, and exits with 1 when an expected message kind never came.
//
//   msglog [--popup] [--dinput] [--frames N]
#include "platform/dinput/dinput.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Set once the window is created and cleared on WM_DESTROY; the loop tests it before it posts to
// the window or destroys it.
HWND g_hMainWnd = nullptr;
// Every message id LogProc has received. main waits for WM_TIMER in it and checks the expected
// kinds against it at the end.
std::set<UINT> g_seen;

// Gives null for an id not in the table. The ids main expects must be listed, because it prints
// their names unchecked.
const char* MessageName(UINT msg) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},         {WM_DESTROY, "WM_DESTROY"},         {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},             {WM_ACTIVATE, "WM_ACTIVATE"},       {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},   {WM_PAINT, "WM_PAINT"},             {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},             {WM_SHOWWINDOW, "WM_SHOWWINDOW"},   {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_NCCREATE, "WM_NCCREATE"},     {WM_NCDESTROY, "WM_NCDESTROY"},     {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},           {WM_CHAR, "WM_CHAR"},               {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},     {WM_SYSCHAR, "WM_SYSCHAR"},         {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},           {WM_MOUSEMOVE, "WM_MOUSEMOVE"},     {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},   {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},   {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {WM_MBUTTONUP, "WM_MBUTTONUP"},   {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"}, {WM_XBUTTONUP, "WM_XBUTTONUP"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
  };
  auto it = names.find(msg);
  return it == names.end() ? nullptr : it->second;
}

// Text for the parameters of a message, or an empty string where nothing is decoded.
std::string Decode(UINT msg, WPARAM wParam, LPARAM lParam) {
  char buf[160] = "";
  // The packed fields lie in the low 32 bits, also where LPARAM is 64 bits wide.
  const DWORD lp = static_cast<DWORD>(lParam);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Bits 16 to 23 hold the scan code, 24 the extended flag, 29 Alt, 30 the previous state and
      // 31 the release. Letting go of A with lParam 0xC01E0001 prints scan=0x1E was-down released.
      std::snprintf(buf, sizeof(buf), "vk=0x%02X scan=0x%02X%s%s%s%s", static_cast<unsigned>(wParam), (lp >> 16) & 0xFF,
                    (lp & (1u << 24)) ? " extended" : "", (lp & (1u << 29)) ? " alt" : "",
                    (lp & (1u << 30)) ? " was-down" : "", (lp & (1u << 31)) ? " released" : "");
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      // Only printable ASCII is also shown as a character. Half of a two-byte character would mean
      // nothing alone, so it appears as hex.
      std::snprintf(buf, sizeof(buf), "byte=0x%02X%s%c%s", static_cast<unsigned>(wParam & 0xFF),
                    wParam >= 0x20 && wParam < 0x7F ? " '" : "", wParam >= 0x20 && wParam < 0x7F ? static_cast<char>(wParam) : ' ',
                    wParam >= 0x20 && wParam < 0x7F ? "'" : "");
      break;
    // Needs its own case ahead of the mouse range below: its lParam is in screen coordinates and
    // the high word of wParam is the wheel delta.
    case WM_MOUSEWHEEL:
      std::snprintf(buf, sizeof(buf), "delta=%d keys=0x%X screen=(%d,%d)", GET_WHEEL_DELTA_WPARAM(wParam),
                    GET_KEYSTATE_WPARAM(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_SIZE: std::snprintf(buf, sizeof(buf), "kind=%u %ux%u", static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_MOVE: std::snprintf(buf, sizeof(buf), "client at (%d,%d)", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_ACTIVATEAPP: std::snprintf(buf, sizeof(buf), "%s", wParam ? "active" : "inactive"); break;
    case WM_TIMER: std::snprintf(buf, sizeof(buf), "id=%u", static_cast<unsigned>(wParam)); break;
    default:
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // lParam is relative to the client area here; GetMessagePos adds the screen position of
        // the message last taken from the queue, so the two can be compared.
        const DWORD pos = GetMessagePos();
        std::snprintf(buf, sizeof(buf), "client=(%d,%d) keys=0x%X screen=(%d,%d)", GET_X_LPARAM(lParam),
                      GET_Y_LPARAM(lParam), GET_KEYSTATE_WPARAM(wParam), GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
      }
      break;
  }
  return buf;
}

// Records, prints and then passes on every message. The first ones arrive while CreateWindowExA is
// still running, before g_hMainWnd is set. The default handling matters: it turns SC_CLOSE into
// WM_CLOSE and that into the destruction of the window.
LRESULT CALLBACK LogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.insert(msg);
  const char* name = MessageName(msg);
  char unknown[16];
  // name may point into this local buffer, which is enough as it is used only within this call.
  if (!name) std::snprintf(unknown, sizeof(unknown), "0x%04X", msg), name = unknown;
  std::printf("%10u  %-18s wParam=0x%08lX lParam=0x%08lX  %s\n", static_cast<unsigned>(timeGetTime()), name,
              static_cast<unsigned long>(wParam), static_cast<unsigned long>(static_cast<DWORD>(lParam)),
              Decode(msg, wParam, lParam).c_str());
  // Clearing the handle stops the loop from touching the dead window; the quit message then ends
  // the loop.
  if (msg == WM_DESTROY) {
    g_hMainWnd = nullptr;
    PostQuitMessage(0);
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// DirectInput devices whose changes are logged each frame.
struct Devices {
  IDirectInput8A* di = nullptr;
  IDirectInputDevice8A* keyboard = nullptr;
  IDirectInputDevice8A* mouse = nullptr;
  IDirectInputDevice8A* joystick = nullptr;
  // The state at the last successful read, zero at first, so a key already held at the start is
  // logged as down.
  BYTE keys[256] = {};
  DIJOYSTATE2 joy{};
};

BOOL CALLBACK TakeFirstJoystick(LPCDIDEVICEINSTANCEA info, LPVOID ref) {
  auto* d = static_cast<Devices*>(ref);
  // The first joystick that can be created ends the enumeration; one that fails lets the next be
  // tried. ref is the Devices whose di is already open.
  return d->di->CreateDevice(info->guidInstance, &d->joystick, nullptr) == DI_OK ? DIENUM_STOP : DIENUM_CONTINUE;
}

BOOL CALLBACK SetRange(LPCDIDEVICEOBJECTINSTANCEA obj, LPVOID ref) {
  if (!(obj->dwType & DIDFT_AXIS)) return DIENUM_CONTINUE;
  // DIPH_BYID with the object's own dwType addresses this one axis, so each axis gets the range
  // -1000 to 1000.
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), obj->dwType, DIPH_BYID}, -1000, 1000};
  static_cast<IDirectInputDevice8A*>(ref)->SetProperty(DIPROP_RANGE, &range.diph);
  return DIENUM_CONTINUE;
}

void OpenDevices(Devices& d, HWND hWnd) {
  // On failure all pointers stay null, and LogDevices and CloseDevices skip null ones.
  if (FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<void**>(&d.di),
                                nullptr)))
    return;
  if (d.di->CreateDevice(GUID_SysKeyboard, &d.keyboard, nullptr) == DI_OK) {
    // The data format and cooperative level have to be set before a device is acquired; acquiring
    // is left to the first read in LogDevices.
    d.keyboard->SetDataFormat(&c_dfDIKeyboard);
    // Foreground access is lost when the window goes inactive, which is why reading has to cope
    // with a lost device.
    d.keyboard->SetCooperativeLevel(hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  }
  if (d.di->CreateDevice(GUID_SysMouse, &d.mouse, nullptr) == DI_OK) {
    d.mouse->SetDataFormat(&c_dfDIMouse);
    d.mouse->SetCooperativeLevel(hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  }
  d.di->EnumDevices(DI8DEVCLASS_GAMECTRL, TakeFirstJoystick, &d, DIEDFL_ATTACHEDONLY);
  if (d.joystick) {
    d.joystick->SetDataFormat(&c_dfDIJoystick2);
    // Background access keeps the joystick readable while another window is active.
    d.joystick->SetCooperativeLevel(hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    d.joystick->EnumObjects(SetRange, d.joystick, DIDFT_ALL);
  }
}

// Reads every device (acquiring it again when needed) and logs what changed.
void LogDevices(Devices& d) {
  // Acquires at most once per call. When that fails, as for a foreground device of an inactive
  // window, the device is skipped for this pass and tried again on the next.
  auto read = [](IDirectInputDevice8A* dev, DWORD size, void* out) {
    HRESULT hr = dev->GetDeviceState(size, out);
    if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
      if (FAILED(dev->Acquire())) return false;
      hr = dev->GetDeviceState(size, out);
    }
    return SUCCEEDED(hr);
  };
  BYTE keys[256];
  if (d.keyboard && read(d.keyboard, sizeof(keys), keys)) {
    // Bit 0x80 means down, so the XOR leaves it set just for keys that changed. As a failed read
    // keeps the old snapshot, a key released meanwhile is logged as up at the next good read.
    for (int k = 0; k < 256; ++k)
      if ((keys[k] ^ d.keys[k]) & 0x80) std::printf("%10s  DIK 0x%02X (%d) %s\n", "dinput", k, k, keys[k] ? "down" : "up");
    std::memcpy(d.keys, keys, sizeof(keys));
  }
  DIMOUSESTATE m;
  // The axes are relative, the motion since the previous read, so no earlier state is kept for
  // them.
  if (d.mouse && read(d.mouse, sizeof(m), &m) && (m.lX || m.lY || m.lZ))
    std::printf("%10s  mouse dx=%d dy=%d dz=%d buttons=%02X %02X\n", "dinput", m.lX, m.lY, m.lZ, m.rgbButtons[0],
                m.rgbButtons[1]);
  DIJOYSTATE2 j;
  // Compares the whole state but prints part of it, so a change on another axis can repeat the
  // same text.
  if (d.joystick && read(d.joystick, sizeof(j), &j) && std::memcmp(&j, &d.joy, sizeof(j)) != 0) {
    std::printf("%10s  joystick x=%d y=%d pov=%d buttons", "dinput", j.lX, j.lY, static_cast<int>(j.rgdwPOV[0]));
    for (int b = 0; b < 32; ++b)
      if (j.rgbButtons[b] & 0x80) std::printf(" %d", b);
    std::printf("\n");
    d.joy = j;
  }
}

void CloseDevices(Devices& d) {
  // Devices are released before the interface that created them. The pointers are not cleared, so
  // this runs once.
  for (IDirectInputDevice8A* dev : {d.keyboard, d.mouse, d.joystick})
    if (dev) dev->Release();
  if (d.di) d.di->Release();
}

// The headless session: one frame of input per loop pass.
InputScript DemoScript(HWND hWnd, int joystick) {
  // A point inside the client area, converted because the script moves the mouse in screen
  // coordinates. The window must already be in its place.
  POINT c{20, 30};
  ClientToScreen(hWnd, &c);
  InputScript s;
  s.KeyPress('A').NextFrame();
  s.KeyDown(VK_SHIFT).KeyPress('1').KeyUp(VK_SHIFT).NextFrame();
  s.KeyPress(VK_RETURN, true).NextFrame();
  // Alt held down turns the key into WM_SYSKEYDOWN and WM_SYSCHAR, both of which main expects.
  s.KeyDown(VK_MENU).KeyPress('X').KeyUp(VK_MENU).NextFrame();
  s.Text("\xE9\x9B\xB2").NextFrame();  // a Chinese character: two Big5 bytes
  s.MouseMove(c.x, c.y).NextFrame();
  // This is client position (-10, -10).
  s.MouseMove(c.x - 30, c.y - 40).NextFrame();  // outside: nothing arrives
  // Two clicks at one spot in the same frame make the second a WM_LBUTTONDBLCLK.
  s.MouseMove(c.x, c.y).MouseClick(0).MouseClick(0).NextFrame();
  s.MouseClick(1).MouseWheel(-WHEEL_DELTA).NextFrame();
  s.JoystickAxis(joystick, 0, 32767).JoystickButton(joystick, 2, true).NextFrame();
  // Returns axis and button to rest, so with --dinput there is a change back to log as well.
  s.JoystickAxis(joystick, 0, 0).JoystickButton(joystick, 2, false).NextFrame();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  bool popup = false, useDinput = false;
  // A negative value means no limit.
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--popup")) popup = true;
    else if (!std::strcmp(argv[i], "--dinput")) useDinput = true;
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: msglog [--popup] [--dinput] [--frames N]\n");
      return 2;
    }
  }
  const bool headless = IsHeadless();
  // Added before OpenDevices enumerates the joysticks. The -1 of a windowed run is not used, since
  // the script is played only when headless.
  const int joystick = headless ? ScriptAddJoystick("msglog pad", 2, 4, 1) : -1;

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // Without CS_DBLCLKS the second click would arrive as a plain WM_LBUTTONDOWN and the double
  // click would be reported missing.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = LogProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "MsgLog";
  RegisterClassExA(&wc);
  const DWORD style = popup ? WS_POPUP : (WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
  RECT rc{0, 0, 640, 480};
  // Enlarges the rectangle by the frame of the style, so that the client area is 640 by 480.
  AdjustWindowRect(&rc, style, FALSE);
  g_hMainWnd = CreateWindowExA(0, "MsgLog", "msglog", style, 100, 100, rc.right - rc.left, rc.bottom - rc.top,
                               nullptr, nullptr, nullptr, nullptr);
  if (!g_hMainWnd) {
    std::fprintf(stderr, "msglog: the window could not be created\n");
    return 1;
  }
  SetWindowTextA(g_hMainWnd, "msglog \xB6\xB3");  // Big5 "cloud": the title converts for display
  ShowWindow(g_hMainWnd, SW_SHOWNORMAL);
  UpdateWindow(g_hMainWnd);
  // The short interval lets a headless run see its WM_TIMER soon, as the session does not close
  // before one has come.
  SetTimer(g_hMainWnd, 1, headless ? 10 : 1000, nullptr);

  Devices devices;
  if (useDinput) OpenDevices(devices, g_hMainWnd);
  InputScript script = DemoScript(g_hMainWnd, joystick);

  // The game's loop: at most one message per pass, then a frame.
  long pass = 0;
  MSG msg;
  for (;;) {
    // A script frame is played only when the queue is empty, so the messages of one frame are
    // handled before the next adds more.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      // Makes the WM_CHAR and WM_SYSCHAR messages out of key presses.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (headless && !script.PlayFrame() && g_seen.count(WM_TIMER) && g_hMainWnd) {
      // Starts the whole closing chain from SC_CLOSE, so that WM_CLOSE and WM_DESTROY are logged
      // too.
      PostMessageA(g_hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // the session is over
    }
    if (useDinput) LogDevices(devices);
    // Counts loop passes, including those that only handle a message. With --frames 0 the window
    // goes on the first pass.
    if (frames >= 0 && ++pass >= frames && g_hMainWnd) DestroyWindow(g_hMainWnd);
    // Limits the polling in a window; a headless run goes at full speed.
    if (!headless) Sleep(5);
  }
  CloseDevices(devices);
  // Puts the log out ahead of the complaints on stderr.
  std::fflush(stdout);

  // A frame limit can cut the script short, so missing messages then prove nothing.
  if (!headless || frames >= 0) return 0;
  const UINT expected[] = {WM_CREATE, WM_ACTIVATEAPP, WM_PAINT, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN,
                           WM_SYSCHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONUP,
                           WM_MOUSEWHEEL, WM_TIMER, WM_CLOSE, WM_DESTROY};
  int missing = 0;
  // Reports every missing kind rather than stopping at the first.
  for (UINT m : expected) {
    if (!g_seen.count(m)) {
      std::fprintf(stderr, "msglog: no %s arrived\n", MessageName(m));
      ++missing;
    }
  }
  return missing ? 1 : 0;
}
