// Helpers for the Direct3D stand-in tests: a device on the shared headless context and reading
// a render target back as A8R8G8B8 pixels.
#pragma once

#include <vector>

#include "platform/d3d9/d3d9.h"

// Releases a COM-style object at scope end.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  explicit ComPtr(T* q) : p(q) {}
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }
  void reset() {
    if (p) p->Release();
    p = nullptr;
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  T* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

struct TestDevice {
  ComPtr<IDirect3D9> d3d;
  ComPtr<IDirect3DDevice9> device;
  D3DPRESENT_PARAMETERS pp{};
};

// A windowed device with a lockable back buffer of the given size and format and a D24S8
// depth buffer when depth is set. Fails the test (returns false) when none can be made.
bool MakeDevice(TestDevice& t, UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8, bool depth = true);

// The pixels of a render-target surface (the back buffer when null) as A8R8G8B8, row-major.
std::vector<DWORD> ReadPixels(IDirect3DDevice9* device, IDirect3DSurface9* surface = nullptr);

inline DWORD PixelAt(const std::vector<DWORD>& px, UINT width, UINT x, UINT y) { return px[y * width + x]; }
inline int Red(DWORD c) { return (c >> 16) & 255; }
inline int Green(DWORD c) { return (c >> 8) & 255; }
inline int Blue(DWORD c) { return c & 255; }
inline int Alpha(DWORD c) { return (c >> 24) & 255; }

// Unlit draws of texture times diffuse (colour and alpha), blended by source alpha over the
// target: the states the blend tests start from.
inline void SetModulatedAlphaBlend(IDirect3DDevice9* d) {
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
