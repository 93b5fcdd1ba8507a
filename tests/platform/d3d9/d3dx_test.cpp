// D3DX over the stand-in: image files in and out, surface loads with colour keys, fills, sprites,
// Big5 text through ID3DXFont, the refused shader entry points and the DirectX helper texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/dxerr.h"
#include "platform/d3d9/pixel_format.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/big5.h"
#include "tests/support/largest_allocation.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::Big5;
using wq7::test::LargestAllocation;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// Each test gets its own 64x64 device, already cleared to opaque black with depth 1, so tests that
// read the back buffer can expect 0xff000000 wherever they drew nothing. Texture() and Pixels()
// are the two ends of most tests: one turns a list of A8R8G8B8 values into a texture, the other
// turns a texture back into such a list.
class D3DX : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps googletest from running the test body, so the bodies use d
    // without checking it.
    ASSERT_TRUE(MakeDevice(t, 64, 64));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
  }
  // A managed A8R8G8B8 texture holding the given pixels.
  IDirect3DTexture9* Texture(UINT w, UINT h, const std::vector<DWORD>& px, D3DFORMAT f = D3DFMT_A8R8G8B8) {
    // The reference made here passes to the caller, who has to release it; the tests do so by
    // wrapping the result in a ComPtr.
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, 1, 0, f, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* s = nullptr;
    tex->GetSurfaceLevel(0, &s);
    // Plain memory carries no size of its own, so the load needs this rectangle and the pitch w *
    // 4. The pixels are passed as A8R8G8B8 whatever f is, and the load converts them, which is how
    // the DXT1 test gets its blocks. px must hold w * h values.
    RECT r = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, px.data(), D3DFMT_A8R8G8B8, w * 4, nullptr, &r,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    s->Release();
    return tex;
  }
  // Reads level 0 as tightly packed rows, pixel (x, y) at y * Width + x. Going through an A8R8G8B8
  // copy in system memory lets one reader serve textures of other formats, compressed ones too.
  std::vector<DWORD> Pixels(IDirect3DTexture9* tex) {
    ComPtr<IDirect3DSurface9> s;
    tex->GetSurfaceLevel(0, &s);
    D3DSURFACE_DESC desc;
    s->GetDesc(&desc);
    ComPtr<IDirect3DSurface9> copy;
    d->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(copy.get(), nullptr, nullptr, s.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    D3DLOCKED_RECT lr;
    copy->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    std::vector<DWORD> px(desc.Width * desc.Height);
    // Copied row by row because the pitch of a locked surface may be larger than the row's own
    // bytes.
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&px[y * desc.Width], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, desc.Width * 4);
    copy->UnlockRect();
    return px;
  }
  TestDevice t;
  // Borrowed from t, which owns the device; valid only while t lives.
  IDirect3DDevice9* d = nullptr;
};

// Row by row: red, green, then blue, half-transparent white. Only the last pixel has an alpha
// below 255, so it alone shows whether a file format kept alpha.
const std::vector<DWORD> kQuad = {0xffff0000, 0xff00ff00, 0xff0000ff, 0x80ffffff};

TEST_F(D3DX, SavedFilesLoadBackWithInfoForEachFormat) {
  TempDir dir;
  // The relative file names below resolve inside the temporary directory. Declared after dir, so
  // it is destroyed before the directory object is.
  ScopedCurrentDir cd(dir.path());
  ComPtr<IDirect3DTexture9> src(Texture(2, 2, kQuad));
  struct Case {
    D3DXIMAGE_FILEFORMAT format;
    const char* name;
    // False where the format comes back opaque: the 0x80ffffff pixel is then expected as
    // 0xffffffff.
    bool alpha;
    bool lossy;
  } cases[] = {{D3DXIFF_PNG, "Pic\\a.png", true, false},
               {D3DXIFF_BMP, "a.bmp", false, false},
               {D3DXIFF_TGA, "a.tga", true, false},
               {D3DXIFF_DDS, "a.dds", true, false},
               {D3DXIFF_JPG, "a.jpg", false, true},
               {D3DXIFF_HDR, "a.hdr", false, true}};
  // Has to exist before the loop, since the PNG case names a file in it; that name uses a
  // backslash, so the save, the query and the load must all take it as a directory separator.
  std::filesystem::create_directory(dir / "Pic");
  for (const Case& c : cases) {
    ASSERT_EQ(D3DXSaveTextureToFileA(c.name, c.format, src.get(), nullptr), D3D_OK) << c.name;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileA(c.name, &info), D3D_OK) << c.name;
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.ImageFileFormat, c.format);
    ComPtr<IDirect3DTexture9> back;
    // The NONPOW2 sizes keep the file's own 2x2, and the fixed A8R8G8B8 format with no filter
    // means a changed pixel can only come from the file's round trip.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(d, c.name, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                           nullptr, nullptr, &back),
              D3D_OK)
        << c.name;
    if (c.lossy) continue;  // JPEG blurs a 2x2 picture; HDR drops alpha and rounds
    auto px = Pixels(back.get());
    EXPECT_EQ(px[0], 0xffff0000u) << c.name;
    // The first pixel of the second row: it would be red if the rows came back upside down, an
    // easy slip with formats such as BMP that can store the bottom row first.
    EXPECT_EQ(px[2], 0xff0000ffu) << c.name;
    EXPECT_EQ(px[3], c.alpha ? 0x80ffffffu : 0xffffffffu) << c.name;
  }
}

TEST_F(D3DX, TextureFromMemoryScalesToPowerOfTwoAndBuildsMips) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  ComPtr<IDirect3DTexture9> src(Texture(2, 2, kQuad));
  ASSERT_EQ(D3DXSaveTextureToFileA("q.png", D3DXIFF_PNG, src.get(), nullptr), D3D_OK);
  std::string bytes = dir.Read("q.png");
  ComPtr<IDirect3DTexture9> tex;
  D3DXIMAGE_INFO info;
  // Asks for 8x4 from a 2x2 file, with a full mip chain (D3DX_DEFAULT) and the format left to the
  // file (D3DFMT_UNKNOWN). The point filter makes each source texel a block 4 wide and 2 high, so
  // the colours stay exact.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(d, bytes.data(), static_cast<UINT>(bytes.size()), 8, 4, D3DX_DEFAULT,
                                                0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                                D3DX_FILTER_BOX, 0, &info, nullptr, &tex),
            D3D_OK);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(tex->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  auto px = Pixels(tex.get());
  EXPECT_EQ(px[0], 0xffff0000u);
  // The end of the top row: 7 * 2 / 8 = 1, the green source column. Row 3 below gives 3 * 2 / 4 =
  // 1, the blue source row.
  EXPECT_EQ(px[7], 0xff00ff00u);
  EXPECT_EQ(px[3 * 8], 0xff0000ffu);
}

// The scaling every surface load and mip level goes through, written out the plain way: a
// point filter takes the texel at the scaled position; any other filter averages each channel
// over the footprint [x * w / dw, max(that + 1, (x + 1) * w / dw)) in both directions, rounded.
std::vector<DWORD> ReferenceScale(const std::vector<DWORD>& src, UINT w, UINT h, UINT dw, UINT dh, bool point) {
  // All four sizes must be at least 1, and src must hold w * h pixels.
  std::vector<DWORD> out(dw * dh);
  for (UINT y = 0; y < dh; ++y)
    for (UINT x = 0; x < dw; ++x) {
      if (point) {
        // Integer division rounds down: going from 2 to 8 wide, x = 3 reads column 0 and x = 4
        // reads column 1.
        out[y * dw + x] = src[(y * h / dh) * w + x * w / dw];
        continue;
      }
      // From 5 to 2 wide the footprints are [0, 2) and [2, 5): uneven, but without gap or overlap.
      // When enlarging, (x + 1) * w / dw can equal x0; the max then still takes one texel, which
      // also keeps n from being 0 in the division below.
      const UINT x0 = x * w / dw, x1 = std::max(x0 + 1, (x + 1) * w / dw);
      const UINT y0 = y * h / dh, y1 = std::max(y0 + 1, (y + 1) * h / dh);
      // One sum per 8-bit channel, so nothing carries between channels. The largest case here,
      // 64x64 into one pixel, sums to at most 4096 * 255 = 1044480, well within a DWORD.
      DWORD sum[4] = {}, n = 0;
      for (UINT sy = y0; sy < y1; ++sy)
        for (UINT sx = x0; sx < x1; ++sx, ++n)
          for (int k = 0; k < 4; ++k) sum[k] += (src[sy * w + sx] >> (8 * k)) & 255;
      DWORD c = 0;
      // Adding n / 2 first rounds to nearest, halves up: a sum of 3 over 2 texels gives (3 + 1) /
      // 2 = 2. All-255 input still gives 255, so the shifted value stays within its own byte.
      for (int k = 0; k < 4; ++k) c |= ((sum[k] + n / 2) / n) << (8 * k);
      out[y * dw + x] = c;
    }
  return out;
}

// Pixels in which every channel of every texel differs, extremes included, so that a sum or a
// rounding that carries into the next channel shows.
std::vector<DWORD> Scrambled(UINT w, UINT h) {
  std::vector<DWORD> px(w * h);
  // The seed depends only on the size, so a failing case shows the same pixels on every run while
  // different sizes get different ones.
  DWORD state = 12345u + w * 31u + h;
  for (DWORD& c : px) {
    state = state * 1664525u + 1013904223u;
    c = state;
  }
  // Puts the extremes in at every seventh pixel, in turn: index 0 is all zero, 7 all ones, 14 all
  // zero again.
  for (UINT i = 0; i < px.size(); i += 7) px[i] = (i / 7) % 2 ? 0xffffffffu : 0u;
  return px;
}

TEST_F(D3DX, ScaledSurfaceLoadsMatchThePlainFootprintAverage) {
  struct Case {
    UINT w, h, dw, dh;
  } cases[] = {
      {8, 6, 4, 3},    // a halving, as each mip level
      {2, 2, 1, 1},    {5, 3, 2, 1},  {7, 9, 3, 4},  {1, 2, 1, 1}, {2, 1, 1, 1},  // odd and thin
      {9, 7, 4, 3},    {33, 17, 5, 16},                                            // uneven footprints
      {3, 5, 8, 8},    {5, 3, 8, 1},  {1, 1, 7, 3},  {6, 2, 4, 5},                 // enlarged, in one or both
      {64, 64, 1, 1},                                                              // one footprint of all
  };
  // Box, triangle with dither, and linear are all held to the same footprint average; only the
  // exact value D3DX_FILTER_POINT selects the point branch of the reference.
  const DWORD filters[] = {D3DX_FILTER_BOX, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, D3DX_FILTER_LINEAR,
                           D3DX_FILTER_POINT};
  for (const Case& c : cases) {
    const std::vector<DWORD> src = Scrambled(c.w, c.h);
    for (DWORD filter : filters) {
      ComPtr<IDirect3DSurface9> dst;
      // Source and destination are both A8R8G8B8, so scaling is the only thing that can change a
      // value, and the comparison can be exact.
      ASSERT_EQ(d->CreateOffscreenPlainSurface(c.dw, c.dh, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &dst, nullptr), D3D_OK);
      const RECT r = {0, 0, static_cast<LONG>(c.w), static_cast<LONG>(c.h)};
      ASSERT_EQ(D3DXLoadSurfaceFromMemory(dst.get(), nullptr, nullptr, src.data(), D3DFMT_A8R8G8B8, c.w * 4, nullptr, &r,
                                          filter, 0),
                D3D_OK);
      D3DLOCKED_RECT lr;
      ASSERT_EQ(dst->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
      std::vector<DWORD> got(c.dw * c.dh);
      for (UINT y = 0; y < c.dh; ++y)
        std::memcpy(&got[y * c.dw], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, c.dw * 4);
      dst->UnlockRect();
      EXPECT_EQ(got, ReferenceScale(src, c.w, c.h, c.dw, c.dh, filter == D3DX_FILTER_POINT))
          << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh << ", filter " << filter;
    }
  }
}

TEST_F(D3DX, MipLevelsAreBoxReductionsOfTheLevelAbove) {
  // 14x10, 7x5 (a halving), then odd sizes: 3x2, 1x1, each from the one above.
  const std::vector<DWORD> top = Scrambled(14, 10);
  ComPtr<IDirect3DTexture9> src(Texture(14, 10, top));
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  // The source texture has one level, so the file holds only the top picture and the load below
  // has to build the other three. DDS keeps the pixels exactly, which the comparison at level 0
  // relies on.
  ASSERT_EQ(D3DXSaveTextureToFileA("m.dds", D3DXIFF_DDS, src.get(), nullptr), D3D_OK);
  std::string bytes = dir.Read("m.dds");
  ComPtr<IDirect3DTexture9> tex;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(d, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT_NONPOW2,
                                                D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                D3DX_FILTER_NONE, D3DX_FILTER_BOX, 0, nullptr, nullptr, &tex),
            D3D_OK);
  ASSERT_EQ(tex->GetLevelCount(), 4u);
  std::vector<DWORD> want = top;
  UINT w = 14, h = 10;
  for (UINT level = 0; level < 4; ++level) {
    ComPtr<IDirect3DSurface9> s;
    ASSERT_EQ(tex->GetSurfaceLevel(level, &s), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(s->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<DWORD> got(w * h);
    for (UINT y = 0; y < h; ++y) std::memcpy(&got[y * w], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, w * 4);
    s->UnlockRect();
    EXPECT_EQ(got, want) << "level " << level;
    // Each side halves rounding down, but not below 1: 7x5 becomes 3x2, then 1x1. From 7 to 3 the
    // footprints are [0, 2), [2, 4) and [4, 7), so the last column averages three texels.
    const UINT nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    // Reduced from the level just checked, not from the top: each level is rounded to whole bytes,
    // so a reduction straight from the top could differ in the last bit.
    want = ReferenceScale(want, w, h, nw, nh, false);
    w = nw;
    h = nh;
  }
}

TEST_F(D3DX, ColourKeyMakesMatchingPixelsTransparentBlack) {
  std::vector<DWORD> src = {0xff00ff00, 0xff123456, 0xff00ff00, 0xff00ff00};
  ComPtr<IDirect3DSurface9> dst;
  d->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &dst, nullptr);
  // White beforehand, so that every zero found below must have been written by the load.
  d->ColorFill(dst.get(), nullptr, 0xffffffff);
  RECT sr = {0, 0, 2, 2};
  // Without a filter the source lands unscaled at the top-left; the rest becomes transparent black.
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(dst.get(), nullptr, nullptr, src.data(), D3DFMT_A8R8G8B8, 8, nullptr, &sr,
                                      D3DX_FILTER_NONE, 0xff00ff00),
            D3D_OK);
  D3DLOCKED_RECT lr;
  dst->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  // Points into the locked memory, so it may be used only until UnlockRect.
  auto row = [&](int y) { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch); };
  // A pixel equal to the key loses its colour as well as its alpha: 0xff00ff00 becomes 0, not
  // 0x0000ff00.
  EXPECT_EQ(row(0)[0], 0u);
  EXPECT_EQ(row(0)[1], 0xff123456u);
  // Column 3 lies outside the 2x2 source, so this checks the area beyond it rather than the key.
  EXPECT_EQ(row(0)[3], 0u);
  EXPECT_EQ(row(3)[3], 0u);
  dst->UnlockRect();
}

TEST_F(D3DX, SixteenBitSurfaceLoadsFromThirtyTwoBitSurface) {
  ComPtr<IDirect3DSurface9> src, dst;
  d->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &src, nullptr);
  d->CreateOffscreenPlainSurface(2, 1, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &dst, nullptr);
  D3DLOCKED_RECT lr;
  src->LockRect(&lr, nullptr, 0);
  static_cast<DWORD*>(lr.pBits)[0] = 0xffff0000;
  static_cast<DWORD*>(lr.pBits)[1] = 0xff0000ff;
  src->UnlockRect();
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, nullptr, src.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
  dst->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  // Full red is 31 in the top five bits, 31 << 11 = 0xf800; full blue is 31 in the low five,
  // 0x001f. Swapped channels would exchange the two values.
  EXPECT_EQ(static_cast<WORD*>(lr.pBits)[0], 0xf800);
  EXPECT_EQ(static_cast<WORD*>(lr.pBits)[1], 0x001f);
  dst->UnlockRect();
}

// A 4x3 picture loaded into a rectangle of each kind of destination lands there as the source
// holds it and leaves every pixel around it as it was: a lockable back buffer, a render target
// that cannot be locked (written through a copy), a texture level and a 16-bit render target
// (the last two from a source of their own format, whose bytes are copied).
TEST_F(D3DX, SurfaceLoadIntoARectangleKeepsTheRestOfTheDestination) {
  const UINT kW = 64, kH = 64;
  // A different colour in every pixel of the picture.
  std::vector<DWORD> picture(4 * 3);
  // Red rises by 16 a pixel, two steps of a 5-bit channel, so the twelve pixels still differ in
  // the 16-bit case, where blue values of 0 to 11 mostly merge.
  for (UINT i = 0; i < picture.size(); ++i) picture[i] = 0xff000000 | (i * 16) << 16 | 0x00ff00 | i;
  // Its green is 0 while every picture pixel has green 255, so a picture pixel can't pass for
  // background, nor the other way round.
  const DWORD kBackground = 0xff0000ff;
  auto fillTarget = [&](IDirect3DSurface9* s) { ASSERT_EQ(d->ColorFill(s, nullptr, kBackground), D3D_OK); };
  auto targetPixels = [&](IDirect3DSurface9* s) { return ReadPixels(d, s); };
  // Pixels() wants a texture, so this goes from the level's surface back to the texture that owns
  // it; the ComPtr releases the reference GetContainer adds.
  auto texturePixels = [&](IDirect3DSurface9* s) {
    ComPtr<IDirect3DTexture9> tex;
    s->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&tex));
    return Pixels(tex.get());
  };
  // Returns a maker that runs later, inside the loop. f and lockable are captured by value because
  // these parameters are gone by then.
  auto target = [&](D3DFORMAT f, BOOL lockable) {
    return [&, f, lockable] {
      IDirect3DSurface9* s = nullptr;
      d->CreateRenderTarget(kW, kH, f, D3DMULTISAMPLE_NONE, 0, lockable, &s, nullptr);
      if (s) fillTarget(s);
      return s;
    };
  };
  // The local ComPtr lets go of the texture on return, so the returned surface's reference has to
  // keep it alive until texturePixels asks for the container.
  auto texture = [&] {
    ComPtr<IDirect3DTexture9> tex(Texture(kW, kH, std::vector<DWORD>(kW * kH, kBackground)));
    IDirect3DSurface9* s = nullptr;
    tex->GetSurfaceLevel(0, &s);
    return s;
  };
  struct Case {
    const char* name;
    D3DFORMAT source;
    std::function<IDirect3DSurface9*()> make;
    std::function<std::vector<DWORD>(IDirect3DSurface9*)> read;
  };
  Case cases[] = {
      {"back buffer", D3DFMT_A8R8G8B8,
       [&] {
         IDirect3DSurface9* s = nullptr;
         d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
         fillTarget(s);
         return s;
       },
       targetPixels},
      {"render target that cannot be locked", D3DFMT_A8R8G8B8, target(D3DFMT_X8R8G8B8, FALSE), targetPixels},
      {"texture", D3DFMT_A8R8G8B8, texture, texturePixels},
      {"16-bit render target", D3DFMT_R5G6B5, target(D3DFMT_R5G6B5, TRUE), targetPixels},
  };
  // Right and bottom are exclusive: 4 wide and 3 high, the source's own size, so nothing is
  // scaled. Left and top differ, so mixed-up axes would show.
  const RECT at = {10, 20, 14, 23};
  for (const Case& c : cases) {
    ComPtr<IDirect3DSurface9> src;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(4, 3, c.source, D3DPOOL_SYSTEMMEM, &src, nullptr), D3D_OK);
    RECT whole = {0, 0, 4, 3};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(src.get(), nullptr, nullptr, picture.data(), D3DFMT_A8R8G8B8, 16, nullptr,
                                        &whole, D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<DWORD> held(picture.size());  // the picture as the source holds it
    D3DLOCKED_RECT lr;
    ASSERT_EQ(src->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The expected values come from the source after its own conversion, so what a 16-bit source
    // rounds away isn't counted against the load under test.
    DecodeImage(c.source, static_cast<BYTE*>(lr.pBits), lr.Pitch, 4, 3, held.data());
    src->UnlockRect();

    ComPtr<IDirect3DSurface9> dst(c.make());
    ASSERT_TRUE(dst) << c.name;
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, &at, src.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK)
        << c.name;
    auto px = c.read(dst.get());
    ASSERT_EQ(px.size(), kW * kH) << c.name;
    for (UINT y = 0; y < kH; ++y)
      for (UINT x = 0; x < kW; ++x) {
        bool inside = x >= UINT(at.left) && x < UINT(at.right) && y >= UINT(at.top) && y < UINT(at.bottom);
        // Positions are taken relative to the rectangle: pixel (11, 21) is compared with held[1 *
        // 4 + 1], the sixth picture pixel.
        DWORD want = inside ? held[(y - at.top) * 4 + (x - at.left)] : kBackground;
        ASSERT_EQ(PixelAt(px, kW, x, y), want) << c.name << " at " << x << "," << y;
      }
  }
}

TEST_F(D3DX, MalformedImagesAreRefused) {
  // Exactly the four magic bytes and the 124-byte DDS header, with nothing after it. A 64x64 DXT1
  // picture would need 16 * 16 blocks of 8 bytes, 2048 in all.
  std::string dds(128, '\0');
  std::memcpy(dds.data(), "DDS ", 4);
  DWORD v = 124;
  std::memcpy(dds.data() + 4, &v, 4);
  v = 64;
  std::memcpy(dds.data() + 12, &v, 4);  // 64x64 DXT1 with no pixel data
  std::memcpy(dds.data() + 16, &v, 4);
  // The pixel format flag saying that the four-character code written next to it names the format.
  v = 4;
  std::memcpy(dds.data() + 80, &v, 4);
  std::memcpy(dds.data() + 84, "DXT1", 4);
  ComPtr<IDirect3DTexture9> tex;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(d, dds.data(), static_cast<UINT>(dds.size()), &tex), D3DXERR_INVALIDDATA);
  EXPECT_EQ(tex.get(), nullptr);
  D3DXIMAGE_INFO info;
  // The query succeeds on the same bytes the load refused, because the header alone answers it.
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(dds.data(), static_cast<UINT>(dds.size()), &info), D3D_OK);
  EXPECT_EQ(info.Format, D3DFMT_DXT1);
  const char junk[] = "not an image at all";
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk, sizeof(junk), &info), D3DXERR_INVALIDDATA);
  // A missing file gives D3DERR_INVALIDCALL, unlike unreadable contents, which give
  // D3DXERR_INVALIDDATA; callers can tell the two apart.
  EXPECT_EQ(D3DXGetImageInfoFromFileA("missing.png", &info), D3DERR_INVALIDCALL);
}

// stb_image allocates for a picture's declared size, and for a PNG chunk's declared length,
// before it reads the data: both are checked first.
TEST_F(D3DX, ImagesDeclaringMoreThanTheyCanHoldAreRefusedBeforeDecoding) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  ComPtr<IDirect3DTexture9> src(Texture(2, 2, kQuad));
  ASSERT_EQ(D3DXSaveTextureToFileA("q.png", D3DXIFF_PNG, src.get(), nullptr), D3D_OK);
  const std::string png = dir.Read("q.png");
  // Chunks {u32 big-endian length, type, data, check sum} from byte 8; IHDR first, its width
  // and height at 16 and 20.
  auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  // find() gives the position of the chunk's type; its length field is the four bytes before that.
  const std::size_t idat = png.find("IDAT") - 4;
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;  // written at `at`; at 0 nothing is changed
    bool described;       // the header query answers
    bool loads;
  };
  const Case cases[] = {
      {"the picture as saved", 0, 0, true, true},
      // The header is all there is of the picture (a load then fails for want of its data).
      {"4096 x 4096 pixels", 16, 4096, true, false},
      {"4097 x 4096 pixels", 16, 4097, false, false},
      {"8192 x 2049 pixels", 16, 8192, false, false},
      {"an IDAT chunk of 512 MB", idat, 0x20000000, true, false},
      {"an IDAT chunk one byte past the file", idat, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = png;
    if (c.at == 16) {
      put32(bytes, 16, c.value);
      // 4096 x 4096 is 16777216 pixels and is still described. The two refused sizes lie just
      // above it: 4097 x 4096 is one column more, and 8192 x 2049 is one row more than 8192 x
      // 2048, the same count in another shape.
      put32(bytes, 20, c.value == 8192 ? 2049 : 4096);
    } else if (c.at) {
      // A value of 0 means the length is worked out here: the bytes left after this chunk's length
      // and type fields, plus one. In a file of 100 bytes with idat at 41, 51 are left and 52 is
      // written.
      put32(bytes, c.at, c.value ? c.value : static_cast<std::uint32_t>(png.size() - idat - 8 + 1));
    }
    ComPtr<IDirect3DSurface9> target;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &target, nullptr), D3D_OK);
    std::size_t largest = 0;
    HRESULT hr;
    {
      // The scope holds only the load, so the copy of the file and the target surface don't count
      // towards the largest allocation. It has to be read before the scope closes.
      const LargestAllocation scope;
      hr = D3DXLoadSurfaceFromFileInMemory(target.get(), nullptr, nullptr, bytes.data(), static_cast<UINT>(bytes.size()),
                                           nullptr, D3DX_FILTER_POINT, 0, nullptr);
      largest = scope.Bytes();
    }
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info),
              c.described ? D3D_OK : D3DXERR_INVALIDDATA);
    EXPECT_EQ(hr, c.loads ? D3D_OK : D3DXERR_INVALIDDATA);
    // Refused before stb_image allocated for what the header declares (seen in the sanitizer build).
    if (c.at != 16 || !c.described) EXPECT_LT(largest, std::size_t{1} << 20);
  }
}

TEST_F(D3DX, DxtTexturesDecodeOnLoad) {
  // One 4x4 block of a single colour that 5:6:5 end points hold exactly, so the lossy format still
  // has to return the same red.
  ComPtr<IDirect3DTexture9> tex(Texture(4, 4, std::vector<DWORD>(16, 0xffff0000), D3DFMT_DXT1));
  auto px = Pixels(tex.get());
  EXPECT_EQ(px[5], 0xffff0000u);
}

TEST_F(D3DX, FillTextureCallsBackPerTexel) {
  ComPtr<IDirect3DTexture9> tex;
  d->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  // Captures nothing, which lets it convert to the plain function pointer D3DXFillTexture takes.
  auto fill = [](D3DXVECTOR4* out, const D3DXVECTOR2* coord, const D3DXVECTOR2*, LPVOID) {
    *out = D3DXVECTOR4(coord->x, coord->y, 0.f, 1.f);
  };
  ASSERT_EQ(D3DXFillTexture(tex.get(), fill, nullptr), D3D_OK);
  auto px = Pixels(tex.get());
  // Coordinates are texel centres: x = (0 + 0.5) / 4 = 0.125, and 0.125 * 255 = 31.9 rounds to
  // 0x20; y = 0.5 / 2 = 0.25 gives 63.75, so 0x40.
  EXPECT_EQ(px[0], 0xff204000u);  // (0.125, 0.25)
  EXPECT_EQ(px[7], 0xffdfbf00u);  // (0.875, 0.75)
}

TEST_F(D3DX, SpriteDrawsTintedAndTransformedAndRestoresStates) {
  ComPtr<IDirect3DTexture9> tex(Texture(2, 2, std::vector<DWORD>(4, 0xffffffff)));
  ComPtr<ID3DXSprite> sprite;
  ASSERT_EQ(D3DXCreateSprite(d, &sprite), D3D_OK);
  // Not the device's default cull mode, so the check after End tells a restored state from one
  // merely reset.
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  d->BeginScene();
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 4.f, 4.f, 1.f);
  sprite->SetTransform(&scale);
  D3DXVECTOR3 pos(2.f, 2.f, 0.f);  // lands at (8, 8), 8x8 pixels
  ASSERT_EQ(sprite->Draw(tex.get(), nullptr, nullptr, &pos, 0xff00ff00), D3D_OK);
  RECT half = {0, 0, 1, 2};
  D3DXMATRIX id;
  D3DXMatrixIdentity(&id);
  // Applies only to the draws after it: the first quad must keep its fourfold scale although the
  // batch hasn't ended yet.
  sprite->SetTransform(&id);
  D3DXVECTOR3 pos2(40.f, 40.f, 0.f);
  sprite->Draw(tex.get(), &half, nullptr, &pos2, 0x80ff0000);
  ASSERT_EQ(sprite->End(), D3D_OK);
  d->EndScene();
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 64, 8, 8), 0xff00ff00u);
  EXPECT_EQ(PixelAt(px, 64, 15, 15), 0xff00ff00u);
  EXPECT_EQ(PixelAt(px, 64, 16, 16), 0xff000000u);
  EXPECT_EQ(PixelAt(px, 64, 7, 8), 0xff000000u);
  EXPECT_NEAR(Red(PixelAt(px, 64, 40, 40)), 128, 2);  // half-transparent red over black
  EXPECT_EQ(PixelAt(px, 64, 41, 40), 0xff000000u);   // the source rectangle is one texel wide
  DWORD cull = 0;
  d->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
  // Lost device: the sprite lets go of its state block so Reset can succeed.
  sprite->OnLostDevice();
  tex.reset();
  // Reset may write to the parameters it is given, so it gets a copy and t.pp stays as it was.
  D3DPRESENT_PARAMETERS pp = t.pp;
  EXPECT_EQ(d->Reset(&pp), D3D_OK);
  sprite->OnResetDevice();
}

TEST_F(D3DX, StatesSetAfterBeginHoldForTheBatch) {
  // A white texture under a green tint: modulated (the batch's own state) it is green; with
  // the texture alone selected after Begin it stays white.
  ComPtr<IDirect3DTexture9> tex(Texture(2, 2, std::vector<DWORD>(4, 0xffffffff)));
  ComPtr<ID3DXSprite> sprite;
  ASSERT_EQ(D3DXCreateSprite(d, &sprite), D3D_OK);
  d->BeginScene();
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_DONOTSAVESTATE), D3D_OK);
  // Selects the texture and ignores the tint. It must last until the batch is really drawn, so
  // Draw and End may not set the stage again.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  D3DXVECTOR3 pos(4.f, 4.f, 0.f);
  ASSERT_EQ(sprite->Draw(tex.get(), nullptr, nullptr, &pos, 0xff00ff00), D3D_OK);
  ASSERT_EQ(sprite->End(), D3D_OK);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_DONOTSAVESTATE), D3D_OK);  // set before Begin: overridden
  D3DXVECTOR3 pos2(20.f, 4.f, 0.f);
  ASSERT_EQ(sprite->Draw(tex.get(), nullptr, nullptr, &pos2, 0xff00ff00), D3D_OK);
  ASSERT_EQ(sprite->End(), D3D_OK);
  d->EndScene();
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, 64, 4, 4), 0xffffffffu);
  EXPECT_EQ(PixelAt(px, 64, 20, 4), 0xff00ff00u);
}

TEST_F(D3DX, FontDrawsBig5TextWhereGlyphsAre) {
  ComPtr<ID3DXFont> font;
  // "新細明體": a Big5 face name, mapped by fontconfig to an installed CJK font.
  std::string face = Big5("新細明體");
  ASSERT_EQ(D3DXCreateFontA(d, 16, 0, FW_NORMAL, 1, FALSE, CHINESEBIG5_CHARSET, OUT_TT_ONLY_PRECIS, PROOF_QUALITY, 0,
                            face.c_str(), &font),
            D3D_OK);
  std::string text = Big5("中文");  // "Chinese"
  RECT measure = {4, 4, 4, 4};
  // DT_CALCRECT draws nothing: it returns the text's height and widens the rectangle to fit. The
  // -1 means the text ends at its null.
  int h = font->DrawTextA(nullptr, text.c_str(), -1, &measure, DT_CALCRECT | DT_NOCLIP, 0);
  EXPECT_GE(h, 14);
  EXPECT_GE(measure.right - measure.left, 28);  // two full-width glyphs
  EXPECT_LE(measure.right - measure.left, 36);
  d->BeginScene();
  RECT rc = {4, 4, 60, 30};
  // Drawing must report the same height as measuring, since callers lay out text by the measured
  // one.
  EXPECT_EQ(font->DrawTextA(nullptr, text.c_str(), -1, &rc, DT_NOCLIP, 0xffffffff), h);
  d->EndScene();
  auto px = ReadPixels(d);
  int lit = 0, outside = 0;
  for (UINT y = 0; y < 64; ++y)
    for (UINT x = 0; x < 64; ++x) {
      // The threshold passes over faint smoothed edges, so only clearly lit pixels count.
      bool on = Red(PixelAt(px, 64, x, y)) > 128;
      bool inside = x >= 4 && x < static_cast<UINT>(measure.right) && y >= 4 && y < static_cast<UINT>(4 + h);
      (inside ? lit : outside) += on;
    }
  EXPECT_GT(lit, 40);
  EXPECT_EQ(outside, 0);
}

TEST_F(D3DX, FontClipsToTheRectangleUnlessNoClip) {
  ComPtr<ID3DXFont> font;
  ASSERT_EQ(D3DXCreateFontA(d, 16, 0, FW_BOLD, 1, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, PROOF_QUALITY, 0,
                            "Terminal", &font),
            D3D_OK);
  RECT rc = {0, 0, 12, 40};
  d->BeginScene();
  // Eight bold letters run far past a width of 12, and DT_NOCLIP is absent, so column 12 and
  // everything to its right must stay black.
  font->DrawTextA(nullptr, "WWWWWWWW", -1, &rc, DT_LEFT, 0xffffffff);
  d->EndScene();
  auto px = ReadPixels(d);
  for (UINT y = 0; y < 64; ++y)
    for (UINT x = 12; x < 64; ++x) ASSERT_EQ(Red(PixelAt(px, 64, x, y)), 0) << x << "," << y;
  // Word breaks wrap to a second line inside the rectangle's width.
  RECT wrap = {0, 0, 40, 0};
  int one = font->DrawTextA(nullptr, "ab", -1, &wrap, DT_CALCRECT, 0);
  // The measuring call above wrote its result into the rectangle, so the width to wrap at has to
  // be set again.
  wrap = {0, 0, 40, 0};
  int two = font->DrawTextA(nullptr, "abcdef ghijkl", -1, &wrap, DT_CALCRECT | DT_WORDBREAK, 0);
  EXPECT_EQ(two, 2 * one);
}

TEST(D3DXShaders, ShaderCompilationIsRefusedClearly) {
  // A non-null start value that is never followed: it shows that a refused call sets the output to
  // null rather than leaving it alone.
  ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
  ID3DXBuffer* errors = nullptr;
  EXPECT_EQ(D3DXCompileShader("float4 main() : COLOR { return 0; }", 34, nullptr, nullptr, "main", "ps_2_0", 0, &code,
                              &errors, nullptr),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "programmable shaders are not available: HLSL and shader assembly are refused");
  // The error buffer belongs to the caller, even though the call itself failed.
  errors->Release();
  EXPECT_EQ(D3DXAssembleShader("ps_2_0", 6, nullptr, nullptr, 0, &code, nullptr), D3DERR_NOTAVAILABLE);
  ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
  // Without a device the answer is D3DERR_INVALIDCALL rather than D3DERR_NOTAVAILABLE, and the
  // output is set to null all the same.
  EXPECT_EQ(D3DXCreateEffect(nullptr, "", 0, nullptr, nullptr, 0, nullptr, &effect, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect, nullptr);
}

TEST(DxErr, NamesDescriptionsAndVersion) {
  EXPECT_STREQ(DXGetErrorString9A(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
  EXPECT_STREQ(DXGetErrorString9A(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
  EXPECT_STREQ(DXGetErrorDescription9A(D3DERR_DEVICELOST), "Device lost");
  // A code missing from the table still gives a string, so callers can print the result without a
  // null check.
  EXPECT_STREQ(DXGetErrorString9A(static_cast<HRESULT>(0x80001234)), "Unknown");
  // The HRESULT comes back unchanged, which lets a call be traced inside a return statement.
  EXPECT_EQ(DXTrace("f.cpp", 12, E_FAIL, "call", FALSE), E_FAIL);
  DWORD version = 0;
  char letter[8] = {};
  EXPECT_EQ(GetDXVersion(&version, letter, sizeof(letter)), S_OK);
  EXPECT_GE(version, 0x90000u);
  EXPECT_STREQ(letter, "9.0c");
}

}  // namespace
