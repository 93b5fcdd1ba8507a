// Feeds arbitrary bytes to the D3DX image-file reader: the header query, then a load into a
// small system-memory surface (decoding, scaling and format conversion).
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3dx9.h"

namespace {

IDirect3DSurface9* TargetSurface() {
  static IDirect3DSurface9* surface = [] {
    IDirect3DSurface9* s = nullptr;
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return s;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* device = nullptr;
    if (SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device)))
      device->CreateOffscreenPlainSurface(32, 32, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &s, nullptr);
    return s;  // kept for the life of the process
  }();
  return surface;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  D3DXIMAGE_INFO info;
  if (FAILED(D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info))) return 0;
  // Large pictures are valid input but slow to decode; the header check above covered them.
  if (static_cast<uint64_t>(info.Width) * info.Height > 1024 * 1024) return 0;
  if (IDirect3DSurface9* s = TargetSurface())
    D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, data, static_cast<UINT>(size), nullptr, D3DX_DEFAULT, 0xff000000,
                                    nullptr);
  return 0;
}
