// A window and the Win32 stand-in's start state for the input wrapper tests.
#pragma once

#include <gtest/gtest.h>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "base/input/direct_input.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWin32ForTests();
    ResetScreenState();
    SetTestClock(10000);
    SetExitGameThrows(true);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InputTest";
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, "InputTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
  }
  void TearDown() override {
    ReleaseDirectInput();
    ResetWin32ForTests();
    ResetScreenState();
    ClearTestClock();
  }
  HWND m_hWnd = nullptr;
};
