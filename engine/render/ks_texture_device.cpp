// Texture device copies, pixel access, refills and saving; the device reset of textures;
// device queries and colour packing.
#include "engine/render/ks_texture_record.h"

#include <utility>

#include "engine/render/ks_device.h"
#include "engine/render/ks_texture_formats.h"

namespace {

// Cube faces of a 3 x 2 cross image in D3DCUBEMAP_FACES order: image column and row.
constexpr int kCrossFaces[6][2] = {{2, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 1}, {2, 0}};

// GetLevelDesc belongs to the derived interfaces and not to the base texture, so the resource type
// picks the cast. The caller must pass a texture that is not null.
D3DSURFACE_DESC TopDesc(IDirect3DBaseTexture9* texture) {
  D3DSURFACE_DESC desc{};
  if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
    static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
  else
    static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
  return desc;
}

// Creates through make(); after a failure the memory guard is asked with twice the estimate
// and, when it agrees, make() runs once more.
template <class T, class Make>
T* CreateWithRetry(KSDeviceRecord* r, unsigned long long estimate, Make make) {
  if (T* t = make()) return t;
  // A yes from the guard can mean that it has just released spare device copies, which is what
  // gives the second attempt its chance.
  if (!KSCheckTextureMemory(r->pDevice, static_cast<UINT>(2 * estimate))) return nullptr;
  return make();
}

// ColorDepth counts bits, so one level takes area * bits / 8 bytes. Dividing by 6 instead adds the
// third that a full mip chain needs: 256 x 256 at 32 bits gives 262144 bytes for one level and
// 349525 for more.
unsigned long long Estimate(const KSDeviceRecord* r, int width, int height, int levels) {
  const auto area = static_cast<unsigned long long>(width) * static_cast<unsigned>(height);
  const auto bits = static_cast<unsigned>(r->ColorDepth);
  return levels == 1 ? area * bits / 8 : area * bits / 6;
}

// Cuts the 2D master into six square temporary textures and copies them into a new cube map. A
// failure clears ok, which skips the remaining work but still reaches the release of the temporary
// faces at the end.
int RealizeCross(KSDeviceRecord* r, KSTextureRecord* t, UINT levels) {
  auto* master = static_cast<IDirect3DTexture9*>(t->pSystemTexture);
  const D3DSURFACE_DESC desc = TopDesc(master);
  // The cross is three faces wide, so a 768 x 512 master gives an edge of 256. A master narrower
  // than 3 texels gives 0 and is refused.
  const int edge = static_cast<int>(desc.Width / 3);
  if (edge <= 0) return 0;
  IDirect3DTexture9* faces[6] = {};
  bool ok = true;
  for (int f = 0; f < 6 && ok; ++f) {
    // With an edge of 256, face 0 has column 2 and row 1, so its rectangle runs from (512, 256) to
    // (768, 512).
    const RECT rect = {kCrossFaces[f][0] * edge, kCrossFaces[f][1] * edge, (kCrossFaces[f][0] + 1) * edge,
                       (kCrossFaces[f][1] + 1) * edge};
    ok = KSCopyTextureRect(r->pDevice, master, &faces[f], rect) != 0;
  }
  IDirect3DCubeTexture9* cube = nullptr;
  if (ok && FAILED(r->pDevice->CreateCubeTexture(static_cast<UINT>(edge), levels, 0, desc.Format, D3DPOOL_DEFAULT,
                                                 &cube, nullptr)))
    cube = nullptr;
  ok = ok && cube;
  // From here the record owns the cube, so the failure paths below do not release it.
  if (cube) t->pDeviceTexture = cube;
  for (int f = 0; f < 6 && ok; ++f) {
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    ok = SUCCEEDED(faces[f]->GetSurfaceLevel(0, &from)) &&
         SUCCEEDED(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(f), 0, &to)) &&
         SUCCEEDED(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0));
    // Only the negative Z face, cut from the right column of the top row, is turned by half a
    // turn, and this has to follow its copy because the rotation works in place on the cube's
    // surface.
    if (ok && f == D3DCUBEMAP_FACE_NEGATIVE_Z) ok = KSRotateSurface180(r->pDevice, to) != 0;
    KSReleaseField(from);
    KSReleaseField(to);
  }
  for (IDirect3DTexture9*& face : faces) KSReleaseField(face);
  return ok ? 1 : 0;
}

// Copies the master to the device copy. UpdateTexture transfers only regions marked dirty, so the
// whole of each texture is marked first. Both must be of the same resource type, because the
// master's type alone picks the cast for both.
bool Upload(KSDeviceRecord* r, KSTextureRecord* t) {
  if (t->pSystemTexture->GetType() == D3DRTYPE_CUBETEXTURE) {
    for (int f = 0; f < 6; ++f) {
      static_cast<IDirect3DCubeTexture9*>(t->pSystemTexture)->AddDirtyRect(static_cast<D3DCUBEMAP_FACES>(f), nullptr);
      static_cast<IDirect3DCubeTexture9*>(t->pDeviceTexture)->AddDirtyRect(static_cast<D3DCUBEMAP_FACES>(f), nullptr);
    }
  } else {
    static_cast<IDirect3DTexture9*>(t->pSystemTexture)->AddDirtyRect(nullptr);
    static_cast<IDirect3DTexture9*>(t->pDeviceTexture)->AddDirtyRect(nullptr);
  }
  return SUCCEEDED(r->pDevice->UpdateTexture(t->pSystemTexture, t->pDeviceTexture));
}

// The top-level surface of a 2D texture, or null.
IDirect3DSurface9* TopSurface(IDirect3DBaseTexture9* texture) {
  IDirect3DSurface9* s = nullptr;
  // A null texture or a cube map skips the call and gives null. GetSurfaceLevel adds a reference,
  // so the caller has to release the surface.
  if (texture && texture->GetType() == D3DRTYPE_TEXTURE &&
      FAILED(static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(0, &s)))
    s = nullptr;
  return s;
}

// A system-memory copy of a render target's top level, or null.
IDirect3DSurface9* ReadBack(KSTextureRecord* t) {
  IDirect3DSurface9* target = TopSurface(t->pDeviceTexture);
  if (!target) return nullptr;
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  IDirect3DDevice9* device = t->pDevice->pDevice;
  // GetRenderTargetData needs a system-memory surface of the target's own size and format, hence
  // the description taken from the target. If either call fails, the copy is released and the
  // caller gets null.
  if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                 nullptr)) ||
      FAILED(device->GetRenderTargetData(target, copy)))
    KSReleaseField(copy);
  target->Release();
  return copy;
}

// Packs channels given in the order alpha, red, green, blue, the order of the g_ChannelLayout
// arrays. Low bits are dropped only on a 16-bit device. With the R5G6B5 layout there, white with
// alpha 0 becomes (31 << 11) + (63 << 5) + 31 = 65535.
DWORD Pack(const KSDeviceRecord* r, const BYTE (&channels)[4]) {
  const bool sixteen = r && r->ColorDepth == 16;
  DWORD value = 0;
  for (int i = 0; i < 4; ++i) {
    DWORD c = channels[i];
    if (sixteen) c >>= g_ChannelLayout.Drop[i];
    value += c << g_ChannelLayout.Shift[i];
  }
  return value;
}

}  // namespace

// Builds the device copy anew from what the record says. An ordinary texture is allocated with its
// master's level count and usage and then uploaded; a render target gets one level and no
// contents. When only the upload fails the result is 0, but the record still owns the new texture.
int KSRealizeDeviceTexture(KSDeviceRecord* r, KSTextureRecord* t) {
  if (!r || !t) return 0;
  const bool ordinary = t->TargetClass == KS_TARGET_NONE;
  // This test must stay ahead of the release below: a managed image texture has no master, and its
  // only texture is the one in pDeviceTexture.
  if (ordinary && !t->pSystemTexture) return 0;
  // Kind 1 is cut from a master's cross image, which a render target does not have.
  if (!ordinary && t->Kind == 1) return 0;
  KSReleaseField(t->pDeviceTexture);
  const UINT levels = ordinary ? t->pSystemTexture->GetLevelCount() : 1;
  const DWORD usage = ordinary ? TopDesc(t->pSystemTexture).Usage : D3DUSAGE_RENDERTARGET;
  if (t->Kind == 1) return RealizeCross(r, t, levels);

  if (t->Kind == 2) {
    // Only Width enters the estimate and the allocation, because the faces of a cube map are
    // square.
    IDirect3DCubeTexture9* cube = CreateWithRetry<IDirect3DCubeTexture9>(
        r, static_cast<unsigned long long>(t->Width) * static_cast<unsigned>(t->Width) *
               static_cast<unsigned>(r->ColorDepth) / (levels == 1 ? 8 : 6),
        [&] { return KSAllocCubeTexture(r, t->Width, static_cast<int>(levels), 1, t->Format, usage); });
    if (!cube) return 0;
    t->pDeviceTexture = cube;
    if (ordinary && !Upload(r, t)) return 0;
    return 1;
  }

  IDirect3DTexture9* plain = CreateWithRetry<IDirect3DTexture9>(
      r, Estimate(r, t->Width, t->Height, static_cast<int>(levels)),
      [&] { return KSAllocTexture2D(r, t->Width, t->Height, static_cast<int>(levels), 1, t->Format, usage); });
  if (!plain) return 0;
  t->pDeviceTexture = plain;
  if (ordinary && !Upload(r, t)) return 0;
  // An existing depth surface is kept. Failing to create one does not fail the call: the colour
  // target is still usable, and pDepthSurface stays null to show the lack.
  if (t->TargetClass == KS_TARGET_WITH_DEPTH && !t->pDepthSurface &&
      FAILED(r->pDevice->CreateDepthStencilSurface(static_cast<UINT>(t->Width), static_cast<UINT>(t->Height),
                                                   D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &t->pDepthSurface,
                                                   nullptr)))
    t->pDepthSurface = nullptr;
  return 1;
}

// Releases the device copy of an ordinary texture. Render targets are refused because their pixels
// have no master to come back from.
int KSDropDeviceTexture(int recordIndex) {
  KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  if (!t || !t->pDeviceTexture || t->TargetClass != KS_TARGET_NONE) return 0;
  KSReleaseField(t->pDeviceTexture);
  t->Used = 0;
  return 1;
}

void* KSLockTexture(int recordIndex, int* pitch) {
  KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  if (!t) return nullptr;
  // Locks do not nest: a second call gets the pointer of the lock already open, and a single
  // KSUnlockTexture ends it.
  if (t->pLockedSurface) return t->pLockBits;
  if (t->Kind == 2) return nullptr;
  // Without a master, a render target is read back into a system-memory surface; a managed
  // texture (the 2D images' own) is locked in place.
  IDirect3DSurface9* surface = t->pSystemTexture                  ? TopSurface(t->pSystemTexture)
                               : t->TargetClass == KS_TARGET_NONE ? TopSurface(t->pDeviceTexture)
                                                                  : ReadBack(t);
  if (!surface) return nullptr;
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) {
    surface->Release();
    return nullptr;
  }
  // The record keeps the surface reference until the unlock, which must go to this same surface
  // and may need it as the source of a copy.
  t->pLockedSurface = surface;
  t->LockPitch = locked.Pitch;
  t->pLockBits = locked.pBits;
  if (pitch) *pitch = locked.Pitch;
  return locked.pBits;
}

void KSUnlockTexture(int recordIndex) {
  KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  if (!t || !t->pLockedSurface) return;
  // The unlock comes before the copies below, since Direct3D does not copy from a surface that is
  // still locked.
  t->pLockedSurface->UnlockRect();
  // An edited master is uploaded at once when a device copy exists; otherwise the edit waits in
  // the master until the copy is realized. A render target gets its read-back surface written
  // back. A managed texture needs neither, as it was locked in place.
  if (t->pSystemTexture && t->pDeviceTexture) {
    Upload(t->pDevice, t);
  } else if (!t->pSystemTexture && t->TargetClass != KS_TARGET_NONE) {
    if (IDirect3DSurface9* target = TopSurface(t->pDeviceTexture)) {
      t->pDevice->pDevice->UpdateSurface(t->pLockedSurface, nullptr, target, nullptr);
      target->Release();
    }
  }
  KSReleaseField(t->pLockedSurface);
  t->LockPitch = 0;
  t->pLockBits = nullptr;
}

void KSFillTexture(int recordIndex, LPD3DXFILL2D callback, LPD3DXFILL3D cubeCallback) {
  KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  if (!t || !t->pSystemTexture) return;
  const bool cube = t->pSystemTexture->GetType() == D3DRTYPE_CUBETEXTURE;
  // Only the callback that fits the master's type is required; the other may be null.
  if (cube ? !cubeCallback : !callback) return;
  if (cube)
    D3DXFillCubeTexture(static_cast<IDirect3DCubeTexture9*>(t->pSystemTexture), cubeCallback, nullptr);
  else
    D3DXFillTexture(static_cast<IDirect3DTexture9*>(t->pSystemTexture), callback, nullptr);
  // The device copy now holds old texels, so it is dropped and not updated; KSRealizeDeviceTexture
  // builds it again from the new master.
  KSReleaseField(t->pDeviceTexture);
  t->Used = 0;
}

void KSSaveTexture(int recordIndex, const char* path, int code, int deviceCopy) {
  static constexpr D3DXIMAGE_FILEFORMAT kFormats[] = {D3DXIFF_BMP, D3DXIFF_JPG, D3DXIFF_TGA,
                                                      D3DXIFF_PNG, D3DXIFF_DDS, D3DXIFF_HDR};
  const KSTextureRecord* t = KSGetTextureRecord(recordIndex);
  // code indexes kFormats, from 0 for BMP to 5 for HDR, so the range test guards the array.
  if (!t || !path || code < 0 || code > 5) return;
  IDirect3DBaseTexture9* texture = deviceCopy ? t->pDeviceTexture : t->pSystemTexture;
  if (texture) D3DXSaveTextureToFileA(path, kFormats[code], texture, nullptr);
}

// Turns the surface by 180 degrees in place, reading from a scratch copy so that no pixel is
// overwritten before it has been read. In a 4 x 4 surface, pixel (0, 0) receives the old pixel (3,
// 3).
int KSRotateSurface180(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  if (!device || !surface) return 0;
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  IDirect3DSurface9* scratch = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SCRATCH, &scratch,
                                                 nullptr)) ||
      !scratch)
    return 0;
  D3DLOCKED_RECT from{}, to{};
  bool ok = SUCCEEDED(D3DXLoadSurfaceFromSurface(scratch, nullptr, nullptr, surface, nullptr, nullptr,
                                                 D3DX_FILTER_NONE, 0)) &&
            SUCCEEDED(scratch->LockRect(&from, nullptr, D3DLOCK_READONLY));
  // The scratch surface is already locked here, and the block below unlocks only when both locks
  // succeeded, so this path has to unlock it itself.
  if (ok && FAILED(surface->LockRect(&to, nullptr, 0))) {
    scratch->UnlockRect();
    ok = false;
  }
  if (ok) {
    const int w = static_cast<int>(desc.Width), h = static_cast<int>(desc.Height);
    // The pixel size is derived from the pitch: 1024 bytes for 256 pixels give 4. Row padding
    // shorter than w bytes falls away in the division.
    const int bpp = w > 0 ? from.Pitch / w : 0;
    for (int y = 0; y < h; ++y) {
      const BYTE* source = static_cast<const BYTE*>(from.pBits) + static_cast<ptrdiff_t>(h - 1 - y) * from.Pitch;
      BYTE* target = static_cast<BYTE*>(to.pBits) + static_cast<ptrdiff_t>(y) * to.Pitch;
      for (int x = 0; x < w; ++x) KSMemCopy(target + x * bpp, source + (w - 1 - x) * bpp, bpp);
    }
    surface->UnlockRect();
    scratch->UnlockRect();
  }
  scratch->Release();
  return ok ? 1 : 0;
}

// Releases what would block a device reset and can be made again: device copies with a master,
// render targets and depth surfaces. Managed textures stay, since Direct3D restores those itself.
// The records stay registered, so their indices remain valid.
void KSLoseDeviceTextures(KSDeviceRecord* r) {
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i) {
    KSTextureRecord* t = KSGetTextureRecord(i);
    if (!t || t->pDevice != r) continue;
    if (t->pDeviceTexture && (t->pSystemTexture || t->TargetClass != KS_TARGET_NONE)) {
      KSReleaseField(t->pDeviceTexture);
      t->Used = 0;
    }
    KSReleaseField(t->pDepthSurface);
  }
}

int KSReleaseSpareTextures() {
  int released = 0;
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i) {
    KSTextureRecord* t = KSGetTextureRecord(i);
    // A master is required so that KSRealizeDeviceTexture can rebuild the copy later; a managed
    // texture has none and is passed over.
    if (t && !t->Used && t->TargetClass == KS_TARGET_NONE && t->pSystemTexture && t->pDeviceTexture) {
      KSReleaseField(t->pDeviceTexture);
      released = 1;
    }
  }
  return released;
}

int KSGetMaxRenderTargets() { return g_nMaxRenderTargets; }

DWORD KSPackColor(const KSDeviceRecord* r, BYTE red, BYTE green, BYTE blue) {
  // Alpha 0 adds nothing to the packed sum. This matters for layouts without alpha bits, whose
  // alpha shift is 0, the place of blue.
  return KSPackColorAlpha(r, red, green, blue, 0);
}

DWORD KSPackColorAlpha(const KSDeviceRecord* r, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  const BYTE channels[4] = {alpha, red, green, blue};
  return Pack(r, channels);
}

int KSCountDeviceTextures(int deviceIndex, int createdOnly) {
  const KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  // The -1 tells an unknown device from one that simply has no textures.
  if (!r) return -1;
  int n = 0;
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i) {
    const KSTextureRecord* t = KSGetTextureRecord(i);
    if (t && t->pDevice == r && (!createdOnly || t->pDeviceTexture)) ++n;
  }
  return n;
}

UINT KSGetAvailableTextureMemory() {
  const KSDeviceRecord* r = KSGetDeviceRecord(0);
  return r ? r->pDevice->GetAvailableTextureMem() : 0;
}
