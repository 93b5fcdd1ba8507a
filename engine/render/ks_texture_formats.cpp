// Texture format table, format kinds, channel layout and the texture-memory guard.
#include "engine/render/ks_texture_formats.h"

#include "engine/render/ks_adapters.h"
#include "engine/render/ks_device.h"

// Holds the process-wide table of texture formats that the adapter supports, and chooses format
// pairs from it. The first KSBuildTextureFormatTable call fills the table; each call then points
// the given record at its default pair, while KSSelectRenderTargetFormat moves the record's
// current pair. Records keep pointers into the array, so its entries must stay in place while a
// device uses them. The channel layout is separate shared state, overwritten for each new format
// and read when colours are packed. The memory guard tries to release spare device copies before
// it refuses.
KSTextureFormat g_TextureFormats[KS_MAX_TEXTURE_FORMATS];
int g_nTextureFormatCount = 0;
KSChannelLayout g_ChannelLayout = {};

namespace {

// A later success of the guard does not lower this flag; only the clear and reset functions do.
int g_bTextureMemoryExhausted = 0;

// A negative adapter choice falls back to adapter 0. The usage argument is 0, so a pass speaks for
// ordinary texture use and not for use as a render target.
bool Passes(IDirect3D9* d3d, D3DFORMAT format) {
  const UINT adapter = g_nSelectedAdapter < 0 ? 0 : static_cast<UINT>(g_nSelectedAdapter);
  return SUCCEEDED(
      d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, KSGetDisplayFormat(), 0, D3DRTYPE_TEXTURE, format));
}

// A full table drops the entry without a word. BuildTable appends at most 12 pairs, 24 of the 32
// entries, so a new format fits only while this sum stays within the limit.
void Append(int bits, D3DFORMAT format) {
  if (g_nTextureFormatCount < KS_MAX_TEXTURE_FORMATS) g_TextureFormats[g_nTextureFormatCount++] = {bits, format};
}

// One pair: the alpha member and the opaque member (the alpha member again when none).
void AppendPair(int bits, D3DFORMAT alpha, D3DFORMAT opaque) {
  Append(bits, alpha);
  Append(bits, opaque == D3DFMT_UNKNOWN ? alpha : opaque);
}

// The order of the entries is an order of preference, because FindPair takes the first match. The
// DXT pairs are entered with 32 bits as well, so A8R8G8B8 must come before them for kind 1 to find
// it.
void BuildTable(IDirect3D9* d3d) {
  if (Passes(d3d, D3DFMT_A8R8G8B8))
    AppendPair(32, D3DFMT_A8R8G8B8, Passes(d3d, D3DFMT_X8R8G8B8) ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN);
  D3DFORMAT alpha16 = Passes(d3d, D3DFMT_A4R4G4B4)   ? D3DFMT_A4R4G4B4
                      : Passes(d3d, D3DFMT_A1R5G5B5) ? D3DFMT_A1R5G5B5
                                                     : D3DFMT_UNKNOWN;
  if (alpha16 != D3DFMT_UNKNOWN) {
    D3DFORMAT opaque16 = Passes(d3d, D3DFMT_R5G6B5)     ? D3DFMT_R5G6B5
                         : Passes(d3d, D3DFMT_X1R5G5B5) ? D3DFMT_X1R5G5B5
                                                        : D3DFMT_UNKNOWN;
    AppendPair(16, alpha16, opaque16);
  }
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
    if (Passes(d3d, f)) AppendPair(32, f, f);
  static constexpr KSTextureFormat kExtra[] = {{16, D3DFMT_L16},
                                               {32, D3DFMT_R32F},
                                               {32, D3DFMT_G16R16F},
                                               {64, D3DFMT_A16B16G16R16F},
                                               {64, D3DFMT_A16B16G16R16}};
  for (const KSTextureFormat& f : kExtra)
    if (Passes(d3d, f.Format)) AppendPair(f.Bits, f.Format, f.Format);
}

int DisplayBits(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 16;
    default: return 32;
  }
}

// The default pair: the last pair whose opaque member is the display format. A display
// format that no pair holds (an X1R5G5B5 display beside R5G6B5 textures, an R8G8B8 display)
// takes the first pair of its bit count, else the first pair.
int DefaultPairOf(D3DFORMAT display) {
  const int pairs = g_nTextureFormatCount / 2;
  for (int k = pairs - 1; k >= 0; --k)
    if (g_TextureFormats[2 * k + 1].Format == display) return k;
  for (int k = 0; k < pairs; ++k)
    if (g_TextureFormats[2 * k].Bits == DisplayBits(display)) return k;
  return 0;
}

// Testing the alpha member is enough: both members of a pair share their bit count, and the
// formats of kinds 3 to 9 are entered twice.
bool PairMatches(int k, int kind) {
  const KSTextureFormat& alpha = g_TextureFormats[2 * k];
  switch (kind) {
    case 1: return alpha.Bits == 32;
    case 2: return alpha.Bits == 16;
    case 3: return alpha.Format == D3DFMT_DXT1;
    case 4: return alpha.Format == D3DFMT_DXT3;
    case 5: return alpha.Format == D3DFMT_L16;
    case 6: return alpha.Format == D3DFMT_R32F;
    case 7: return alpha.Format == D3DFMT_A16B16G16R16F;
    case 8: return alpha.Format == D3DFMT_G16R16F;
    case 9: return alpha.Format == D3DFMT_A16B16G16R16;
    default: return false;
  }
}

int FindPair(int kind) {
  for (int k = 0; 2 * k + 1 < g_nTextureFormatCount; ++k)
    if (PairMatches(k, kind)) return k;
  return -1;
}

}  // namespace

void KSBuildTextureFormatTable(KSDeviceRecord* record) {
  // A count of 0 means not built yet, so when no format passes, the next call checks them all
  // again.
  if (g_nTextureFormatCount == 0) BuildTable(record->pD3D);
  // Without a single pair the record's default pointers are left as they were.
  if (g_nTextureFormatCount < 2) return;
  const int k = DefaultPairOf(KSGetDisplayFormat());
  record->pDefaultAlpha = &g_TextureFormats[2 * k];
  record->pDefaultOpaque = &g_TextureFormats[2 * k + 1];
}

// Sets the layout that Pack reads, with the channels ordered alpha, red, green, blue. In R5G6B5,
// for example, red loses its low 3 bits and lands at bit 11, while green loses 2 and lands at bit
// 5. A format not listed zeroes the layout.
void KSSetTextureChannelLayout(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8: g_ChannelLayout = {{0, 16, 8, 0}, {0, 0, 0, 0}}; break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_P8: g_ChannelLayout = {{24, 16, 8, 0}, {0, 0, 0, 0}}; break;
    case D3DFMT_R5G6B5: g_ChannelLayout = {{0, 11, 5, 0}, {0, 3, 2, 3}}; break;
    case D3DFMT_X1R5G5B5: g_ChannelLayout = {{0, 10, 5, 0}, {0, 3, 3, 3}}; break;
    case D3DFMT_A1R5G5B5: g_ChannelLayout = {{15, 10, 5, 0}, {7, 3, 3, 3}}; break;
    case D3DFMT_A4R4G4B4: g_ChannelLayout = {{12, 8, 4, 0}, {4, 4, 4, 4}}; break;
    default: g_ChannelLayout = {}; break;
  }
}

int KSCheckRenderTargetFormat(int deviceIndex, int kind) {
  if (!KSGetDeviceRecord(deviceIndex)) return 0;
  if (kind == 10) {
    for (int i = 0; i < g_nTextureFormatCount; ++i)
      if (g_TextureFormats[i].Format == D3DFMT_A8R8G8B8) return 1;
    return 0;
  }
  return FindPair(kind) >= 0 ? 1 : 0;
}

void KSSelectRenderTargetFormat(int deviceIndex, int kind) {
  KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  if (!record) return;
  const int k = FindPair(kind);
  if (k < 0) return;
  record->pCurrentAlpha = &g_TextureFormats[2 * k];
  record->pCurrentOpaque = &g_TextureFormats[2 * k + 1];
}

int KSGetDefaultTextureKind(int deviceIndex) {
  const KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  if (!record || !record->pDefaultOpaque) return 0;
  return record->pDefaultOpaque->Bits == 32 ? 1 : record->pDefaultOpaque->Bits == 16 ? 2 : 0;
}

// n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. Zero passes as well,
// so callers must rule it out themselves.
int KSIsPowerOfTwo(unsigned int n) { return (n & (n - 1)) == 0 ? 1 : 0; }

UINT KSGetDeviceTextureMemory(int deviceIndex) {
  const KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  return record ? record->pDevice->GetAvailableTextureMem() : 0;
}
DWORD KSGetMaxTextureWidth(int deviceIndex) {
  const KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  return record ? record->Caps.MaxTextureWidth : 0;
}
DWORD KSGetMaxTextureHeight(int deviceIndex) {
  const KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  return record ? record->Caps.MaxTextureHeight : 0;
}

int KSCheckTextureMemory(IDirect3DDevice9* device, UINT size) {
  const unsigned long long available = device->GetAvailableTextureMem();
  // The sum is formed in 64 bits, so doubling a large size cannot wrap.
  if (available + 2ull * size >= 1048576ull) return 1;
  // One released copy counts as success, and the memory is not measured again.
  if (KSReleaseSpareTextures()) return 1;
  g_bTextureMemoryExhausted = 1;
  return 0;
}

int KSGetTextureMemoryExhausted() { return g_bTextureMemoryExhausted; }
void KSClearTextureMemoryExhausted() { g_bTextureMemoryExhausted = 0; }

// The array keeps its old contents, but a count of 0 hides them from every search and makes the
// next KSBuildTextureFormatTable build the table afresh.
void KSResetTextureFormats() {
  g_nTextureFormatCount = 0;
  g_ChannelLayout = {};
  g_bTextureMemoryExhausted = 0;
}
