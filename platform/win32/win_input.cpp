// Key state, device events, cursor, capture, system parameters, global memory and clipboard.
#include "platform/win32/win_input.h"

#include "platform/win32/cursor_file.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <SDL.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using win32_detail::KeyInfo;

// One physical key: SDL scan code, virtual key (generic and left/right form), DirectInput code.
struct KeyEntry {
  int sdl;
  int vk;
  // Zero when the key has no left or right form; DeviceKey then moves only vk.
  int vkSided;
  // Bit 7 marks an extended key and the low seven bits are the scan code: keypad Enter is 156, and
  // 156 & 0x7F is 28, the code of the main Enter key.
  int dik;
};

// Searched from the top, and some virtual keys occur more than once (Enter, Shift, Ctrl, Alt). The
// order of such rows matters, because KeyInfoFromVk falls back to the first one.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0, 30}, {SDL_SCANCODE_B, 'B', 0, 48}, {SDL_SCANCODE_C, 'C', 0, 46},
    {SDL_SCANCODE_D, 'D', 0, 32}, {SDL_SCANCODE_E, 'E', 0, 18}, {SDL_SCANCODE_F, 'F', 0, 33},
    {SDL_SCANCODE_G, 'G', 0, 34}, {SDL_SCANCODE_H, 'H', 0, 35}, {SDL_SCANCODE_I, 'I', 0, 23},
    {SDL_SCANCODE_J, 'J', 0, 36}, {SDL_SCANCODE_K, 'K', 0, 37}, {SDL_SCANCODE_L, 'L', 0, 38},
    {SDL_SCANCODE_M, 'M', 0, 50}, {SDL_SCANCODE_N, 'N', 0, 49}, {SDL_SCANCODE_O, 'O', 0, 24},
    {SDL_SCANCODE_P, 'P', 0, 25}, {SDL_SCANCODE_Q, 'Q', 0, 16}, {SDL_SCANCODE_R, 'R', 0, 19},
    {SDL_SCANCODE_S, 'S', 0, 31}, {SDL_SCANCODE_T, 'T', 0, 20}, {SDL_SCANCODE_U, 'U', 0, 22},
    {SDL_SCANCODE_V, 'V', 0, 47}, {SDL_SCANCODE_W, 'W', 0, 17}, {SDL_SCANCODE_X, 'X', 0, 45},
    {SDL_SCANCODE_Y, 'Y', 0, 21}, {SDL_SCANCODE_Z, 'Z', 0, 44},
    {SDL_SCANCODE_1, '1', 0, 2}, {SDL_SCANCODE_2, '2', 0, 3}, {SDL_SCANCODE_3, '3', 0, 4},
    {SDL_SCANCODE_4, '4', 0, 5}, {SDL_SCANCODE_5, '5', 0, 6}, {SDL_SCANCODE_6, '6', 0, 7},
    {SDL_SCANCODE_7, '7', 0, 8}, {SDL_SCANCODE_8, '8', 0, 9}, {SDL_SCANCODE_9, '9', 0, 10},
    {SDL_SCANCODE_0, '0', 0, 11},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 28}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 1},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 14}, {SDL_SCANCODE_TAB, VK_TAB, 0, 15},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 57}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 12},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 13}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 26},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 27}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0, 43},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 39}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0, 40},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0, 41}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 51},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 52}, {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 53},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0, 86}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 58},
    {SDL_SCANCODE_F1, VK_F1, 0, 59}, {SDL_SCANCODE_F2, VK_F2, 0, 60}, {SDL_SCANCODE_F3, VK_F3, 0, 61},
    {SDL_SCANCODE_F4, VK_F4, 0, 62}, {SDL_SCANCODE_F5, VK_F5, 0, 63}, {SDL_SCANCODE_F6, VK_F6, 0, 64},
    {SDL_SCANCODE_F7, VK_F7, 0, 65}, {SDL_SCANCODE_F8, VK_F8, 0, 66}, {SDL_SCANCODE_F9, VK_F9, 0, 67},
    {SDL_SCANCODE_F10, VK_F10, 0, 68}, {SDL_SCANCODE_F11, VK_F11, 0, 87}, {SDL_SCANCODE_F12, VK_F12, 0, 88},
    {SDL_SCANCODE_F13, VK_F13, 0, 100}, {SDL_SCANCODE_F14, VK_F14, 0, 101}, {SDL_SCANCODE_F15, VK_F15, 0, 102},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 183}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 70},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 197}, {SDL_SCANCODE_INSERT, VK_INSERT, 0, 210},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 199}, {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 201},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 211}, {SDL_SCANCODE_END, VK_END, 0, 207},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 209}, {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 205},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 203}, {SDL_SCANCODE_DOWN, VK_DOWN, 0, 208}, {SDL_SCANCODE_UP, VK_UP, 0, 200},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 69}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 181},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 55}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 74},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 78}, {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 156},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0, 79}, {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0, 80},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0, 81}, {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0, 75},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0, 76}, {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0, 77},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0, 71}, {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0, 72},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0, 73}, {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0, 82},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0, 83}, {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 221},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL, 29}, {SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT, 42},
    {SDL_SCANCODE_LALT, VK_MENU, VK_LMENU, 56}, {SDL_SCANCODE_LGUI, VK_LWIN, 0, 219},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL, 157}, {SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT, 54},
    {SDL_SCANCODE_RALT, VK_MENU, VK_RMENU, 184}, {SDL_SCANCODE_RGUI, VK_RWIN, 0, 220},
    // Keys of Japanese and Korean keyboards.
    {SDL_SCANCODE_INTERNATIONAL2, VK_KANA, 0, 112}, {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT, 0, 121},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT, 0, 123}, {SDL_SCANCODE_LANG2, VK_KANJI, 0, 148},
};

// Keypad keys with Num Lock off type navigation keys (the keypad's own scan codes stay).
struct KeypadNav {
  int sdl;
  int vk;
};
// Only the virtual key is replaced, so a DirectInput listener sees the same code whatever the Num
// Lock state.
constexpr KeypadNav kKeypadNav[] = {
    {SDL_SCANCODE_KP_7, VK_HOME}, {SDL_SCANCODE_KP_8, VK_UP},    {SDL_SCANCODE_KP_9, VK_PRIOR},
    {SDL_SCANCODE_KP_4, VK_LEFT}, {SDL_SCANCODE_KP_5, VK_CLEAR}, {SDL_SCANCODE_KP_6, VK_RIGHT},
    {SDL_SCANCODE_KP_1, VK_END},  {SDL_SCANCODE_KP_2, VK_DOWN},  {SDL_SCANCODE_KP_3, VK_NEXT},
    {SDL_SCANCODE_KP_0, VK_INSERT}, {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
};

// Shifted characters of the digit row and the punctuation keys (US layout).
constexpr char kShiftedDigits[] = ")!@#$%^&*(";
// Read in both directions: CharFromKey goes from key to character, KeyFromChar from character to
// key.
struct OemChar {
  int vk;
  char plain;
  char shifted;
};
constexpr OemChar kOemChars[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
};

// DeviceKey does not touch this table; it attaches a KeyStateChange to the message it posts. Key
// changes come in through ApplySyncKey, and SetKeyboardState can replace the whole table.
BYTE g_sync[256];           // GetKeyState's view: bit 7 down, bit 0 toggled
// Moves as soon as a device event is accepted, before its message is posted.
BYTE g_async[256];          // the device's view: bit 7 down, bit 0 toggled
// Set on a fresh press and cleared when GetAsyncKeyState reads it, so a key tapped between two
// calls is still noticed.
BYTE g_pressedSince[256];   // GetAsyncKeyState's "pressed since the last call"
// Tells the two Enter keys apart, which share one virtual key and so one entry in g_async.
BYTE g_physical[256];       // by DirectInput code: the physical keys held now
// Written only by the thread of the windows; PostMessageA may read it from other threads.
POINT g_cursor{0, 0};
std::mutex g_cursorMutex;

void SetCursorPoint(POINT pt) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  g_cursor = pt;
}
// The cursor is visible while this is zero or more.
int g_showCount = 0;
HCURSOR g_cursorHandle = nullptr;
// Lets InitCursor install the arrow just once, so a null cursor set later stays null.
bool g_cursorInitialised = false;
HWND g_capture = nullptr;
// SetCursorPos moved the desktop's pointer; SDL reports that move back, which is no motion
// of the device.
bool g_warpPending = false;
// Screen position of the pending warp; DeviceMouseMove swallows an event only at exactly this
// point.
POINT g_warp{0, 0};
UINT g_wheelLines = 3;
BOOL g_fontSmoothing = TRUE;
// Borrowed and possibly null, so it is tested before each use.
win32_detail::DeviceListener* g_listener = nullptr;

// The latest button press that can begin a double click. The default state, with no window,
// matches no target.
struct LastClick {
  HWND hwnd = nullptr;
  int button = -1;
  DWORD time = 0;
  POINT pt{0, 0};
};
LastClick g_lastClick;

// This table and the next two share one index, the button number: left, right, middle, X1, X2.
constexpr int kButtonVk[5] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
constexpr WPARAM kButtonMk[5] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
// The matching up message is this value plus 1 and the double click plus 2. Both X buttons use the
// same message and are told apart in wParam.
constexpr UINT kButtonDown[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};

bool AsyncDown(int vk) { return (g_async[vk & 0xFF] & 0x80) != 0; }

// Reads the device's view, so a button event must update g_async before it asks for the flags.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  for (int i = 0; i < 5; ++i)
    if (AsyncDown(kButtonVk[i])) flags |= kButtonMk[i];
  if (AsyncDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (AsyncDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// The toggle bit flips only when the key goes from up to down. Starting at 0x00, a press gives
// 0x81, a repeat leaves 0x81, the release gives 0x01 and the next press gives 0x80.
void SetDown(BYTE* state, int vk, bool down) {
  BYTE& s = state[vk & 0xFF];
  if (down) {
    if (!(s & 0x80)) s ^= 1;
    s |= 0x80;
  } else {
    s &= static_cast<BYTE>(~0x80);
  }
}

// A left/right key also moves its generic key: down while either side is down.
void SetDownWithGeneric(BYTE* state, int vk, bool down) {
  // The side goes first because the generic state is worked out from both sides. With both Shift
  // keys held, releasing the left one leaves VK_SHIFT down.
  SetDown(state, vk, down);
  int generic = 0, left = 0, right = 0;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) generic = VK_SHIFT, left = VK_LSHIFT, right = VK_RSHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) generic = VK_CONTROL, left = VK_LCONTROL, right = VK_RCONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) generic = VK_MENU, left = VK_LMENU, right = VK_RMENU;
  if (generic) SetDown(state, generic, ((state[left] | state[right]) & 0x80) != 0);
}

// A capturing window gets the mouse wherever the pointer is. The result can be null, which callers
// must check.
HWND MouseTarget() { return g_capture ? g_capture : win32_detail::WindowFromScreenPoint(g_cursor); }

LPARAM ClientPoint(HWND hWnd) {
  POINT pt = g_cursor;
  ScreenToClient(hWnd, &pt);
  // The casts through SHORT keep negative coordinates, which occur when a captured mouse leaves
  // the window: -5 is packed as 0xFFFB.
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(pt.x)), static_cast<WORD>(static_cast<SHORT>(pt.y)));
}

// Standard cursors: handle values 0x920000 + the IDC number, with their SDL look.
constexpr UINT_PTR kCursorBase = 0x00920000;
struct StandardCursor {
  int id;
  SDL_SystemCursor sdl;
};
constexpr StandardCursor kStandardCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},     {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32516, SDL_SYSTEM_CURSOR_ARROW},    {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW}, {32644, SDL_SYSTEM_CURSOR_SIZEWE},    {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},  {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};
// Filled on first use by ApplyDesktopCursor and freed by ResetInput.
std::map<int, SDL_Cursor*> g_sdlCursors;

// Cursors loaded from files: handle values 0x930000 + 16 * n.
constexpr UINT_PTR kFileCursorBase = 0x00930000;
// The SDL cursor is made only when it is first shown, and belongs to this entry until
// DestroyCursor or ResetInput frees it.
struct FileCursor {
  CursorImage image;
  SDL_Cursor* sdl = nullptr;
};
std::map<UINT_PTR, FileCursor> g_fileCursors;
// Grows with each loaded file and is not lowered by DestroyCursor, so an old handle does not come
// to mean a new cursor before ResetInput.
UINT_PTR g_nextFileCursor = kFileCursorBase;

void InitCursor() {
  if (g_cursorInitialised) return;
  g_cursorInitialised = true;
  g_cursorHandle = reinterpret_cast<HCURSOR>(kCursorBase + 32512);
}

// Shows on the desktop what the cursor state says.
void ApplyDesktopCursor() {
  // Without a desktop only the state is kept; ShowCursor and SetCursor still return the right
  // values.
  if (IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  const UINT_PTR h = reinterpret_cast<UINT_PTR>(g_cursorHandle);
  if (auto file = g_fileCursors.find(h); file != g_fileCursors.end()) {
    FileCursor& c = file->second;
    if (!c.sdl) {
      // The surface borrows the image's pixels instead of copying them, with four bytes per pixel
      // as the pitch. It is needed only while SDL builds the cursor, so it is freed straight
      // after.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(c.image.pixels.data(), c.image.width, c.image.height, 32,
                                                                c.image.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        c.sdl = SDL_CreateColorCursor(surface, c.image.hotX, c.image.hotY);
        SDL_FreeSurface(surface);
      }
    }
    if (c.sdl) SDL_SetCursor(c.sdl);
  } else if (h > kCursorBase && h < kFileCursorBase) {
    // Undoes the sum made in LoadCursorA: 0x920000 + 32512 gives back 32512, the arrow.
    const int id = static_cast<int>(h - kCursorBase);
    for (const auto& c : kStandardCursors) {
      if (c.id != id) continue;
      // A reference into the map, so a new cursor is stored for the next time. If creation fails
      // the entry stays null and is tried again.
      SDL_Cursor*& sdl = g_sdlCursors[id];
      if (!sdl) sdl = SDL_CreateSystemCursor(c.sdl);
      if (sdl) SDL_SetCursor(sdl);
    }
  }
  // Both conditions must hold: a null cursor hides the pointer even when the show count allows it.
  SDL_ShowCursor(g_showCount >= 0 && g_cursorHandle ? SDL_ENABLE : SDL_DISABLE);
}

// Global memory blocks: the handle is the block's address.
struct Block {
  // The size asked for, which can be 0 although GlobalAlloc then reserves one byte.
  SIZE_T size;
  int locks;
};
std::mutex g_globalMutex;
std::map<void*, Block> g_blocks;

// Clipboard.
bool g_clipOpen = false;
// True once the program has emptied or set the clipboard since opening it. It decides the
// direction of copying: CloseClipboard then writes to the desktop, and GetClipboardData stops
// reading from it.
bool g_clipChanged = false;
// Owned by the clipboard: it is freed when replaced, emptied or reset.
HGLOBAL g_clipText = nullptr;

void FreeClipboardText() {
  if (g_clipText) GlobalFree(g_clipText);
  g_clipText = nullptr;
}

// The extra zeroed byte ends the string, so empty text still gives a valid block of one byte.
HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), text.data(), text.size());
  GlobalUnlock(h);
  return h;
}

// When this is false the clipboard exists only as g_clipText inside the program.
bool DesktopClipboard() { return !IsHeadless() && win32_detail::EnsureSdlVideo(); }

// Converts through a 256-byte buffer, one piece at a time, and leaves out characters the target
// lacks. The result is empty when iconv does not know the pair of encodings.
std::string Convert(std::string_view in, const char* to, const char* from, bool fromUtf8) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[256];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof(buffer);
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, sizeof(buffer) - dstLeft);
    // E2BIG only means that the buffer is full, so the loop goes round with an empty one. Any
    // other error, including a sequence cut off at the end, must advance the input or the loop
    // would never finish.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip one character that does not convert (a whole UTF-8 sequence, or one byte).
      ++src;
      --srcLeft;
      // UTF-8 continuation bytes have the form 10xxxxxx. For a four-byte character the step above
      // takes the lead byte and this loop the other three.
      while (fromUtf8 && srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
        ++src;
        --srcLeft;
      }
      // Puts the converter back in its initial state before the next character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

SHORT GetKeyState(int vk) {
  const BYTE s = g_sync[vk & 0xFF];
  // 0xFF80 makes the result negative while the key is down, so callers can test the sign: down and
  // toggled gives 0xFF81, up and toggled gives 1.
  return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 1));
}

SHORT GetAsyncKeyState(int vk) {
  const int k = vk & 0xFF;
  int r = (g_async[k] & 0x80) ? 0x8000 : 0;
  if (g_pressedSince[k]) r |= 1;
  // Reading uses the flag up: a second call without a new press returns bit 0 clear.
  g_pressedSince[k] = 0;
  return static_cast<SHORT>(r);
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  std::memcpy(keyState, g_sync, sizeof(g_sync));
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* keyState) {
  if (!keyState) return FALSE;
  std::memcpy(g_sync, keyState, sizeof(g_sync));
  return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  *pt = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // No move means no warp and no WM_MOUSEMOVE.
  if (g_cursor.x == x && g_cursor.y == y) return TRUE;
  // Must come before MouseTarget and ClientPoint, which both read the stored position.
  SetCursorPoint(POINT{x, y});
  HWND target = MouseTarget();
  if (!IsHeadless()) {
    // SDL warps relative to a window, so when no window is under the new point the foreground one
    // serves as reference.
    HWND under = target ? target : GetForegroundWindow();
    if (SDL_Window* sdl = GetSdlWindow(under)) {
      POINT client{x, y};
      ScreenToClient(under, &client);
      SDL_WarpMouseInWindow(sdl, client.x, client.y);
      // Tells DeviceMouseMove to drop the event SDL sends for this warp; otherwise it would be
      // recorded and handled as a real move.
      g_warpPending = true;
      g_warp = POINT{x, y};
    }
  }
  // Windows follows a moved cursor with a mouse move of its own.
  if (target) win32_detail::PostInputMessage(target, WM_MOUSEMOVE, MouseKeyFlags(), ClientPoint(target), {});
  return TRUE;
}

int ShowCursor(BOOL show) {
  // Calls nest: from 0, two hides give -2 and one show gives -1, which is still hidden.
  g_showCount += show ? 1 : -1;
  ApplyDesktopCursor();
  return g_showCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  // Runs before the old handle is read, so the first call returns the arrow and not null.
  InitCursor();
  HCURSOR old = g_cursorHandle;
  g_cursorHandle = cursor;
  ApplyDesktopCursor();
  return old;
}

HCURSOR GetCursor() {
  InitCursor();
  return g_cursorHandle;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only predefined cursors can be loaded, so there must be no module and the name must be a
  // number in pointer form.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<UINT_PTR>(name));
  for (const auto& c : kStandardCursors)
    if (c.id == id) return reinterpret_cast<HCURSOR>(kCursorBase + static_cast<UINT_PTR>(id));
  return nullptr;
}

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
  FILE* f = fileName ? Win32Fopen(fileName, "rb") : nullptr;
  if (!f) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Cursor files are small; a larger one is not read.
  constexpr long kMaxCursorFile = 4 << 20;
  // Stays negative when seeking or ftell fails, which skips the read below.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  std::vector<std::uint8_t> bytes;
  if (length >= 0 && length <= kMaxCursorFile && std::fseek(f, 0, SEEK_SET) == 0) {
    bytes.resize(static_cast<size_t>(length));
    // Trims the buffer to the bytes really read, so the parser never sees the unread tail.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  }
  std::fclose(f);
  FileCursor cursor;
  // An empty buffer stands for an empty file, a failed seek and one above the size limit, all
  // reported like a malformed cursor.
  if (bytes.empty() || !ReadCursorFile(bytes.data(), bytes.size(), cursor.image)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const UINT_PTR h = g_nextFileCursor;
  g_nextFileCursor += 0x10;
  g_fileCursors[h] = std::move(cursor);
  return reinterpret_cast<HCURSOR>(h);
}

BOOL DestroyCursor(HCURSOR cursor) {
  auto it = g_fileCursors.find(reinterpret_cast<UINT_PTR>(cursor));
  if (it == g_fileCursors.end()) return cursor ? TRUE : FALSE;  // standard cursors are shared
  if (g_cursorHandle == cursor) {
    // The pointer keeps its look until the next SetCursor, as on Windows; SDL needs a cursor
    // that still exists.
    if (it->second.sdl) SDL_SetCursor(SDL_GetDefaultCursor());
  }
  // Comes after the switch to the default cursor above, so SDL is not left showing a freed one.
  if (it->second.sdl) SDL_FreeCursor(it->second.sdl);
  g_fileCursors.erase(it);
  return TRUE;
}

HWND SetCapture(HWND hWnd) {
  HWND old = g_capture;
  if (old == hWnd) return old;
  // Stored before the message is sent, so a handler that calls GetCapture already sees the new
  // owner.
  g_capture = hWnd;
  // The old window may have been destroyed while it still held the capture.
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  // Lets SDL report the mouse outside the window too, which dragging relies on.
  if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(hWnd ? SDL_TRUE : SDL_FALSE);
  return old;
}

BOOL ReleaseCapture() {
  SetCapture(nullptr);
  return TRUE;
}

HWND GetCapture() { return g_capture; }

UINT GetCaretBlinkTime() { return 530; }
// In milliseconds; DeviceMouseButton uses it as the longest gap between two presses.
UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT) {
  switch (action) {
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = g_wheelLines;
      return TRUE;
    case SPI_SETWHEELSCROLLLINES: g_wheelLines = uiParam; return TRUE;
    case SPI_GETFONTSMOOTHING:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = g_fontSmoothing;
      return TRUE;
    case SPI_SETFONTSMOOTHING: g_fontSmoothing = uiParam ? TRUE : FALSE; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // At least one byte is reserved, so a request for 0 bytes does not return null and look like a
  // failure.
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_globalMutex);
  g_blocks[p] = Block{bytes, 0};
  return p;
}

LPVOID GlobalLock(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = g_blocks.find(mem);
  if (it == g_blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The block never moves; the count only serves GlobalUnlock's result.
  ++it->second.locks;
  return mem;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = g_blocks.find(mem);
  if (it == g_blocks.end() || it->second.locks == 0) {
    // ERROR_SUCCESS marks a known block that was not locked, which tells this FALSE from that of
    // an unknown handle.
    SetLastError(it == g_blocks.end() ? ERROR_INVALID_HANDLE : ERROR_SUCCESS);
    return FALSE;
  }
  // TRUE means still locked: with two locks the first unlock returns TRUE and the second FALSE.
  return --it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = g_blocks.find(mem);
  return it == g_blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = g_blocks.find(mem);
  if (it == g_blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    // As in Win32, the handle comes back on failure and null on success.
    return mem;
  }
  std::free(mem);
  g_blocks.erase(it);
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  if (g_clipOpen) return FALSE;
  g_clipOpen = true;
  // A fresh session starts unchanged, so GetClipboardData reads the desktop until the program
  // writes something itself.
  g_clipChanged = false;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_clipOpen) return FALSE;
  // A session that only read leaves the desktop's clipboard alone. One that emptied it without
  // setting text writes an empty string.
  if (g_clipChanged && DesktopClipboard()) {
    std::string text;
    if (g_clipText) {
      const char* p = static_cast<const char*>(GlobalLock(g_clipText));
      // The search for the terminator stops at the block's size, since the program's text need not
      // end in a zero byte.
      text.assign(p, strnlen(p, GlobalSize(g_clipText)));
      GlobalUnlock(g_clipText);
    }
    SDL_SetClipboardText(win32_detail::Utf8FromBig5Text(text).c_str());
  }
  g_clipOpen = false;
  g_clipChanged = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_clipOpen) return FALSE;
  FreeClipboardText();
  // Makes CloseClipboard pass the emptying on to the desktop.
  g_clipChanged = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  // A size of 0 covers both an unknown handle and an empty block.
  if (!g_clipOpen || (format != CF_TEXT && format != CF_OEMTEXT) || GlobalSize(mem) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Setting the same block again must not free it. After success the clipboard owns the block and
  // the caller must not free it.
  if (mem != g_clipText) FreeClipboardText();
  g_clipText = mem;
  g_clipChanged = true;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_clipOpen || (format != CF_TEXT && format != CF_OEMTEXT)) return nullptr;
  if (!g_clipChanged && DesktopClipboard()) {
    // Each call fetches the text anew and frees the previous block, so a handle from an earlier
    // call is no longer valid.
    FreeClipboardText();
    if (SDL_HasClipboardText()) {
      char* utf8 = SDL_GetClipboardText();
      if (utf8) {
        g_clipText = TextBlock(win32_detail::Big5FromUtf8Text(utf8));
        SDL_free(utf8);
      }
    }
  }
  return g_clipText;
}

// Needs no open clipboard. It asks the desktop when there is one and looks at the program's own
// block otherwise.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
  if (DesktopClipboard()) return SDL_HasClipboardText() ? TRUE : FALSE;
  return g_clipText ? TRUE : FALSE;
}

namespace win32_detail {

// Finds the row whose side matches the extended flag: VK_RETURN gives code 28 without it and 156
// with it. False means the table has no such key, and info is left unchanged.
bool KeyInfoFromVk(int vk, bool extended, KeyInfo& info) {
  // Left/right forms name their key directly.
  switch (vk) {
    case VK_LSHIFT: vk = VK_SHIFT, extended = false; break;
    case VK_RSHIFT: vk = VK_SHIFT, extended = true; break;
    case VK_LCONTROL: vk = VK_CONTROL, extended = false; break;
    case VK_RCONTROL: vk = VK_CONTROL, extended = true; break;
    case VK_LMENU: vk = VK_MENU, extended = false; break;
    case VK_RMENU: vk = VK_MENU, extended = true; break;
    default: break;
  }
  const KeyEntry* first = nullptr;
  for (const auto& k : kKeys) {
    if (k.vk != vk) continue;
    if (!first) first = &k;
    // Right Shift has code 54, without bit 7, so it is recognised by its sided key instead.
    const bool right = (k.dik & 0x80) || k.vkSided == VK_RSHIFT;
    if (right == extended) {
      info = KeyInfo{k.vk, k.vkSided, k.dik};
      return true;
    }
  }
  // No row matched the side, so the flag is ignored: VK_HOME without the extended flag still gives
  // the Home key.
  if (!first) return false;
  info = KeyInfo{first->vk, first->vkSided, first->dik};
  return true;
}

bool KeyInfoFromSdlScancode(int scancode, KeyInfo& info) {
  for (const auto& k : kKeys) {
    if (k.sdl != scancode) continue;
    info = KeyInfo{k.vk, k.vkSided, k.dik};
    // Bit 0 of Num Lock's entry is its toggle. With it clear, keypad 7 becomes VK_HOME but keeps
    // code 71.
    if (!(g_sync[VK_NUMLOCK] & 1))
      for (const auto& n : kKeypadNav)
        if (n.sdl == scancode) info.vk = n.vk;
    return true;
  }
  return false;
}

// Changes GetKeyState's table only; the device's view is left to DeviceKey.
void ApplySyncKey(int vk, bool down) { SetDownWithGeneric(g_sync, vk, down); }

// Takes one key event through four steps: the replay layer, the device tables, the listener and
// finally a posted key message. The steps depend on this order, since the message is built from
// the updated tables.
void DeviceKey(const KeyInfo& key, bool down, bool repeat) {
  ReplayEvent event;
  event.kind = ReplayEventKind::kKey;
  event.n[0] = key.vk & 0xFF;
  event.n[1] = key.vkSided & 0xFF;
  event.n[2] = key.dik & 0xFF;
  event.n[3] = (down ? 1 : 0) | (repeat ? 2 : 0);
  // A refused event stops here, before any state has changed.
  if (!PassDeviceEvent(event)) return;
  // Two keys share Enter (and Ctrl, Alt, Shift): a repeat is the same physical key again.
  const bool wasDown = key.dik ? g_physical[key.dik & 0xFF] != 0 : AsyncDown(key.vk);
  // Changed only after wasDown has been read; the other way round every press would look like a
  // repeat.
  if (key.dik) g_physical[key.dik & 0xFF] = down ? 1 : 0;
  // Goes through the sided key where there is one, so that the generic key follows from both
  // sides.
  if (key.vkSided)
    SetDownWithGeneric(g_async, key.vkSided, down);
  else
    SetDown(g_async, key.vk, down);
  if (down && !wasDown) {
    g_pressedSince[key.vk & 0xFF] = 1;
    if (key.vkSided) g_pressedSince[key.vkSided & 0xFF] = 1;
  }
  // The listener gets each press once, without repeats, and all releases.
  if (g_listener && !(down && wasDown)) g_listener->OnKey(key.dik, down);

  const bool alt = AsyncDown(VK_MENU);
  // Alt without Ctrl, F10 and Alt itself count as system keys. When Alt is released its table
  // entry is already up, so the test on the key keeps that message a WM_SYSKEYUP.
  const bool sys = (alt && !AsyncDown(VK_CONTROL)) || key.vk == VK_F10 || key.vk == VK_MENU;
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  int scan = key.dik & 0x7F;
  bool ext = (key.dik & 0x80) != 0;
  if (key.vk == VK_NUMLOCK) ext = true;   // Num Lock reports the extended flag,
  if (key.vk == VK_PAUSE) ext = false;    // Pause does not
  // The low word is a repeat count of 1 and the scan code sits above it. A first press of A, code
  // 30, gives 0x001E0001 and its release gives 0xC01E0001.
  DWORD lParam = 1u | (static_cast<DWORD>(scan) << 16);
  if (ext) lParam |= 1u << 24;
  if (alt && sys) lParam |= 1u << 29;
  // Bit 30 says the key was down before, which holds for repeats and for every release.
  if (down ? (wasDown || repeat) : true) lParam |= 1u << 30;
  if (!down) lParam |= 1u << 31;
  KeyStateChange change{key.vk, key.vkSided, down};
  // The change travels with the message, apart from g_async, which has already moved.
  PostInputMessage(GetFocus(), msg, static_cast<WPARAM>(key.vk), static_cast<LPARAM>(lParam), change);
}

void GetAsyncKeyboardState(BYTE* keyState) { std::memcpy(keyState, g_async, sizeof(g_async)); }

void DeviceText(const char* utf8) {
  if (!utf8 || !*utf8) return;
  ReplayEvent event;
  event.kind = ReplayEventKind::kText;
  event.text = utf8;
  // Longer text (never an input method's) goes on unrecorded in pieces a replay file holds.
  if (event.text.size() > kReplayMaxText) {
    std::string rest = event.text;
    while (!rest.empty()) {
      // The cut moves back over continuation bytes so that no character is split, but never below
      // 1, so each round removes something. Each piece fits the limit, so the nested call does not
      // split it again.
      size_t cut = std::min(rest.size(), kReplayMaxText);
      while (cut < rest.size() && cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
      DeviceText(rest.substr(0, cut).c_str());
      rest.erase(0, cut);
    }
    return;
  }
  if (!PassDeviceEvent(event)) return;
  // One WM_CHAR is posted per byte, so a double-byte character arrives as two messages, lead byte
  // first.
  const std::string big5 = Big5FromUtf8Text(utf8);
  // In the input stream, so that typed text keeps its place among the key messages.
  for (unsigned char byte : big5) PostInputMessage(GetFocus(), WM_CHAR, byte, 1, {});
}

void DeviceMouseMove(int x, int y, int dx, int dy) {
  if (g_warpPending) {
    // Cleared by the first motion event whether it matches or not, so a lost echo cannot swallow a
    // later real move.
    g_warpPending = false;
    if (x == g_warp.x && y == g_warp.y) return;
  }
  ReplayEvent event;
  event.kind = ReplayEventKind::kMouseMove;
  event.n[0] = x, event.n[1] = y, event.n[2] = dx, event.n[3] = dy;
  if (!PassDeviceEvent(event)) return;
  // Stored first, because the target window and its client coordinates are both worked out from
  // it.
  SetCursorPoint(POINT{x, y});
  // The listener works with relative motion, so an event that only repeats the position is kept
  // from it.
  if (g_listener && (dx || dy)) g_listener->OnMouseMotion(dx, dy);
  if (HWND target = MouseTarget()) PostInputMessage(target, WM_MOUSEMOVE, MouseKeyFlags(), ClientPoint(target), {});
}

void DeviceMouseButton(int button, bool down) {
  // Keeps the number within the five-entry button tables.
  if (button < 0 || button > 4) return;
  ReplayEvent event;
  event.kind = ReplayEventKind::kMouseButton;
  event.n[0] = button, event.n[1] = down ? 1 : 0;
  if (!PassDeviceEvent(event)) return;
  // Done even if no window is under the pointer, so a release there does not leave the button
  // stuck down.
  SetDown(g_async, kButtonVk[button], down);
  if (down) g_pressedSince[kButtonVk[button]] = 1;
  if (g_listener) g_listener->OnMouseButton(button, down);
  HWND target = MouseTarget();
  if (!target) return;
  // A press activates the window under it, unless the mouse is captured.
  if (down && !g_capture && target != GetForegroundWindow()) SetForegroundWindow(target);
  // The target may be gone once activation has finished.
  if (!IsWindow(target)) return;

  UINT msg = down ? kButtonDown[button] : kButtonDown[button] + 1;
  const DWORD now = timeGetTime();
  if (down) {
    // A double click needs a window class that asks for it, plus the same window and button, the
    // time limit, and a distance of at most half the system's box each way. The unsigned
    // subtraction stays right when the millisecond clock wraps.
    const bool dbl = (ClassStyleOf(target) & CS_DBLCLKS) && g_lastClick.hwnd == target &&
                     g_lastClick.button == button && now - g_lastClick.time <= GetDoubleClickTime() &&
                     std::abs(g_cursor.x - g_lastClick.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(g_cursor.y - g_lastClick.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
      msg = kButtonDown[button] + 2;
      // Forgets the pair, so a quick third press is a single click again and not a second double
      // click.
      g_lastClick = LastClick{};
    } else {
      g_lastClick = LastClick{target, button, now, g_cursor};
    }
  }
  // Read after the table update, so a press includes its own button's flag and a release does not.
  WPARAM wParam = MouseKeyFlags();
  // The high word names the X button, since both share one message.
  if (button >= 3) wParam |= static_cast<WPARAM>(button == 3 ? XBUTTON1 : XBUTTON2) << 16;
  PostInputMessage(target, msg, wParam, ClientPoint(target), KeyStateChange{kButtonVk[button], 0, down});
}

void DeviceMouseWheel(int delta) {
  ReplayEvent event;
  event.kind = ReplayEventKind::kMouseWheel;
  event.n[0] = delta;
  if (!PassDeviceEvent(event)) return;
  if (g_listener) g_listener->OnMouseWheel(delta);
  // The wheel goes to the window with the focus, not to the one under the pointer.
  HWND target = GetFocus();
  if (!target) return;
  // The signed delta goes into the high word: -120 is packed as 0xFF88.
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
  // Unlike the other mouse messages, this one carries screen coordinates.
  PostInputMessage(target, WM_MOUSEWHEEL, wParam,
                   MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(g_cursor.x)), static_cast<WORD>(static_cast<SHORT>(g_cursor.y))),
                   {});
}

void SetDeviceListener(DeviceListener* listener) { g_listener = listener; }

// Works out the character from the given table, with bit 7 as down and bit 0 as toggled. Returns 0
// when the key types nothing.
int CharFromKey(int vk, const BYTE* state) {
  const bool shift = state[VK_SHIFT] & 0x80;
  const bool ctrl = state[VK_CONTROL] & 0x80;
  const bool alt = state[VK_MENU] & 0x80;
  const bool caps = state[VK_CAPITAL] & 1;
  if (ctrl && alt) return 0;
  if (ctrl) {
    // Ctrl+A gives 1 and Ctrl+Z gives 26.
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_SPACE: return ' ';
      default: return 0;
    }
  }
  // Shift and Caps Lock cancel each other: with both active, A types a small a.
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk - 'A' + 'a';
  // The string is indexed by digit, so it begins with the character above 0; Shift+1 takes index
  // 1, the exclamation mark.
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_102: return shift ? '|' : '\\';
    default: break;
  }
  for (const auto& o : kOemChars)
    if (o.vk == vk) return shift ? o.shifted : o.plain;
  return 0;
}

// The reverse of CharFromKey for plain and shifted characters. On false, vk is untouched and shift
// is false.
bool KeyFromChar(char ch, int& vk, bool& shift) {
  shift = false;
  if (ch >= 'a' && ch <= 'z') return vk = ch - 'a' + 'A', true;
  if (ch >= 'A' && ch <= 'Z') return vk = ch, shift = true, true;
  if (ch >= '0' && ch <= '9') return vk = ch, true;
  // An exclamation mark is found at index 1 and gives key 1 with Shift. Characters that the keypad
  // also types, such as the asterisk, resolve to the main keys.
  for (int d = 0; d < 10; ++d)
    if (kShiftedDigits[d] == ch) return vk = '0' + d, shift = true, true;
  for (const auto& o : kOemChars) {
    if (o.plain == ch) return vk = o.vk, true;
    if (o.shifted == ch) return vk = o.vk, shift = true, true;
  }
  switch (ch) {
    case ' ': vk = VK_SPACE; return true;
    case '\r':
    case '\n': vk = VK_RETURN; return true;
    case '\b': vk = VK_BACK; return true;
    case '\t': vk = VK_TAB; return true;
    case 27: vk = VK_ESCAPE; return true;
    default: return false;
  }
}

void SetLockKeys(bool capsLock, bool numLock) {
  ReplayEvent event;
  event.kind = ReplayEventKind::kLockKeys;
  event.n[0] = capsLock ? 1 : 0, event.n[1] = numLock ? 1 : 0;
  if (!PassDeviceEvent(event)) return;
  // Both views must agree on the locks. Only the toggle bit is replaced, so a lock key held at
  // this moment stays down.
  for (BYTE* state : {g_sync, g_async}) {
    state[VK_CAPITAL] = static_cast<BYTE>((state[VK_CAPITAL] & ~1) | (capsLock ? 1 : 0));
    state[VK_NUMLOCK] = static_cast<BYTE>((state[VK_NUMLOCK] & ~1) | (numLock ? 1 : 0));
  }
}

// Characters without a counterpart are dropped in both directions, so a round trip can shorten the
// text.
std::string Utf8FromBig5Text(std::string_view big5) { return Convert(big5, "UTF-8", "CP950", false); }
std::string Big5FromUtf8Text(std::string_view utf8) { return Convert(utf8, "CP950", "UTF-8", true); }

void ResetInput() {
  std::memset(g_sync, 0, sizeof(g_sync));
  std::memset(g_async, 0, sizeof(g_async));
  std::memset(g_pressedSince, 0, sizeof(g_pressedSince));
  std::memset(g_physical, 0, sizeof(g_physical));
  SetCursorPoint(POINT{0, 0});
  g_showCount = 0;
  g_cursorInitialised = false;
  g_cursorHandle = nullptr;
  g_capture = nullptr;
  g_warpPending = false;
  // An entry can be null when SDL failed to create that cursor.
  for (auto& [id, cursor] : g_sdlCursors)
    if (cursor) SDL_FreeCursor(cursor);
  g_sdlCursors.clear();
  for (auto& [h, cursor] : g_fileCursors)
    if (cursor.sdl) SDL_FreeCursor(cursor.sdl);
  g_fileCursors.clear();
  // Numbering starts again, so file cursor handles from before the reset must not be used any
  // more.
  g_nextFileCursor = kFileCursorBase;
  g_wheelLines = 3;
  g_fontSmoothing = TRUE;
  g_lastClick = LastClick{};
  // Closing comes before the text is freed, because it may still have to copy that text to the
  // desktop.
  if (g_clipOpen) CloseClipboard();
  FreeClipboardText();
}

}  // namespace win32_detail
