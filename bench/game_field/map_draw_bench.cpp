// The map's per-frame drawing of a 1024 x 768 screen on a 16-bit work surface: the bottom layer
// through the see-through pixels of the picture (every fourth pixel see-through), the cover
// pixels (every eighth pixel), and the top layer with its alpha cut (a quarter of it opaque);
// against one memcpy of the same 768 screen rows into the locked surface. The ratio of the
// two run times is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/field/map_class.h"
#include "platform/d3d9/d3d9.h"

namespace {

// Times two ways of filling the same 16-bit screen. main opens one device and builds one map, then
// hands both to the benchmark functions through global pointers. Each benchmark writes to the work
// surface, which is the back buffer itself, and the reporter stores total time and iteration count
// for the ratio printed last. The screen must be open before the benchmarks run and must outlive
// the map.
constexpr int kScreenW = 1024, kScreenH = 768, kMapW = 2048, kMapH = 1536;

double g_MapSeconds = 0, g_CopySeconds = 0;
long g_MapRuns = 0, g_CopyRuns = 0;

struct MapDrawScreen {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* back = nullptr;
  // Returns false at the first step that fails; whatever was already created stays in the members
  // for the destructor to release.
  bool Open() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kScreenW;
    pp.BackBufferHeight = kScreenH;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.Windowed = TRUE;
    // Direct3D 9 refuses to lock a back buffer created without this flag, and the memcpy side
    // locks it.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
      return false;
    SetClipRect(0, 0, kScreenW, kScreenH);
    InitScreenLayer(nullptr, 0, kScreenW, kScreenH, 16, d3d, device);
    SetScreenBitDepth(16);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // One surface serves as both work and back surface, so no copy between the two enters the
    // timings.
    AttachWorkSurface(back);
    AttachBackSurface(back);
    return back != nullptr;
  }
  // Releases in reverse order of creation; the null checks cover an Open that stopped halfway.
  ~MapDrawScreen() {
    ShutdownScreenLayer();
    if (back) back->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
  }
};

// count is in elements, but fill is a byte value: 0x35 in a WORD buffer gives pixels of 0x3535.
template <typename T>
T* MapBenchBuffer(std::size_t count, int fill) {
  auto* p = static_cast<T*>(AllocateMemory(count, sizeof(T), __FILE__, __LINE__));
  std::memset(p, fill, count * sizeof(T));
  return p;
}

// A map of 2048 x 1536 with a bottom layer of the same size and a top layer, viewed at
// (512, 384); its merged image files and an empty event table are written to a fresh folder
// first.
struct MapBenchMap {
  MapRecordStruct record{};
  std::unique_ptr<MapClass> map;
  void Make() {
    const auto dir = std::filesystem::temp_directory_path() / "wq7_map_draw_bench";
    std::filesystem::create_directories(dir / "MergeImage");
    // The files below are opened by relative names, so the working directory has to change first.
    std::filesystem::current_path(dir);
    for (auto [file, id] : {std::pair{"MergeImage/BottomLayer.Img", "WQ7MapBottomLayer"}, {"MergeImage/PreviewMap.Img", "WQ7PreviewMap"}}) {
      std::string header(44, '\0');
      std::memcpy(header.data(), id, std::strlen(id));
      std::ofstream(file, std::ios::binary) << header;
    }
    // The map object's event table: no maps.
    std::filesystem::create_directories(dir / "Data");
    std::string events(44, '\0');
    std::memcpy(events.data(), "EventId", 7);
    std::ofstream("Data/MapEvent.dat", std::ios::binary) << events;
    std::strcpy(MapEventFileName, "Data\\MapEvent.dat");
    std::strcpy(MapEventFileIdStr, "EventId");
    map = std::make_unique<MapClass>(nullptr, 0);
    MapClass& m = *map;
    const std::size_t n = static_cast<std::size_t>(kMapW) * kMapH;
    m.m_iWidth = kMapW, m.m_iHeight = kMapH;
    m.m_pImage = reinterpret_cast<BYTE*>(MapBenchBuffer<WORD>(n, 0x35));
    m.m_pAttrGrid = MapBenchBuffer<BYTE>(n, 0);
    m.m_pSecondGrid = MapBenchBuffer<BYTE>(n, 0);
    // The width is a multiple of 4, so the marks form columns at x = 0, 4, 8 and so on: 256
    // see-through pixels in each 1024-pixel screen row. The cover marks, at multiples of 8, fall
    // on every second one of these columns.
    for (std::size_t i = 0; i < n; i += 4) m.m_pSecondGrid[i] = kLayerSeeThrough;
    for (std::size_t i = 0; i < n; i += 8) m.m_pAttrGrid[i] = kMapCover;
    m.BLayerBuffer = reinterpret_cast<BYTE*>(MapBenchBuffer<WORD>(n, 0x12));
    m.m_iBottomWidth = kMapW, m.m_iBottomHeight = kMapH;
    m.TLayerBuffer = reinterpret_cast<BYTE*>(MapBenchBuffer<WORD>(n, 0x77));
    m.TLayerAlpha = MapBenchBuffer<BYTE>(n, 0);
    for (std::size_t i = 0; i < n; i += 4) m.TLayerAlpha[i] = 255;
    m.m_iTopWidth = kMapW, m.m_iTopHeight = kMapH;
    record.nBottomLayer = 1, record.nTopLayer = 1;
    // The map points into this struct, so the struct must stay in place while the map lives;
    // record is declared before map and is therefore destroyed after it.
    m.m_pMapRecord = &record;
    g_Game3DConfig.ShowTopLayer = 1;
    g_GameState.EffectsShown = 1;
    // Centres the view: it spans x 512 to 1535 and y 384 to 1151, wholly inside the map.
    m.SetViewOrigin(512, 384);
  }
};

MapDrawScreen* g_pScreen = nullptr;
MapBenchMap* g_pBenchMap = nullptr;

void BM_MapFrame(benchmark::State& state) {
  MapClass& m = *g_pBenchMap->map;
  for (auto _ : state) {
    m.DrawMapBase(0, 0);
    m.DrawCoverPixels(0, 0);
    m.DrawTopLayer();
    benchmark::ClobberMemory();
  }
}

void BM_MemcpyRows(benchmark::State& state) {
  const auto* pPicture = reinterpret_cast<const WORD*>(g_pBenchMap->map->m_pImage);
  CQKSurface* pSurface = GetWorkSurface();
  for (auto _ : state) {
    QKSurfaceDesc d{};
    RECT rc{0, 0, kScreenW, kScreenH};
    // Lock and unlock are inside the timed loop, so their cost counts towards the copy side.
    if (FAILED(pSurface->Lock(&rc, &d, 0))) break;
    // The pitch is in bytes, while the picture is indexed in pixels: screen row 0 starts at pixel
    // 384 * 2048 + 512 = 786944. Each row copies 2048 bytes.
    for (int y = 0; y < kScreenH; ++y)
      std::memcpy(static_cast<BYTE*>(d.pBits) + static_cast<std::size_t>(y) * d.nPitch,
                  pPicture + static_cast<std::size_t>(384 + y) * kMapW + 512, kScreenW * 2);
    pSurface->Unlock();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyRows)->Unit(benchmark::kMillisecond)->UseRealTime();

class MapDrawRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Skips aggregate rows such as means over repetitions, which are not measured runs.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // A name without MapFrame counts as the copy side, so a third benchmark would overwrite its
      // figures.
      const bool bMap = run.benchmark_name().find("MapFrame") != std::string::npos;
      (bMap ? g_MapSeconds : g_CopySeconds) = run.real_accumulated_time;
      (bMap ? g_MapRuns : g_CopyRuns) = static_cast<long>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MapDrawScreen screen;
  if (!screen.Open()) {
    std::fprintf(stderr, "no Direct3D device\n");
    return 1;
  }
  MapBenchMap map;
  map.Make();
  g_pScreen = &screen;
  g_pBenchMap = &map;
  MapDrawRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  map.map.reset();
  // A benchmark filter can leave one side without runs; the check then avoids a division by zero.
  if (g_MapRuns && g_CopyRuns) {
    // The stored time is the total over all iterations: 0.5 s over 250 runs gives 2 ms.
    const double mapMs = 1000 * g_MapSeconds / static_cast<double>(g_MapRuns);
    const double copyMs = 1000 * g_CopySeconds / static_cast<double>(g_CopyRuns);
    std::printf("map frame / memcpy of the screen rows: %.2f (%.3f ms / %.3f ms)\n", mapMs / copyMs, mapMs, copyMs);
  }
  return 0;
}
