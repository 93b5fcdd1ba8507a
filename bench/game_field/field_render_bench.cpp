// The field's picture against the map's own: the game started headless at 1024 x 768, 16-bit, on
// the sample data set with sample map 1 loaded (its grids given cover pixels and zones of all four
// layers) and 30 people (3D figures and 2D pictures) spread over the view so that every draw group
// holds some. One side draws RenderSmallMap with its interface and flips; the other draws only the
// map's base (DrawMapBase) and flips. Each frame ends with D3D9FinishDrawing. The process CPU time
// of a frame (the renderer's threads included) is taken, the median of 200 frames a side; the run
// fails when the field's median passes 8 ms, and prints the ratio, the cover copies' share and the
// back-buffer read-backs and unlock uploads of a field frame.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "bench/bench_game.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_stats.h"
#include "bench/bench_world.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/shell/game_init.h"
#include "game/shell/game_window.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

constexpr int kFieldBenchFrames = 200;
constexpr double kFieldBenchLimitMs = 8.0;
std::filesystem::path g_FieldBenchFolder;

double FieldBenchCpuMs() { return bench_sample::CpuSeconds() * 1e3; }

bool FieldBenchStart() {
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "field_render_bench", "MAP=1 ROLE=1 /w /sWidth=1024 /sHeight=768",
                                    &g_FieldBenchFolder) ||
      !g_pPeople || !g_pMapData)
    return false;
  return g_pMapData->LoadMap(1) == 1;
}

// Cover zones and pixels of the four layers where the people stand: the map's own roof
// (layer 1) and tree (layer 2), and two patches of the second grid (layers 3 and 4).
void FieldBenchGiveFourLayers() {
  MapClass& map = *g_pMapData;
  const int w = map.GetWidth(), h = map.GetHeight();
  if (!map.m_pSecondGrid) {
    map.m_pSecondGrid = static_cast<BYTE*>(AllocateZeroedMemory(static_cast<std::size_t>(w) * h, 1, __FILE__, __LINE__));
    map.m_bSecondLayer = 1;
  }
  auto fill = [&](BYTE* grid, int l, int t, int r, int b, BYTE bits) {
    for (int y = t; y < b && y < h; ++y)
      for (int x = l; x < r && x < w; ++x) grid[static_cast<std::size_t>(y) * w + x] |= bits;
  };
  fill(map.m_pSecondGrid, 300, 500, 460, 620, 0x10);  // layer 3 zone
  fill(map.m_pSecondGrid, 300, 500, 460, 540, 0x08);  // its cover pixels
  fill(map.m_pSecondGrid, 760, 200, 900, 320, 0x40);  // layer 4 zone
  fill(map.m_pSecondGrid, 760, 200, 900, 240, 0x20);  // its cover pixels
  g_pPeople->MakeCoverBoxes();
}

// The sample people 30..35 are 3D figures; picture 5001 is the 2D lantern.
constexpr int kFieldBenchLantern = 5001;

// Person n: one of the sample people 30..35, every third one shown as the lantern.
void FieldBenchAddPerson(int n, int x, int y) {
  const int nId = g_pPeople->AddExtraMan(30 + n % 6, x, y, 0, 0x80);
  if (ManClass* pMan = g_pPeople->GetExtraMan(nId); pMan && n % 3 == 2) pMan->SetDefaultImage(kFieldBenchLantern);
}

void FieldBenchAddPeople() {
  // Six people in and beside each of the four cover zones, six in the open; every third one
  // a 2D picture, the others 3D figures.
  const int spots[][2] = {{600, 340}, {680, 350}, {620, 380}, {940, 650}, {960, 680}, {930, 700},
                          {360, 600}, {420, 610}, {380, 640}, {800, 300}, {850, 310}, {820, 340}};
  int n = 0;
  for (const auto& s : spots)
    for (int k = 0; k < 2 && n < 24; ++k, ++n)
      FieldBenchAddPerson(n, s[0] + 8 * k, s[1] + 4 * k);
  for (int i = 0; i < 6; ++i, ++n) FieldBenchAddPerson(n, 250 + 80 * i, 450);
}

// The device's counters so far (zeros without a device).
D3D9GlCounters FieldBenchCounters() {
  D3D9GlCounters counters;
  CWQGraphics* pGraphics = GetWQGraphics();
  if (pGraphics) D3D9GetGlCounters(pGraphics->GetDevice(), &counters);
  return counters;
}

// Back-buffer locks that read back from GL so far (each waits for the renderer to finish).
unsigned long FieldBenchReadBacks() { return FieldBenchCounters().TargetReadBacks; }
unsigned long long FieldBenchReadBackPixels() { return FieldBenchCounters().TargetReadBackPixels; }
unsigned long long FieldBenchUploadPixels() { return FieldBenchCounters().TargetUploadPixels; }

// Depth pixels the clears named that already held the clear value, so were not cleared.
long long FieldBenchDepthSkipped() {
  D3D9GlCounters counters;
  CWQGraphics* pGraphics = GetWQGraphics();
  if (!pGraphics || !D3D9GetGlCounters(pGraphics->GetDevice(), &counters)) return 0;
  return counters.DepthClearPixelsSkipped;
}

template <class Draw>
std::vector<double> FieldBenchTime(Draw draw) {
  std::vector<double> times;
  for (int i = 0; i < kFieldBenchFrames + 10; ++i) {
    const double start = FieldBenchCpuMs();
    draw();
    FlipScreen();
    D3D9FinishDrawing();
    if (i >= 10) times.push_back(FieldBenchCpuMs() - start);  // the first frames warm the caches
  }
  return times;
}

}  // namespace

int main() {
  if (!FieldBenchStart()) {
    std::fprintf(stderr, "the game did not start headless on the sample data\n");
    return 1;
  }
  FieldBenchGiveFourLayers();
  FieldBenchAddPeople();
  g_pMapData->SetViewOrigin(200, 150);
  g_GameState.GameMode = 2;
  const unsigned long nReadBacksBefore = FieldBenchReadBacks();
  const unsigned long long nReadBackPixelsBefore = FieldBenchReadBackPixels();
  const unsigned long long nUploadPixelsBefore = FieldBenchUploadPixels();
  const long long nDepthSkippedBefore = FieldBenchDepthSkipped();
  const double field = bench_sample::Median(FieldBenchTime([] { g_pPeople->RenderSmallMap(1); }));
  const double fieldReadBacks = double(FieldBenchReadBacks() - nReadBacksBefore) / (kFieldBenchFrames + 10);
  const double fieldReadBackPixels =
      double(FieldBenchReadBackPixels() - nReadBackPixelsBefore) / (kFieldBenchFrames + 10);
  const double fieldUploadPixels = double(FieldBenchUploadPixels() - nUploadPixelsBefore) / (kFieldBenchFrames + 10);
  const double fieldDepthSkipped = double(FieldBenchDepthSkipped() - nDepthSkippedBefore) / (kFieldBenchFrames + 10);
  const double map = bench_sample::Median(FieldBenchTime([] { g_pMapData->DrawMapBase(0, 0); }));
  // The cover copies alone: the groups as the field builds them, each non-empty layer copied.
  g_pPeople->BuildDrawGroups();
  int nGroups[kDrawGroupCount];
  for (int g = 0; g < kDrawGroupCount; ++g) nGroups[g] = g_pPeople->GetDrawGroup(g).nCount;
  const double cover = bench_sample::Median(FieldBenchTime([] { g_pPeople->CopyCoverLayers(); }));
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_FieldBenchFolder.empty()) std::filesystem::remove_all(g_FieldBenchFolder);
  std::printf("draw groups: %d %d %d %d %d\n", nGroups[0], nGroups[1], nGroups[2], nGroups[3], nGroups[4]);
  std::printf("RenderSmallMap + flip %.3f ms, DrawMapBase + flip %.3f ms: ratio %.2f\n", field, map,
              map > 0 ? field / map : 0.0);
  std::printf("back-buffer read-backs a field frame: %.1f, %.0f pixels; %.0f pixels sent back by unlocks\n",
              fieldReadBacks, fieldReadBackPixels, fieldUploadPixels);
  std::printf("depth pixels a field frame's clears left alone (already clear): %.0f\n", fieldDepthSkipped);
  std::printf("cover copies (with a flip) %.3f ms: %.0f%% of the field's frame\n", cover,
              field > 0 ? 100.0 * cover / field : 0.0);
  if (field > kFieldBenchLimitMs) {
    std::printf("FAILED: the field's frame takes %.3f ms, above %.1f ms\n", field, kFieldBenchLimitMs);
    return 1;
  }
  return 0;
}
