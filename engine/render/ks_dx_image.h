// 2D image objects (KsDXImage): screen-space pictures, each a textured quad with its own
// four-vertex buffer, a colour per corner and a pixel position, drawn onto a world's back
// buffer between KSBegin2D and KSEnd2D. An image takes its picture from a material's stage
// texture, a pixel block, an image file or another image's texture; images that load the
// same name (without case) share one back-end texture, which the last owner holding it
// releases. Images are engine entities of ID class 0xFE in one program-wide table.
//
// Every load ends with the quad build; a load that changes nothing (same texture, size and
// rectangle) returns at once. Buffers and the textures the images make are in the managed
// pool, so images need nothing on a device reset. The 2D scene and camera are made by the
// first KSBegin2D (again when they no longer resolve) and kept. Main thread only.
#pragma once

#include "engine/core/ks_id.h"
#include "platform/d3d9/d3d9.h"

constexpr DWORD KS_DXIMAGE_ID_CLASS = 0xFE;
constexpr int KS_DXIMAGE_TABLE_FIRST_SIZE = 512;
constexpr int KS_DXIMAGE_TABLE_STEP = 128;
constexpr int KS_DXIMAGE_NAME_LENGTH = 256;
constexpr DWORD KS_DXIMAGE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class KsDXImage {
 public:
  KsDXImage();
  // Releases the buffers, and the texture when the image owns it and no registered image
  // holds it.
  ~KsDXImage();
  KsDXImage(const KsDXImage&) = delete;
  KsDXImage& operator=(const KsDXImage&) = delete;

  void Draw();
  // Each load returns the texture index afterwards, or -1 when the world or its device record
  // is missing. rect is left u, top v, right u, bottom v (null keeps the stored one).
  int LoadMaterial(int width, int height, int material, int frame, int stage, const float* rect);
  // Names of 256 characters or more are refused (-1, nothing changes).
  int LoadPixels(int width, int height, const char* name, const void* pixels, int pictureWidth, int pictureHeight,
                 const float* rect, int alpha, int colorKey, BYTE r, BYTE g, BYTE b, int kind);
  // A width or height below 1 takes the picture's.
  int LoadFile(int width, int height, const char* file, const float* rect, int colorKey, BYTE r, BYTE g, BYTE b);
  int ShareTexture(int width, int height, int textureIndex, const float* rect);
  void SetPosition(float x, float y) { m_fX = x, m_fY = y; }
  void SetColor(BYTE r, BYTE g, BYTE b, BYTE a);
  // Corners 0 top left, 1 top right, 2 bottom right; any other value is corner 3.
  void SetCornerColor(int corner, BYTE r, BYTE g, BYTE b, BYTE a);
  // The texture's bits (pitch may be null), or null without a texture record.
  void* Lock(int* pitch);
  void Unlock();
  void GetImageSize(int* width, int* height) const;
  const char* GetName() const { return m_szName; }
  int GetTextureIndex() const { return m_nTexture; }
  int GetSlot() const { return m_nSlot; }
  void SetSlot(int slot) { m_nSlot = slot; }
  void SetWorld(KsID world) { m_World = world; }
  void SetWidth(int width) { m_nWidth = width; }
  void SetHeight(int height) { m_nHeight = height; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int OwnsTexture() const { return m_bOwnsTexture; }
  const BYTE* GetCornerColor(int corner) const { return m_Corners[corner & 3]; }
  IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }

 private:
  struct KSDeviceRecord* Record() const;
  bool Unchanged(int textureIndex, int width, int height, const float* rect) const;
  void ApplyReleaseRule();
  void StoreShape(int width, int height, const float* rect);
  void BuildQuad();
  void WriteColors();
  // The first registered image other than this one holding the name without case; null.
  const KsDXImage* FindByName(const char* name) const;

  int m_nSlot = -1;
  KsID m_World = 0;
  int m_nWidth = 0, m_nHeight = 0;
  char m_szName[KS_DXIMAGE_NAME_LENGTH] = "NULL";
  float m_Rect[4] = {0, 0, 1, 1};
  IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
  IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
  int m_bOwnsTexture = 1;
  int m_nTexture = -1;
  float m_fX = 0, m_fY = 0;
  int m_bLocked = 0;
  void* m_pLockedBits = nullptr;
  int m_nLockedPitch = 0;
  int m_nPictureWidth = 0, m_nPictureHeight = 0;
  BYTE m_Corners[4][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
};

// The table: the first null slot below the count, else appended (first 512 slots, growing by
// 128 when count + 1 reaches the capacity); freed when the last image goes.
KsID KSRegisterDXImage(KsDXImage* image);
void KSUnregisterDXImage(KsDXImage* image);
KsDXImage* KSGetDXImage(KsID id);
KsID KSGetDXImageID(const KsDXImage* image);
int KSGetDXImageTableCapacity();
int KSGetDXImageTableCount();
// A new image of the world's size, or 0 when the ID names no world.
KsID KSCreateDXImage(KsID world);
void KSDeleteDXImage(KsID image);

// Opens 2D drawing on the world's back buffer and clears it to the colour (low bytes).
void KSBegin2D(KsID world, int red, int green, int blue, int alpha);
void KSEnd2D(KsID world);
// Deletes every image and forgets the 2D scene and camera (tests).
void KSResetDXImages();
// The 2D scene and camera (0 before the first KSBegin2D).
KsID KSGet2DScene();
KsID KSGet2DCamera();

// A handle by image ID; an ID that names no image does nothing and gives -1 or null.
class KsDXImageHandle {
 public:
  explicit KsDXImageHandle(KsID id = 0) : m_ID(id) {}
  KsID GetID() const { return m_ID; }
  void Draw() const;
  int LoadFile(int width, int height, const char* file, const float* rect, int colorKey, BYTE r, BYTE g, BYTE b) const;
  int ShareTexture(int width, int height, int textureIndex, const float* rect) const;
  int LoadPixels(int width, int height, const char* name, const void* pixels, int pictureWidth, int pictureHeight,
                 const float* rect, int alpha, int colorKey, BYTE r, BYTE g, BYTE b, int kind) const;
  int LoadMaterial(int width, int height, int material, int frame, int stage, const float* rect) const;
  void SetPosition(int x, int y) const;
  void* Lock(int* pitch) const;
  void Unlock() const;
  void GetImageSize(int* width, int* height) const;
  void SetColor(BYTE r, BYTE g, BYTE b, BYTE a) const;
  void SetCornerColor(int corner, BYTE r, BYTE g, BYTE b, BYTE a) const;

 private:
  KsID m_ID;
};
