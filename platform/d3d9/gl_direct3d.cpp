/*
 * Answers the questions a Direct3D 9 program asks before it has a device, on top of OpenGL: which
 * adapters, modes, formats and capabilities exist, and then device creation itself. Most adapter
 * queries first ask D3D9GetAdapterScript; when it returns a script, that script supplies or checks
 * the answer, otherwise the built-in one-adapter answers apply. The small format predicates and
 * the mode table are shared between queries so that their answers agree. Capability data is read
 * from live GL state, so a GL context has to be held while it is gathered.
 */
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/d3d9_adapter_script.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/pixel_format.h"

// Interface ids are compared by value, so these digits are part of the binary contract with D3D9
// clients. Changing one digit would make a query for that interface miss.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDirect3D9 = {0x81bdcbca, 0x64d4, 0x426d, {0xae, 0x8d, 0xad, 0x01, 0x47, 0xf4, 0x27, 0x5c}};
const IID IID_IDirect3DDevice9 = {0xd0223b96, 0xbf7a, 0x43fd, {0x92, 0xbd, 0xa4, 0x3b, 0x0d, 0x82, 0xb9, 0xeb}};
const IID IID_IDirect3DResource9 = {0x05eec05d, 0x8f7d, 0x4362, {0xb9, 0x99, 0xd1, 0xba, 0xf3, 0x57, 0xc7, 0x04}};
const IID IID_IDirect3DBaseTexture9 = {0x580ca87e, 0x1d3c, 0x4d54, {0x99, 0x1d, 0xb7, 0xd3, 0xe3, 0xc2, 0x98, 0xce}};
const IID IID_IDirect3DTexture9 = {0x85c31227, 0x3de5, 0x4f00, {0x9b, 0x3a, 0xf1, 0x1a, 0xc3, 0x8c, 0x18, 0xb5}};
const IID IID_IDirect3DCubeTexture9 = {0xfff32f81, 0xd953, 0x473a, {0x92, 0x23, 0x93, 0xd6, 0x52, 0xab, 0xa9, 0x3f}};
const IID IID_IDirect3DSurface9 = {0x0cfbaf3a, 0x9ff6, 0x429a, {0x99, 0xb3, 0xa2, 0x79, 0x6a, 0xf8, 0xb8, 0x9b}};
const IID IID_IDirect3DVertexBuffer9 = {0xb64bb1b5, 0xfd70, 0x4df6, {0xbf, 0x91, 0x19, 0xd0, 0xa1, 0x24, 0x55, 0xe3}};
const IID IID_IDirect3DIndexBuffer9 = {0x7c9dd65e, 0xd3f7, 0x4529, {0xac, 0xee, 0x78, 0x58, 0x30, 0xac, 0xde, 0x35}};

namespace {

// The display modes of the one adapter: the sizes the game offers, in the two formats of a
// 16- and a 32-bit desktop.
struct ModeSize {
  UINT w, h;
};
// The position in this table is the Mode index callers pass to EnumAdapterModes, so reordering
// entries renumbers the modes. The count below follows the table by itself, here 7.
constexpr ModeSize kModes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 768}, {1280, 1024}, {1920, 1080}};
constexpr UINT kModeCount = sizeof(kModes) / sizeof(kModes[0]);

bool IsModeFormat(D3DFORMAT f) { return f == D3DFMT_R5G6B5 || f == D3DFMT_X8R8G8B8; }

// Wider than the mode formats: the 15-bit formats and those with alpha may back a swap chain
// although no display mode is listed in them. CheckDeviceFormatConversion uses the same set for
// its targets.
bool IsBackBufferFormat(D3DFORMAT f) {
  return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_X8R8G8B8 ||
         f == D3DFMT_A8R8G8B8;
}

// Shared by CheckDeviceFormat and CheckDepthStencilMatch, so a depth format accepted by the first
// built-in answer is not refused by the second.
bool IsDepthFormatSupported(D3DFORMAT f) {
  return f == D3DFMT_D16 || f == D3DFMT_D24S8 || f == D3DFMT_D24X8 || f == D3DFMT_D32 || f == D3DFMT_D15S1 ||
         f == D3DFMT_D24X4S4 || f == D3DFMT_D16_LOCKABLE;
}

}  // namespace

namespace {

// Mesa's software rasteriser takes its scene memory (megabytes in a frame whose draws change
// textures) from the heap for every frame and frees it when the frame is drawn. glibc would
// give the top of the heap back to the kernel each time and fault it in page by page in the
// next frame; freed memory up to this much stays with the process instead.
constexpr int kKeptFreeHeap = 64 << 20;

// Does nothing on a C library other than glibc, where this mallopt setting does not apply.
void KeepFreedHeapMemory() {
#ifdef __GLIBC__
  // The static local makes mallopt run once per process, however many times Direct3DCreate9 is
  // called. The threshold is 64 << 20 = 67108864 bytes.
  static const bool kept = mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap) == 1;
  (void)kept;
#endif
}

}  // namespace

// Returns null on a version mismatch or when no GL context can be had. The version is tested
// first, so a mismatched caller changes no heap setting and touches no GL.
IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  if (SDKVersion != D3D_SDK_VERSION) return nullptr;
  KeepFreedHeapMemory();
  // Acquire and release serve as a probe: failure shows up here, at creation, and not in a later
  // query. The context is not kept, so GetDeviceCaps acquires it again for itself.
  if (!GlContextAcquire(nullptr)) return nullptr;
  GlContextRelease();
  return new GlDirect3D();
}

GlDirect3D::GlDirect3D() = default;
GlDirect3D::~GlDirect3D() = default;

UINT GlDirect3D::GetAdapterCount() {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript()) return d3d9_script::AdapterCount(*sc);
  return 1;
}

HRESULT GlDirect3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript())
    return d3d9_script::AdapterIdentifier(*sc, Adapter, pIdentifier);
  if (Adapter != 0 || !pIdentifier) return D3DERR_INVALIDCALL;
  // Clearing first leaves the fields not written below as zero.
  std::memset(pIdentifier, 0, sizeof(*pIdentifier));
  std::snprintf(pIdentifier->Driver, sizeof(pIdentifier->Driver), "opengl");
  // glGetString returns null when no context is current, hence the fallback word in the
  // description. snprintf cuts a long renderer name to the field and still terminates it.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::snprintf(pIdentifier->Description, sizeof(pIdentifier->Description), "OpenGL %s",
                renderer ? renderer : "renderer");
  std::snprintf(pIdentifier->DeviceName, sizeof(pIdentifier->DeviceName), "\\\\.\\DISPLAY1");
  pIdentifier->DriverVersion.QuadPart = 0x0009000000000000LL;
  return D3D_OK;
}

// Uses the same format test as EnumAdapterModes, so a caller looping from 0 to the count meets no
// refused index. An unlisted format yields 0, not an error.
UINT GlDirect3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript()) return d3d9_script::AdapterModeCount(*sc, Adapter, Format);
  return (Adapter == 0 && IsModeFormat(Format)) ? kModeCount : 0;
}

HRESULT GlDirect3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript())
    return d3d9_script::EnumAdapterModes(*sc, Adapter, Format, Mode, pMode);
  // With 7 entries, Mode 3 gives 1280x720 at 60 Hz in the requested format, and Mode 7 is refused.
  if (Adapter != 0 || !pMode || !IsModeFormat(Format) || Mode >= kModeCount) return D3DERR_INVALIDCALL;
  *pMode = {kModes[Mode].w, kModes[Mode].h, 60, Format};
  return D3D_OK;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript()) return d3d9_script::AdapterDisplayMode(*sc, Adapter, pMode);
  // The built-in desktop is a fixed 1024x768 at 60 Hz in 32 bits; the real desktop is not
  // consulted.
  if (Adapter != 0 || !pMode) return D3DERR_INVALIDCALL;
  *pMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
  return D3D_OK;
}

HRESULT GlDirect3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                    D3DFORMAT BackBufferFormat, BOOL bWindowed) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript())
    return d3d9_script::CheckDeviceType(*sc, Adapter, DevType, AdapterFormat);
  if (Adapter != 0 || (DevType != D3DDEVTYPE_HAL && DevType != D3DDEVTYPE_REF)) return D3DERR_INVALIDCALL;
  // The adapter format matters only in full screen. X1R5G5B5 is let through here as well, although
  // IsModeFormat does not include it.
  if (!bWindowed && !IsModeFormat(AdapterFormat) && AdapterFormat != D3DFMT_X1R5G5B5) return D3DERR_NOTAVAILABLE;
  // In a window, an unknown back buffer format means the desktop's own format, so there is nothing
  // to check. In full screen it falls through and is refused by the next line.
  if (BackBufferFormat == D3DFMT_UNKNOWN && bWindowed) return D3D_OK;
  return IsBackBufferFormat(BackBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE RType,
                                      D3DFORMAT CheckFormat) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript())
    return d3d9_script::CheckDeviceFormat(*sc, Adapter, Usage, RType, CheckFormat, FormatIsSupportedColor(CheckFormat));
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  // Depth usage is decided before the resource type, so a depth format is never measured against
  // the colour list.
  if (Usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormatSupported(CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Buffers hold no pixels, so their format is not looked at.
  if (RType == D3DRTYPE_VERTEXBUFFER || RType == D3DRTYPE_INDEXBUFFER) return D3D_OK;
  if (RType == D3DRTYPE_VOLUMETEXTURE || RType == D3DRTYPE_VOLUME) return D3DERR_NOTAVAILABLE;
  return FormatIsSupportedColor(CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  // The quality count is written even when the type is refused: 1 for no multisampling, 0 for
  // anything else.
  if (pQualityLevels) *pQualityLevels = MultiSampleType == D3DMULTISAMPLE_NONE ? 1 : 0;
  return MultiSampleType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                           D3DFORMAT DepthStencilFormat) {
  if (const D3D9AdapterScript* sc = D3D9GetAdapterScript())
    return d3d9_script::CheckDepthStencilMatch(*sc, Adapter, DepthStencilFormat);
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  // The adapter and render target formats are ignored: a supported depth format pairs with any
  // colour format.
  return IsDepthFormatSupported(DepthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE, D3DFORMAT SourceFormat,
                                                D3DFORMAT TargetFormat) {
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  return FormatIsSupportedColor(SourceFormat) && IsBackBufferFormat(TargetFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Needs a current GL context, since the limits and the extension test come from GL. GetDeviceCaps
// acquires one around the call.
void GlFillCaps(D3DCAPS9* c, D3DDEVTYPE type) {
  // A capability not set below stays zero and so reads as absent, such as the volume texture
  // limits, which matches CheckDeviceFormat refusing volumes.
  std::memset(c, 0, sizeof(*c));
  // These starting values survive if GL rejects a query, because glGetIntegerv leaves its output
  // alone on an error.
  GLint maxTex = 2048, units = 8, lights = 8;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  // Fixed-function D3D9 has eight texture stages, so a driver with more units still reports 8,
  // while one with 4 reports 4.
  units = std::min(units, 8);
  lights = std::min(lights, 8);
  c->DeviceType = type;
  c->AdapterOrdinal = 0;
  c->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
  c->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
  c->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  c->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
               D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
               D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
               D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
  c->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                         D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
  c->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                  D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_COLORPERSPECTIVE |
                  D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
  // Range fog needs the true eye distance, which this extension lets GL fog use; without it the
  // bit stays clear.
  if (GlHasExtension("GL_NV_fog_distance")) c->RasterCaps |= D3DPRASTERCAPS_FOGRANGE;
  c->ZCmpCaps = c->AlphaCmpCaps = 0xff;
  c->SrcBlendCaps = c->DestBlendCaps = 0x3fff;
  c->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                 D3DPSHADECAPS_FOGGOURAUD;
  c->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                   D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  c->TextureFilterCaps = c->CubeTextureFilterCaps =
      D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
      D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  c->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                          D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  c->LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
  // A driver limit of 16384 is reported as 8192, one of 4096 as it is. The aspect ratio limit
  // below copies the result, so it must be set after this.
  c->MaxTextureWidth = c->MaxTextureHeight = static_cast<DWORD>(std::min(maxTex, 8192));
  c->MaxTextureRepeat = 8192;
  c->MaxTextureAspectRatio = c->MaxTextureWidth;
  c->MaxAnisotropy = 16;
  c->MaxVertexW = 1e10f;
  c->GuardBandLeft = c->GuardBandTop = -32768.f;
  c->GuardBandRight = c->GuardBandBottom = 32767.f;
  c->StencilCaps = 0xff;
  c->FVFCaps = 8;
  // The mask sets the low 26 bits and then clears the two environment bump mapping operations,
  // leaving 24.
  c->TextureOpCaps = 0x03ffffff & ~D3DTEXOPCAPS_BUMPENVMAP & ~D3DTEXOPCAPS_BUMPENVMAPLUMINANCE;
  c->MaxTextureBlendStages = static_cast<DWORD>(units);
  c->MaxSimultaneousTextures = static_cast<DWORD>(units);
  c->VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                            D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
  c->MaxActiveLights = static_cast<DWORD>(lights);
  c->MaxPointSize = 64.f;
  c->MaxPrimitiveCount = 0xfffff;
  c->MaxVertexIndex = 0xffffff;
  // One stream means callers must interleave all vertex attributes in a single buffer.
  c->MaxStreams = 1;
  c->MaxStreamStride = 255;
  // Shader model 2.0 through GLSL effects, unless switched off: the callers then take their
  // fixed-function paths.
  if (D3D9ProgrammableShaders() && GlEffectsSupported()) {
    c->VertexShaderVersion = D3DVS_VERSION(2, 0);
    c->PixelShaderVersion = D3DPS_VERSION(2, 0);
    c->MaxVertexShaderConst = 256;
    c->PixelShader1xMaxValue = 65504.f;
    c->MaxVShaderInstructionsExecuted = 65535;
    c->MaxPShaderInstructionsExecuted = 65535;
  } else {
    // Written out and not left to the memset, because the D3D9 version macros put a shader type
    // tag in the high word, so version 0.0 is not a zero value.
    c->VertexShaderVersion = D3DVS_VERSION(0, 0);
    c->PixelShaderVersion = D3DPS_VERSION(0, 0);
  }
  c->NumberOfAdaptersInGroup = 1;
  c->DeclTypes = 0;
  c->NumSimultaneousRTs = 1;
  c->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR;
}

namespace {

// Holds the process-wide switch in a function-local static, so the environment is read once, on
// first use. Only the exact value "1" turns shaders off; unset, "0" or "true" leave them on.
bool& ProgrammableShaders() {
  static bool enabled = [] {
    const char* v = std::getenv("WQ7_D3D9_NO_SHADERS");
    return !(v && std::strcmp(v, "1") == 0);
  }();
  return enabled;
}

}  // namespace

// The environment is read before the assignment, so the value set here wins. Capabilities filled
// earlier are not updated.
void D3D9SetProgrammableShaders(bool enabled) { ProgrammableShaders() = enabled; }
bool D3D9ProgrammableShaders() { return ProgrammableShaders(); }

HRESULT GlDirect3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  const D3D9AdapterScript* sc = D3D9GetAdapterScript();
  // With a script, the script decides whether the adapter and device type exist; without one, only
  // adapter 0 passes the next check.
  if (sc && !d3d9_script::HasDeviceType(*sc, Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  if ((!sc && Adapter != 0) || !pCaps || (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF))
    return D3DERR_INVALIDCALL;
  if (!GlContextAcquire(nullptr)) return D3DERR_NOTAVAILABLE;
  GlFillCaps(pCaps, DeviceType);
  GlContextRelease();
  // GlFillCaps writes ordinal 0, so the requested adapter goes in afterwards. PatchCaps runs last,
  // with or without a script, and so has the final say over the values.
  pCaps->AdapterOrdinal = Adapter;
  d3d9_script::PatchCaps(pCaps);
  return D3D_OK;
}

HMONITOR GlDirect3D::GetAdapterMonitor(UINT) { return nullptr; }

HRESULT GlDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) {
  // The output pointer is cleared before the other checks, so every later failure leaves the
  // caller with null.
  if (!ppReturnedDeviceInterface) return D3DERR_INVALIDCALL;
  *ppReturnedDeviceInterface = nullptr;
  const D3D9AdapterScript* sc = D3D9GetAdapterScript();
  // A script with two adapters admits indices 0 and 1; without a script only 0 is valid. The index
  // is checked here but not handed to the device.
  if ((sc ? Adapter >= d3d9_script::AdapterCount(*sc) : Adapter != 0) || !pPresentationParameters || (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF))
    return D3DERR_INVALIDCALL;
  auto* pDevice = new GlDevice(this, hFocusWindow, BehaviorFlags, DeviceType);
  // Construction and setup are separate so that setup can report an HRESULT. On failure the device
  // is given up through Release, as a reference-counted object, and the code from Init reaches the
  // caller unchanged.
  HRESULT hr = pDevice->Init(*pPresentationParameters);
  if (FAILED(hr)) {
    pDevice->Release();
    return hr;
  }
  IDirect3DDevice9* pResult = pDevice;
  // If D3D9WrapRecording returns an object, the caller receives that in place of the device; on
  // null it gets the device itself.
  if (IDirect3DDevice9* pWrapped = D3D9WrapRecording(pDevice)) pResult = pWrapped;
  *ppReturnedDeviceInterface = pResult;
  return D3D_OK;
}
