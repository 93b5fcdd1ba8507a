// Window classes and top-level windows, with one SDL window each on a desktop.
#include "platform/win32/win_window.h"

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// These pixel sizes feed both FrameOf and GetSystemMetrics. Keep them shared, so that a window
// size worked out from the metrics matches what ClientSize takes off.
constexpr int kCaptionHeight = 19;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kThinBorder = 1;
constexpr int kMenuHeight = 19;
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassAlreadyExists = 1410;

// A window copies the style and procedure from its class when it is created, so unregistering the
// class leaves existing windows working.
struct WindowClass {
  std::string name;
  ATOM atom;
  UINT style;
  WNDPROC proc;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
};

// The state behind one HWND. The style field is kept without WS_VISIBLE; the visible flag is what
// counts, and GetWindowLongPtrA adds the bit back for callers. A larger zOrder is nearer the top.
struct Window {
  UINT classStyle = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  RECT rect{};  // window rectangle, screen coordinates
  std::string title;
  bool visible = false;
  bool minimized = false;
  bool needsPaint = false;
  bool destroying = false;
  LONG_PTR userData = 0;
  // Null when headless or when SDL could not make a window, so each use tests it. This is a plain
  // pointer: copying a Window does not copy the SDL window, and code that erases a g_windows entry
  // must pass the pointer to DestroySdlWindow first.
  SDL_Window* sdl = nullptr;
  unsigned long zOrder = 0;
};

std::vector<WindowClass> g_classes;
ATOM g_nextAtom = 0xC000;
// A map keeps each Window at a fixed address while others are added or erased, so a pointer from
// Find goes stale only when its own entry is removed.
std::map<HWND, Window> g_windows;
// Handles go up in steps of 0x10 and ResetWindows leaves the counter alone, so a stale handle does
// not match a newer window. The free low bits let BeginPaint form its HDC by setting bit 0.
UINT_PTR g_nextWindowHandle = 0x10010;
unsigned long g_zCounter = 0;
HWND g_foreground = nullptr;
HWND g_focus = nullptr;
bool g_appActive = false;
int g_sdlVideoState = 0;  // 0 not tried, 1 running, -1 failed

// Folds case for ASCII letters only, whatever the locale; other bytes must match exactly. Neither
// the empty name nor a shorter one matches a longer name, as the lengths are compared first. b
// must not be null.
bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Accepts a name or a class atom carried in the pointer value. The result points into g_classes,
// so it must not be kept across a registration or removal, which can move the elements.
WindowClass* FindClass(LPCSTR name) {
  for (auto& c : g_classes) {
    if (IS_INTRESOURCE(name) ? c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : SameName(c.name, name))
      return &c;
  }
  return nullptr;
}

// Window procedures may destroy any window, so a pointer from here must be looked up again after a
// Send before it is used.
Window* Find(HWND hWnd) {
  auto it = g_windows.find(hWnd);
  return it == g_windows.end() ? nullptr : &it->second;
}

// Frame thickness on each side for a style.
RECT FrameOf(DWORD style, BOOL menu, DWORD exStyle) {
  (void)exStyle;
  int frame = 0;
  // The first matching style decides. WS_CAPTION includes the WS_DLGFRAME bit, so a captioned
  // window without a sizing frame gets the 3-pixel frame.
  if (style & WS_THICKFRAME)
    frame = kSizeFrame;
  else if (style & WS_DLGFRAME)
    frame = kFixedFrame;
  else if (style & WS_BORDER)
    frame = kThinBorder;
  RECT f{frame, frame, frame, frame};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain non-zero
  // test would give a caption to a window with just a border. With WS_CAPTION alone the result is
  // 3 left, 22 top, 3 right, 3 bottom.
  if ((style & WS_CAPTION) == WS_CAPTION) f.top += kCaptionHeight;
  if (menu) f.top += kMenuHeight;
  return f;
}

POINT ClientOrigin(const Window& w) {
  const RECT f = FrameOf(w.style, FALSE, w.exStyle);
  return POINT{w.rect.left + f.left, w.rect.top + f.top};
}

// The outer rectangle less the frame, and never below zero. A 640 by 480 window with WS_CAPTION
// has a client area of 634 by 455.
SIZE ClientSize(const Window& w) {
  const RECT f = FrameOf(w.style, FALSE, w.exStyle);
  return SIZE{std::max<LONG>(0, (w.rect.right - w.rect.left) - f.left - f.right),
              std::max<LONG>(0, (w.rect.bottom - w.rect.top) - f.top - f.bottom)};
}

// Calls the procedure directly, without a queue, so the handler has finished when this returns. It
// may have re-entered these functions or destroyed the window. An unknown window or a null
// procedure gives 0.
LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w || !w->proc) return 0;
  return w->proc(hWnd, msg, wParam, lParam);
}

void SendSizeAndMove(HWND hWnd, bool size, bool move) {
  Window* w = Find(hWnd);
  if (!w) return;
  // Size and origin are both read before the first message, because the WM_SIZE handler may
  // destroy the window and leave w dangling.
  const SIZE s = ClientSize(*w);
  const POINT o = ClientOrigin(*w);
  const WPARAM kind = w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
  if (size) Send(hWnd, WM_SIZE, kind, MAKELPARAM(s.cx, s.cy));
  if (move && IsWindow(hWnd)) Send(hWnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

void SetAppActive(bool active) {
  // Windows hear of a real change only; moving between two windows of the program sends no
  // WM_ACTIVATEAPP.
  if (g_appActive == active) return;
  g_appActive = active;
  // The handles are copied first, since a handler may create or destroy windows and so upset a
  // loop over g_windows itself.
  std::vector<HWND> all;
  for (auto& [h, w] : g_windows) all.push_back(h);
  for (HWND h : all)
    if (IsWindow(h)) Send(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// Makes the window the foreground window with the keyboard focus.
void Activate(HWND hWnd) {
  if (g_foreground == hWnd) return;
  HWND old = g_foreground;
  // The old window hears of its loss while g_foreground and g_focus still name it. Its handlers
  // may destroy the new window, which is why the steps below look hWnd up again.
  if (old && IsWindow(old)) {
    Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hWnd));
    Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  }
  g_foreground = hWnd;
  g_focus = hWnd;
  if (Window* w = Find(hWnd)) {
    w->zOrder = ++g_zCounter;
    if (w->sdl) SDL_RaiseWindow(w->sdl);
  }
  // The globals already name the new window here, so a handler that activates it again returns at
  // once instead of recursing. The application message goes out before WM_ACTIVATE and
  // WM_SETFOCUS.
  SetAppActive(true);
  if (IsWindow(hWnd)) Send(hWnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  if (IsWindow(hWnd)) Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// The application loses the foreground (its window was hidden, destroyed or left).
void DeactivateApp() {
  HWND old = g_foreground;
  // Cleared before the messages go out, so the handlers of the old window already see no
  // foreground window and no focus.
  g_foreground = nullptr;
  g_focus = nullptr;
  if (old && IsWindow(old)) {
    Send(old, WM_ACTIVATE, WA_INACTIVE, 0);
    Send(old, WM_KILLFOCUS, 0, 0);
  }
  SetAppActive(false);
}

// SDL positions and sizes the client area, so the frame is taken off first. SDL rejects a size of
// zero, hence the minimum of 1.
void SyncSdlGeometry(const Window& w) {
  if (!w.sdl) return;
  const POINT o = ClientOrigin(w);
  const SIZE s = ClientSize(w);
  SDL_SetWindowPosition(w.sdl, o.x, o.y);
  SDL_SetWindowSize(w.sdl, std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy));
}

// The Direct3D stand-in renders with OpenGL into the SDL windows; the pixel format is chosen at
// creation on X11, so every window asks for what a Direct3D 9 device offers, and one GL context
// can be made current on any of them.
void SetGlWindowAttributes() {
  // SDL applies these attributes to OpenGL windows made afterwards, so this must run before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void (*g_pfnSdlWindowDestroyHook)(SDL_Window*) = nullptr;

void DestroySdlWindow(SDL_Window* pWindow) {
  if (!pWindow) return;
  // The hook runs while the SDL window still exists, so its owner can let go of anything tied to
  // it.
  if (g_pfnSdlWindowDestroyHook) g_pfnSdlWindowDestroyHook(pWindow);
  SDL_DestroyWindow(pWindow);
}

SDL_Window* CreateSdlWindow(const Window& w) {
  if (!win32_detail::EnsureSdlVideo()) return nullptr;
  const POINT o = ClientOrigin(w);
  const SIZE s = ClientSize(w);
  // Created hidden; ShowWindow makes it visible after the procedure has handled the creation
  // messages.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if ((w.style & WS_CAPTION) != WS_CAPTION && !(w.style & WS_THICKFRAME)) flags |= SDL_WINDOW_BORDERLESS;
  if (w.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  const std::string title = win32_detail::Utf8FromBig5Text(w.title);
  SetGlWindowAttributes();
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), o.x, o.y, std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy),
                                     flags | SDL_WINDOW_OPENGL);
  // If no OpenGL window can be had, a plain one is tried. When that fails too, the caller gets
  // null and the HWND lives on without an SDL window.
  if (!sdl) sdl = SDL_CreateWindow(title.c_str(), o.x, o.y, std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy), flags);
  return sdl;
}

const char* ButtonLabel(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
  }
}

// MessageBoxA on a desktop: an SDL message box with the same buttons, default and icon.
int SdlMessageBox(HWND hWnd, const char* utf8Text, const char* utf8Caption, UINT uType) {
  if (!win32_detail::EnsureSdlVideo()) return 0;
  int ids[3];
  const int count = GetMessageBoxButtons(uType, ids);
  const int answer = GetMessageBoxDefaultAnswer(uType);
  // Escape answers Cancel (or No), or the only button.
  int escape = count == 1 ? ids[0] : 0;
  // Cancel wins wherever it stands, and No is taken only if nothing was chosen before it.
  // Yes/No/Cancel gives Cancel, Yes/No gives No, and Abort/Retry/Ignore leaves 0, so that box has
  // no Escape button.
  for (int i = 0; i < count; ++i)
    if (ids[i] == IDCANCEL || (ids[i] == IDNO && !escape)) escape = ids[i];
  SDL_MessageBoxButtonData buttons[3];
  for (int i = 0; i < count; ++i) {
    buttons[i].flags = 0;
    if (ids[i] == answer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (ids[i] == escape) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i].buttonid = ids[i];
    buttons[i].text = ButtonLabel(ids[i]);
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags |= SDL_MESSAGEBOX_WARNING; break;
    case MB_ICONASTERISK:
    case MB_ICONQUESTION: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
  }
  const SDL_MessageBoxData data{flags, GetSdlWindow(hWnd), utf8Caption, utf8Text, count, buttons, nullptr};
  int hit = -1;
  if (SDL_ShowMessageBox(&data, &hit) != 0) return 0;  // the box goes to stderr instead
  // SDL reports -1 when the box is closed without a button. That counts as Escape, or as the
  // default button if the box has no Escape answer.
  return hit >= 0 ? hit : (escape ? escape : answer);
}

// On a desktop, message boxes are real boxes from the start of the program.
const bool g_bPresenterInstalled = [] {
  // This runs during static initialization. IsHeadless reads nothing but the environment, so it
  // does not depend on other globals being ready.
  if (!IsHeadless()) SetMessageBoxPresenter(&SdlMessageBox);
  return true;
}();

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // A class needs a real name here; an atom in place of the string is refused, as is null.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The comparison ignores ASCII case, so a name that differs only in case is a duplicate.
  if (FindClass(wc->lpszClassName)) {
    SetLastError(kErrorClassAlreadyExists);
    return 0;
  }
  WindowClass c{wc->lpszClassName, g_nextAtom++, wc->style, wc->lpfnWndProc, wc->hInstance,
                wc->hIcon, wc->hCursor, wc->hbrBackground};
  g_classes.push_back(c);
  return c.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (!c) {
    SetLastError(kErrorCannotFindClass);
    return FALSE;
  }
  // The index comes from the element's distance to the start of the vector. Erasing shifts the
  // later classes down, so other WindowClass pointers go stale.
  g_classes.erase(g_classes.begin() + (c - g_classes.data()));
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (!c) {
    SetLastError(kErrorCannotFindClass);
    return nullptr;
  }
  // Windows gives every overlapped window a caption.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // x alone decides: when it is CW_USEDEFAULT, y is ignored and both become 0. Width decides for
  // height in the same way.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  HWND hWnd = reinterpret_cast<HWND>(g_nextWindowHandle);
  g_nextWindowHandle += 0x10;
  Window w;
  // Everything needed from the class is copied before the first message, since a handler may
  // register a class and move the one c points to.
  w.classStyle = c->style;
  w.proc = c->proc;
  w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
  w.exStyle = exStyle;
  w.instance = instance;
  w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w.title = windowName ? windowName : "";
  w.zOrder = ++g_zCounter;
  if (!IsHeadless()) w.sdl = CreateSdlWindow(w);
  // The entry must exist before WM_NCCREATE, because the procedure can already call functions such
  // as SetWindowLongPtrA with this handle, and those look it up here.
  g_windows[hWnd] = w;

  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // A zero answer refuses the window, which then goes away without WM_DESTROY. A class with a null
  // procedure ends here too, as Send returns 0 for it.
  if (!Send(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Window* dead = Find(hWnd)) {
      DestroySdlWindow(dead->sdl);
      g_windows.erase(hWnd);
    }
    return nullptr;
  }
  if (!IsWindow(hWnd)) return nullptr;
  // From this point a refusal goes through DestroyWindow, so the procedure gets WM_DESTROY and
  // WM_NCDESTROY and can undo what WM_NCCREATE set up.
  if (Send(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hWnd);
    return nullptr;
  }
  if (!IsWindow(hWnd)) return nullptr;
  SendSizeAndMove(hWnd, true, true);
  if (!IsWindow(hWnd)) return nullptr;
  // WS_VISIBLE was stripped from the stored style, so the window is shown here, after it has
  // learned its size and position.
  if (style & WS_VISIBLE) ShowWindow(hWnd, SW_SHOW);
  return IsWindow(hWnd) ? hWnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return FALSE;
  }
  // Stops recursion when a handler calls DestroyWindow again for the same window during the steps
  // below.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->visible) {
    w->visible = false;
    if (w->sdl) SDL_HideWindow(w->sdl);
  }
  if (GetCapture() == hWnd) ReleaseCapture();
  // Done while the entry is still in g_windows, so the window still receives its deactivation and
  // focus messages. WM_DESTROY and WM_NCDESTROY follow, and their handlers can still read the user
  // data.
  if (g_foreground == hWnd) DeactivateApp();
  Send(hWnd, WM_DESTROY, 0, 0);
  Send(hWnd, WM_NCDESTROY, 0, 0);
  // Comes after the last message, so that messages its handlers queued for this window are covered
  // as well.
  win32_detail::ForgetWindowMessages(hWnd);
  if (Window* gone = Find(hWnd)) {
    DestroySdlWindow(gone->sdl);
    g_windows.erase(hWnd);
  }
  if (g_focus == hWnd) g_focus = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->visible ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // The return value tells whether the window was visible before, not whether the call worked.
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (cmdShow == SW_HIDE) {
    if (!w->visible) return wasVisible;
    w->visible = false;
    if (w->sdl) SDL_HideWindow(w->sdl);
    Send(hWnd, WM_SHOWWINDOW, FALSE, 0);
    if (g_foreground == hWnd) DeactivateApp();
    return wasVisible;
  }
  if (!w->visible) {
    Send(hWnd, WM_SHOWWINDOW, TRUE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, so w is fetched again before it is
    // changed.
    if (!(w = Find(hWnd))) return wasVisible;
    w->visible = true;
    w->needsPaint = true;
    if (w->sdl) SDL_ShowWindow(w->sdl);
  }
  const bool minimize = cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_SHOWMINNOACTIVE;
  // SW_SHOW leaves a minimized window minimized; SW_RESTORE or SW_SHOWNORMAL brings it back.
  // Nothing is sent if the state stays the same.
  if (minimize != w->minimized && (minimize || cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL)) {
    w->minimized = minimize;
    if (w->sdl) minimize ? SDL_MinimizeWindow(w->sdl) : SDL_RestoreWindow(w->sdl);
    SendSizeAndMove(hWnd, true, false);
  }
  // SW_SHOWMINIMIZED is not in this list, so it minimizes and still activates, while SW_MINIMIZE
  // does not activate.
  const bool activate = cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWMINNOACTIVE &&
                        cmdShow != SW_MINIMIZE;
  if (activate && IsWindow(hWnd)) Activate(hWnd);
  return wasVisible;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // Sends WM_PAINT at once. The flag is cleared by BeginPaint or ValidateRect, not here, so a
  // handler that calls neither leaves the window due for painting.
  if (w->visible && w->needsPaint) Send(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL) {
  if (!hWnd) {
    // A null handle marks every window. Rectangles are not tracked, so a window is either wholly
    // due for painting or not at all.
    for (auto& [h, w] : g_windows) w.needsPaint = true;
    return TRUE;
  }
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  w->needsPaint = true;
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT*) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  w->needsPaint = false;
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  (void)insertAfter;
  Window* w = Find(hWnd);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return FALSE;
  }
  RECT r = w->rect;
  // Shifting by the difference keeps the size: 0, 0, 100, 50 moved to 20, 30 becomes 20, 30, 120,
  // 80. The size step comes second because it measures from the new corner.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, cx);
    r.bottom = r.top + std::max(0, cy);
  }
  const bool moved = r.left != w->rect.left || r.top != w->rect.top;
  const bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                     (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  // Stored before any message goes out, so handlers that ask for the geometry see the new values.
  // Setting the same geometry again from a handler finds no change and sends nothing.
  w->rect = r;
  if (sized && !(flags & SWP_NOREDRAW)) w->needsPaint = true;
  if (moved || sized) SyncSdlGeometry(*w);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  if (sized || moved) SendSizeAndMove(hWnd, sized, moved);
  if ((flags & SWP_SHOWWINDOW) && IsWindow(hWnd))
    ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// Turns a wanted client rectangle into a window rectangle. With WS_CAPTION and WS_THICKFRAME and
// no menu, 0, 0, 800, 600 becomes -4, -23, 804, 604, and ClientSize of that is 800 by 600 again.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  const RECT f = FrameOf(style, menu, exStyle);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
  Window* w = Find(hWnd);
  if (!w || !rect) return FALSE;
  const SIZE s = ClientSize(*w);
  *rect = RECT{0, 0, s.cx, s.cy};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
  Window* w = Find(hWnd);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
  Window* w = Find(hWnd);
  if (!w || !pt) return FALSE;
  const POINT o = ClientOrigin(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
  Window* w = Find(hWnd);
  if (!w || !pt) return FALSE;
  const POINT o = ClientOrigin(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

HWND GetForegroundWindow() { return g_foreground; }
// No separate active window is kept; it is the foreground window.
HWND GetActiveWindow() { return g_foreground; }
HWND GetFocus() { return g_focus; }

BOOL SetForegroundWindow(HWND hWnd) {
  if (!Find(hWnd)) return FALSE;
  Activate(hWnd);
  return TRUE;
}

HWND SetFocus(HWND hWnd) {
  HWND old = g_focus;
  if (hWnd && !Find(hWnd)) return nullptr;
  // Focus on a window that is not in the foreground goes through Activate, which also sets the
  // focus. The other branch covers the foreground window and null, which takes the focus away but
  // leaves the foreground as it is.
  if (hWnd && hWnd != g_foreground) {
    Activate(hWnd);
  } else if (hWnd != old) {
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    g_focus = hWnd;
    if (hWnd) Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // The title is kept in the caller's bytes and converted to UTF-8 for SDL alone, so
  // GetWindowTextA returns the text as it was set.
  w->title = text ? text : "";
  if (w->sdl) SDL_SetWindowTitle(w->sdl, win32_detail::Utf8FromBig5Text(w->title).c_str());
  return TRUE;
}

int GetWindowTextA(HWND hWnd, LPSTR text, int maxCount) {
  Window* w = Find(hWnd);
  if (!w || !text || maxCount <= 0) return 0;
  // maxCount includes the terminating null: "Hello" with maxCount 4 gives "Hel" and returns 3.
  const int n = std::min<int>(maxCount - 1, static_cast<int>(w->title.size()));
  std::memcpy(text, w->title.data(), static_cast<size_t>(n));
  text[n] = '\0';
  return n;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index) {
  Window* w = Find(hWnd);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return w->exStyle;
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value) {
  Window* w = Find(hWnd);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  const LONG_PTR old = GetWindowLongPtrA(hWnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    // WS_VISIBLE is dropped, so changing the style neither shows nor hides a window; ShowWindow
    // does that. ClientSize and ClientOrigin use the new style from now on, while the window
    // rectangle stays.
    case GWL_STYLE: w->style = static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    // GWLP_HINSTANCE can be read but not set, so it ends here with 0 and no change.
    default: return 0;
  }
  return old;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  Window* w = Find(hWnd);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof(*ps));
  GetClientRect(hWnd, &ps->rcPaint);
  // Clearing the flag here ends the paint request; without it FindWindowToPaint would go on
  // reporting this window.
  w->needsPaint = false;
  // A placeholder device context: nothing draws through GDI onto windows.
  ps->hdc = reinterpret_cast<HDC>(reinterpret_cast<UINT_PTR>(hWnd) | 1);
  return ps->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*) { return Find(hWnd) ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // CreateWindowExA gives up on a zero answer, so procedures that pass this message on depend on
    // TRUE.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND wParam are used by the system and must be masked off
      // before comparing. WM_CLOSE goes through the procedure, so the program can handle it before
      // the default destroys the window.
      if ((wParam & 0xFFF0) == SC_CLOSE) Send(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_MOUSEWHEEL: {
      // Mouse drivers of the time turned an unhandled wheel into scroll-bar lines for the
      // programs that read only WM_VSCROLL; the game's wheel-by-scroll switch relies on it.
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // A movement smaller than one notch still counts as one line. A delta of 360 sends three
      // SB_LINEUP and -240 sends two SB_LINEDOWN; the loop stops if a handler destroys the window.
      const int lines = std::max(1, std::abs(delta) / WHEEL_DELTA);
      for (int i = 0; delta != 0 && i < lines && IsWindow(hWnd); ++i)
        Send(hWnd, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close.
      if (wParam == VK_F4 && (lParam & (1L << 29))) Send(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    default: return 0;
  }
}

HGDIOBJ GetStockObject(int object) {
  if (object < WHITE_BRUSH || object > 19) return nullptr;
  // Placeholder handles: one distinct value per stock object.
  return reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(0x00900000 + object * 0x10));
}

HICON LoadIconA(HINSTANCE, LPCSTR) { return reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x00910000)); }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SDL_DisplayMode mode;
      // Uses the first display. Without video, or if the query fails, the screen is reported as
      // 1024 by 768.
      if (win32_detail::EnsureSdlVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return index == SM_CXSCREEN ? mode.w : mode.h;
      return index == SM_CXSCREEN ? 1024 : 768;
    }
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return kThinBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return kSizeFrame;
    case SM_CYMENU: return kMenuHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 5;
    default: return 0;
  }
}

SDL_Window* GetSdlWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->sdl : nullptr;
}

// The window is not entered in g_windows, so ResetWindows does not destroy it and the caller owns
// it.
SDL_Window* CreateHiddenGlWindow() {
  if (!win32_detail::EnsureSdlVideo()) return nullptr;
  SetGlWindowAttributes();
  return SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_OPENGL);
}

void SetSdlWindowDestroyHook(void (*hook)(SDL_Window*)) { g_pfnSdlWindowDestroyHook = hook; }

bool IsHeadless() {
  const char* forced = std::getenv("WQ7_HEADLESS");
  // Only the exact value "1" forces headless mode. Otherwise one non-empty display variable is
  // enough for a desktop; an empty one counts as unset.
  if (forced && std::strcmp(forced, "1") == 0) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(x11 && *x11) && !(wayland && *wayland);
}

namespace win32_detail {

HWND WindowFromScreenPoint(POINT pt) {
  HWND best = nullptr;
  unsigned long bestZ = 0;
  for (auto& [h, w] : g_windows) {
    if (!w.visible || w.minimized || w.destroying) continue;
    const POINT o = ClientOrigin(w);
    const SIZE s = ClientSize(w);
    const RECT client{o.x, o.y, o.x + s.cx, o.y + s.cy};
    // Only the client area is tested, so a point on the caption or frame does not hit the window.
    // Where windows overlap, the highest zOrder wins, which is the one activated or created last.
    if (PtInRect(&client, pt) && (!best || w.zOrder > bestZ)) {
      best = h;
      bestZ = w.zOrder;
    }
  }
  return best;
}

HWND WindowFromSdlId(unsigned int sdlWindowId) {
  for (auto& [h, w] : g_windows)
    if (w.sdl && SDL_GetWindowID(w.sdl) == sdlWindowId) return h;
  return nullptr;
}

UINT ClassStyleOf(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->classStyle : 0;
}

HWND FindWindowToPaint(HWND filter) {
  for (auto& [h, w] : g_windows) {
    // A null filter accepts any window. The map is ordered by handle, so older windows are found
    // first.
    if (filter && filter != h) continue;
    if (w.visible && !w.minimized && w.needsPaint && !w.destroying) return h;
  }
  return nullptr;
}

void OnSdlWindowMoved(HWND hWnd, int clientX, int clientY) {
  Window* w = Find(hWnd);
  if (!w) return;
  const POINT o = ClientOrigin(*w);
  // SyncSdlGeometry also moves the SDL window, and SDL reports that back. The stored origin
  // already matches then, so WM_MOVE is not sent twice.
  if (o.x == clientX && o.y == clientY) return;
  OffsetRect(&w->rect, clientX - o.x, clientY - o.y);
  SendSizeAndMove(hWnd, false, true);
}

void OnSdlWindowResized(HWND hWnd, int width, int height) {
  Window* w = Find(hWnd);
  if (!w) return;
  const SIZE s = ClientSize(*w);
  if (s.cx == width && s.cy == height) return;
  // Adds the difference rather than the new size, which keeps the frame. A client area going from
  // 634 by 455 to 700 by 500 adds 66 to right and 45 to bottom.
  w->rect.right += width - s.cx;
  w->rect.bottom += height - s.cy;
  w->needsPaint = true;
  SendSizeAndMove(hWnd, true, false);
}

void OnSdlWindowMinimized(HWND hWnd, bool minimized) {
  Window* w = Find(hWnd);
  if (!w || w->minimized == minimized) return;
  w->minimized = minimized;
  if (!minimized) w->needsPaint = true;
  SendSizeAndMove(hWnd, true, false);
}

void OnSdlFocus(HWND hWnd, bool gained) {
  if (!Find(hWnd)) return;
  if (gained)
    Activate(hWnd);
  else if (g_foreground == hWnd)
    DeactivateApp();
}

bool EnsureSdlVideo() {
  if (IsHeadless()) return false;
  // Video starts on first need. A failure is stored as -1 and not tried again until
  // ShutdownSdlVideo sets the state back to 0. The hint must come before SDL_InitSubSystem, since
  // that is when SDL installs its signal handlers.
  if (g_sdlVideoState == 0) {
    // Ctrl+C and SIGTERM end the program as for any console program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    g_sdlVideoState = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : -1;
    if (g_sdlVideoState == 1) {
      // Takes over the lock keys as they are at startup, because no key event tells of a Caps Lock
      // or Num Lock that was already on.
      const SDL_Keymod mods = SDL_GetModState();
      SetLockKeys((mods & KMOD_CAPS) != 0, (mods & KMOD_NUM) != 0);
      SDL_StartTextInput();
    }
  }
  return g_sdlVideoState == 1;
}

// Drops all windows and classes without sending any message, so procedures do not see WM_DESTROY.
// The handle and atom counters keep their values.
void ResetWindows() {
  for (auto& [h, w] : g_windows)
    DestroySdlWindow(w.sdl);
  g_windows.clear();
  g_classes.clear();
  g_foreground = g_focus = nullptr;
  g_appActive = false;
}

void ShutdownSdlVideo() {
  // SDL_Quit also lets go of what SDL's helpers hold.
  if (g_sdlVideoState == 1) SDL_Quit();
  // The next EnsureSdlVideo starts SDL afresh. SDL_Quit destroys remaining SDL windows, so
  // ResetWindows belongs before this call; otherwise g_windows would keep pointers to dead
  // windows.
  g_sdlVideoState = 0;
}

}  // namespace win32_detail
