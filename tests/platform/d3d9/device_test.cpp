// Device creation, clearing, back-buffer locks and the adapter queries of the stand-in.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

// D3D_SDK_VERSION is 32 for Direct3D 9, so 31 stands for a caller built against other headers and
// gets a null pointer instead of an interface.
TEST(D3D9Device, CreateRejectsWrongSdkVersion) { EXPECT_EQ(Direct3DCreate9(31), nullptr); }

TEST(D3D9Device, AdapterListsSixteenAndThirtyTwoBitModes) {
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  ASSERT_TRUE(d3d);
  EXPECT_EQ(d3d->GetAdapterCount(), 1u);
  // The three sizes must turn up under both formats, so the flags start again for each one. The
  // order of the modes and any further sizes are left open.
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
    bool has800 = false, has1024 = false, has1280x768 = false;
    for (UINT i = 0; i < d3d->GetAdapterModeCount(0, f); ++i) {
      D3DDISPLAYMODE m;
      ASSERT_EQ(d3d->EnumAdapterModes(0, f, i, &m), D3D_OK);
      EXPECT_EQ(m.Format, f);
      has800 |= m.Width == 800 && m.Height == 600;
      has1024 |= m.Width == 1024 && m.Height == 768;
      has1280x768 |= m.Width == 1280 && m.Height == 768;
    }
    EXPECT_TRUE(has800 && has1024 && has1280x768) << f;
  }
  // A8R8G8B8 is a back-buffer format, not a display format, so it lists no modes even though
  // X8R8G8B8 does.
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D16), D3D_OK);
  // A colour format asked for as a depth-stencil surface must be refused, or a caller probing for
  // depth formats would pick one that cannot work.
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                   D3DFMT_R5G6B5),
            D3DERR_NOTAVAILABLE);
}

TEST(D3D9Device, CapsOfferTheFixedFunctionPipeline) {
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  ASSERT_TRUE(d3d);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
  EXPECT_EQ(caps.MaxActiveLights, 8u);
  EXPECT_TRUE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
  EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX);
}

TEST(D3D9Device, ClearFillsTheViewportOnly) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 64, 48));
  IDirect3DDevice9* d = t.device.get();
  // This clear runs before SetViewport, so it reaches the whole target and gives the background
  // that the later checks compare with.
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030, 1.f, 0), D3D_OK);
  // X 8, Y 4, width 16 and height 8 cover columns 8 to 23 and rows 4 to 11.
  D3DVIEWPORT9 vp = {8, 4, 16, 8, 0.f, 1.f};
  ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.f, 0), D3D_OK);
  D3DRECT rect = {30, 30, 40, 40};  // outside the viewport: clipped away
  ASSERT_EQ(d->Clear(1, &rect, D3DCLEAR_TARGET, 0xff00ff00, 1.f, 0), D3D_OK);
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 64, 0, 0), 0xff102030u);
  EXPECT_EQ(PixelAt(px, 64, 8, 4), 0xffff0000u);
  // (23, 11) is the last pixel inside the viewport. The next two checks step one column right and
  // one row below it, so an edge that is off by one fails here.
  EXPECT_EQ(PixelAt(px, 64, 23, 11), 0xffff0000u);
  EXPECT_EQ(PixelAt(px, 64, 24, 11), 0xff102030u);
  EXPECT_EQ(PixelAt(px, 64, 8, 12), 0xff102030u);
  // (35, 35) lies inside the green rectangle, so it keeps the background only if that clear was
  // clipped.
  EXPECT_EQ(PixelAt(px, 64, 35, 35), 0xff102030u);
}

TEST(D3D9Device, SixteenBitBackBufferLocksAsR5G6B5) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 16, D3DFMT_R5G6B5));
  IDirect3DDevice9* d = t.device.get();
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.f, 0), D3D_OK);
  ComPtr<IDirect3DSurface9> back;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
  D3DLOCKED_RECT lr;
  // Right and bottom are exclusive: the lock covers columns 4 to 7 of rows 2 and 3, and pBits
  // points at pixel (4, 2), which row[0] therefore names.
  RECT r = {4, 2, 8, 4};
  ASSERT_EQ(back->LockRect(&lr, &r, 0), D3D_OK);
  auto* row = static_cast<WORD*>(lr.pBits);
  EXPECT_EQ(row[0], 0xf800);                      // red in 5-6-5
  row[0] = 0x07e0;                                // green written by the 2D code
  ASSERT_EQ(back->UnlockRect(), D3D_OK);
  // The first unlock ended the lock, so a second one has nothing to end and must fail.
  EXPECT_EQ(back->UnlockRect(), D3DERR_INVALIDCALL);
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 32, 4, 2), 0xff00ff00u);
  // The neighbour inside the locked rectangle was not written, so it must come back from the
  // unlock still red.
  EXPECT_EQ(PixelAt(px, 32, 5, 2), 0xffff0000u);
  EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// A rectangle lock of a render target sees exactly the pixels of that rectangle, at the rows and
// columns it starts from, and its unlock changes only what was written.
TEST(D3D9Device, RectangleLockOfBackBufferReadsAndWritesThatRectangle) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 16, D3DFMT_X8R8G8B8));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DSurface9> back;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // Red grows with x up to 31 * 8 = 248 and green with y up to 15 * 16 = 240, so no channel
  // overflows and no two pixels are alike: a shifted or flipped row cannot pass.
  auto pattern = [](UINT x, UINT y) -> DWORD { return 0xff000000 | (x * 8) << 16 | (y * 16) << 8 | 0x40; };
  std::vector<DWORD> px(32 * 16);
  for (UINT y = 0; y < 16; ++y)
    for (UINT x = 0; x < 32; ++x) px[y * 32 + x] = pattern(x, y);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // Rows are copied one at a time because Pitch may be larger than the 128 bytes of a row.
  for (UINT y = 0; y < 16; ++y)
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &px[y * 32], 32 * 4);
  ASSERT_EQ(back->UnlockRect(), D3D_OK);

  RECT r = {5, 3, 9, 7};
  ASSERT_EQ(back->LockRect(&lr, &r, 0), D3D_OK);
  auto row = [&](UINT y) { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch); };
  // The top byte of X8R8G8B8 has no defined value in a lock, so it is forced to 0xff before
  // comparing. The first pixel must be pattern(5, 3), which is 0xff283040.
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(row(y)[x] | 0xff000000, pattern(5 + x, 3 + y)) << x << "," << y;
  // Row 1, column 2 of the rectle is pixel (5 + 2, 3 + 1) = (7, 4) of the surface, the one changed
  // in px below.
  row(1)[2] = 0xff123456;
  ASSERT_EQ(back->UnlockRect(), D3D_OK);
  px[4 * 32 + 7] = 0xff123456;
  // Comparing the whole picture also catches an unlock that disturbs pixels outside the rectangle.
  EXPECT_EQ(ReadPixels(d), px);
}

TEST(D3D9Device, BackBufferWithoutLockableFlagRefusesLock) {
  TestDevice t;
  t.d3d.p = Direct3DCreate9(D3D_SDK_VERSION);
  // Zeroing leaves Flags at 0, so D3DPRESENTFLAG_LOCKABLE_BACKBUFFER is not set. The test rests on
  // that, which is why it fills the parameters itself.
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 16;
  pp.BackBufferHeight = 16;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  ASSERT_EQ(t.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &t.device.p),
            D3D_OK);
  ComPtr<IDirect3DSurface9> back;
  t.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DLOCKED_RECT lr;
  EXPECT_EQ(back->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
}

}  // namespace
