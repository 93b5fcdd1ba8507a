// A walking-field frame with the developer overlay (frame rate, heap figures, map coordinates)
// and a full 25-line message list, against the same frame with every display bit off, in turn
// within one loop through the game's own frame function in one process (headless, sample data
// set, map 1), so that a change of the machine's load weighs on both sides alike. Each frame ends
// with D3D9FinishDrawing, so the drawing is counted. The process's CPU time per frame (the software
// renderer's threads too) is printed at the end as the ratio of the means and of the medians; the
// goal is under 1.2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_stats.h"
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

// Every overlay line: coordinates 0x4, frame rate 0x8, heaps 0x20, the message list 0x80.
constexpr std::uint32_t kOverlayAll = 0x4 | 0x8 | 0x20 | kShowDebugMessages;

using bench_sample::Mean;
using bench_sample::Median;

// CPU seconds of each frame of one side.
std::vector<double> g_OverlayFrames, g_PlainFrames;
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

// The display bits of one side; the overlay side gets a new list of 25 different lines.
bool SetOverlay(bool bOn) {
  ReleaseDebugMessageList();
  g_DebugShowFlags = bOn ? kOverlayAll : 0;
  if (!bOn) return true;
  InitDebugMessageList();
  for (int i = 0; i < kDebugMessageSlots; ++i) AddDebugMessage(0, 1000 + i, 1, 0, nullptr);
  return GetDebugMessageCount() == kDebugMessageSlots;
}

double TimeFrame() {
  const double cpu = CpuSeconds();
  bench_sample::RunBenchGameFrame();
  return CpuSeconds() - cpu;
}

void BM_FieldFrameOverlayAgainstDisplayBitsOff(benchmark::State& state) {
  if (!PrepareOverlayGame()) return state.SkipWithError("the game did not start headless on the sample data");
  bool bOverlayFirst = true;
  for (auto _ : state) {
    // The sides take turns at going first, so that neither pays alone for following the other.
    for (const bool bOverlay : {bOverlayFirst, !bOverlayFirst}) {
      if (!SetOverlay(bOverlay)) return state.SkipWithError("the message list is not full");
      (bOverlay ? g_OverlayFrames : g_PlainFrames).push_back(TimeFrame());
    }
    bOverlayFirst = !bOverlayFirst;
  }
  if (g_GameState.GameMode != 2) state.SkipWithError("the field left its walking mode");
  state.counters["overlay_ms"] = Mean(g_OverlayFrames) * 1e3;
  state.counters["plain_ms"] = Mean(g_PlainFrames) * 1e3;
}

BENCHMARK(BM_FieldFrameOverlayAgainstDisplayBitsOff)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  SetOverlay(false);
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_OverlayFolder.empty()) std::filesystem::remove_all(g_OverlayFolder);
  const double overlayMean = Mean(g_OverlayFrames), plainMean = Mean(g_PlainFrames);
  const double overlayMedian = Median(g_OverlayFrames), plainMedian = Median(g_PlainFrames);
  if (overlayMean > 0 && plainMean > 0)
    std::printf("field frame with the overlay / display bits off, process CPU per frame (%zu frames each): "
                "%.2f of the means (%.3f ms / %.3f ms), %.2f of the medians (%.3f ms / %.3f ms), goal under 1.2\n",
                g_OverlayFrames.size(), overlayMean / plainMean, overlayMean * 1e3, plainMean * 1e3,
                overlayMedian / plainMedian, overlayMedian * 1e3, plainMedian * 1e3);
  return 0;
}
