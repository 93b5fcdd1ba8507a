// CPU time per frame of 30 persons of the people manager (each steps its action and draws through
// its own scene, camera and full-screen viewport, placed on its screen point) against the same 30
// characters of the sample figure stepped and drawn in one scene through one camera. Headless on
// the sample data set; each frame ends with D3D9FinishDrawing; both run in the same process and the
// ratio is printed.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "game/core/shell_globals.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kPeople = 30;
constexpr char kFigureFile[] = "Char\\Figure.BWC";

// CPU seconds of the whole process (the software rasteriser's threads too) and of the calling
// thread alone.
struct Timing {
  double seconds = 0, threadSeconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
  double ThreadPerFrame() const { return frames ? threadSeconds / frames : 0; }
};
Timing g_People, g_Scene;
std::filesystem::path g_Folder;

POINT Place(int i) { return {60 + (i % 10) * 72, 200 + (i / 10) * 170}; }

// The sample data set as the current folder, a headless world of the screen's size and both
// managers; once per process.
bool Prepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("WQ7_HEADLESS", "1", 0);
  g_Folder = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "people_draw_bench");
  if (g_Folder.empty()) return false;
  KSMemCreateDefaultHeaps();
  g_WorldID = bench_sample::CreateBenchWorld("people", kWidth, kHeight);
  if (!g_WorldID) return false;
  SetScreenSize(kWidth, kHeight);
  g_pKsRcManager = new CKsRcManager(g_WorldID);
  g_pKsRcManager->CreateScene();
  g_pKsPeopleManager = new CKsPeopleManager(g_WorldID);
  g_pKsPeopleManager->Init();
  ready = 1;
  return true;
}

template <class Frame>
void Run(benchmark::State& state, Timing& timing, Frame frame) {
  for (auto _ : state) {
    const double start = CpuSeconds(), threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    frame();
    D3D9FinishDrawing();
    timing.seconds += CpuSeconds() - start;
    timing.threadSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    ++timing.frames;
  }
}

void BM_People(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  std::vector<int> ids;
  for (int i = 0; i < kPeople; ++i) {
    ids.push_back(g_pKsPeopleManager->CreatePerson(kFigureFile));
    g_pKsPeopleManager->SetPersonAction(ids.back(), 2, 0, 0);
  }
  Run(state, g_People, [&] {
    for (int i = 0; i < kPeople; ++i) {
      g_pKsPeopleManager->PlayPersonAction(ids[static_cast<size_t>(i)], 1.0f, 1);
      const POINT at = Place(i);
      g_pKsPeopleManager->DrawPerson(ids[static_cast<size_t>(i)], at.x, at.y, 1.0f);
    }
  });
  for (int id : ids) g_pKsPeopleManager->DeletePerson(id);
}

void BM_OneScene(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(g_WorldID);
  const KsID sceneID = world.CreateScene(8);
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(sceneID);
  const KsID light = scene.CreateLight(0);
  Field3DHandle<KsLightHandle>(light).SetPosition(155.0f, -114.0f, 128.0f);
  const KsID viewport = world.CreateViewport(0, 0, kWidth, kHeight, 0);
  const KsID camera = scene.CreateCamera(0);
  SetupPersonCamera(camera);
  // The scene's origin on the screen's centre, as a person drawn there.
  PlacePersonCamera(camera, viewport, kWidth / 2, kHeight / 2, 1.0f);
  std::vector<KsID> characters, actions;
  for (int i = 0; i < kPeople; ++i) {
    const KsID id = g_pKsRcManager->LoadCharacterUncached(kFigureFile);
    const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(id);
    character.ChangeScene(sceneID);
    // The same screen points as the persons: a pixel is 0.5298 units across, and a pixel up
    // is 0.5298 / sin 23 degrees farther along y on the ground.
    const POINT at = Place(i);
    character.SetPosition(kPersonOrthoFactor * static_cast<float>(at.x - kWidth / 2),
                          -kPersonOrthoFactor / 0.3907f * static_cast<float>(at.y - kHeight / 2), 0.0f);
    const KsBlendTreeHandle tree = Field3DHandle<KsBlendTreeHandle>(character.GetBlendTree());
    actions.push_back(tree.CreatePoseAction(2));
    character.PlayAction(actions.back(), 0.0f, 0, 0, 0, 0, 0, 0);
    characters.push_back(id);
  }
  Run(state, g_Scene, [&] {
    for (size_t i = 0; i < characters.size(); ++i)
      Field3DHandle<KsCharacterHandle>(characters[i]).PlayAction(actions[i], 1.0f, 2, 0, 0, 0, 0, 0);
    Field3DHandle<KsViewportHandle>(viewport).Render(camera, 0, 1);
  });
  world.DeleteScene(sceneID);
  world.DeleteViewport(viewport);
}

BENCHMARK(BM_People)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OneScene)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  delete g_pKsPeopleManager;
  g_pKsPeopleManager = nullptr;
  delete g_pKsRcManager;
  g_pKsRcManager = nullptr;
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  if (g_People.frames && g_Scene.frames) {
    std::printf("30 persons / 30 characters in one scene, process CPU time per frame: %.2f (%.3f ms / %.3f ms)\n",
                g_People.PerFrame() / g_Scene.PerFrame(), g_People.PerFrame() * 1e3, g_Scene.PerFrame() * 1e3);
    std::printf("30 persons / 30 characters in one scene, main thread CPU time per frame: %.2f (%.3f ms / %.3f ms)\n",
                g_People.ThreadPerFrame() / g_Scene.ThreadPerFrame(), g_People.ThreadPerFrame() * 1e3,
                g_Scene.ThreadPerFrame() * 1e3);
  }
  return 0;
}
