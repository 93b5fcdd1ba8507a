// Texture records of the render back end (g_TextureRecordTable): what the material layer's
// stage textures and the 2D images name by index. A record made from a file, a pixel block, a
// piece of another texture or as a blank texture keeps a master in system memory; the texture
// bound for drawing lives in the default pool and is made from the master on first use
// (KSRealizeDeviceTexture) and again after a device reset, which drops it. Render targets have
// no master: their device texture is made at creation and again after a reset.
//
// Every creation returns the record index or -1, registering nothing on failure (a piece is
// registered even when its copy failed, holding no texture); temporary blocks are always freed.
// Loading reads: the true-colour switch, the alpha-from-format switch, the stencil-depth switch
// (ks_device.h) and the scale-down level (KSSetTextureAutoScale). Main thread only.
#pragma once

#include <cstdio>

#include "engine/render/ks_device_record.h"

struct KsStageTexture;

// Target classes.
enum KSTextureTarget {
  KS_TARGET_NONE = 0,
  KS_TARGET_CUBE = 1,
  KS_TARGET_PLAIN = 2,
  KS_TARGET_WITH_DEPTH = 3,
};

struct KSTextureRecord {
  KSDeviceRecord* pDevice;
  int Used;  // set by material binding, cleared by the scene pass, a reset and a refill
  int Width, Height;
  int MipLevels;  // 0 the full chain
  int ColorKey;
  int Alpha;
  int Kind;         // 0 2D, 1 cube cross image, 2 cube
  int TargetClass;  // KSTextureTarget
  D3DFORMAT Format;
  IDirect3DBaseTexture9* pSystemTexture;  // the master, or null
  IDirect3DBaseTexture9* pDeviceTexture;  // null until made
  IDirect3DSurface9* pDepthSurface;
  IDirect3DSurface9* pLockedSurface;
  int LockPitch;
  void* pLockBits;
};

// The scale-down level of file textures (the game's "AutoScale=", 0..2): 1 halves and 2
// quarters both sides of power-of-two textures of at least 32.
void KSSetTextureAutoScale(int level);
int KSGetTextureAutoScale();

// Loads an image file (loose or packed) into a new record; the description's mip levels are
// clamped to 0..8, its alpha flag may be set and it receives the loaded size.
int KSLoadTextureFile(int deviceIndex, KsStageTexture* desc, const char* path, const char* alphaPath, int devicePool);
// A texture from a block of B, G, R (and A) pixels whose first row becomes the bottom row.
int KSLoadTexturePixels(int deviceIndex, int width, int height, const void* pixels, D3DFORMAT format, int fourBytes,
                        int mipLevels, int colorKey, BYTE red, BYTE green, BYTE blue, int devicePool);
// A copy of a rectangle of the source's record, clamped to the source.
int KSCreateSubTexture(int deviceIndex, const KsStageTexture* source, int x, int y, int width, int height);
// formatKind as KSSelectRenderTargetFormat; kind 2 makes a cube (edge = width).
int KSCreateBlankTexture(int deviceIndex, int width, int height, int formatKind, int alpha, int kind,
                         int renderTarget, int depth);
void KSReleaseTexture(int deviceIndex, int recordIndex);
// Registers a record (firstCapacity overrides the table's first size); on failure releases
// its objects, frees it and gives -1.
int KSRegisterTextureRecord(KSTextureRecord* record, int firstCapacity = 0);
// The rest of a stream from its start in a Buffer-heap block (free with KSMemFreeBuffer);
// null when empty, over 1 GB or unreadable.
BYTE* KSReadStreamBlock(FILE* file, int* size);

// The in-memory TGA image of a pixel block (18-byte header, then the block or zeros):
// bytes per pixel bpp. Null when the Buffer heap is full; free with KSMemFreeBuffer.
BYTE* KSMakeTgaImage(int width, int height, int bpp, const void* pixels, int* size);
// The colour key as D3DX takes it: 0xFF000000 | r << 16 | g << 8 | b, 0 without the flag.
D3DCOLOR KSMakeColorKey(int flag, BYTE red, BYTE green, BYTE blue);

IDirect3DTexture9* KSLoadAlphaMap(IDirect3DDevice9* device, const char* path);
void KSMergeAlphaMap(KSDeviceRecord* record, IDirect3DTexture9* texture, IDirect3DTexture9* alphaMap,
                     D3DFORMAT format, int width, int height);
IDirect3DTexture9* KSAllocTexture2D(KSDeviceRecord* record, int width, int height, int levels, int devicePool,
                                    D3DFORMAT format, DWORD usage);
IDirect3DCubeTexture9* KSAllocCubeTexture(KSDeviceRecord* record, int edge, int levels, int devicePool,
                                          D3DFORMAT format, DWORD usage);
int KSCopyTextureRect(IDirect3DDevice9* device, IDirect3DTexture9* source, IDirect3DTexture9** out, const RECT& rect);
int KSGetImageFileSize(const char* path, int* width, int* height);
int KSIsAlphaFormat(D3DFORMAT format);
int KSTextureHasAlpha(int recordIndex);
void KSRestoreTexture(KsStageTexture* texture);

// Device copies, pixel access and saving (ks_texture_device.cpp).
int KSRealizeDeviceTexture(KSDeviceRecord* record, KSTextureRecord* texture);
int KSDropDeviceTexture(int recordIndex);
// Locks the top level (the master when there is one); a second lock returns the same bits.
// A render target is read back through a system-memory surface and written back at unlock.
void* KSLockTexture(int recordIndex, int* pitch);
void KSUnlockTexture(int recordIndex);
// Refills the master (a cube through the 3D callback) and drops the device texture.
void KSFillTexture(int recordIndex, LPD3DXFILL2D callback, LPD3DXFILL3D cubeCallback = nullptr);
// Codes 0 bmp, 1 jpg, 2 tga, 3 png, 4 dds, 5 hdr; other codes or a missing copy save nothing.
void KSSaveTexture(int recordIndex, const char* path, int code, int deviceCopy);
int KSRotateSurface180(IDirect3DDevice9* device, IDirect3DSurface9* surface);
// Device reset: drops device textures of masters and render targets, and all depth surfaces.
void KSLoseDeviceTextures(KSDeviceRecord* record);

// Device queries and colour packing.
int KSGetMaxRenderTargets();
DWORD KSPackColor(const KSDeviceRecord* record, BYTE red, BYTE green, BYTE blue);
DWORD KSPackColorAlpha(const KSDeviceRecord* record, BYTE red, BYTE green, BYTE blue, BYTE alpha);
// Records of the device (with the flag only those whose device texture exists); -1 without
// such a device.
int KSCountDeviceTextures(int deviceIndex, int createdOnly);
UINT KSGetAvailableTextureMemory();

// Textures of the 2D images: a format of a kind (1..9), a pixel block, an image file.
D3DFORMAT KSGetTextureFormatOfKind(const KSDeviceRecord* record, int kind, int alpha);
int KSCreateTextureFromPixels(KSDeviceRecord* record, int width, int height, const void* pixels, int kind,
                              int managed, int alpha, int colorKey, BYTE red, BYTE green, BYTE blue);
int KSCreateTextureFromImageFile(KSDeviceRecord* record, const char* path, int managed, int colorKey, BYTE red,
                                 BYTE green, BYTE blue, int* width, int* height, int* alpha);
