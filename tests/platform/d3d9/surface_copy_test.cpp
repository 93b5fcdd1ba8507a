// Copies between surfaces (UpdateSurface, StretchRect, GetRenderTargetData, ColorFill) and the
// pixel access behind a surface's HDC that the GDI stand-in uses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/pixel_format.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

class D3D9Copy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, 32, 32, D3DFMT_R5G6B5));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  }
  IDirect3DSurface9* Plain(UINT w, UINT h, D3DFORMAT f, D3DCOLOR fill) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(d->CreateOffscreenPlainSurface(w, h, f, D3DPOOL_SYSTEMMEM, &s, nullptr), D3D_OK);
    d->ColorFill(s, nullptr, fill);
    return s;
  }
  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DSurface9> back;
};

TEST_F(D3D9Copy, UpdateSurfaceCopiesRectangleToPoint) {
  ComPtr<IDirect3DSurface9> src(Plain(8, 8, D3DFMT_R5G6B5, 0xffff0000));
  RECT r = {2, 2, 6, 4};
  POINT p = {10, 20};
  ASSERT_EQ(d->UpdateSurface(src.get(), &r, back.get(), &p), D3D_OK);
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 32, 10, 20), 0xffff0000u);
  EXPECT_EQ(PixelAt(px, 32, 13, 21), 0xffff0000u);
  EXPECT_EQ(PixelAt(px, 32, 14, 21), 0xff000000u);
  EXPECT_EQ(PixelAt(px, 32, 10, 22), 0xff000000u);
  RECT empty = {10, 10, 10, 20};
  EXPECT_EQ(d->UpdateSurface(src.get(), &empty, back.get(), &p), D3DERR_INVALIDCALL);
  POINT outside = {30, 30};
  EXPECT_EQ(d->UpdateSurface(src.get(), &r, back.get(), &outside), D3DERR_INVALIDCALL);
}

// Every pixel of the rectangle lands at its place on the target, from a source of the target's
// own 16-bit format and from a 32-bit one (whose colours are rounded to what the target holds).
TEST_F(D3D9Copy, UpdateSurfaceCopiesEachPixelOfTheRectangle) {
  auto pattern = [](UINT x, UINT y) -> DWORD { return 0xff000000 | (x * 24) << 16 | (y * 20) << 8 | 0x57; };
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_A8R8G8B8}) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
    ComPtr<IDirect3DSurface9> src(Plain(8, 8, f, 0));
    std::vector<DWORD> picture(8 * 8);
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 8; ++x) picture[y * 8 + x] = pattern(x, y);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(src->LockRect(&lr, nullptr, 0), D3D_OK);
    EncodeImage(f, picture.data(), 8, 8, static_cast<BYTE*>(lr.pBits), lr.Pitch);
    ASSERT_EQ(src->UnlockRect(), D3D_OK);
    RECT r = {2, 1, 7, 5};
    POINT p = {10, 20};
    ASSERT_EQ(d->UpdateSurface(src.get(), &r, back.get(), &p), D3D_OK);
    auto px = ReadPixels(d);
    for (UINT y = 0; y < 32; ++y)
      for (UINT x = 0; x < 32; ++x) {
        bool inside = x >= 10 && x < 15 && y >= 20 && y < 24;
        DWORD want = 0xff000000;
        if (inside) {
          WORD held;
          EncodeImage(D3DFMT_R5G6B5, &picture[(y - 20 + 1) * 8 + (x - 10 + 2)], 1, 1, reinterpret_cast<BYTE*>(&held), 2);
          DecodeImage(D3DFMT_R5G6B5, reinterpret_cast<BYTE*>(&held), 2, 1, 1, &want);
        }
        ASSERT_EQ(PixelAt(px, 32, x, y), want) << f << " at " << x << "," << y;
      }
  }
}

// A fade restores the same frozen picture every frame: each copy, the first and the later ones
// (kept on the GPU), puts the same pixels on the target, and a change of the picture between
// copies (a lock, a fill, a read-back) shows in the next one.
TEST_F(D3D9Copy, RepeatedCopiesOfAPictureFollowItsChanges) {
  auto pattern = [](UINT x, UINT y) -> DWORD { return 0xff000000 | (x * 7) << 16 | (y * 7) << 8 | (x ^ y) * 5; };
  std::vector<DWORD> picture(32 * 32);
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 32; ++x) picture[y * 32 + x] = pattern(x, y);
  ComPtr<IDirect3DSurface9> src(Plain(32, 32, D3DFMT_R5G6B5, 0));
  D3DLOCKED_RECT lr;
  ASSERT_EQ(src->LockRect(&lr, nullptr, 0), D3D_OK);
  EncodeImage(D3DFMT_R5G6B5, picture.data(), 32, 32, static_cast<BYTE*>(lr.pBits), lr.Pitch);
  ASSERT_EQ(src->UnlockRect(), D3D_OK);
  std::vector<DWORD> held(32 * 32);
  ASSERT_EQ(src->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  DecodeImage(D3DFMT_R5G6B5, static_cast<BYTE*>(lr.pBits), lr.Pitch, 32, 32, held.data());
  ASSERT_EQ(src->UnlockRect(), D3D_OK);
  for (int copy = 0; copy < 3; ++copy) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
    ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
    auto px = ReadPixels(d);
    for (UINT i = 0; i < 32 * 32; ++i) ASSERT_EQ(PixelAt(px, 32, i % 32, i / 32), held[i]) << "copy " << copy << " at " << i;
  }
  // Presents without a copy between them let the kept picture go; copies go on as before.
  ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  for (int copy = 0; copy < 2; ++copy) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
    ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
    EXPECT_EQ(PixelAt(ReadPixels(d), 32, 17, 9), held[9 * 32 + 17]) << "copy " << copy << " after presents";
  }
  // A part of the copied rectangle only, at another point, from the kept picture.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
  RECT r = {4, 6, 12, 9};
  POINT p = {1, 2};
  ASSERT_EQ(d->UpdateSurface(src.get(), &r, back.get(), &p), D3D_OK);
  auto part = ReadPixels(d);
  EXPECT_EQ(PixelAt(part, 32, 1, 2), held[6 * 32 + 4]);
  EXPECT_EQ(PixelAt(part, 32, 8, 4), held[8 * 32 + 11]);
  EXPECT_EQ(PixelAt(part, 32, 9, 4), 0xff000000u);
  EXPECT_EQ(PixelAt(part, 32, 8, 5), 0xff000000u);
  // Changes between copies: a locked write, a fill, the target read back into it.
  ASSERT_EQ(src->LockRect(&lr, nullptr, 0), D3D_OK);
  static_cast<WORD*>(lr.pBits)[0] = 0x001f;  // blue
  ASSERT_EQ(src->UnlockRect(), D3D_OK);
  ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
  EXPECT_EQ(PixelAt(ReadPixels(d), 32, 0, 0), 0xff0000ffu);
  ASSERT_EQ(d->ColorFill(src.get(), nullptr, 0xffff0000), D3D_OK);
  ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
  EXPECT_EQ(PixelAt(ReadPixels(d), 32, 31, 31), 0xffff0000u);
  ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.f, 0);
  ASSERT_EQ(d->GetRenderTargetData(back.get(), src.get()), D3D_OK);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
  ASSERT_EQ(d->UpdateSurface(src.get(), nullptr, back.get(), nullptr), D3D_OK);
  EXPECT_EQ(PixelAt(ReadPixels(d), 32, 5, 5), 0xff00ff00u);
}

// A render target read into a plain surface gives the bytes the surface's format encodes, for
// the 32-bit formats read straight into the surface as for one through the decoded buffer; and
// a surface read into anew is what later copies from it give, not the picture they gave before.
TEST_F(D3D9Copy, GetRenderTargetDataGivesTheEncodedBytesOfEachFormat) {
  auto pattern = [](UINT x, UINT y) -> DWORD { return (x * 16 + y) << 24 | (x * 24) << 16 | (y * 20) << 8 | 0x57; };
  ComPtr<IDirect3DSurface9> picture(Plain(8, 8, D3DFMT_A8R8G8B8, 0));
  D3DLOCKED_RECT lr;
  ASSERT_EQ(picture->LockRect(&lr, nullptr, 0), D3D_OK);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x)
      reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = pattern(x, y);
  ASSERT_EQ(picture->UnlockRect(), D3D_OK);
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4}) {
    SCOPED_TRACE(f);
    ComPtr<IDirect3DSurface9> rt;
    ASSERT_EQ(d->CreateRenderTarget(8, 8, f, D3DMULTISAMPLE_NONE, 0, TRUE, &rt, nullptr), D3D_OK);
    ComPtr<IDirect3DSurface9> copy(Plain(8, 8, f, 0xff0000ff));
    // Copied to the target twice, so that the surface's pixels are held as a GL copy.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(d->UpdateSurface(copy.get(), nullptr, rt.get(), nullptr), D3D_OK);
    ASSERT_EQ(d->UpdateSurface(picture.get(), nullptr, rt.get(), nullptr), D3D_OK);
    ASSERT_EQ(d->GetRenderTargetData(rt.get(), copy.get()), D3D_OK);
    const UINT bpp = FormatBitsPerPixel(f) / 8;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 8; ++x) {
        const DWORD source = pattern(x, y);
        BYTE want[4] = {};
        ASSERT_TRUE(EncodeImage(f, &source, 1, 1, want, sizeof want));
        EXPECT_EQ(std::memcmp(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * bpp, want, bpp), 0)
            << x << "," << y;
      }
    std::vector<DWORD> want(8 * 8);
    DecodeImage(f, static_cast<const BYTE*>(lr.pBits), lr.Pitch, 8, 8, want.data());
    ASSERT_EQ(copy->UnlockRect(), D3D_OK);
    d->ColorFill(rt.get(), nullptr, 0xff000000);
    ASSERT_EQ(d->UpdateSurface(copy.get(), nullptr, rt.get(), nullptr), D3D_OK);
    EXPECT_EQ(ReadPixels(d, rt.get()), want) << "the pixels read, copied back";
  }
}

// A fill of part of a 16-bit target holds the colour as 5-6-5 does and leaves the rest.
TEST_F(D3D9Copy, ColorFillOfATargetRectangleRoundsTheColourToItsFormat) {
  RECT r = {3, 5, 9, 7};
  ASSERT_EQ(d->ColorFill(back.get(), &r, 0xff123456), D3D_OK);
  auto px = ReadPixels(d);
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 32; ++x) {
      bool inside = x >= 3 && x < 9 && y >= 5 && y < 7;
      ASSERT_EQ(PixelAt(px, 32, x, y), inside ? 0xff103452u : 0xff000000u) << x << "," << y;
    }
}

TEST_F(D3D9Copy, StretchRectScalesBetweenTargets) {
  ComPtr<IDirect3DSurface9> rt;
  ASSERT_EQ(d->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &rt, nullptr), D3D_OK);
  d->ColorFill(rt.get(), nullptr, 0xff0000ff);
  RECT dst = {0, 0, 16, 8};
  ASSERT_EQ(d->StretchRect(rt.get(), nullptr, back.get(), &dst, D3DTEXF_POINT), D3D_OK);
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 32, 15, 7), 0xff0000ffu);
  EXPECT_EQ(PixelAt(px, 32, 16, 7), 0xff000000u);
  // A system-memory source goes through the CPU path.
  ComPtr<IDirect3DSurface9> plainDefault;
  ASSERT_EQ(d->CreateOffscreenPlainSurface(2, 2, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &plainDefault, nullptr), D3D_OK);
  d->ColorFill(plainDefault.get(), nullptr, 0xff00ff00);
  RECT dst2 = {20, 20, 24, 24};
  ASSERT_EQ(d->StretchRect(plainDefault.get(), nullptr, back.get(), &dst2, D3DTEXF_LINEAR), D3D_OK);
  EXPECT_EQ(PixelAt(ReadPixels(d), 32, 23, 23), 0xff00ff00u);
}

TEST_F(D3D9Copy, SurfaceDcExposesPixelsUntilRelease) {
  ComPtr<IDirect3DSurface9> s(Plain(4, 2, D3DFMT_R5G6B5, 0xff000000));
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), D3D_OK);
  D3D9DCPixels px;
  ASSERT_TRUE(D3D9GetDCPixels(dc, &px));
  EXPECT_EQ(px.Width, 4u);
  EXPECT_EQ(px.Format, D3DFMT_R5G6B5);
  static_cast<WORD*>(px.pBits)[1] = 0xf800;
  HDC second = nullptr;
  EXPECT_EQ(s->GetDC(&second), D3DERR_INVALIDCALL);  // one DC at a time
  ASSERT_EQ(s->ReleaseDC(dc), D3D_OK);
  EXPECT_FALSE(D3D9GetDCPixels(dc, &px));
  D3DLOCKED_RECT lr;
  s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  EXPECT_EQ(static_cast<WORD*>(lr.pBits)[1], 0xf800);
  s->UnlockRect();
  // On the back buffer the GDI writes reach the render target.
  ASSERT_EQ(back->GetDC(&dc), D3D_OK);
  ASSERT_TRUE(D3D9GetDCPixels(dc, &px));
  static_cast<WORD*>(px.pBits)[0] = 0x07e0;
  back->ReleaseDC(dc);
  EXPECT_EQ(PixelAt(ReadPixels(d), 32, 0, 0), 0xff00ff00u);
  ComPtr<IDirect3DSurface9> a8(Plain(2, 2, D3DFMT_A8, 0));
  EXPECT_EQ(a8->GetDC(&dc), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Copy, CreationChecksArguments) {
  IDirect3DSurface9* s = nullptr;
  EXPECT_EQ(d->CreateOffscreenPlainSurface(4, 4, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &s, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(d->CreateOffscreenPlainSurface(0, 4, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &s, nullptr), D3DERR_INVALIDCALL);
  IDirect3DTexture9* tex = nullptr;
  EXPECT_EQ(d->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
  IDirect3DIndexBuffer9* ib = nullptr;
  EXPECT_EQ(d->CreateIndexBuffer(16, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
  D3DLOCKED_RECT lr;
  ComPtr<IDirect3DSurface9> p(Plain(8, 8, D3DFMT_X8R8G8B8, 0));
  RECT bad = {4, 4, 9, 5};
  EXPECT_EQ(p->LockRect(&lr, &bad, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Copy, CubeFaceRenderTargetAndFloatFormats) {
  ComPtr<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(d->CreateCubeTexture(8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> face, old;
  cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &face);
  d->GetRenderTarget(0, &old);
  ASSERT_EQ(d->SetRenderTarget(0, face.get()), D3D_OK);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ffff, 1.f, 0);
  d->SetRenderTarget(0, old.get());
  EXPECT_EQ(PixelAt(ReadPixels(d, face.get()), 8, 3, 3), 0xff00ffffu);
  // Float formats convert on lock: a half-float texel written as 0.5 reads back as 128.
  ComPtr<IDirect3DTexture9> f16;
  ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, D3DFMT_A16B16G16R16F, D3DPOOL_MANAGED, &f16, nullptr), D3D_OK);
  D3DLOCKED_RECT lr;
  f16->LockRect(0, &lr, nullptr, 0);
  WORD* h = static_cast<WORD*>(lr.pBits);
  h[0] = 0x3800;  // 0.5 red
  h[1] = 0;
  h[2] = 0x3c00;  // 1.0 blue
  h[3] = 0x3c00;
  f16->UnlockRect(0);
  ComPtr<IDirect3DSurface9> level;
  f16->GetSurfaceLevel(0, &level);
  ComPtr<IDirect3DSurface9> argb(Plain(1, 1, D3DFMT_A8R8G8B8, 0));
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(argb.get(), nullptr, nullptr, level.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3D_OK);
  argb->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  EXPECT_EQ(*static_cast<DWORD*>(lr.pBits), 0xff8000ffu);
  argb->UnlockRect();
}

}  // namespace

namespace {

// Bytes of a 256 x 256 rectangle of the format in which the 16-bit formats hold each of their
// 65536 values once and the 32-bit ones every byte value in every channel (junk in X8's
// unused byte included).
std::vector<BYTE> EveryValue(D3DFORMAT f) {
  const UINT bpp = FormatBitsPerPixel(f) / 8;
  std::vector<BYTE> bytes(256 * 256 * bpp);
  for (UINT i = 0; i < 256 * 256; ++i) {
    const DWORD v = bpp == 2 ? i : (i * 2654435761u) ^ (i >> 3);
    std::memcpy(&bytes[i * bpp], &v, bpp);
  }
  return bytes;
}

void WriteRows(const D3DLOCKED_RECT& lr, const std::vector<BYTE>& bytes, UINT rowBytes) {
  for (UINT y = 0; y < 256; ++y)
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &bytes[y * rowBytes], rowBytes);
}

std::vector<DWORD> Decoded(D3DFORMAT f, const std::vector<BYTE>& bytes) {
  std::vector<DWORD> px(256 * 256);
  DecodeImage(f, bytes.data(), static_cast<INT>(256 * (FormatBitsPerPixel(f) / 8)), 256, 256, px.data());
  return px;
}

}  // namespace

// What a lock writes reaches GL as the format decodes it, bit for bit, whether it goes up as
// the format holds it or converted: for a locked back buffer and for a texture level drawn
// texel for texel.
TEST(D3D9SurfaceUpload, LockedPixelsReachGlAsTheFormatDecodesThem) {
  const D3DFORMAT formats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8,
                               D3DFMT_A8R8G8B8};
  for (D3DFORMAT f : formats) {
    const std::vector<BYTE> bytes = EveryValue(f);
    const UINT rowBytes = 256 * (FormatBitsPerPixel(f) / 8);
    const std::vector<DWORD> expected = Decoded(f, bytes);
    D3DLOCKED_RECT lr;
    if (f != D3DFMT_A4R4G4B4) {  // not a back-buffer format
      TestDevice t;
      ASSERT_TRUE(MakeDevice(t, 256, 256, f, false)) << f;
      ComPtr<IDirect3DSurface9> back;
      t.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
      ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_DISCARD), D3D_OK) << f;
      WriteRows(lr, bytes, rowBytes);
      ASSERT_EQ(back->UnlockRect(), D3D_OK);
      const std::vector<DWORD> got = ReadPixels(t.device.get());
      size_t off = 0;
      for (size_t i = 0; i < got.size(); ++i) off += got[i] != expected[i];
      EXPECT_EQ(off, 0u) << "back buffer " << f << ": first " << std::hex << got[1] << " for " << expected[1];
    }
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 256, 256, D3DFMT_A8R8G8B8, false));
    IDirect3DDevice9* d = t.device.get();
    ComPtr<IDirect3DTexture9> tex;
    ASSERT_EQ(d->CreateTexture(256, 256, 1, 0, f, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK) << f;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    WriteRows(lr, bytes, rowBytes);
    tex->UnlockRect(0);
    struct Vertex {
      float x, y, z, rhw, u, v;
    };
    // Pixel centres of Direct3D lie on whole coordinates: the quad's edges half a pixel out.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0}, {255.5f, -0.5f, 0.5f, 1, 1, 0},
                            {-0.5f, 255.5f, 0.5f, 1, 0, 1}, {255.5f, 255.5f, 0.5f, 1, 1, 1}};
    d->SetTexture(0, tex.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    d->BeginScene();
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    d->EndScene();
    const std::vector<DWORD> got = ReadPixels(d);
    size_t off = 0;
    for (size_t i = 0; i < got.size(); ++i) off += got[i] != expected[i];
    EXPECT_EQ(off, 0u) << "texture " << f << ": first " << std::hex << got[1] << " for " << expected[1];
  }
}

namespace {

// The 16-bit formats that the back buffer locks encode in loops of their own: the same words as
// the per-pixel encoder, rows kept apart by the pitch.
TEST(D3D9PixelEncode, SixteenBitImagesMatchThePixelEncoder) {
  std::vector<DWORD> argb;
  for (DWORD i = 0; i < 3 * 257; ++i) argb.push_back(0x01000193u * i ^ (i << 13) ^ 0x80FF00FFu * (i & 1));
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
    const UINT w = 257, h = 3;
    const INT pitch = 2 * w + 6;
    std::vector<BYTE> image(static_cast<size_t>(pitch) * h, 0xAB);
    ASSERT_TRUE(EncodeImage(f, argb.data(), w, h, image.data(), pitch));
    for (UINT y = 0; y < h; ++y) {
      for (UINT x = 0; x < w; ++x) {
        BYTE want[2];
        EncodePixel(f, argb[y * w + x], want);
        ASSERT_EQ(std::memcmp(&image[y * pitch + 2 * x], want, 2), 0) << f << " " << x << " " << y;
      }
      for (INT k = 2 * w; k < pitch; ++k) EXPECT_EQ(image[y * pitch + k], 0xAB) << "the pitch's tail stays";
    }
  }
}

// R5G6B5, the back buffer's format, in the loops a lock of the screen runs (eight pixels at a
// time, then the row's rest): every 16-bit word decodes as the per-pixel decoder gives it, in
// A8R8G8B8 and in GL's RGBA byte order, and encodes back to itself; colours of every channel
// value encode as the per-pixel encoder cuts them, whatever their alpha; rows are kept apart by
// the pitch.
TEST(D3D9PixelEncode, BackBufferRowsMatchThePixelCoder) {
  auto toRgba = [](DWORD argb) {
    return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
  };
  const UINT w = 257, h = 255;  // 65535 words, rows of a width eight does not divide
  const INT pitch = 2 * w + 6;
  std::vector<BYTE> words(static_cast<size_t>(pitch) * h, 0xAB);
  for (UINT i = 0; i < w * h; ++i) {
    const WORD v = static_cast<WORD>(i + 1);  // 1..65535, and 0 below
    std::memcpy(&words[(i / w) * pitch + 2 * (i % w)], &v, 2);
  }
  std::memset(&words[0], 0, 2);
  std::vector<DWORD> argb(static_cast<size_t>(w) * h), rgba(argb.size());
  ASSERT_TRUE(DecodeImage(D3DFMT_R5G6B5, words.data(), pitch, w, h, argb.data()));
  Decode565ToRgba(words.data(), pitch, w, h, rgba.data());
  for (UINT y = 0; y < h; ++y) {
    for (UINT x = 0; x < w; ++x) {
      const DWORD want = DecodePixel(D3DFMT_R5G6B5, &words[y * pitch + 2 * x]);
      ASSERT_EQ(argb[y * w + x], want) << x << " " << y;
      ASSERT_EQ(rgba[y * w + x], toRgba(want)) << x << " " << y;
    }
  }
  std::vector<BYTE> back(words.size(), 0xAB), backRgba(words.size(), 0xAB);
  ASSERT_TRUE(EncodeImage(D3DFMT_R5G6B5, argb.data(), w, h, back.data(), pitch));
  Encode565FromRgba(rgba.data(), w, h, backRgba.data(), pitch);
  EXPECT_EQ(back, words) << "decoded words encode back to themselves, the pitch's tails untouched";
  EXPECT_EQ(backRgba, words);

  // Colours with every value in each channel, and alphas that the format drops.
  std::vector<DWORD> colours;
  for (DWORD i = 0; i < w * 3; ++i) colours.push_back(((i * 0x9Eu) << 24) | ((i & 255) << 16) | ((255 - i % 256) << 8) | ((i * 7) & 255));
  std::vector<BYTE> cut(static_cast<size_t>(pitch) * 3, 0xAB), cutRgba(cut.size(), 0xAB);
  std::vector<DWORD> coloursRgba;
  for (DWORD c : colours) coloursRgba.push_back(toRgba(c));
  ASSERT_TRUE(EncodeImage(D3DFMT_R5G6B5, colours.data(), w, 3, cut.data(), pitch));
  Encode565FromRgba(coloursRgba.data(), w, 3, cutRgba.data(), pitch);
  for (UINT y = 0; y < 3; ++y) {
    for (UINT x = 0; x < w; ++x) {
      BYTE want[2];
      EncodePixel(D3DFMT_R5G6B5, colours[y * w + x], want);
      ASSERT_EQ(std::memcmp(&cut[y * pitch + 2 * x], want, 2), 0) << x << " " << y;
      ASSERT_EQ(std::memcmp(&cutRgba[y * pitch + 2 * x], want, 2), 0) << x << " " << y;
    }
    for (INT k = 2 * w; k < pitch; ++k) {
      EXPECT_EQ(cut[y * pitch + k], 0xAB);
      EXPECT_EQ(cutRgba[y * pitch + k], 0xAB);
    }
  }
}

}  // namespace

// A texture level gives back in every lock the bytes last written to it, whether the back end
// keeps a CPU copy of the level or reads GL's texels back: a fresh level reads as zero bytes,
// a lock of part of it shows that part and a write there changes it alone.
TEST(D3D9SurfaceUpload, TextureLevelLocksGiveBackTheBytesWritten) {
  const D3DFORMAT formats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8,
                               D3DFMT_A8R8G8B8};
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 256, 256, D3DFMT_A8R8G8B8, false));
  IDirect3DDevice9* d = t.device.get();
  for (D3DFORMAT f : formats) {
    const UINT bpp = FormatBitsPerPixel(f) / 8, rowBytes = 256 * bpp;
    ComPtr<IDirect3DTexture9> tex;
    ASSERT_EQ(d->CreateTexture(256, 256, 2, 0, f, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK) << f;
    auto readLevel = [&](UINT level, UINT side) {
      D3DLOCKED_RECT lr;
      EXPECT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
      std::vector<BYTE> out(static_cast<size_t>(side) * side * bpp);
      for (UINT y = 0; y < side; ++y)
        std::memcpy(&out[y * side * bpp], static_cast<const BYTE*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch,
                    side * bpp);
      tex->UnlockRect(level);
      return out;
    };
    EXPECT_EQ(readLevel(1, 128), std::vector<BYTE>(128 * 128 * bpp, 0)) << "fresh level, " << f;

    std::vector<BYTE> bytes = EveryValue(f);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    WriteRows(lr, bytes, rowBytes);
    tex->UnlockRect(0);
    EXPECT_EQ(readLevel(0, 256), bytes) << "whole level, " << f;

    // A read-only lock of a rectangle shows its bytes.
    const RECT rc = {3, 5, 70, 9};
    ASSERT_EQ(tex->LockRect(0, &lr, &rc, D3DLOCK_READONLY), D3D_OK);
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      BYTE* row = static_cast<BYTE*>(lr.pBits) + static_cast<size_t>(y - rc.top) * lr.Pitch;
      EXPECT_EQ(std::memcmp(row, &bytes[y * rowBytes + rc.left * bpp], (rc.right - rc.left) * bpp), 0) << f;
    }
    tex->UnlockRect(0);

    // A written rectangle changes there alone.
    ASSERT_EQ(tex->LockRect(0, &lr, &rc, 0), D3D_OK);
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      BYTE* row = static_cast<BYTE*>(lr.pBits) + static_cast<size_t>(y - rc.top) * lr.Pitch;
      for (LONG x = 0; x < (rc.right - rc.left) * static_cast<LONG>(bpp); ++x) {
        row[x] ^= 0x21;
        bytes[y * rowBytes + rc.left * bpp + x] ^= 0x21;
      }
    }
    tex->UnlockRect(0);
    EXPECT_EQ(readLevel(0, 256), bytes) << "after a lock of a rectangle, " << f;
  }
}
