// The thread's message queue of the Win32 stand-in: posting, sending, peeking and getting
// messages, TranslateMessage (WM_CHAR from key messages) and DispatchMessageA, timers
// (WM_TIMER by due time, clocked by timeGetTime), and the pump that turns SDL events into
// Windows messages with Windows numbering and parameter packing. Retrieval order is
// Windows': posted and input messages in arrival order, then WM_QUIT, then WM_PAINT, then
// WM_TIMER. The game's main loop and every window procedure use it.
#pragma once

#include "platform/win32/win_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSELAST 0x020D
#define WM_CAPTURECHANGED 0x0215
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE states, WM_SIZE kinds, WM_SYSCOMMAND commands, scroll codes.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

// Mouse key-state flags in the wParam of mouse messages; wheel and X-button words.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
#define WHEEL_DELTA 120
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))
#define GET_XBUTTON_WPARAM(wp) (HIWORD(wp))

// PeekMessage flags.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// Takes the first message for the window (null: any window and thread messages;
// (HWND)-1: thread messages only) in [filterMin, filterMax] (0, 0: all). On a desktop it
// first turns waiting SDL events into messages.
BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits for a message; FALSE for WM_QUIT, TRUE otherwise. Headless it waits only for timers
// and for messages posted from other threads.
BOOL GetMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
// Posts WM_CHAR (WM_SYSCHAR) for WM_KEYDOWN (WM_SYSKEYDOWN) of a key that types a character
// with the current Shift, Ctrl and Caps Lock state (US layout); true for any key message.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (or, for WM_TIMER with a timer procedure, that procedure).
LRESULT DispatchMessageA(const MSG* msg);
// Safe from any thread.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Stop requests from outside (Ctrl+C, SIGTERM). Once a handler is set, either signal makes the
// next PeekMessageA or GetMessageA on the thread that takes messages call it with the signal's
// number, outside any lock: the program ends itself there as its user's quit does. A second
// signal of the same kind before that ends the process at once (the default action), so that a
// program stuck outside its message loop can still be stopped. Null puts the defaults back.
void SetStopRequestHandler(void (*handler)(int signal));
// Cursor position (screen, x low word, y high word) and time of the last message retrieved.
DWORD GetMessagePos();
LONG GetMessageTime();
UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR idEvent);
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define PostMessage PostMessageA
#define SendMessage SendMessageA

// Stand-in internals shared with the window and input code.
namespace win32_detail {
// What retrieving a queued input message does to the thread's key state (GetKeyState).
struct KeyStateChange {
  int vk = 0;       // generic key (VK_SHIFT), 0 for none
  int vkSided = 0;  // left/right key (VK_LSHIFT), 0 for none
  bool down = false;
};
// Posts an input message stamped with the current time and cursor position; mouse moves
// for the same window replace a waiting move, as Windows coalesces them.
void PostInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, const KeyStateChange& change);
// Drops the window's queued messages and timers.
void ForgetWindowMessages(HWND hWnd);
// Empties the queue, the quit flag and the timers (for tests).
void ResetMessageQueue();
}  // namespace win32_detail
