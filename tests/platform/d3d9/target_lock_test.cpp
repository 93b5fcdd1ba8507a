// Locks of a render target: a lock sees every draw, clear and copy before it, whether its
// pixels come back from GL or from the CPU copy the surface keeps; and the copy saves a
// read-back only where nothing can have changed GL's pixels since.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/pixel_format.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

constexpr UINT kTargetLockSize = 64;

struct TargetLockVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};

// A solid screen-space rectangle through the fixed-function pipeline.
void TargetLockDrawBox(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
  const TargetLockVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1.f, colour},
                                 {x1 - 0.5f, y0 - 0.5f, 0.5f, 1.f, colour},
                                 {x0 - 0.5f, y1 - 0.5f, 0.5f, 1.f, colour},
                                 {x1 - 0.5f, y1 - 0.5f, 0.5f, 1.f, colour}};
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TargetLockVertex)), D3D_OK);
  d->EndScene();
}

// Writes a pattern of the given seed into a rectangle of the back buffer through a lock.
void TargetLockWrite(IDirect3DSurface9* back, RECT rc, DWORD flags, int seed) {
  D3DLOCKED_RECT lr;
  ASSERT_EQ(back->LockRect(&lr, &rc, flags), D3D_OK);
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  const UINT bpp = FormatBitsPerPixel(desc.Format) / 8;
  for (LONG y = 0; y < rc.bottom - rc.top; ++y) {
    BYTE* row = static_cast<BYTE*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch;
    for (UINT i = 0; i < (rc.right - rc.left) * bpp; ++i) row[i] = static_cast<BYTE>(seed * 31 + y * 7 + i * 13);
  }
  ASSERT_EQ(back->UnlockRect(), D3D_OK);
}

unsigned long TargetLockReadBacks(IDirect3DDevice9* d) {
  D3D9GlCounters c;
  D3D9GetGlCounters(d, &c);
  return c.TargetReadBacks;
}

struct TargetLockCase {
  const char* name;
  std::function<void(IDirect3DDevice9*, IDirect3DSurface9*)> before;  // what runs before the checked lock
  RECT lock;
  bool readsBack;  // whether the checked lock reads GL
};

const RECT kTargetLockWhole = {0, 0, kTargetLockSize, kTargetLockSize};
const RECT kTargetLockPart = {8, 8, 24, 20};

const TargetLockCase kTargetLockCases[] = {
    {"whole clear, whole lock", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff3080c0, 1.f, 0);
     }, kTargetLockWhole, false},
    {"whole clear given as a rectangle, part lock", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       const D3DRECT all = {-4, -4, 100, 100};  // cut to the viewport
       d->Clear(1, &all, D3DCLEAR_TARGET, 0xff10ff20, 1.f, 0);
     }, kTargetLockPart, false},
    {"two whole clears, whole lock", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffc03010, 1.f, 0);
       d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff2040f0, 1.f, 0);
     }, kTargetLockWhole, false},
    {"whole clear, part written, whole lock", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff60a0e0, 1.f, 0);
       TargetLockWrite(back, kTargetLockPart, 0, 5);
     }, kTargetLockWhole, false},
    {"whole clear, lock, whole clear again", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffe0e0e0, 1.f, 0);
       TargetLockWrite(back, kTargetLockPart, 0, 6);
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff203040, 1.f, 0);
     }, kTargetLockPart, false},
    {"draw after a whole clear", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       TargetLockDrawBox(d, 10, 10, 20, 16, 0xff00ff00);
     }, kTargetLockPart, true},
    {"part clear", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       const D3DRECT box = {4, 4, 12, 12};
       d->Clear(1, &box, D3DCLEAR_TARGET, 0xffff0000, 1.f, 0);
     }, kTargetLockPart, true},
    {"clear cut by a smaller viewport", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       const D3DVIEWPORT9 vp = {0, 0, 16, 16, 0.f, 1.f};
       d->SetViewport(&vp);
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.f, 0);
     }, kTargetLockWhole, true},
    {"depth-only clear keeps the colour", [](IDirect3DDevice9* d, IDirect3DSurface9*) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff808080, 1.f, 0);
       const D3DRECT box = {0, 0, 32, 32};
       d->Clear(1, &box, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
     }, kTargetLockPart, false},
    {"lock again after a write", [](IDirect3DDevice9*, IDirect3DSurface9* back) {
       TargetLockWrite(back, kTargetLockPart, 0, 1);
     }, {10, 9, 20, 15}, false},
    {"lock again after a discarding write", [](IDirect3DDevice9*, IDirect3DSurface9* back) {
       TargetLockWrite(back, kTargetLockPart, D3DLOCK_DISCARD, 2);
     }, kTargetLockPart, false},
    {"lock outside the written rectangle", [](IDirect3DDevice9*, IDirect3DSurface9* back) {
       TargetLockWrite(back, kTargetLockPart, 0, 3);
     }, {30, 30, 40, 40}, true},
    {"draw over a written rectangle", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       TargetLockWrite(back, kTargetLockPart, 0, 4);
       TargetLockDrawBox(d, 12, 12, 30, 30, 0xffffff00);
     }, kTargetLockPart, true},
    {"draw while the surface is locked", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       D3DLOCKED_RECT lr;
       RECT rc = kTargetLockPart;
       back->LockRect(&lr, &rc, 0);
       TargetLockDrawBox(d, 0, 0, 64, 64, 0xff00ffff);
       back->UnlockRect();  // the lock's pixels go back over the draw
     }, kTargetLockWhole, true},
    {"read-only lock, then the same again", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       TargetLockDrawBox(d, 0, 0, 40, 40, 0xffff00ff);
       D3DLOCKED_RECT lr;
       RECT rc = kTargetLockPart;
       back->LockRect(&lr, &rc, D3DLOCK_READONLY);
       back->UnlockRect();
     }, kTargetLockPart, false},
    {"colour fill after a whole clear", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       const RECT box = {0, 0, 16, 16};
       d->ColorFill(back, &box, 0xff20c040);
     }, kTargetLockPart, true},
    {"copy from another target after a whole clear", [](IDirect3DDevice9* d, IDirect3DSurface9* back) {
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       ComPtr<IDirect3DSurface9> other;
       ASSERT_EQ(d->CreateRenderTarget(kTargetLockSize, kTargetLockSize, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                       TRUE, &other, nullptr),
                 D3D_OK);
       d->ColorFill(other.get(), nullptr, 0xffc0a020);
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
       d->StretchRect(other.get(), nullptr, back, nullptr, D3DTEXF_POINT);
     }, kTargetLockPart, true},
};

// Every case on a fresh device, for a 16-bit and a 32-bit back buffer: the locked bytes are GL's
// picture (read before the lock, as the format holds it), and the lock reads back only when
// expected.
TEST(D3D9TargetLock, LockSeesEveryChangeBeforeItAndReadsBackOnlyWhenItMust) {
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}) {
    for (const TargetLockCase& c : kTargetLockCases) {
      SCOPED_TRACE(std::string(c.name) + " format " + std::to_string(format));
      TestDevice t;
      ASSERT_TRUE(MakeDevice(t, kTargetLockSize, kTargetLockSize, format, true));
      IDirect3DDevice9* d = t.device.get();
      ComPtr<IDirect3DSurface9> back;
      d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
      // Something of its own in the CPU copy first, so that a stale copy shows.
      TargetLockWrite(back.get(), kTargetLockWhole, 0, 9);
      TargetLockDrawBox(d, 0, 0, 64, 64, 0xff102030);
      c.before(d, back.get());
      if (HasFatalFailure()) return;
      const std::vector<DWORD> gl = ReadPixels(d);
      const UINT w = c.lock.right - c.lock.left, h = c.lock.bottom - c.lock.top;
      const UINT rowBytes = w * (FormatBitsPerPixel(format) / 8);
      std::vector<BYTE> expected(static_cast<size_t>(rowBytes) * h);
      for (UINT y = 0; y < h; ++y)
        EncodeImage(format, &gl[(c.lock.top + y) * kTargetLockSize + c.lock.left], w, 1, &expected[y * rowBytes], 0);
      const unsigned long readBacks = TargetLockReadBacks(d);
      D3DLOCKED_RECT lr;
      RECT rc = c.lock;
      ASSERT_EQ(back->LockRect(&lr, &rc, D3DLOCK_READONLY), D3D_OK);
      EXPECT_EQ(TargetLockReadBacks(d) - readBacks, c.readsBack ? 1u : 0u);
      size_t off = 0;
      for (UINT y = 0; y < h; ++y)
        off += std::memcmp(static_cast<const BYTE*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch, &expected[y * rowBytes],
                           rowBytes) != 0;
      EXPECT_EQ(off, 0u) << "rows unlike GL's";
      back->UnlockRect();
    }
  }
}

// A frame of 2D work between draws: after one read-back, locks and writes of the same
// rectangle cost none until the next draw, and that draw's pixels show in the lock after it.
TEST(D3D9TargetLock, ReadBacksFollowTheDrawsNotTheLocks) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, kTargetLockSize, kTargetLockSize, D3DFMT_R5G6B5, false));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DSurface9> back;
  d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  const unsigned long start = TargetLockReadBacks(d);
  for (int frame = 0; frame < 3; ++frame) {
    TargetLockDrawBox(d, 0, 0, 64, 64, frame == 1 ? 0xffffffff : 0xff000000);
    for (int i = 0; i < 4; ++i) TargetLockWrite(back.get(), kTargetLockWhole, 0, frame * 4 + i);
  }
  EXPECT_EQ(TargetLockReadBacks(d) - start, 3u);
  // The last draw filled black: a fresh draw of white must show through the next lock.
  TargetLockDrawBox(d, 0, 0, 64, 64, 0xffffffff);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(*static_cast<const WORD*>(lr.pBits), 0xffff);
  back->UnlockRect();
}

unsigned long TargetLockShadowFills(IDirect3DDevice9* d) {
  D3D9GlCounters c;
  D3D9GetGlCounters(d, &c);
  return c.ShadowFills;
}

// Frames that clear the whole target and lock nothing write nothing into its CPU copy; the first
// lock after them takes the last clear's colour once, and locks after it none.
TEST(D3D9TargetLock, AWholeClearIsWrittenIntoTheCopyOnlyWhenALockNeedsIt) {
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
    SCOPED_TRACE("format " + std::to_string(format));
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, kTargetLockSize, kTargetLockSize, format, true));
    IDirect3DDevice9* d = t.device.get();
    ComPtr<IDirect3DSurface9> back;
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    const D3DCOLOR colours[] = {0xff102030, 0xff808080, 0xffc0a060};
    for (D3DCOLOR c : colours) {
      d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c, 1.f, 0);
      TargetLockDrawBox(d, 4, 4, 12, 12, 0xff00ff00);
      d->Present(nullptr, nullptr, nullptr, nullptr);
      d->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.f, 0);
    }
    EXPECT_EQ(TargetLockShadowFills(d), 0u);
    const unsigned long readBacks = TargetLockReadBacks(d);
    BYTE expected[4] = {};
    const DWORD last = colours[std::size(colours) - 1];
    EncodeImage(format, &last, 1, 1, expected, 0);
    const UINT bpp = FormatBitsPerPixel(format) / 8;
    for (int pass = 0; pass < 2; ++pass) {
      D3DLOCKED_RECT lr;
      ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
      size_t off = 0;
      for (UINT y = 0; y < kTargetLockSize; ++y)
        for (UINT x = 0; x < kTargetLockSize; ++x)
          off += std::memcmp(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * bpp, expected, bpp) != 0;
      back->UnlockRect();
      EXPECT_EQ(off, 0u) << "pixels unlike the last clear, pass " << pass;
      EXPECT_EQ(TargetLockShadowFills(d), 1u);
    }
    EXPECT_EQ(TargetLockReadBacks(d), readBacks);
  }
}

// A 16-bit target keeps each channel's top bits, as Direct3D's 16-bit buffer holds them: every
// 8-bit value GL may hold (a draw's colour) reads back cut to 5 or 6 bits, not rounded.
TEST(D3D9TargetLock, ASixteenBitTargetReadsEachChannelCutToItsBits) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, kTargetLockSize, kTargetLockSize, D3DFMT_R5G6B5, false));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DSurface9> back;
  d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  // 256 cells of 4 x 4: cell v holds red v, green 255 - v, blue v ^ 0x5a.
  auto colour = [](DWORD v) { return D3DCOLOR_XRGB(v, 255 - v, v ^ 0x5a); };
  for (DWORD v = 0; v < 256; ++v) {
    const float x = static_cast<float>(v % 16 * 4), y = static_cast<float>(v / 16 * 4);
    TargetLockDrawBox(d, x, y, x + 4, y + 4, colour(v));
  }
  for (const RECT& rc : {kTargetLockWhole, RECT{4, 8, 37, 61}}) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, &rc, D3DLOCK_READONLY), D3D_OK);
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      for (LONG x = rc.left; x < rc.right; ++x) {
        const DWORD v = static_cast<DWORD>(y / 4 * 16 + x / 4);
        const DWORD c = colour(v);
        const WORD expected = static_cast<WORD>(((c >> 19 & 31) << 11) | ((c >> 10 & 63) << 5) | (c >> 3 & 31));
        WORD got;
        std::memcpy(&got, static_cast<const BYTE*>(lr.pBits) + (y - rc.top) * lr.Pitch + (x - rc.left) * 2, 2);
        ASSERT_EQ(got, expected) << "value " << v << " at " << x << ", " << y;
      }
    }
    back->UnlockRect();
    TargetLockDrawBox(d, 0, 0, 1, 1, colour(0));  // the next lock reads back again
  }
}

// A lock that may write rounds the locked rectangle of a 16-bit target as Direct3D's 16-bit
// buffer would hold it: after the unlock GL holds there each pixel the caller left cut to the
// format's bits and widened back (drawn and blended colours finer than the format), the pixels
// the caller wrote as written, and outside the rectangle what was drawn. A second lock of the
// same pixels leaves them so.
TEST(D3D9TargetLock, AWritingLockOfASixteenBitTargetLeavesGlHoldingItsPixelsRounded) {
  auto widen = [](DWORD c) {
    const WORD w = static_cast<WORD>(((c >> 19 & 31) << 11) | ((c >> 10 & 63) << 5) | (c >> 3 & 31));
    BYTE bytes[2];
    std::memcpy(bytes, &w, 2);
    return DecodePixel(D3DFMT_R5G6B5, bytes);
  };
  auto colour = [](DWORD v) { return D3DCOLOR_XRGB(v, 255 - v, v ^ 0x5a); };
  const RECT locks[] = {kTargetLockWhole, RECT{4, 8, 37, 61}, RECT{9, 0, 10, 64}};
  for (const RECT& rc : locks) {
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, kTargetLockSize, kTargetLockSize, D3DFMT_R5G6B5, false));
    IDirect3DDevice9* d = t.device.get();
    ComPtr<IDirect3DSurface9> back;
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    for (DWORD v = 0; v < 256; ++v) {
      const float x = static_cast<float>(v % 16 * 4), y = static_cast<float>(v / 16 * 4);
      TargetLockDrawBox(d, x, y, x + 4, y + 4, colour(v));
    }
    // A half-transparent box over the lower half blends the cells into colours of their own.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    TargetLockDrawBox(d, 0, 32, 64, 64, D3DCOLOR_ARGB(0x6b, 0x31, 0xc5, 0x87));
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const std::vector<DWORD> drawn = ReadPixels(d);
    size_t fine = 0;
    for (DWORD c : drawn) fine += widen(c) != c;
    ASSERT_GT(fine, drawn.size() / 2) << "most drawn pixels are finer than the format";

    // Two pixels written, the first and the last of the rectangle.
    const WORD written[2] = {0xF81F, 0x07E0};
    D3DLOCKED_RECT lr;
    RECT lock = rc;
    ASSERT_EQ(back->LockRect(&lr, &lock, 0), D3D_OK);
    BYTE* last = static_cast<BYTE*>(lr.pBits) + (rc.bottom - rc.top - 1) * lr.Pitch + (rc.right - rc.left - 1) * 2;
    std::memcpy(lr.pBits, &written[0], 2);
    std::memcpy(last, &written[1], 2);
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<DWORD> got = ReadPixels(d);
      for (LONG y = 0; y < static_cast<LONG>(kTargetLockSize); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(kTargetLockSize); ++x) {
          const DWORD was = drawn[y * kTargetLockSize + x];
          const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
          DWORD want = inside ? widen(was) : was;
          BYTE bytes[2];
          if (x == rc.left && y == rc.top) std::memcpy(bytes, &written[0], 2), want = DecodePixel(D3DFMT_R5G6B5, bytes);
          if (x == rc.right - 1 && y == rc.bottom - 1)
            std::memcpy(bytes, &written[1], 2), want = DecodePixel(D3DFMT_R5G6B5, bytes);
          ASSERT_EQ(got[y * kTargetLockSize + x], want)
              << "pass " << pass << ", lock " << rc.left << "," << rc.top << " at " << x << ", " << y;
        }
      }
      lock = rc;
      ASSERT_EQ(back->LockRect(&lr, &lock, 0), D3D_OK);
      ASSERT_EQ(back->UnlockRect(), D3D_OK);
    }
  }
}

}  // namespace
