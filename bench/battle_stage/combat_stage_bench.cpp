// CPU time per frame of the battle stage: the 3D battle control's frame (one 30 ms update of the
// scene, characters, camera and numbers, the scene effect loop and the render of the sample battle
// scene through camera 1) against the same scene file and camera stepped and drawn by the engine
// handles alone. Headless on the sample data set; each frame ends with D3D9FinishDrawing; both run
// in the same process and the ratio is printed.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;

constexpr int kWidth = 1024, kHeight = 768;

// Sums over every call the library makes to a benchmark function, its short trial runs included,
// so the printed average covers more frames than the last reported run. PerFrame gives 0 when
// nothing ran.
struct Timing {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
Timing g_Stage, g_Handles;
std::filesystem::path g_Folder;

template <class H>
H Handle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// ready is -1 before the first attempt, then 0 or 1. It drops to 0 before any work, so each early
// return is remembered and later calls fail at once instead of building a second world.
bool Prepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  // The last argument 0 keeps a value already set in the environment.
  setenv("WQ7_HEADLESS", "1", 0);
  g_Folder = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "combat_stage_bench");
  if (g_Folder.empty()) return false;
  KSMemCreateDefaultHeaps();
  g_WorldID = bench_sample::CreateBenchWorld("stage", kWidth, kHeight);
  if (!g_WorldID) return false;
  SetScreenSize(kWidth, kHeight);
  g_pKsRcManager = new CKsRcManager(g_WorldID);
  g_pKsRcManager->CreateScene();
  g_GameState.GameMode = 31;
  SetTestClock(100000);
  ready = 1;
  return true;
}

// D3D9FinishDrawing sits inside the timed span, so each side pays for its own drawing in the frame
// that issued it.
template <class Frame>
void Run(benchmark::State& state, Timing& timing, Frame frame) {
  for (auto _ : state) {
    const double start = CpuSeconds();
    frame();
    D3D9FinishDrawing();
    timing.seconds += CpuSeconds() - start;
    ++timing.frames;
  }
}

void BM_Stage(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  auto control = std::make_unique<CombatControlClass>(nullptr);
  control->StartCombat(1);
  control->LoadCombatScene(1);
  control->GetCameraControl()->GetCamera(1);
  control->GetCameraControl()->SetCamera(1, nullptr, -1, 0);
  // These frames run before Run, so their 90 ms of clock time adds nothing to g_Stage.
  for (int i = 0; i < 3; ++i) AdvanceTestClock(30), control->FrameMove();  // first draws load and compile
  Run(state, g_Stage, [&] {
    AdvanceTestClock(30);  // every frame one 30 ms update
    control->FrameMove();
  });
  // The library may call this function again, so the control and both globals go and the pointers
  // are nulled; the next call then starts from a new control.
  control->EndCombat();
  control.reset();
  delete g_pCombatKestrel3D;
  g_pCombatKestrel3D = nullptr;
  delete g_pFloatingNum;
  g_pFloatingNum = nullptr;
}

void BM_Handles(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  const KsWorldHandle world = Handle<KsWorldHandle>(g_WorldID);
  const KsID sceneID = world.CreateScene(10);
  const KsID viewport = world.CreateViewport(0, 0, kWidth, kHeight, 0);
  int count = 0;
  // The id array belongs to the caller and is freed below once the ids are copied; the objects
  // themselves are used on.
  KsID* ids = g_pKsRcManager->GetScene("Scene\\Battle01\\battle01.qvn", &count, 0);
  std::vector<KsID> moving;
  for (int i = 0; i < count; ++i) {
    const KsObjectHandle o = Handle<KsObjectHandle>(ids[i]);
    o.ChangeScene(sceneID);
    // Objects without motion are still drawn but skip the stepping loop.
    if (o.GetMotionCount() > 0) moving.push_back(ids[i]);
  }
  if (ids) KSMemFreeBuffer(ids);
  const KsID camera = g_pKsRcManager->GetModel("Camera\\Combat\\Cam01.bwm");
  Handle<KsObjectHandle>(camera).ChangeScene(sceneID);
  moving.push_back(camera);
  Run(state, g_Handles, [&] {
    for (KsID id : moving) {
      const KsObjectHandle o = Handle<KsObjectHandle>(id);
      // 1.05 is the step the other battle benchmarks use for one update. When PlayMotion returns
      // zero the motion restarts at 0, so objects keep moving however many frames run.
      if (!o.PlayMotion(o.GetMotionLength() + 1.05f)) o.PlayMotion(0.0f);
    }
    Handle<KsViewportHandle>(viewport).Render(camera, 1, 1);
  });
  world.DeleteScene(sceneID);
  world.DeleteViewport(viewport);
}

BENCHMARK(BM_Stage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Handles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  // The manager was built on g_WorldID, so it goes before the world.
  delete g_pKsRcManager;
  g_pKsRcManager = nullptr;
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  // A command-line filter can leave one side without frames, and the ratio would then divide by
  // zero. For example, 1.2 s over 400 frames against 1.0 s over 500 prints 1.50 (3.000 ms / 2.000
  // ms).
  if (g_Stage.frames && g_Handles.frames)
    std::printf("battle stage frame / the same scene by the handles, process CPU time per frame: %.2f (%.3f ms / %.3f ms)\n",
                g_Stage.PerFrame() / g_Handles.PerFrame(), g_Stage.PerFrame() * 1e3, g_Handles.PerFrame() * 1e3);
  return 0;
}
