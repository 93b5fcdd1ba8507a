// A render target's CPU copy and GL's pixels kept alike by parts: the tracker's rectangles cover
// every pixel written since the copy last held it and nothing twice; on a device a lock after
// draws reads back only around them yet sees GL's whole picture, and an unlock sends only the
// cells the lock changed yet leaves GL holding the copy's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/target_copy_tracker.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

constexpr LONG kCopyTrackerWidth = 100, kCopyTrackerHeight = 80;
const RECT kCopyTrackerWhole = {0, 0, kCopyTrackerWidth, kCopyTrackerHeight};

struct CopyTrackerCase {
  const char* name;
  std::function<void(TargetCopyTracker&)> before;
  RECT lock;
  std::vector<RECT> expected;  // top first, then left first
};

const CopyTrackerCase kCopyTrackerCases[] = {
    {"nothing held yet: the whole lock", [](TargetCopyTracker&) {}, {10, 12, 30, 20}, {{10, 12, 30, 20}}},
    {"held everywhere: nothing", [](TargetCopyTracker& t) { t.Synced(kCopyTrackerWhole); }, kCopyTrackerWhole, {}},
    {"a write off the cell grid counts by its whole cells, cut to the lock", [](TargetCopyTracker& t) {
       t.Synced(kCopyTrackerWhole);
       t.Write({30, 30, 42, 36});
     }, {10, 10, 40, 60}, {{24, 24, 40, 40}}},
    {"two writes side by side on the same rows stay apart", [](TargetCopyTracker& t) {
       t.Synced(kCopyTrackerWhole);
       t.Write({0, 8, 8, 24});
       t.Write({88, 16, 96, 32});
     }, kCopyTrackerWhole, {{0, 8, 8, 24}, {88, 16, 96, 32}}},
    {"a write outside the lock is not read", [](TargetCopyTracker& t) {
       t.Synced(kCopyTrackerWhole);
       t.Write({64, 64, 72, 72});
     }, {0, 0, 40, 40}, {}},
    {"a sync off the grid keeps the cells it only touches", [](TargetCopyTracker& t) { t.Synced({4, 4, 28, 20}); },
     {0, 0, 32, 24}, {{0, 0, 32, 8}, {0, 8, 8, 16}, {24, 8, 32, 16}, {0, 16, 32, 24}}},
    {"a sync to the edge takes the narrower last cells", [](TargetCopyTracker& t) { t.Synced({48, 40, 100, 80}); },
     {48, 40, 100, 80}, {}},
    {"a write partly off the target is cut to it", [](TargetCopyTracker& t) {
       t.Synced(kCopyTrackerWhole);
       t.Write({90, 70, 140, 140});
     }, kCopyTrackerWhole, {{88, 64, 100, 80}}},
};

TEST(D3D9TargetCopyTracker, ReadsBackOnlyTheCellsWrittenSinceTheCopyHeldThem) {
  for (const CopyTrackerCase& c : kCopyTrackerCases) {
    SCOPED_TRACE(c.name);
    TargetCopyTracker t(kCopyTrackerWidth, kCopyTrackerHeight);
    c.before(t);
    std::vector<RECT> got;
    t.StaleRects(c.lock, &got);
    std::sort(got.begin(), got.end(),
              [](const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(EqualRect(&got[i], &c.expected[i]))
          << i << ": " << got[i].left << "," << got[i].top << "," << got[i].right << "," << got[i].bottom;
  }
}

// Random writes, syncs and locks against a pixel model: every pixel written since a sync or
// read-back covered it lies in exactly one rectangle of a lock over it, and rectangles stay
// inside the lock.
TEST(D3D9TargetCopyTracker, RectanglesCoverEveryChangedPixelOnce) {
  std::mt19937 rng(7);
  auto randomRect = [&] {
    std::uniform_int_distribution<LONG> x(-10, kCopyTrackerWidth + 10), y(-10, kCopyTrackerHeight + 10);
    LONG a = x(rng), b = x(rng), c = y(rng), d = y(rng);
    return RECT{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
  };
  TargetCopyTracker t(kCopyTrackerWidth, kCopyTrackerHeight);
  std::vector<unsigned char> changed(kCopyTrackerWidth * kCopyTrackerHeight, 1);
  auto mark = [&](const RECT& r, unsigned char v) {
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min(r.bottom, kCopyTrackerHeight); ++y)
      for (LONG x = std::max<LONG>(r.left, 0); x < std::min(r.right, kCopyTrackerWidth); ++x)
        changed[y * kCopyTrackerWidth + x] = v;
  };
  std::vector<RECT> rects;
  for (int step = 0; step < 3000; ++step) {
    const RECT r = randomRect();
    switch (step % 3) {
      case 0: t.Write(r); mark(r, 1); break;
      case 1: t.Synced(r); mark(r, 0); break;
      default: {
        t.StaleRects(r, &rects);
        std::vector<int> covered(kCopyTrackerWidth * kCopyTrackerHeight, 0);
        for (const RECT& s : rects) {
          ASSERT_TRUE(s.left >= r.left && s.top >= r.top && s.right <= r.right && s.bottom <= r.bottom) << step;
          ASSERT_FALSE(IsRectEmpty(&s)) << step;
          for (LONG y = s.top; y < s.bottom; ++y)
            for (LONG x = s.left; x < s.right; ++x) ++covered[y * kCopyTrackerWidth + x];
        }
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min(r.bottom, kCopyTrackerHeight); ++y)
          for (LONG x = std::max<LONG>(r.left, 0); x < std::min(r.right, kCopyTrackerWidth); ++x) {
            ASSERT_LE(covered[y * kCopyTrackerWidth + x], 1) << step << " at " << x << "," << y;
            if (changed[y * kCopyTrackerWidth + x]) ASSERT_EQ(covered[y * kCopyTrackerWidth + x], 1) << step;
          }
        // A lock reads the rectangles back: the copy then holds all of r.
        t.Synced(r);
        mark(r, 0);
      }
    }
  }
}

// ---- on a device

constexpr UINT kCopyLockSize = 128;

struct CopyLockVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};

void CopyLockDrawBox(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
  const CopyLockVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1.f, colour},
                               {x1 - 0.5f, y0 - 0.5f, 0.5f, 1.f, colour},
                               {x0 - 0.5f, y1 - 0.5f, 0.5f, 1.f, colour},
                               {x1 - 0.5f, y1 - 0.5f, 0.5f, 1.f, colour}};
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(CopyLockVertex)), D3D_OK);
  d->EndScene();
}

// Screen boxes {x0, y0, x1, y1} as one triangle list in one draw (as a sprite batch sends them).
void CopyLockDrawBoxList(IDirect3DDevice9* d, const std::vector<RECT>& boxes, D3DCOLOR colour) {
  std::vector<CopyLockVertex> v;
  for (const RECT& b : boxes) {
    const float x0 = b.left - 0.5f, y0 = b.top - 0.5f, x1 = b.right - 0.5f, y1 = b.bottom - 0.5f;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x0, y1}, {x1, y0}, {x1, y1}})
      v.push_back({x, y, 0.5f, 1.f, colour});
  }
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * boxes.size()), v.data(),
                               sizeof(CopyLockVertex)),
            D3D_OK);
  d->EndScene();
}

// A quad through identity transforms: clip space x0..x1, y0..y1 (y up).
// A device whose back buffer (in back) is a kCopyLockSize square of the format, drawing unlit
// vertex colours on both faces; false when none could be made.
bool MakeCopyLockDevice(TestDevice& t, D3DFORMAT format, ComPtr<IDirect3DSurface9>& back) {
  if (!MakeDevice(t, kCopyLockSize, kCopyLockSize, format, false)) return false;
  IDirect3DDevice9* d = t.device.get();
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  return d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK;
}

void CopyLockDrawTransformed(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
  struct Pos {
    float x, y, z;
    D3DCOLOR c;
  } v[4] = {{x0, y1, 0.5f, colour}, {x1, y1, 0.5f, colour}, {x0, y0, 0.5f, colour}, {x1, y0, 0.5f, colour}};
  d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Pos)), D3D_OK);
  d->EndScene();
}

struct CopyLockCase {
  const char* name;
  std::function<void(IDirect3DDevice9*)> draws;  // after the copy took the whole target
  unsigned long long maxPixels;                  // what the whole lock after them may read back
};

const CopyLockCase kCopyLockCases[] = {
    {"no draw", [](IDirect3DDevice9*) {}, 0},
    {"two boxes far apart", [](IDirect3DDevice9* d) {
       CopyLockDrawBox(d, 4, 4, 20, 20, 0xffff0000);
       CopyLockDrawBox(d, 100, 10, 120, 30, 0xff00ff00);
     }, 2 * 32 * 32},
    {"boxes far apart in one screen-space list", [](IDirect3DDevice9* d) {
       CopyLockDrawBoxList(d, {{4, 4, 20, 20}, {100, 100, 120, 120}, {100, 4, 116, 12}}, 0xffc08040);
     }, 2 * 32 * 32 + 32 * 24},
    {"a box through the transforms", [](IDirect3DDevice9* d) {
       CopyLockDrawTransformed(d, -0.5f, 0.f, 0.f, 0.5f, 0xff0000ff);  // pixels 32..64 x 32..64
     }, 48 * 48},
    {"colour writes off", [](IDirect3DDevice9* d) {
       d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
       CopyLockDrawBox(d, 0, 0, 128, 128, 0xffffffff);
       d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xf);
     }, 0},
    {"a box in a smaller viewport", [](IDirect3DDevice9* d) {
       const D3DVIEWPORT9 vp = {64, 64, 32, 32, 0.f, 1.f};
       d->SetViewport(&vp);
       CopyLockDrawBox(d, 0, 0, 128, 128, 0xffffff00);
       const D3DVIEWPORT9 all = {0, 0, kCopyLockSize, kCopyLockSize, 0.f, 1.f};
       d->SetViewport(&all);
     }, 32 * 32},
    {"a clear of a box", [](IDirect3DDevice9* d) {
       const D3DRECT box = {40, 80, 56, 96};
       d->Clear(1, &box, D3DCLEAR_TARGET, 0xff8040c0, 1.f, 0);
     }, 16 * 16},
    {"a copy into a box", [](IDirect3DDevice9* d) {
       ComPtr<IDirect3DSurface9> other, back;
       ASSERT_EQ(d->CreateRenderTarget(16, 16, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &other, nullptr), D3D_OK);
       d->ColorFill(other.get(), nullptr, 0xffc0a020);
       d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
       const RECT to = {80, 96, 96, 112};
       ASSERT_EQ(d->StretchRect(other.get(), nullptr, back.get(), &to, D3DTEXF_POINT), D3D_OK);
     }, 16 * 16},
    {"a colour fill of a box", [](IDirect3DDevice9* d) {
       ComPtr<IDirect3DSurface9> back;
       d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
       const RECT box = {8, 96, 24, 112};
       ASSERT_EQ(d->ColorFill(back.get(), &box, 0xff20c040), D3D_OK);
     }, 16 * 16},
};

// After a lock that wrote the whole target, each case's draws: a read-only lock of the whole
// target then holds GL's picture in every byte, having read back only around the draws.
TEST(D3D9TargetCopyTracker, LockAfterDrawsReadsOnlyAroundThemAndSeesAll) {
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
    for (const CopyLockCase& c : kCopyLockCases) {
      SCOPED_TRACE(std::string(c.name) + " format " + std::to_string(format));
      TestDevice t;
      ComPtr<IDirect3DSurface9> back;
      ASSERT_TRUE(MakeCopyLockDevice(t, format, back));
      IDirect3DDevice9* d = t.device.get();
      const UINT bpp = FormatBitsPerPixel(format) / 8;
      {
        // A pattern of the copy's own over a drawn picture: a stale byte would show.
        CopyLockDrawBox(d, 0, 0, 128, 128, 0xff306090);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(back->LockRect(&lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < kCopyLockSize; ++y)
          for (UINT i = 0; i < kCopyLockSize * bpp; ++i)
            static_cast<BYTE*>(lr.pBits)[y * lr.Pitch + i] = static_cast<BYTE>(y * 7 + i * 13);
        ASSERT_EQ(back->UnlockRect(), D3D_OK);
      }
      c.draws(d);
      if (HasFatalFailure()) return;
      const std::vector<DWORD> gl = ReadPixels(d);
      D3D9GlCounters before, after;
      D3D9GetGlCounters(d, &before);
      D3DLOCKED_RECT lr;
      ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
      D3D9GetGlCounters(d, &after);
      EXPECT_LE(after.TargetReadBackPixels - before.TargetReadBackPixels, c.maxPixels);
      EXPECT_EQ(after.TargetReadBacks - before.TargetReadBacks, c.maxPixels ? 1u : 0u);
      std::vector<BYTE> expected(kCopyLockSize * bpp);
      int rowsUnlike = 0;
      for (UINT y = 0; y < kCopyLockSize; ++y) {
        EncodeImage(format, &gl[y * kCopyLockSize], kCopyLockSize, 1, expected.data(), 0);
        rowsUnlike += std::memcmp(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch, expected.data(), expected.size()) != 0;
      }
      EXPECT_EQ(rowsUnlike, 0);
      back->UnlockRect();
    }
  }
}

// ---- unlocks

struct CopyUnlockCase {
  const char* name;
  DWORD flags;
  std::vector<POINT> changed;  // pixels the lock changes
  bool drawBeforeLock;         // a box in 16..48 of a colour finer than 16 bits
  bool drawDuringLock;         // a draw over the whole target while locked
  unsigned long long expectedPixels;  // what the unlock sends
};

const CopyUnlockCase kCopyUnlockCases[] = {
    {"nothing changed", 0, {}, false, false, 0},
    {"one pixel", 0, {{70, 33}}, false, false, 64},
    {"two pixels in cells apart", 0, {{0, 0}, {127, 127}}, false, false, 128},
    // A draw counts two pixels beyond its vertices: the box marks the cells of 8..56.
    {"a box drawn before the lock goes up as the copy holds it", 0, {{70, 33}}, true, false, 48 * 48 + 64},
    {"a discarding lock sends all", D3DLOCK_DISCARD, {{5, 5}}, false, false, kCopyLockSize * kCopyLockSize},
    {"a draw during the lock: the copy goes over it whole", 0, {{5, 5}}, false, true, kCopyLockSize * kCopyLockSize},
};

// After a lock that wrote the whole target, a lock that changes the case's pixels: its unlock
// sends only the cells around them and the cells drawn since, and GL then holds the CPU copy's
// picture in every pixel, exactly as the copy decodes (a 16-bit copy's rounding included).
TEST(D3D9TargetCopyTracker, UnlockSendsOnlyTheCellsTheLockChanged) {
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}) {
    for (const CopyUnlockCase& c : kCopyUnlockCases) {
      SCOPED_TRACE(std::string(c.name) + " format " + std::to_string(format));
      TestDevice t;
      ComPtr<IDirect3DSurface9> back;
      ASSERT_TRUE(MakeCopyLockDevice(t, format, back));
      IDirect3DDevice9* d = t.device.get();
      const UINT bpp = FormatBitsPerPixel(format) / 8;
      const size_t rowBytes = kCopyLockSize * bpp;
      // The picture the test expects GL to hold, as the format holds it.
      std::vector<BYTE> mine(rowBytes * kCopyLockSize);
      for (size_t i = 0; i < mine.size(); ++i) mine[i] = static_cast<BYTE>(i * 13 + i / rowBytes * 7);
      std::vector<DWORD> argb(kCopyLockSize * kCopyLockSize);
      DecodeImage(format, mine.data(), static_cast<INT>(rowBytes), kCopyLockSize, kCopyLockSize, argb.data());
      EncodeImage(format, argb.data(), kCopyLockSize, kCopyLockSize, mine.data(), static_cast<INT>(rowBytes));
      auto writeRows = [&](const D3DLOCKED_RECT& lr) {
        for (UINT y = 0; y < kCopyLockSize; ++y)
          std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &mine[y * rowBytes], rowBytes);
      };
      CopyLockDrawBox(d, 0, 0, 128, 128, 0xff306090);
      D3DLOCKED_RECT lr;
      ASSERT_EQ(back->LockRect(&lr, nullptr, 0), D3D_OK);
      writeRows(lr);
      ASSERT_EQ(back->UnlockRect(), D3D_OK);

      if (c.drawBeforeLock) CopyLockDrawBox(d, 16, 16, 48, 48, 0xff0f1f2f);
      D3D9GlCounters before, after;
      D3D9GetGlCounters(d, &before);
      ASSERT_EQ(back->LockRect(&lr, nullptr, c.flags), D3D_OK);
      if (!(c.flags & D3DLOCK_DISCARD))
        for (UINT y = 0; y < kCopyLockSize; ++y)
          std::memcpy(&mine[y * rowBytes], static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch, rowBytes);
      for (const POINT& p : c.changed)
        for (UINT b = 0; b < bpp; ++b) mine[p.y * rowBytes + p.x * bpp + b] ^= 0x5a;
      DecodeImage(format, mine.data(), static_cast<INT>(rowBytes), kCopyLockSize, kCopyLockSize, argb.data());
      EncodeImage(format, argb.data(), kCopyLockSize, kCopyLockSize, mine.data(), static_cast<INT>(rowBytes));
      if (c.drawDuringLock) CopyLockDrawBox(d, 0, 0, 128, 128, 0xffffffff);
      writeRows(lr);
      ASSERT_EQ(back->UnlockRect(), D3D_OK);
      D3D9GetGlCounters(d, &after);
      EXPECT_EQ(after.TargetUploadPixels - before.TargetUploadPixels, c.expectedPixels);

      const std::vector<DWORD> gl = ReadPixels(d);
      EXPECT_EQ(ColourDifferences(gl, argb), 0);
    }
  }
}

}  // namespace
