// The whole game started headless for the benchmarks that time game frames: a fresh sample data
// set as the current folder, the engine heaps, the game's window class and InitGame with a
// command line, as the game's own start-up does them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "bench/bench_sample_data.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/shell_globals.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_window.h"
#include "platform/d3d9/gl_context.h"  // glFinish
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace bench_sample {

// True when the set was made and entered (its folder in *pFolder) and InitGame succeeded; the
// test clock then stands at 100000 ms. `adjustSet`, when given, changes the set's files first.
inline bool StartBenchGame(const char* pszSampledataExe, const char* pszName, const char* pszCommandLine,
                           std::filesystem::path* pFolder,
                           const std::function<void(const std::filesystem::path&)>& adjustSet = {}) {
  static int instance;
  setenv("WQ7_HEADLESS", "1", 0);
  *pFolder = EnterFreshSampleDataSet(pszSampledataExe, pszName);
  if (pFolder->empty()) return false;
  if (adjustSet) adjustSet(*pFolder);
  LoadDesignTable();
  KSMemCreateHeap(KS_HEAP_STATIC, 16 << 20, 65536, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, 1 << 20, 1024, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
  KSSetGameEntry(nullptr, GameWndProc);
  g_hInstance = reinterpret_cast<HINSTANCE>(&instance);
  KSRegisterWindowClass(g_hInstance, nullptr, nullptr, SW_SHOWNORMAL);
  InstallExitGameWindowHook();
  SetTestClock(100000);
  return InitGame(g_hInstance, pszCommandLine) != 0;
}

// One game frame as the main loop runs it (queued messages, then the frame) stepMs of test clock
// after the last, so that every paced frame draws; glFinish makes the drawing count.
inline void RunBenchGameFrame(DWORD stepMs = 33) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  AdvanceTestClock(stepMs);
  ProcessGameFrame();
  glFinish();
}

}  // namespace bench_sample
