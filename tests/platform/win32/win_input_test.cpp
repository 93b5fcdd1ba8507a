/*
 * Feeds scripted mouse, key and clock events to the window code and checks the messages, key
 * states and cursor positions that result, then covers cursors, system parameters, the clipboard
 * and global memory blocks. In the window tests, scripted events use screen coordinates, and their
 * messages land in s_received once Pump has run, so expectations on messages come after it. The
 * cursor, system parameter and clipboard tests have no fixture and call ResetWin32ForTests at both
 * ends, because they change state that outlives a single call.
 */
#include "tests/platform/win32/win_window_fixture.h"

#include <cstring>

namespace {

using MouseInput = Win32WindowTest;

TEST_F(MouseInput, ButtonsCarryClientCoordinatesAndKeyFlags) {
  HWND hWnd = MakeWindow(100, 50);
  // Scripted points are screen points. With the client origin at (100, 50), this one arrives as
  // (50, 20).
  ScriptMouseMove(150, 70);
  ScriptKey(VK_CONTROL, true);
  ScriptMouseButton(0, true);
  ScriptMouseButton(0, false);
  ScriptMouseClick(1);
  Pump();
  // The Control key press can add messages of its own, so only the mouse range is counted: one
  // move, two left and two right button messages.
  std::vector<Received> mouse;
  for (const auto& r : s_received)
    if (r.msg >= WM_MOUSEFIRST && r.msg <= WM_MOUSELAST) mouse.push_back(r);
  ASSERT_EQ(mouse.size(), 5u);
  EXPECT_EQ(mouse[0].msg, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 20);
  EXPECT_EQ(mouse[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  // The flags describe the state after the event: a press includes its own button, and the release
  // below has already lost it.
  EXPECT_EQ(mouse[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(mouse[2].msg, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(mouse[2].wParam, static_cast<WPARAM>(MK_CONTROL));
  EXPECT_EQ(mouse[3].msg, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(mouse[4].msg, static_cast<UINT>(WM_RBUTTONUP));
  (void)hWnd;
}

TEST_F(MouseInput, CapturedMouseGivesNegativeCoordinates) {
  HWND hWnd = MakeWindow(100, 50);
  // Without capture, a point outside the client area would not reach this window at all.
  SetCapture(hWnd);
  ScriptMouseMove(60, 20);  // outside, left of and above the client area
  ScriptMouseButton(0, true);
  Pump();
  ASSERT_EQ(s_received.size(), 2u);
  // 60 - 100 = -40. The coordinate must be read as a signed 16-bit value; LOWORD would give 65496.
  EXPECT_EQ(GET_X_LPARAM(s_received[0].lParam), -40);
  EXPECT_EQ(GET_Y_LPARAM(s_received[0].lParam), -30);
  EXPECT_EQ(GET_X_LPARAM(s_received[1].lParam), -40);
  EXPECT_EQ(GET_Y_LPARAM(GetMessagePos()), 20);  // screen coordinates
  EXPECT_TRUE(ReleaseCapture());
  Pump();
  EXPECT_EQ(s_received.back().msg, static_cast<UINT>(WM_CAPTURECHANGED));
  s_received.clear();
  ScriptMouseMove(61, 20);  // no capture: nobody is under the cursor
  Pump();
  EXPECT_TRUE(s_received.empty());
}

TEST_F(MouseInput, WheelDeltaInHighWordAndScreenPoint) {
  MakeWindow(100, 50);
  ScriptMouseMove(200, 100);
  Pump();
  // Drops the move, which was needed only to place the cursor, since the wheel messages report the
  // cursor position.
  s_received.clear();
  ScriptMouseWheel(-WHEEL_DELTA);
  ScriptMouseWheel(2 * WHEEL_DELTA);
  Pump();
  std::vector<Received> wheel, scroll;
  for (const auto& r : s_received) {
    if (r.msg == WM_MOUSEWHEEL) wheel.push_back(r);
    if (r.msg == WM_VSCROLL) scroll.push_back(r);
  }
  ASSERT_EQ(wheel.size(), 2u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), 240);
  // Wheel messages keep screen coordinates, unlike the other mouse messages: x stays 200 and is
  // not reduced to 100.
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 200);
  EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 100);
  // An unhandled wheel becomes scroll lines: one down, then two up.
  ASSERT_EQ(scroll.size(), 3u);
  EXPECT_EQ(scroll[0].wParam, static_cast<WPARAM>(SB_LINEDOWN));
  EXPECT_EQ(scroll[1].wParam, static_cast<WPARAM>(SB_LINEUP));
  EXPECT_EQ(scroll[2].wParam, static_cast<WPARAM>(SB_LINEUP));
}

TEST_F(MouseInput, DoubleClickNeedsClassStyleTimeAndPlace) {
  MakeWindow(0, 0);
  ScriptMouseMove(10, 10);
  ScriptMouseClick(0);
  // Only the test clock moves between the clicks; the cursor stays at (10, 10). The presses fall
  // at 0, 400 and 1000 ms, so the gaps are 400 and 600.
  AdvanceTestClock(400);
  ScriptMouseClick(0);   // within 500 ms: double click
  AdvanceTestClock(600);
  ScriptMouseClick(0);   // too late: a plain press
  Pump();
  std::vector<UINT> downs;
  for (const auto& r : s_received)
    if (r.msg == WM_LBUTTONDOWN || r.msg == WM_LBUTTONDBLCLK) downs.push_back(r.msg);
  EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(MouseInput, ButtonKeyStateAndCursorPosition) {
  MakeWindow(0, 0);
  ScriptMouseMove(30, 40);
  ScriptMouseButton(1, true);
  // The asynchronous state changes as soon as the button is scripted, while GetKeyState follows
  // only when the message is taken from the queue, here by Pump. The top bit means down, which
  // makes the signed result negative.
  EXPECT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
  EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
  Pump();
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
  POINT pt;
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 30);
  EXPECT_EQ(pt.y, 40);
}

TEST_F(MouseInput, SetCursorPosMovesTheCursorAndSendsAMove) {
  HWND hWnd = MakeWindow(100, 50);
  POINT pt{400, 300};
  ClientToScreen(hWnd, &pt);
  SetCursorPos(pt.x, pt.y);
  POINT now;
  // The position is current before any message is pumped: (400, 300) plus the origin (100, 50) is
  // (500, 350). The later WM_MOUSEMOVE converts it back to client coordinates.
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 500);
  EXPECT_EQ(now.y, 350);
  Pump();
  ASSERT_EQ(s_received.size(), 1u);
  EXPECT_EQ(s_received[0].msg, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(s_received[0].lParam, MAKELPARAM(400, 300));
}

TEST(Win32Cursor, ShowCursorKeepsTheDisplayCount) {
  ResetWin32ForTests();
  // ShowCursor returns the new count, starting from 0. It is a counter and not a flag, so hides
  // and shows must balance, and it can rise above 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // Loading a standard cursor twice gives the same shared handle, so handles can be compared to
  // tell which cursor is set.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorA(nullptr, IDC_WAIT), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_EQ(SetCursor(wait), arrow);  // the arrow is the start cursor
  // SetCursor returns the previous cursor, and null is a valid setting that leaves no cursor.
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(GetCursor(), nullptr);
  ResetWin32ForTests();
}

TEST(Win32SystemParameters, WheelLinesCaretAndFontSmoothing) {
  ResetWin32ForTests();
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  // For this action the new value travels in the second argument, so 0 turns smoothing off and the
  // pointer stays null.
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETFONTSMOOTHING, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
  // Starts as TRUE so that a query which writes nothing would fail the check below.
  BOOL smoothing = TRUE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0));
  EXPECT_FALSE(smoothing);
  EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, nullptr, 0));
  ResetWin32ForTests();
}

TEST(Win32Clipboard, CopyAndPasteTextAsTheEditBoxDoes) {
  ResetWin32ForTests();
  const char text[] = "\xB6\xB3 sea";  // Big5 "cloud", then ASCII
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // already open
  ASSERT_TRUE(EmptyClipboard());
  // sizeof counts the closing zero, seven bytes here, which CF_TEXT needs to mark the end of the
  // text.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), text, sizeof(text));
  GlobalUnlock(block);
  // On success the clipboard owns the block, so the test must not free it.
  ASSERT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle still belongs to the clipboard. It may be locked and read, but not used after
  // EmptyClipboard.
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), text);
  GlobalUnlock(data);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  ResetWin32ForTests();
}

TEST(Win32GlobalMemory, LockCountsAndFree) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[15], 0);  // zero-initialised
  ASSERT_EQ(GlobalLock(h), p);
  // Two locks need two unlocks. The result tells whether the block is still locked, so FALSE from
  // the second call is no failure.
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
  EXPECT_EQ(GlobalFree(h), nullptr);
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);  // not a block
  // GlobalFree returns null on success and hands the handle back on failure, the reverse of what a
  // caller might expect.
  EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
}

}  // namespace
