// The whole game started headless for the benchmarks that time game frames: a fresh sample data
// set as the current folder, the engine heaps, the game's window class and InitGame with a
// command line, as the game's own start-up does them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "bench/bench_sample_data.h"
#include "game/shell/game_init.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_time.h"
#include "tests/support/game_start.h"

namespace bench_sample {

// True when the set was made and entered (its folder in *pFolder) and InitGame succeeded; the
// test clock then stands at 100000 ms. `adjustSet`, when given, changes the set's files first.
inline bool StartBenchGame(const char* pszSampledataExe, const char* pszName, const char* pszCommandLine,
                           std::filesystem::path* pFolder,
                           const std::function<void(const std::filesystem::path&)>& adjustSet = {}) {
  setenv("WQ7_HEADLESS", "1", 0);
  *pFolder = EnterFreshSampleDataSet(pszSampledataExe, pszName);
  if (pFolder->empty()) return false;
  if (adjustSet) adjustSet(*pFolder);
  wq7::test::PrepareGameStart(16 << 20);  // a larger static heap than the tests' game
  SetTestClock(100000);
  return InitGame(g_hInstance, pszCommandLine) != 0;
}

// One game frame as the main loop runs it (queued messages, then the frame) stepMs of test clock
// after the last, so that every paced frame draws; D3D9FinishDrawing makes the drawing count.
inline void RunBenchGameFrame(DWORD stepMs = 33) {
  wq7::test::RunGameFrame(stepMs);
  D3D9FinishDrawing();
}

}  // namespace bench_sample
