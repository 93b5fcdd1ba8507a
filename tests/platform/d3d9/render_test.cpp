// Fixed-function drawing through the OpenGL back end, checked by reading pixels back: lighting,
// textures, blending, alpha test, fog, index buffers and render-to-texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

// These vertex structs are handed to Direct3D as raw bytes, so their members must stay in the
// order the matching FVF code implies: position, then normal, diffuse colour and texture
// coordinates. The tests pass sizeof of each struct as the stride, so a new member needs a
// matching FVF flag.
struct LitVertex {
  float x, y, z, nx, ny, nz;
};
struct ColorVertex {
  float x, y, z;
  DWORD color;
};
// Already in screen pixels: rhw marks the vertex as transformed, so the transforms and lighting
// are skipped. D3DFVF_TEX1 adds one set of coordinates, two floats unless the FVF says otherwise,
// which is u and v.
struct ScreenVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Render states take a DWORD, but some, such as the fog distances, are read as the bits of a
// float. A cast would convert the number instead: 1.f must arrive as 0x3f800000, not as 1.
inline DWORD F2D(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own device, and
// render states set in one do not reach the next. Transforms are left at their identity default,
// so untransformed vertices are given straight in clip space: x and y from -1 to 1, z from 0 to 1.
class D3D9Render : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the bodies can use d without
    // checking it.
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    d->BeginScene();
  }
  // A quad in screen pixels (pre-transformed), two triangles as a strip.
  void DrawScreenQuad(float x0, float y0, float x1, float y1, DWORD color, float z = 0.5f) {
    // The order top left, top right, bottom left, bottom right makes the first triangle of the
    // strip clockwise, and Direct3D flips the winding it expects for the second, so both survive
    // the default culling. The texture is stretched once over the quad, with v growing downwards.
    ScreenVertex v[4] = {{x0, y0, z, 1.f, color, 0.f, 0.f},
                         {x1, y0, z, 1.f, color, 1.f, 0.f},
                         {x0, y1, z, 1.f, color, 0.f, 1.f},
                         {x1, y1, z, 1.f, color, 1.f, 1.f}};
    d->SetFVF(kScreenFvf);
    // A fatal assertion in a helper leaves only the helper; the calling test is marked failed but
    // runs on.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
  }
  // Takes texels as 0xAARRGGBB, row by row from the top, and packs them into the format asked for.
  // Only the three formats in the branches are written. The caller owns the returned reference,
  // and the tests put it in a ComPtr.
  IDirect3DTexture9* MakeTexture(UINT w, UINT h, D3DFORMAT f, const std::vector<DWORD>& argb) {
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, 1, 0, f, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        // Rows are stepped by the pitch the lock reports, which may be larger than the width times
        // the texel size.
        auto* row = static_cast<BYTE*>(lr.pBits) + y * lr.Pitch;
        DWORD c = argb[y * w + x];
        if (f == D3DFMT_A8R8G8B8) {
          std::memcpy(row + x * 4, &c, 4);
        } else if (f == D3DFMT_R5G6B5) {
          // Keeps the top 5, 6 and 5 bits: 0xff00ff00 gives 255 >> 2 = 63, shifted by 5 to 0x07e0.
          // Alpha is dropped.
          WORD v = static_cast<WORD>(((Red(c) >> 3) << 11) | ((Green(c) >> 2) << 5) | (Blue(c) >> 3));
          std::memcpy(row + x * 2, &v, 2);
        } else if (f == D3DFMT_A4R4G4B4) {
          // Keeps the top four bits of each channel: 0xffff0000 becomes 0xff00.
          WORD v = static_cast<WORD>(((Alpha(c) >> 4) << 12) | ((Red(c) >> 4) << 8) | ((Green(c) >> 4) << 4) | (Blue(c) >> 4));
          std::memcpy(row + x * 2, &v, 2);
        }
      }
    tex->UnlockRect(0);
    return tex;
  }
  TestDevice t;
  // Borrowed from t.device, which holds the reference; do not release it.
  IDirect3DDevice9* d = nullptr;
};

TEST_F(D3D9Render, DirectionalLightLitsTriangleFacingIt) {
  // The normals point towards the viewer, along -z. With the light travelling along +z, the
  // diffuse factor is the full 1, and white material times red light gives pure red.
  LitVertex tri[3] = {{-0.8f, -0.8f, 0.5f, 0, 0, -1}, {0.f, 0.8f, 0.5f, 0, 0, -1}, {0.8f, -0.8f, 0.5f, 0, 0, -1}};
  D3DMATERIAL9 mat{};
  mat.Diffuse = {1.f, 1.f, 1.f, 1.f};
  d->SetMaterial(&mat);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.f, 0.f, 0.f, 1.f};
  light.Direction = {0.f, 0.f, 1.f};
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetFVF(kLitFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(LitVertex)), D3D_OK);
  auto px = ReadPixels(d);
  DWORD c = PixelAt(px, kSize, 32, 32);
  EXPECT_GE(Red(c), 250);
  EXPECT_LE(Green(c), 2);
  // Pixel (2,2) lies near x = -0.92, y = 0.92 in clip space, left of and above the triangle, so it
  // keeps the clear colour.
  EXPECT_EQ(PixelAt(px, kSize, 2, 2), 0xff000000u);  // outside the triangle

  // A light shining the other way leaves only the (black) ambient term.
  light.Direction = {0.f, 0.f, -1.f};
  // The factor is now -1, which lighting clamps to 0. The triangle is drawn at the same depth as
  // before and still replaces the red one, because the default depth comparison is less-or-equal.
  d->SetLight(0, &light);
  // This ambient colour holds green only, so it cannot add to the red channel that is checked.
  d->SetRenderState(D3DRS_AMBIENT, 0xff002000);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(LitVertex));
  mat.Ambient = {1.f, 1.f, 1.f, 1.f};
  d->SetMaterial(&mat);
  px = ReadPixels(d);
  EXPECT_EQ(Red(PixelAt(px, kSize, 32, 32)), 0);
}

TEST_F(D3D9Render, CounterClockwiseTrianglesAreCulledByDefault) {
  ColorVertex cw[3] = {{-0.8f, -0.8f, 0.5f, 0xffffffff}, {0.f, 0.8f, 0.5f, 0xffffffff}, {0.8f, -0.8f, 0.5f, 0xffffffff}};
  // Swapping the last two vertices turns the same triangle the other way round.
  ColorVertex ccw[3] = {cw[0], cw[2], cw[1]};
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetFVF(kColorFvf);
  // The culled winding goes first, while the target is still black; after the white triangle a
  // wrongly drawn one could not be told apart.
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColorVertex));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), 0xff000000u);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColorVertex));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), 0xffffffffu);
  // Only the colour is cleared. The depth left by the clockwise triangle equals that of the next
  // draw, which passes less-or-equal.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColorVertex));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), 0xffffffffu);
}

// The first texel in memory is the top-left of the texture, for every format.
TEST_F(D3D9Render, TexturedQuadKeepsTexelOrderForEachFormat) {
  // Red, green, blue and white in memory order must appear top left, top right, bottom left and
  // bottom right. Their channels are all 0 or 255, so the 4, 5 and 6 bit formats give them back
  // exactly.
  const std::vector<DWORD> texels = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4}) {
    ComPtr<IDirect3DTexture9> tex(MakeTexture(2, 2, f, texels));
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, tex.get());
    // Modulating with the quad's white leaves the texel unchanged.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    DrawScreenQuad(0, 0, kSize, kSize, 0xffffffff);
    auto px = ReadPixels(d);
    // Pixel 10 of 64 falls at about 0.3 of the two texels across, the first one; pixel 50 falls at
    // about 1.6, the second.
    EXPECT_EQ(PixelAt(px, kSize, 10, 10), 0xffff0000u) << f;
    EXPECT_EQ(PixelAt(px, kSize, 50, 10), 0xff00ff00u) << f;
    EXPECT_EQ(PixelAt(px, kSize, 10, 50), 0xff0000ffu) << f;
    EXPECT_EQ(PixelAt(px, kSize, 50, 50), 0xffffffffu) << f;
    d->SetTexture(0, nullptr);
  }
}

TEST_F(D3D9Render, TextureStageOperationsCombineDiffuseAndTexture) {
  ComPtr<IDirect3DTexture9> tex(MakeTexture(1, 1, D3DFMT_A8R8G8B8, {0xff808080}));
  d->SetTexture(0, tex.get());
  // Worked on red, with texture 0x80 = 128 and diffuse 0x40 = 64: modulate gives 128 * 64 / 255 =
  // 32 (0x20), modulate 2x gives 64, add 192 (0xc0), subtract 64, and the complement of the
  // texture 255 - 128 = 127 (0x7f). The texture factor's red is 0x11.
  struct Case {
    DWORD op, arg1, arg2;
    DWORD expectedRed;  // of a 0xff40ff40 diffuse over the 0x80 grey texel
  } cases[] = {
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40},
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x20},
      {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40},
      {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xc0},
      {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40},
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0x7f},
      {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x11},
  };
  d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xff112233);
  for (const Case& c : cases) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    // The cases draw over each other at one depth, so less-or-equal lets each quad replace the one
    // before.
    DrawScreenQuad(0, 0, kSize, kSize, 0xff40ff40);
    int red = Red(PixelAt(ReadPixels(d), kSize, 32, 32));
    EXPECT_NEAR(red, static_cast<int>(c.expectedRed), 2) << "op " << c.op;
  }
}

TEST_F(D3D9Render, AlphaBlendingMixesWithTheTarget) {
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.f, 0);
  // No texture is bound, so colour and alpha are both taken from the second argument, the vertex
  // diffuse.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawScreenQuad(0, 0, kSize, kSize, 0x80ff0000);
  DWORD c = PixelAt(ReadPixels(d), kSize, 32, 32);
  // The source alpha is 128/255, about 0.502: red is 255 * 0.502 = 128, and the blue target keeps
  // 255 * 0.498 = 127.
  EXPECT_NEAR(Red(c), 128, 2);
  EXPECT_NEAR(Blue(c), 127, 2);
  // Additive blending saturates.
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DrawScreenQuad(0, 0, kSize, kSize, 0xffff0000);
  // The target already holds about 128 red; adding 255 must stop at 255 rather than wrap.
  EXPECT_EQ(Red(PixelAt(ReadPixels(d), kSize, 32, 32)), 255);
}

TEST_F(D3D9Render, AlphaTestDropsPixelsBelowTheReference) {
  ComPtr<IDirect3DTexture9> tex(MakeTexture(2, 1, D3DFMT_A8R8G8B8, {0x40ffffff, 0xc0ffffff}));
  d->SetTexture(0, tex.get());
  // The test must see the texel's alpha. The left texel's 0x40 is below the reference 0x80 and its
  // pixels keep the black target; the right one's 0xc0 passes.
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_ALPHAREF, 0x80);
  DrawScreenQuad(0, 0, kSize, kSize, 0xffffffff);
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, kSize, 10, 32), 0xff000000u);
  EXPECT_EQ(PixelAt(px, kSize, 50, 32), 0xffffffffu);
}

TEST_F(D3D9Render, LinearVertexFogMixesFogColourByDepth) {
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_FOGENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  d->SetRenderState(D3DRS_FOGCOLOR, 0xff00ff00);
  d->SetRenderState(D3DRS_FOGSTART, F2D(0.f));
  d->SetRenderState(D3DRS_FOGEND, F2D(1.f));
  // At depth 0.5 the fog factor is (1 - 0.5) / (1 - 0) = 0.5. Half white and half green leaves red
  // near 128, while green stays 255 because both colours have it in full.
  ColorVertex quad[4] = {{-1, 1, 0.5f, 0xffffffff}, {1, 1, 0.5f, 0xffffffff}, {-1, -1, 0.5f, 0xffffffff}, {1, -1, 0.5f, 0xffffffff}};
  d->SetFVF(kColorFvf);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  DWORD c = PixelAt(ReadPixels(d), kSize, 32, 32);
  EXPECT_NEAR(Red(c), 128, 3);
  EXPECT_EQ(Green(c), 255);
  // Fog off: plain white.
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  EXPECT_EQ(PixelAt(ReadPixels(d), kSize, 32, 32), 0xffffffffu);
}

TEST_F(D3D9Render, IndexedDrawFromBuffersWithDepthTest) {
  ComPtr<IDirect3DVertexBuffer9> vb;
  ComPtr<IDirect3DIndexBuffer9> ib;
  ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(ColorVertex), D3DUSAGE_WRITEONLY, kColorFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  ASSERT_EQ(d->CreateIndexBuffer(12 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  ColorVertex* v = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
  // A near red quad over the left half, a far green quad over everything (drawn second).
  ColorVertex verts[8] = {{-1, 1, 0.2f, 0xffff0000}, {0, 1, 0.2f, 0xffff0000}, {-1, -1, 0.2f, 0xffff0000}, {0, -1, 0.2f, 0xffff0000},
                          {-1, 1, 0.8f, 0xff00ff00}, {1, 1, 0.8f, 0xff00ff00}, {-1, -1, 0.8f, 0xff00ff00}, {1, -1, 0.8f, 0xff00ff00}};
  std::memcpy(v, verts, sizeof(verts));
  vb->Unlock();
  WORD* idx = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
  // Both quads use the same indices 0 to 3; the second draw starts at index 6 and adds a base
  // vertex of 4, so it reaches vertices 4 to 7. Each triangle is listed clockwise to escape
  // culling.
  const WORD indices[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};
  std::memcpy(idx, indices, sizeof(indices));
  ib->Unlock();
  // The buffer holds eight vertices, so a lock of nine must be refused.
  EXPECT_EQ(vb->Lock(0, 9 * sizeof(ColorVertex), reinterpret_cast<void**>(&v), 0), D3DERR_INVALIDCALL);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetFVF(kColorFvf);
  d->SetStreamSource(0, vb.get(), 0, sizeof(ColorVertex));
  d->SetIndices(ib.get());
  ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 6, 2), D3D_OK);
  // Four triangles from index 6 need indices up to 17, but the buffer ends at 11.
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 4), D3DERR_INVALIDCALL);  // past the indices
  // Base 5 plus the largest index 3 is vertex 8, one past the last.
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 4, 0, 2), D3DERR_INVALIDCALL);  // past the vertices
  // Index 9 lies outside the eight vertices the call declares.
  const WORD wild[3] = {0, 1, 9};
  EXPECT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 1, wild, D3DFMT_INDEX16, verts, sizeof(ColorVertex)),
            D3DERR_INVALIDCALL);
  auto px = ReadPixels(d);
  // On the left the green quad at 0.8 comes second but loses to red at 0.2. The refused draws must
  // not have changed either half.
  EXPECT_EQ(PixelAt(px, kSize, 10, 32), 0xffff0000u);
  EXPECT_EQ(PixelAt(px, kSize, 50, 32), 0xff00ff00u);
}

TEST_F(D3D9Render, RenderToTextureThenSampleIt) {
  ComPtr<IDirect3DTexture9> rt;
  ASSERT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> level, back;
  rt->GetSurfaceLevel(0, &level);
  // Kept so that drawing can return to the back buffer after the texture has been the target.
  d->GetRenderTarget(0, &back);
  ASSERT_EQ(d->SetRenderTarget(0, level.get()), D3D_OK);
  D3DVIEWPORT9 vp;
  d->GetViewport(&vp);
  // Setting a render target resets the viewport to that target's full size.
  EXPECT_EQ(vp.Width, 16u);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.f, 0);
  // Rows 0 to 7, the top half. The two colours show whether the picture stays upright, both when
  // sampled and when read back.
  D3DRECT top = {0, 0, 16, 8};
  d->Clear(1, &top, D3DCLEAR_TARGET, 0xff00ff00, 1.f, 0);
  // The texture must stop being the target before it is sampled.
  ASSERT_EQ(d->SetRenderTarget(0, back.get()), D3D_OK);
  d->SetTexture(0, rt.get());
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  DrawScreenQuad(0, 0, kSize, kSize, 0xffffffff);
  auto px = ReadPixels(d);
  // Screen row 10 of 64 samples texture row 2, which is green; row 50 samples row 12, which is
  // red.
  EXPECT_EQ(PixelAt(px, kSize, 32, 10), 0xff00ff00u);
  EXPECT_EQ(PixelAt(px, kSize, 32, 50), 0xffff0000u);
  // The target's pixels can be copied to system memory.
  auto rtPixels = ReadPixels(d, level.get());
  EXPECT_EQ(PixelAt(rtPixels, 16, 0, 0), 0xff00ff00u);
  EXPECT_EQ(PixelAt(rtPixels, 16, 0, 15), 0xffff0000u);
}

// A 1:1 point-sampled quad at whole-pixel corners samples every pixel centre on a texel's top
// left edge: each pixel shows the texel Direct3D takes there, its own, also along the top row
// and left column, where a coordinate a rounding step below 0 would wrap to the opposite edge.
TEST(D3D9PointSampling, OneToOneQuadShowsEachTexelAtItsPixelUpToTheWrappedEdges) {
  constexpr UINT kWidth = 640, kHeight = 480;
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, kWidth, kHeight));
  IDirect3DDevice9* d = t.device.get();
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  d->SetFVF(kScreenFvf);
  struct Case {
    UINT w, h;
    float x, y;
  };
  // Each quad lies wholly inside the 640x480 target, so every texel has a pixel to be checked.
  const Case cases[] = {{20, 20, 40, 27}, {32, 32, 40, 440}, {16, 8, 601, 3},
                        {20, 20, 313, 97}, {64, 16, 500, 400}, {20, 23, 7, 211}};
  for (const Case& c : cases) {
    // Every texel differs from every other: red by column, green by row.
    ComPtr<IDirect3DTexture9> tex;
    ASSERT_EQ(d->CreateTexture(c.w, c.h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Texel (2,1) is 0xff070480. The widest texture has 64 columns, giving at most 63 * 3 + 1 =
    // 190, so neither channel overflows into its neighbour. The constant blue keeps texels
    // distinct from the black background.
    auto texel = [](UINT i, UINT j) { return 0xff000080u | (i * 3 + 1) << 16 | (j * 3 + 1) << 8; };
    for (UINT j = 0; j < c.h; ++j)
      for (UINT i = 0; i < c.w; ++i) reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + j * lr.Pitch)[i] = texel(i, j);
    tex->UnlockRect(0);
    d->SetTexture(0, tex.get());
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    d->BeginScene();
    const float x1 = c.x + static_cast<float>(c.w), y1 = c.y + static_cast<float>(c.h);
    ScreenVertex v[4] = {{c.x, c.y, 0.5f, 1.f, 0xffffffff, 0.f, 0.f},
                         {x1, c.y, 0.5f, 1.f, 0xffffffff, 1.f, 0.f},
                         {c.x, y1, 0.5f, 1.f, 0xffffffff, 0.f, 1.f},
                         {x1, y1, 0.5f, 1.f, 0xffffffff, 1.f, 1.f}};
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
    d->EndScene();
    const std::vector<DWORD> px = ReadPixels(d);
    d->SetTexture(0, nullptr);
    int wrong = 0;
    for (UINT j = 0; j < c.h; ++j)
      for (UINT i = 0; i < c.w; ++i) {
        const DWORD got = PixelAt(px, kWidth, static_cast<UINT>(c.x) + i, static_cast<UINT>(c.y) + j);
        // Counts all wrong pixels but prints only the first three of each case; the count goes up
        // only when the colours differ.
        if (got != texel(i, j) && wrong++ < 3)
          ADD_FAILURE() << c.w << "x" << c.h << " at " << c.x << "," << c.y << ": texel " << i << "," << j
                        << " shows " << std::hex << got << " for " << texel(i, j);
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
  }
}

// The 2D library's frame: a 3D pass, then 16-bit pixels written into the locked back buffer,
// then present.
TEST(D3D9Frame, SixteenBitBackBufferTakesTwoDimensionalPixelsAfterThreeDimensionalPass) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 64, 32, D3DFMT_R5G6B5));
  IDirect3DDevice9* d = t.device.get();
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
  d->BeginScene();
  ColorVertex quad[4] = {{-1, 1, 0.5f, 0xff0000ff}, {1, 1, 0.5f, 0xff0000ff}, {-1, -1, 0.5f, 0xff0000ff}, {1, -1, 0.5f, 0xff0000ff}};
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetFVF(kColorFvf);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  d->EndScene();
  ComPtr<IDirect3DSurface9> back;
  d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_NOSYSLOCK), D3D_OK);
  auto* rows = static_cast<BYTE*>(lr.pBits);
  // Row 16, column 20, at two bytes a pixel. The lock must already hold what was drawn: full blue
  // in 5:6:5 is 31, or 0x001f.
  EXPECT_EQ(*reinterpret_cast<WORD*>(rows + 16 * lr.Pitch + 20 * 2), 0x001f);  // the 3D pass: blue
  // Red 31 << 11 and green 63 << 5 make 0xffe0. Only columns 0 to 9 of row 5 are written.
  for (int x = 0; x < 10; ++x) reinterpret_cast<WORD*>(rows + 5 * lr.Pitch)[x] = 0xffe0;  // yellow line
  ASSERT_EQ(back->UnlockRect(), D3D_OK);
  ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  auto px = ReadPixels(d);
  // One pixel on the line, one to its right and one below it: unlocking must bring in the written
  // pixels and leave the 3D picture around them.
  EXPECT_EQ(PixelAt(px, 64, 3, 5), 0xffffff00u);
  EXPECT_EQ(PixelAt(px, 64, 12, 5), 0xff0000ffu);
  EXPECT_EQ(PixelAt(px, 64, 3, 6), 0xff0000ffu);
}

}  // namespace
