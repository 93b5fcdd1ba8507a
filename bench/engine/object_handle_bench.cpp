// A million KsObjectHandle::SetPosition calls against the same calls made on the object
// directly. The ratio of the times is the cost of the handle's lookup on every call (registry
// class and slot check) over the object's own operation. Needs no device.
#include <benchmark/benchmark.h>

#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_object.h"

namespace {

constexpr int kCalls = 1000000;

struct HandleBenchFixture {
  KsWorld World;
  KsID Object = 0;

  HandleBenchFixture() {
    KSMemCreateDefaultHeaps();
    Ks3DScene* scene = KSGetScene(World.CreateScene(1));
    for (int i = 0; i < 100; ++i) scene->CreateObject(0);  // the object is not the registry's only one
    Object = scene->CreateObject(0);
  }
};

HandleBenchFixture& Get() {
  static HandleBenchFixture fixture;
  return fixture;
}

void BM_HandleSetPosition(benchmark::State& state) {
  KsObjectHandle handle;
  handle.SetID(Get().Object);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) handle.SetPosition(static_cast<float>(i), 1.0f, 2.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_HandleSetPosition)->Unit(benchmark::kMillisecond);

void BM_DirectSetPosition(benchmark::State& state) {
  KsObject* object = KsGetObject(Get().Object);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      const float p[3] = {static_cast<float>(i), 1.0f, 2.0f};
      object->SetPosition(p);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectSetPosition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
