// Loading a character: a figure like the sample one (base, root and ten bones with 110 frames
// of rotation, a skin of eleven boxes weighted to them, five poses) written as a binary
// character, loaded through the scene by name and deleted again, against reading the file's
// bytes into memory. The ratio is the loader's cost over the file system's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"

namespace {

// The bone count includes the root. The 110 frames are shared out as five poses of 22 frames each,
// so changing kFrames means changing the pose ranges too.
constexpr int kBones = 11, kFrames = 110;

struct Fixture {
  KsWorld* World = nullptr;
  Ks3DScene* Scene = nullptr;

  // Any failure here aborts the program, so the benchmarks use the fixture without testing it.
  Fixture() {
    std::string folder = (std::filesystem::temp_directory_path() / "wq7-character-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer.
    // Entering the new folder lets the writer, the loader and the plain read all use the same
    // relative file name.
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    World = CreateBenchWorld(64, 64);
    if (!World) std::abort();
    World->SetPath(KS_PATH_CHARACTER, ".");
    Scene = KSGetScene(World->CreateScene(1));
    WriteFigure();
  }

  void WriteFigure() {
    KsCharacter* c = KsNewCharacter(Scene);
    c->SetName("figure");
    KsObject* base = KsGetObject(Scene->CreateObject(0));
    base->SetName("Base");
    c->SetBaseObject(KsGetObjectID(base));
    c->SetBlendTree(KsGetBlendTree(World->CreateBlendTree()));
    std::vector<float> rotation;
    // Four floats for each frame; only the last changes, from 0 to about 1.09 at frame 109.
    for (int f = 0; f < kFrames; ++f) rotation.insert(rotation.end(), {1, 0, 0, 0.01f * static_cast<float>(f)});
    std::vector<float> vertices;
    std::vector<KsVertexWeight> weights;
    KsObject* parent = base;
    for (int b = 0; b < kBones; ++b) {
      KsObject* bone = KsGetObject(Scene->CreateObject(0));
      bone->SetName(("bone" + std::to_string(b)).c_str());
      bone->SetParent(KsGetObjectID(parent));
      const float pivot[3] = {0, 0.2f, 0};
      bone->CreateMotion(1, kFrames, pivot);
      bone->AddMotionTrack(0, KS_TRACK_QUATERNION, 0, nullptr, rotation.data());
      c->AddBoneSegment(-1, KsGetObjectID(bone), 1);
      // Every third bone sends the next one back to the base, which gives the chains 0-1-2, 3-4-5,
      // 6-7-8 and 9-10 instead of one long line.
      parent = b % 3 == 2 ? base : bone;
      // Each bone gets 36 vertices, or 12 triangles, and one full weight per vertex carrying the
      // bone's number. Vertices and weights must grow together: 11 * 36 = 396 of each.
      for (int v = 0; v < 36; ++v) {
        vertices.insert(vertices.end(), {static_cast<float>(v % 2), 0.2f * static_cast<float>(b), static_cast<float>(v % 3),
                                         0, 0, 1});
        weights.push_back({static_cast<DWORD>(b), 1.0f});
      }
    }
    KsObject* skin = KsGetObject(Scene->CreateObject(0));
    skin->SetName("body");
    std::vector<WORD> triangles;
    // No vertex is shared between triangles, so the indices simply count up.
    for (int i = 0; i < kBones * 36; ++i) triangles.push_back(static_cast<WORD>(i));
    KsGeometry* element = skin->AddMeshElement(KS_LAYOUT_NORMAL, -1, 1, kBones * 36, 0, nullptr, vertices.data(),
                                               kBones * 12, triangles.data(), 1, nullptr, 0, 1);
    // WeightCount states how many weights each vertex has and must match the one pushed per vertex
    // above.
    element->Mesh()->WeightCount = 1;
    element->Mesh()->Weights = weights;
    c->AddSkin(skin);
    // Pose 1 covers frames 22 to 42 and pose 4 covers 88 to 108, inside the 110 frames.
    for (int p = 0; p < 5; ++p) c->GetBlendTree()->SetPose(p, p * 22, p * 22 + 20, p * 22 + 20);
    Scene->AppendCharacter(c);
    c->WriteQV4("./figure.qv4", nullptr);
    // The figure is deleted once written, so the benchmark does not start with the built copy in
    // the scene.
    Scene->DeleteCharacter(KsRegisterCharacter(c));
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadCharacter(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    const KsID id = f.Scene->LoadCharacter("figure", nullptr, 0);
    benchmark::DoNotOptimize(id);
    // Deleting in each pass keeps the scene from filling up with figures, and its cost counts
    // towards the load time.
    f.Scene->DeleteCharacter(id);
  }
}

void BM_ReadCharacterBytes(benchmark::State& state) {
  // Called only for its effect: the fixture must have written the file and changed folder before
  // the open below.
  Get();
  std::vector<char> buffer;
  for (auto _ : state) {
    FILE* file = std::fopen("figure.qv4", "rb");
    std::fseek(file, 0, SEEK_END);
    buffer.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
    std::fclose(file);
  }
}

}  // namespace

BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCharacterBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
