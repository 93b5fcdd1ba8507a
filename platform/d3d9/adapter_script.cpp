// The scripted display hardware of d3d9_adapter_script.h.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/d3d9_adapter_script.h"

namespace {
// Holds only the address, so an installed script must stay alive until it is replaced or set to
// null. With null, PatchCaps changes nothing and TextureMemory returns its argument.
const D3D9AdapterScript* g_pScript = nullptr;

// Null for an index past the end, which callers turn into D3DERR_INVALIDCALL, a count of 0 or
// false. The pointer goes into the Adapters vector, so resizing that vector invalidates it.
const D3D9ScriptedAdapter* AdapterOf(const D3D9AdapterScript& s, UINT adapter) {
  return adapter < s.Adapters.size() ? &s.Adapters[adapter] : nullptr;
}

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
  return std::find(list.begin(), list.end(), f) != list.end();
}
}  // namespace

void D3D9SetAdapterScript(const D3D9AdapterScript* pScript) { g_pScript = pScript; }
const D3D9AdapterScript* D3D9GetAdapterScript() { return g_pScript; }

namespace d3d9_script {

UINT AdapterCount(const D3D9AdapterScript& s) { return static_cast<UINT>(s.Adapters.size()); }

HRESULT AdapterIdentifier(const D3D9AdapterScript& s, UINT adapter, D3DADAPTER_IDENTIFIER9* pIdentifier) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a || !pIdentifier || a->IdentifierFails) return D3DERR_INVALIDCALL;
  // Zeroing first leaves the fields not written below at 0; snprintf cuts longer names to fit and
  // keeps the terminator.
  std::memset(pIdentifier, 0, sizeof(*pIdentifier));
  std::snprintf(pIdentifier->Driver, sizeof(pIdentifier->Driver), "%s", a->Driver.c_str());
  std::snprintf(pIdentifier->Description, sizeof(pIdentifier->Description), "%s", a->Description.c_str());
  // Device names count from 1: adapter 0 becomes \\.\DISPLAY1.
  std::snprintf(pIdentifier->DeviceName, sizeof(pIdentifier->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
  return D3D_OK;
}

UINT AdapterModeCount(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT format) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a) return 0;
  return static_cast<UINT>(std::count_if(a->Modes.begin(), a->Modes.end(),
                                         [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT EnumAdapterModes(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a || !pMode) return D3DERR_INVALIDCALL;
  UINT n = 0;
  for (const D3DDISPLAYMODE& m : a->Modes) {
    if (m.Format != format) continue;
    // n advances only on modes of the wanted format, so mode indexes run from 0 to
    // AdapterModeCount - 1 for that format. With formats A, B, A in the list, mode 1 of A is the
    // third entry.
    if (n++ == mode) {
      *pMode = m;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT AdapterDisplayMode(const D3D9AdapterScript& s, UINT adapter, D3DDISPLAYMODE* pMode) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a || !pMode || a->DesktopFails) return D3DERR_INVALIDCALL;
  *pMode = a->Desktop;
  return D3D_OK;
}

bool HasDeviceType(const D3D9AdapterScript& s, UINT adapter, D3DDEVTYPE type) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a) return false;
  // Types other than HAL and REF count as absent, so CheckDeviceType answers them with
  // D3DERR_INVALIDCALL, not D3DERR_NOTAVAILABLE.
  return type == D3DDEVTYPE_HAL ? a->HasHal : type == D3DDEVTYPE_REF ? a->HasRef : false;
}

HRESULT CheckDeviceType(const D3D9AdapterScript& s, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a || !HasDeviceType(s, adapter, type)) return D3DERR_INVALIDCALL;
  // A non-empty list decides alone; an empty one accepts the desktop's format and those of the
  // listed modes.
  if (!a->DeviceTypeFormats.empty()) return Contains(a->DeviceTypeFormats, adapterFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  bool listed = adapterFormat == a->Desktop.Format ||
                std::any_of(a->Modes.begin(), a->Modes.end(),
                            [adapterFormat](const D3DDISPLAYMODE& m) { return m.Format == adapterFormat; });
  return listed ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CheckDeviceFormat(const D3D9AdapterScript& s, UINT adapter, DWORD usage, D3DRESOURCETYPE rtype,
                          D3DFORMAT format, bool standInSupports) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a) return D3DERR_INVALIDCALL;
  // Tested before the resource type, so a depth texture is judged by DepthFormats; an empty list
  // here refuses every format.
  if (usage & D3DUSAGE_DEPTHSTENCIL) return Contains(a->DepthFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // An empty TextureFormats leaves textures to the caller's standInSupports, as for other resource
  // types.
  if (rtype == D3DRTYPE_TEXTURE && !a->TextureFormats.empty())
    return Contains(a->TextureFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  return standInSupports ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CheckDepthStencilMatch(const D3D9AdapterScript& s, UINT adapter, D3DFORMAT depthFormat) {
  const D3D9ScriptedAdapter* a = AdapterOf(s, adapter);
  if (!a) return D3DERR_INVALIDCALL;
  return Contains(a->DepthFormats, depthFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

void PatchCaps(D3DCAPS9* pCaps) {
  if (g_pScript && g_pScript->PatchCaps && pCaps) g_pScript->PatchCaps(*pCaps);
}

// A scripted 0 means no override, so standIn is returned.
UINT TextureMemory(UINT standIn) {
  return g_pScript && g_pScript->AvailableTextureMem ? g_pScript->AvailableTextureMem : standIn;
}

}  // namespace d3d9_script
