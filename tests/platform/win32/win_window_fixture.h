// A headless window for the window, message and input tests: records every message its
// procedure receives, and resets the stand-in around each test.
#pragma once

#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <gtest/gtest.h>

#include <vector>

class Win32WindowTest : public ::testing::Test {
 protected:
  struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  static inline std::vector<Received> s_received;

  static LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    s_received.push_back({msg, wParam, lParam});
    return DefWindowProcA(hWnd, msg, wParam, lParam);
  }

  void SetUp() override {
    ResetWin32ForTests();
    SetTestClock(100000);
    s_received.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
  }
  void TearDown() override {
    ResetWin32ForTests();
    ClearTestClock();
  }

  // A shown popup window whose client area is (x, y)..(x + w, y + h) on the screen.
  HWND MakeWindow(int x = 100, int y = 50, int w = 640, int h = 480) {
    HWND hWnd = CreateWindowExA(0, "TestClass", "test", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    s_received.clear();
    return hWnd;
  }

  // Runs the loop until the queue is empty, translating and dispatching as the game does.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  std::vector<UINT> MessagesOnly() const {
    std::vector<UINT> out;
    for (const auto& r : s_received) out.push_back(r.msg);
    return out;
  }
};
