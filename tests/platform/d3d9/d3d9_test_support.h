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
// The pixels of the two pictures whose colour (alpha aside) differs, over the length they share.
inline int ColourDifferences(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
  int differing = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += (a[i] & 0xffffff) != (b[i] & 0xffffff);
  return differing;
}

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

// A screen-space vertex with a diffuse colour and one set of texture coordinates.
struct TexturedScreenVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kTexturedScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A gradient over a size x size target, unlit, without depth test or blending; then the states
// a quad over it is drawn with: blended by source alpha and its inverse, stage 0 multiplying
// texture and diffuse (colour and alpha), every filter of the texture the given one. The
// gradient's draw's result.
inline HRESULT DrawGradientForModulatedQuad(IDirect3DDevice9* d, float size, IDirect3DBaseTexture9* texture,
                                         D3DTEXTUREFILTERTYPE filter) {
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d->SetTexture(0, nullptr);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  d->SetFVF(kTexturedScreenFvf);
  const TexturedScreenVertex back[4] = {{0, 0, 0.5f, 1, 0xff10f020, 0, 0},
                                        {size, 0, 0.5f, 1, 0xfff01080, 0, 0},
                                        {0, size, 0.5f, 1, 0xff2080f0, 0, 0},
                                        {size, size, 0.5f, 1, 0xff808080, 0, 0}};
  const HRESULT drawn = d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, back, sizeof(TexturedScreenVertex));

  SetModulatedAlphaBlend(d);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTexture(0, texture);
  for (D3DSAMPLERSTATETYPE f : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER}) d->SetSamplerState(0, f, filter);
  return drawn;
}
