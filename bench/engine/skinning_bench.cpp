// CPU skinning of a 4,000-vertex skin (position and normal, two influences a vertex) on a
// 30-bone character, against the same blend written as a plain loop over flat arrays. The
// ratio of the times is the cost of the engine's own walk (elements, bone lookups, copies).
// Needs no device.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"

namespace {

constexpr int kVertices = 4000;
constexpr int kBones = 30;
constexpr int kInfluences = 2;
constexpr int kStride = 6;

struct Fixture {
  KsWorld World;
  KsCharacter* Character = nullptr;
  KsObject* Skin = nullptr;
  std::vector<float> Vertices;
  std::vector<KsVertexWeight> Weights;

  Fixture() {
    KSMemCreateDefaultHeaps();
    Ks3DScene* scene = KSGetScene(World.CreateScene(1));
    Character = new KsCharacter(scene);
    for (int b = 0; b < kBones; ++b) {
      Character->AddBoneSegment(b, scene->CreateObject(0), 1);
      float* m = Character->GetBoneSegment(b)->SkinMatrix;
      m[12] = static_cast<float>(b);
      m[1] = 0.01f * static_cast<float>(b);
    }
    Vertices.resize(static_cast<size_t>(kVertices) * kStride);
    for (int v = 0; v < kVertices; ++v) {
      const float values[kStride] = {static_cast<float>(v % 64), static_cast<float>(v / 64), 1, 0, 0, 1};
      std::memcpy(&Vertices[static_cast<size_t>(v) * kStride], values, sizeof values);
      Weights.push_back({static_cast<DWORD>(v % kBones), 0.75f});
      Weights.push_back({static_cast<DWORD>((v * 7 + 3) % kBones), 0.25f});
    }
    Skin = KsGetObject(scene->CreateObject(0));
    KsMeshData* mesh = Skin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, kVertices, 0, nullptr, Vertices.data(), 0,
                                            nullptr, 0, nullptr, 0, 1)->Mesh();
    mesh->WeightCount = kInfluences;
    mesh->Weights = Weights;
    Character->SetUpdateMode(0, 1);
    Skin->AttachSkin(Character);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_DeformSkin(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    f.Skin->SetSkinPending();
    f.Skin->DeformSkin();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_DeformSkin)->Unit(benchmark::kMicrosecond);

void BM_PlainBlendLoop(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<float> bones(static_cast<size_t>(kBones) * 16);
  for (int b = 0; b < kBones; ++b) std::memcpy(&bones[static_cast<size_t>(b) * 16], f.Character->GetSkinMatrix(b), 64);
  std::vector<float> out(f.Vertices.size());
  for (auto _ : state) {
    for (int v = 0; v < kVertices; ++v) {
      const float* in = &f.Vertices[static_cast<size_t>(v) * kStride];
      float* o = &out[static_cast<size_t>(v) * kStride];
      float p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
      for (int k = 0; k < kInfluences; ++k) {
        const KsVertexWeight& w = f.Weights[static_cast<size_t>(v) * kInfluences + static_cast<size_t>(k)];
        const float* b = &bones[static_cast<size_t>(w.Bone) * 16];
        for (int c = 0; c < 3; ++c) {
          p[c] += w.Weight * (in[0] * b[c] + in[1] * b[4 + c] + in[2] * b[8 + c] + b[12 + c]);
          n[c] += w.Weight * (in[3] * b[c] + in[4] * b[4 + c] + in[5] * b[8 + c]);
        }
      }
      std::memcpy(o, p, sizeof p);
      std::memcpy(o + 3, n, sizeof n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainBlendLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
