// CQKSurface, the 16-bit drawing surface of all 2D code (one Direct3D 9 surface in system
// memory, or an attached back buffer), and CQKGraphics, the manager that creates and attaches
// them. The screen layer keeps one manager and the work and back surfaces; the surface
// operations create most other surfaces. Failed Direct3D calls show the DirectX error box and
// return a failure; nothing here ends the program. Main thread only.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_types.h"

// {height, width}, height first.
struct QKSizeRecord {
  int nHeight;
  int nWidth;
};

// {height, width, pitch in bytes, first pixel of the locked rectangle}; height and width are
// those of the whole surface, also for a rectangle lock.
struct QKSurfaceDesc {
  int nHeight;
  int nWidth;
  int nPitch;
  void* pBits;
};

// Surface kinds of CQKGraphics::CreateSurface.
constexpr int QK_SURFACE_16BIT = 0;  // D3DFMT_R5G6B5
constexpr int QK_SURFACE_32BIT = 1;  // D3DFMT_A8R8G8B8

class CQKSurface;

class CQKGraphics {
 public:
  // Stores both; a null Direct3D object shows the error box and returns 0 without storing.
  int Link(IDirect3D9* direct3d, IDirect3DDevice9* device);
  // Makes a width x height surface of the kind into *out (the object stays there even when the
  // Direct3D surface cannot be made); 0, or the failure's result code.
  HRESULT CreateSurface(const QKSizeRecord* size, CQKSurface** out, int kind, int spare, const char* name);
  // Wraps an existing Direct3D surface (may be null: attached later); returns 0.
  HRESULT AttachSurface(CQKSurface** out, IDirect3DSurface9* surface, const char* name);
  // 1 on success; an A8R8G8B8 request that fails is tried once more as X8R8G8B8.
  int CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DSurface9** surface, HANDLE* shared);
  // The D3DX surface copy; its result (negative after the error box on failure).
  HRESULT LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                                 IDirect3DSurface9* source, const RECT* sourceRect, D3DCOLOR colorKey,
                                 const PALETTEENTRY* destinationPalette, const PALETTEENTRY* sourcePalette,
                                 DWORD filter);
  IDirect3DDevice9* GetDevice() const { return m_pDevice; }
  IDirect3D9* GetDirect3D() const { return m_pDirect3D; }

  ~CQKGraphics();

 private:
  IDirect3D9* m_pDirect3D = nullptr;
  IDirect3DDevice9* m_pDevice = nullptr;
};

// Allocates a manager linked to the Direct3D object and device into *out; 0 when the
// allocation failed, else 1.
int CreateQKGraphics(CQKGraphics** out, IDirect3D9* direct3d, IDirect3DDevice9* device);
// Destroys it (warning when surface objects are still alive); returns 0.
int ReleaseQKGraphics(CQKGraphics* graphics);
// CQKSurface objects constructed and not yet released.
int GetLiveSurfaceCount();

class CQKSurface {
 public:
  CQKSurface();
  CQKSurface(const CQKSurface&) = delete;
  CQKSurface& operator=(const CQKSurface&) = delete;

  // Makes a system-memory surface (kind 1: 32-bit, else 16-bit 5-6-5) through the screen
  // layer's manager; 0, or a negative result.
  HRESULT Create(int width, int height, int kind, const char* name);
  // Wraps a surface it does not own; a null surface returns 0 and changes nothing, else 1.
  int Attach(IDirect3DSurface9* surface, const char* name);
  // Releases the owned Direct3D surface and destroys the object; returns 0.
  int Release();

  IDirect3DSurface9* GetSurface() const { return m_pSurface; }
  WORD GetColorKey() const { return m_wColorKey; }
  int SetColorKey(WORD key) {
    m_wColorKey = key;
    return 0;
  }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  const char* GetName() const { return m_pName; }
  HRESULT GetSurfaceDesc(QKSurfaceDesc* description) const;
  // Clamps rect in place into the surface; a zero-area result is refused with
  // D3DERR_INVALIDCALL after the error box.
  HRESULT Lock(RECT* rect, QKSurfaceDesc* description, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  // Copies the source rectangle (whole source when null) to (x, y); with useColorKey source
  // pixels equal to the source's key leave the destination unchanged. The callers keep the
  // rectangles inside both surfaces.
  HRESULT BltFast(int x, int y, CQKSurface* source, RECT* sourceRect, int useColorKey);
  // Copies between rectangles: equal rectangles make a fast blit; otherwise the source lands
  // unscaled in the destination rectangle's top-left corner with pure green transparent,
  // written in the destination's own pixel format. Nothing is drawn onto the work surface
  // this way.
  HRESULT Blt(RECT* destinationRect, CQKSurface* source, RECT* sourceRect, int useColorKey, int spare);

 private:
  ~CQKSurface() = default;
  void ReadSize();

  IDirect3DSurface9* m_pSurface = nullptr;
  WORD m_wColorKey = 0;  // no key until one is set (0, not an unread value)
  int m_nHeight = 0;
  int m_nWidth = 0;
  int m_nOwnsSurface = 0;
  char* m_pName = nullptr;
};

// Sets a surface object's colour key; returns 0.
int SetSurfaceColorKey(CQKSurface* surface, WORD key);
