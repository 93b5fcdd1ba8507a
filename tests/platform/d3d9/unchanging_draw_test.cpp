// Draws that can change no colour, depth or stencil value are not sent to GL: which states make
// a draw one (blends that keep the target, a fragment alpha of zero through the texture stages,
// no depth or stencil writes), that the target is as it was after one, and that every near miss
// is still drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace unchanging_draw {

struct ScreenVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
struct LitVertex {
  float x, y, z, nx, ny, nz;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;
constexpr DWORD kClearColor = 0xff204060;

// A 64 x 64 target cleared to kClearColor and depth 1, drawing a full-target pre-transformed
// quad: alpha blending (source alpha, inverse source alpha), no depth writes, stage 0 the
// product of an opaque white texture and the diffuse colour.
class D3D9UnchangingDraw : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(white->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const DWORD texel = 0xffffffff;
    std::memcpy(lr.pBits, &texel, 4);
    white->UnlockRect(0);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kClearColor, 1.f, 0);
    d->BeginScene();
    d->SetTexture(0, white.get());
    SetModulatedAlphaBlend(d);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  }

  // The quad's four corners in the given colours (top left, top right, bottom left, bottom right).
  std::vector<ScreenVertex> Quad(DWORD c0, DWORD c1, DWORD c2, DWORD c3, float z = 0.5f) const {
    const float s = kSize;
    return {{0, 0, z, 1, c0, 0, 0}, {s, 0, z, 1, c1, 1, 0}, {0, s, z, 1, c2, 0, 1}, {s, s, z, 1, c3, 1, 1}};
  }
  void DrawQuad(const std::vector<ScreenVertex>& v) {
    d->SetFVF(kScreenFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v.data(), sizeof(ScreenVertex)), D3D_OK);
  }
  D3D9GlCounters Counters() const {
    D3D9GlCounters c;
    EXPECT_TRUE(D3D9GetGlCounters(d, &c));
    return c;
  }
  // Draws, then tells whether the draw was left out; a left-out draw must leave every pixel.
  bool LeftOut(const std::function<void()>& draw) {
    const D3D9GlCounters before = Counters();
    draw();
    const D3D9GlCounters after = Counters();
    const bool leftOut = after.DrawsLeftOut == before.DrawsLeftOut + 1;
    EXPECT_EQ(after.Draws, before.Draws + (leftOut ? 0 : 1));
    if (leftOut) {
      for (DWORD p : ReadPixels(d)) {
        EXPECT_EQ(p, kClearColor);
        if (p != kClearColor) break;
      }
    }
    return leftOut;
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DTexture9> white;
};

TEST_F(D3D9UnchangingDraw, StatesDecideWhetherAZeroAlphaDrawIsLeftOut) {
  struct Case {
    const char* name;
    std::function<void(IDirect3DDevice9*)> set;
    DWORD alpha;  // of the quad's vertices
    bool leftOut;
  };
  const Case cases[] = {
      {"alpha 0 under source-alpha blending", [](IDirect3DDevice9*) {}, 0x00, true},
      {"alpha 0x80", [](IDirect3DDevice9*) {}, 0x80, false},
      {"alpha 1", [](IDirect3DDevice9*) {}, 0x01, false},
      {"blending off", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }, 0x00, false},
      {"one, zero", [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
       }, 0x00, false},
      {"zero, one whatever the alpha", [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
         d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
       }, 0xff, true},
      {"both source alpha", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHSRCALPHA); },
       0x00, true},
      {"source alpha, one", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); }, 0x00, true},
      {"one, inverse source alpha", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); },
       0x00, false},
      {"reverse subtract", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT); },
       0x00, true},
      {"subtract", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT); }, 0x00, false},
      {"min", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MIN); }, 0x00, false},
      {"no colour writes, blending off", [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
         d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
       }, 0xff, true},
      {"depth writes", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE); }, 0x00, false},
      {"depth writes with the depth test off", [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
         d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
       }, 0x00, true},
      {"stencil", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_STENCILENABLE, TRUE); }, 0x00, false},
      {"texture alpha alone", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
       }, 0x00, false},
      {"diffuse alpha alone", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
       }, 0x00, true},
      {"complement of the diffuse alpha", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
       }, 0x00, false},
      {"diffuse plus texture", [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_ADD); },
       0x00, false},
      {"texture factor 0 selected", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x00ffffff);
       }, 0xff, true},
      {"a second stage adds the texture", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
         d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_ADD);
         d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
         d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
       }, 0x00, false},
      {"a second stage keeps the current alpha", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
         d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
         d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
         d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
       }, 0x00, true},
      {"stage 0 writes to the temporary register", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
       }, 0x00, false},
      {"stages off: the diffuse colour", [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
       }, 0x00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    white.reset();
    t.device.reset();
    t.d3d.reset();
    SetUp();
    c.set(d);
    const DWORD color = (c.alpha << 24) | 0xff0000;
    EXPECT_EQ(LeftOut([&] { DrawQuad(Quad(color, color, color, color)); }), c.leftOut);
  }
}

TEST_F(D3D9UnchangingDraw, OneVertexWithAlphaIsEnoughToDraw) {
  for (int corner = 0; corner < 4; ++corner) {
    DWORD c[4] = {0x00ff0000, 0x00ff0000, 0x00ff0000, 0x00ff0000};
    c[corner] = 0x80ff0000;
    EXPECT_FALSE(LeftOut([&] { DrawQuad(Quad(c[0], c[1], c[2], c[3])); })) << corner;
  }
}

// The alpha is read from the vertices the draw names: those of a base vertex into a buffer,
// not the buffer's first ones.
TEST_F(D3D9UnchangingDraw, IndexedDrawReadsTheAlphaOfItsOwnVertices) {
  std::vector<ScreenVertex> v = Quad(0x80ff0000, 0x80ff0000, 0x80ff0000, 0x80ff0000);
  const std::vector<ScreenVertex> zero = Quad(0x00ff0000, 0x00ff0000, 0x00ff0000, 0x00ff0000);
  v.insert(v.end(), zero.begin(), zero.end());
  ComPtr<IDirect3DVertexBuffer9> vb;
  ASSERT_EQ(d->CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(ScreenVertex)), 0, kScreenFvf, D3DPOOL_MANAGED,
                                  &vb, nullptr),
            D3D_OK);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
  std::memcpy(p, v.data(), v.size() * sizeof(ScreenVertex));
  vb->Unlock();
  ComPtr<IDirect3DIndexBuffer9> ib;
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  ASSERT_EQ(d->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  d->SetFVF(kScreenFvf);
  d->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex));
  d->SetIndices(ib.get());
  EXPECT_TRUE(LeftOut([&] { ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK); }));
  EXPECT_TRUE(LeftOut([&] { ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK); }));
  EXPECT_FALSE(LeftOut([&] { ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK); }));
}

// Lit vertices take their alpha from the material's diffuse colour, or from the vertex colour
// when it is the diffuse source.
TEST_F(D3D9UnchangingDraw, LitDrawTakesTheAlphaOfItsDiffuseSource) {
  struct LitColorVertex {
    float x, y, z, nx, ny, nz;
    DWORD color;
  };
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0, 0, 1};
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  auto material = [&](float alpha) {
    D3DMATERIAL9 m{};
    m.Diffuse = {1, 0, 0, alpha};
    d->SetMaterial(&m);
  };
  const LitVertex plain[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1},
                              {1, -1, 0.5f, 0, 0, -1}};
  auto drawPlain = [&] {
    d->SetFVF(kLitFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, plain, sizeof(LitVertex)), D3D_OK);
  };
  LitColorVertex coloured[4];
  for (int i = 0; i < 4; ++i)
    coloured[i] = {plain[i].x, plain[i].y, plain[i].z, plain[i].nx, plain[i].ny, plain[i].nz, 0x00ffffff};
  auto drawColoured = [&] {
    d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, coloured, sizeof(LitColorVertex)), D3D_OK);
  };
  material(0.f);
  EXPECT_TRUE(LeftOut(drawPlain));
  material(0.5f);
  EXPECT_FALSE(LeftOut(drawPlain));
  d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.f, 0);
  // Vertex colours of alpha 0, the default diffuse source (the vertex colour): left out.
  material(1.f);
  EXPECT_TRUE(LeftOut(drawColoured));
  // The material as the diffuse source, or vertex colours off: its alpha of 1 draws.
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  EXPECT_FALSE(LeftOut(drawColoured));
  d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.f, 0);
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
  EXPECT_FALSE(LeftOut(drawColoured));
}

// A draw whose colour is kept still writes depth when it may: a later draw behind it is hidden.
TEST_F(D3D9UnchangingDraw, ZeroAlphaDrawStillWritesDepth) {
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  DrawQuad(Quad(0x00ff0000, 0x00ff0000, 0x00ff0000, 0x00ff0000, 0.2f));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), kClearColor);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  DrawQuad(Quad(0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0.6f));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), kClearColor);
  DrawQuad(Quad(0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0.1f));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), 0xff00ff00u);
}

}  // namespace unchanging_draw
