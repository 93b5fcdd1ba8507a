// Render-state cache, device defaults and fog.
#include "engine/render/ks_render_states.h"

#include <cmath>
#include <cstring>

#include "engine/render/ks_device.h"

namespace {

DWORD FloatBits(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The tolerance is absolute, so a change of 0.000001 or less counts as none and is not sent.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-6f; }

// Sends a render state when it differs from its cache.
void SendRenderStateCached(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value, DWORD& cache) {
  if (value == cache) return;
  cache = value;
  device->SetRenderState(state, value);
}

// Sets a stage state and keeps it in the stage cache.
void SetStageStateCached(KSDeviceRecord* record, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  record->pDevice->SetTextureStageState(stage, type, value);
  if (stage < KS_MAX_STAGES && type < KS_STAGE_STATE_COUNT) record->StageStates[stage][type] = value;
}

// Only the record is written here, nothing is sent. The device agrees with these values once
// KSApplyDefaultStates and the fog setup have passed them on, so a changed value must also be one
// that those functions can send.
void SetCommonCaches(KSDeviceRecord* r) {
  r->MultiSample = r->SpecularEnable = r->AlphaBlendEnable = r->Lighting = 0;
  r->DepthBias = r->NormalizeNormals = 0;
  r->Clipping = 1;
  r->SrcBlend = D3DBLEND_SRCALPHA;
  r->DestBlend = D3DBLEND_INVSRCALPHA;
  r->AlphaRef = 191;
  r->FogEnable = 0;
  r->FogRequested = 0;
  r->FogMode = 1;
  r->FogColor[0] = r->FogColor[1] = r->FogColor[2] = 0.0f;
  for (int s = 0; s < KS_MAX_STAGES; ++s) {
    // Code 2 is linear in KSFilterOf and address code 0 is wrap in KSAddressModeOf, matching what
    // KSApplyDefaultStates sends.
    r->FilterCode[s] = 2;
    r->AddressCode[s] = 0;
  }
  for (IDirect3DBaseTexture9*& t : r->pStageTexture) t = nullptr;
}

}  // namespace

// This goes straight to the device and leaves the caches alone. If a cached state is sent this
// way, its cache word must be updated too, or a later cached send may be skipped although the
// device holds another value.
HRESULT KSSetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value) {
  return device->SetRenderState(state, value);
}
HRESULT KSSetTextureStageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  return device->SetTextureStageState(stage, type, value);
}
HRESULT KSSetSamplerState(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  return device->SetSamplerState(sampler, type, value);
}

DWORD KSAddressModeOf(DWORD code) {
  static constexpr DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER,
                                     D3DTADDRESS_MIRRORONCE};
  return code < 5 ? kModes[code] : D3DTADDRESS_WRAP;
}

DWORD KSFilterOf(DWORD code) {
  static constexpr DWORD kFilters[] = {D3DTEXF_NONE,        D3DTEXF_POINT,         D3DTEXF_LINEAR,
                                       D3DTEXF_ANISOTROPIC, D3DTEXF_PYRAMIDALQUAD, D3DTEXF_GAUSSIANQUAD};
  return code < 6 ? kFilters[code] : D3DTEXF_LINEAR;
}

void KSInitStateCaches(KSDeviceRecord* r) {
  SetCommonCaches(r);
  // The test is switched on only where the device can compare with greater-or-equal, the function
  // that KSApplyDefaultStates selects.
  r->AlphaTest = (r->Caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) ? 1 : 0;
  r->FogStart = 10.0f;
  r->FogEnd = 1000.0f;
  r->FogDensity = 1.0f;
}

void KSResetStateCaches(KSDeviceRecord* r) {
  SetCommonCaches(r);
  r->AlphaTest = 0;
  r->FogStart = 100.0f;
  r->FogEnd = 1000.0f;
  r->FogDensity = 0.01f;
  // Null pointers and an FVF of 0 match nothing that a pass will ask for, so the first pass after
  // the reset sends its viewport rectangle, projection and vertex format anew.
  r->pCurrentViewport = nullptr;
  r->pCurrentCamera = nullptr;
  r->FVF = 0;
  r->pCurrentShader = nullptr;
}

// FogEnable, density, start and end are read from the record, so KSInitStateCaches must have run
// before.
void KSSetupFog(KSDeviceRecord* r) {
  IDirect3DDevice9* d = r->pDevice;
  const DWORD raster = r->Caps.RasterCaps;
  // Vertex fog is preferred: a device that offers both kinds gets FogKind 1. Range fog is
  // considered only in this branch, and FogKind 2 always has RangeFog 0.
  if (raster & D3DPRASTERCAPS_FOGVERTEX) {
    r->FogKind = 1;
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    r->RangeFog = (raster & D3DPRASTERCAPS_FOGRANGE) ? 1 : 0;
  } else if (raster & D3DPRASTERCAPS_FOGTABLE) {
    r->FogKind = 2;
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    r->RangeFog = 0;
  } else {
    // With kind 0 KSApplyViewportFog returns at once, so viewport fog is never sent on such a
    // device.
    r->FogKind = 0;
    r->RangeFog = 0;
  }
  d->SetRenderState(D3DRS_FOGENABLE, r->FogEnable);
  d->SetRenderState(D3DRS_RANGEFOGENABLE, r->FogEnable);
  d->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  d->SetRenderState(D3DRS_FOGDENSITY, FloatBits(r->FogDensity));
  d->SetRenderState(D3DRS_FOGSTART, FloatBits(r->FogStart));
  d->SetRenderState(D3DRS_FOGEND, FloatBits(r->FogEnd));
}

// Every state is sent without comparing, because after a reset the device holds Direct3D's own
// defaults while the record already holds the engine's values. The caches must therefore be filled
// before the call.
void KSApplyDefaultStates(KSDeviceRecord* r) {
  IDirect3DDevice9* d = r->pDevice;
  // Stage states that are not set below read as 0 in the cache afterwards.
  std::memset(r->StageStates, 0, sizeof r->StageStates);
  // Neither cache function sets ZEnable, so the value the record holds at this moment decides both
  // the depth test and depth writes.
  r->ZWrite = r->ZEnable;

  d->SetRenderState(D3DRS_ZENABLE, r->ZEnable ? D3DZB_TRUE : D3DZB_FALSE);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  d->SetRenderState(D3DRS_ZWRITEENABLE, r->ZWrite);
  d->SetRenderState(D3DRS_DEPTHBIAS, r->DepthBias);
  d->SetRenderState(D3DRS_NORMALIZENORMALS, r->NormalizeNormals);
  d->SetRenderState(D3DRS_SRCBLEND, r->SrcBlend);
  d->SetRenderState(D3DRS_DESTBLEND, r->DestBlend);
  d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  d->SetRenderState(D3DRS_SPECULARENABLE, r->SpecularEnable);
  d->SetRenderState(D3DRS_CLIPPING, r->Clipping);
  d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  d->SetRenderState(D3DRS_LIGHTING, r->Lighting);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, r->AlphaTest);
  d->SetRenderState(D3DRS_ALPHAREF, r->AlphaRef);
  // Together with the reference of 191 from the caches, a pixel with alpha 191 passes and one with
  // 190 is rejected while the test is on.
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, r->AlphaBlendEnable);

  // The per-stage arrays of the record hold KS_MAX_STAGES entries, so a device with more stages
  // has only that many set up.
  const int stages = g_nMaxTextureStages < KS_MAX_STAGES ? g_nMaxTextureStages : KS_MAX_STAGES;
  for (int i = 0; i < stages; ++i) {
    const auto s = static_cast<DWORD>(i);
    r->FilterCode[s] = 2;
    r->pStageTexture[s] = nullptr;
    d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(s, D3DSAMP_ADDRESSU, KSAddressModeOf(r->AddressCode[s]));
    d->SetSamplerState(s, D3DSAMP_ADDRESSV, KSAddressModeOf(r->AddressCode[s]));
    SetStageStateCached(r, s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStageStateCached(r, s, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetStageStateCached(r, s, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStageStateCached(r, s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Stage 0 multiplies texture alpha by diffuse alpha. Later stages select their second
    // argument, the current value, and so pass the alpha of stage 0 through unchanged.
    SetStageStateCached(r, s, D3DTSS_ALPHAARG2, s == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    SetStageStateCached(r, s, D3DTSS_ALPHAOP, s == 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    // Two coordinates are transformed by the texture matrix; the identity sent below leaves them
    // as they are until another matrix is set.
    d->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // Each stage starts out reading the coordinate set of its own number.
    SetStageStateCached(r, s, D3DTSS_TEXCOORDINDEX, s);
    d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s), &g_KsIdentityMatrix);
  }
  // This must follow the loop, which has just set stage 1 to modulate. A disabled colour operation
  // ends the stage cascade, so by default only stage 0 contributes.
  SetStageStateCached(r, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTexture(0, nullptr);
}

// The block must hold KS_RS_COUNT words in the order of KsObjectRenderState. They are sent as they
// stand, with no conversion from engine codes.
void KSApplyObjectRenderStates(KSDeviceRecord* r, IDirect3DDevice9* d, const DWORD* s) {
  // An object's fog word counts only while fog is requested. An object can so switch fog off for
  // itself, and the next one whose word differs, or the next KSApplyViewportFog, switches it back
  // on.
  if (r->FogRequested && s[KS_RS_FOGENABLE] != r->FogEnable) {
    r->FogEnable = s[KS_RS_FOGENABLE];
    d->SetRenderState(D3DRS_FOGENABLE, r->FogEnable);
  }
  SendRenderStateCached(d, D3DRS_SRCBLEND, s[KS_RS_SRCBLEND], r->SrcBlend);
  SendRenderStateCached(d, D3DRS_DESTBLEND, s[KS_RS_DESTBLEND], r->DestBlend);
  SendRenderStateCached(d, D3DRS_SPECULARENABLE, s[KS_RS_SPECULAR], r->SpecularEnable);
  SendRenderStateCached(d, D3DRS_NORMALIZENORMALS, s[KS_RS_NORMALIZENORMALS], r->NormalizeNormals);
  SendRenderStateCached(d, D3DRS_DEPTHBIAS, s[KS_RS_DEPTHBIAS], r->DepthBias);
  SendRenderStateCached(d, D3DRS_ZWRITEENABLE, s[KS_RS_ZWRITE], r->ZWrite);
  SendRenderStateCached(d, D3DRS_ZENABLE, s[KS_RS_ZENABLE], r->ZEnable);
  SendRenderStateCached(d, D3DRS_LIGHTING, s[KS_RS_LIGHTING], r->Lighting);
  SendRenderStateCached(d, D3DRS_MULTISAMPLEANTIALIAS, s[KS_RS_MULTISAMPLE], r->MultiSample);
  SendRenderStateCached(d, D3DRS_ALPHATESTENABLE, s[KS_RS_ALPHATEST], r->AlphaTest);
}

void KSApplyViewportFog(KSDeviceRecord* r, const KSViewportFog& fog) {
  if (!r->FogRequested || !r->FogKind) return;
  IDirect3DDevice9* d = r->pDevice;
  const auto requested = static_cast<DWORD>(r->FogRequested);
  // The comparison is with the word that objects also change, so fog switched off by the last
  // object of a pass is turned on again here.
  if (r->FogEnable != requested) {
    r->FogEnable = requested;
    d->SetRenderState(D3DRS_FOGENABLE, requested);
    if (r->RangeFog) d->SetRenderState(D3DRS_RANGEFOGENABLE, requested);
  }
  // The whole colour is sent when one channel differs. The black stored at start-up matches the
  // black sent by KSSetupFog, so a black background costs no call.
  if (Differs(fog.Color[0], r->FogColor[0]) || Differs(fog.Color[1], r->FogColor[1]) ||
      Differs(fog.Color[2], r->FogColor[2])) {
    for (int i = 0; i < 3; ++i) r->FogColor[i] = fog.Color[i];
    // Each channel is truncated, not rounded: the colour 1.0, 0.5, 0.0 gives 255, 127 and 0,
    // packed as 0xFF7F00.
    auto channel = [](float c) { return static_cast<DWORD>(static_cast<int>(c * 255.0f)) & 255; };
    d->SetRenderState(D3DRS_FOGCOLOR, channel(fog.Color[0]) << 16 | channel(fog.Color[1]) << 8 | channel(fog.Color[2]));
  }
  // The cache keeps the float itself, so the tolerance works on the value, and only the call to
  // the device uses its bits.
  auto sendFloat = [d](D3DRENDERSTATETYPE state, float value, float& cache) {
    if (!Differs(value, cache)) return;
    cache = value;
    d->SetRenderState(state, FloatBits(value));
  };
  // Only the inputs of the active mode are sent and cached. The others keep the values last
  // stored, so they are compared and sent when the mode changes to one that uses them.
  if (fog.Mode == 1) {
    sendFloat(D3DRS_FOGSTART, fog.Start, r->FogStart);
    sendFloat(D3DRS_FOGEND, fog.End, r->FogEnd);
  } else {
    sendFloat(D3DRS_FOGDENSITY, fog.Density, r->FogDensity);
  }
  if (fog.Mode != r->FogMode) {
    r->FogMode = fog.Mode;
    // The mode must go to the state that KSSetupFog chose for this device, vertex or table. Mode 1
    // is already cached at start, so linear fog needs no call until another mode has been used.
    const D3DRENDERSTATETYPE state = r->FogKind == 1 ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
    d->SetRenderState(state, fog.Mode == 1 ? D3DFOG_LINEAR : fog.Mode == 2 ? D3DFOG_EXP : D3DFOG_EXP2);
  }
}
