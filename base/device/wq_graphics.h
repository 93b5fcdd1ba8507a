// CWQGraphics: the game's one 2D graphics object on top of CGraphics: the state block around
// 2D drawing, sprite texture drawing, the end-of-frame debug text pass, map surfaces, GDI
// copies of pixel buffers, the render-state dump, and the present with lost-device restore.
// Created by the game shell with the engine's device (CreateWQGraphics), reached through
// GetWQGraphics. Main thread only.
#pragma once

#include <map>

#include "base/device/graphics.h"

struct CacheRecord {
  DWORD dwWords[4];
};

class CWQGraphics : public CGraphics {
 public:
  CWQGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d, IDirect3DDevice9* device);
  ~CWQGraphics() override;

  // The map-mask switch (1 when the layer is made); the developer game page toggles and shows it.
  void SetMapMask(int n) { m_nMapMask = n; }
  int GetMapMask() const { return m_nMapMask; }

  int OnRestore() override;
  int SaveRenderStates() override { return 1; }
  // The fixed 2D state set.
  int ApplyRenderStates() override;
  int DrawTexture(float x, float y, IDirect3DTexture9* texture, int alphaTest, int alphaBlend, float scale) override;
  int DrawQueuedBuffers() override { return 1; }

  HRESULT Create2DObjects();
  HRESULT Recreate2DObjects();
  void Invalidate2DObjects();
  void Release2DObjects();

  int DrawDebugTexts();
  int Present();
  int PresentWithRestore(int present);
  int RestoreDevice();

  int CreateMapBufferSurface(int mapWidth, int mapHeight, int spare);
  int CreateSysMemSurface(int width, int height);
  void ReleaseSysMemSurface();
  void ReleaseCachedObjects();
  void ReleaseTextureCache(int) {}
  IDirect3DSurface9* GetSysMemSurface() const { return m_pSysMemSurface; }
  IDirect3DSurface9* GetMapSurface1() const { return m_pMapSurface1; }
  IDirect3DSurface9* GetMapSurface2() const { return m_pMapSurface2; }
  IDirect3DSurface9* GetMapBufferSurface() const { return m_pMapBufferSurface; }

  // GDI copies of a top-down picture without row gaps (B, G, R bytes, or 5-5-5 words) onto the
  // surface at (0, 0); 0 when the surface's device context cannot be had.
  int CopyTrueColorImageToSurface(int width, int height, const void* bits, IDirect3DSurface9* surface);
  int CopyHighColorImageToSurface(int width, int height, const void* bits, IDirect3DSurface9* surface);

  IUnknown* LookupCacheA(int key) const;
  IUnknown* LookupCacheB(int key) const;
  int UpdateCacheRecord(int key, const CacheRecord& record);

  int DumpRenderStates(const char* fileName);
  // Queues a quad over the whole screen in the colour (the controller gives no slot).
  int QueueFullScreenQuad(D3DCOLOR colour);

  int SetOptionSeven() { return SetOption1(7); }
  int SetOptionTen() { return SetOption1(10); }

  IDirect3DStateBlock9* GetStateBlock() const { return m_pStateBlock; }
  IDirect3DVertexBuffer9* GetQuadVertexBuffer() const { return m_pVBQuadSetUse; }
  ID3DXSprite* GetSprite() const { return m_pSprite; }
  int GetFlag(int i) const { return m_nFlags[i]; }
  void ToggleThirdFlag() { m_nFlags[2] = !m_nFlags[2]; }

 private:
  int CopyImage(int width, int height, const void* bits, IDirect3DSurface9* surface, int bitCount);

  IDirect3DSurface9* m_pSysMemSurface = nullptr;
  IDirect3DSurface9* m_pMapSurface1 = nullptr;
  IDirect3DSurface9* m_pMapSurface2 = nullptr;
  IDirect3DSurface9* m_pMapBufferSurface = nullptr;
  IUnknown* m_pCached[3] = {};
  std::map<int, IUnknown*> m_CacheA, m_CacheB;
  std::map<int, CacheRecord> m_RecordC;
  int m_nFlags[3] = {1, 1, 1};
  IDirect3DStateBlock9* m_pStateBlock = nullptr;
  IDirect3DVertexBuffer9* m_pVBQuadSetUse = nullptr;
  ID3DXSprite* m_pSprite = nullptr;
  int m_nMapMask = 1;
};

// 1 when every blend capability the 2D code needs is present (BOTHSRCALPHA is not needed).
extern int g_nSrcBlendTest, g_nDestBlendTest;
// 0 when both blend tests pass (144-byte quad buffer), else 1 (112-byte).
extern int g_nSimpleQuadFormat;

int CreateWQGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d,
                     IDirect3DDevice9* device);
CWQGraphics* GetWQGraphics();
int ReleaseWQGraphics();
int UpdateSurfaceIndirect(IDirect3DSurface9** source, const RECT* sourceRect, IDirect3DSurface9** destination,
                          const POINT* destinationPoint);
