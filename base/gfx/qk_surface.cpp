// Surface objects and their manager.
#include "base/gfx/qk_surface.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/memory_tracker.h"
#include "base/gfx/blit16.h"
#include "base/gfx/dx_error.h"
#include "base/gfx/screen_layer.h"
#include "platform/d3d9/d3dx9.h"

namespace {

// Wraps Direct3D 9 surfaces in counted, memory-tracked objects and copies pixels between them. A
// manager holds the Direct3D object and device without owning them; surface objects reach it
// through GetQKGraphics() when they need a new Direct3D surface or an unkeyed copy, so it must
// exist before then. Blt hands matching rectangles to BltFast and otherwise goes through a
// temporary 32-bit surface and Lock. The live-surface counter rises in the constructor and falls
// in Release, so surfaces have to be released before the manager, whose destructor warns about
// leftovers.
constexpr const char* kSurfaceSource = "_qkd3d9adapter";
int g_nLiveSurfaces = 0;

// A copy of name in a tracked 50-byte buffer (at most 49 characters), or null.
char* CopyName(const char* name, int line) {
  if (!name) return nullptr;
  char* copy = static_cast<char*>(AllocateMemory(50, 1, kSurfaceSource, line));
  if (copy) std::snprintf(copy, 50, "%s", name);
  return copy;
}

// Formats not named here, 5-6-5 among them, count as R5G6B5, the format Create() uses for 16-bit
// surfaces.
PixelLayout LayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      return PixelLayout::X1R5G5B5;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
      return PixelLayout::X8R8G8B8;
    default:
      return PixelLayout::R5G6B5;
  }
}

// Cuts a source and a destination rectangle of equal size to what lies inside both surfaces;
// false when nothing is left.
bool ClipBlit(RECT& from, RECT& to, int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight) {
  // Each cut moves the same edge of both rectangles by the same amount, so they stay equal in size
  // and pixels keep their partners. With a source 100 wide, a destination 80 wide, from 0..100 and
  // to 20..120, the cut at the destination's right edge takes 40 off both and leaves 0..60 and
  // 20..80.
  auto cutLow = [](LONG& a, LONG& b, LONG limit) {
    if (a < limit) {
      b += limit - a;
      a = limit;
    }
  };
  auto cutHigh = [](LONG& a, LONG& b, LONG limit) {
    if (a > limit) {
      b -= a - limit;
      a = limit;
    }
  };
  // Low edges only grow and high edges only shrink, so a later cut cannot undo an earlier one.
  cutLow(from.left, to.left, 0);
  cutLow(from.top, to.top, 0);
  cutLow(to.left, from.left, 0);
  cutLow(to.top, from.top, 0);
  cutHigh(from.right, to.right, sourceWidth);
  cutHigh(from.bottom, to.bottom, sourceHeight);
  cutHigh(to.right, from.right, destinationWidth);
  cutHigh(to.bottom, from.bottom, destinationHeight);
  return from.right > from.left && from.bottom > from.top;
}

}  // namespace

// ---- CQKGraphics ----

int CreateQKGraphics(CQKGraphics** out, IDirect3D9* direct3d, IDirect3DDevice9* device) {
  CQKGraphics* graphics = new (std::nothrow) CQKGraphics;
  if (!graphics) return 0;
  TrackMemory(graphics, static_cast<int>(sizeof(CQKGraphics)), kSurfaceSource, 14);
  // Link's result is not passed on: with a null Direct3D object the call still returns 1, and the
  // manager's null device makes CreateOffscreenPlainSurface() return 0.
  graphics->Link(direct3d, device);
  *out = graphics;
  return 1;
}

int ReleaseQKGraphics(CQKGraphics* graphics) {
  if (!graphics) return 0;
  UntrackMemory(graphics);
  delete graphics;
  return 0;
}

int GetLiveSurfaceCount() { return g_nLiveSurfaces; }

// Leftover surfaces are reported but not destroyed. The Direct3D object and device get no
// Release() here because Link() took no reference to them.
CQKGraphics::~CQKGraphics() {
  if (g_nLiveSurfaces != 0)
    DXErrorMessageBox("Some instances of CQKSurface object weren't released.", 0, kSurfaceSource, __LINE__);
  m_pDirect3D = nullptr;
}

int CQKGraphics::Link(IDirect3D9* direct3d, IDirect3DDevice9* device) {
  if (!direct3d) {
    DXErrorMessageBox("Invalid call in the CQKGraphics::Link()", 0, kSurfaceSource, __LINE__);
    return 0;
  }
  m_pDirect3D = direct3d;
  m_pDevice = device;
  return 1;
}

HRESULT CQKGraphics::CreateSurface(const QKSizeRecord* size, CQKSurface** out, int kind, int /*spare*/,
                                   const char* name) {
  CQKSurface* surface = new (std::nothrow) CQKSurface;
  if (!surface) return E_OUTOFMEMORY;
  TrackMemory(surface, static_cast<int>(sizeof(CQKSurface)), kSurfaceSource, 140);
  *out = surface;
  // *out was set before this step, so after a failure the caller still holds an object that counts
  // as alive and has to be given back with Release().
  HRESULT hr = surface->Create(size->nWidth, size->nHeight, kind, name);
  if (FAILED(hr)) {
    DXErrorMessageBox("(*ppSurface)->Create() in the CQKGraphics::CreateSurface()", hr, kSurfaceSource, __LINE__);
    return hr;
  }
  return 0;
}

HRESULT CQKGraphics::AttachSurface(CQKSurface** out, IDirect3DSurface9* d3dSurface, const char* name) {
  CQKSurface* surface = new (std::nothrow) CQKSurface;
  if (!surface) return E_OUTOFMEMORY;
  TrackMemory(surface, static_cast<int>(sizeof(CQKSurface)), kSurfaceSource, 165);
  *out = surface;
  // Attach's result is dropped: for a null surface the new object stays empty, without a name and
  // with size 0, until a later Attach().
  surface->Attach(d3dSurface, name);
  return 0;
}

int CQKGraphics::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                             IDirect3DSurface9** surface, HANDLE* shared) {
  if (!m_pDevice) return 0;
  HRESULT hr = m_pDevice->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
  if (FAILED(hr) && format == D3DFMT_A8R8G8B8) {
    // The variable itself changes, so the parameters shown after a second failure are those of the
    // last try.
    format = D3DFMT_X8R8G8B8;
    hr = m_pDevice->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
  }
  if (SUCCEEDED(hr)) return 1;
  DXErrorMessageBox("m_pDevice->CreateOffscreenPlainSurface() in CGraphics::CreateOffscreenPlainSurface()", hr,
                    kSurfaceSource, __LINE__);
  char parameters[128];
  std::snprintf(parameters, sizeof parameters, "parameters: width=%d, height=%d, format=%d, pool=%d",
                static_cast<int>(width), static_cast<int>(height), static_cast<int>(format), static_cast<int>(pool));
  DXErrorMessageBox(parameters, 0, kSurfaceSource, __LINE__);
  return 0;
}

HRESULT CQKGraphics::LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                                            IDirect3DSurface9* source, const RECT* sourceRect, D3DCOLOR colorKey,
                                            const PALETTEENTRY* destinationPalette,
                                            const PALETTEENTRY* sourcePalette, DWORD filter) {
  HRESULT hr = D3DXLoadSurfaceFromSurface(destination, destinationPalette, destinationRect, source, sourcePalette,
                                          sourceRect, filter, colorKey);
  if (FAILED(hr)) {
    DXErrorMessageBox("D3DXLoadSurfaceFromSurface() in the CGraphics::LoadSurfaceFromSurface()", hr, kSurfaceSource,
                      __LINE__);
    // The failure's own code: 0 would read as D3D_OK, a failed copy reported as success.
    return hr;
  }
  return hr;
}

// ---- CQKSurface ----

CQKSurface::CQKSurface() { ++g_nLiveSurfaces; }

// When there is no surface or GetDesc fails, the size keeps its former value, 0 in a new object.
void CQKSurface::ReadSize() {
  D3DSURFACE_DESC desc{};
  if (m_pSurface && SUCCEEDED(m_pSurface->GetDesc(&desc))) {
    m_nHeight = static_cast<int>(desc.Height);
    m_nWidth = static_cast<int>(desc.Width);
  }
}

HRESULT CQKSurface::Create(int width, int height, int kind, const char* name) {
  D3DFORMAT format = kind == QK_SURFACE_32BIT ? D3DFMT_A8R8G8B8 : D3DFMT_R5G6B5;
  // This is the screen layer's manager, even if another manager's CreateSurface() started the
  // call.
  CQKGraphics* graphics = GetQKGraphics();
  IDirect3DSurface9* surface = nullptr;
  // The size is tested before the casts: a width of -1 would turn into 4294967295 as UINT.
  if (!graphics || width <= 0 || height <= 0 ||
      !graphics->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height), format,
                                             D3DPOOL_SYSTEMMEM, &surface, nullptr)) {
    DXErrorMessageBox("::GetWQGraphics()->GetDevice()->CreateOffscreenPlainSurface() in the CQKSurface::Create()", 0,
                      kSurfaceSource, __LINE__);
    return E_FAIL;
  }
  m_pSurface = surface;
  m_pName = CopyName(name, 306);
  m_nOwnsSurface = 1;
  ReadSize();
  return 0;
}

int CQKSurface::Attach(IDirect3DSurface9* surface, const char* name) {
  if (!surface) return 0;
  m_pSurface = surface;
  // A null name keeps the name the object already has; a new one replaces the old copy, which is
  // freed first.
  if (name) {
    FreeMemory(m_pName);
    m_pName = CopyName(name, 253);
  }
  m_nOwnsSurface = 0;
  ReadSize();
  return 1;
}

// The destructor is private, so this is how an object ends, and it must have come from new. An
// attached surface is left to its owner. The members are needed up to delete this; afterwards the
// caller's pointer is dead.
int CQKSurface::Release() {
  if (m_nOwnsSurface && m_pSurface) m_pSurface->Release();
  m_pSurface = nullptr;
  --g_nLiveSurfaces;
  UntrackMemory(this);
  FreeMemory(m_pName);
  delete this;
  return 0;
}

// Leaves nPitch and pBits alone: they have a meaning only between Lock() and Unlock().
HRESULT CQKSurface::GetSurfaceDesc(QKSurfaceDesc* description) const {
  description->nHeight = m_nHeight;
  description->nWidth = m_nWidth;
  return 0;
}

HRESULT CQKSurface::Lock(RECT* rect, QKSurfaceDesc* description, DWORD flags) {
  if (!m_pSurface) return D3DERR_INVALIDCALL;
  if (rect) {
    auto clamp = [](LONG v, int limit) { return v < 0 ? 0 : (v > limit ? limit : v); };
    rect->left = clamp(rect->left, m_nWidth);
    rect->right = clamp(rect->right, m_nWidth);
    rect->top = clamp(rect->top, m_nHeight);
    rect->bottom = clamp(rect->bottom, m_nHeight);
    if (rect->left == rect->right || rect->top == rect->bottom) {
      DXErrorMessageBox("Invalid Rect: zero-area in the CQKSurface::Lock()", 0, kSurfaceSource, __LINE__);
      return D3DERR_INVALIDCALL;
    }
  }
  D3DLOCKED_RECT locked{};
  HRESULT hr = m_pSurface->LockRect(&locked, rect, flags);
  if (FAILED(hr)) {
    DXErrorMessageBox("m_pSurface->LockRect() in the CQKSurface::Lock()", hr, kSurfaceSource, __LINE__);
    return hr;
  }
  if (description) {
    description->pBits = locked.pBits;
    description->nPitch = locked.Pitch;
    description->nHeight = m_nHeight;
    description->nWidth = m_nWidth;
  }
  return 0;
}

HRESULT CQKSurface::Unlock() {
  if (!m_pSurface) return D3DERR_INVALIDCALL;
  HRESULT hr = m_pSurface->UnlockRect();
  if (FAILED(hr)) DXErrorMessageBox("m_pSurface->UnlockRect() in CQKSurface::Unlock()", hr, kSurfaceSource, __LINE__);
  return hr;
}

HRESULT CQKSurface::GetDC(HDC* dc) {
  HRESULT hr = m_pSurface ? m_pSurface->GetDC(dc) : D3DERR_INVALIDCALL;
  if (FAILED(hr)) DXErrorMessageBox("m_pSurface->GetDC() in CQKSurface::GetDC()", hr, kSurfaceSource, __LINE__);
  return hr;
}

HRESULT CQKSurface::ReleaseDC(HDC dc) {
  HRESULT hr = m_pSurface ? m_pSurface->ReleaseDC(dc) : D3DERR_INVALIDCALL;
  if (FAILED(hr)) DXErrorMessageBox("m_pSurface->ReleaseDC() inCQKSurface::ReleaseDC()", hr, kSurfaceSource, __LINE__);
  return hr;
}

// Only the value 1 selects the keyed copy, which works on locked 16-bit pixels; other values go to
// D3DX with its colour key switched off (0). The keyed path clips first, the other hands its
// rectangles on as they are.
HRESULT CQKSurface::BltFast(int x, int y, CQKSurface* source, RECT* sourceRect, int useColorKey) {
  if (!source || !source->m_pSurface) return E_FAIL;
  // A copy, so that clipping leaves the caller's rectangle alone; the destination rectangle gets
  // the same size, so nothing is scaled.
  RECT from = sourceRect ? *sourceRect : RECT{0, 0, source->m_nWidth, source->m_nHeight};
  RECT to{x, y, x + (from.right - from.left), y + (from.bottom - from.top)};
  if (useColorKey == 1) {
    // The copy stays inside both surfaces: a rectangle reaching past either edge is cut on both
    // sides alike, so nothing is read or written outside a surface.
    if (!ClipBlit(from, to, source->m_nWidth, source->m_nHeight, m_nWidth, m_nHeight)) return 0;
    // After clipping, Lock() has nothing left to clamp, so both locks start at matching pixels.
    QKSurfaceDesc s{}, d{};
    if (FAILED(source->Lock(&from, &s, D3DLOCK_READONLY))) return E_FAIL;
    if (FAILED(Lock(&to, &d, D3DLOCK_NOSYSLOCK))) {
      source->Unlock();
      return E_FAIL;
    }
    KeyedCopy16(static_cast<BYTE*>(d.pBits), d.nPitch, static_cast<const BYTE*>(s.pBits), s.nPitch,
                from.right - from.left, from.bottom - from.top, source->m_wColorKey);
    Unlock();
    source->Unlock();
    return 0;
  }
  CQKGraphics* graphics = GetQKGraphics();
  if (!graphics || FAILED(graphics->LoadSurfaceFromSurface(m_pSurface, &to, source->m_pSurface, &from, 0, nullptr,
                                                           nullptr, D3DX_FILTER_NONE))) {
    DXErrorMessageBox("::GetWQGraphics()->LoadSurfaceFromSurface() in the CQKSurface::BltFast()", 0, kSurfaceSource,
                      __LINE__);
    return E_FAIL;
  }
  return 0;
}

HRESULT CQKSurface::Blt(RECT* destinationRect, CQKSurface* source, RECT* sourceRect, int useColorKey, int /*spare*/) {
  if (!source || !source->m_pSurface || !m_pSurface) return E_FAIL;
  RECT wholeSource{0, 0, source->m_nWidth, source->m_nHeight};
  RECT wholeDestination{0, 0, m_nWidth, m_nHeight};
  auto equal = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // Equal means the same position as well as the same size: {0,0,10,10} to {10,10,20,20} is not a
  // match and takes the long way below. A missing rectangle stands for its whole surface.
  bool same;
  RECT workSource = sourceRect ? *sourceRect : wholeSource;
  RECT workDestination = destinationRect ? *destinationRect : wholeDestination;
  if (!destinationRect && !sourceRect)
    same = source->m_nWidth == m_nWidth && source->m_nHeight == m_nHeight;
  else if (destinationRect && !sourceRect)
    same = equal(*destinationRect, RECT{0, 0, source->m_nWidth, source->m_nHeight});
  else if (!destinationRect)
    same = equal(*sourceRect, RECT{0, 0, m_nWidth, m_nHeight});
  else
    same = equal(*destinationRect, *sourceRect);
  // Only this branch honours useColorKey; the long way treats pure green as transparent whatever
  // the flag says.
  if (same) {
    BltFast(destinationRect ? destinationRect->left : 0, destinationRect ? destinationRect->top : 0, source,
            sourceRect, useColorKey);
    return 0;
  }
  CQKSurface* work = GetWorkSurface();
  // Compares the Direct3D surfaces rather than the objects, so another object wrapping the same
  // surface counts as the work surface too. The call then returns success with nothing drawn.
  if (work && work->m_pSurface == m_pSurface) return 0;
  CQKGraphics* graphics = GetQKGraphics();
  int width = workDestination.right - workDestination.left;
  int height = workDestination.bottom - workDestination.top;
  // The temporary has the destination rectangle's size. With D3DX_FILTER_NONE a 30 x 30 source in
  // a 50 x 40 rectangle fills the top-left 30 x 30, and a source larger than the rectangle is cut
  // off.
  IDirect3DSurface9* temporary = nullptr;
  if (!graphics || width <= 0 || height <= 0 ||
      !graphics->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_A8R8G8B8,
                                             D3DPOOL_SYSTEMMEM, &temporary, nullptr)) {
    DXErrorMessageBox("GetWQGraphics()->CreateOffscreenPlainSurface() in CQKSurface::Blt()", 0, kSurfaceSource, __LINE__);
    return E_FAIL;
  }
  // Pure green becomes transparent black; the part the source does not cover stays so.
  graphics->LoadSurfaceFromSurface(temporary, nullptr, source->m_pSurface, &workSource, 0xFF00FF00, nullptr,
                                   nullptr, D3DX_FILTER_NONE);
  D3DLOCKED_RECT t{};
  QKSurfaceDesc d{};
  D3DSURFACE_DESC format{};
  m_pSurface->GetDesc(&format);
  if (SUCCEEDED(temporary->LockRect(&t, nullptr, D3DLOCK_READONLY))) {
    // Lock() clamps this copy, while workDestination keeps the unclamped corner needed for the
    // offset below.
    RECT target = workDestination;
    if (SUCCEEDED(Lock(&target, &d, D3DLOCK_NOSYSLOCK))) {
      // The destination keeps its own layout (a 5-5-5 or 32-bit surface is not written as 5-6-5).
      int w = target.right - target.left < width ? target.right - target.left : width;
      int h = target.bottom - target.top < height ? target.bottom - target.top : height;
      // Skips the part of the temporary that was clamped away: with a destination left of -8,
      // target.left is 0 and the copy starts 8 pixels, 32 bytes, into each row.
      const BYTE* from = static_cast<const BYTE*>(t.pBits) +
                         static_cast<size_t>(target.top - workDestination.top) * t.Pitch +
                         static_cast<size_t>(target.left - workDestination.left) * 4;
      CopyOpaqueArgb(static_cast<BYTE*>(d.pBits), d.nPitch, LayoutOf(format.Format), from, t.Pitch, w, h);
      Unlock();
    }
    temporary->UnlockRect();
  }
  temporary->Release();
  return 0;
}

int SetSurfaceColorKey(CQKSurface* surface, WORD key) { return surface ? surface->SetColorKey(key) : 0; }
