// The whole game started without its main and driven a frame at a time, for the programs that
// run it so: the game tests' fixture, the benchmarks that time game frames and the fuzz target
// that loads saves into a started field. The steps are the game main's before InitGame, and a
// frame of its loop on the test clock. Header only: the fuzz program and the benchmarks link the
// game library but not the test support library.
#pragma once

#include "engine/core/ks_mem_sys.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/shell_globals.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_window.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace wq7::test {

// The engine's entry without a game main: the game's window class registered anew with the
// game's window procedure (g_hInstance set) and the device hooks installed.
inline void RegisterGameWindowClass() {
  static int s_nInstance;
  UnregisterClassA("Kestrel_V1", nullptr);
  KSSetGameEntry(nullptr, GameWndProc);
  g_hInstance = reinterpret_cast<HINSTANCE>(&s_nInstance);
  KSRegisterWindowClass(g_hInstance, nullptr, nullptr, SW_SHOWNORMAL);
}

// The game main's steps before InitGame, in the current folder (which holds the data set): the
// design table read; the engine's four heaps, smaller than the game main's (the static one of
// nStaticHeapBytes, with handles enough for the sample game's start-up and a few screens); the
// window class; the hook that ends the game.
inline void PrepareGameStart(int nStaticHeapBytes = 1 << 22) {
  LoadDesignTable();
  KSMemCreateHeap(KS_HEAP_STATIC, nStaticHeapBytes, 1 << 16, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, 1 << 20, 1024, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
  RegisterGameWindowClass();
  InstallExitGameWindowHook();
}

// A frame as the game's main loop runs it, every queued window message delivered first (key
// messages translated to their typed characters), dwStepMs of test clock after the last.
inline void RunGameFrame(DWORD dwStepMs = 33) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  AdvanceTestClock(dwStepMs);
  ProcessGameFrame();
}

// Frames of 33 ms until done() holds, at most n of them; whether it held. done() runs once
// before each frame and once after the last, never twice in a row: it may post input.
template <class Fn>
bool FramesUntil(Fn done, int n = 600) {
  for (int i = 0; i < n; ++i) {
    if (done()) return true;
    RunGameFrame();
  }
  return done();
}

}  // namespace wq7::test
