// A million KsObjectHandle::SetPosition calls against the same calls made on the object
// directly. The ratio of the times is the cost of the handle's lookup on every call (registry
// class and slot check) over the object's own operation. Needs no device.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_object.h"

namespace {

constexpr int kCalls = 1000000;
constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};

struct HandleBenchFixture {
  KsWorld World;
  KsID Object = 0;

  HandleBenchFixture() {
    KSMemCreateDefaultHeaps();
    Ks3DScene* scene = KSGetScene(World.CreateScene(1));
    for (int i = 0; i < 100; ++i) scene->CreateObject(0);  // the object is not the registry's only one
    Object = scene->CreateObject(0);
    // Both sides must do the same work: a call through the handle and the direct call leave
    // the object with the same local matrix.
    KsObject* object = KsGetObject(Object);
    KsObjectHandle handle;
    handle.SetID(Object);
    handle.SetPosition(3.0f, 1.0f, 2.0f);
    float throughHandle[12];
    std::memcpy(throughHandle, object->GetLocalMatrix(), sizeof throughHandle);
    object->SetPosition(kOrigin);
    const float p[3] = {3.0f, 1.0f, 2.0f};
    object->SetPosition(p);
    if (std::memcmp(throughHandle, object->GetLocalMatrix(), sizeof throughHandle) != 0) {
      std::fprintf(stderr, "object_handle_bench: the handle and the direct call differ\n");
      std::exit(1);
    }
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
