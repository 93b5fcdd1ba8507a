/*
 * Checks that scripted keys, mouse moves, timers, SDL events and process signals come out of the
 * Win32 message calls in the order and packing Windows programs expect. Most tests make a window,
 * script input, let Pump() drain the queue and then read s_received, the shared record of what the
 * window procedure got. Tests about queue order, filters or timers call PeekMessageA or
 * GetMessageA themselves and inspect the MSG. The last two groups go further out: one feeds SDL's
 * own event queue under a changed environment, the other raises real signals at the test process.
 */
#include "tests/platform/win32/win_window_fixture.h"

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using KeyMessages = Win32WindowTest;

TEST_F(KeyMessages, PressAndReleaseGiveKeyDownCharKeyUp) {
  HWND hWnd = MakeWindow();
  ScriptKeyPress('A');
  Pump();
  ASSERT_EQ(s_received.size(), 3u);
  EXPECT_EQ(s_received[0].msg, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(s_received[0].wParam, static_cast<WPARAM>('A'));
  // The lParam holds the repeat count in bits 0-15, the scan code in bits 16-23 and the extended
  // flag in bit 24, so 0x001E0001 is scan 0x1E pressed once.
  EXPECT_EQ(static_cast<DWORD>(s_received[0].lParam), 0x001E0001u);  // repeat 1, scan 0x1E
  EXPECT_EQ(s_received[1].msg, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(s_received[1].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(s_received[1].lParam, s_received[0].lParam);
  EXPECT_EQ(s_received[2].msg, static_cast<UINT>(WM_KEYUP));
  // A release sets bits 30 and 31 on top of the press value: 0xC0000000 + 0x001E0001 = 0xC01E0001.
  EXPECT_EQ(static_cast<DWORD>(s_received[2].lParam), 0xC01E0001u);  // previous-state and transition bits
  (void)hWnd;
}

TEST_F(KeyMessages, ParametersFollowWindowsPacking) {
  MakeWindow();
  struct Case {
    int vk;
    bool extended;
    DWORD downLParam;
    int ch;
  } cases[] = {
      {VK_RETURN, false, 0x001C0001u, '\r'},
      {VK_RETURN, true, 0x011C0001u, '\r'},  // keypad Enter: extended bit
      {VK_ESCAPE, false, 0x00010001u, 27},
      {VK_SPACE, false, 0x00390001u, ' '},
      {VK_PRIOR, false, 0x01490001u, 0},     // Page Up: scan 0x49, extended
      {VK_LEFT, false, 0x014B0001u, 0},
      {VK_F8, false, 0x00420001u, 0},
      {VK_OEM_COMMA, false, 0x00330001u, ','},
  };
  // Clearing s_received per case keeps the indexes below relative to one key press. A key that
  // types gives three messages (down, char, up) and one that does not gives two, so the count
  // alone tells the kinds apart; ch 0 in the table marks the second kind.
  for (const auto& c : cases) {
    s_received.clear();
    ScriptKeyPress(c.vk, c.extended);
    Pump();
    ASSERT_GE(s_received.size(), 2u) << c.vk;
    EXPECT_EQ(s_received[0].msg, static_cast<UINT>(WM_KEYDOWN)) << c.vk;
    EXPECT_EQ(s_received[0].wParam, static_cast<WPARAM>(c.vk));
    EXPECT_EQ(static_cast<DWORD>(s_received[0].lParam), c.downLParam) << c.vk;
    const bool typed = s_received.size() == 3;
    EXPECT_EQ(typed, c.ch != 0) << c.vk;
    if (typed) {
      EXPECT_EQ(s_received[1].wParam, static_cast<WPARAM>(c.ch)) << c.vk;
    }
  }
}

// The whole sequence is scripted before the single Pump(), when every modifier is already up
// again. The expected results therefore need each key translated with the modifier state at its
// own place in the queue, not with the final state.
TEST_F(KeyMessages, ShiftCtrlAndAltChangeTheMessages) {
  MakeWindow();
  ScriptKey(VK_SHIFT, true);
  ScriptKeyPress('1');
  ScriptKey(VK_SHIFT, false);
  ScriptKey(VK_CONTROL, true);
  ScriptKeyPress('C');
  ScriptKey(VK_CONTROL, false);
  ScriptKey(VK_MENU, true);
  ScriptKeyPress(VK_F4);
  ScriptKey(VK_MENU, false);
  Pump();
  std::vector<std::pair<UINT, WPARAM>> chars, sys;
  for (const auto& r : s_received) {
    // Shift, Ctrl, Alt and F4 type nothing, so just '1' and 'C' may add an entry here; a stray
    // WM_SYSCHAR from Alt+F4 would raise the count to 3.
    if (r.msg == WM_CHAR || r.msg == WM_SYSCHAR) chars.push_back({r.msg, r.wParam});
    if (r.msg == WM_SYSKEYDOWN) sys.push_back({r.msg, r.wParam});
  }
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].second, static_cast<WPARAM>('!'));
  // Ctrl with a letter gives the control code, the low five bits of the letter: 'C' is 0x43, and
  // 0x43 & 0x1F = 3.
  EXPECT_EQ(chars[1].second, 3u);  // Ctrl+C
  ASSERT_EQ(sys.size(), 2u);       // Alt, then F4 with Alt held
  EXPECT_EQ(sys[1].second, static_cast<WPARAM>(VK_F4));
  // Alt+F4 reaches the window as a close request through DefWindowProcA.
  const auto all = MessagesOnly();
  EXPECT_NE(std::find(all.begin(), all.end(), static_cast<UINT>(WM_CLOSE)), all.end());
}

// Two views of the keyboard are compared: GetAsyncKeyState changes as soon as the key is scripted,
// GetKeyState only once the key message has been taken out. The low bit of GetKeyState is the
// toggle and the high bit is "down", which makes the SHORT negative; hence the LT and GE
// comparisons with 0 further on.
TEST_F(KeyMessages, GetKeyStateFollowsTheQueueAndToggles) {
  MakeWindow();
  ScriptKey(VK_CAPITAL, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);  // not yet taken from the queue
  EXPECT_NE(GetAsyncKeyState(VK_CAPITAL) & 0x8000, 0);
  Pump();
  EXPECT_EQ(static_cast<WORD>(GetKeyState(VK_CAPITAL)), 0xFF81);  // down and toggled on
  ScriptKey(VK_CAPITAL, false);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);  // up, still on
  // The second full press flips the toggle back, so the state runs 0, 0xFF81, 1 and then 0 again.
  ScriptKeyPress(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);

  ScriptKey(VK_RSHIFT, true);
  Pump();
  // A sided key also drives the common code: right Shift down makes VK_SHIFT read as down, while
  // VK_LSHIFT must stay up.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
  BYTE state[256];
  GetKeyboardState(state);
  EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
  ScriptKey(VK_RSHIFT, false);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// ScriptText names the characters wanted, not the keys, so Caps Lock being on must not turn "aB"
// into "Ab" or "AB".
TEST_F(KeyMessages, CapsLockTypesCapitals) {
  MakeWindow();
  ScriptKeyPress(VK_CAPITAL);
  Pump();
  // Drops the messages of the Caps Lock press itself, leaving those of the text.
  s_received.clear();
  ScriptText("aB");
  Pump();
  std::string typed;
  for (const auto& r : s_received)
    if (r.msg == WM_CHAR) typed += static_cast<char>(r.wParam);
  EXPECT_EQ(typed, "aB");
}

// One character outside ASCII becomes two WM_CHAR messages, one per Big5 byte, lead byte first.
// The count of exactly 2 also shows that no key down or key up goes with such text.
TEST_F(KeyMessages, NonAsciiTextArrivesAsBig5Bytes) {
  MakeWindow();
  ScriptText("\xE9\x9B\xB2");  // U+96F2 "cloud", Big5 B6 B3
  Pump();
  ASSERT_EQ(s_received.size(), 2u);
  EXPECT_EQ(s_received[0].msg, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(s_received[0].wParam, 0xB6u);
  EXPECT_EQ(s_received[1].wParam, 0xB3u);
}

TEST_F(KeyMessages, AutoRepeatSetsThePreviousStateBit) {
  MakeWindow();
  ScriptKey(VK_DOWN, true);
  // A second press with no release between is what a held key looks like. The Down arrow types no
  // character, so exactly two messages arrive, and bit 30 is what tells them apart.
  ScriptKey(VK_DOWN, true);
  Pump();
  ASSERT_EQ(s_received.size(), 2u);
  EXPECT_EQ(static_cast<DWORD>(s_received[0].lParam) >> 30, 0u);
  EXPECT_EQ((static_cast<DWORD>(s_received[1].lParam) >> 30) & 1, 1u);
}

using MessageQueue = Win32WindowTest;

// Work is created in nearly the reverse of the order expected, so the result can come only from
// the queue's priorities: posted messages, input, quit, paint, timers.
TEST_F(MessageQueue, PostedBeforeInputThenQuitPaintAndTimers) {
  HWND hWnd = MakeWindow();
  InvalidateRect(hWnd, nullptr, FALSE);
  SetTimer(hWnd, 7, 10, nullptr);
  AdvanceTestClock(10);
  ScriptKey('X', true);
  PostMessageA(hWnd, WM_USER, 1, 2);
  PostQuitMessage(3);
  std::vector<UINT> order;
  MSG msg;
  // No TranslateMessage call is made, so 'X' adds no WM_CHAR to the order. PeekMessageA returns
  // TRUE for WM_QUIT too, unlike GetMessageA, and the loop can go on to the paint message.
  for (int i = 0; i < 4 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      EXPECT_EQ(msg.wParam, 3u);
    }
    // Dispatching matters for WM_PAINT: an area left invalid would give WM_PAINT again and keep
    // the timer message back.
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_QUIT, WM_PAINT}));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // painted now; the timer is left
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageQueue, FiltersAndNoRemove) {
  HWND hWnd = MakeWindow();
  PostMessageA(hWnd, WM_USER, 0, 0);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  MSG msg;
  // A window handle of -1 selects messages posted to no window, which skips the older WM_USER.
  // PM_NOREMOVE leaves the message queued, so the next call, filtering by message range, finds it
  // again.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Due time decides the order, not id or creation order. By 60 ms timer 2 has passed 20, 40 and 60
// yet gives one message: missed periods are not made up, which also lets the loops below end.
TEST_F(MessageQueue, TimersFireInDueOrderAndRearm) {
  HWND hWnd = MakeWindow();
  SetTimer(hWnd, 1, 50, nullptr);
  SetTimer(hWnd, 2, 20, nullptr);
  SetTimer(hWnd, 3, 30, nullptr);
  AdvanceTestClock(19);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  AdvanceTestClock(41);  // all three are due: 2 (20), 3 (30), 1 (50)
  std::vector<WPARAM> fired;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    fired.push_back(msg.wParam);
  }
  EXPECT_EQ(fired, (std::vector<WPARAM>{2, 3, 1}));
  EXPECT_TRUE(KillTimer(hWnd, 3));
  EXPECT_FALSE(KillTimer(hWnd, 3));
  // Another 50 ms brings timers 2 and 1 round again, while the killed timer 3 stays silent.
  AdvanceTestClock(50);
  fired.clear();
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) fired.push_back(msg.wParam);
  EXPECT_EQ(fired, (std::vector<WPARAM>{2, 1}));
}

int g_timerProcCalls = 0;
// Counts a call only when message and id are both right, so wrong arguments show up as a count of
// 0.
void CALLBACK CountTimer(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER && id == 9) ++g_timerProcCalls;
}

TEST_F(MessageQueue, TimerProcedureIsCalledByDispatch) {
  HWND hWnd = MakeWindow();
  // The counter is global and outlives a test, so it is reset before use.
  g_timerProcCalls = 0;
  SetTimer(hWnd, 9, 10, CountTimer);
  AdvanceTestClock(10);
  Pump();
  EXPECT_EQ(g_timerProcCalls, 1);
  EXPECT_TRUE(s_received.empty());  // the window procedure does not see it
}

// GetMessageA signals quit through its result but still fills in the MSG, so a loop can read the
// exit code from it.
TEST_F(MessageQueue, GetMessageReturnsFalseForQuit) {
  MakeWindow();
  PostQuitMessage(0);
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// ScriptMouseMove takes screen coordinates, and GetMessagePos gives them back with x in the low
// word and y in the high word. Two moves over the window leave one message carrying the later
// position, (300, 200).
TEST_F(MessageQueue, MessagePosIsTheCursorAtPostTime) {
  HWND hWnd = MakeWindow(100, 50);
  ScriptMouseMove(90, 40);  // left of and above the client area: no window gets it
  ScriptMouseMove(110, 60);
  ScriptMouseMove(300, 200);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE));  // the two moves were coalesced
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(GET_X_LPARAM(GetMessagePos()), 300);
  EXPECT_EQ(GET_Y_LPARAM(GetMessagePos()), 200);
  EXPECT_FALSE(PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE));
}

}  // namespace

// SDL 2.26 keeps the D-Bus connection it opens for the desktop until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The desktop path: SDL's dummy video driver stands in for a display, and events pushed
// into SDL's queue come out of PeekMessageA as Windows messages.
class SdlEventTranslation : public Win32WindowTest {
 protected:
  // The old values are saved before anything is changed, and the new ones are set before the base
  // SetUp so that it already runs under them.
  void SetUp() override {
    Save("DISPLAY", m_Display);
    Save("SDL_VIDEODRIVER", m_Driver);
    Save("WQ7_HEADLESS", m_Headless);
    setenv("DISPLAY", ":wq7-dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("WQ7_HEADLESS");
    Win32WindowTest::SetUp();
  }
  // The base teardown runs first, still under the dummy settings; the caller's environment comes
  // back after it.
  void TearDown() override {
    Win32WindowTest::TearDown();
    Restore("DISPLAY", m_Display);
    Restore("SDL_VIDEODRIVER", m_Driver);
    Restore("WQ7_HEADLESS", m_Headless);
  }
  // The flag keeps "not set" apart from "set to an empty text", which Restore treats differently.
  // The text is copied because a later setenv may overwrite what getenv pointed to, and a null
  // pointer must not reach std::string.
  static void Save(const char* name, std::pair<bool, std::string>& slot) {
    const char* v = std::getenv(name);
    slot = {v != nullptr, v ? v : ""};
  }
  static void Restore(const char* name, const std::pair<bool, std::string>& slot) {
    if (slot.first)
      setenv(name, slot.second.c_str(), 1);
    else
      unsetenv(name);
  }
  std::pair<bool, std::string> m_Display, m_Driver, m_Headless;
};

TEST_F(SdlEventTranslation, KeysTextMouseWheelTitleAndClose) {
  HWND hWnd = MakeWindow(100, 50);
  SDL_Window* sdl = GetSdlWindow(hWnd);
  if (!sdl) GTEST_SKIP() << "SDL's dummy video driver is not available";
  EXPECT_FALSE(IsHeadless());
  // Empties the queue of whatever making the window produced, so that the count of 7 below covers
  // the pushed events alone.
  Pump();
  s_received.clear();
  const Uint32 id = SDL_GetWindowID(sdl);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
  SDL_PushEvent(&e);
  // The same event is reused for the release, keeping its window id and scan code; SDL_PushEvent
  // copies the event into its queue.
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  t.text.windowID = id;
  std::strcpy(t.text.text, "\r\xE9\x9B\xB2");  // Enter came as a key already; the character as text
  SDL_PushEvent(&t);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = id;
  m.motion.x = 10;
  m.motion.y = 20;
  m.motion.xrel = 10;
  m.motion.yrel = 20;
  SDL_PushEvent(&m);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = id;
  w.wheel.y = -1;
  SDL_PushEvent(&w);
  Pump();

  std::vector<Received> got;
  for (const auto& r : s_received)
    if (r.msg == WM_KEYDOWN || r.msg == WM_KEYUP || r.msg == WM_CHAR || r.msg == WM_MOUSEMOVE || r.msg == WM_MOUSEWHEEL)
      got.push_back(r);
  // Seven messages: key down, char 13, key up, two Big5 bytes, mouse move and wheel. A carriage
  // return taken from the text event as well would make eight.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].msg, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(VK_RETURN));
  EXPECT_EQ(static_cast<DWORD>(got[0].lParam), 0x011C0001u);  // keypad Enter: extended
  EXPECT_EQ(got[1].msg, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(got[1].wParam, 13u);
  EXPECT_EQ(got[2].msg, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(got[3].wParam, 0xB6u);  // Big5 lead byte, then trail byte
  EXPECT_EQ(got[4].wParam, 0xB3u);
  EXPECT_EQ(got[5].msg, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(got[5].lParam, MAKELPARAM(10, 20));
  POINT pt;
  GetCursorPos(&pt);
  // Motion arrives relative to the window, which sits at (100, 50), so (10, 20) puts the cursor at
  // screen position (110, 70).
  EXPECT_EQ(pt.x, 110);
  EXPECT_EQ(pt.y, 70);
  // One wheel notch is 120 units in the high word of wParam; y = -1 turns towards the user and
  // gives -120.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[6].wParam), -120);

  ASSERT_TRUE(SetWindowTextA(hWnd, "\xB6\xB3 7"));
  // The title goes the other way from the typed text: Big5 bytes in, UTF-8 out to SDL.
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "\xE9\x9B\xB2 7");

  SDL_Event c{};
  c.type = SDL_WINDOWEVENT;
  c.window.windowID = id;
  c.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&c);
  Pump();
  EXPECT_FALSE(IsWindow(hWnd));
}

}  // namespace

namespace {

using StopRequests = Win32WindowTest;

// Shared by the tests of this group, so each clears it before raising a signal.
std::vector<int> g_StopSignals;

// push_back may allocate, which a real signal handler must not do; it works here because the
// message loop makes the call.
void RecordStopSignal(int signal) { g_StopSignals.push_back(signal); }

// The current disposition of a signal.
void (*Disposition(int signal))(int) {
  // The struct keyword is needed because a function has the same name. Passing null as the new
  // action makes the call a pure query.
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST_F(StopRequests, EachSignalReachesTheHandlerOnceInTheMessageLoopThenTheDefaultsAreBack) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    g_StopSignals.clear();
    SetStopRequestHandler(&RecordStopSignal);
    EXPECT_NE(Disposition(SIGINT), SIG_DFL);
    EXPECT_NE(Disposition(SIGTERM), SIG_DFL);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_TRUE(g_StopSignals.empty());  // nothing came
    ASSERT_EQ(raise(signal), 0);
    // Nothing runs in the signal handler itself: the next look at the queue calls the handler.
    EXPECT_TRUE(g_StopSignals.empty());
    // Caught once: a second one would end the process.
    EXPECT_EQ(Disposition(signal), SIG_DFL);
    // The first look delivers the request and the second shows that it is not delivered again.
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(g_StopSignals, std::vector<int>{signal});
    // Only the raised signal had gone back to its default by itself; removing the handler must
    // release the other one too.
    SetStopRequestHandler(nullptr);
    EXPECT_EQ(Disposition(SIGINT), SIG_DFL);
    EXPECT_EQ(Disposition(SIGTERM), SIG_DFL);
  }
}

TEST_F(StopRequests, GetMessageHandlesTheRequestBeforeTheNextMessage) {
  g_StopSignals.clear();
  SetStopRequestHandler(&RecordStopSignal);
  HWND hWnd = MakeWindow();
  ASSERT_EQ(raise(SIGTERM), 0);
  // Gives GetMessageA something to return. It would otherwise go on waiting after the stop request
  // was handled.
  PostMessageA(hWnd, WM_USER, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(g_StopSignals, std::vector<int>{SIGTERM});
  SetStopRequestHandler(nullptr);
}

}  // namespace
