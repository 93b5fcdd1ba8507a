// 1024 x 768 16-bit pictures: memcpy of the 1.5 MB (the physical limit), the keyed fast blit
// (the row kernel alone and CQKSurface::BltFast on system-memory surfaces), AlphaPixel over
// the area with the static mix tables, and decoding an RLX key frame and a delta frame.
// Each reports megapixels per second ("Mpix/s").
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/gfx/blit16.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/rlx_codec.h"
#include "base/gfx/screen_layer.h"
#include "platform/d3d9/d3d9.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// 786,432 pixels, or 1,572,864 bytes at two bytes each.
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// A sprite-like picture: horizontal bands of colour with transparent (key) gaps, about a
// quarter of the pixels keyed, and short runs of equal pixels.
const std::vector<WORD>& Sprite() {
  static const std::vector<WORD> picture = [] {
    std::vector<WORD> p(kPixels);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Cells of 24 by 16 pixels, one in four keyed, stepping sideways from band to band: rows 0
        // to 15 have gaps at x = 0 to 23 and 96 to 119, rows 16 to 31 at x = 72 to 95.
        bool keyed = ((x / 24 + y / 16) % 4) == 0;
        // The mask clears bits 5 and 11. The key 0x07E0 has bit 5 set, so no coloured pixel can
        // equal it by chance. x / 3 makes the runs three pixels long; x = 24, y = 0 gives 8 * 37 =
        // 0x0128, masked to 0x0108.
        p[static_cast<size_t>(y) * kWidth + x] = keyed ? 0x07E0 : static_cast<WORD>(((x / 3) * 37 + y * 11) & 0xF7DF);
      }
    return p;
  }();
  return picture;
}

void Report(benchmark::State& state) {
  // kIsRate divides the total by the measured time, so this must be called after the loop, when
  // the iteration count is final. 100 iterations in 0.05 s are 78.6 megapixels, about 1573 per
  // second.
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels * 2));
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<WORD> source = Sprite(), destination(kPixels);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), kPixels * 2);
    // Makes the compiler assume the memory is read here, so it can't drop copies whose result
    // nobody uses.
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Memcpy);

void BM_KeyedCopyKernel(benchmark::State& state) {
  std::vector<WORD> destination(kPixels, 0x1234);
  const std::vector<WORD>& source = Sprite();
  for (auto _ : state) {
    // Both pitches are in bytes, 2048 a row, while width and height are in pixels and rows.
    KeyedCopy16(reinterpret_cast<BYTE*>(destination.data()), kWidth * 2, reinterpret_cast<const BYTE*>(source.data()),
                kWidth * 2, kWidth, kHeight, 0x07E0);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_KeyedCopyKernel);

// The screen layer on a headless device, and two system-memory surfaces.
struct Screen {
  // All pointers start null so that the destructor can clean up after an Open that stopped half
  // way.
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  CQKSurface* source = nullptr;
  CQKSurface* destination = nullptr;
  bool Open() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS pp{};
    // A small back buffer is enough: the benchmark copies between its own two surfaces and
    // presents nothing.
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.Windowed = TRUE;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
      return false;
    InitScreenLayer(nullptr, 0, kWidth, kHeight, 16, d3d, device);
    // Height comes first in this record; swapped, the surfaces would be 768 wide and the row copy
    // below would not fit.
    QKSizeRecord size{kHeight, kWidth};
    GetQKGraphics()->CreateSurface(&size, &source, QK_SURFACE_16BIT, 0, nullptr);
    GetQKGraphics()->CreateSurface(&size, &destination, QK_SURFACE_16BIT, 0, nullptr);
    if (!source || !destination) return false;
    QKSurfaceDesc d{};
    source->Lock(nullptr, &d, 0);
    // Copied row by row because the surface's pitch may be larger than the 2048 bytes of a picture
    // row.
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch, &Sprite()[static_cast<size_t>(y) * kWidth],
                  kWidth * 2);
    source->Unlock();
    source->SetColorKey(0x07E0);
    return true;
  }
  ~Screen() {
    // Released in the reverse order of creation: surfaces, screen layer, device, Direct3D object.
    // ShutdownScreenLayer also runs when Open failed before InitScreenLayer.
    if (source) source->Release();
    if (destination) destination->Release();
    ShutdownScreenLayer();
    if (device) device->Release();
    if (d3d) d3d->Release();
  }
};

void BM_KeyedBltFast(benchmark::State& state) {
  Screen screen;
  if (!screen.Open()) {
    state.SkipWithError("no Direct3D device");
    return;
  }
  for (auto _ : state) {
    screen.destination->BltFast(0, 0, screen.source, nullptr, 1);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_KeyedBltFast);

void BM_AlphaBlend(benchmark::State& state) {
  // Prepared before the loop and freed after it, so the table setup is not timed.
  InitMixColorTables(0);
  std::vector<WORD> destination(kPixels, 0x1234);
  const std::vector<WORD>& source = Sprite();
  for (auto _ : state) {
    WORD* d = destination.data();
    const WORD* s = source.data();
    // Every pixel is blended, the key-coloured ones included. The destination is not reset, so
    // each iteration blends over the result of the one before.
    for (size_t i = 0; i < kPixels; ++i) AlphaPixel(d + i, s + i, 1, 128);
    benchmark::ClobberMemory();
  }
  FreeMixColorTables();
  Report(state);
}
BENCHMARK(BM_AlphaBlend);

void BM_RlxKeyFrameDecode(benchmark::State& state) {
  int size = 0;
  // Encoded once outside the loop; the stream belongs to this function and goes back through
  // FreeMemory.
  BYTE* stream = DXCompRLX(Sprite().data(), kWidth, kHeight, &size);
  std::vector<WORD> frame(kPixels);
  for (auto _ : state) {
    UnCompDx(reinterpret_cast<BYTE*>(frame.data()), 0, stream, size, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.counters["stream MB"] = size / 1e6;
  FreeMemory(stream);
  Report(state);
}
BENCHMARK(BM_RlxKeyFrameDecode);

void BM_RlxDeltaFrameDecode(benchmark::State& state) {
  // The next frame: the picture shifted by one pixel in every fourth band of rows.
  std::vector<WORD> next = Sprite();
  // Changes 192 of the 768 rows: 0, 4, 8 and so on. Each moves right by one pixel, 2046 bytes,
  // keeping its first pixel and losing its last. Source and destination overlap, hence memmove.
  for (int y = 0; y < kHeight; y += 4)
    std::memmove(&next[static_cast<size_t>(y) * kWidth + 1], &next[static_cast<size_t>(y) * kWidth], (kWidth - 1) * 2);
  int size = 0;
  BYTE* stream = nullptr;
  // The earlier picture goes first, then the new one; the stream comes back through the last
  // pointer and is freed below.
  CompFrame(Sprite().data(), next.data(), kWidth, kHeight, &size, &stream);
  // A delta needs the earlier picture to work on, so the frame starts as a copy of it. It is not
  // restored between iterations, which keeps that copy out of the timing.
  std::vector<WORD> frame = Sprite();
  for (auto _ : state) {
    UnCompDx(reinterpret_cast<BYTE*>(frame.data()), 0, stream, size, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.counters["stream MB"] = size / 1e6;
  FreeMemory(stream);
  Report(state);
}
BENCHMARK(BM_RlxDeltaFrameDecode);

}  // namespace

BENCHMARK_MAIN();
