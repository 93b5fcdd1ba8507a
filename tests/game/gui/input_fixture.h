// A focused window on the Win32 stand-in's start state, the test clock, and the GUI's input
// objects, for the message-routing and key-binding tests. Keys are scripted as a keyboard
// gives them and taken from the queue, so GetKeyboardState sees them as the game would.
#pragma once

#include <gtest/gtest.h>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "base/input/direct_input.h"
#include "game/gui/input/gui_keyboard.h"
#include "game/gui/input/gui_mouse.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace wq7::test {

class GuiInputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWin32ForTests();
    ResetScreenState();
    SetTestClock(10000);
    SetExitGameThrows(true);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GuiInputTest";
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, "GuiInputTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    SetForegroundWindow(m_hWnd);
    GuiMouse::Create(m_hWnd);
    GuiKeyboard::Create();
  }
  void TearDown() override {
    GuiMouse::Release();
    GuiKeyboard::Release();
    ReleaseDirectInput();
    ResetWin32ForTests();
    ResetScreenState();
    ClearTestClock();
  }
  // Takes the queued messages (which updates the thread's key state).
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // A key goes down or up on the device; the keyboard object then reads it.
  static void Key(int vk, bool down, bool extended = false) {
    ScriptKey(vk, down, extended);
    Pump();
    g_pGuiKeyboard->Update();
  }
  HWND m_hWnd = nullptr;
};

}  // namespace wq7::test
