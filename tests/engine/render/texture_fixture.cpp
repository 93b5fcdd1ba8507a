/*
 * Builds image files in memory and reads surfaces back as pixels, so a texture test can compare
 * what it wrote with what the engine loaded. Reading a texture fetches its top-level surface and
 * hands it to the surface reader, which copies it to system memory. The fixture adds a 32-bit
 * world with texture paths, and releases leftover texture records before the base class drops the
 * devices.
 */
#include "tests/engine/render/texture_fixture.h"

#include "tests/support/le_writer.h"

namespace wq7::test {

std::string TgaImage(int width, int height, const std::vector<DWORD>& pixels) {
  LeWriter w;
  // The TGA header takes 18 bytes; type 2 is uncompressed true colour. A 2 x 1 picture makes 18 +
  // 8 = 26 bytes.
  w.U8(0).U8(0).U8(2).U16(0).U16(0).U8(0).U16(0).U16(0);
  w.U16(static_cast<std::uint16_t>(width)).U16(static_cast<std::uint16_t>(height)).U8(32).U8(0x28);
  // Low byte first, 0xAARRGGBB lands as blue, green, red, alpha, the order TGA stores.
  for (DWORD c : pixels) w.U32(c);
  return w.str();
}

std::string TgaImage(int width, int height, DWORD color) {
  return TgaImage(width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, color));
}

std::string DdsImage(int width, int height, DWORD color) {
  LeWriter w;
  // DDS puts height before width. The 124-byte header is 28 bytes of fields, 44 reserved, 32 of
  // pixel format and 20 of caps.
  w.Bytes("DDS ").U32(124).U32(0x1007).U32(static_cast<std::uint32_t>(height)).U32(static_cast<std::uint32_t>(width));
  w.U32(static_cast<std::uint32_t>(width) * 4).U32(0).U32(1).Zeros(44);
  // Pixel format: RGB with alpha, 32 bits, A8R8G8B8 masks.
  w.U32(32).U32(0x41).U32(0).U32(32).U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0xFF000000);
  w.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
  for (int i = 0; i < width * height; ++i) w.U32(color);
  return w.str();
}

std::vector<DWORD> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  std::vector<DWORD> pixels;
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                 nullptr)))
    return pixels;
  D3DLOCKED_RECT lr{};
  // D3DX converts the format while copying, so the source need not be A8R8G8B8.
  if (SUCCEEDED(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0)) &&
      SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    for (UINT y = 0; y < desc.Height; ++y) {
      const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
      pixels.insert(pixels.end(), row, row + desc.Width);
    }
    copy->UnlockRect();
  }
  copy->Release();
  return pixels;
}

std::vector<DWORD> ReadTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, int face) {
  IDirect3DSurface9* top = nullptr;
  // The type decides the cast; face counts only for a cube texture.
  if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
    static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &top);
  else
    static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(0, &top);
  if (!top) return {};
  std::vector<DWORD> pixels = ReadSurface(device, top);
  // Fetching the surface added a reference, which is given back here.
  top->Release();
  return pixels;
}

void TextureTest::SetUp() {
  RenderTest::SetUp();
  m_World = MakeWorld(320, 240, 32);
  ASSERT_NE(m_World, 0u);
  m_pWorld = KSGetWorld(m_World);
  m_pRecord = RecordOf(m_World);
  m_nDevice = m_pWorld->GetGraphicsSystemID();
  m_pWorld->SetPath(KS_PATH_TEXTURE, "Tex");
  m_pWorld->SetPath(KS_PATH_EXTRA, "Extra");
}

void TextureTest::TearDown() {
  KSSetTextureAutoScale(0);
  // Runs before the base TearDown, because matching a texture to its device number needs the
  // device records still in place.
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i)
    if (const KSTextureRecord* t = KSGetTextureRecord(i))
      for (int d = 0; d < KS_MAX_DEVICES; ++d)
        if (KSGetDeviceRecord(d) == t->pDevice) KSReleaseTexture(d, i);
  RenderTest::TearDown();
}

}  // namespace wq7::test
