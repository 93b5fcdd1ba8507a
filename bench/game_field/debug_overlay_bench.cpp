// A walking-field frame with the developer overlay (frame rate, heap figures, map coordinates)
// and a full 25-line message list, against the same frame with every display bit off, both run
// through the game's own frame function in one process (headless, sample data set, map 1). Each
// frame ends with glFinish, so the drawing is counted. The process's CPU time per frame (the
// software renderer's threads too) and the ratio are printed at the end; the goal is under 1.2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "bench/bench_game.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/devtools/debug_keys.h"
#include "game/devtools/debug_messages.h"
#include "game/field/people_class.h"
#include "game/shell/game_frame.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;
using bench_sample::RunTiming;

// Every overlay line: coordinates 0x4, frame rate 0x8, heaps 0x20, the message list 0x80.
constexpr std::uint32_t kOverlayAll = 0x4 | 0x8 | 0x20 | kShowDebugMessages;

RunTiming g_OverlayFrame, g_PlainFrame;
std::filesystem::path g_OverlayFolder;

bool PrepareOverlayGame() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "debug_overlay_bench", "MAP=1 /w /sWidth=1024 /sHeight=768",
                                    &g_OverlayFolder) ||
      !g_pPeople)
    return false;
  g_GameState.GameMode = 2;
  ready = 1;
  return true;
}

void RunFrames(benchmark::State& state, RunTiming& timing, std::uint32_t dwShowFlags) {
  if (!PrepareOverlayGame()) {
    state.SkipWithError("the game did not start headless on the sample data");
    return;
  }
  g_DebugShowFlags = dwShowFlags;
  ReleaseDebugMessageList();
  if (dwShowFlags & kShowDebugMessages) {
    InitDebugMessageList();
    for (int i = 0; i < kDebugMessageSlots; ++i) AddDebugMessage(0, 1000 + i, 1, 0, nullptr);
    if (GetDebugMessageCount() != kDebugMessageSlots) state.SkipWithError("the message list is not full");
  }
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    bench_sample::RunBenchGameFrame();
    timing.seconds += CpuSeconds() - cpu;
    ++timing.runs;
  }
  if (g_GameState.GameMode != 2) state.SkipWithError("the field left its walking mode");
}

void BM_FieldFrameWithOverlay(benchmark::State& state) { RunFrames(state, g_OverlayFrame, kOverlayAll); }
void BM_FieldFrameDisplayBitsOff(benchmark::State& state) { RunFrames(state, g_PlainFrame, 0); }

BENCHMARK(BM_FieldFrameWithOverlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FieldFrameDisplayBitsOff)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_OverlayFolder.empty()) std::filesystem::remove_all(g_OverlayFolder);
  bench_sample::PrintRatio("field frame with the overlay / display bits off, process CPU per frame", g_OverlayFrame,
                           g_PlainFrame, ", goal under 1.2");
  return 0;
}
