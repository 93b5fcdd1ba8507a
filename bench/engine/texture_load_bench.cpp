// Texture loading: 200 small image files (64 x 64 TGA, written once to a temporary folder)
// through KSLoadTextureFile (pack-aware open, whole file into the Buffer heap, image
// information, format choice, record) against D3DXCreateTextureFromFileInMemoryEx of the
// stand-in on the same bytes already in memory, with the same size, format and pool. The ratio
// of the two times is the cost of the engine's own path. Runs headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine/bench_world.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_texture_record.h"

namespace {

constexpr int kTextures = 200;
constexpr int kSide = 64;

struct Fixture {
  std::filesystem::path Folder;
  std::vector<std::string> Files;  // the bytes of each file
  KsWorld* World = nullptr;
  KSDeviceRecord* Record = nullptr;

  Fixture() {
    setenv("WQ7_HEADLESS", "1", 0);
    KSMemCreateDefaultHeaps();
    Folder = std::filesystem::temp_directory_path() / ("wq7_texture_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    std::filesystem::current_path(Folder);
    for (int i = 0; i < kTextures; ++i) {
      std::string tga(18, '\0');
      tga[2] = 2;
      tga[12] = kSide;
      tga[14] = kSide;
      tga[16] = 32;
      tga[17] = 0x28;
      for (int p = 0; p < kSide * kSide; ++p)
        for (int c = 0; c < 4; ++c) tga += static_cast<char>((p * (c + 1) + i) & 0xFF);
      std::ofstream(Folder / ("t" + std::to_string(i) + ".tga"), std::ios::binary) << tga;
      Files.push_back(std::move(tga));
    }
    World = CreateBenchWorld(320, 240);
    Record = World ? KSGetDeviceRecord(World->GetGraphicsSystemID()) : nullptr;
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::current_path(Folder.parent_path(), ignored);
    std::filesystem::remove_all(Folder, ignored);
  }
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_KSLoadTextureFile(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Record) return state.SkipWithError("no device");
  const int device = f.World->GetGraphicsSystemID();
  std::vector<int> made(kTextures);
  for (auto _ : state) {
    for (int i = 0; i < kTextures; ++i) {
      KsStageTexture desc{};
      desc.MipLevels = 1;
      made[i] = KSLoadTextureFile(device, &desc, ("t" + std::to_string(i) + ".tga").c_str(), nullptr, 0);
    }
    state.PauseTiming();
    for (int index : made) KSReleaseTexture(device, index);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_KSLoadTextureFile)->Unit(benchmark::kMillisecond);

void BM_D3DXFromMemory(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.Record) return state.SkipWithError("no device");
  std::vector<IDirect3DTexture9*> made(kTextures);
  for (auto _ : state) {
    for (int i = 0; i < kTextures; ++i)
      D3DXCreateTextureFromFileInMemoryEx(f.Record->pDevice, f.Files[i].data(), static_cast<UINT>(f.Files[i].size()),
                                          kSide, kSide, 1, 0, f.Record->pCurrentAlpha->Format, D3DPOOL_SYSTEMMEM,
                                          D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &made[i]);
    state.PauseTiming();
    for (IDirect3DTexture9* t : made)
      if (t) t->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_D3DXFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
