// A bloom frame (scene into a texture, downscale, four blur passes, blend) against the plain frame
// of the same scene: 100 lit quads in a 640 x 480 viewport, blur size 256 x 192. The ratio is the
// cost of the bloom chain. Every iteration ends with D3D9FinishDrawing. Runs headless; the bloom
// frame is skipped when the device offers no effects.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing

namespace {

struct PostEffectFixture {
  KsWorld* World = nullptr;
  KsViewport* Viewport = nullptr;
  KsID Camera = 0;
  int Bloom = 0;

  PostEffectFixture() {
    setenv("WQ7_HEADLESS", "1", 0);
    KSMemCreateDefaultHeaps();
    World = CreateBenchWorld(640, 480);
    if (!World) return;
    Ks3DScene* scene = KSGetScene(World->CreateScene(1));
    Camera = scene->CreateCamera(0);
    KsGetObject(Camera)->Translate(0, 0, 400, 0, 1);
    auto* light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
    light->SetType(2);
    light->SetAxisCodes(5, 1);
    const float white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
    const int material = World->CreateMaterial(white, white, black, 1.0f, black, 1.0f, 0);
    const float v[4 * 6] = {-4, -4, 0, 0, 0, 1, 4, -4, 0, 0, 0, 1, 4, 4, 0, 0, 0, 1, -4, 4, 0, 0, 0, 1};
    const WORD triangles[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 100; ++i) {
      KsObject* o = KsGetObject(scene->CreateObject(0));
      o->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 4, 0, nullptr, v, 2, triangles, 1, nullptr, 0, 1);
      o->Translate(static_cast<float>(i % 10) * 20 - 90, static_cast<float>(i / 10) * 20 - 90, 0, 0, 1);
    }
    Viewport = KSGetViewport(World->CreateViewport(0, 0, 640, 480));
    if (!Viewport) return;
    Bloom = Viewport->CreateBloom(256, 192);
    Viewport->SetPostEffectValue1(2.2f);
    Viewport->SetPostEffectValue2(0.5f);
  }
};

PostEffectFixture& GetPostEffectFixture() {
  static PostEffectFixture fixture;
  return fixture;
}

void BM_PlainFrame(benchmark::State& state) {
  PostEffectFixture& f = GetPostEffectFixture();
  if (!f.Viewport) return state.SkipWithError("no device");
  for (auto _ : state) {
    f.Viewport->Render(f.Camera, 1, 1);
    D3D9FinishDrawing();
  }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

void BM_BloomFrame(benchmark::State& state) {
  PostEffectFixture& f = GetPostEffectFixture();
  if (!f.Viewport) return state.SkipWithError("no device");
  if (!f.Bloom) return state.SkipWithError("the device offers no effects");
  for (auto _ : state) {
    f.Viewport->RenderBloom(f.Camera, 1, 1, 4);
    D3D9FinishDrawing();
  }
}
BENCHMARK(BM_BloomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
