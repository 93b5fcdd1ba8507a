// Top-level windows of the Win32 stand-in: classes, creation and destruction, placement,
// titles, painting and the default window procedure. On a desktop every window gets one SDL
// window (client area only; the frame metrics below are Windows' classic ones so that the
// rectangle arithmetic of the game holds); headless, windows exist without SDL windows.
// The engine's window layer and the game shell call these; the Direct3D stand-in finds the
// SDL window of a window handle through GetSdlWindow.
#pragma once

#include "platform/win32/win_message.h"
#include "platform/win32/win_types.h"

struct SDL_Window;

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_APPWINDOW 0x00040000L
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos flags and insert-after handles.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))

// GetWindowLongPtr indices.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// GetSystemMetrics indices used by the frame arithmetic and the input code.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CYCAPTION 4
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYMENU 15
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_MOUSEPRESENT 19
#define SM_CMOUSEBUTTONS 43
#define SM_MOUSEWHEELPRESENT 75

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using WNDCLASSEX = WNDCLASSEXA;

// lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Classes. A class name is compared without regard to ASCII case, as Windows does.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE hInstance);
#define RegisterClassEx RegisterClassExA

// Windows. Only top-level windows exist (a parent is accepted and ignored). Creation sends
// WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE; WS_VISIBLE shows the window at once.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindowEx CreateWindowExA
// Sends WM_DESTROY and WM_NCDESTROY, kills the window's timers and drops its queued messages.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
// Showing a window activates it (WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS) unless the command
// says not to; returns whether it was visible before.
BOOL ShowWindow(HWND hWnd, int cmdShow);
// Sends WM_PAINT at once when the window has an invalid area.
BOOL UpdateWindow(HWND hWnd);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hWnd, const RECT* rect);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
// Grows a client rectangle to the window rectangle of the style (caption 19, fixed frame 3,
// sizing frame 4, thin border 1, menu 19 pixels).
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetActiveWindow();
HWND GetFocus();
HWND SetFocus(HWND hWnd);
// The title is Big5 (code page 950); the SDL window shows it converted to UTF-8.
BOOL SetWindowTextA(HWND hWnd, LPCSTR text);
int GetWindowTextA(HWND hWnd, LPSTR text, int maxCount);
#define SetWindowText SetWindowTextA
LONG_PTR GetWindowLongPtrA(HWND hWnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value);
// Calls the procedure (or nothing for a null one) and returns its result.
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
// WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; Alt+F4 sends
// WM_SYSCOMMAND SC_CLOSE; WM_PAINT validates; WM_NCCREATE answers TRUE; WM_MOUSEWHEEL sends
// one WM_VSCROLL SB_LINEUP (away from the user) or SB_LINEDOWN per notch, as the mouse
// drivers of the time did for programs that read only scroll messages; all else 0.
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define DefWindowProc DefWindowProcA
HGDIOBJ GetStockObject(int object);
// Icons: there are no resources; any icon request yields one placeholder handle.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
#define LoadIcon LoadIconA
int GetSystemMetrics(int index);

// The SDL window of a window handle; nullptr when headless or for an unknown handle.
SDL_Window* GetSdlWindow(HWND hWnd);
// True with neither DISPLAY nor WAYLAND_DISPLAY set, or with WQ7_HEADLESS=1.
bool IsHeadless();
// On a desktop: a hidden 1x1 SDL window with the pixel format of the windows' SDL windows, on
// which the Direct3D stand-in keeps its GL context while no device window is presented to.
// Null when headless or when SDL cannot make it. The caller destroys it.
SDL_Window* CreateHiddenGlWindow();
// Called with each SDL window just before it is destroyed (the Direct3D stand-in moves its GL
// context off it); one hook, null to remove.
void SetSdlWindowDestroyHook(void (*hook)(SDL_Window* pWindow));

// Stand-in internals shared with the message and input code.
namespace win32_detail {
// The window whose client area contains the screen point (topmost visible first), or null.
HWND WindowFromScreenPoint(POINT pt);
// The window of an SDL window id, or null.
HWND WindowFromSdlId(unsigned int sdlWindowId);
// Class style of the window (0 for an unknown one).
UINT ClassStyleOf(HWND hWnd);
// The first visible window that needs painting and passes the filter (null filter = any).
HWND FindWindowToPaint(HWND filter);
// Called by the SDL event pump: the desktop moved, resized, exposed, (de)activated or
// asked to close a window.
void OnSdlWindowMoved(HWND hWnd, int clientX, int clientY);
void OnSdlWindowResized(HWND hWnd, int width, int height);
void OnSdlWindowMinimized(HWND hWnd, bool minimized);
void OnSdlFocus(HWND hWnd, bool gained);
// Brings SDL's video subsystem up on first use (desktop only); false when it cannot start.
bool EnsureSdlVideo();
// Forgets every window and class (for tests); destroys SDL windows.
void ResetWindows();
// Shuts SDL down if this code started its video (for tests).
void ShutdownSdlVideo();
}  // namespace win32_detail
