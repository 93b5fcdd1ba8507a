// Start-up shared by the benchmarks that draw: the CPU seconds of a clock, and a headless engine
// world on a popup window of the engine's window class (the caller makes the heaps first).
#pragma once

#include <time.h>

#include "engine/core/ks_id.h"
#include "engine/core/ks_world.h"
#include "platform/win32/win_window.h"

namespace bench_sample {

// Seconds of the clock: by default the whole process's CPU time (the software rasteriser's
// threads too); CLOCK_THREAD_CPUTIME_ID gives the calling thread's.
inline double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The world's ID, or 0 when it could not be made.
inline KsID CreateBenchWorld(const char* pszTitle, int nWidth, int nHeight) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "Kestrel_V1", pszTitle, WS_POPUP, 0, 0, nWidth, nHeight, nullptr, nullptr, nullptr,
                                nullptr);
  return KSCreateWorld(window, 0, 0, nWidth, nHeight, 32, 0, 1);
}

}  // namespace bench_sample
