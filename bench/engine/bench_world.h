// A world on a headless window for the engine benchmarks.
#pragma once

#include "engine/core/ks_id.h"
#include "engine/core/ks_world.h"
#include "platform/win32/win_window.h"

// A running world of the given size on a window of the engine's class; null when no device can
// be made.
inline KsWorld* CreateBenchWorld(int width, int height) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window =
      CreateWindowExA(0, "Kestrel_V1", "bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  return KSGetWorld(KSCreateWorld(window, 0, 0, width, height, 32, 0, 1));
}
