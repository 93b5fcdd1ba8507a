/*
 * Creates the windowed device the tests draw with and reads its render targets back through a
 * system-memory copy decoded into packed pixels. Both report failure by return value, not by a
 * test assertion.
 */
#include "tests/platform/d3d9/d3d9_test_support.h"

#include <cstdlib>

#include "platform/d3d9/pixel_format.h"

// Mesa hands a released GL name out again only when asked to, as other drivers do anyway: the
// stand-in's tests run with reuse on, so that state still naming a released object shows.
static const bool g_bGlNamesReused = setenv("force_gl_names_reuse", "true", 0) == 0;

bool MakeDevice(TestDevice& t, UINT width, UINT height, D3DFORMAT format, bool depth) {
  t.d3d.p = Direct3DCreate9(D3D_SDK_VERSION);
  if (!t.d3d) return false;
  t.pp = {};
  t.pp.BackBufferWidth = width;
  t.pp.BackBufferHeight = height;
  t.pp.BackBufferFormat = format;
  t.pp.BackBufferCount = 1;
  t.pp.SwapEffect = D3DSWAPEFFECT_COPY;
  t.pp.Windowed = TRUE;
  t.pp.EnableAutoDepthStencil = depth;
  t.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  t.pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  // CreateDevice may write the values it settled on into its parameters, so it gets a copy and
  // t.pp keeps those requested.
  D3DPRESENT_PARAMETERS pp = t.pp;
  return SUCCEEDED(t.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                       &t.device.p));
}

std::vector<DWORD> ReadPixels(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  // Holds the reference GetBackBuffer adds until return; a surface passed in is only borrowed.
  ComPtr<IDirect3DSurface9> back;
  if (!surface) {
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    surface = back.get();
  }
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  ComPtr<IDirect3DSurface9> copy;
  device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  std::vector<DWORD> px(static_cast<size_t>(desc.Width) * desc.Height);
  // On failure the vector is already full size and zeroed, so callers can still index it.
  if (FAILED(device->GetRenderTargetData(surface, copy.get()))) return px;
  D3DLOCKED_RECT lr;
  copy->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  // Rows may be padded, hence the separate pitch; the output is packed, so in a 32-wide image (3,
  // 2) is element 67.
  DecodeImage(D3DFMT_A8R8G8B8, static_cast<BYTE*>(lr.pBits), lr.Pitch, desc.Width, desc.Height, px.data());
  copy->UnlockRect();
  return px;
}
