// A frame of the workshop in its idle state (the 20 ms state step, the 30 ms scene update with the
// keeper, cameras, effect and animated objects, the render of the scene, the toolbar and the
// present) against the bare engine render of the same scene through the same viewport and camera
// with the same present, in turn within one loop, in one process: the game started headless on the
// sample data set and the workshop entered. Each frame ends with D3D9FinishDrawing. The process CPU
// time per frame (the software renderer's threads included) and the ratio are printed at the end;
// the goal is under 8 ms a workshop frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "bench/bench_game.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/shell/game_init.h"
#include "game/shell/game_window.h"
#include "game/workshop/working_house.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

struct WorkshopTiming {
  double cpuSeconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? cpuSeconds / static_cast<double>(frames) : 0; }
};
WorkshopTiming g_WorkshopFrame, g_BareFrame;
std::filesystem::path g_WorkshopFolder;
CWorkingHouse* g_pBenchHouse = nullptr;

bool PrepareWorkshop() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "workshop_frame_bench", "MAP=1 /w /sWidth=1024 /sHeight=768",
                                    &g_WorkshopFolder) ||
      !g_pPeople)
    return false;
  g_pBenchHouse = static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse());
  if (!g_pBenchHouse) return false;
  // The shell's fade-in waits on the real clock; the benchmark's clock stands still.
  g_GameLinks.pfnFullScreenFadeIn = nullptr;
  g_pBenchHouse->EnterWorkingHouse(0);
  for (int i = 0; i < 5; ++i) {
    AdvanceTestClock(40);
    g_pBenchHouse->ProcessWorkingHouse();
  }
  ready = g_pBenchHouse->GetState() == WHS_IDLE && g_pBenchHouse->GetSceneID() ? 1 : 0;
  return ready == 1;
}

void BM_WorkshopFrameAgainstBareRender(benchmark::State& state) {
  if (!PrepareWorkshop()) return state.SkipWithError("the workshop did not start headless on the sample data");
  KsViewportHandle viewport;
  viewport.SetID(g_pBenchHouse->GetViewportID());
  for (auto _ : state) {
    double t = bench_sample::CpuSeconds();
    AdvanceTestClock(40);
    g_pBenchHouse->ProcessWorkingHouse();
    D3D9FinishDrawing();
    double u = bench_sample::CpuSeconds();
    g_WorkshopFrame.cpuSeconds += u - t;
    ++g_WorkshopFrame.frames;
    viewport.Render(g_pBenchHouse->GetCameraID(), 1, 1);
    FlipScreen();
    D3D9FinishDrawing();
    g_BareFrame.cpuSeconds += bench_sample::CpuSeconds() - u;
    ++g_BareFrame.frames;
  }
  if (g_pBenchHouse->GetState() != WHS_IDLE) state.SkipWithError("the workshop left its idle state");
}

BENCHMARK(BM_WorkshopFrameAgainstBareRender)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_WorkshopFolder.empty()) std::filesystem::remove_all(g_WorkshopFolder);
  if (g_WorkshopFrame.frames && g_BareFrame.frames)
    std::printf("workshop frame / bare engine render, process CPU per frame: %.2f (%.3f ms / %.3f ms), goal under 8 ms\n",
                g_WorkshopFrame.PerFrame() / g_BareFrame.PerFrame(), g_WorkshopFrame.PerFrame() * 1e3,
                g_BareFrame.PerFrame() * 1e3);
  return 0;
}
