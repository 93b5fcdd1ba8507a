// Reading binary models: a small house (two textured elements, LOD table, annotations, a
// motion) and a 100,352-triangle grid, each read by KsObject::ReadQV4 into a fresh object,
// against reading the same file's bytes into memory. The ratio is the reader's cost over the
// file system's (chunk parsing, material and texture set-up, element building).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"

namespace {

// 225 * 225 = 50,625 vertices still fit WORD indices, and 224 * 224 * 2 gives the 100,352
// triangles. A side above 256 would overflow the index type.
constexpr int kGrid = 225;  // vertices a side: 224 x 224 quads

struct Fixture {
  KsWorld* World = nullptr;
  Ks3DScene* Scene = nullptr;

  // The order matters: the folder is entered first, so every later relative path lands in it, and
  // the texture is written and its path set before the models whose materials load it. Failures
  // abort, so the benchmarks need no checks of their own.
  Fixture() {
    std::string folder = (std::filesystem::temp_directory_path() / "wq7-model-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    World = CreateBenchWorld(64, 64);
    if (!World) std::abort();
    Scene = KSGetScene(World->CreateScene(1));
    std::filesystem::create_directory("Texture");
    World->SetPath(KS_PATH_TEXTURE, "Texture");
    WriteTexture("Texture/stone.tga");
    WriteHouse();
    WriteGrid();
  }

  static void WriteTexture(const char* path) {
    // The explicit lengths keep the zero bytes, at which a plain C string would end. The three
    // pieces make 3 + 9 + 6 = 18 bytes, followed by 64 * 64 * 4 = 16,384 bytes of pixels.
    std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') + std::string("\x40\0\x40\0\x20\x28", 6);
    tga.append(64 * 64 * 4, '\x7F');
    FILE* f = std::fopen(path, "wb");
    std::fwrite(tga.data(), 1, tga.size(), f);
    std::fclose(f);
  }

  // Makes a new material on each call, so the two parts of the house have separate materials that
  // load the same texture.
  int Textured() {
    const int m = World->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0);
    KSGetMaterial(m)->LoadTexture(0, 0, "stone", 0, 0, 0, 0, 1, 0, 0, nullptr);
    return m;
  }

  void WriteHouse() {
    KsObject* house = KsGetObject(Scene->CreateObject(0));
    house->SetName("house");
    // Each part is 36 unshared vertices, used in order as 12 triangles. The part number shifts its
    // rows by one: vertex 7 lies at (1, 1) in part 0 and at (1, 2) in part 1.
    for (int part = 0; part < 2; ++part) {
      std::vector<float> v;
      std::vector<WORD> t;
      for (int i = 0; i < 36; ++i) {
        const float p[8] = {static_cast<float>(i % 6), static_cast<float>(i / 6 + part), 0, 0, 0, 1, 0, 0};
        v.insert(v.end(), p, p + 8);
        t.push_back(static_cast<WORD>(i));
      }
      const int sets[1] = {2};
      house->AddMeshElement(KS_LAYOUT_NORMAL, Textured(), 1, 36, 1, sets, v.data(), 12, t.data(), 1, nullptr, 0, 1);
    }
    house->CreateLODTable(2);
    house->SetLODEntry(1, 1, 200);
    house->SetAnnotationCount(1);
    house->AddAnnotation("ShowPart Walls Roof");
    house->CreateMotion(1, 2, nullptr);
    // Two frames of three floats, matching the frame count given to CreateMotion.
    const float p[6] = {0, 0, 0, 0, 1, 0};
    house->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, p);
    FILE* f = std::fopen("house.qv4", "wb");
    // The model goes to a stream opened here, with no path given, so this function also closes it.
    // That must happen before any read, as buffered bytes may reach the file only then.
    house->WriteQV4(nullptr, f, 1);
    std::fclose(f);
    // The source object is removed after writing; the benchmarks work from the file alone.
    Scene->DeleteObject(KsGetObjectID(house), 0);
  }

  void WriteGrid() {
    KsObject* grid = KsGetObject(Scene->CreateObject(0));
    std::vector<float> v;
    std::vector<WORD> t;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        // Dividing by 224, one less than the vertices on a side, makes the texture coordinates run
        // from 0 to exactly 1.
        const float p[8] = {static_cast<float>(x), 0, static_cast<float>(y), 0, 1, 0, x / 224.0f, y / 224.0f};
        v.insert(v.end(), p, p + 8);
      }
    for (int y = 0; y + 1 < kGrid; ++y)
      for (int x = 0; x + 1 < kGrid; ++x) {
        // Index of the quad's first corner; adding kGrid steps to the next row. For x = 2, y = 1
        // it is 227, and the triangles are 227, 452, 228 and 228, 452, 453. The last quad ends at
        // 50,624, the final vertex.
        const auto a = static_cast<WORD>(y * kGrid + x);
        t.insert(t.end(), {a, static_cast<WORD>(a + kGrid), static_cast<WORD>(a + 1), static_cast<WORD>(a + 1),
                           static_cast<WORD>(a + kGrid), static_cast<WORD>(a + kGrid + 1)});
      }
    const int sets[1] = {2};
    grid->AddMeshElement(KS_LAYOUT_NORMAL, Textured(), 1, kGrid * kGrid, 1, sets, v.data(),
                         static_cast<int>(t.size() / 3), t.data(), 1, nullptr, 0, 1);
    FILE* f = std::fopen("grid.qv4", "wb");
    grid->WriteQV4(nullptr, f, 0);
    std::fclose(f);
    Scene->DeleteObject(KsGetObjectID(grid), 0);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

// Times creating the object, reading the file into it and deleting it. A fresh object for each
// pass keeps one read from adding to the result of the last.
void ReadModel(benchmark::State& state, const char* path) {
  Fixture& f = Get();
  for (auto _ : state) {
    KsObject* o = KsGetObject(f.Scene->CreateObject(0));
    benchmark::DoNotOptimize(o->ReadQV4(path, 0, 1, nullptr, 0));
    f.Scene->DeleteObject(KsGetObjectID(o), 0);
  }
}

void ReadBytes(benchmark::State& state, const char* path) {
  // The result is not needed, but the call makes sure the files exist and the working folder is
  // set, even if this benchmark runs first.
  Get();
  std::vector<char> buffer;
  for (auto _ : state) {
    FILE* file = std::fopen(path, "rb");
    std::fseek(file, 0, SEEK_END);
    // The buffer outlives the passes, so only the first resize allocates; later passes measure
    // opening, seeking, reading and closing.
    buffer.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
    std::fclose(file);
  }
}

// Thin wrappers that fix the path, since a registered benchmark takes only the state. Each model
// is paired with a byte read of the same file.
void BM_ReadQV4House(benchmark::State& state) { ReadModel(state, "house.qv4"); }
void BM_ReadBytesHouse(benchmark::State& state) { ReadBytes(state, "house.qv4"); }
void BM_ReadQV4Grid100k(benchmark::State& state) { ReadModel(state, "grid.qv4"); }
void BM_ReadBytesGrid100k(benchmark::State& state) { ReadBytes(state, "grid.qv4"); }

}  // namespace

BENCHMARK(BM_ReadQV4House)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBytesHouse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadQV4Grid100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBytesGrid100k)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
