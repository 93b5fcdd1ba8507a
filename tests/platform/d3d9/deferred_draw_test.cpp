// Draws and clears kept back until their pixels are needed: what a later opaque draw or clear
// writes over is not drawn (whole, or around the part written over), and the picture is the one
// drawn with nothing kept back. Each case draws a scene both ways and compares every pixel, and
// checks that the scenes meant to leave work out do, and that near misses (a cover that blends,
// is culled, cut by the scissor, tested against depth drawn before it, or read by a lock in
// between) leave nothing out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/gl_context.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace deferred_draw {

struct ScreenVertex {
  float x, y, z, rhw;
  DWORD color;
};
struct WorldVertex {
  float x, y, z;
  DWORD color;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr UINT kSize = 256;  // room for parts of the least size cut out
constexpr float S = kSize;

// A scene's steps on a device: unlit vertex colours, culling off, depth test and writes on.
using Scene = std::function<void(IDirect3DDevice9*)>;

// A pre-transformed quad (two triangles of a strip) over [x0, x1) x [y0, y1) at depth z.
void ScreenQuad(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, float z, DWORD color) {
  const ScreenVertex v[4] = {{x0, y0, z, 1, color}, {x1, y0, z, 1, color}, {x0, y1, z, 1, color}, {x1, y1, z, 1, color}};
  d->SetFVF(kScreenFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

// The same quad as a list of two triangles in the given winding on the screen.
void ScreenQuadList(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, DWORD color, bool clockwise) {
  ScreenVertex v[6] = {{x0, y0, 0.5f, 1, color}, {x1, y0, 0.5f, 1, color}, {x0, y1, 0.5f, 1, color},
                       {x1, y0, 0.5f, 1, color}, {x1, y1, 0.5f, 1, color}, {x0, y1, 0.5f, 1, color}};
  if (!clockwise) {
    std::swap(v[1], v[2]);
    std::swap(v[4], v[5]);
  }
  d->SetFVF(kScreenFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

// A triangle from the top left corner across the target: no quad, never a cover.
void Triangle(IDirect3DDevice9* d, float z, DWORD color) {
  const ScreenVertex v[3] = {{0, 0, z, 1, color}, {2 * S, 0, z, 1, color}, {0, 2 * S, z, 1, color}};
  d->SetFVF(kScreenFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
}

void Blend(IDirect3DDevice9* d, bool on) {
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

class D3D9DeferredDraw : public ::testing::Test {
 protected:
  // The scene drawn on a fresh 16-bit device, with or without work kept back: the pixels and
  // the counters of what was left out.
  std::vector<DWORD> Draw(const Scene& scene, bool deferred, D3D9GlCounters* pCounters) {
    TestDevice t;
    EXPECT_TRUE(MakeDevice(t, kSize, kSize, D3DFMT_R5G6B5));
    IDirect3DDevice9* d = t.device.get();
    if (!d) return {};
    D3D9SetDrawDeferral(d, deferred);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->BeginScene();
    scene(d);
    d->EndScene();
    std::vector<DWORD> px = ReadPixels(d);
    EXPECT_TRUE(D3D9GetGlCounters(d, pCounters));
    return px;
  }
  // Draws the scene both ways: the same pixels, and what the deferred one left out.
  D3D9GlCounters Compare(const Scene& scene) {
    D3D9GlCounters immediate, deferred;
    const std::vector<DWORD> want = Draw(scene, false, &immediate);
    const std::vector<DWORD> got = Draw(scene, true, &deferred);
    EXPECT_EQ(immediate.CoveredDrawsLeftOut, 0u);
    EXPECT_EQ(immediate.CoveredPixelsLeftOut, 0u);
    EXPECT_EQ(want.size(), static_cast<size_t>(kSize) * kSize);
    if (want.size() != got.size()) {
      ADD_FAILURE() << "pictures of different sizes";
      return deferred;
    }
    ExpectSamePixels(want, got);
    return deferred;
  }
  static void ExpectSamePixels(const std::vector<DWORD>& want, const std::vector<DWORD>& got) {
    int wrong = 0;
    for (size_t i = 0; i < want.size() && i < got.size() && wrong < 5; ++i) {
      if ((want[i] & 0xffffff) == (got[i] & 0xffffff)) continue;
      ++wrong;
      ADD_FAILURE() << "pixel (" << i % kSize << ", " << i / kSize << ") is " << std::hex << got[i] << ", drawn at once "
                    << want[i];
    }
  }
};

// The background a case starts from: a clear, a quad that writes depth, then a triangle and a
// quad over all of the target that test depth but write none.
void Background(IDirect3DDevice9* d) {
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030, 1.f, 0);
  ScreenQuad(d, S / 8, S / 8, S * 5 / 8, S * 5 / 8, 0.3f, 0xff0000c0);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  Triangle(d, 0.6f, 0xffc04000);
  ScreenQuad(d, 0, 0, S, S, 0.7f, 0xff00c000);
}

TEST_F(D3D9DeferredDraw, DrawsUnderALaterOpaqueQuadAreLeftOutWithTheSamePicture) {
  struct Case {
    const char* name;
    Scene cover;
    bool leavesOut;  // the background's draws (some of them) are not drawn there
  };
  const Case cases[] = {
      {"opaque quad over all",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       true},
      {"opaque quad over a part",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         ScreenQuad(d, S / 16, S / 16, S * 15 / 16, S * 13 / 16, 0.5f, 0xff808080);
       },
       true},
      {"opaque quad after a depth clear",
       [](IDirect3DDevice9* d) {
         d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
         d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
         ScreenQuad(d, 2, 2, S - 2, S - 2, 0.5f, 0xff808080);
       },
       true},
      {"colour clear", [](IDirect3DDevice9* d) { d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff405060, 1.f, 0); }, true},
      {"quad behind the depth written",  // the depth test fails in parts: no cover
       [](IDirect3DDevice9* d) { ScreenQuad(d, 0, 0, S, S, 0.65f, 0xff808080); }, false},
      {"blended quad",
       [](IDirect3DDevice9* d) {
         Blend(d, true);
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0x80808080);
       },
       false},
      {"blend of an opaque colour",  // blending that gives the source is opaque
       [](IDirect3DDevice9* d) {
         Blend(d, true);
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       true},
      {"alpha-tested quad",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
         d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
         d->SetRenderState(D3DRS_ALPHAREF, 0x40);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       false},
      {"quad of green alone",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         d->SetRenderState(D3DRS_COLORWRITEENABLE, 2 /* green */);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       false},
      {"quad culled",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
         ScreenQuadList(d, 0, 0, S, S, 0xff808080, false);
       },
       false},
      {"quad facing the viewer",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
         ScreenQuadList(d, 0, 0, S, S, 0xff808080, true);
       },
       true},
      {"quad cut by the scissor box",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         const LONG q = kSize / 4;
         const RECT box = {q / 2, q / 2, 7 * q / 2, 7 * q / 2};
         d->SetScissorRect(&box);
         d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       true},
      {"quad beyond the far plane",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         ScreenQuad(d, 0, 0, S, S, 1.5f, 0xff808080);
       },
       false},
      {"stencil-tested quad",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
         ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const D3D9GlCounters n = Compare([&](IDirect3DDevice9* d) {
      Background(d);
      c.cover(d);
    });
    EXPECT_EQ(n.CoveredPixelsLeftOut > 0, c.leavesOut);
  }
}

// Depth a draw under a cover writes is still tested against by a later draw: it is drawn
// there, since no depth clear comes between (the picture shows its depth).
TEST_F(D3D9DeferredDraw, DepthWrittenUnderACoverAndTestedLaterIsDrawn) {
  const D3D9GlCounters n = Compare([](IDirect3DDevice9* d) {
    Background(d);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);  // colour over all, depth kept
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    ScreenQuad(d, 0, 0, S, S, 0.5f, 0xffffff00);  // not where the first quad's depth lies nearer
  });
  // The triangle and the quad that write no depth are drawn only around the cover (which
  // leaves its edges' pixels to them); the quad whose depth is read is drawn whole.
  EXPECT_EQ(n.CoveredDrawsLeftOut, 0u);
  EXPECT_GE(n.CoveredPixelsLeftOut, 2ull * (kSize - 4) * (kSize - 4));
}

// Depth that is cleared again before any test reads it is dead too: a draw that writes depth
// under the cover goes unsent.
TEST_F(D3D9DeferredDraw, DrawsWholeUnderACoverWithTheirDepthClearedAgainAreNotSent) {
  const D3D9GlCounters n = Compare([](IDirect3DDevice9* d) {
    Background(d);
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
    ScreenQuad(d, 0, 0, S, S, 0.5f, 0xff808080);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ScreenQuad(d, S / 4, S / 4, S / 2, S * 3 / 4, 0.4f, 0xffff0000);
  });
  // The quad that writes depth lies inside the cover: it goes whole. The clear goes whole too
  // (clears are never cut), the triangle and the other quad around the cover.
  EXPECT_EQ(n.CoveredDrawsLeftOut, 1u);
  EXPECT_GE(n.CoveredPixelsLeftOut, 2ull * (kSize - 4) * (kSize - 4) + kSize * kSize / 4);
}

// What a lock, a copy or a present needs is drawn first: work before it is never left out for a
// cover after it.
TEST_F(D3D9DeferredDraw, ALockOfTheTargetDrawsWhatCameBefore) {
  std::vector<DWORD> seen[2];
  for (int deferred = 0; deferred < 2; ++deferred) {
    D3D9GlCounters n;
    Draw(
        [&](IDirect3DDevice9* d) {
          Background(d);
          ComPtr<IDirect3DSurface9> back;
          ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
          D3DLOCKED_RECT lr;
          ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
          for (UINT y = 0; y < kSize; ++y) {
            const auto* row = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
            seen[deferred].insert(seen[deferred].end(), row, row + kSize);
          }
          back->UnlockRect();
          ScreenQuad(d, 0, 0, S, S, 0.2f, 0xff808080);
        },
        deferred != 0, &n);
    EXPECT_EQ(n.CoveredPixelsLeftOut, 0u);
  }
  EXPECT_EQ(seen[0], seen[1]);
  // The background, not a cleared target: the triangle, and the quad in front of it.
  EXPECT_NE(seen[1].front(), seen[1][kSize / 4 * kSize + kSize / 4]);
}

// A frame that presents nothing (a benchmark's) ends with what was kept back drawn: GL's own
// target holds the frame once the finish returns, whatever later frames clear over it.
TEST_F(D3D9DeferredDraw, FinishingTheDrawingSendsWhatWasKeptBack) {
  GLubyte inside[4] = {}, outside[4] = {};
  Draw(
      [&](IDirect3DDevice9* d) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ff, 1.f, 0);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        ScreenQuad(d, 0, 0, S / 2, S / 2, 0.5f, 0xff00ff00);
        D3D9FinishDrawing();
        // Straight from GL, past the device: its target's top rows first.
        glReadPixels(kSize / 4, kSize / 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
        glReadPixels(kSize * 3 / 4, kSize * 3 / 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
      },
      true, nullptr);
  EXPECT_EQ(inside[1], 255) << "the quad is drawn";
  EXPECT_EQ(inside[2], 0);
  EXPECT_EQ(outside[2], 255) << "the clear is drawn";
  EXPECT_EQ(outside[1], 0);
}

// A draw from a buffer kept back draws the buffer's vertices as they were at the call, though a
// lock rewrites them before the picture is needed; a texture released meanwhile is still drawn.
TEST_F(D3D9DeferredDraw, KeptBackDrawsReadBuffersAndTexturesAsTheyWereAtTheCall) {
  const D3D9GlCounters n = Compare([](IDirect3DDevice9* d) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ComPtr<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(WorldVertex), 0, kWorldFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    auto fill = [&](float x0, DWORD color) {
      void* p = nullptr;
      ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
      const WorldVertex v[4] = {{x0, 0.5f, 0.5f, color}, {x0 + 0.5f, 0.5f, 0.5f, color}, {x0, -0.5f, 0.5f, color},
                                {x0 + 0.5f, -0.5f, 0.5f, color}};
      std::memcpy(p, v, sizeof v);
      vb->Unlock();
    };
    d->SetFVF(kWorldFvf);
    d->SetStreamSource(0, vb.get(), 0, sizeof(WorldVertex));
    fill(-0.75f, 0xffff0000);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    fill(0.1f, 0xff00ff00);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ComPtr<IDirect3DTexture9> tex;
    ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const DWORD texel = 0xff3060f0;
    std::memcpy(lr.pBits, &texel, 4);
    tex->UnlockRect(0);
    d->SetTexture(0, tex.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    ScreenQuad(d, S / 4, S / 2, S * 3 / 4, S * 7 / 8, 0.1f, 0xffffffff);
    d->SetTexture(0, nullptr);
    tex.reset();  // the kept-back draw holds it
  });
  EXPECT_EQ(n.CoveredPixelsLeftOut, 0u);
}

// A draw from a buffer whose lock is still open draws the bytes written so far, though the
// caller writes others there before the unlock; index buffers as vertex buffers.
TEST_F(D3D9DeferredDraw, DrawsFromABufferWithItsLockOpenReadTheBytesWrittenSoFar) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "not indexed");
    const D3D9GlCounters n = Compare([&](IDirect3DDevice9* d) {
      d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
      ComPtr<IDirect3DVertexBuffer9> vb;
      ComPtr<IDirect3DIndexBuffer9> ib;
      ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(WorldVertex), 0, kWorldFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
      ASSERT_EQ(d->CreateIndexBuffer(6 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
      d->SetFVF(kWorldFvf);
      d->SetStreamSource(0, vb.get(), 0, sizeof(WorldVertex));
      d->SetIndices(ib.get());
      WorldVertex* v = nullptr;
      WORD* index = nullptr;
      ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
      ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&index), 0), D3D_OK);
      auto quad = [&](WorldVertex* at, float x0, DWORD color) {
        const WorldVertex q[4] = {{x0, 0.5f, 0.5f, color}, {x0 + 0.5f, 0.5f, 0.5f, color}, {x0, -0.5f, 0.5f, color},
                                  {x0 + 0.5f, -0.5f, 0.5f, color}};
        std::memcpy(at, q, sizeof q);
      };
      auto indices = [&](WORD first) {
        const WORD list[6] = {first, static_cast<WORD>(first + 1), static_cast<WORD>(first + 2),
                               static_cast<WORD>(first + 1), static_cast<WORD>(first + 3),
                               static_cast<WORD>(first + 2)};
        std::memcpy(index, list, sizeof list);
      };
      auto draw = [&] {
        if (indexed) ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2), D3D_OK);
        else ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
      };
      quad(v, -0.75f, 0xffff0000);
      quad(v + 4, 0.1f, 0xff0000ff);
      indices(0);
      draw();
      // Written over in the same lock: the first draw still shows the red quad on the left.
      quad(v, 0.1f, 0xff00ff00);
      indices(4);
      vb->Unlock();
      ib->Unlock();
      draw();
      d->SetIndices(nullptr);
    });
    EXPECT_EQ(n.CoveredPixelsLeftOut, 0u);
  }
}

// ---- Draws repeated over a restored picture ----

// A fade's steps, as a transition draws them: the screen is captured once; each step restores it
// into the back buffer, clears depth, draws layers over it (the same ones step after step, and
// one that changes) and presents. The hooks run before the restore and between the restore and
// the layers of each step.
struct Fade {
  std::function<void(IDirect3DDevice9*, IDirect3DSurface9* capture, int step)> beforeRestore;
  std::function<void(IDirect3DDevice9*, int step)> afterRestore;
  std::function<void(IDirect3DDevice9*, int step)> layers;
  std::function<void()> done;  // after the last step, before the device goes
};

// The back buffer and a 16-bit system-memory capture of it, as a fade takes one.
void CaptureScreen(IDirect3DDevice9* d, ComPtr<IDirect3DSurface9>& back, ComPtr<IDirect3DSurface9>& capture) {
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  ASSERT_EQ(d->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &capture, nullptr), D3D_OK);
  ASSERT_EQ(d->GetRenderTargetData(back.get(), capture.get()), D3D_OK);
}

// Blended layers over the whole target and a part of it, the last one's alpha growing with the
// step (opaque: the last layer covers all with its own colour).
void FadeLayers(IDirect3DDevice9* d, int step, bool opaque = false, DWORD firstAlpha = 0x30) {
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  Blend(d, true);
  ScreenQuad(d, 0, 0, S, S, 0.5f, firstAlpha << 24 | 0xffffff);
  ScreenQuad(d, S / 4, S / 4, S * 3 / 4, S * 3 / 4, 0.5f, 0x60ff8000);
  const DWORD alpha = opaque ? 0xff : static_cast<DWORD>(0x20 + 0x18 * step);
  ScreenQuad(d, 0, 0, S, S, 0.5f, alpha << 24 | static_cast<DWORD>(0x40 + 8 * step));
}

class D3D9RepeatedDraws : public D3D9DeferredDraw {
 protected:
  // The picture of the last of that many steps, with or without work kept back.
  std::vector<DWORD> DrawFade(const Fade& fade, int steps, bool deferred, D3D9GlCounters* pCounters) {
    std::vector<DWORD> px;
    Draw(
        [&](IDirect3DDevice9* d) {
          Background(d);
          d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
          d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
          Blend(d, false);
          ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          ComPtr<IDirect3DSurface9> back, capture;
          ASSERT_NO_FATAL_FAILURE(CaptureScreen(d, back, capture));
          D3D9ResetGlCounters(d);
          for (int step = 0; step < steps; ++step) {
            if (fade.beforeRestore) fade.beforeRestore(d, capture.get(), step);
            ASSERT_EQ(d->UpdateSurface(capture.get(), nullptr, back.get(), nullptr), D3D_OK);
            if (fade.afterRestore) fade.afterRestore(d, step);
            d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
            fade.layers(d, step);
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          }
          // The last step's picture as it was presented.
          px = ReadPixels(d);
          if (fade.done) fade.done();
        },
        deferred, pCounters);
    return px;
  }
  // The last step's picture drawn both ways, and what the deferred one left out.
  D3D9GlCounters CompareFade(const Fade& fade, int steps) {
    D3D9GlCounters immediate, deferred;
    const std::vector<DWORD> want = DrawFade(fade, steps, false, &immediate);
    const std::vector<DWORD> got = DrawFade(fade, steps, true, &deferred);
    EXPECT_EQ(immediate.RepeatedDrawsLeftOut, 0u);
    EXPECT_EQ(want.size(), static_cast<size_t>(kSize) * kSize);
    EXPECT_EQ(want.size(), got.size());
    ExpectSamePixels(want, got);
    return deferred;
  }
};

// The steps' first layers, the same each step, are drawn over the restored screen once: the
// target after them is kept at the third step (the first restore to copy GL's texture of the
// screen is the second) and copied back from the fourth on, and every step's picture is the one
// drawn with nothing kept back. Steps that are the same throughout are all copied back.
TEST_F(D3D9RepeatedDraws, LayersRepeatedOverARestoredScreenAreDrawnOnce) {
  const Fade fade{nullptr, nullptr, [](IDirect3DDevice9* d, int step) { FadeLayers(d, step); }, nullptr};
  const Fade still{nullptr, nullptr, [](IDirect3DDevice9* d, int) { FadeLayers(d, 2); }, nullptr};
  for (int steps = 1; steps <= 6; ++steps) {
    SCOPED_TRACE(steps);
    const D3D9GlCounters n = CompareFade(fade, steps);
    // The two layers before the one that changes, at each step from the fourth.
    EXPECT_EQ(n.RepeatedDrawsLeftOut, steps >= 4 ? 2u * (steps - 3) : 0u);
    EXPECT_EQ(n.RepeatSnapshots, steps >= 3 ? 1u : 0u);
    const D3D9GlCounters same = CompareFade(still, steps);
    EXPECT_EQ(same.RepeatedDrawsLeftOut, steps >= 4 ? 3u * (steps - 3) : 0u);
  }
}

// Anything that may change what the repeated layers draw, or the restored picture under them,
// between two steps: the picture is still the one drawn with nothing kept back.
TEST_F(D3D9RepeatedDraws, AChangeBetweenStepsIsDrawn) {
  ComPtr<IDirect3DTexture9> tex;
  ComPtr<IDirect3DVertexBuffer9> vb;
  auto fillTexture = [&](DWORD texel) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + 4 * x, &texel, 4);
    tex->UnlockRect(0);
  };
  auto fillBuffer = [&](DWORD color) {
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    const ScreenVertex v[4] = {{0, 0, 0.5f, 1, color}, {S, 0, 0.5f, 1, color}, {0, S, 0.5f, 1, color}, {S, S, 0.5f, 1, color}};
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
  };
  struct Case {
    const char* name;
    Fade fade;
  };
  const Case cases[] = {
      {"a layer's texture rewritten",
       {[&](IDirect3DDevice9* d, IDirect3DSurface9*, int step) {
          if (step == 0) ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
          if (step == 0 || step == 3) fillTexture(step ? 0xff20f040 : 0xfff02040);
        },
        nullptr,
        [&](IDirect3DDevice9* d, int step) {
          d->SetTexture(0, tex.get());
          d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
          d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
          FadeLayers(d, step);
          d->SetTexture(0, nullptr);
          d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        },
        [&] { tex.reset(); }}},
      {"a layer's vertex buffer rewritten",
       {[&](IDirect3DDevice9* d, IDirect3DSurface9*, int step) {
          if (step == 0)
            ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vb, nullptr),
                      D3D_OK);
          if (step == 0 || step == 3) fillBuffer(step ? 0x5000ff00 : 0x50ff0000);
        },
        nullptr,
        [&](IDirect3DDevice9* d, int step) {
          d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
          Blend(d, true);
          d->SetFVF(kScreenFvf);
          d->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex));
          ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
          d->SetStreamSource(0, nullptr, 0, 0);
          FadeLayers(d, step);
        },
        [&] { vb.reset(); }}},
      {"a layer's alpha changed",
       {nullptr, nullptr, [](IDirect3DDevice9* d, int step) { FadeLayers(d, step, false, step >= 3 ? 0x70 : 0x30); },
        nullptr}},
      {"the screen captured again",
       {[](IDirect3DDevice9* d, IDirect3DSurface9* capture, int step) {
          if (step != 3) return;
          ComPtr<IDirect3DSurface9> back;
          ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
          d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
          ScreenQuad(d, 0, 0, S / 2, S, 0.5f, 0xff0000ff);
          ASSERT_EQ(d->GetRenderTargetData(back.get(), capture), D3D_OK);
        },
        nullptr, [](IDirect3DDevice9* d, int step) { FadeLayers(d, step); }, nullptr}},
      {"the target written between the restore and the layers",
       {nullptr,
        [](IDirect3DDevice9* d, int step) {
          if (step != 3) return;
          ComPtr<IDirect3DSurface9> back;
          ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
          D3DLOCKED_RECT lr;
          ASSERT_EQ(back->LockRect(&lr, nullptr, 0), D3D_OK);
          for (UINT y = 0; y < kSize / 2; ++y) std::memset(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, 0xff, kSize);
          back->UnlockRect();
        },
        [](IDirect3DDevice9* d, int step) { FadeLayers(d, step); }, nullptr}},
      {"a colour clear over the restored screen",
       {nullptr, nullptr,
        [](IDirect3DDevice9* d, int step) {
          const D3DRECT box = {0, 0, static_cast<LONG>(kSize / 3), static_cast<LONG>(kSize / 3)};
          d->Clear(1, &box, D3DCLEAR_TARGET, step >= 3 ? 0xff00ff00 : 0xffff00ff, 1.f, 0);
          FadeLayers(d, step);
        },
        nullptr}},
  };
  // The picture of the step that changes, and of the one after it.
  for (const Case& c : cases) {
    for (int steps : {4, 5}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << steps << " steps");
      CompareFade(c.fade, steps);
    }
  }
}

// A last layer that covers the target with its own colour leaves the layers under it unsent:
// no copy of the target is made or used for them.
TEST_F(D3D9RepeatedDraws, LayersUnderAnOpaqueLastLayerNeedNoCopy) {
  const D3D9GlCounters n =
      CompareFade({nullptr, nullptr, [](IDirect3DDevice9* d, int step) { FadeLayers(d, step, true); }, nullptr}, 4);
  EXPECT_EQ(n.RepeatedDrawsLeftOut, 0u);
  EXPECT_EQ(n.RepeatSnapshots, 0u);
  EXPECT_GT(n.CoveredDrawsLeftOut, 0u);
}

// The copy that stands in for repeated layers goes when the restored capture does, before
// whatever the caller loads next, and not first at the next batch of draws.
TEST_F(D3D9RepeatedDraws, TheCopyOfRepeatedLayersGoesWithTheirCapture) {
  Draw(
      [](IDirect3DDevice9* d) {
        Background(d);
        ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ComPtr<IDirect3DSurface9> back, capture;
        ASSERT_NO_FATAL_FAILURE(CaptureScreen(d, back, capture));
        D3D9ResetGlCounters(d);
        for (int step = 0; step < 4; ++step) {
          ASSERT_EQ(d->UpdateSurface(capture.get(), nullptr, back.get(), nullptr), D3D_OK);
          FadeLayers(d, step);
          ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        D3D9GlCounters n;
        ASSERT_TRUE(D3D9GetGlCounters(d, &n));
        ASSERT_EQ(n.RepeatSnapshots, 1u);
        EXPECT_EQ(n.RepeatSnapshotsDropped, 0u);
        capture.reset();
        ASSERT_TRUE(D3D9GetGlCounters(d, &n));
        EXPECT_EQ(n.RepeatSnapshotsDropped, 1u);
      },
      true, nullptr);
}

// A restore kept back holds its source: released before the draws after it are sent, the
// screen it restores is still drawn under them.
TEST_F(D3D9RepeatedDraws, ARestoreKeptBackOutlivesItsSource) {
  std::vector<DWORD> pictures[2];
  for (int deferred = 0; deferred < 2; ++deferred) {
    pictures[deferred] = Draw(
        [](IDirect3DDevice9* d) {
          Background(d);
          ComPtr<IDirect3DSurface9> back, capture;
          ASSERT_NO_FATAL_FAILURE(CaptureScreen(d, back, capture));
          d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
          // The second copy of the same pixels is the one GL blits from its own texture.
          ASSERT_EQ(d->UpdateSurface(capture.get(), nullptr, back.get(), nullptr), D3D_OK);
          ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
          ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          ASSERT_EQ(d->UpdateSurface(capture.get(), nullptr, back.get(), nullptr), D3D_OK);
          capture.reset();
          FadeLayers(d, 1);
        },
        deferred != 0, nullptr);
  }
  ExpectSamePixels(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1].front(), pictures[1][kSize / 4 * kSize + kSize / 4]) << "the background shows";
}

// A restore of a part of a larger picture is blitted from that part, kept back or not.
TEST_F(D3D9RepeatedDraws, ARestoreFromAPartOfALargerPictureCopiesThatPart) {
  std::vector<DWORD> pictures[2];
  for (int deferred = 0; deferred < 2; ++deferred) {
    pictures[deferred] = Draw(
        [](IDirect3DDevice9* d) {
          ComPtr<IDirect3DSurface9> back, picture;
          ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
          ASSERT_EQ(d->CreateOffscreenPlainSurface(2 * kSize, 2 * kSize, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &picture,
                                                   nullptr),
                    D3D_OK);
          D3DLOCKED_RECT lr;
          ASSERT_EQ(picture->LockRect(&lr, nullptr, 0), D3D_OK);
          for (UINT y = 0; y < 2 * kSize; ++y) {
            auto* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < 2 * kSize; ++x) row[x] = static_cast<WORD>((x / 8) << 11 | (y / 8) << 5 | (x + y) % 31);
          }
          picture->UnlockRect();
          const RECT part = {static_cast<LONG>(kSize / 2), static_cast<LONG>(kSize / 3),
                             static_cast<LONG>(kSize / 2 + kSize), static_cast<LONG>(kSize / 3 + kSize)};
          for (int step = 0; step < 3; ++step) {
            ASSERT_EQ(d->UpdateSurface(picture.get(), &part, back.get(), nullptr), D3D_OK);
            FadeLayers(d, step);
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          }
        },
        deferred != 0, nullptr);
  }
  ExpectSamePixels(pictures[0], pictures[1]);
}


// ---- Scenes repeated over a clear ----

struct TexturedVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A quad as ScreenQuad, its colour modulated by stage 0's texture over all of it.
void TexturedQuad(IDirect3DDevice9* d, IDirect3DBaseTexture9* texture, float x0, float y0, float x1, float y1, float z) {
  const TexturedVertex v[4] = {{x0, y0, z, 1, 0xffffffff, 0, 0},
                               {x1, y0, z, 1, 0xffffffff, 1, 0},
                               {x0, y1, z, 1, 0xffffffff, 0, 1},
                               {x1, y1, z, 1, 0xffffffff, 1, 1}};
  d->SetTexture(0, texture);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  d->SetFVF(kTexturedFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex)), D3D_OK);
  d->SetTexture(0, nullptr);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
}

// Every texel of a 2x2 texture's top level.
void FillTexture(IDirect3DTexture9* texture, DWORD texel) {
  D3DLOCKED_RECT lr;
  ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + 4 * x, &texel, 4);
  texture->UnlockRect(0);
}

// A battle's frames with the camera still: each clears the target and depth, draws the ground
// and a fighter (both writing depth), a blended shadow over them and the case's own draws, the
// same frame after frame; then a marker that moves, writing depth in front of all, partly
// outside everything drawn before it, and a veil over the ground, fading in, tested against the
// depth the still draws and the marker's last place left. After an upload (text written into its texture)
// a second batch clears the depth of a box inside the fighter and draws a quad there that only
// that clear lets through. The hooks run before each frame, after the still draws, and at the end.
struct Frames {
  std::function<void(IDirect3DDevice9*, int frame)> beforeFrame;
  std::function<void(IDirect3DDevice9*, int frame)> still;
  std::function<void(IDirect3DDevice9*, int frame)> afterStill;
  std::function<void()> done;  // after the last frame, before the device goes
  std::function<void(IDirect3DDevice9*, int frame)> first = nullptr;  // right after the clear
  bool bEachTwice = false;     // every second frame draws the frame before's again (two views in turn)
};

class D3D9RepeatedScene : public D3D9DeferredDraw {
 protected:
  // Each frame's presented picture, with or without work kept back.
  std::vector<std::vector<DWORD>> DrawFrames(const Frames& f, int frames, bool deferred, D3D9GlCounters* pCounters) {
    std::vector<std::vector<DWORD>> pictures;
    Draw(
        [&](IDirect3DDevice9* d) {
          ComPtr<IDirect3DTexture9> text;
          ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &text, nullptr), D3D_OK);
          D3D9ResetGlCounters(d);
          for (int frame = 0; frame < frames; ++frame) {
            if (f.beforeFrame) f.beforeFrame(d, frame);
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1.f, 0);
            d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            Blend(d, false);
            if (f.first) f.first(d, frame);
            ScreenQuad(d, 0, 0, S * 3 / 4, S * 3 / 4, 0.3f, 0xff806040);
            ScreenQuad(d, S / 8, S / 8, S / 2, S / 2, 0.2f, 0xff00c0c0);
            d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            Blend(d, true);
            ScreenQuad(d, S / 4, S / 16, S * 5 / 8, S * 5 / 8, 0.25f, 0x80ff0000);
            Blend(d, false);
            d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            if (f.still) f.still(d, frame);
            const int step = f.bEachTwice ? frame / 2 : frame;
            const float x = static_cast<float>(16 * step);
            ScreenQuad(d, x, S / 2, x + S / 4, S * 7 / 8, 0.1f, 0xff40ff40);
            d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            Blend(d, true);
            ScreenQuad(d, 0, 0, S * 3 / 4, S * 3 / 4, 0.28f, static_cast<DWORD>(0x60 + 8 * step) << 24 | 0xffffff);
            Blend(d, false);
            d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            if (f.afterStill) f.afterStill(d, frame);
            FillTexture(text.get(), 0xff000000 | static_cast<DWORD>(frame));
            const D3DRECT box = {static_cast<LONG>(S / 4), static_cast<LONG>(S / 4), static_cast<LONG>(S * 3 / 8),
                                 static_cast<LONG>(S * 3 / 8)};
            d->Clear(1, &box, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
            ScreenQuad(d, S / 4, S / 4, S * 3 / 8, S * 3 / 8, 0.6f, 0xffffff00);
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            pictures.push_back(ReadPixels(d));
          }
          if (f.done) f.done();
        },
        deferred, pCounters);
    return pictures;
  }
  // The frames drawn both ways, and what the deferred ones left out.
  D3D9GlCounters CompareFrames(const Frames& f, int frames) {
    D3D9GlCounters immediate, deferred;
    const auto want = DrawFrames(f, frames, false, &immediate);
    const auto got = DrawFrames(f, frames, true, &deferred);
    EXPECT_EQ(immediate.RepeatedDrawsLeftOut, 0u);
    EXPECT_EQ(want.size(), static_cast<size_t>(frames));
    EXPECT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i);
      ExpectSamePixels(want[i], got[i]);
    }
    return deferred;
  }
};

// The still draws are sent in the first three frames; the target and depth after them are kept
// at the third (the second frame whose still draws are those of the frame before) and copied back
// from the fourth on, under a marker that moves over and beyond them and a veil whose depth test
// reads theirs. Every frame is the picture drawn with nothing kept back.
TEST_F(D3D9RepeatedScene, AStillSceneOverAClearIsDrawnOnce) {
  const D3D9GlCounters n = CompareFrames({}, 6);
  EXPECT_EQ(n.RepeatSnapshots, 1u);
  EXPECT_EQ(n.RepeatedDrawsLeftOut, 3u * 3);
}

// A figure that moves, drawn before the still draws: those are drawn again only in holes around
// where it drew and draws now (with the clear), the copy after them is made again each frame,
// and the draws away from the figure are left out. Blended or opaque, every frame is the picture
// drawn with nothing kept back.
TEST_F(D3D9RepeatedScene, AFigureDrawnBeforeTheStillDrawsLeavesHoles) {
  for (const bool blended : {false, true}) {
    SCOPED_TRACE(blended ? "blended" : "opaque");
    Frames figure;
    figure.first = [blended](IDirect3DDevice9* d, int frame) {
      const float x = S * 11 / 16 + static_cast<float>(2 * frame);
      Blend(d, blended);
      ScreenQuad(d, x, S * 11 / 16, x + 16, S * 23 / 32, 0.05f, 0x80ffc000);
      Blend(d, false);
    };
    // Among the still draws, a depth clear of a box the figure crosses, and a quad in it behind
    // the ground that only the clear lets through.
    figure.still = [](IDirect3DDevice9* d, int) {
      const D3DRECT box = {static_cast<LONG>(S * 5 / 8), static_cast<LONG>(S * 5 / 8), static_cast<LONG>(S * 3 / 4),
                           static_cast<LONG>(S * 3 / 4)};
      d->Clear(1, &box, D3DCLEAR_ZBUFFER, 0, 1.f, 0);
      ScreenQuad(d, S * 5 / 8, S * 5 / 8, S * 3 / 4, S * 3 / 4, 0.6f, 0xff8000ff);
    };
    const D3D9GlCounters n = CompareFrames(figure, 6);
    EXPECT_EQ(n.RepeatSnapshots, 4u) << "made at the third frame, then again at each";
    EXPECT_EQ(n.RepeatedDrawsLeftOut, 2u * 3) << "the fighter and its shadow";
  }
}

// The copy made again after the same still draws, where a figure drawn before them jumps further
// than it is wide: moving inside what the copy holds (left, over the ground), only the holes are
// copied again, the figure's place before and now; moving out of it (right, past the ground's
// edge), the copy grows and all of it is copied again. Every frame is the picture drawn with
// nothing kept back, which a copy's hole left stale would not be.
TEST_F(D3D9RepeatedScene, ACopyMadeAgainAfterTheSameDrawsTakesTheirHoles) {
  for (const float step : {-24.f, 24.f}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    Frames figure;
    figure.first = [step](IDirect3DDevice9* d, int frame) {
      const float x = S * 11 / 16 + step * static_cast<float>(frame);
      ScreenQuad(d, x, S * 11 / 16, x + 16, S * 23 / 32, 0.05f, 0xffffc000);
    };
    const unsigned long long first = CompareFrames(figure, 3).RepeatSnapshotPixels;
    const D3D9GlCounters n = CompareFrames(figure, 6);
    EXPECT_GT(first, static_cast<unsigned long long>(S * S / 2)) << "the first copy holds the still draws";
    const unsigned long long again = n.RepeatSnapshotPixels - first;
    if (step < 0) {
      EXPECT_EQ(n.RepeatSnapshots, 4u) << "made at the third frame, then again at each";
      EXPECT_GE(again, 3u * 2 * 16 * 8) << "three frames of the figure's two places";
      EXPECT_LE(again, 3u * 2 * 20 * 12) << "and a pixel or two round each";
    } else {
      EXPECT_GT(again, first) << "the copy grown is taken whole";
    }
  }
}

// A frame that draws more first ends the repeat; once they are the same again, the copy is
// made again in the storage of the one before, which stays while frames clear the target.
TEST_F(D3D9RepeatedScene, ACopyMadeAgainTakesTheStorageOfTheOneBefore) {
  Frames changed;
  changed.first = [](IDirect3DDevice9* d, int frame) {
    if (frame == 3) ScreenQuad(d, 0, 0, S / 2, S / 2, 0.15f, 0xffff00ff);
  };
  const D3D9GlCounters n = CompareFrames(changed, 8);
  EXPECT_EQ(n.RepeatSnapshots, 2u) << "made at the third frame, and again at the sixth";
  EXPECT_EQ(n.RepeatSnapshotsDropped, 0u);
}

// Two views drawn in turn repeat a different number of draws each frame: no copy is made, where
// one would be made and given up every frame.
TEST_F(D3D9RepeatedScene, ViewsDrawnInTurnMakeNoCopy) {
  Frames twice;
  twice.bEachTwice = true;
  const D3D9GlCounters n = CompareFrames(twice, 7);
  EXPECT_EQ(n.RepeatSnapshots, 0u);
  EXPECT_EQ(n.RepeatedDrawsLeftOut, 0u);
}

// Anything that may change what the still draws make between two frames: each frame is still
// the one drawn with nothing kept back.
TEST_F(D3D9RepeatedScene, AChangeBetweenFramesIsDrawn) {
  ComPtr<IDirect3DTexture9> tex;
  ComPtr<IDirect3DVertexBuffer9> vb;
  ComPtr<IDirect3DSurface9> back, rtSurface;
  auto fillBuffer = [&](DWORD color) {
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    const ScreenVertex v[4] = {{S / 2, 0, 0.15f, 1, color},
                               {S * 3 / 4, 0, 0.15f, 1, color},
                               {S / 2, S / 4, 0.15f, 1, color},
                               {S * 3 / 4, S / 4, 0.15f, 1, color}};
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
  };
  auto makeTexture = [&](IDirect3DDevice9* d, DWORD texel) {
    tex.reset();
    ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    FillTexture(tex.get(), texel);
  };
  auto textured = [&](IDirect3DDevice9* d, int) {
    ASSERT_NO_FATAL_FAILURE(TexturedQuad(d, tex.get(), S / 2, 0, S * 3 / 4, S / 4, 0.15f));
  };
  struct Case {
    const char* name;
    Frames frames;
  };
  const Case cases[] = {
      {"a still draw's texture rewritten",
       {[&](IDirect3DDevice9* d, int frame) {
          if (frame == 0) makeTexture(d, 0xfff02040);
          if (frame == 3) FillTexture(tex.get(), 0xff20f040);
        },
        textured, nullptr, [&] { tex.reset(); }}},
      {"a still draw's texture made again",
       {[&](IDirect3DDevice9* d, int frame) {
          if (frame == 0 || frame == 3) makeTexture(d, frame ? 0xff2040f0 : 0xfff02040);
        },
        textured, nullptr, [&] { tex.reset(); }}},
      {"a still draw's vertex buffer rewritten",
       {[&](IDirect3DDevice9* d, int frame) {
          if (frame == 0)
            ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vb, nullptr),
                      D3D_OK);
          if (frame == 0 || frame == 3) fillBuffer(frame ? 0xff00ff00 : 0xffff0000);
        },
        [&](IDirect3DDevice9* d, int) {
          d->SetFVF(kScreenFvf);
          d->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex));
          ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
          d->SetStreamSource(0, nullptr, 0, 0);
        },
        nullptr, [&] { vb.reset(); }}},
      {"the stencil written once, which the clear leaves",
       {nullptr, nullptr,
        [](IDirect3DDevice9* d, int frame) {
          d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
          d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
          if (frame == 3) {
            d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
            d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
            d->SetRenderState(D3DRS_STENCILREF, 1);
            d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
            ScreenQuad(d, S / 16, S / 16, S / 4, S / 4, 0.5f, 0xffffffff);
            d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xf);
          }
          d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
          d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
          d->SetRenderState(D3DRS_STENCILREF, 1);
          ScreenQuad(d, 0, 0, S, S, 0.5f, 0xffff00ff);
          d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
          d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        },
        nullptr}},
      {"a still draw samples a render target drawn each frame",
       {[&](IDirect3DDevice9* d, int frame) {
          if (frame == 0) {
            ASSERT_EQ(d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex,
                                       nullptr),
                      D3D_OK);
            ASSERT_EQ(tex->GetSurfaceLevel(0, &rtSurface), D3D_OK);
            ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
          }
          ASSERT_EQ(d->SetRenderTarget(0, rtSurface.get()), D3D_OK);
          d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000 | static_cast<DWORD>(0x30 * frame) << 8, 1.f, 0);
          ASSERT_EQ(d->SetRenderTarget(0, back.get()), D3D_OK);
        },
        textured, nullptr,
        [&] {
          rtSurface.reset();
          back.reset();
          tex.reset();
        }}},
  };
  // The frame that changes, and those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompareFrames(c.frames, 6);
  }
}

}  // namespace deferred_draw
