// CPU skinning of a 4,000-vertex skin (position and normal, two influences a vertex) on a
// 30-bone character, against the same blend written as a plain loop over flat arrays. The
// ratio of the times is the cost of the engine's own walk (elements, bone lookups, copies).
// Needs no device.
#include <benchmark/benchmark.h>

#include <cmath>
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
  KsMeshData* Mesh = nullptr;  // the skin's mesh, whose deformed copy the engine writes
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
    Mesh = Skin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, kVertices, 0, nullptr, Vertices.data(), 0, nullptr, 0,
                                nullptr, 0, 1)->Mesh();
    Mesh->WeightCount = kInfluences;
    Mesh->Weights = Weights;
    Character->SetUpdateMode(0, 1);
    Skin->AttachSkin(Character);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

// The same blend as a plain loop over flat arrays: positions and normals of every vertex.
void PlainBlend(const Fixture& f, const std::vector<float>& bones, std::vector<float>& out) {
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
}

std::vector<float> SkinMatrices(const Fixture& f) {
  std::vector<float> bones(static_cast<size_t>(kBones) * 16);
  for (int b = 0; b < kBones; ++b) std::memcpy(&bones[static_cast<size_t>(b) * 16], f.Character->GetSkinMatrix(b), 64);
  return bones;
}

// Both sides must compute the same vertices before their times are compared.
bool SidesAgree(Fixture& f) {
  f.Skin->SetSkinPending();
  f.Skin->DeformSkin();
  const std::vector<float>& engine = f.Mesh->Deformed;
  std::vector<float> plain(f.Vertices.size());
  PlainBlend(f, SkinMatrices(f), plain);
  if (engine.size() < plain.size()) return false;
  for (size_t i = 0; i < plain.size(); ++i)
    if (std::fabs(engine[i] - plain[i]) > 1e-3f * (1 + std::fabs(plain[i]))) return false;
  return true;
}

void BM_DeformSkin(benchmark::State& state) {
  Fixture& f = Get();
  if (!SidesAgree(f)) return state.SkipWithError("the engine and the plain loop disagree");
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
  const std::vector<float> bones = SkinMatrices(f);
  std::vector<float> out(f.Vertices.size());
  for (auto _ : state) {
    PlainBlend(f, bones, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainBlendLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
