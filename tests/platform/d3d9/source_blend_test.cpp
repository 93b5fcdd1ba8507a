// Blending that gives the source colour for every fragment is left out of the GL draw: one and
// zero, or source alpha and its inverse where the fragment alpha is provably one (opaque texels
// as GL holds them, vertex or material alpha of one). Each case checks the counter and that the
// pixels are what blending gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace source_blend {

struct ScreenVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kClearColor = 0xff204060;

// A 64 x 64 target cleared to kClearColor, blending source alpha and its inverse, stage 0 the
// product of a 2 x 2 texture (point sampled, one texel a quadrant) and the diffuse colour.
class D3D9SourceBlend : public ::testing::Test {
 public:  // the case table's set-ups reach the device and SetTexture
  static constexpr UINT kSize = 64;
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.f, 0);
    d->BeginScene();
    SetModulatedAlphaBlend(d);
  }
  void Fresh() {
    tex.reset();
    t.device.reset();
    t.d3d.reset();
    SetUp();
  }
  // A 2 x 2 texture of the given texels (row by row) on stage 0; levels past the first take
  // the given texel throughout.
  void SetTexture(const DWORD (&texels)[4], D3DFORMAT format = D3DFMT_A8R8G8B8, UINT levels = 1,
                  DWORD lowerLevels = 0xffffffff) {
    tex.reset();
    ASSERT_EQ(d->CreateTexture(2, 2, levels, 0, format, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT lr;
      ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
      const UINT side = level == 0 ? 2 : 1;
      for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x) {
          const DWORD c = level == 0 ? texels[y * 2 + x] : lowerLevels;
          std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
      tex->UnlockRect(level);
    }
    d->SetTexture(0, tex.get());
  }
  void DrawQuad(DWORD color) {
    const float s = kSize;
    const ScreenVertex v[4] = {{0, 0, 0.5f, 1, color, 0, 0},
                               {s, 0, 0.5f, 1, color, 1, 0},
                               {0, s, 0.5f, 1, color, 0, 1},
                               {s, s, 0.5f, 1, color, 1, 1}};
    d->SetFVF(kScreenFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
  }
  // Draws and tells whether GL drew it with blending off.
  bool BlendLeftOut(DWORD color) {
    D3D9GlCounters before, after;
    EXPECT_TRUE(D3D9GetGlCounters(d, &before));
    DrawQuad(color);
    EXPECT_TRUE(D3D9GetGlCounters(d, &after));
    EXPECT_EQ(after.Draws, before.Draws + 1);
    return after.BlendsLeftOut == before.BlendsLeftOut + 1;
  }
  // The pixel at the centre of each quadrant, row by row.
  std::vector<DWORD> Quadrants() {
    const std::vector<DWORD> px = ReadPixels(d);
    return {PixelAt(px, kSize, 16, 16), PixelAt(px, kSize, 48, 16), PixelAt(px, kSize, 16, 48),
            PixelAt(px, kSize, 48, 48)};
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DTexture9> tex;
};

constexpr DWORD kOpaque[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
constexpr DWORD kOneTranslucent[4] = {0xffff0000, 0xff00ff00, 0xfe0000ff, 0xffffffff};
constexpr DWORD kUnusedBitsZero[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0x00ffffff};

TEST_F(D3D9SourceBlend, StatesDecideWhetherBlendingIsLeftOut) {
  struct Case {
    const char* name;
    std::function<void(D3D9SourceBlend&)> set;
    DWORD color;  // of the vertices
    bool leftOut;
  };
  const Case cases[] = {
      {"opaque texels and vertices", [](D3D9SourceBlend& f) { f.SetTexture(kOpaque); }, 0xffffffff, true},
      {"one texel of alpha 254", [](D3D9SourceBlend& f) { f.SetTexture(kOneTranslucent); }, 0xffffffff, false},
      {"vertex alpha 254", [](D3D9SourceBlend& f) { f.SetTexture(kOpaque); }, 0xfeffffff, false},
      {"a format without alpha, its unused bits zero",
       [](D3D9SourceBlend& f) { f.SetTexture(kUnusedBitsZero, D3DFMT_X8R8G8B8); }, 0xffffffff, true},
      {"a lower level of alpha 0", [](D3D9SourceBlend& f) { f.SetTexture(kOpaque, D3DFMT_A8R8G8B8, 2, 0x00ffffff); },
       0xffffffff, false},
      {"border addressing", [](D3D9SourceBlend& f) {
         f.SetTexture(kOpaque);
         f.d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
       }, 0xffffffff, false},
      {"no texture", [](D3D9SourceBlend&) {}, 0xffffffff, false},
      {"one and zero whatever the alpha", [](D3D9SourceBlend& f) {
         f.SetTexture(kOneTranslucent);
         f.d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         f.d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
       }, 0x00ffffff, true},
      {"source alpha and one", [](D3D9SourceBlend& f) {
         f.SetTexture(kOpaque);
         f.d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
       }, 0xffffffff, false},
      {"subtract", [](D3D9SourceBlend& f) {
         f.SetTexture(kOpaque);
         f.d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT);
       }, 0xffffffff, false},
      {"texture factor of alpha 255 selected", [](D3D9SourceBlend& f) {
         f.SetTexture(kOneTranslucent);
         f.d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         f.d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
       }, 0x80ffffff, true},
      {"sum with an opaque diffuse", [](D3D9SourceBlend& f) {
         f.SetTexture(kOneTranslucent);
         f.d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_ADD);
       }, 0xffffffff, true},
      {"complement of a zero diffuse alpha", [](D3D9SourceBlend& f) {
         f.SetTexture(kOpaque);
         f.d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
       }, 0x00ffffff, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.set(*this);
    EXPECT_EQ(BlendLeftOut(c.color), c.leftOut);
  }
}

// Left out or not, the pixels are those blending gives: the source where the alpha is one,
// the mix elsewhere.
TEST_F(D3D9SourceBlend, PixelsAreThoseOfBlending) {
  SetTexture(kOpaque);
  ASSERT_TRUE(BlendLeftOut(0xff808080));
  EXPECT_EQ(Quadrants(), (std::vector<DWORD>{0xff800000, 0xff008000, 0xff000080, 0xff808080}));
  d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.f, 0);
  const DWORD half[4] = {0xffff0000, 0xffff0000, 0xffff0000, 0x80ff0000};
  SetTexture(half);
  ASSERT_FALSE(BlendLeftOut(0xffffffff));
  const std::vector<DWORD> q = Quadrants();
  EXPECT_EQ(q[0], 0xffff0000u);
  EXPECT_NEAR(Red(q[3]), 0x90, 2);  // 0xff * 128/255 + 0x20 * 127/255
  EXPECT_NEAR(Blue(q[3]), 0x30, 2);
}

// Opacity is read again after each upload: a texel made translucent brings blending back.
TEST_F(D3D9SourceBlend, AnUploadIsSeenByTheNextDraw) {
  SetTexture(kOpaque);
  EXPECT_TRUE(BlendLeftOut(0xffffffff));
  D3DLOCKED_RECT lr;
  const RECT texel = {1, 1, 2, 2};
  ASSERT_EQ(tex->LockRect(0, &lr, &texel, 0), D3D_OK);
  const DWORD translucent = 0x80ff0000;
  std::memcpy(lr.pBits, &translucent, 4);
  tex->UnlockRect(0);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.f, 0);
  EXPECT_FALSE(BlendLeftOut(0xffffffff));
  EXPECT_NEAR(Red(Quadrants()[3]), 0x90, 2);
}

// A texture drawn into as a render target is never taken for opaque.
TEST_F(D3D9SourceBlend, RenderTargetTextureKeepsBlending) {
  ComPtr<IDirect3DTexture9> target;
  ASSERT_EQ(d->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  d->SetTexture(0, target.get());
  EXPECT_FALSE(BlendLeftOut(0xffffffff));
  d->SetTexture(0, nullptr);
}

}  // namespace source_blend
