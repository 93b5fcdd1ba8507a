// CPU time of one battle update (step 1.05) of 128 lost-HP numbers of the floating numbers
// (each billboard text plays its key tracks) against the same 128 objects moved, faded and
// resized by the engine handles alone. Headless; the sample set's floating-number files are
// written into a fresh folder under /tmp; both run in the same process and the ratio is printed.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/floating_num_files.h"
#include "bench/bench_main.h"
#include "bench/bench_world.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_world.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;

constexpr int kNumbers = 128;
constexpr float kStep = 1.05f;

struct Timing {
  double seconds = 0;
  long updates = 0;
  double PerUpdate() const { return updates ? seconds / static_cast<double>(updates) : 0; }
};
Timing g_Numbers, g_Handles;
std::string g_Folder;
KsID g_Scene = 0;
std::unique_ptr<CFloatingNum> g_pNumbers;

template <class H>
H BenchHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// A folder with the floating-number files, a headless world and 128 numbers that never end.
bool Prepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("WQ7_HEADLESS", "1", 0);
  g_Folder = "/tmp/floating_num_bench_XXXXXX";
  if (!mkdtemp(g_Folder.data()) || chdir(g_Folder.c_str()) != 0) return false;
  for (const auto& [path, bytes] : sampledata::FloatingNumFiles()) {
    std::string p = path;
    for (char& c : p)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  KSMemCreateDefaultHeaps();
  g_WorldID = bench_sample::CreateBenchWorld("numbers", 640, 480);
  if (!g_WorldID) return false;
  g_Scene = BenchHandle<KsWorldHandle>(g_WorldID).CreateScene(10);
  SetTestClock(1000);
  g_pNumbers = std::make_unique<CFloatingNum>();
  g_BillboardDefinitions[0].nLife = kBBLifeEndless;  // the numbers keep rising for the whole run
  g_pNumbers->Load(g_Scene);
  g_pNumbers->SetScene(g_Scene);
  g_pNumbers->Update(0.0f);
  for (int i = 0; i < kNumbers; ++i) {
    AdvanceTestClock(10);
    const float p[3] = {static_cast<float>(i % 16) * 40.0f, static_cast<float>(i / 16) * 40.0f, 0.0f};
    g_pNumbers->ShowNumber(1000 + i, p, 0, 2);
  }
  for (int i = 0; i < kNumbers; ++i) g_pNumbers->GetPool(0)[i].fDelay = 0;
  ready = 1;
  return true;
}

void BM_FloatingNumUpdate(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world");
    return;
  }
  for (auto _ : state) {
    const double start = CpuSeconds();
    g_pNumbers->Update(kStep);
    g_Numbers.seconds += CpuSeconds() - start;
    ++g_Numbers.updates;
  }
}

// The same objects: moved along a velocity, faded and resized through the handles directly.
void BM_HandlesAlone(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world");
    return;
  }
  std::vector<KsID> objects;
  for (int i = 0; i < kNumbers; ++i) objects.push_back(g_pNumbers->GetPool(0)[i].pText->GetObjectID());
  for (auto _ : state) {
    const double start = CpuSeconds();
    for (KsID id : objects) {
      const KsObjectHandle o = BenchHandle<KsObjectHandle>(id);
      o.Translate(0.5f * kStep, 0.0f, 2.0f * kStep, 1);
      o.SetOpacity(o.GetOpacity() > 0.6f ? 0.1f : o.GetOpacity() + 0.05f);
      KsBillboardHandle e(id, 0);
      float w = 0, h = 0;
      e.GetSize(&w, &h);
      e.SetSize(w > 30 ? 18 : w + 0.1f, h > 30 ? 24 : h + 0.1f);
    }
    g_Handles.seconds += CpuSeconds() - start;
    ++g_Handles.updates;
  }
}

BENCHMARK(BM_FloatingNumUpdate)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_HandlesAlone)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  g_pNumbers.reset();
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  if (g_Numbers.updates && g_Handles.updates)
    std::printf("128 lost-HP numbers: update / handles alone, CPU time per update: %.2f (%.1f us / %.1f us)\n",
                g_Numbers.PerUpdate() / g_Handles.PerUpdate(), g_Numbers.PerUpdate() * 1e6,
                g_Handles.PerUpdate() * 1e6);
  return 0;
}
