// Texture records: loading from files, pixel blocks, pieces, blank textures and render
// targets, the allocation functions and the release.
#include "engine/render/ks_texture_record.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_texture_formats.h"
#include "platform/win32/win_path.h"

namespace {

// Makes texture records from files, pixel blocks, pieces of other textures or nothing at all, and
// releases them again. Each creating function ends in KSRegisterTextureRecord, which takes
// ownership of the record and answers its index, or -1. A new texture is stored either as the
// system-memory master or as the device texture, and later code goes by which of the two is set.
// The device's current format pair and the global channel layout are shared state that creation
// reads and changes, so some functions select the default pair again before they return.
int g_nTextureAutoScale = 0;

// Files larger than this are refused before a block is taken.
constexpr long kMaxTextureFileBytes = 0x40000000;

// Judges the format stored in the file, before a texture exists; IsCreatedAlphaFormat has a longer
// list and judges the texture that came out.
bool IsFileAlphaFormat(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

// The formats that give a created texture the alpha flag.
bool IsCreatedAlphaFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8: case D3DFMT_A8R3G3B2:
    case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8: case D3DFMT_A2R10G10B10: case D3DFMT_A16B16G16R16:
    case D3DFMT_A8P8: case D3DFMT_A8L8: case D3DFMT_A4L4: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
      return true;
    default: return false;
  }
}

D3DSURFACE_DESC TopLevelDesc(IDirect3DBaseTexture9* texture) {
  D3DSURFACE_DESC desc{};
  if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
    static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
  else
    static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
  return desc;
}

// Selects the device's default pair again: kind 2 when it has 16 bits, else kind 1.
void SelectDefaultPair(int deviceIndex, const KSDeviceRecord* r) {
  // A record without a default pair is treated as 32-bit. When the table has no pair of the kind,
  // the current pair stays.
  KSSelectRenderTargetFormat(deviceIndex, r->pDefaultOpaque && r->pDefaultOpaque->Bits == 16 ? 2 : 1);
}

// The pool decides the field: a default-pool texture is the device texture, a system-memory one is
// the master from which device copies are made.
void StoreTexture(KSTextureRecord* t, IDirect3DBaseTexture9* texture, int devicePool) {
  (devicePool ? t->pDeviceTexture : t->pSystemTexture) = texture;
}

}  // namespace

// Reads a whole stream into one buffer, which the caller frees with KSMemFreeBuffer. The size
// stays 0 whenever null is returned. The stream must be seekable and is left open for the caller
// to close.
BYTE* KSReadStreamBlock(FILE* file, int* size) {
  *size = 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  const long n = std::ftell(file);
  // An empty file counts as a failure. The upper limit also keeps n within the range of int for
  // the allocation and for the returned size.
  if (n <= 0 || n >= kMaxTextureFileBytes || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
  auto* block = static_cast<BYTE*>(KSMemAllocBuffer(static_cast<int>(n), "KsWin32DX9", __LINE__));
  if (!block) return nullptr;
  if (std::fread(block, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n)) {
    KSMemFreeBuffer(block);
    return nullptr;
  }
  *size = static_cast<int>(n);
  return block;
}

// Takes ownership of the record and of the textures in it. When the table refuses it, all of them
// are released and freed here, so callers just pass on the -1 and must not touch t again.
int KSRegisterTextureRecord(KSTextureRecord* t, int firstCapacity) {
  const int index = g_TextureRecordTable.Register(t, firstCapacity);
  if (index < 0) {
    KSReleaseField(t->pSystemTexture);
    KSReleaseField(t->pDeviceTexture);
    KSReleaseField(t->pDepthSurface);
    KSMemFree(t);
  }
  return index;
}

void KSSetTextureAutoScale(int level) { g_nTextureAutoScale = level; }
int KSGetTextureAutoScale() { return g_nTextureAutoScale; }

D3DCOLOR KSMakeColorKey(int flag, BYTE red, BYTE green, BYTE blue) {
  // D3DX compares all four channels and takes 0 as no key, so the key gets full alpha: red 255,
  // green 0, blue 255 gives 0xFFFF00FF. Thanks to the alpha byte, a black key is 0xFF000000 and
  // still differs from no key.
  return flag ? 0xFF000000u | static_cast<DWORD>(red) << 16 | static_cast<DWORD>(green) << 8 | blue : 0;
}

// Loads an image through the pack-file reader and reports back through desc: the clamped mip
// count, the alpha flag and the size of the texture. On failure it returns -1, but desc may
// already have been changed by then.
int KSLoadTextureFile(int deviceIndex, KsStageTexture* desc, const char* path, const char* alphaPath,
                      int devicePool) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !desc || !path) return -1;
  // A count of 0 asks D3DX for the full mip chain.
  desc->MipLevels = std::clamp(desc->MipLevels, 0, 8);

  FILE* file = KSBaseOpenPackFile(path);
  if (!file) return -1;
  int size = 0;
  BYTE* block = KSReadStreamBlock(file, &size);
  std::fclose(file);
  if (!block) return -1;

  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileInMemory(block, static_cast<UINT>(size), &info))) {
    KSMemFreeBuffer(block);
    return -1;
  }
  // Alpha is only ever raised in this function, here by the file's format and later by an alpha
  // map or the created format. A flag that the caller has set therefore stays set.
  if (KSGetDeviceAlphaFromFormat() && IsFileAlphaFormat(info.Format)) desc->Alpha = 1;

  // Cube maps load at the size of their file: their record keeps the cube's real edge.
  const int level = desc->Type == 2 ? 0 : g_nTextureAutoScale;
  int divisor = 1;
  // Only images with power-of-two sides of at least 32 are shrunk, so no side falls below 8. At
  // level 2 a 256 x 128 image becomes 64 x 32, while a 100 x 128 image keeps its size.
  if (level >= 1 && level <= 2 && KSIsPowerOfTwo(info.Width) && KSIsPowerOfTwo(info.Height) && info.Width >= 32 &&
      info.Height >= 32)
    divisor = level == 1 ? 2 : 4;
  // A filter is needed only when the image shrinks; at its own size the texels are taken over
  // unfiltered.
  const DWORD filter = divisor > 1 ? D3DX_DEFAULT : D3DX_FILTER_NONE;

  IDirect3DTexture9* alphaMap = alphaPath ? KSLoadAlphaMap(r->pDevice, alphaPath) : nullptr;
  if (alphaMap) desc->Alpha = 1;

  // Without true-colour textures the current pair decides, so it must have been selected before.
  // Otherwise keyed textures, crosses and cubes get A8R8G8B8, which gives a colour key the alpha
  // bits it needs; 24-bit and palette files take the opaque member, and other files keep their own
  // format.
  D3DFORMAT format;
  if (!KSGetDeviceTrueColorTextures())
    format = (desc->Alpha ? r->pCurrentAlpha : r->pCurrentOpaque)->Format;
  else if (desc->ColorKeyed || desc->Type == 1 || desc->Type == 2)
    format = D3DFMT_A8R8G8B8;
  else if (info.Format == D3DFMT_R8G8B8 || info.Format == D3DFMT_P8)
    format = r->pCurrentOpaque->Format;
  else
    format = D3DFMT_FROM_FILE;
  const D3DPOOL pool = devicePool ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
  const UINT width = info.Width / divisor, height = info.Height / divisor;

  IDirect3DBaseTexture9* texture = nullptr;
  HRESULT hr;
  if (desc->Type == 2) {
    IDirect3DCubeTexture9* cube = nullptr;
    hr = D3DXCreateCubeTextureFromFileInMemoryEx(r->pDevice, block, static_cast<UINT>(size), D3DX_DEFAULT,
                                                 static_cast<UINT>(desc->MipLevels), 0, format, pool, filter,
                                                 D3DX_DEFAULT, 0, nullptr, nullptr, &cube);
    texture = cube;
  } else {
    IDirect3DTexture9* plain = nullptr;
    hr = D3DXCreateTextureFromFileInMemoryEx(
        r->pDevice, block, static_cast<UINT>(size), width, height, static_cast<UINT>(desc->MipLevels), 0, format,
        pool, filter, D3DX_DEFAULT, KSMakeColorKey(desc->ColorKeyed, desc->ColorKey[0], desc->ColorKey[1],
                                                   desc->ColorKey[2]),
        nullptr, nullptr, &plain);
    texture = plain;
  }
  // D3DX has decoded the block by now, so it is freed before the result is tested, and success and
  // failure share this line.
  KSMemFreeBuffer(block);
  if (FAILED(hr) || !texture) {
    KSReleaseField(alphaMap);
    return -1;
  }

  // D3DX may pick another format or size than the one asked for, so from here on the description
  // of the created texture counts.
  const D3DSURFACE_DESC top = TopLevelDesc(texture);
  const D3DFORMAT created = top.Format;
  if (IsCreatedAlphaFormat(created)) desc->Alpha = 1;
  // This must come before the merge: for 16-bit formats KSMergeAlphaMap packs its mask through
  // this layout.
  KSSetTextureChannelLayout(created);
  if (alphaMap) {
    // A cube map is not merged; there the alpha map has only raised the Alpha flag.
    if (desc->Type != 2)
      KSMergeAlphaMap(r, static_cast<IDirect3DTexture9*>(texture), alphaMap, created, static_cast<int>(width),
                      static_cast<int>(height));
    KSReleaseField(alphaMap);
  }

  auto* t = KSNewRecord<KSTextureRecord>(__LINE__);
  // The record does not own the texture yet, so it is released by hand.
  if (!t) {
    texture->Release();
    return -1;
  }
  t->pDevice = r;
  t->Width = static_cast<int>(top.Width);
  t->Height = static_cast<int>(top.Height);
  // This is the requested count, so 0 stands for a full chain here; the true number of levels
  // comes from the texture itself.
  t->MipLevels = desc->MipLevels;
  StoreTexture(t, texture, devicePool);
  t->Alpha = desc->Alpha;
  t->ColorKey = desc->ColorKeyed;
  t->Kind = desc->Type;
  t->TargetClass = KS_TARGET_NONE;
  t->Format = created;
  desc->Width = t->Width;
  desc->Height = t->Height;
  return KSRegisterTextureRecord(t);
}

// Loads the map as X8R8G8B8 in system memory, so that the merge can lock it and read four bytes
// per texel. Any failure gives null, which KSLoadTextureFile takes as having no alpha map. The
// caller releases the texture.
IDirect3DTexture9* KSLoadAlphaMap(IDirect3DDevice9* device, const char* path) {
  D3DXIMAGE_INFO info{};
  if (!device || !path || FAILED(D3DXGetImageInfoFromFileA(path, &info))) return nullptr;
  FILE* file = Win32Fopen(path, "rb");
  if (!file) return nullptr;
  int size = 0;
  BYTE* block = KSReadStreamBlock(file, &size);
  std::fclose(file);
  if (!block) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device, block, static_cast<UINT>(size), info.Width, info.Height, 0,
                                                 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                 D3DX_DEFAULT, 0, nullptr, nullptr, &texture)))
    texture = nullptr;
  KSMemFreeBuffer(block);
  return texture;
}

// Writes the green channel of the map into the alpha of the texture's top level. Formats other
// than the four tested here are left unchanged, and so is the texture when either lock fails.
void KSMergeAlphaMap(KSDeviceRecord* r, IDirect3DTexture9* texture, IDirect3DTexture9* alphaMap, D3DFORMAT format,
                     int width, int height) {
  const bool wide = format == D3DFMT_A8R8G8B8;
  const bool narrow = format == D3DFMT_A4R4G4B4 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_R5G6B5;
  if (!texture || !alphaMap || (!wide && !narrow)) return;
  D3DSURFACE_DESC mapDesc{};
  alphaMap->GetLevelDesc(0, &mapDesc);
  // A smaller alpha map is read only inside its own size; texels past it keep their alpha.
  const int w = std::min(width, static_cast<int>(mapDesc.Width));
  const int h = std::min(height, static_cast<int>(mapDesc.Height));
  D3DLOCKED_RECT source{}, target{};
  if (FAILED(alphaMap->LockRect(0, &source, nullptr, D3DLOCK_READONLY))) return;
  if (FAILED(texture->LockRect(0, &target, nullptr, 0))) {
    // The map is already locked at this point and would otherwise stay so.
    alphaMap->UnlockRect(0);
    return;
  }
  for (int y = 0; y < h; ++y) {
    const BYTE* from = static_cast<const BYTE*>(source.pBits) + static_cast<ptrdiff_t>(y) * source.Pitch;
    BYTE* to = static_cast<BYTE*>(target.pBits) + static_cast<ptrdiff_t>(y) * target.Pitch;
    for (int x = 0; x < w; ++x) {
      // An X8R8G8B8 texel lies in memory as blue, green, red, unused, so byte 1 is green.
      const BYTE g = from[x * 4 + 1];
      if (wide) {
        to[x * 4 + 3] = g;
      } else {
        // The AND with white in the map's alpha keeps the colour bits and can only clear alpha
        // bits, never set them. In A4R4G4B4 on a 16-bit device, a map value of 128 gives the mask
        // 0x8FFF.
        auto* p = reinterpret_cast<WORD*>(to + x * 2);
        *p = static_cast<WORD>(*p & KSPackColorAlpha(r, 255, 255, 255, g));
      }
    }
  }
  texture->UnlockRect(0);
  alphaMap->UnlockRect(0);
}

// Puts an 18-byte TGA header in front of raw pixels so that D3DX can load them like a file. The
// buffer belongs to the caller, who frees it with KSMemFreeBuffer; null pixels give an image of
// zeros.
BYTE* KSMakeTgaImage(int width, int height, int bpp, const void* pixels, int* size) {
  // The product is formed in 64 bits, since 40000 x 40000 x 4 does not fit an int, and is checked
  // against the limit before it is narrowed for the allocation.
  const long long bytes = 18 + static_cast<long long>(width) * height * bpp;
  if (width <= 0 || height <= 0 || bytes > kMaxTextureFileBytes) return nullptr;
  auto* image = static_cast<BYTE*>(KSMemAllocBuffer(static_cast<int>(bytes), "KsWin32DX9", __LINE__));
  if (!image) return nullptr;
  // Image type 2 is uncompressed true colour. Width and height are stored low byte first, so 300
  // becomes 44, 1. The closing 0 leaves the origin at the bottom left, which makes the first row
  // of pixels the lowest row of the image.
  const BYTE header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                           static_cast<BYTE>(height), static_cast<BYTE>(height >> 8),
                           static_cast<BYTE>(bpp * 8), 0};
  KSMemCopy(image, header, 18);
  if (pixels)
    KSMemCopy(image + 18, pixels, static_cast<int>(bytes - 18));
  else
    KSMemSet(image + 18, 0, static_cast<int>(bytes - 18));
  *size = static_cast<int>(bytes);
  return image;
}

// Makes a texture from packed rows of three or four bytes per pixel, which D3DX converts to the
// given format. The pool follows devicePool, and with it the record field that receives the
// texture.
int KSLoadTexturePixels(int deviceIndex, int width, int height, const void* pixels, D3DFORMAT format, int fourBytes,
                        int mipLevels, int colorKey, BYTE red, BYTE green, BYTE blue, int devicePool) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return -1;
  int size = 0;
  BYTE* image = KSMakeTgaImage(width, height, fourBytes ? 4 : 3, pixels, &size);
  if (!image) return -1;
  IDirect3DTexture9* texture = nullptr;
  const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
      r->pDevice, image, static_cast<UINT>(size), static_cast<UINT>(width), static_cast<UINT>(height),
      static_cast<UINT>(mipLevels), 0, format, devicePool ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
      D3DX_DEFAULT, KSMakeColorKey(colorKey, red, green, blue), nullptr, nullptr, &texture);
  KSMemFreeBuffer(image);
  if (FAILED(hr) || !texture) return -1;
  KSSetTextureChannelLayout(format);
  SelectDefaultPair(deviceIndex, r);
  auto* t = KSNewRecord<KSTextureRecord>(__LINE__);
  if (!t) {
    texture->Release();
    return -1;
  }
  t->pDevice = r;
  t->Width = width;
  t->Height = height;
  t->MipLevels = mipLevels;
  t->ColorKey = colorKey;
  // The flag follows the source pixels, not the format: four bytes per pixel count as having
  // alpha.
  t->Alpha = fourBytes;
  t->Format = format;
  StoreTexture(t, texture, devicePool);
  return KSRegisterTextureRecord(t);
}

// Makes a new texture of the rectangle's full size, with the source's format, pool, usage and
// level count, and copies into it the part of the rectangle that lies inside the source. On
// success the caller owns the new texture.
int KSCopyTextureRect(IDirect3DDevice9* device, IDirect3DTexture9* source, IDirect3DTexture9** out,
                      const RECT& rect) {
  *out = nullptr;
  if (!device || !source) return 0;
  D3DSURFACE_DESC desc{};
  if (FAILED(source->GetLevelDesc(0, &desc))) return 0;
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 0;
  // The copied part is clipped but the new texture is not: columns 48 to 112 of a source 64 wide
  // give a texture 64 wide, of which 16 columns are copied.
  const RECT from = {std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                     std::min<LONG>(rect.right, static_cast<LONG>(desc.Width)),
                     std::min<LONG>(rect.bottom, static_cast<LONG>(desc.Height))};
  if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), source->GetLevelCount(),
                                   desc.Usage, desc.Format, desc.Pool, out, nullptr)) ||
      !*out) {
    *out = nullptr;
    return 0;
  }
  if (from.right <= from.left || from.bottom <= from.top) return 1;  // nothing of the source inside
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* origin = nullptr;
  HRESULT hr = (*out)->GetSurfaceLevel(0, &target);
  if (SUCCEEDED(hr)) hr = source->GetSurfaceLevel(0, &origin);
  const RECT to = {0, 0, from.right - from.left, from.bottom - from.top};
  if (SUCCEEDED(hr)) hr = D3DXLoadSurfaceFromSurface(target, nullptr, &to, origin, nullptr, &from, D3DX_FILTER_NONE, 0);
  KSReleaseField(target);
  KSReleaseField(origin);
  if (FAILED(hr)) {
    // The new texture is released here, so a caller that gets 0 has nothing to clean up.
    KSReleaseField(*out);
    return 0;
  }
  return 1;
}

int KSCreateSubTexture(int deviceIndex, const KsStageTexture* source, int x, int y, int width, int height) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  // DeviceIndex of a stage texture is used as the index of its texture record, not as the number
  // of a device.
  const KSTextureRecord* s = source ? KSGetTextureRecord(source->DeviceIndex) : nullptr;
  if (!r || !s) return -1;
  auto* t = KSNewRecord<KSTextureRecord>(__LINE__);
  if (!t) return -1;
  t->pDevice = r;
  t->Width = width;
  t->Height = height;
  t->MipLevels = s->MipLevels;
  t->Alpha = s->Alpha;
  t->Kind = s->Kind;
  t->TargetClass = s->TargetClass;
  t->Format = s->Format;
  KSSetTextureChannelLayout(t->Format);
  // The piece is cut from a 2D master only. For other sources, or when the copy fails, the record
  // is still registered and its master stays empty.
  if (s->pSystemTexture && s->pSystemTexture->GetType() == D3DRTYPE_TEXTURE) {
    IDirect3DTexture9* copy = nullptr;
    const RECT rect = {x, y, x + width, y + height};
    if (KSCopyTextureRect(r->pDevice, static_cast<IDirect3DTexture9*>(s->pSystemTexture), &copy, rect))
      t->pSystemTexture = copy;
  }
  const int index = KSRegisterTextureRecord(t, 4096);
  SelectDefaultPair(deviceIndex, r);
  return index;
}

// Makes an empty texture or render target in a format of the given kind. The format is picked by
// switching the device's current pair for a moment, so both exits after the switch select the
// default pair again.
int KSCreateBlankTexture(int deviceIndex, int width, int height, int formatKind, int alpha, int kind,
                         int renderTarget, int depth) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return -1;
  auto* t = KSNewRecord<KSTextureRecord>(__LINE__);
  if (!t) return -1;
  t->pDevice = r;
  t->Width = width;
  t->Height = height;
  t->MipLevels = 1;
  t->Alpha = alpha;
  t->Kind = kind;
  // A cube target never gets a depth surface, so kind is tested before depth.
  t->TargetClass = !renderTarget ? KS_TARGET_NONE
                   : kind >= 2   ? KS_TARGET_CUBE
                   : depth       ? KS_TARGET_WITH_DEPTH
                                 : KS_TARGET_PLAIN;
  // This has to precede the reading of the current pair. A kind that the table lacks leaves the
  // pair as it was, and the texture is then made in that format.
  KSSelectRenderTargetFormat(deviceIndex, formatKind);
  t->Format = (alpha ? r->pCurrentAlpha : r->pCurrentOpaque)->Format;
  KSSetTextureChannelLayout(t->Format);

  const DWORD usage = renderTarget ? D3DUSAGE_RENDERTARGET : 0;
  IDirect3DBaseTexture9* texture =
      kind == 2 ? static_cast<IDirect3DBaseTexture9*>(KSAllocCubeTexture(r, width, 1, renderTarget, t->Format, usage))
                : KSAllocTexture2D(r, width, height, 1, renderTarget, t->Format, usage);
  if (!texture) {
    // The record is neither registered nor holding a texture yet, so freeing its memory is enough.
    KSMemFree(t);
    SelectDefaultPair(deviceIndex, r);
    return -1;
  }
  // Render targets live in the default pool, so renderTarget doubles as the pool flag here.
  StoreTexture(t, texture, renderTarget);
  if (renderTarget && kind != 2 && depth &&
      FAILED(r->pDevice->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                   KSGetDeviceStencilDepth() ? D3DFMT_D24S8 : D3DFMT_D16,
                                                   D3DMULTISAMPLE_NONE, 0, TRUE, &t->pDepthSurface, nullptr)))
    t->pDepthSurface = nullptr;
  const int index = KSRegisterTextureRecord(t);
  SelectDefaultPair(deviceIndex, r);
  return index;
}

IDirect3DTexture9* KSAllocTexture2D(KSDeviceRecord* r, int width, int height, int levels, int devicePool,
                                    D3DFORMAT format, DWORD usage) {
  if (!r || width <= 0 || height <= 0) return nullptr;
  // Only default-pool textures go through the guard. Bits / 4 is twice the byte size of one level:
  // 256 x 256 at 32 bits is announced as 524288, although its texels take 262144.
  if (devicePool &&
      !KSCheckTextureMemory(r->pDevice, static_cast<UINT>(static_cast<unsigned long long>(width) * height *
                                                          static_cast<unsigned>(r->ColorDepth) / 4)))
    return nullptr;
  const bool dxt = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
  // The sides were found positive above, which matters because KSIsPowerOfTwo accepts 0.
  if (dxt && (!KSIsPowerOfTwo(static_cast<unsigned>(width)) || !KSIsPowerOfTwo(static_cast<unsigned>(height))))
    return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(r->pDevice->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height),
                                       static_cast<UINT>(levels), usage, format,
                                       devicePool ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM, &texture, nullptr)))
    return nullptr;
  return texture;
}

// Works like KSAllocTexture2D, but the guard is asked for all six faces: an edge of 128 at 32 bits
// is announced as 786432 bytes.
IDirect3DCubeTexture9* KSAllocCubeTexture(KSDeviceRecord* r, int edge, int levels, int devicePool, D3DFORMAT format,
                                          DWORD usage) {
  if (!r || edge <= 0) return nullptr;
  if (devicePool &&
      !KSCheckTextureMemory(r->pDevice, static_cast<UINT>(static_cast<unsigned long long>(edge) * edge *
                                                          static_cast<unsigned>(r->ColorDepth) / 4 * 6)))
    return nullptr;
  IDirect3DCubeTexture9* texture = nullptr;
  if (FAILED(r->pDevice->CreateCubeTexture(static_cast<UINT>(edge), static_cast<UINT>(levels), usage, format,
                                           devicePool ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM, &texture, nullptr)))
    return nullptr;
  return texture;
}

void KSReleaseTexture(int deviceIndex, int recordIndex) {
  KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  if (!KSGetDeviceRecord(deviceIndex) || !t) return;
  // A lock still open is ended before the textures go, and edits made through it are not copied to
  // the device.
  if (t->pLockedSurface) {
    t->pLockedSurface->UnlockRect();
    KSReleaseField(t->pLockedSurface);
  }
  KSReleaseField(t->pDepthSurface);
  KSReleaseField(t->pSystemTexture);
  KSReleaseField(t->pDeviceTexture);
  // Unregistering comes last, because t is needed up to this point.
  g_TextureRecordTable.Unregister(recordIndex);
}

// Needs no device. When the image cannot be read the result is 0 and both outputs keep their old
// values.
int KSGetImageFileSize(const char* path, int* width, int* height) {
  D3DXIMAGE_INFO info{};
  if (!path || FAILED(D3DXGetImageInfoFromFileA(path, &info))) return 0;
  if (width) *width = static_cast<int>(info.Width);
  if (height) *height = static_cast<int>(info.Height);
  return 1;
}

// Lists uncompressed formats only. DXT3 to DXT5 and A16B16G16R16 count as alpha in
// IsCreatedAlphaFormat but give 0 here, so the two tests cannot replace each other.
int KSIsAlphaFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_A4R4G4B4: case D3DFMT_A1R5G5B5: case D3DFMT_A8:
    case D3DFMT_A8L8: case D3DFMT_A4L4: case D3DFMT_A8P8: case D3DFMT_A8R3G3B2: case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
      return 1;
    default: return 0;
  }
}

int KSTextureHasAlpha(int recordIndex) {
  const KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  // An unknown index also gives 0 and cannot be told from an opaque texture.
  return t ? t->Alpha : 0;
}

void KSRestoreTexture(KsStageTexture*) {}
