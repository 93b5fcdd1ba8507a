// Device buffers of a 60,000-vertex mesh (position, normal, one texture set; 40,000
// triangles): building the object's buffer group from scratch and refreshing its positions,
// against copying the same vertex bytes into a locked stand-in vertex buffer. The ratio of
// the times is the cost of the engine's own conversion (winding, flip V, per-vertex writes).
// Runs headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_device_record.h"

namespace {

// Counts that fit together: 60,000 vertices stay below the 65,536 that a WORD index can address,
// and kStride counts floats, not bytes: 3 for position, 3 for normal and 2 for the texture set.
// One vertex is thus 32 bytes and the whole mesh 1,920,000.
constexpr int kVertices = 60000;
constexpr int kTriangles = 40000;
constexpr int kStride = 8;

// Holds the one mesh that the three benchmarks share. When no world can be made the constructor
// returns early and Object stays null, which each benchmark tests before it touches Object or
// Record.
struct Fixture {
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;
  KsObject* Object = nullptr;

  Fixture() {
    // The final 0 keeps a value that the environment already holds.
    setenv("WQ7_HEADLESS", "1", 0);
    KSMemCreateDefaultHeaps();
    World = CreateBenchWorld(320, 240);
    if (!World) return;
    Record = KSGetDeviceRecord(World->GetGraphicsSystemID());
    Ks3DScene* scene = KSGetScene(World->CreateScene(1));
    Object = KsGetObject(scene->CreateObject(0));
    std::vector<float> vertices(static_cast<size_t>(kVertices) * kStride);
    for (int v = 0; v < kVertices; ++v) {
      float* p = &vertices[static_cast<size_t>(v) * kStride];
      // Lays the vertices out in 200 rows of 300: v = 301 gives x = 1, y = 1 and texture
      // coordinates 1/300 and 1/200.
      const float x = static_cast<float>(v % 300), y = static_cast<float>(v / 300);
      const float values[kStride] = {x, y, 0, 0, 0, 1, x / 300, y / 200};
      std::memcpy(p, values, sizeof values);
    }
    std::vector<WORD> triangles(static_cast<size_t>(kTriangles) * 3);
    // Triangle t takes vertices t, t + 7 and t + 14. The highest index is 39,999 + 14 = 40,013, so
    // the cast to WORD loses nothing.
    for (int t = 0; t < kTriangles; ++t)
      for (int k = 0; k < 3; ++k) triangles[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)] = static_cast<WORD>((t + k * 7) % kVertices);
    const int sets[1] = {2};
    Object->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, kVertices, 1, sets, vertices.data(), kTriangles, triangles.data(), 1,
                           nullptr, 0, 1);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

// The release sits inside the loop so that each build starts without buffers; its time is
// therefore part of the result.
void BM_BuildMeshBuffers(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Object) return state.SkipWithError("no device");
  for (auto _ : state) {
    f.Object->ReleaseDeviceBuffers();
    f.Object->BuildDeviceBuffers(-1);
  }
  state.SetBytesProcessed(state.iterations() * kVertices * kStride * 4);
}
BENCHMARK(BM_BuildMeshBuffers)->Unit(benchmark::kMillisecond);

void BM_RefreshMeshPositions(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Object) return state.SkipWithError("no device");
  // Builds once before timing, so the first measured pass is a refresh even when this benchmark
  // runs alone.
  f.Object->BuildDeviceBuffers(-1);
  for (auto _ : state) {
    f.Object->MarkGeometryDirty(0x200, 0, 0);
    f.Object->BuildDeviceBuffers(-1);
  }
  state.SetBytesProcessed(state.iterations() * kVertices * kStride * 4);
}
BENCHMARK(BM_RefreshMeshPositions)->Unit(benchmark::kMillisecond);

void BM_CopyIntoLockedBuffer(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Object) return state.SkipWithError("no device");
  // The copy reads the object's own vertices, so the object must hold at least kVertices * kStride
  // floats and outlive the loop.
  const float* source = static_cast<const float*>(f.Object->GetCurrentMeshData(0));
  const UINT bytes = kVertices * kStride * 4;
  IDirect3DVertexBuffer9* buffer = nullptr;
  f.Record->pDevice->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DPOOL_DEFAULT, &buffer,
                                        nullptr);
  if (!buffer) return state.SkipWithError("no buffer");
  for (auto _ : state) {
    void* p = nullptr;
    buffer->Lock(0, bytes, &p, 0);
    std::memcpy(p, source, bytes);
    buffer->Unlock();
  }
  // The buffer belongs to this function, not to the fixture, and is released once the timed loop
  // ends.
  buffer->Release();
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CopyIntoLockedBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
