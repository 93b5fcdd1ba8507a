// A frame of the in-game main menu open on its role status page (the tab bar, the page with one
// role, the drop layer) against a frame of the title's load page (the title's video frame under
// the save/load page's four rows), both run through the game's own frame function in one
// process: the game started headless on the sample data set on the sample field. Each frame
// ends with D3D9FinishDrawing, so the drawing is counted. The game thread's CPU time per frame (the
// benchmark's CPU column), the process's (with the software renderer's threads) and the wall
// time, with the menu / load page ratios, are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_window.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;

struct Timing {
  double cpuSeconds = 0, threadSeconds = 0, wallSeconds = 0;
  long frames = 0;
  double ThreadPerFrame() const { return frames ? threadSeconds / static_cast<double>(frames) : 0; }
  double CpuPerFrame() const { return frames ? cpuSeconds / static_cast<double>(frames) : 0; }
  double WallPerFrame() const { return frames ? wallSeconds / static_cast<double>(frames) : 0; }
};
Timing g_MenuFrame, g_LoadPageFrame;
std::filesystem::path g_Folder;

// The sample data set as the current folder and the game started on the sample field; once.
bool Prepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "main_menu_frame_bench", "MAP=1 /w /sWidth=1024 /sHeight=768",
                                    &g_Folder) ||
      !g_pMainMenuSelect || !g_pPeople)
    return false;
  ready = 1;
  return true;
}

void Run(benchmark::State& state, Timing& timing) {
  for (auto _ : state) {
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    bench_sample::RunBenchGameFrame();
    timing.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpuSeconds += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    timing.threadSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    ++timing.frames;
  }
}

void BM_MainMenuRolePage(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the game did not start headless on the sample data");
    return;
  }
  g_GameState.GameMode = 2;
  g_pMainMenuSelect->OpenMainMenu(g_pPeople);
  Run(state, g_MenuFrame);
  if (g_GameState.GameMode != 46 || g_pMainMenuSelect->GetPageID() != 0) state.SkipWithError("the menu closed");
  g_pMainMenuSelect->CloseMainMenu();
}

void BM_TitleLoadPage(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the game did not start headless on the sample data");
    return;
  }
  // The title's choices (a key skips its attract video), then its load page.
  EnterTitle(0);
  bench_sample::RunBenchGameFrame();
  ScriptKeyPress(VK_SHIFT);
  for (int i = 0; i < 3; ++i) bench_sample::RunBenchGameFrame();
  if (g_pStartMenuSelect->IsAttractVideo()) state.SkipWithError("the title stays in its attract video");
  g_pMainMenuSelect->OpenTitleLoad(0, 0, 0, 0);
  g_pStartMenuSelect->SetSubScreen(kTitleLoad);
  Run(state, g_LoadPageFrame);
  if (g_GameState.GameMode != 0 || g_pMainMenuSelect->GetPageID() != 20) state.SkipWithError("the load page closed");
}

BENCHMARK(BM_MainMenuRolePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TitleLoadPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  if (g_MenuFrame.frames && g_LoadPageFrame.frames) {
    std::printf("main menu role page / title load page, game thread CPU per frame: %.2f (%.3f ms / %.3f ms)\n",
                g_MenuFrame.ThreadPerFrame() / g_LoadPageFrame.ThreadPerFrame(), g_MenuFrame.ThreadPerFrame() * 1e3,
                g_LoadPageFrame.ThreadPerFrame() * 1e3);
    std::printf("  process CPU (with the renderer's threads): %.2f (%.3f ms / %.3f ms); wall %.3f ms / %.3f ms\n",
                g_MenuFrame.CpuPerFrame() / g_LoadPageFrame.CpuPerFrame(), g_MenuFrame.CpuPerFrame() * 1e3,
                g_LoadPageFrame.CpuPerFrame() * 1e3, g_MenuFrame.WallPerFrame() * 1e3,
                g_LoadPageFrame.WallPerFrame() * 1e3);
  }
  return 0;
}
