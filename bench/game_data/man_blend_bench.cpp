// 100 2D men on an 800 x 600 work surface: each frame every man steps its animation, builds
// its picture (RLX decoding of pixels and alpha, palette conversion) and blends it into the
// work surface, against a plain copy of the same pixels into the same places. The ratio of
// the two frame times is printed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "apps/sampledata/man_tables.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/data/man_class.h"
#include "platform/d3d9/d3d9.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kMen = 100, kFrames = 8, kFrameW = 64, kFrameH = 96;

struct Timing {
  // Total wall-clock seconds over all the iterations of a run, not the time of one frame; PerFrame
  // divides by the count and gives 0 when nothing ran.
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / static_cast<double>(frames) : 0; }
};
Timing g_Blend, g_Copy;
std::filesystem::path g_Folder;

// A figure with soft edges: an opaque body, a ring of half-transparent pixels, the rest clear.
std::vector<sampledata::Man2DFrameSpec> Frames() {
  std::vector<sampledata::Man2DFrameSpec> frames;
  for (int f = 0; f < kFrames; ++f) {
    sampledata::Man2DFrameSpec s;
    s.nWidth = kFrameW;
    s.nHeight = kFrameH;
    // The offsets are negative, so a man's position falls inside his picture: 32 pixels from its
    // left edge and 88 rows below its top.
    s.nOffsetX = -kFrameW / 2;
    s.nOffsetY = -kFrameH + 8;
    s.index.resize(kFrameW * kFrameH);
    s.alpha.resize(kFrameW * kFrameH);
    for (int y = 0; y < kFrameH; ++y)
      for (int x = 0; x < kFrameW; ++x) {
        // Halving dy makes the figure twice as tall as wide. On the middle row of frame 0 body is
        // 24, so dx 23 is opaque (529 < 576), dx 24 to 26 gets alpha 120 and dx 27 is clear (729
        // is not below 729). The radius shrinks by up to 2 with f, so the outline changes between
        // frames.
        const int dx = x - kFrameW / 2, dy = (y - kFrameH / 2) / 2, r2 = dx * dx + dy * dy, body = 24 - f % 3;
        // Indices run from 1 to 38 (at most 15 + 15 + 7, plus 1), so entry 0 of the palette is not
        // used.
        s.index[y * kFrameW + x] = static_cast<std::uint8_t>(1 + (x / 4 + y / 6 + f) % 40);
        s.alpha[y * kFrameW + x] = r2 < body * body ? 255 : r2 < (body + 3) * (body + 3) ? 120 : 0;
      }
    s.palette.resize(768);
    for (int i = 0; i < 768; ++i) s.palette[i] = static_cast<std::uint8_t>((i * 29 + f * 7) & 0xFF);
    frames.push_back(std::move(s));
  }
  return frames;
}

struct Scene {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* back = nullptr;
  std::vector<std::unique_ptr<ManClass>> men;

  // Returns false at the first step that fails and leaves the rest to the destructor. LoadManImage
  // depends on the files and names set up by MakeFolder, which must have run before.
  bool Open() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    // 16 bits a pixel here, in InitScreenLayer and in the work surface; BM_PlainCopy relies on it
    // when it copies WORDs.
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.Windowed = TRUE;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
      return false;
    SetClipRect(0, 0, kWidth, kHeight);
    InitScreenLayer(nullptr, 0, kWidth, kHeight, 16, d3d, device);
    // The work surface in system memory, as the 2D layer keeps it between presents.
    if (FAILED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &back, nullptr)))
      return false;
    AttachWorkSurface(back);
    BuildStaticMixTables();
    for (int i = 0; i < kMen; ++i) {
      auto man = std::make_unique<ManClass>();
      man->m_ManInfo.ManID = 100 + i;
      man->m_ManInfo.DefaultImageID = man->m_ManInfo.NowImageID = 5001;
      if (!man->LoadManImage(5001)) return false;
      // A grid of ten by ten. With the offsets from Frames() the last man, at (724, 568), covers x
      // 692 to 755 and y 480 to 575, so every picture lies wholly inside the surface.
      man->SetPosition(40 + (i % 10) * 76, 100 + (i / 10) * 52);
      // Staggers the men over the animation: man 13 starts 5 steps in.
      for (int f = 0; f < i % kFrames; ++f) man->NextFrame();
      men.push_back(std::move(man));
    }
    return true;
  }
  ~Scene() {
    // The men go while the screen layer and its surface still exist, then the layer, then the
    // Direct3D objects in reverse order of creation. The null checks cover an Open that stopped
    // early.
    men.clear();
    ShutdownScreenLayer();
    if (back) back->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
  }
};

void MakeFolder() {
  g_Folder = std::filesystem::temp_directory_path() / ("wq7-man-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_Folder);
  // The names below are relative, so the current folder must stay here until the benchmarks have
  // run.
  std::filesystem::current_path(g_Folder);
  // The temporary stream closes at the end of the statement, so each file is complete before
  // anything reads it.
  auto put = [](const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; };
  sampledata::ManImageRecordSpec spec;
  spec.nBoxWidth = 32;
  spec.nBoxHeight = 16;
  spec.actions = {{0, kFrames, 100, 0, 0, 0}};
  for (int f = 1; f <= kFrames; ++f) spec.sequence.push_back(f);
  spec.sequence.push_back(0);
  put("ManEdit2D.dat", sampledata::MakeManEditTable({sampledata::MakeManImageRecord(spec)}));
  put("ManImage2D.dat", sampledata::MakeManImageTable("WQ7 ManImage", {"Man.img"}, 100));
  put("Man.img", sampledata::PackManImageBlock(sampledata::MakeMan2DImageData(Frames())));
  std::strcpy(ManEditFileName_2DDynamicObjects, "ManEdit2D.dat");
  std::strcpy(ManImageFileName_2DDynamicObjects, "ManImage2D.dat");
  // The same text that was given to MakeManImageTable above; change both together.
  std::strcpy(ManImageFileIdStr, "WQ7 ManImage");
}

void BM_BuildAndBlend(benchmark::State& state) {
  Scene scene;
  if (!scene.Open()) {
    state.SkipWithError("no device or no man image");
    return;
  }
  for (auto _ : state) {
    for (auto& man : scene.men) {
      man->NextFrame();
      man->m_Redraw = 1;
      man->Show();
    }
    benchmark::ClobberMemory();
  }
}

// The same pictures copied row by row into the same places, one lock per man.
void BM_PlainCopy(benchmark::State& state) {
  Scene scene;
  if (!scene.Open()) {
    state.SkipWithError("no device or no man image");
    return;
  }
  std::vector<std::vector<WORD>> pictures;
  // Show runs before the pixels and frame sizes are read. The loop below then copies these saved
  // pictures and never steps the animation.
  for (auto& man : scene.men) {
    man->Show();
    const WORD* p = reinterpret_cast<const WORD*>(man->m_pFramePixels + 4);
    pictures.emplace_back(p, p + man->m_FrameWidth * man->m_FrameHeight);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < scene.men.size(); ++i) {
      const ManClass& man = *scene.men[i];
      QKSurfaceDesc d{};
      if (FAILED(GetWorkSurface()->Lock(nullptr, &d, 0))) continue;
      const int x = man.m_PosX + man.m_FrameOffsetX, y = man.m_PosY + man.m_FrameOffsetY;
      // nPitch counts bytes and may exceed 1600, so each row's address is computed afresh. Man 0,
      // at (40, 100) with offsets -32 and -88, starts at 12 * nPitch + 16. Nothing is clipped
      // here; the grid in Open keeps the rows inside the surface.
      for (int row = 0; row < man.m_FrameHeight; ++row)
        std::memcpy(static_cast<BYTE*>(d.pBits) + static_cast<std::ptrdiff_t>(y + row) * d.nPitch + x * 2,
                    &pictures[i][static_cast<std::size_t>(row) * man.m_FrameWidth], man.m_FrameWidth * 2);
      GetWorkSurface()->Unlock();
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_BuildAndBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects each benchmark's real time per frame for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out aggregates such as the mean of repetitions, and failed runs, whose Timing then
      // keeps 0 frames.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Sorted by name alone: any benchmark without "Blend" in its name counts as the copy.
      Timing& t = run.benchmark_name().find("Blend") != std::string::npos ? g_Blend : g_Copy;
      // Assigned, not added, so with repetitions the last one decides the ratio.
      t.seconds = run.real_accumulated_time;
      t.frames = static_cast<long>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MakeFolder();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Steps out of the folder before it is deleted.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(g_Folder);
  // A filter or a failed run can leave one side without frames; then no ratio is printed, which
  // also avoids a division by zero.
  if (g_Blend.frames && g_Copy.frames)
    std::printf("build and blend / plain copy frame time: %.2f (%.3f ms / %.3f ms)\n",
                g_Blend.PerFrame() / g_Copy.PerFrame(), g_Blend.PerFrame() * 1e3, g_Copy.PerFrame() * 1e3);
  return 0;
}
