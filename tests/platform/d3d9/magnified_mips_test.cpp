// A mipmapped texture that a draw shrinks nowhere (screen-parallel, one texel a pixel or fewer),
// or through a point mip filter by less than GL needs to pick the next level, is sampled from its
// base level alone: GL would pick no other level. Each level of the texture
// has a colour of its own, so the pixels tell which level was read; the counter tells whether
// the mip filter was left out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/d3d9/d3dx9.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace magnified_mips {

struct ScreenVertex {
  float x, y, z, rhw;
  float u, v;
};
struct WorldVertex {
  float x, y, z;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_TEX1;

constexpr UINT kTarget = 64, kTextureSide = 32;
// Levels 32, 16, 8, 4, 2 and 1 texels wide: red, green, blue, then white.
constexpr DWORD kLevelColour[6] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xffffffff, 0xffffffff};
constexpr DWORD kRed = kLevelColour[0], kGreen = kLevelColour[1], kBlue = kLevelColour[2];

class D3D9MagnifiedMips : public ::testing::Test {
 public:  // the case table's set-ups reach the device
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kTarget, kTarget));
    d = t.device.get();
    ASSERT_EQ(d->CreateTexture(kTextureSide, kTextureSide, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 6u);
    for (UINT level = 0; level < 6; ++level) {
      D3DLOCKED_RECT lr;
      ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
      const UINT side = kTextureSide >> level;
      for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x)
          std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &kLevelColour[level], 4);
      tex->UnlockRect(level);
    }
    d->SetTexture(0, tex.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
      d->SetSamplerState(0, s, D3DTEXF_POINT);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
    d->BeginScene();
  }
  // The whole texture on a screen rectangle from the top-left corner.
  void DrawScreenQuad(float width, float height) {
    const ScreenVertex v[4] = {{0, 0, 0.5f, 1, 0, 0},
                               {width, 0, 0.5f, 1, 1, 0},
                               {0, height, 0.5f, 1, 0, 1},
                               {width, height, 0.5f, 1, 1, 1}};
    d->SetFVF(kScreenFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
  }
  // Identity world and view, the given projection.
  void SetProjection(const D3DXMATRIX& projection) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetTransform(D3DTS_PROJECTION, &projection);
  }
  // The whole texture on a square of the given side from the top-left corner, in world units
  // that a parallel projection makes pixels.
  void DrawWorldQuad(float side) {
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterLH(&projection, 0, kTarget, kTarget, 0, 0, 1);
    SetProjection(projection);
    const WorldVertex v[4] = {{0, 0, 0.5f, 0, 0}, {side, 0, 0.5f, 1, 0}, {0, side, 0.5f, 0, 1}, {side, side, 0.5f, 1, 1}};
    d->SetFVF(kWorldFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex)), D3D_OK);
  }
  // Runs a draw; whether it left the mip filter out.
  bool MipsLeftOut(const std::function<void()>& draw) {
    D3D9GlCounters before, after;
    EXPECT_TRUE(D3D9GetGlCounters(d, &before));
    draw();
    EXPECT_TRUE(D3D9GetGlCounters(d, &after));
    EXPECT_EQ(after.Draws, before.Draws + 1);
    return after.MipsLeftOut == before.MipsLeftOut + 1;
  }
  DWORD Pixel(UINT x, UINT y) { return PixelAt(ReadPixels(d), kTarget, x, y) | 0xff000000u; }
  void SetTextureMatrix(float scale, float shift) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = m._22 = scale;
    m._31 = m._32 = shift;  // two coordinates are moved by the third row
    d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0), &m);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DTexture9> tex;
};

TEST_F(D3D9MagnifiedMips, OnlyDrawsThatShrinkNothingLeaveTheMipsOut) {
  struct Case {
    const char* name;
    std::function<void(D3D9MagnifiedMips&)> draw;
    bool leftOut;
    DWORD colour;  // at pixel (2, 2); 0: a blend of levels, not checked
  };
  const Case cases[] = {
      {"screen quad one texel a pixel", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(32, 32); }, true, kRed},
      {"screen quad enlarged", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(64, 64); }, true, kRed},
      {"screen quad halved", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(16, 16); }, false, kGreen},
      {"screen quad quartered", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(8, 8); }, false, kBlue},
      {"screen quad halved along one side", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(32, 16); }, false, kGreen},
      // A point mip filter reads the base level up to 2^(1/2) texels a pixel: left out up to
      // 2^0.45, kept from there on.
      {"screen quad shrunk a little", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(26, 26); }, true, kRed},
      {"screen quad shrunk near the next level", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(32, 23); }, false, kRed},
      {"screen quad shrunk past the base level", [](D3D9MagnifiedMips& f) { f.DrawScreenQuad(20, 32); }, false, kGreen},
      {"shrunk a little, a linear mip filter", [](D3D9MagnifiedMips& f) {
         f.d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
         f.DrawScreenQuad(31, 31);
       }, false, 0},
      {"shrunk a little, filters unalike", [](D3D9MagnifiedMips& f) {
         f.d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
         f.DrawScreenQuad(26, 26);
       }, false, kRed},
      {"parallel projection shrunk a little", [](D3D9MagnifiedMips& f) { f.DrawWorldQuad(26); }, true, kRed},
      {"one to one with a bias towards smaller levels", [](D3D9MagnifiedMips& f) {
         const float bias = 1.f;
         DWORD bits;
         std::memcpy(&bits, &bias, sizeof bits);
         f.d->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bits);
         f.DrawScreenQuad(32, 32);
       }, false, kGreen},
      {"no mip filter", [](D3D9MagnifiedMips& f) {
         f.d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
         f.DrawScreenQuad(16, 16);
       }, false, kRed},
      {"parallel projection one to one", [](D3D9MagnifiedMips& f) { f.DrawWorldQuad(32); }, true, kRed},
      {"parallel projection halved", [](D3D9MagnifiedMips& f) { f.DrawWorldQuad(16); }, false, kGreen},
      {"texture matrix doubling the coordinates", [](D3D9MagnifiedMips& f) {
         f.SetTextureMatrix(2.f, 0.f);
         f.DrawWorldQuad(32);
       }, false, kGreen},
      {"texture matrix moving the coordinates", [](D3D9MagnifiedMips& f) {
         f.SetTextureMatrix(1.f, 0.5f);
         f.DrawWorldQuad(32);
       }, true, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tex.reset();
    t.device.reset();
    t.d3d.reset();
    SetUp();
    EXPECT_EQ(MipsLeftOut([&] { c.draw(*this); }), c.leftOut);
    if (c.colour) EXPECT_EQ(Pixel(2, 2), c.colour);
  }
}

// A floor leaning away under a perspective projection, read down one column of the texture: the
// screen positions of each triangle's corners alone would give half a texel a pixel, yet its far
// rows shrink the texture many times. Those rows read a smaller level.
TEST_F(D3D9MagnifiedMips, PerspectiveKeepsTheMips) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 2, 1.f, 1.f, 100.f);
  SetProjection(projection);
  // Four units below the eye, from depth 2 to 60: its far edge lies two pixels below the middle.
  const WorldVertex v[4] = {{-32, -4, 2, 0.5f, 0}, {32, -4, 2, 0.5f, 0}, {-32, -4, 60, 0.5f, 1}, {32, -4, 60, 0.5f, 1}};
  d->SetFVF(kWorldFvf);
  EXPECT_FALSE(MipsLeftOut([&] { ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex)), D3D_OK); }));
  EXPECT_NE(Pixel(32, 35), kRed);
  EXPECT_EQ(Pixel(32, 60), kRed);  // the near rows enlarge it
}

// One texture on two stages of a draw, shrunk on the first and one to one on the second: GL keeps
// the filter with the texture, so the second stage may not take the mips from the first.
TEST_F(D3D9MagnifiedMips, ATextureShrunkOnAnotherStageKeepsItsMips) {
  struct TwoSetVertex {
    float x, y, z, rhw;
    float u0, v0, u1, v1;
  };
  const TwoSetVertex v[4] = {{0, 0, 0.5f, 1, 0, 0, 0, 0},
                             {32, 0, 0.5f, 1, 2, 0, 1, 0},
                             {0, 32, 0.5f, 1, 0, 2, 0, 1},
                             {32, 32, 0.5f, 1, 2, 2, 1, 1}};
  d->SetTexture(1, tex.get());
  d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);  // passes the first stage on
  d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
    d->SetSamplerState(1, s, D3DTEXF_POINT);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
  EXPECT_FALSE(MipsLeftOut([&] { ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3D_OK); }));
  EXPECT_EQ(Pixel(2, 2), kGreen);
}

// The texture's GL filter follows each draw: shrunk after a one-to-one draw, it reads its
// smaller level again, and one to one after a shrunk draw, its base level.
TEST_F(D3D9MagnifiedMips, TheSameTextureSwitchesBetweenDraws) {
  DrawScreenQuad(32, 32);
  EXPECT_EQ(Pixel(2, 2), kRed);
  DrawScreenQuad(16, 16);
  EXPECT_EQ(Pixel(2, 2), kGreen);
  DrawScreenQuad(32, 32);
  EXPECT_EQ(Pixel(2, 2), kRed);
  DrawScreenQuad(8, 8);
  EXPECT_EQ(Pixel(2, 2), kBlue);
}

}  // namespace magnified_mips
