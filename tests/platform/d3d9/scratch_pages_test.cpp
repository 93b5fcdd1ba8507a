// The device's working buffers: mappings of their own that a release hands back to the kernel,
// kept between presents while frames need them; and the copies between surfaces that convert
// through them a band of rows at a time, which must give the pixels a whole-surface copy gives,
// also when the buffers were given back in between.
#include "platform/d3d9/scratch_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d9/gl_device.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Whether [p, p + bytes) is mapped in this process (mincore fails with ENOMEM where it is not).
bool Mapped(const void* p, std::size_t bytes) {
  std::vector<unsigned char> in((bytes + kPage - 1) / kPage);
  return mincore(const_cast<void*>(p), bytes, in.data()) == 0 || errno != ENOMEM;
}

TEST(ScratchPagesTest, AFittingRequestKeepsTheBlockAndItsBytesALargerOneMapsAnother) {
  ScratchPages pages;
  auto* small = static_cast<unsigned char*>(pages.Get(100));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % kPage, 0u);
  EXPECT_EQ(pages.Capacity(), kPage);
  std::memset(small, 0x5a, kPage);
  EXPECT_EQ(pages.Get(kPage), small) << "fits: the same block";
  EXPECT_EQ(small[kPage - 1], 0x5a) << "its bytes kept";
  const std::size_t big = (std::size_t{5} << 20) + 3;  // beyond a huge page, ragged
  auto* large = static_cast<unsigned char*>(pages.Get(big));
  ASSERT_NE(large, nullptr);
  EXPECT_GE(pages.Capacity(), big);
  EXPECT_EQ(pages.Capacity() % kPage, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % (std::size_t{2} << 20), 0u) << "on a huge-page boundary";
  large[0] = large[big - 1] = 1;  // all of it writable
  EXPECT_FALSE(Mapped(small, kPage)) << "the smaller block is gone";
  pages.Release();
  EXPECT_EQ(pages.Capacity(), 0u);
  EXPECT_FALSE(Mapped(large, big));
  pages.Release();  // twice is harmless
  EXPECT_NE(pages.Get(0), nullptr) << "a request of nothing still gives a block";
}

TEST(ScratchPagesTest, AFrameKeepsWhatTheFrameBeforeNeededAndGivesBackWhatItDidNot) {
  struct Case {
    const char* what;
    std::size_t firstFrame, secondFrame;  // the largest request of each (0: none)
    bool kept;  // mapped after the second frame's present
  };
  const std::size_t mb = std::size_t{1} << 20;
  const Case cases[] = {
      {"the same need each frame", 3 * mb, 3 * mb, true},
      {"no request in the second frame", 3 * mb, 0, false},
      {"a row in the second frame", 3 * mb, 4096, false},
      {"more than half in the second frame", 3 * mb, 2 * mb, true},
      {"exactly half in the second frame", 2 * mb, mb, false},
  };
  for (const Case& c : cases) {
    FrameScratch scratch;
    ASSERT_NE(scratch.Get(c.firstFrame), nullptr) << c.what;
    scratch.OnPresent();
    ASSERT_EQ(scratch.Capacity(), (c.firstFrame + kPage - 1) / kPage * kPage) << c.what << ": its frame needed all";
    if (c.secondFrame) {
      scratch.Get(c.secondFrame / 2);
      scratch.Get(c.secondFrame);
    }
    scratch.OnPresent();
    EXPECT_EQ(scratch.Capacity() != 0, c.kept) << c.what;
  }
}

// A screen taller than several bands, with rows that all differ, copied by UpdateSurface from
// system memory to the back buffer and back by GetRenderTargetData, between presents that give
// the buffers back: each copy gives every pixel, and the buffers are gone after a frame without
// copies.
TEST(BandedSurfaceCopyTest, CopiesOfManyBandsGiveEveryPixelAlsoAfterTheBuffersWentBack) {
  constexpr UINT kW = 256, kH = 3 * GlDevice::kCopyBandRows + 13;
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, kW, kH, D3DFMT_R5G6B5));
  IDirect3DDevice9* d = t.device.get();
  auto* device = static_cast<GlDevice*>(d);
  ComPtr<IDirect3DSurface9> back;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // R5G6B5 values that differ by row and column.
  auto value = [](UINT x, UINT y, int seed) { return static_cast<WORD>((x * 977 + y * 131 + seed * 71) & 0xffff); };
  auto fill = [&](IDirect3DSurface9* s, int seed) {
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(s->LockRect(&lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < kH; ++y)
      for (UINT x = 0; x < kW; ++x)
        reinterpret_cast<WORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = value(x, y, seed);
    ASSERT_EQ(s->UnlockRect(), D3D_OK);
  };
  auto holds = [&](IDirect3DSurface9* s, int seed) -> ::testing::AssertionResult {
    D3DLOCKED_RECT lr{};
    if (s->LockRect(&lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return ::testing::AssertionFailure() << "no lock";
    for (UINT y = 0; y < kH; ++y)
      for (UINT x = 0; x < kW; ++x) {
        const WORD got = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x];
        if (got != value(x, y, seed)) {
          s->UnlockRect();
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of pattern " << seed;
        }
      }
    s->UnlockRect();
    return ::testing::AssertionSuccess();
  };
  for (int seed = 1; seed <= 3; ++seed) {
    ComPtr<IDirect3DSurface9> from, to;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(kW, kH, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &from, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateOffscreenPlainSurface(kW, kH, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &to, nullptr), D3D_OK);
    fill(from.get(), seed);
    ASSERT_EQ(d->UpdateSurface(from.get(), nullptr, back.get(), nullptr), D3D_OK);
    EXPECT_GT(device->ScratchBytes(), 0u);
    EXPECT_LT(device->ScratchBytes(), static_cast<size_t>(kW) * kH * 4) << "no buffer of the whole surface";
    EXPECT_TRUE(holds(back.get(), seed)) << "the back buffer";
    ASSERT_EQ(d->GetRenderTargetData(back.get(), to.get()), D3D_OK);
    EXPECT_TRUE(holds(to.get(), seed)) << "the read-back";
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->ScratchBytes(), 0u) << "a frame without copies gives the buffers back";
  }
}

}  // namespace

namespace {

// A lock of the back buffer keeps a snapshot of the locked rows to send only what changed; the
// snapshot's bytes go back after a frame without such a lock, and later locks still send every
// change, a band of rows at a time.
TEST(BandedSurfaceCopyTest, TheBackBufferLockSnapshotGoesBackAndLaterLocksStillSendTheirChanges) {
  constexpr UINT kW = 64, kH = 2 * GlDevice::kCopyBandRows + 22;  // unlocks of several bands
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, kW, kH, D3DFMT_R5G6B5));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DSurface9> back;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  auto* surface = static_cast<GlSurface*>(back.get());
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0), D3D_OK);
  // Writes white into a column of pixels, locked and unlocked, then checks the whole screen.
  auto paint = [&](UINT column) -> ::testing::AssertionResult {
    D3DLOCKED_RECT lr{};
    if (back->LockRect(&lr, nullptr, 0) != D3D_OK) return ::testing::AssertionFailure() << "no lock";
    for (UINT y = 0; y < kH; ++y) reinterpret_cast<WORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[column] = 0xffff;
    back->UnlockRect();
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(paint(3));
  ASSERT_TRUE(paint(3));  // a lock of a screen not drawn since: the snapshot's case
  EXPECT_GT(surface->LockScratchBytes(), 0u);
  ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_GT(surface->LockScratchBytes(), 0u) << "the frame before needed it";
  ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(surface->LockScratchBytes(), 0u) << "a frame without locks gives it back";
  ASSERT_TRUE(paint(40));
  const std::vector<DWORD> px = ReadPixels(d);
  for (UINT y = 0; y < kH; ++y)
    for (UINT x = 0; x < kW; ++x)
      ASSERT_EQ(PixelAt(px, kW, x, y), x == 3 || x == 40 ? 0xffffffffu : 0xff000000u) << x << "," << y;
}

}  // namespace
