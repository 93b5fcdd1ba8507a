// Depth clears that skip what already holds the value: the tracker's bookkeeping, and on a
// device, that what later draws see is what full clears would have left. Draws that write no
// depth over a buffer known to hold its clear value are sent without the depth test where it
// cannot fail: they draw what the test would have let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/d3d9/depth_clear_tracker.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

struct DepthTrackerCase {
  const char* name;
  std::function<void(DepthClearTracker&)> before;
  RECT clear;
  float z;
  RECT expected;  // what must really be cleared
};

const RECT kDepthTrackerWhole = {0, 0, 100, 80};

const DepthTrackerCase kDepthTrackerCases[] = {
    {"first clear of undefined contents takes the whole buffer", [](DepthClearTracker&) {}, {10, 10, 20, 20}, 1.f,
     kDepthTrackerWhole},
    {"nothing drawn since: nothing to clear", [](DepthClearTracker& t) { t.Clear(kDepthTrackerWhole, 1.f); },
     {10, 10, 50, 50}, 1.f, {}},
    {"only the drawn part inside the box", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({32, 32, 72, 60});
     }, {10, 10, 50, 50}, 1.f, {32, 32, 50, 50}},
    {"a draw off the cell grid counts by its whole cells, cut to the box", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({30, 30, 70, 60});
     }, {10, 10, 50, 50}, 1.f, {28, 28, 50, 50}},
    {"draws between two clears count together", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({0, 0, 12, 12});
       t.Write({40, 40, 44, 48});
     }, {10, 10, 50, 50}, 1.f, {10, 10, 44, 48}},
    {"a cleared box stays clean for the next clear", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({0, 0, 100, 80});
       t.Clear({10, 10, 50, 50}, 1.f);
     }, {20, 20, 40, 40}, 1.f, {}},
    // What is left of a draw is cleared by its bounding box.
    {"the part of a draw outside an earlier clear is still drawn", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({0, 0, 60, 60});
       t.Clear({10, 10, 50, 50}, 1.f);
     }, {40, 40, 70, 70}, 1.f, {40, 40, 60, 60}},
    {"a cell partly outside an earlier clear still counts", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({0, 0, 60, 60});
       t.Clear({10, 10, 50, 50}, 1.f);
     }, {48, 16, 52, 44}, 1.f, {48, 16, 52, 44}},
    {"another value clears the whole box", [](DepthClearTracker& t) { t.Clear(kDepthTrackerWhole, 1.f); },
     {10, 10, 50, 50}, 0.5f, {10, 10, 50, 50}},
    {"after another value, only the box holds it", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Clear({10, 10, 50, 50}, 0.5f);
     }, {0, 0, 30, 30}, 0.5f, {0, 0, 30, 30}},
    {"drawn before any clear: nothing is known", [](DepthClearTracker& t) { t.Write({0, 0, 1, 1}); },
     {10, 10, 50, 50}, 1.f, {10, 10, 50, 50}},
    {"forgotten contents: the box is cleared", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Forget();
     }, {10, 10, 50, 50}, 1.f, {10, 10, 50, 50}},
    {"a box partly off the buffer is cut to it", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({88, 68, 100, 80});
     }, {80, 60, 140, 140}, 1.f, {88, 68, 100, 80}},
};

TEST(D3D9DepthClearTracker, ClearsOnlyWhatMayDifferFromTheValue) {
  for (const DepthTrackerCase& c : kDepthTrackerCases) {
    SCOPED_TRACE(c.name);
    DepthClearTracker t(kDepthTrackerWhole.right, kDepthTrackerWhole.bottom);
    c.before(t);
    const RECT got = t.Clear(c.clear, c.z);
    if (IsRectEmpty(&c.expected)) {
      EXPECT_TRUE(IsRectEmpty(&got)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    } else {
      EXPECT_TRUE(EqualRect(&got, &c.expected)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
  }
}

// Against a per-pixel model of a buffer whose size is no whole number of cells: after any
// mix of draws, clears and forgetting, what a clear leaves out already holds its value.
TEST(D3D9DepthClearTracker, WhatAClearLeavesOutAlreadyHoldsTheValue) {
  const LONG w = 30, h = 22;
  DepthClearTracker t(w, h);
  std::vector<float> model(static_cast<size_t>(w) * h, -1.f);  // -1: undefined or drawn
  unsigned seed = 12345;
  auto next = [&](LONG n) { seed = seed * 1103515245u + 12345u; return static_cast<LONG>((seed >> 16) % n); };
  auto box = [&] {
    LONG l = next(w + 4) - 2, tp = next(h + 4) - 2;
    return RECT{l, tp, l + 1 + next(w), tp + 1 + next(h)};
  };
  const RECT whole = {0, 0, w, h};
  for (int step = 0; step < 3000; ++step) {
    const LONG op = next(10);
    if (op < 4) {
      RECT r = box(), c;
      t.Write(r);
      if (IntersectRect(&c, &r, &whole))
        for (LONG y = c.top; y < c.bottom; ++y)
          for (LONG x = c.left; x < c.right; ++x) model[y * w + x] = -1.f;
    } else if (op < 9 || step % 97 != 0) {
      RECT r = box(), c;
      const float z = next(3) == 0 ? 0.5f : 1.f;
      const RECT need = t.Clear(r, z);
      if (!IntersectRect(&c, &r, &whole)) {
        EXPECT_TRUE(IsRectEmpty(&need)) << step;
        continue;
      }
      for (LONG y = c.top; y < c.bottom; ++y)
        for (LONG x = c.left; x < c.right; ++x) {
          const POINT p = {x, y};
          if (!PtInRect(&need, p)) ASSERT_EQ(model[y * w + x], z) << "step " << step << " pixel " << x << "," << y;
          model[y * w + x] = z;
        }
    } else {
      t.Forget();
      std::fill(model.begin(), model.end(), -1.f);
    }
  }
}

// Cells cut short by the buffer's right and bottom edges become clean when cleared.
TEST(D3D9DepthClearTracker, EdgeCellsCutShortAreCleanedByAClear) {
  DepthClearTracker t(30, 22);
  t.Clear({0, 0, 30, 22}, 1.f);
  t.Write({26, 18, 30, 22});
  const RECT first = t.Clear({24, 16, 30, 22}, 1.f);
  const RECT expected = {24, 16, 30, 22};  // whole cells
  EXPECT_TRUE(EqualRect(&first, &expected));
  const RECT second = t.Clear({0, 0, 30, 22}, 1.f);
  EXPECT_TRUE(IsRectEmpty(&second)) << second.left << "," << second.top << "," << second.right << "," << second.bottom;
}

struct DepthHoldsCase {
  const char* name;
  std::function<void(DepthClearTracker&)> before;
  RECT asked;
  bool holds;
  float value;  // when it holds
};

const DepthHoldsCase kDepthHoldsCases[] = {
    {"nothing cleared yet", [](DepthClearTracker&) {}, {0, 0, 10, 10}, false, 0.f},
    {"cleared whole", [](DepthClearTracker& t) { t.Clear(kDepthTrackerWhole, 1.f); }, {0, 0, 100, 80}, true, 1.f},
    {"a draw elsewhere", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 0.5f);
       t.Write({60, 60, 70, 70});
     }, {0, 0, 50, 50}, true, 0.5f},
    {"a draw in the cell next to the box's edge", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Write({51, 10, 52, 11});
     }, {0, 0, 50, 50}, false, 0.f},
    {"a box partly off the buffer", [](DepthClearTracker& t) { t.Clear(kDepthTrackerWhole, 1.f); },
     {80, 60, 140, 140}, true, 1.f},
    {"only a box holds another value", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Clear({8, 8, 40, 40}, 0.25f);
     }, {0, 0, 20, 20}, false, 0.f},
    {"inside the box that holds another value", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Clear({8, 8, 40, 40}, 0.25f);
     }, {8, 8, 40, 40}, true, 0.25f},
    {"forgotten", [](DepthClearTracker& t) {
       t.Clear(kDepthTrackerWhole, 1.f);
       t.Forget();
     }, {0, 0, 10, 10}, false, 0.f},
};

TEST(D3D9DepthClearTracker, HoldsOnlyWhereNothingMayDifferFromTheClear) {
  for (const DepthHoldsCase& c : kDepthHoldsCases) {
    SCOPED_TRACE(c.name);
    DepthClearTracker t(kDepthTrackerWhole.right, kDepthTrackerWhole.bottom);
    c.before(t);
    float value = -1.f;
    EXPECT_EQ(t.Holds(c.asked, &value), c.holds);
    if (c.holds) EXPECT_EQ(value, c.value);
  }
}

// Many small draws in different places never make it forget a clean area: boxes cleared one
// after another, frame after frame, each clear only their own draw.
TEST(D3D9DepthClearTracker, ManyBoxesEachClearOnlyTheirOwnDraws) {
  DepthClearTracker t(1024, 768);
  t.Clear({0, 0, 1024, 768}, 1.f);
  for (int frame = 0; frame < 3; ++frame) {
    for (int i = 0; i < 192; ++i) {
      const LONG x = (i % 16) * 64, y = (i / 16) * 64;
      const RECT box = {x, y, x + 64, y + 64};
      const RECT own = {x + 12, y + 12, x + 40, y + 52};
      const RECT got = t.Clear(box, 1.f);
      if (frame == 0) EXPECT_TRUE(IsRectEmpty(&got)) << i;
      else EXPECT_TRUE(EqualRect(&got, &own)) << frame << " " << i;
      t.Write(own);
    }
  }
}

struct DepthClearVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};

// A solid screen rectangle at depth z, depth-tested (less) and written.
void DepthClearDrawBox(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, float z, D3DCOLOR colour) {
  const DepthClearVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1.f, colour},
                                 {x1 - 0.5f, y0 - 0.5f, z, 1.f, colour},
                                 {x0 - 0.5f, y1 - 0.5f, z, 1.f, colour},
                                 {x1 - 0.5f, y1 - 0.5f, z, 1.f, colour}};
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(DepthClearVertex)), D3D_OK);
  d->EndScene();
}

long long DepthClearSkipped(IDirect3DDevice9* d) {
  D3D9GlCounters c;
  D3D9GetGlCounters(d, &c);
  return c.DepthClearPixelsSkipped;
}

struct DepthClearDeviceCase {
  const char* name;
  std::function<void(IDirect3DDevice9*)> steps;  // after a whole clear to 1 and a box at 0.2 in 8..24
  bool cornerPasses;  // (10, 10): inside the first box, outside the later clear
  bool middlePasses;  // (20, 20): the first box under the later clear
  bool farPasses;     // (40, 40): never drawn, under the later clear
  bool skips;         // the later clear left pixels alone
};

const DepthClearDeviceCase kDepthClearDeviceCases[] = {
    {"clear of a box over part of a drawn box", [](IDirect3DDevice9* d) {
       const D3DRECT box = {16, 16, 64, 64};
       d->Clear(1, &box, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
     }, false, true, true, true},
    {"clear to another value", [](IDirect3DDevice9* d) {
       const D3DRECT box = {16, 16, 64, 64};
       d->Clear(1, &box, D3DCLEAR_ZBUFFER, 0, 0.1f, 0);
     }, false, false, false, false},
    {"clear cut by the viewport", [](IDirect3DDevice9* d) {
       const D3DVIEWPORT9 vp = {30, 30, 34, 34, 0.f, 1.f};
       d->SetViewport(&vp);
       d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
       const D3DVIEWPORT9 all = {0, 0, 64, 64, 0.f, 1.f};
       d->SetViewport(&all);
     }, false, false, true, true},
    {"colour and depth cleared together", [](IDirect3DDevice9* d) {
       const D3DRECT box = {16, 16, 64, 64};
       d->Clear(1, &box, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
     }, false, true, true, true},
};

// Every case ends with a full-screen box at depth 0.5 drawn green over black with a less test:
// it shows where the depth holds 1 (green) and where it holds less (black).
TEST(D3D9DepthClear, LaterDrawsSeeWhatFullClearsWouldHaveLeft) {
  for (const DepthClearDeviceCase& c : kDepthClearDeviceCases) {
    SCOPED_TRACE(c.name);
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 64, 64));
    IDirect3DDevice9* d = t.device.get();
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0), D3D_OK);
    DepthClearDrawBox(d, 8, 8, 24, 24, 0.2f, 0xff0000ff);
    const long long skippedBefore = DepthClearSkipped(d);
    c.steps(d);
    EXPECT_EQ(DepthClearSkipped(d) > skippedBefore, c.skips);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0), D3D_OK);
    DepthClearDrawBox(d, 0, 0, 64, 64, 0.5f, 0xff00ff00);
    const std::vector<DWORD> px = ReadPixels(d);
    ASSERT_EQ(px.size(), 64u * 64u);
    EXPECT_EQ(Green(PixelAt(px, 64, 10, 10)) > 128, c.cornerPasses);
    EXPECT_EQ(Green(PixelAt(px, 64, 20, 20)) > 128, c.middlePasses);
    EXPECT_EQ(Green(PixelAt(px, 64, 40, 40)) > 128, c.farPasses);
  }
}

// A box drawn through the transforms (not pre-transformed) is tracked where it lands on the
// screen: a clear away from it skips, a clear over it clears.
TEST(D3D9DepthClear, TransformedDrawsAreTrackedWhereTheyLand) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 64, 64));
  IDirect3DDevice9* d = t.device.get();
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0), D3D_OK);
  // Identity transforms: clip space -0.5..0 in x and 0..0.5 in y is pixels 16..32 x 16..32.
  struct Pos {
    float x, y, z;
    D3DCOLOR c;
  } v[4] = {{-0.5f, 0.5f, 0.2f, 0xffffffff}, {0.f, 0.5f, 0.2f, 0xffffffff}, {-0.5f, 0.f, 0.2f, 0xffffffff},
            {0.f, 0.f, 0.2f, 0xffffffff}};
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  d->BeginScene();
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Pos)), D3D_OK);
  d->EndScene();
  const D3DRECT away = {40, 40, 64, 64};
  long long before = DepthClearSkipped(d);
  ASSERT_EQ(d->Clear(1, &away, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3D_OK);
  EXPECT_EQ(DepthClearSkipped(d) - before, 24 * 24);
  const D3DRECT over = {20, 20, 40, 40};
  before = DepthClearSkipped(d);
  ASSERT_EQ(d->Clear(1, &over, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3D_OK);
  EXPECT_LT(DepthClearSkipped(d) - before, 20 * 20 - 12 * 12 + 1);
  // What the clear left: 0.5 passes over the cleared part and fails over the rest of the box.
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0), D3D_OK);
  DepthClearDrawBox(d, 0, 0, 64, 64, 0.5f, 0xff00ff00);
  const std::vector<DWORD> px = ReadPixels(d);
  EXPECT_GT(Green(PixelAt(px, 64, 25, 25)), 128);
  EXPECT_LT(Green(PixelAt(px, 64, 18, 18)), 128);
}

struct DepthTestLeftOutCase {
  const char* name;
  float clearZ;
  bool nearBox;         // a box at 0.2 written in 8..24 before the draw
  DWORD func;
  BOOL zwrite;
  float z;              // the draw's depth
  bool transformed;     // drawn through identity transforms (depth as given, in the viewport's range)
  float minZ, maxZ;     // the viewport's depth range
  RECT box;             // where the draw covers
  bool leftOut;
  bool cornerPasses;    // (10, 10), under the near box where there is one
  bool farPasses;       // (40, 40)
};

const DepthTestLeftOutCase kDepthTestLeftOutCases[] = {
    {"nearer than the clear", 1.f, false, D3DCMP_LESSEQUAL, FALSE, 0.5f, false, 0.f, 1.f, {0, 0, 64, 64}, true, true, true},
    {"at the far plane, less-or-equal", 1.f, false, D3DCMP_LESSEQUAL, FALSE, 1.f, false, 0.f, 1.f, {0, 0, 64, 64}, true, true, true},
    {"at the far plane, less", 1.f, false, D3DCMP_LESS, FALSE, 1.f, false, 0.f, 1.f, {0, 0, 64, 64}, false, false, false},
    {"behind a nearer clear", 0.5f, false, D3DCMP_LESSEQUAL, FALSE, 0.7f, false, 0.f, 1.f, {0, 0, 64, 64}, false, false, false},
    {"before a nearer clear, less", 0.5f, false, D3DCMP_LESS, FALSE, 0.3f, false, 0.f, 1.f, {0, 0, 64, 64}, true, true, true},
    {"over a drawn box", 1.f, true, D3DCMP_LESSEQUAL, FALSE, 0.5f, false, 0.f, 1.f, {0, 0, 64, 64}, false, false, true},
    {"beside a drawn box", 1.f, true, D3DCMP_LESSEQUAL, FALSE, 0.5f, false, 0.f, 1.f, {32, 32, 64, 64}, true, false, true},
    {"writing depth", 1.f, false, D3DCMP_LESSEQUAL, TRUE, 0.5f, false, 0.f, 1.f, {0, 0, 64, 64}, false, true, true},
    {"always, over a drawn box", 1.f, true, D3DCMP_ALWAYS, FALSE, 0.5f, false, 0.f, 1.f, {0, 0, 64, 64}, true, true, true},
    {"greater", 0.5f, false, D3DCMP_GREATER, FALSE, 0.7f, false, 0.f, 1.f, {0, 0, 64, 64}, false, true, true},
    {"transformed, before a nearer clear", 0.5f, false, D3DCMP_LESS, FALSE, 0.3f, true, 0.f, 1.f, {0, 0, 64, 64}, true, true, true},
    // 0.3 in the range 0.6..1 lies at 0.72, behind the clear.
    {"transformed, moved behind by the depth range", 0.7f, false, D3DCMP_LESS, FALSE, 0.3f, true, 0.6f, 1.f, {0, 0, 64, 64}, false, false, false},
};

// Each case ends with a green draw over black: green where the depth test let it through.
TEST(D3D9DepthClear, DrawsWithoutDepthWritesLeaveOutOnlyTestsThatCannotFail) {
  for (const DepthTestLeftOutCase& c : kDepthTestLeftOutCases) {
    SCOPED_TRACE(c.name);
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 64, 64));
    IDirect3DDevice9* d = t.device.get();
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, c.clearZ, 0), D3D_OK);
    if (c.nearBox) {
      DepthClearDrawBox(d, 8, 8, 24, 24, 0.2f, 0xff0000ff);
      ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0), D3D_OK);
    }
    const D3DVIEWPORT9 vp = {0, 0, 64, 64, c.minZ, c.maxZ};
    d->SetViewport(&vp);
    D3D9GlCounters before;
    D3D9GetGlCounters(d, &before);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, c.zwrite);
    d->SetRenderState(D3DRS_ZFUNC, c.func);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    const auto x0 = static_cast<float>(c.box.left), y0 = static_cast<float>(c.box.top),
               x1 = static_cast<float>(c.box.right), y1 = static_cast<float>(c.box.bottom);
    d->BeginScene();
    if (c.transformed) {
      // Identity transforms: pixel p lies at clip x p / 32 - 1 and y 1 - p / 32.
      struct Pos {
        float x, y, z;
        D3DCOLOR colour;
      } v[4] = {{x0 / 32 - 1, 1 - y0 / 32, c.z, 0xff00ff00}, {x1 / 32 - 1, 1 - y0 / 32, c.z, 0xff00ff00},
                {x0 / 32 - 1, 1 - y1 / 32, c.z, 0xff00ff00}, {x1 / 32 - 1, 1 - y1 / 32, c.z, 0xff00ff00}};
      d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
      ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Pos)), D3D_OK);
    } else {
      const DepthClearVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, c.z, 1.f, 0xff00ff00},
                                     {x1 - 0.5f, y0 - 0.5f, c.z, 1.f, 0xff00ff00},
                                     {x0 - 0.5f, y1 - 0.5f, c.z, 1.f, 0xff00ff00},
                                     {x1 - 0.5f, y1 - 0.5f, c.z, 1.f, 0xff00ff00}};
      d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
      ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(DepthClearVertex)), D3D_OK);
    }
    d->EndScene();
    D3D9GlCounters after;
    D3D9GetGlCounters(d, &after);
    EXPECT_EQ(after.DepthTestsLeftOut > before.DepthTestsLeftOut, c.leftOut);
    const std::vector<DWORD> px = ReadPixels(d);
    ASSERT_EQ(px.size(), 64u * 64u);
    const POINT corner = {10, 10};
    if (PtInRect(&c.box, corner)) EXPECT_EQ(Green(PixelAt(px, 64, 10, 10)) > 128, c.cornerPasses);
    EXPECT_EQ(Green(PixelAt(px, 64, 40, 40)) > 128, c.farPasses);
  }
}

// Clears keep the stencil they do not name and give the depth they name, whichever way they are
// sent (a fill of the buffer, or a clear that GL cuts with the scissor): each case starts from a
// whole clear of colour and depth (1, the stencil untouched), then a box in 8..24 may write the
// stencil 1 and the depth 0.9 (no colour) before the case's clears. A full-screen draw at depth 0.5 then
// tests the stencil against the case's reference (equal) and the depth (less); green shows
// where both pass.
struct StencilClearCase {
  const char* name;
  bool stencilBox;                               // the box writes the stencil 1 first
  std::function<void(IDirect3DDevice9*)> clears;
  DWORD ref;
  bool cornerPasses;  // (10, 10): inside the box, outside the clear of a box below
  bool middlePasses;  // (20, 20): inside the box, and the clear of a box
  bool farPasses;     // (40, 40): outside the box, inside the clear of a box
};

void ClearBox(IDirect3DDevice9* d, DWORD flags, float z, DWORD stencil) {
  const D3DRECT box = {16, 16, 64, 64};
  ASSERT_EQ(d->Clear(1, &box, flags, 0xff000000, z, stencil), D3D_OK);
}

const StencilClearCase kStencilClearCases[] = {
    {"depth alone, no stencil ever written: it holds 0", false,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER, 1.f, 7); }, 0, true, true, true},
    {"depth alone to 0, no stencil ever written: the depth in front", false,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER, 0.f, 7); }, 0, true, false, false},
    {"depth alone after the box: the stencil kept", true,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER, 1.f, 7); }, 1, true, true, false},
    {"depth alone to 0 after the box: the stencil kept, the depth in front", true,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER, 0.f, 7); }, 1, true, false, false},
    {"depth alone to 0.75 after the box: the stencil kept", true,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER, 0.75f, 7); }, 1, true, true, false},
    {"depth and stencil 2 after the box", true,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.f, 2); }, 2, false, true, true},
    {"the stencil alone to 2 after the box", true,
     [](IDirect3DDevice9* d) { ClearBox(d, D3DCLEAR_STENCIL, 1.f, 2); }, 2, false, true, true},
    {"depth and stencil 2, then depth alone over it", false,
     [](IDirect3DDevice9* d) {
       ClearBox(d, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.f, 2);
       ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3D_OK);
     },
     2, false, true, true},
};

TEST(D3D9DepthClear, ClearsKeepTheStencilTheyDoNotName) {
  for (const bool deferred : {false, true}) {
    for (const StencilClearCase& c : kStencilClearCases) {
      SCOPED_TRACE(testing::Message() << c.name << (deferred ? ", kept back" : ", at once"));
      TestDevice t;
      ASSERT_TRUE(MakeDevice(t, 64, 64));
      IDirect3DDevice9* d = t.device.get();
      D3D9SetDrawDeferral(d, deferred);
      ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0), D3D_OK);
      if (c.stencilBox) {
        d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        d->SetRenderState(D3DRS_STENCILREF, 1);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        DepthClearDrawBox(d, 8, 8, 24, 24, 0.9f, 0xffffffff);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xf);
        d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
      }
      c.clears(d);
      d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
      d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
      d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
      d->SetRenderState(D3DRS_STENCILREF, c.ref);
      DepthClearDrawBox(d, 0, 0, 64, 64, 0.5f, 0xff00ff00);
      d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
      const std::vector<DWORD> px = ReadPixels(d);
      ASSERT_EQ(px.size(), 64u * 64u);
      EXPECT_EQ(Green(PixelAt(px, 64, 10, 10)) > 128, c.cornerPasses);
      EXPECT_EQ(Green(PixelAt(px, 64, 20, 20)) > 128, c.middlePasses);
      EXPECT_EQ(Green(PixelAt(px, 64, 40, 40)) > 128, c.farPasses);
    }
  }
}

}  // namespace
