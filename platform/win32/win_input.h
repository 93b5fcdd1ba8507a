// Keyboard, mouse, cursor, caret, system parameters and clipboard of the Win32 stand-in.
// Key state comes in two views as on Windows: GetKeyState follows the key messages the
// thread has taken from its queue, GetAsyncKeyState the device. Device events (from the SDL
// pump or from the scripted input, input_script.h) enter through the win32_detail functions
// below, which post the Windows messages and tell the DirectInput stand-in.
// Used by the GUI framework (GuiMouse, GuiKeyboard, edit boxes) and the cursor object.
#pragma once

#include "platform/win32/win_types.h"

#include <string>
#include <string_view>

// Virtual-key codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_KANJI 0x19
#define VK_ESCAPE 0x1B
#define VK_CONVERT 0x1C
#define VK_NONCONVERT 0x1D
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// Keyboard state. GetKeyState: bit 15 set while down, bit 0 the toggle (Caps Lock on).
SHORT GetKeyState(int vk);
// Bit 15 while down now; bit 0 when pressed since the previous call for that key.
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* keyState);
BOOL SetKeyboardState(const BYTE* keyState);

// Cursor. ShowCursor keeps Windows' display count: the pointer shows while it is >= 0.
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Standard cursors only (instance null, IDC_*); null for anything else.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
#define LoadCursor LoadCursorA
// A cursor from a .cur or .ani file (the first frame of an animation), found through the
// Windows path resolver; null when the file is missing or holds no readable cursor.
HCURSOR LoadCursorFromFileA(LPCSTR fileName);
#define LoadCursorFromFile LoadCursorFromFileA
// Frees a cursor loaded from a file (the standard cursors are shared and stay).
BOOL DestroyCursor(HCURSOR cursor);
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif

// Mouse capture: mouse messages go to the capture window wherever the cursor is, with
// client coordinates that may be negative. WM_CAPTURECHANGED goes to the window that loses it.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

UINT GetCaretBlinkTime();  // 530 ms
UINT GetDoubleClickTime();  // 500 ms

// System parameters: SPI_GETWHEELSCROLLLINES (3 lines) and the font-smoothing switch.
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPI_SETWHEELSCROLLLINES 0x0069
#define SPI_GETFONTSMOOTHING 0x004A
#define SPI_SETFONTSMOOTHING 0x004B
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
#define SystemParametersInfo SystemParametersInfoA

// Global memory blocks (the clipboard's currency). A locked block's address is its handle.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
// Null on success, the handle on failure (an unknown handle).
HGLOBAL GlobalFree(HGLOBAL mem);

// Clipboard text (CF_TEXT, Big5 bytes). On a desktop it is the system clipboard, converted
// to and from UTF-8; headless it lives in the process.
#define CF_TEXT 1
#define CF_OEMTEXT 7
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes ownership of the block; the caller must not free it.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// A block owned by the clipboard, valid until the clipboard is emptied.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// Stand-in internals: device events and the translation tables. Every device event (and the
// lock keys SDL reports at start) passes the record and replay session first (input_record.h):
// it is recorded, and while a replay runs only the replay's own events get through.
namespace win32_detail {
// One key of the keyboard: its virtual key (generic and left/right form) and its DirectInput
// scan code (whose low 7 bits and bit 7 are the scan code and extended flag of lParam).
struct KeyInfo {
  int vk;
  int vkSided;
  int dik;
};
// The key for a virtual key; extended picks the right-hand or keypad key (right Ctrl, right
// Alt, keypad Enter; right Shift). VK_LSHIFT and the like are accepted as well.
bool KeyInfoFromVk(int vk, bool extended, KeyInfo& info);

// A key went down (repeat: auto-repeat while held) or up. Posts WM_KEYDOWN/WM_KEYUP (or the
// WM_SYS forms while Alt is held and Ctrl is not, and for F10) to the focus window.
void DeviceKey(const KeyInfo& key, bool down, bool repeat);
// The device's key state (bit 7 down, bit 0 toggled), without GetAsyncKeyState's side effect.
void GetAsyncKeyboardState(BYTE* keyState);
// Text typed through an input method (UTF-8): posts WM_CHAR per Big5 byte, lead byte first.
void DeviceText(const char* utf8);
// The pointer moved to a screen position (dx, dy: the device's own motion).
void DeviceMouseMove(int x, int y, int dx, int dy);
// Button 0 left, 1 right, 2 middle, 3 and 4 the X buttons.
void DeviceMouseButton(int button, bool down);
// Wheel turned by delta (120 per notch; positive away from the user).
void DeviceMouseWheel(int delta);

// The key of an SDL scan code (US layout; the keypad follows Num Lock as on Windows).
bool KeyInfoFromSdlScancode(int scancode, KeyInfo& info);
// GetKeyState's view takes a key message off the queue: sets or clears bit 7 and flips the
// toggle bit on a press; a left/right key also updates its generic key.
void ApplySyncKey(int vk, bool down);

// Receives device events for the DirectInput stand-in.
class DeviceListener {
 public:
  virtual ~DeviceListener() = default;
  virtual void OnKey(int dik, bool down) = 0;
  virtual void OnMouseMotion(int dx, int dy) = 0;
  virtual void OnMouseButton(int button, bool down) = 0;
  virtual void OnMouseWheel(int delta) = 0;
};
void SetDeviceListener(DeviceListener* listener);

// Character typed by a key with the given key state (US layout), or 0.
int CharFromKey(int vk, const BYTE* keyState);
// The key that types an ASCII character: virtual key and whether Shift is needed; false
// when no key types it.
bool KeyFromChar(char ch, int& vk, bool& shift);
// Caps Lock and Num Lock as the desktop has them when SDL starts.
void SetLockKeys(bool capsLock, bool numLock);
// Big5 (code page 950) text to UTF-8 and back; characters that do not convert are dropped.
std::string Utf8FromBig5Text(std::string_view big5);
std::string Big5FromUtf8Text(std::string_view utf8);
// Resets key state, cursor, capture, show count and clipboard (for tests).
void ResetInput();
}  // namespace win32_detail
