// Device creation and release, and the back end's process-wide switches.
#include "engine/render/ks_device.h"

#include <cstring>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_adapters.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_texture_formats.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

// Zero means not yet known: KSCreateDevice fills this and g_nMaxRenderTargets from the first
// device's caps, and later devices leave them alone until KSResetDeviceGlobals.
int g_nMaxTextureStages = 0;
int g_nMaxRenderTargets = 0;
int g_nClippingOff = 0;
int g_nDebugFontHeight = 16;
D3DMATRIX g_WorkMatrix = {};

namespace {

int g_nStencilDepth = 0;
int g_nAlphaFromFormat = 1;
int g_nTrueColorTextures = 0;
int g_nNon2NTextures = 1;
int g_nSwapEffect = D3DSWAPEFFECT_COPY;
int g_nClipOption = 0;
D3DFORMAT g_DisplayFormat = D3DFMT_UNKNOWN;

// Debug font heights, in the order of the record's fields.
constexpr int kDebugFontHeights[KS_DEBUG_FONT_COUNT] = {36, 20, 16, 12};

// Reads hWnd, FullScreen and ZEnable from the record, so those must be set before. info is needed
// in windowed mode too, for the multisample type.
void FillPresentParameters(KSDeviceRecord* r, const KSDeviceInfo* info, const KSDeviceMode& mode) {
  D3DPRESENT_PARAMETERS& pp = r->PresentParams;
  std::memset(&pp, 0, sizeof pp);
  pp.BackBufferWidth = mode.Width;
  pp.BackBufferHeight = mode.Height;
  pp.BackBufferFormat = mode.Format;
  // The copy swap effect, the default here, works with exactly one back buffer.
  pp.BackBufferCount = 1;
  pp.MultiSampleType = info->MultiSampleType;
  pp.MultiSampleQuality = 0;
  pp.SwapEffect = static_cast<D3DSWAPEFFECT>(g_nSwapEffect);
  pp.hDeviceWindow = r->hWnd;
  pp.Windowed = r->FullScreen ? FALSE : TRUE;
  pp.EnableAutoDepthStencil = r->ZEnable ? TRUE : FALSE;
  pp.AutoDepthStencilFormat = mode.DepthStencilFormat;
  // Without this flag the back buffer could not be locked for direct access to its pixels.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  // Zero is required in a window and means the default rate in full screen.
  pp.FullScreen_RefreshRateInHz = 0;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  g_DisplayFormat = mode.Format;
}

void CreateDebugFonts(KSDeviceRecord* r) {
  for (int i = KS_DEBUG_FONT_COUNT - 1; i >= 0; --i) {  // heights 12, 16, 20, 36
    r->pDebugFonts[i] = nullptr;
    // A font that can't be made stays null and the others are still tried, so pDebugFont may be
    // null as well.
    if (FAILED(D3DXCreateFontA(r->pDevice, kDebugFontHeights[i], 0, 0, 1, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                               PROOF_QUALITY, 0, "Terminal", &r->pDebugFonts[i])))
      r->pDebugFonts[i] = nullptr;
  }
  // Index 2 is the font of height 16 in kDebugFontHeights, and g_nDebugFontHeight has to agree
  // with it.
  r->pDebugFont = r->pDebugFonts[2];
  g_nDebugFontHeight = 16;
}

// Tries a 3 by 3 texture to learn whether sizes that are not powers of two work. The switch can
// only go from on to off here, so one failing device turns it off for later ones, and a switch
// already off skips the trial.
void TestNon2NTextures(KSDeviceRecord* r) {
  if (!g_nNon2NTextures) return;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(r->pDevice->CreateTexture(3, 3, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr)) || !texture) {
    g_nNon2NTextures = 0;
    return;
  }
  texture->Release();
}

}  // namespace

int KSCreateDeviceRecord(KsWorld* world, int, int, int width, int height, int depth, int* fullScreen) {
  const int index = world->GetGraphicsSystemID();
  // A slot already in use is refused, as overwriting it would lose the record and its device.
  if (index < 0 || index >= KS_MAX_DEVICES || KSGetDeviceRecord(index)) return 0;
  auto* r = KSNewRecord<KSDeviceRecord>(__LINE__);
  if (!r) return 0;
  // Registered before the device is made, so lookups by index work during creation; the failure
  // path must therefore clear the slot before it frees the record.
  KSSetDeviceRecord(index, r);

  r->pWorld = world;
  r->Width = width;
  r->Height = height;
  r->ColorDepth = depth;
  r->hWnd = world->GetWindow();
  r->ZEnable = 1;
  // Any adapter but the first forces full screen, and the caller learns of it through the same
  // pointer.
  if (g_nSelectedAdapter >= 1) *fullScreen = 1;
  r->FullScreen = *fullScreen;

  if (!KSCreateDevice(r)) {
    KSSetDeviceRecord(index, nullptr);
    KSMemFree(r);
    return 0;
  }
  KSCreateDefaultMaterialRecord(r, index);
  g_WorkMatrix = g_KsIdentityMatrix;
  return 1;
}

// The order matters: the Direct3D object, then the mode, then the device, then what is read from
// its caps, and last the states, fonts and viewport that need a working device. Failing steps
// release what was made so far before they report the error.
int KSCreateDevice(KSDeviceRecord* r) {
  r->pD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!r->pD3D) KSFatalDeviceError(__LINE__, "!! Direct3DCreate9 Failed !!");

  if (KSCheckVGAAdapters(r) < 0) {
    KSReleaseField(r->pD3D);
    KSFatalDeviceError(__LINE__, "!! KSCheckVGAAdapters Failed !!");
  }

  KSDeviceMode mode{};
  KSDeviceInfo* info = KSChooseMode(r, &mode);
  if (r->FullScreen) r->pDeviceInfo = info;
  FillPresentParameters(r, info, mode);

  // A negative selection stands for no choice and falls back to adapter 0.
  const UINT adapter = static_cast<UINT>(g_nSelectedAdapter < 0 ? 0 : g_nSelectedAdapter);
  if (FAILED(r->pD3D->CreateDevice(adapter, D3DDEVTYPE_HAL, r->hWnd, mode.BehaviorFlags, &r->PresentParams,
                                   &r->pDevice)) ||
      !r->pDevice) {
    r->pDevice = nullptr;
    KSReleaseField(r->pD3D);
    KSFatalDeviceError(__LINE__, "!! Failed to create Direct3D device !!");
  }

  IDirect3DDevice9* d = r->pDevice;
  // The limits and switches set further down are read from these caps, so they have to be fetched
  // first.
  d->GetDeviceCaps(&r->Caps);
  KSFetchDeviceSurfaces(r);
  r->pExtraDepthStencil = nullptr;
  r->ExtraDepthWidth = r->ExtraDepthHeight = 0;

  KSBuildTextureFormatTable(r);
  if (g_nTextureFormatCount == 0) {
    KSReleaseField(r->pDevice);
    KSReleaseField(r->pD3D);
    KSFatalDeviceError(__LINE__, "!! no available format !!");
  }
  // The default formats are read only after the table has been built and found not to be empty.
  KSSetTextureChannelLayout(r->pDefaultOpaque->Format);
  r->pCurrentAlpha = r->pDefaultAlpha;
  r->pCurrentOpaque = r->pDefaultOpaque;

  if (g_nMaxTextureStages == 0) g_nMaxTextureStages = static_cast<int>(r->Caps.MaxSimultaneousTextures);
  if (g_nMaxRenderTargets == 0) {
    const auto targets = static_cast<int>(r->Caps.NumSimultaneousRTs);
    // A count outside 1 to 16 is not clamped but replaced by 1: 4 stays 4, while 20 becomes 1.
    g_nMaxRenderTargets = targets > 16 || targets < 1 ? 1 : targets;
  }
  r->PixelShader = r->Caps.PixelShaderVersion != D3DPS_VERSION(0, 0) ? 1 : 0;
  // The condition holds when the device has neither of the two capabilities; one of them is enough
  // to leave clipping alone, unless the clip option is 1. Nothing here sets the switch back to 0
  // for a later device.
  if (!(r->Caps.DevCaps & (D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_TLVERTEXVIDEOMEMORY)) || g_nClipOption == 1)
    g_nClippingOff = 1;

  KSInitStateCaches(r);
  KSApplyDefaultStates(r);
  d->SetTransform(D3DTS_VIEW, &g_KsIdentityMatrix);
  r->LightsInUse = 0;
  CreateDebugFonts(r);
  // The viewport gets its device before KSSetViewportRect is called on it.
  r->DefaultViewport.pDevice = r;
  KSSetViewportRect(&r->DefaultViewport, 0, 0, r->Width, r->Height);
  r->DefaultViewport.ClearColor = 0;
  KSSetupFog(r);
  r->TextureBlendStages = static_cast<int>(r->Caps.MaxTextureBlendStages);
  TestNon2NTextures(r);
  return 1;
}

// Goes from the dependent objects to their owners: material, fonts and surfaces, then the device,
// then the Direct3D object. The slot is cleared before the memory is freed, so no lookup can
// return a dead record, and a second call finds nothing to do.
void KSReleaseDeviceRecord(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return;
  r->LightsInUse = 0;
  KSReleaseDefaultMaterialRecord(r, deviceIndex);
  for (ID3DXFont*& font : r->pDebugFonts) KSReleaseField(font);
  r->pDebugFont = nullptr;
  KSReleaseField(r->pBackBuffer);
  KSReleaseField(r->pDefaultDepthStencil);
  KSReleaseField(r->pExtraDepthStencil);
  // Just cleared, not released: it is a second pointer to a depth surface and holds no reference
  // of its own.
  r->pCurrentDepthStencil = nullptr;
  KSReleaseField(r->pDevice);
  KSReleaseField(r->pD3D);
  KSSetDeviceRecord(deviceIndex, nullptr);
  KSMemFree(r);
}

// Both getters add a reference that the record then owns. The old pointers are overwritten without
// a release, so surfaces fetched earlier must have been released before this is called again.
void KSFetchDeviceSurfaces(KSDeviceRecord* r) {
  IDirect3DDevice9* d = r->pDevice;
  if (SUCCEEDED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &r->pBackBuffer)) && r->pBackBuffer)
    r->pBackBuffer->GetDesc(&r->BackBufferDesc);
  else
    r->pBackBuffer = nullptr;
  if (FAILED(d->GetDepthStencilSurface(&r->pDefaultDepthStencil))) r->pDefaultDepthStencil = nullptr;
  r->pCurrentDepthStencil = r->pDefaultDepthStencil;
}

void KSFatalDeviceError(int line, const char* message) { KSBaseExitGame("KsWin32DX9", line, message); }

int KSGetPixelShaderVersion(int deviceIndex) {
  const KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  // Compares whole version values, not ranges: the listed 1.x versions give 1, and a value not
  // listed gives 0, the same answer as for a missing record.
  switch (r->Caps.PixelShaderVersion) {
    case D3DPS_VERSION(1, 1):
    case D3DPS_VERSION(1, 2):
    case D3DPS_VERSION(1, 4): return 1;
    case D3DPS_VERSION(2, 0): return 2;
    case D3DPS_VERSION(3, 0): return 3;
    case D3DPS_VERSION(4, 0): return 4;
    default: return 0;
  }
}

D3DFORMAT KSGetDisplayFormat() { return g_DisplayFormat; }
void KSSetDisplayFormat(D3DFORMAT format) { g_DisplayFormat = format; }

void KSSetDeviceStencilDepth(int value) { g_nStencilDepth = value; }
int KSGetDeviceStencilDepth() { return g_nStencilDepth; }
void KSSetDeviceAlphaFromFormat(int value) { g_nAlphaFromFormat = value; }
int KSGetDeviceAlphaFromFormat() { return g_nAlphaFromFormat; }
void KSSetDeviceTrueColorTextures(int value) { g_nTrueColorTextures = value; }
int KSGetDeviceTrueColorTextures() { return g_nTrueColorTextures; }
void KSSetNon2NTextures(int value) { g_nNon2NTextures = value; }
int KSGetNon2NTextures() { return g_nNon2NTextures; }

// Stored unchecked and read when the next device is created, so a call after that leaves the
// existing device unchanged. The same goes for KSSetClipOption.
void KSSetSwapEffectOption(int swapEffect) { g_nSwapEffect = swapEffect; }
void KSSetClipOption(int clip) { g_nClipOption = clip; }

// Repeats the starting values from the top of the file, so a new switch has to be added in both
// places. Setting the two limits to 0 is what lets the next device fill them again.
void KSResetDeviceGlobals() {
  KSResetBackEndTables();
  KSResetAdapters();
  KSResetTextureFormats();
  g_nMaxTextureStages = 0;
  g_nMaxRenderTargets = 0;
  g_nClippingOff = 0;
  g_nDebugFontHeight = 16;
  g_nStencilDepth = 0;
  g_nAlphaFromFormat = 1;
  g_nTrueColorTextures = 0;
  g_nNon2NTextures = 1;
  g_nSwapEffect = D3DSWAPEFFECT_COPY;
  g_nClipOption = 0;
  g_DisplayFormat = D3DFMT_UNKNOWN;
  KSSetTextureAutoScale(0);
}
