// A scripted display hardware for tests of the code that enumerates adapters and modes and
// checks formats: while a script is installed, the Direct3D object of Direct3DCreate9 reports
// the script's adapters, desktop modes, display modes, device types and format support, and
// devices report the script's caps changes and texture memory. Devices are still made on the
// OpenGL context, on whichever adapter is asked. Not part of Direct3D.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

struct D3D9ScriptedAdapter {
  std::string Driver = "scripted";
  std::string Description = "Scripted adapter";
  bool IdentifierFails = false;
  D3DDISPLAYMODE Desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  bool DesktopFails = false;
  // Every display mode in every format; EnumAdapterModes lists those of the asked format in
  // this order (refresh rates included, as drivers list them).
  std::vector<D3DDISPLAYMODE> Modes;
  // Device types whose caps can be read.
  bool HasHal = true;
  bool HasRef = false;
  // Adapter formats that CheckDeviceType accepts; empty: every format of Modes.
  std::vector<D3DFORMAT> DeviceTypeFormats;
  // Depth-stencil formats that CheckDeviceFormat and CheckDepthStencilMatch accept.
  std::vector<D3DFORMAT> DepthFormats{D3DFMT_D16, D3DFMT_D24S8};
  // Texture formats that CheckDeviceFormat accepts; empty: those the stand-in supports.
  std::vector<D3DFORMAT> TextureFormats;
};

struct D3D9AdapterScript {
  std::vector<D3D9ScriptedAdapter> Adapters;
  // Applied to every caps block reported (adapter queries and devices), e.g. a pixel-shader
  // version or a device without hardware transform and lighting.
  std::function<void(D3DCAPS9&)> PatchCaps;
  // GetAvailableTextureMem of every device; 0 keeps the stand-in's own value.
  UINT AvailableTextureMem = 0;
};

// Installs a script (null uninstalls). The script must outlive its use; it is read at each call.
void D3D9SetAdapterScript(const D3D9AdapterScript* pScript);
const D3D9AdapterScript* D3D9GetAdapterScript();

// Stand-in internals: the IDirect3D9 answers while a script is installed.
namespace d3d9_script {
UINT AdapterCount(const D3D9AdapterScript& s);
HRESULT AdapterIdentifier(const D3D9AdapterScript& s, UINT adapter, D3DADAPTER_IDENTIFIER9* pIdentifier);
UINT AdapterModeCount(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT format);
HRESULT EnumAdapterModes(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode);
HRESULT AdapterDisplayMode(const D3D9AdapterScript& s, UINT adapter, D3DDISPLAYMODE* pMode);
HRESULT CheckDeviceType(const D3D9AdapterScript& s, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat);
HRESULT CheckDeviceFormat(const D3D9AdapterScript& s, UINT adapter, DWORD usage, D3DRESOURCETYPE rtype,
                          D3DFORMAT format, bool standInSupports);
HRESULT CheckDepthStencilMatch(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT depthFormat);
// False when the adapter or the device type is not scripted.
bool HasDeviceType(const D3D9AdapterScript& s, UINT adapter, D3DDEVTYPE type);
// Applies the script's caps patch (nothing without a script).
void PatchCaps(D3DCAPS9* pCaps);
// The scripted texture memory, or the given value.
UINT TextureMemory(UINT standIn);
}  // namespace d3d9_script
