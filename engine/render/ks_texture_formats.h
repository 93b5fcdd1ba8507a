// Texture formats of the back end: the process-wide texture format table built at the first
// device creation (pairs of an alpha and an opaque member), the format kinds 1..10 by which
// texture creation picks a pair, the channel layout that colour packing reads, and the
// texture-memory guard every buffer and texture creation calls first.
#pragma once

#include "engine/render/ks_device_record.h"

constexpr int KS_MAX_TEXTURE_FORMATS = 32;

// Entries 2k (alpha member) and 2k+1 (opaque member) form pair k. A format without a
// companion is entered twice, so that every later pair stays aligned.
extern KSTextureFormat g_TextureFormats[KS_MAX_TEXTURE_FORMATS];
extern int g_nTextureFormatCount;

// Left shifts of alpha, red, green, blue in a packed pixel, then the bits dropped from each
// 8-bit channel.
struct KSChannelLayout {
  int Shift[4];
  int Drop[4];
};
extern KSChannelLayout g_ChannelLayout;

// Builds the table on the first call (checks on the selected adapter's HAL for the display
// format) and sets the record's default pair; later calls only set the default pair.
void KSBuildTextureFormatTable(KSDeviceRecord* record);
void KSSetTextureChannelLayout(D3DFORMAT format);
// 1 when a pair of the kind (kind 10: any entry A8R8G8B8) exists; 0 otherwise.
int KSCheckRenderTargetFormat(int deviceIndex, int kind);
// Makes the first pair of the kind current; kind 10, unknown kinds and kinds no pair matches
// leave the current pair.
void KSSelectRenderTargetFormat(int deviceIndex, int kind);
// 1 when the default pair's opaque member has 32 bits, 2 for 16 bits, else 0.
int KSGetDefaultTextureKind(int deviceIndex);
int KSIsPowerOfTwo(unsigned int n);
UINT KSGetDeviceTextureMemory(int deviceIndex);
DWORD KSGetMaxTextureWidth(int deviceIndex);
DWORD KSGetMaxTextureHeight(int deviceIndex);
// 1 when a resource of size bytes may be created: available memory plus twice the size is at
// least 1 MB, or spare device textures could be released; else sets the exhausted flag, 0.
int KSCheckTextureMemory(IDirect3DDevice9* device, UINT size);
// Releases device copies of textures not drawn since the last scene pass and not render
// targets, on every device; 1 when one was released.
int KSReleaseSpareTextures();
int KSGetTextureMemoryExhausted();
void KSClearTextureMemoryExhausted();

// Forgets the table and the layout (tests: a new process).
void KSResetTextureFormats();
