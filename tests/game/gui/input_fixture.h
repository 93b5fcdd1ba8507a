// A focused window on the Win32 stand-in's start state, the test clock, and the GUI's input
// objects, for the message-routing and key-binding tests. Keys are scripted as a keyboard
// gives them and taken from the queue, so GetKeyboardState sees them as the game would.
#pragma once

#include <gtest/gtest.h>

#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "platform/win32/win_message.h"
#include "tests/base/input/input_fixture.h"

namespace wq7::test {

class GuiInputFixture : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    SetForegroundWindow(m_hWnd);
    GuiMouse::Create(m_hWnd);
    GuiKeyboard::Create();
  }
  void TearDown() override {
    GuiMouse::Release();
    GuiKeyboard::Release();
    InputFixture::TearDown();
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
};

}  // namespace wq7::test
