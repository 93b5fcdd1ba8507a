// The message queue, the timers, and the SDL event pump.
#include "platform/win32/win_message.h"

#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The key change travels with its message and is applied only when that message is removed, so the
// key state follows the messages the program has taken, not the keys as they are now.
struct Entry {
  MSG msg;
  win32_detail::KeyStateChange change;
};

// Timers never put entries in a queue: PeekMessageA makes a WM_TIMER on the spot from a record
// whose due time has come.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD due;
  unsigned long seq;
};

// Posted messages may come from other threads; everything else belongs to the thread that
// runs the windows.
std::mutex g_mutex;
// Wakes the wait GetMessageA uses when there is no SDL video; the SDL wait does not listen to it.
std::condition_variable g_posted;
std::deque<Entry> g_postedQueue;  // PostMessage, and the WM_CHAR of TranslateMessage
std::deque<Entry> g_inputQueue;   // keyboard, mouse and typed text
// The quit is a flag and not a queue entry, so that messages still queued are handed out before
// it.
bool g_quitPending = false;

// The signal of a stop request not yet handled (0: none), set by the signal handler.
volatile sig_atomic_t g_nStopSignal = 0;
void (*g_pfnStopHandler)(int) = nullptr;

// Only stores the number, as little else is allowed inside a signal handler; HandleStopRequest
// does the work later on the message thread.
void OnStopSignal(int signal) { g_nStopSignal = signal; }

// Runs the program's stop handler for a signal that came since the last call.
void HandleStopRequest() {
  const int signal = g_nStopSignal;
  if (signal == 0 || !g_pfnStopHandler) return;
  // Cleared before the call, so that a signal arriving while the handler runs is kept for the next
  // call.
  g_nStopSignal = 0;
  g_pfnStopHandler(signal);
}
int g_quitCode = 0;
std::vector<Timer> g_timers;
unsigned long g_timerSeq = 0;
UINT_PTR g_nextThreadTimer = 1;
DWORD g_lastMessagePos = 0;
LONG g_lastMessageTime = 0;

// Key state applied when a key message is taken off the queue (GetKeyState's view).
void ApplyKeyChange(const win32_detail::KeyStateChange& change);

POINT CursorNow() {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  return pt;
}

bool WindowMatches(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  // The filter -1 asks for thread messages, which are the ones without a window.
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return msgWnd == nullptr;
  return msgWnd == filter;
}

bool RangeMatches(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// The caller holds g_mutex. The oldest matching entry is taken, even from the middle of the queue,
// and the others keep their order.
bool TakeFrom(std::deque<Entry>& queue, LPMSG out, HWND hWnd, UINT lo, UINT hi, bool remove) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!WindowMatches(it->msg.hwnd, hWnd) || !RangeMatches(it->msg.message, lo, hi)) continue;
    *out = it->msg;
    if (remove) {
      // Copied first, because erase invalidates the iterator.
      const auto change = it->change;
      queue.erase(it);
      ApplyKeyChange(change);
    }
    return true;
  }
  return false;
}

// The signed difference stays right when the millisecond clock wraps: with now 0xFFFFFFFB and due
// 5 it is -10, so the timer still has 10 ms to go, where a plain now >= due would fire it at once.
bool Due(DWORD now, DWORD due) { return static_cast<LONG>(now - due) >= 0; }

Timer* NextDueTimer(HWND hWnd, DWORD now) {
  Timer* best = nullptr;
  for (auto& t : g_timers) {
    if (!WindowMatches(t.hwnd, hWnd) || !Due(now, t.due)) continue;
    // The earliest due time wins, again by signed difference; of two due at the same moment, the
    // one set first goes first.
    if (!best || static_cast<LONG>(t.due - best->due) < 0 || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  return best;
}

// Milliseconds until the next timer is due (capped), for GetMessageA's wait.
DWORD WaitBudget(HWND hWnd) {
  // The cap also bounds the delay of what does not end the wait: a message posted from another
  // thread during the SDL wait, or one posted just before the wait began, is seen after about 10
  // ms at most.
  DWORD budget = 10;
  const DWORD now = timeGetTime();
  for (auto& t : g_timers) {
    if (!WindowMatches(t.hwnd, hWnd)) continue;
    const LONG left = static_cast<LONG>(t.due - now);
    budget = std::min<DWORD>(budget, left <= 0 ? 0 : static_cast<DWORD>(left));
  }
  return budget;
}

int SdlButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

void MoveToSdlPoint(Uint32 windowId, int x, int y, int dx, int dy) {
  HWND hWnd = win32_detail::WindowFromSdlId(windowId);
  if (!hWnd) return;
  POINT pt{x, y};
  ClientToScreen(hWnd, &pt);
  POINT now = CursorNow();
  // Relative motion counts even if the cursor stays where it is. A button event passes 0, 0, so a
  // click at the current position adds no move.
  if (pt.x != now.x || pt.y != now.y || dx || dy) win32_detail::DeviceMouseMove(pt.x, pt.y, dx, dy);
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  HWND hWnd = win32_detail::WindowFromSdlId(e.windowID);
  if (!hWnd) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: win32_detail::OnSdlWindowMoved(hWnd, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: win32_detail::OnSdlWindowResized(hWnd, e.data1, e.data2); break;
    // Only marks the window; the WM_PAINT itself comes from PeekMessageA once no queued message
    // matches.
    case SDL_WINDOWEVENT_EXPOSED: InvalidateRect(hWnd, nullptr, FALSE); break;
    case SDL_WINDOWEVENT_MINIMIZED: win32_detail::OnSdlWindowMinimized(hWnd, true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: win32_detail::OnSdlWindowMinimized(hWnd, false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: win32_detail::OnSdlFocus(hWnd, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: win32_detail::OnSdlFocus(hWnd, false); break;
    case SDL_WINDOWEVENT_CLOSE: {
      // The close box, as the window frame reports it.
      const POINT pt = CursorNow();
      // Posted as a command, so that the window procedure decides what closing means.
      PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y));
      break;
    }
    default: break;
  }
}

// Turns waiting SDL events into messages and state (desktop only).
void PumpSdlEvents() {
  if (IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        win32_detail::KeyInfo key;
        if (win32_detail::KeyInfoFromSdlScancode(e.key.keysym.scancode, key))
          win32_detail::DeviceKey(key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      }
      case SDL_TEXTINPUT: {
        // ASCII arrives through TranslateMessage from the key messages; only what an input
        // method composes comes as text.
        std::string wide;
        // In UTF-8 every byte of a character beyond ASCII is 0x80 or more, so testing byte by byte
        // keeps whole characters: 61 C3 A9 leaves C3 A9.
        for (const char* p = e.text.text; *p; ++p)
          if (static_cast<unsigned char>(*p) >= 0x80) wide += *p;
        if (!wide.empty()) win32_detail::DeviceText(wide.c_str());
        break;
      }
      case SDL_MOUSEMOTION:
        MoveToSdlPoint(e.motion.windowID, e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // The cursor is moved before the button is reported, so that the click is stamped with the
        // place where it happened.
        MoveToSdlPoint(e.button.windowID, e.button.x, e.button.y, 0, 0);
        const int button = SdlButtonIndex(e.button.button);
        if (button >= 0) win32_detail::DeviceMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Two notches give 240; a purely horizontal scroll has y 0 and gives nothing.
        if (notches) win32_detail::DeviceMouseWheel(notches * WHEEL_DELTA);
        break;
      }
      case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
      default: break;
    }
  }
}

void ApplyKeyChange(const win32_detail::KeyStateChange& change) {
  // Posted messages and mouse moves may carry no key change, which is vk 0. A sided key updates
  // both its generic and its left or right entry.
  if (!change.vk) return;
  win32_detail::ApplySyncKey(change.vk, change.down);
  if (change.vkSided) win32_detail::ApplySyncKey(change.vkSided, change.down);
}

}  // namespace

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  // Both calls run before the lock is taken: the stop handler may call PostQuitMessage and the
  // close box posts a message, and g_mutex is not recursive. A quit posted by the handler can be
  // returned by this same call.
  HandleStopRequest();
  PumpSdlEvents();
  const bool remove = (removeMsg & PM_REMOVE) != 0;
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The posted queue is searched first, so the WM_CHAR that TranslateMessage posts for one key
    // comes out before the next key waiting in the input queue.
    found = TakeFrom(g_postedQueue, msg, hWnd, filterMin, filterMax, remove) ||
            TakeFrom(g_inputQueue, msg, hWnd, filterMin, filterMax, remove);
    // The quit belongs to no window, so only the message range is tested, not hWnd.
    if (!found && g_quitPending && RangeMatches(WM_QUIT, filterMin, filterMax)) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, timeGetTime(), CursorNow()};
      if (remove) g_quitPending = false;
      found = true;
    }
  }
  if (!found && RangeMatches(WM_PAINT, filterMin, filterMax)) {
    const HWND filter = hWnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) ? nullptr : hWnd;
    // This fails only for hWnd -1, which wants thread messages, and a paint always has a window.
    if (!(hWnd && !filter)) {
      // Nothing is taken off here, even with PM_REMOVE; whether a window still needs painting is
      // FindWindowToPaint's answer at each call.
      if (HWND paint = win32_detail::FindWindowToPaint(filter)) {
        *msg = MSG{paint, WM_PAINT, 0, 0, timeGetTime(), CursorNow()};
        found = true;
      }
    }
  }
  if (!found && RangeMatches(WM_TIMER, filterMin, filterMax)) {
    const DWORD now = timeGetTime();
    if (Timer* t = NextDueTimer(hWnd, now)) {
      *msg = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), now, CursorNow()};
      // The next time counts from now, so missed periods are not made up: a 10 ms timer due at 100
      // but taken at 135 gives one message and is next due at 145. A mere peek leaves it due.
      if (remove) t->due = now + t->elapse;
      found = true;
    }
  }
  // A peek without removal does not change what GetMessagePos and GetMessageTime report.
  if (found && remove) {
    g_lastMessagePos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(msg->pt.x), static_cast<WORD>(msg->pt.y)));
    g_lastMessageTime = static_cast<LONG>(msg->time);
  }
  return found ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    if (PeekMessageA(msg, hWnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    const DWORD budget = WaitBudget(hWnd);
    if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) {
      // The null event leaves what arrived in SDL's queue for the next pump. At least 1 ms is
      // waited, as a due timer outside the message range would hold the budget at 0 and make the
      // loop spin.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<DWORD>(budget, 1)));
    } else {
      std::unique_lock<std::mutex> lock(g_mutex);
      // No condition is tested on waking: a spurious wake merely costs one more peek.
      g_posted.wait_for(lock, std::chrono::milliseconds(std::max<DWORD>(budget, 1)));
    }
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  const UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  BYTE state[256];
  GetKeyboardState(state);
  const int ch = win32_detail::CharFromKey(static_cast<int>(msg->wParam), state);
  if (ch) PostMessageA(msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // Comes before the window check, because a thread timer has a procedure but no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, timeGetTime());
    return 0;
  }
  // The window may have been destroyed since the message was posted.
  if (!msg->hwnd || !IsWindow(msg->hwnd)) return 0;
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(msg->hwnd, GWLP_WNDPROC));
  return CallWindowProcA(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // IsWindow is not safe from other threads; a message for a window that is gone is
  // dropped when the window's messages are forgotten or when dispatched.
  const MSG m{hWnd, msg, wParam, lParam, timeGetTime(), CursorNow()};
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The empty change means that a posted WM_KEYDOWN leaves the key state alone, unlike one from
    // PostInputMessage.
    g_postedQueue.push_back(Entry{m, {}});
  }
  g_posted.notify_all();
  return TRUE;
}

// Calls the procedure directly on the calling thread, past the queue, so the result is there on
// return.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return 0;
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
  return CallWindowProcA(proc, hWnd, msg, wParam, lParam);
}

void SetStopRequestHandler(void (*handler)(int)) {
  // Handler and flag are set before the signals are hooked, so a signal caught right afterwards is
  // not wiped by the reset.
  g_pfnStopHandler = handler;
  g_nStopSignal = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler ? &OnStopSignal : SIG_DFL;
  // Caught once: the disposition falls back to the default as the handler runs.
  action.sa_flags = handler ? SA_RESTART | SA_RESETHAND : 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quitPending = true;
    g_quitCode = exitCode;
  }
  g_posted.notify_all();
}

DWORD GetMessagePos() { return g_lastMessagePos; }
LONG GetMessageTime() { return g_lastMessageTime; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc) {
  if (hWnd && !IsWindow(hWnd)) return 0;
  // An elapse of 0 becomes 10 ms.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  if (!hWnd) {
    // A thread timer: an id of its own unless an existing one is being reset.
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return !t.hwnd && idEvent && t.id == idEvent; });
    // An id the caller made up is not kept: with no thread timer 7, asking for 7 on a fresh queue
    // returns 1, and that is the id KillTimer needs.
    if (it == g_timers.end()) idEvent = g_nextThreadTimer++;
  }
  const DWORD due = timeGetTime() + elapse;
  for (auto& t : g_timers) {
    if (t.hwnd == hWnd && t.id == idEvent) {
      // The new sequence number puts a reset timer behind others due at the same moment.
      t = Timer{hWnd, idEvent, elapse, timerFunc, due, ++g_timerSeq};
      // Zero would read as failure, so a window timer with id 0 reports 1; its record and its
      // WM_TIMER keep id 0.
      return hWnd ? (idEvent ? idEvent : 1) : idEvent;
    }
  }
  g_timers.push_back(Timer{hWnd, idEvent, elapse, timerFunc, due, ++g_timerSeq});
  return hWnd ? (idEvent ? idEvent : 1) : idEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR idEvent) {
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == idEvent; });
  if (it == g_timers.end()) return FALSE;
  // No WM_TIMER can be left waiting, since none is ever queued by the timer itself.
  g_timers.erase(it);
  return TRUE;
}

namespace win32_detail {

void PostInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, const KeyStateChange& change) {
  const MSG m{hWnd, msg, wParam, lParam, timeGetTime(), CursorNow()};
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the newest entry is replaced, and only with the same window and the same wParam, so a
    // move never passes a click or key queued after the older move.
    if (msg == WM_MOUSEMOVE && !g_inputQueue.empty()) {
      Entry& last = g_inputQueue.back();
      if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == hWnd && last.msg.wParam == wParam) {
        last.msg = m;
        return;
      }
    }
    g_inputQueue.push_back(Entry{m, change});
  }
  g_posted.notify_all();
}

void ForgetWindowMessages(HWND hWnd) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto gone = [&](const Entry& e) { return e.msg.hwnd == hWnd; };
    // Key changes of dropped input still reach the key state, as the keys did go up or down.
    for (const auto& e : g_inputQueue)
      if (gone(e)) ApplyKeyChange(e.change);
    g_postedQueue.erase(std::remove_if(g_postedQueue.begin(), g_postedQueue.end(), gone), g_postedQueue.end());
    g_inputQueue.erase(std::remove_if(g_inputQueue.begin(), g_inputQueue.end(), gone), g_inputQueue.end());
  }
  // Done outside the lock, as timers belong to the window thread alone.
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hWnd; }),
                 g_timers.end());
}

void ResetMessageQueue() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_postedQueue.clear();
  g_inputQueue.clear();
  g_quitPending = false;
  g_quitCode = 0;
  // g_timerSeq runs on, since only the order of its values matters.
  g_timers.clear();
  g_nextThreadTimer = 1;
  g_lastMessagePos = 0;
  g_lastMessageTime = 0;
}

}  // namespace win32_detail
