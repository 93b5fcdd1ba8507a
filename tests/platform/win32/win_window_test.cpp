/*
 * Takes headless windows through creation, showing, moving, closing and destruction, and checks
 * the state they report and the messages they receive. RecordingProc in the fixture logs each
 * message before passing it to DefWindowProcA. Tests that start with MakeWindow get a shown window
 * and an empty log, while the others create their own to see the creation messages, the frame or a
 * failure. The log only grows, so a test clears it before the next step whose messages it
 * compares.
 */
#include "tests/platform/win32/win_window_fixture.h"

namespace {

using Windows = Win32WindowTest;

TEST_F(Windows, CaptionedWindowKeepsItsClientSize) {
  const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
  // The rectangle starts as the wanted client area and grows by 3 on the left, right and bottom
  // and by 22 at the top, to 806 by 625. A window created with that outer size must give back a
  // client area of 800 by 600.
  RECT rc{0, 0, 800, 600};
  ASSERT_TRUE(AdjustWindowRect(&rc, style, FALSE));
  EXPECT_EQ(rc.left, -3);
  EXPECT_EQ(rc.top, -22);
  EXPECT_EQ(rc.right, 803);
  EXPECT_EQ(rc.bottom, 603);
  HWND hWnd = CreateWindowExA(0, "testclass", "t", style, 0, 0, rc.right - rc.left, rc.bottom - rc.top, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);  // class names ignore case
  RECT client;
  GetClientRect(hWnd, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  POINT origin{0, 0};
  ClientToScreen(hWnd, &origin);
  EXPECT_EQ(origin.x, 3);
  EXPECT_EQ(origin.y, 22);
  EXPECT_EQ(GetSdlWindow(hWnd), nullptr);  // headless
  EXPECT_TRUE(IsHeadless());
}

TEST_F(Windows, CreationShowAndDestroySendWindowsSequence) {
  HWND hWnd = CreateWindowExA(0, "TestClass", "t", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  // These were sent straight to the procedure during the call, so no message loop has to run
  // first. Index 2 is WM_SIZE, with the width in the low word of lParam and the height in the high
  // word.
  EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(s_received[2].lParam, MAKELPARAM(1024, 768));
  s_received.clear();
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  ShowWindow(hWnd, SW_SHOWNORMAL);
  EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetForegroundWindow(), hWnd);
  EXPECT_EQ(s_received[1].wParam, static_cast<WPARAM>(TRUE));
  s_received.clear();
  UpdateWindow(hWnd);
  ASSERT_EQ(MessagesOnly(), (std::vector<UINT>{WM_PAINT}));
  s_received.clear();
  UpdateWindow(hWnd);  // validated by DefWindowProcA's BeginPaint
  EXPECT_TRUE(s_received.empty());

  // A timer and a posted message are left pending, so that destruction has something to drop.
  SetTimer(hWnd, 1, 10, nullptr);
  PostMessageA(hWnd, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(hWnd));
  EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATEAPP, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // Moves past the 10 ms timer period; otherwise an empty queue would say nothing about the timer.
  AdvanceTestClock(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // its message and timer are gone
}

TEST_F(Windows, CloseRequestDestroysOnlyThroughDefWindowProc) {
  HWND hWnd = MakeWindow();
  // DefWindowProcA turns SC_CLOSE into WM_CLOSE, and its handling of WM_CLOSE destroys the window.
  PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(Windows, SetWindowPosResizesAndMoves) {
  HWND hWnd = MakeWindow(0, 0, 800, 600);
  // SWP_NOMOVE makes the zero position ignored, so only WM_SIZE arrives. MoveWindow below keeps
  // the size and changes the position, so it gives only WM_MOVE.
  ASSERT_TRUE(SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 1024, 768, SWP_NOMOVE));
  ASSERT_EQ(MessagesOnly(), (std::vector<UINT>{WM_SIZE}));
  EXPECT_EQ(s_received[0].lParam, MAKELPARAM(1024, 768));
  s_received.clear();
  ASSERT_TRUE(MoveWindow(hWnd, 10, 20, 1024, 768, TRUE));
  ASSERT_EQ(MessagesOnly(), (std::vector<UINT>{WM_MOVE}));
  EXPECT_EQ(s_received[0].lParam, MAKELPARAM(10, 20));
  RECT rc;
  GetWindowRect(hWnd, &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.bottom, 788);
  // A popup without a frame has its client origin at the window's corner (10, 20), so (15, 25)
  // becomes (5, 5).
  POINT pt{15, 25};
  ScreenToClient(hWnd, &pt);
  EXPECT_EQ(pt.x, 5);
  EXPECT_EQ(pt.y, 5);
}

TEST_F(Windows, TitleKeepsItsBig5Bytes) {
  HWND hWnd = MakeWindow();
  const char title[] = "\xB6\xB3 7";  // Big5 "cloud" 7
  ASSERT_TRUE(SetWindowTextA(hWnd, title));
  char back[16];
  // Lengths are in bytes: two for the Big5 character, one for the space and one for the digit.
  EXPECT_EQ(GetWindowTextA(hWnd, back, sizeof(back)), 4);
  EXPECT_STREQ(back, title);
  EXPECT_EQ(GetWindowTextA(hWnd, back, 2), 1);  // truncated and terminated
  EXPECT_EQ(win32_detail::Utf8FromBig5Text(title), "\xE9\x9B\xB2 7");
}

TEST_F(Windows, FailedCreateAndUnknownClass) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // Returning -1 from WM_CREATE refuses the window, so CreateWindowExA gives null although the
  // class is registered.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "Refuses";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  EXPECT_EQ(RegisterClassExA(&wc), 0);  // registered twice
  EXPECT_EQ(CreateWindowExA(0, "Refuses", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(WHITE_BRUSH));
}

}  // namespace
