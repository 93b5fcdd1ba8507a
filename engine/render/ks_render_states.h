// The render-state cache of the back end: the three thin state wrappers, the cache values of a
// new device and after a reset, the default state set (sent at creation, after a reset and by
// the helper interface's cache reset), the per-object render states and the viewport fog.
// States that change while drawing go through the caches of the device record, so that a value
// is sent only when it differs from the one last sent. Main thread only.
#pragma once

#include "engine/render/ks_device_record.h"

// The eleven words of an object's render-state block (Direct3D values), in this order.
enum KsObjectRenderState {
  KS_RS_ZENABLE,
  KS_RS_ZWRITE,
  KS_RS_FOGENABLE,
  KS_RS_MULTISAMPLE,
  KS_RS_SPECULAR,
  KS_RS_LIGHTING,
  KS_RS_SRCBLEND,
  KS_RS_DESTBLEND,
  KS_RS_DEPTHBIAS,
  KS_RS_NORMALIZENORMALS,
  KS_RS_ALPHATEST,
  KS_RS_COUNT,
};

// The fog inputs of a viewport: mode (1 linear, 2 exponential, else exponential squared),
// density, start, end and the background colour (floats 0..1), which is also the fog colour.
struct KSViewportFog {
  int Mode;
  float Density, Start, End;
  float Color[3];
};

HRESULT KSSetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value);
HRESULT KSSetTextureStageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
HRESULT KSSetSamplerState(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);

// Engine address codes 0..4 and filter codes 0..5 as Direct3D values (wrap and linear beyond).
DWORD KSAddressModeOf(DWORD code);
DWORD KSFilterOf(DWORD code);

// The cache and fog values of a new device (alpha test from the caps).
void KSInitStateCaches(KSDeviceRecord* record);
// The cache values after a device reset.
void KSResetStateCaches(KSDeviceRecord* record);
// The fog kind from the raster caps, and the fog states of a new device.
void KSSetupFog(KSDeviceRecord* record);
// Sends the default render, sampler and texture-stage states with the cached values.
void KSApplyDefaultStates(KSDeviceRecord* record);
// Sends the words of an object's render-state block that differ from the caches.
void KSApplyObjectRenderStates(KSDeviceRecord* record, IDirect3DDevice9* device, const DWORD* states);
// Sends the viewport's fog through the fog caches (when fog is requested and the device fogs).
void KSApplyViewportFog(KSDeviceRecord* record, const KSViewportFog& fog);
