// Textures of the 2D images: a format of a kind, pixel blocks and image files.
#include <cstdio>

#include "engine/render/ks_texture_formats.h"
#include "engine/render/ks_texture_record.h"
#include "platform/win32/win_path.h"

namespace {

// Creates one-level 2D textures for images, from a block of pixels or from an image file, and
// registers each as a texture record. Both ways hand D3DX a complete file image in memory: pixels
// are first wrapped as a TGA, a file is read whole. The managed flag picks the pool and also the
// record field, the device texture for a managed one and the master otherwise. KindMatches must
// number the kinds exactly as PairMatches does for the format table.
bool KindMatches(const KSTextureFormat& entry, int kind) {
  static constexpr D3DFORMAT kKindFormats[] = {D3DFMT_DXT1,          D3DFMT_DXT3,    D3DFMT_L16,
                                               D3DFMT_R32F,          D3DFMT_A16B16G16R16F, D3DFMT_G16R16F,
                                               D3DFMT_A16B16G16R16};
  if (kind == 1) return entry.Bits == 32;
  if (kind == 2) return entry.Bits == 16;
  return kind >= 3 && kind <= 9 && entry.Format == kKindFormats[kind - 3];
}

// A record of a texture made here: one level, plain 2D, ordinary.
int RegisterImageTexture(KSDeviceRecord* r, IDirect3DTexture9* texture, int managed, int width, int height,
                         D3DFORMAT format, int colorKey, int alpha) {
  auto* t = KSNewRecord<KSTextureRecord>(__LINE__);
  // The caller has handed the texture over, so it must be released here. Once the record holds it,
  // KSRegisterTextureRecord does the cleaning up on failure.
  if (!t) {
    texture->Release();
    return -1;
  }
  t->pDevice = r;
  t->Width = width;
  t->Height = height;
  t->MipLevels = 1;
  t->ColorKey = colorKey;
  // A colour key turns matching texels transparent, so a keyed texture counts as having alpha
  // whatever the argument says.
  t->Alpha = colorKey ? 1 : alpha;
  t->Format = format;
  (managed ? t->pDeviceTexture : t->pSystemTexture) = texture;
  return KSRegisterTextureRecord(t);
}

}  // namespace

D3DFORMAT KSGetTextureFormatOfKind(const KSDeviceRecord*, int kind, int alpha) {
  // Entries come in pairs, so i stays on alpha members and i + 1 is the opaque partner.
  for (int i = 0; i + 1 < g_nTextureFormatCount; i += 2)
    if (KindMatches(g_TextureFormats[i], kind)) return g_TextureFormats[alpha ? i : i + 1].Format;
  return D3DFMT_UNKNOWN;
}

int KSCreateTextureFromPixels(KSDeviceRecord* r, int width, int height, const void* pixels, int kind, int managed,
                              int alpha, int colorKey, BYTE red, BYTE green, BYTE blue) {
  if (!r) return -1;
  const D3DPOOL pool = managed ? D3DPOOL_MANAGED : D3DPOOL_SYSTEMMEM;
  D3DFORMAT format = kind ? KSGetTextureFormatOfKind(r, kind, alpha) : D3DFMT_UNKNOWN;
  // Kind 0, and a kind that the table lacks, end here with a plain 32-bit or 24-bit format.
  if (format == D3DFMT_UNKNOWN) format = alpha || colorKey ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
  const int bpp = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : format == D3DFMT_R8G8B8 ? 3 : 2;
  int size = 0;
  // The pixels must be packed without row padding: 64 x 32 in R8G8B8 takes 6144 bytes. A null
  // block gives an image of zeros.
  BYTE* image = KSMakeTgaImage(width, height, bpp, pixels, &size);
  if (!image) return -1;
  IDirect3DTexture9* texture = nullptr;
  const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
      r->pDevice, image, static_cast<UINT>(size), static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format,
      pool, D3DX_FILTER_NONE, D3DX_DEFAULT, KSMakeColorKey(colorKey, red, green, blue), nullptr, nullptr, &texture);
  KSMemFreeBuffer(image);
  if (FAILED(hr) || !texture) return -1;
  return RegisterImageTexture(r, texture, managed, width, height, format, colorKey, alpha);
}

int KSCreateTextureFromImageFile(KSDeviceRecord* r, const char* path, int managed, int colorKey, BYTE red,
                                 BYTE green, BYTE blue, int* width, int* height, int* alpha) {
  D3DXIMAGE_INFO info{};
  // A failed look at the file sets the size to 0 and goes on, so that width and height are always
  // written, even when the call then ends for want of a device.
  if (!path || FAILED(D3DXGetImageInfoFromFileA(path, &info))) info.Width = info.Height = 0;
  if (width) *width = static_cast<int>(info.Width);
  if (height) *height = static_cast<int>(info.Height);
  if (!r || !path) return -1;
  FILE* file = Win32Fopen(path, "rb");
  if (!file) return -1;
  int length = 0;
  BYTE* block = KSReadStreamBlock(file, &length);
  std::fclose(file);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO loaded{};
  const HRESULT hr =
      block ? D3DXCreateTextureFromFileInMemoryEx(r->pDevice, block, static_cast<UINT>(length), info.Width,
                                                 info.Height, 1, 0, D3DFMT_FROM_FILE,
                                                 managed ? D3DPOOL_MANAGED : D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                 D3DX_DEFAULT, KSMakeColorKey(colorKey, red, green, blue), &loaded,
                                                 nullptr, &texture)
           : E_FAIL;
  if (block) KSMemFreeBuffer(block);
  if (FAILED(hr) || !texture) return -1;
  // The file chose the format, so the real format and size are read back from the created texture.
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  const int formatAlpha =
      desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_A4R4G4B4 || desc.Format == D3DFMT_A8B8G8R8 ? 1 : 0;
  if (alpha) *alpha = formatAlpha;
  return RegisterImageTexture(r, texture, managed, static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                              desc.Format, colorKey, formatAlpha);
}
