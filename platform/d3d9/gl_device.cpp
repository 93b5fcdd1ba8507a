// GlDevice: creation, reset and lost state, resources, copies between surfaces, and the state
// setters. Drawing and the mapping of states onto GL are in gl_device_draw.cpp.
#include "platform/d3d9/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/d3d9/d3d9_adapter_script.h"
#include "platform/d3d9/pixel_format.h"

// Keeps the state and resources of a Direct3D 9 device on top of one shared OpenGL context. State
// setters store values in m_State, or in the recording block between BeginStateBlock and
// EndStateBlock, and raise dirty flags that the next draw acts on. Clears and some copies can be
// kept back along with draws, so calls that read or write pixels flush that work first to keep the
// order the caller asked for. Code that changes GL state directly, such as ClearNow, the blits and
// Present, ends by clearing m_bAppliedValid so that the next draw sends its states again. Reset
// and Present are gated by the lost state, which the test entry points can drive. Bound objects
// are held by internal references, separate from the caller's, and these must be dropped before
// the implicit surfaces are deleted.
GlSurface* GlCreateStandaloneSurface(GlDevice* pDevice, GlSurfaceKind kind, UINT w, UINT h, D3DFORMAT f, D3DPOOL pool,
                                     DWORD usage);

namespace {

// Render states are stored as DWORDs, so a float state travels as its bit pattern and not as a
// converted number: 1.f becomes 0x3f800000, not 1. The memcpy avoids reading a float through a
// pointer of another type.
inline DWORD F2D(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.f;
  return m;
}

// Plain row-by-column product a * b. With Direct3D's row vectors the result applies a first and
// then b, so the order of the arguments matters to MultiplyTransform.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

// Yields null for a null pointer and also for a surface object of another class, so callers have
// one null test that covers both cases.
GlSurface* AsSurface(IDirect3DSurface9* p) { return dynamic_cast<GlSurface*>(p); }
GlTextureBase* AsTexture(IDirect3DBaseTexture9* p) { return GlAsTextureBase(p); }

// Scales an A8R8G8B8 rectangle (point or bilinear sampling).
void ScaleArgb(const std::vector<DWORD>& src, UINT srcW, const RECT& s, std::vector<DWORD>& dst, UINT dw, UINT dh,
               bool linear) {
  // Both sampling paths write dw * dh pixels packed without padding, so the caller passes dw as
  // the row length when it hands the result on. The source is addressed with srcW, the width of
  // the whole image, because s may be a part of it.
  dst.resize(static_cast<size_t>(dw) * dh);
  UINT sw = s.right - s.left, sh = s.bottom - s.top;
  for (UINT y = 0; y < dh; ++y) {
    for (UINT x = 0; x < dw; ++x) {
      if (!linear || (sw == dw && sh == dh)) {
        // Integer scaling picks the source pixel at or before the exact position. Shrinking 4
        // columns to 2 reads columns 0 and 2; growing 2 to 4 reads 0, 0, 1, 1. At equal sizes this
        // is a plain copy, which is why the linear case comes here too.
        UINT sx = s.left + x * sw / dw, sy = s.top + y * sh / dh;
        dst[y * dw + x] = src[static_cast<size_t>(sy) * srcW + sx];
        continue;
      }
      // Sampling is done at pixel centres. Growing 2 columns to 4, x = 1 gives 1.5 * 2 / 4 - 0.5 =
      // 0.25, so the result is three quarters of column 0 and one quarter of column 1.
      float fx = (x + 0.5f) * sw / dw - 0.5f, fy = (y + 0.5f) * sh / dh - 0.5f;
      // Positions before the first centre or past the last are clamped to the rectangle, so pixels
      // of the image outside s don't bleed in. Growing 2 columns to 4, x = 0 gives -0.25: x0 is
      // clamped to 0 and the weight to 0. For x = 3 the position is 1.25, x0 and x1 are both 1,
      // and the pixel is blended with itself.
      int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, static_cast<int>(sw) - 1);
      int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, static_cast<int>(sh) - 1);
      int x1 = std::min(x0 + 1, static_cast<int>(sw) - 1), y1 = std::min(y0 + 1, static_cast<int>(sh) - 1);
      float ax = std::clamp(fx - x0, 0.f, 1.f), ay = std::clamp(fy - y0, 0.f, 1.f);
      auto at = [&](int xx, int yy) { return src[static_cast<size_t>(s.top + yy) * srcW + s.left + xx]; };
      DWORD c00 = at(x0, y0), c10 = at(x1, y0), c01 = at(x0, y1), c11 = at(x1, y1);
      DWORD out = 0;
      // The four 8-bit channels are blended separately, alpha like the colours. The four weights
      // add up to 1, so the rounded value stays within 0 to 255 and can't spill into the next
      // channel.
      for (int sh2 = 0; sh2 < 32; sh2 += 8) {
        float v = ((c00 >> sh2) & 255) * (1 - ax) * (1 - ay) + ((c10 >> sh2) & 255) * ax * (1 - ay) +
                  ((c01 >> sh2) & 255) * (1 - ax) * ay + ((c11 >> sh2) & 255) * ax * ay;
        out |= static_cast<DWORD>(std::lround(v)) << sh2;
      }
      dst[y * dw + x] = out;
    }
  }
}

struct LostRegistry {
  // The recording wrapper forwards to its inner device; tests pass either.
  static GlDevice* Find(IDirect3DDevice9* p);
};

}  // namespace

// Gives null when the unwrapped object is not a GlDevice. The test entry points below then do
// nothing, apart from D3D9GetGlCounters, which reports it.
GlDevice* LostRegistry::Find(IDirect3DDevice9* p) { return dynamic_cast<GlDevice*>(D3D9UnwrapRecording(p)); }

void D3D9SimulateDeviceLost(IDirect3DDevice9* pDevice) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) d->SetLost(GlLostState::Lost);
}
void D3D9FailNextPresent(IDirect3DDevice9* pDevice) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) d->FailNextPresent();
}
namespace {
// One hook for the whole process, not per device: a successful Present of whichever device calls
// it. Null switches it off.
void (*g_pfnPresentHook)() = nullptr;
}  // namespace
void D3D9SetPresentHook(void (*pfnHook)()) { g_pfnPresentHook = pfnHook; }
void D3D9FailNextIndexBuffer(IDirect3DDevice9* pDevice) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) d->FailNextIndexBuffer();
}
bool D3D9GetGlCounters(IDirect3DDevice9* pDevice, D3D9GlCounters* pCounters) {
  GlDevice* d = LostRegistry::Find(pDevice);
  // Work still kept back has not been counted yet, so it is sent before the counters are read.
  // Without a device the caller gets zeroed counters and false.
  if (d) d->FlushDeferred();
  if (pCounters) *pCounters = d ? d->Counters() : D3D9GlCounters();
  return d != nullptr;
}
void D3D9ResetGlCounters(IDirect3DDevice9* pDevice) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) {
    // Flushing before the counters are zeroed books earlier requests on the old count; done the
    // other way round, they would turn up in the new measurement.
    d->FlushDeferred();
    d->Counters() = D3D9GlCounters();
  }
}
void D3D9SetDrawDeferral(IDirect3DDevice9* pDevice, bool bOn) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) d->SetDrawDeferral(bOn);
}
void D3D9ForgetRepeats(IDirect3DDevice9* pDevice) {
  if (GlDevice* d = LostRegistry::Find(pDevice)) d->ForgetRepeats();
}
void D3D9ForgetGlState() { GlDevice::ForgetContextStates(); }
void D3D9FinishDrawing() {
  // The kept-back work of the live devices has to be handed to GL first, since glFinish waits just
  // for commands GL has already received.
  GlDevice::FlushAllDeferred();
  glFinish();
}
// Moves a device from Lost to NotReset, the step after which Reset is accepted. A device in
// another state is left as it is, so calling this on a working device does not force a reset.
void D3D9SetDeviceReady(IDirect3DDevice9* pDevice) {
  GlDevice* d = LostRegistry::Find(pDevice);
  if (d && d->Lost() == GlLostState::Lost) d->SetLost(GlLostState::NotReset);
}

GlDevice::GlDevice(GlDirect3D* pD3D, HWND hFocus, DWORD behaviour, D3DDEVTYPE type)
    : m_pD3D(pD3D), m_hFocus(hFocus), m_nBehaviour(behaviour), m_eType(type) {
  // The device holds a reference on its Direct3D object for its whole life; the destructor gives
  // it back as its last step.
  m_pD3D->AddRef();
  LiveDevices().push_back(this);
}

std::vector<GlDevice*>& GlDevice::LiveDevices() {
  // Allocated on first use and deliberately not deleted, so a device destroyed during the
  // process's static destruction still finds a valid list to remove itself from.
  static auto* s_pDevices = new std::vector<GlDevice*>;
  return *s_pDevices;
}

// Sending changes nothing that kept-back draws read.
void GlDevice::FlushAllDeferred() {
  for (GlDevice* d : LiveDevices()) d->FlushDeferredForPicture();
}

// The caller's last reference: drop what the device holds, so that resources it keeps bound
// (which hold the device in turn) can go; the device itself goes with the last of them.
void GlDevice::OnLastExternalRelease() {
  // Flushing comes first, while the bound resources, the target and the depth buffer are still
  // there for the kept-back work.
  FlushDeferred();
  if (m_pRecordingBlock) {
    GlStateBlock* p = m_pRecordingBlock;
    // The member is cleared before the release, so code run by that release no longer sees a
    // recording in progress.
    m_pRecordingBlock = nullptr;
    p->Release();
  }
  GlReleaseStateRefs(m_State);
  GlIntRelease(m_pRenderTarget);
  GlIntRelease(m_pDepthStencil);
  m_pRenderTarget = m_pDepthStencil = nullptr;
}

GlDevice::~GlDevice() {
  // Leaving the list first means FlushAllDeferred can no longer reach a device that is half
  // destroyed.
  std::erase(LiveDevices(), this);
  DestroyImplicitSurfaces();
  // False when Init could not get a context. There are then no GL objects to delete, and releasing
  // would take away a use of the context that this device never acquired.
  if (m_bContext) {
    DropRepeats();
    if (m_nDrawFbo) glDeleteFramebuffers(1, &m_nDrawFbo);
    if (m_nScratchFbo) glDeleteFramebuffers(1, &m_nScratchFbo);
    if (m_nWhiteTexture) glDeleteTextures(1, &m_nWhiteTexture);
    // Plain GL code may draw in the shared context after this device: nothing of ours stays.
    GlRestoreInitialState(m_nTextureUnits);
    s_pContextDevice = nullptr;  // no device's states are in GL now
    GlContextRelease();
  }
  m_pD3D->Release();
}

HRESULT GlDevice::Init(const D3DPRESENT_PARAMETERS& pp) {
  if (!GlContextAcquire(pp.hDeviceWindow ? pp.hDeviceWindow : m_hFocus)) return D3DERR_NOTAVAILABLE;
  // Set right after the acquire, so that a failure further down in Init still lets the destructor
  // delete the GL objects and release the context.
  m_bContext = true;
  GlFillCaps(&m_Caps, m_eType);
  m_bHasS3tc = GlHasExtension("GL_EXT_texture_compression_s3tc");
  m_bHasClearTexture = GlHasExtension("GL_ARB_clear_texture");
  m_bHasCopyImage = GlHasExtension("GL_ARB_copy_image");
  m_bHasCombine3 = GlHasExtension("GL_ATI_texture_env_combine3");
  m_bHasAnisotropy = GlHasExtension("GL_EXT_texture_filter_anisotropic");
  m_nTextureUnits = static_cast<int>(m_Caps.MaxSimultaneousTextures);
  glGenFramebuffers(1, &m_nDrawFbo);
  glGenFramebuffers(1, &m_nScratchFbo);
  glGenTextures(1, &m_nWhiteTexture);
  {
    GLint old = 0;
    glActiveTexture(GL_TEXTURE0);
    // The binding of unit 0 is read and put back, so that creating this texture doesn't change
    // what the shared context had bound there.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &old);
    glBindTexture(GL_TEXTURE_2D, m_nWhiteTexture);
    DWORD white = 0xffffffff;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // GL's default minification filter expects mipmaps. This texture has a single level and would
    // count as incomplete with that filter, so a filter without mipmaps is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old));
  }
  m_Params = pp;
  HRESULT hr = CreateImplicitSurfaces();
  if (FAILED(hr)) return hr;
  SetDefaultStates();
  return D3D_OK;
}

HRESULT GlDevice::CreateImplicitSurfaces() {
  // A reference, not a copy: the defaults filled in below stay in m_Params, where GetDisplayMode,
  // Present and SetDefaultStates read them, and Reset hands them back to its caller. A zero size
  // becomes 800 x 600, an unknown format X8R8G8B8 and a zero count 1.
  D3DPRESENT_PARAMETERS& pp = m_Params;
  if (pp.BackBufferWidth == 0) pp.BackBufferWidth = 800;
  if (pp.BackBufferHeight == 0) pp.BackBufferHeight = 600;
  if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  if (pp.BackBufferWidth > 8192 || pp.BackBufferHeight > 8192) return D3DERR_INVALIDCALL;
  D3DFORMAT f = pp.BackBufferFormat;
  // Back buffers are limited to these five 16-bit and 32-bit formats. The test comes before the
  // surface is created, so a refused format leaves nothing behind.
  if (f != D3DFMT_R5G6B5 && f != D3DFMT_X1R5G5B5 && f != D3DFMT_A1R5G5B5 && f != D3DFMT_X8R8G8B8 &&
      f != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  m_pBackBuffer = GlCreateStandaloneSurface(this, GlSurfaceKind::RenderTarget, pp.BackBufferWidth, pp.BackBufferHeight,
                                            f, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  m_pBackBuffer->m_bImplicit = true;
  m_pBackBuffer->m_bLockable = (pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  // The device owns this surface and deletes it itself. The caller's count starts at 0 and not at
  // the usual 1, because nobody outside holds the surface yet; Reset reads that count to find out
  // whether the caller still does.
  m_pBackBuffer->SetOwnedByContainer(true);
  m_pBackBuffer->SetExternalRefs(0);
  if (pp.EnableAutoDepthStencil) {
    if (!FormatIsDepth(pp.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    m_pAutoDepth = new GlSurface(this, GlSurfaceKind::DepthStencil, pp.BackBufferWidth, pp.BackBufferHeight,
                                 pp.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
    m_pAutoDepth->m_bImplicit = true;
    m_pAutoDepth->SetOwnedByContainer(true);
    m_pAutoDepth->SetExternalRefs(0);
  }
  // Being the current target is a separate internal reference on top of the ownership.
  // SetRenderTarget releases it when another surface takes over, while m_pBackBuffer goes on
  // owning the surface.
  GlIntAddRef(m_pBackBuffer);
  m_pRenderTarget = m_pBackBuffer;
  if (m_pAutoDepth) GlIntAddRef(m_pAutoDepth);
  m_pDepthStencil = m_pAutoDepth;
  AttachRenderTargets();
  // Just the immediate interval turns waiting off. The other intervals, the longer ones included,
  // wait for one vertical blank.
  GlContextSetSwapInterval(pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  return D3D_OK;
}

// Deletes the surfaces outright, whatever their counts, so the device must first have dropped its
// references through m_pRenderTarget and m_pDepthStencil, as Reset and OnLastExternalRelease do.
// The pointers are nulled, which makes a second call harmless.
void GlDevice::DestroyImplicitSurfaces() {
  delete m_pBackBuffer;
  delete m_pAutoDepth;
  m_pBackBuffer = m_pAutoDepth = nullptr;
}

void GlDevice::SetDefaultStates() {
  // The state holds raw pointers to bound objects. Their references are released before the
  // assignment below overwrites the pointers, or the objects would stay alive for good.
  GlReleaseStateRefs(m_State);
  m_State = GlDeviceState();
  DWORD* rs = m_State.rs;
  // Depth testing starts switched on just when the device made its own depth buffer, so it follows
  // EnableAutoDepthStencil and has to be set again after a Reset that changes it.
  rs[D3DRS_ZENABLE] = m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGSTART] = F2D(0.f);
  rs[D3DRS_FOGEND] = F2D(1.f);
  rs[D3DRS_FOGDENSITY] = F2D(1.f);
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILFUNC] = rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xffffffff;
  rs[D3DRS_TEXTUREFACTOR] = 0xffffffff;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_POINTSIZE] = F2D(1.f);
  rs[D3DRS_POINTSIZE_MIN] = F2D(1.f);
  rs[D3DRS_POINTSCALE_A] = F2D(1.f);
  rs[D3DRS_POINTSIZE_MAX] = F2D(64.f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xffffffff;
  rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
      rs[D3DRS_COLORWRITEENABLE3] = 0xf;
  rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  rs[D3DRS_BLENDFACTOR] = 0xffffffff;
  rs[D3DRS_MINTESSELLATIONLEVEL] = rs[D3DRS_MAXTESSELLATIONLEVEL] = F2D(1.f);
  for (int s = 0; s < kGlMaxStages; ++s) {
    DWORD* t = m_State.tss[s];
    // Stage 0 starts as texture times current colour with the texture's alpha, and the later
    // stages start disabled. Stage s reads texture coordinate set s until told otherwise.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
    t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  for (int s = 0; s < kGlMaxSamplers; ++s) {
    DWORD* t = m_State.samp[s];
    t[D3DSAMP_ADDRESSU] = t[D3DSAMP_ADDRESSV] = t[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    t[D3DSAMP_MAGFILTER] = t[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    t[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    t[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (auto& m : m_State.transforms) m = Identity();
  // The viewport and the scissor start as the whole back buffer. The sizes come from m_Params
  // after the defaults were filled in, so CreateImplicitSurfaces has to run before this.
  m_State.viewport = {0, 0, m_Params.BackBufferWidth, m_Params.BackBufferHeight, 0.f, 1.f};
  m_State.scissor = {0, 0, static_cast<LONG>(m_Params.BackBufferWidth), static_cast<LONG>(m_Params.BackBufferHeight)};
  // An effect's program does not survive a return to the default states.
  m_pProgram = nullptr;
  MarkAllDirty();
}

// Declares what is known about GL's state worthless, so the next draw sends it afresh. It changes
// neither m_State nor GL itself. A cached value that is added to the device needs its invalidation
// here too, or it would be believed after the defaults are set.
void GlDevice::MarkAllDirty() {
  m_bAppliedValid = false;
  m_bProjectionDirty = m_bModelviewDirty = true;
  m_bLightsDirty = m_bMaterialDirty = true;
  for (auto& s : m_StageApplied) s.valid = s.texMatrixValid = false;
  // No texture unit has the number -1, so a comparison with the unit wanted next cannot match by
  // accident.
  m_nActiveUnit = -1;
  m_Arrays.valid = false;
  m_bArrayStatesKnown = false;
  m_nClientUnit = -1;
  m_bCurrentColorDefault = m_bCurrentNormalDefault = false;
  m_bElementBufferKnown = false;
  // GL's program and generic arrays are unknown: the next draw sets them.
  m_nBoundProgram = ~0u;
  // Sets the lowest kGlAttribCount bits, one per generic array: a count of 4 would give binary
  // 1111. The arrays are thus taken as possibly enabled until a draw settles them.
  m_nGenericArrays = (1u << kGlAttribCount) - 1;
  m_bGenericArraysUnknown = true;
}

// Raises the same dirty flags the setters would have raised, for a change that replaced m_State in
// one go. Slot 0 is the world matrix, 1 the view and 2 the projection. A state that gains a dirty
// flag in a setter needs a matching test here.
void GlDevice::MarkChanged(const GlDeviceState& before) {
  const GlDeviceState& now = m_State;
  // Compares bits and not numbers, so 0 and -0 count as different. That costs at most a needless
  // update and doesn't miss a change.
  auto differs = [](const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
  const bool viewChanged = differs(before.transforms[1], now.transforms[1]);
  if (differs(before.transforms[2], now.transforms[2]) ||
      std::memcmp(&before.viewport, &now.viewport, sizeof(now.viewport)) != 0)
    m_bProjectionDirty = true;
  if (viewChanged || differs(before.transforms[0], now.transforms[0])) m_bModelviewDirty = true;
  // Texture matrices are compared with what GL holds at the next draw.
  bool lightsChanged = before.lights.size() != now.lights.size();
  // The loop runs just when both maps have the same size, which lets b advance without an end test
  // of its own. Keys are compared as well, since light 0 replaced by light 3 leaves the size
  // unchanged.
  for (auto a = before.lights.begin(), b = now.lights.begin(); !lightsChanged && a != before.lights.end(); ++a, ++b)
    lightsChanged = a->first != b->first || a->second.bEnabled != b->second.bEnabled ||
                    std::memcmp(&a->second.Light, &b->second.Light, sizeof(D3DLIGHT9)) != 0;
  // The view matrix counts as a change of the lights because they are placed through it, so moving
  // the camera alone makes them go to GL again.
  if (lightsChanged || viewChanged || before.rs[D3DRS_AMBIENT] != now.rs[D3DRS_AMBIENT] ||
      before.rs[D3DRS_LOCALVIEWER] != now.rs[D3DRS_LOCALVIEWER])
    m_bLightsDirty = true;
  if (std::memcmp(&before.material, &now.material, sizeof(now.material)) != 0 ||
      before.rs[D3DRS_SPECULARENABLE] != now.rs[D3DRS_SPECULARENABLE])
    m_bMaterialDirty = true;
  // Render and stage states are compared with what GL holds at the next draw.
}

void GlDevice::AttachRenderTargets() {
  // Leaves the draw framebuffer bound for both reading and drawing. It runs after each change of
  // m_pRenderTarget or m_pDepthStencil to a surface, so that the attachments match those pointers.
  glBindFramebuffer(GL_FRAMEBUFFER, m_nDrawFbo);
  GlSurface* rt = AsSurface(m_pRenderTarget);
  GlSurface* ds = AsSurface(m_pDepthStencil);
  if (rt) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, rt->m_nTarget, rt->m_nTexture, rt->m_nLevel);
    // These sizes are the limits SetViewport checks against, and ClearNow compares the depth
    // buffer with them.
    m_nRtWidth = rt->Desc().Width;
    m_nRtHeight = rt->Desc().Height;
  }
  // Without a depth surface texture 0 is attached, which detaches the previous one; otherwise
  // draws would go on using a depth buffer the caller has taken off.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, ds ? ds->m_nDepthTexture : 0, 0);
}

void GlDevice::BindDrawFbo() { glBindFramebuffer(GL_FRAMEBUFFER, m_nDrawFbo); }

// ---------------------------------------------------------------- device-wide calls

HRESULT GlDevice::TestCooperativeLevel() {
  switch (m_eLost) {
    case GlLostState::Lost: return D3DERR_DEVICELOST;
    case GlLostState::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
  }
}

UINT GlDevice::GetAvailableTextureMem() { return d3d9_script::TextureMemory(256u * 1024u * 1024u); }

HRESULT GlDevice::GetDirect3D(IDirect3D9** ppD3D9) {
  if (!ppD3D9) return D3DERR_INVALIDCALL;
  *ppD3D9 = m_pD3D;
  m_pD3D->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
  if (!pCaps) return D3DERR_INVALIDCALL;
  *pCaps = m_Caps;
  // The script patches the caller's copy, so m_Caps, which the device's own checks use, keeps the
  // real values.
  d3d9_script::PatchCaps(pCaps);
  return D3D_OK;
}

HRESULT GlDevice::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
  if (iSwapChain != 0 || !pMode) return D3DERR_INVALIDCALL;
  // In full screen the back buffer is the display mode. In a window the mode belongs to the
  // desktop, so the Direct3D object is asked for it.
  if (!m_Params.Windowed) {
    *pMode = {m_Params.BackBufferWidth, m_Params.BackBufferHeight, m_Params.FullScreen_RefreshRateInHz,
              m_Params.BackBufferFormat};
    return D3D_OK;
  }
  return m_pD3D->GetAdapterDisplayMode(0, pMode);
}

HRESULT GlDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) {
  if (!p) return D3DERR_INVALIDCALL;
  *p = {0, m_eType, m_hFocus, m_nBehaviour};
  return D3D_OK;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* pp) {
  // Kept-back work refers to the surfaces and bound resources that are about to go, so it is sent
  // before anything is released.
  FlushDeferred();
  if (!pp) return D3DERR_INVALIDCALL;
  // A device that is still lost can't be reset; it has to reach NotReset first, which
  // D3D9SetDeviceReady brings about.
  if (m_eLost == GlLostState::Lost) return D3DERR_DEVICELOST;
  // Every default-pool resource, explicit surface and state block must have been released, and
  // the implicit surfaces must not be held by the caller.
  bool held = (m_pBackBuffer && m_pBackBuffer->ExternalRefs() > 0) || (m_pAutoDepth && m_pAutoDepth->ExternalRefs() > 0);
  if (m_nDefaultPoolLive > 0 || m_nStateBlocksLive > 0 || held) {
    // The refusal leaves the device in the NotReset state, so Present fails and
    // TestCooperativeLevel says so until the caller has released its objects and a Reset succeeds.
    m_eLost = GlLostState::NotReset;
    return D3DERR_INVALIDCALL;
  }
  if (m_pRecordingBlock) {
    m_pRecordingBlock->Release();
    m_pRecordingBlock = nullptr;
  }
  // The device's own references go before DestroyImplicitSurfaces deletes the back buffer and the
  // automatic depth buffer; otherwise m_pRenderTarget and m_pDepthStencil would point at freed
  // surfaces.
  GlReleaseStateRefs(m_State);
  GlIntRelease(m_pRenderTarget);
  GlIntRelease(m_pDepthStencil);
  m_pRenderTarget = m_pDepthStencil = nullptr;
  DropRepeats();
  DestroyImplicitSurfaces();
  D3DPRESENT_PARAMETERS old = m_Params;
  m_Params = *pp;
  HRESULT hr = CreateImplicitSurfaces();
  if (FAILED(hr)) {
    m_Params = old;
    CreateImplicitSurfaces();
    SetDefaultStates();
    m_eLost = GlLostState::NotReset;
    return hr;
  }
  *pp = m_Params;
  SetDefaultStates();
  m_eLost = GlLostState::Ok;
  // A scene that was open before the reset is forgotten, so BeginScene works again without a
  // matching EndScene.
  m_bInScene = false;
  return D3D_OK;
}

// At most one source surface keeps its GL copy at a time: a new source makes the old one drop its
// copy. The flag tells Present that the copy earned its place in this frame. A copy used in frame
// 1 survives the first Present, which clears the flag, and is dropped by the second if frame 2 did
// not use it.
void GlDevice::NoteCopyTextureUsed(GlSurface* pSource) {
  if (m_pCopySource && m_pCopySource != pSource) m_pCopySource->DropCopyTexture();
  m_pCopySource = pSource;
  m_bCopyUsedSincePresent = true;
}

void GlDevice::CopyThroughArgb(GlSurface* src, const RECT& sr, GlSurface* dst, const RECT& dr,
                               D3DFORMAT decodedFrom) {
  // Both rectangles must have the same size, as nothing is scaled here; the callers check this.
  // The size is taken from sr and the position in the destination from dr.
  const LONG w = sr.right - sr.left, h = sr.bottom - sr.top;
  // Block formats decode and encode whole images: one pass. Rows of the others convert alone,
  // so that bands give the same bytes as the whole rectangle at once.
  const bool bWhole = FormatIsCompressed(src->Desc().Format) || FormatIsCompressed(dst->Desc().Format);
  const LONG band = bWhole ? h : std::min<LONG>(h, kCopyBandRows);
  // The buffer holds one band and not the whole image, which bounds the memory a large copy needs.
  // With 100 rows and a band of 40, the passes take 40, 40 and 20 rows.
  DWORD* pixels = ScratchPixels(m_CopyPixels, static_cast<size_t>(w) * band);
  for (LONG y = 0; y < h; y += band) {
    const LONG rows = std::min(band, h - y);
    src->ReadArgbRect({sr.left, sr.top + y, sr.right, sr.top + y + rows}, pixels);
    dst->WriteArgb({dr.left, dr.top + y, dr.right, dr.top + y + rows}, pixels, static_cast<UINT>(w), decodedFrom);
  }
}

DWORD* GlDevice::ScratchPixels(FrameScratch& scratch, size_t pixels) {
  // Checked before the multiplication, which could wrap around on a 32-bit build and yield a
  // buffer far too small for the pixels. Failure is thrown, so callers use the pointer without
  // testing it. The memory belongs to the scratch object and is not theirs to free.
  if (pixels > SIZE_MAX / sizeof(DWORD)) throw std::bad_alloc();
  void* p = scratch.Get(pixels * sizeof(DWORD));
  if (!p) throw std::bad_alloc();
  return static_cast<DWORD*>(p);
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND hDestWindowOverride, const RGNDATA*) {
  FlushDeferredForPicture();
  // Lost and NotReset give the same answer here; TestCooperativeLevel is where a caller learns
  // which of the two it is.
  if (m_eLost != GlLostState::Ok) return D3DERR_DEVICELOST;
  // No copy from this source was made since the last present, so its texture is given up. The
  // context is taken first because dropping it is GL work.
  if (m_pCopySource && !m_bCopyUsedSincePresent) {
    TakeContext();
    m_pCopySource->DropCopyTexture();
    m_pCopySource = nullptr;
  }
  m_bCopyUsedSincePresent = false;
  m_Conversion.OnPresent();
  m_CopyPixels.OnPresent();
  if (m_pBackBuffer) m_pBackBuffer->OnPresented();
  // The simulated failure comes after the end-of-frame work above and before anything reaches the
  // window. The flag is cleared, so the next Present works normally, and the present hook is not
  // called for the failed one.
  if (m_bFailNextPresent) {
    m_bFailNextPresent = false;
    return D3DERR_DRIVERINTERNALERROR;
  }
  TakeContext();
  // The back buffer is read through the scratch framebuffer, so the attachments of the draw
  // framebuffer stay as they are.
  glBindFramebuffer(GL_FRAMEBUFFER, m_nScratchFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pBackBuffer->m_nTexture, 0);
  // The window shown in: the override, else the device window, else the focus window.
  HWND hWindow = hDestWindowOverride ? hDestWindowOverride : m_Params.hDeviceWindow ? m_Params.hDeviceWindow : m_hFocus;
  GlContextPresent(m_nScratchFbo, static_cast<int>(m_Params.BackBufferWidth), static_cast<int>(m_Params.BackBufferHeight),
                   hWindow);
  // GlContextPresent puts back the bindings it found, but the scratch framebuffer is bound again
  // explicitly before the back buffer is detached from it. A texture still attached to a
  // framebuffer that is not bound would outlive its deletion.
  glBindFramebuffer(GL_FRAMEBUFFER, m_nScratchFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  BindDrawFbo();
  m_bAppliedValid = false;  // presenting changes the scissor
  if (g_pfnPresentHook) g_pfnPresentHook();
  return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp) {
  if (!pp || iSwapChain != 0 || iBackBuffer != 0) return D3DERR_INVALIDCALL;
  *pp = m_pBackBuffer;
  // The caller gets a counted reference and must release it before Reset, which refuses while the
  // back buffer is held outside.
  m_pBackBuffer->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::GetRasterStatus(UINT, D3DRASTER_STATUS* p) {
  if (!p) return D3DERR_INVALIDCALL;
  *p = {FALSE, 0};
  return D3D_OK;
}

// ---------------------------------------------------------------- resources

HRESULT GlDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE*) {
  if (!ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // The size limits come from m_Caps, the device's own values, and not from the patched copy that
  // GetDeviceCaps hands out.
  if (Width == 0 || Height == 0 || Width > m_Caps.MaxTextureWidth || Height > m_Caps.MaxTextureHeight ||
      !FormatIsSupportedColor(Format))
    return D3DERR_INVALIDCALL;
  // Render targets live in the default pool alone, which is what lets Reset insist that they are
  // gone.
  if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  ++m_nOutsideFlushes;  // a new texture may take a released one's address
  *ppTexture = new GlTexture(this, Width, Height, Levels, Usage, Format, Pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE*) {
  if (!ppCubeTexture) return D3DERR_INVALIDCALL;
  *ppCubeTexture = nullptr;
  if (EdgeLength == 0 || EdgeLength > m_Caps.MaxTextureWidth || !FormatIsSupportedColor(Format))
    return D3DERR_INVALIDCALL;
  if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // Raised for the same reason as in CreateTexture: the new object may be allocated where a
  // released one was, so a pointer that compares equal no longer proves it is the same texture.
  ++m_nOutsideFlushes;
  *ppCubeTexture = new GlCubeTexture(this, EdgeLength, Levels, Usage, Format, Pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** pp,
                                     HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  if (Length == 0 || Pool == D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
  *pp = new GlVertexBuffer(this, Length, Usage, FVF, Pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  if (Length == 0 || Pool == D3DPOOL_SCRATCH || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  // A one-shot failure for tests. It sits after the checks of the arguments, so an invalid call
  // does not use it up, and the output pointer is already null when it strikes.
  if (m_bFailNextIndexBuffer) {
    m_bFailNextIndexBuffer = false;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *pp = new GlIndexBuffer(this, Length, Usage, Format, Pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD,
                                     BOOL Lockable, IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  // Block-compressed formats are refused although textures may have them, since a target has to be
  // drawn into.
  if (Width == 0 || Height == 0 || Width > 8192 || Height > 8192 || !FormatIsSupportedColor(Format) ||
      FormatIsCompressed(Format))
    return D3DERR_INVALIDCALL;
  GlSurface* s = GlCreateStandaloneSurface(this, GlSurfaceKind::RenderTarget, Width, Height, Format, D3DPOOL_DEFAULT,
                                           D3DUSAGE_RENDERTARGET);
  s->m_bLockable = Lockable != FALSE;
  // A surface of its own keeps the device alive by an internal reference. It also counts among the
  // default-pool resources that Reset wants released. The implicit back buffer skips both steps,
  // as the device owns it.
  AddIntRef();
  OnDefaultPoolCreated();
  *pp = s;
  return D3D_OK;
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD,
                                            BOOL, IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  if (Width == 0 || Height == 0 || Width > 8192 || Height > 8192 || !FormatIsDepth(Format)) return D3DERR_INVALIDCALL;
  auto* s = new GlSurface(this, GlSurfaceKind::DepthStencil, Width, Height, Format, D3DPOOL_DEFAULT,
                          D3DUSAGE_DEPTHSTENCIL);
  AddIntRef();
  OnDefaultPoolCreated();
  *pp = s;
  return D3D_OK;
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  if (Width == 0 || Height == 0 || Width > 16384 || Height > 16384 || !FormatIsSupportedColor(Format) ||
      Pool == D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  auto* s = new GlSurface(this, GlSurfaceKind::Plain, Width, Height, Format, Pool, 0);
  AddIntRef();
  // Plain surfaces in other pools are not counted, so a system-memory copy of the screen can be
  // kept across a Reset.
  if (Pool == D3DPOOL_DEFAULT) OnDefaultPoolCreated();
  *pp = s;
  return D3D_OK;
}

// ---------------------------------------------------------------- copies

HRESULT GlDevice::UpdateSurface(IDirect3DSurface9* pSrc, const RECT* pSrcRect, IDirect3DSurface9* pDst,
                                const POINT* pDestPoint) {
  // What is kept back goes first; a restore kept back below changes nothing that draws read.
  FlushDeferredForPicture();
  // Raised at the start for an ordinary copy; the two paths below that keep the copy back lower it
  // again, since nothing was done outside the kept-back work.
  ++m_nOutsideFlushes;
  GlSurface* src = AsSurface(pSrc);
  GlSurface* dst = AsSurface(pDst);
  if (!src || !dst || src == dst || src->Kind() == GlSurfaceKind::DepthStencil ||
      dst->Kind() == GlSurfaceKind::DepthStencil)
    return D3DERR_INVALIDCALL;
  RECT sr = {0, 0, static_cast<LONG>(src->Desc().Width), static_cast<LONG>(src->Desc().Height)};
  if (pSrcRect) {
    // An empty, reversed or overhanging source rectangle is an error and is not clipped. The tests
    // of left against right and top against bottom also guarantee a positive size for the copy.
    if (pSrcRect->left < 0 || pSrcRect->top < 0 || pSrcRect->left >= pSrcRect->right ||
        pSrcRect->top >= pSrcRect->bottom || pSrcRect->right > sr.right || pSrcRect->bottom > sr.bottom)
      return D3DERR_INVALIDCALL;
    sr = *pSrcRect;
  }
  POINT p = pDestPoint ? *pDestPoint : POINT{0, 0};
  LONG w = sr.right - sr.left, h = sr.bottom - sr.top;
  // There is no scaling, so the destination has to hold the source's size at the given point. A
  // 64-wide source at x = 200 fits a width of 264 and fails for 263.
  if (p.x < 0 || p.y < 0 || p.x + w > static_cast<LONG>(dst->Desc().Width) ||
      p.y + h > static_cast<LONG>(dst->Desc().Height))
    return D3DERR_INVALIDCALL;
  RECT dr = {p.x, p.y, p.x + w, p.y + h};
  // Fades restore the same frozen screen from system memory every frame: from the second copy
  // on, its pixels as GL holds them are blitted (same size and format, so the same pixels).
  if (src->Kind() == GlSurfaceKind::Plain && dst->Kind() == GlSurfaceKind::RenderTarget &&
      src->Desc().Format == dst->Desc().Format) {
    // All of a source of the back buffer's size over all of the back buffer drawn to: kept back
    // with the draws that follow, which may write over it or repeat, up to the present.
    const RECT all = {0, 0, static_cast<LONG>(dst->Desc().Width), static_cast<LONG>(dst->Desc().Height)};
    // The copy must cover the whole back buffer and the back buffer must be the current target.
    // Work kept back ahead of the draws is then known to supply the full picture under them, with
    // no older pixels showing through.
    const bool bKeepBack = dst == m_pBackBuffer && dst == AsSurface(m_pRenderTarget) && EqualRect(&dr, &all) &&
                           EqualRect(&sr, &all) && src->Desc().Width == dst->Desc().Width &&
                           src->Desc().Height == dst->Desc().Height && CanDefer();
    if (bKeepBack && RepeatCopyHolds(src)) {
      // The picture under the repeated draws is in their copy: no texture of the source needed.
      NoteCopyTextureUsed(src);
      --m_nOutsideFlushes;
      DeferCopy(src, 0);
      return D3D_OK;
    }
    // A zero means there is no texture to blit from, and the copy falls through to the decoding
    // path at the end. That path must therefore give the same pixels.
    if (const GLuint copy = src->CopyTexture()) {
      TakeContext();
      NoteCopyTextureUsed(src);
      if (bKeepBack) {
        --m_nOutsideFlushes;
        DeferCopy(src, copy);
        return D3D_OK;
      }
      NoteTargetWrite();
      // Temporary framebuffers are used so that the attachments of the draw and scratch
      // framebuffers don't have to be changed and restored.
      GLuint fbos[2];
      glGenFramebuffers(2, fbos);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy, 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dst->m_nTarget, dst->m_nTexture, dst->m_nLevel);
      // A blit is clipped by the scissor of the draw side, so one left over from an earlier draw
      // would cut the copy.
      glDisable(GL_SCISSOR_TEST);
      glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      // The surface is told which rectangle GL changed, because it can hold pixels outside GL that
      // are now out of date there.
      dst->NoteGlWrite(dr);
      glDeleteFramebuffers(2, fbos);
      // Binding the draw framebuffer again restores what later draws expect, and the flag below
      // makes them send the scissor switch that was turned off above.
      BindDrawFbo();
      m_bAppliedValid = false;
      return D3D_OK;
    }
  }
  // Else only the copied rectangle is decoded. A render target's pixels come from GL unrounded.
  CopyThroughArgb(src, sr, dst, dr, src->Kind() == GlSurfaceKind::RenderTarget ? D3DFMT_UNKNOWN : src->Desc().Format);
  return D3D_OK;
}

HRESULT GlDevice::UpdateTexture(IDirect3DBaseTexture9* pSrc, IDirect3DBaseTexture9* pDst) {
  FlushDeferred();
  GlTextureBase* src = AsTexture(pSrc);
  GlTextureBase* dst = AsTexture(pDst);
  // The GL targets must match, so a 2D texture is not copied onto a cube texture or the reverse.
  // Equal targets also mean that the face count taken from the source holds for both.
  if (!src || !dst || src->m_nTarget != dst->m_nTarget) return D3DERR_INVALIDCALL;
  int faces = src->m_nTarget == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  UINT skip = 0;
  // Source levels larger than the destination's top level are skipped, as Direct3D does.
  while (skip < src->m_nLevels && src->m_Surfaces[skip]->Desc().Width > dst->m_Surfaces[0]->Desc().Width) ++skip;
  for (int f = 0; f < faces; ++f) {
    for (UINT l = 0; l < dst->m_nLevels && l + skip < src->m_nLevels; ++l) {
      // Surfaces are stored face by face, with a face's levels together. With 4 levels, level 1 of
      // face 2 is at 2 * 4 + 1 = 9. Source and destination use their own level counts for this.
      // For the skip, a 256-wide source and a 64-wide destination give 2, so source level 2 goes
      // to level 0.
      GlSurface* s = src->m_Surfaces[f * src->m_nLevels + l + skip].get();
      GlSurface* d = dst->m_Surfaces[f * dst->m_nLevels + l].get();
      // Skipping compares widths alone, so a differing height, or a width with no equal in the
      // source's chain, is caught here.
      if (s->Desc().Width != d->Desc().Width || s->Desc().Height != d->Desc().Height) return D3DERR_INVALIDCALL;
      std::vector<DWORD> all;
      s->ReadArgb(all);
      d->WriteArgb({0, 0, static_cast<LONG>(d->Desc().Width), static_cast<LONG>(d->Desc().Height)}, all.data(),
                   d->Desc().Width);
      // A system-memory source (a master kept to restore the texture) needs no copy of its own
      // while GL holds the same bytes.
      if (src->m_Pool == D3DPOOL_SYSTEMMEM) s->LendBytesTo(d);
    }
  }
  // Levels below the top are derived again from the new content when the destination makes its own
  // mipmaps.
  if (dst->m_bAutoGen) dst->GenerateMips();
  return D3D_OK;
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* pRT, IDirect3DSurface9* pDest) {
  FlushDeferred();
  GlSurface* src = AsSurface(pRT);
  GlSurface* dst = AsSurface(pDest);
  if (!src || !dst || src->Kind() != GlSurfaceKind::RenderTarget || dst->Kind() != GlSurfaceKind::Plain ||
      src->Desc().Width != dst->Desc().Width || src->Desc().Height != dst->Desc().Height)
    return D3DERR_INVALIDCALL;
  // The direct read into the destination is tried first. When it declines, the pixels go the
  // longer way through A8R8G8B8, which copes with differing formats.
  if (dst->ReadTargetInto(src)) return D3D_OK;
  const RECT all = {0, 0, static_cast<LONG>(dst->Desc().Width), static_cast<LONG>(dst->Desc().Height)};
  CopyThroughArgb(src, all, dst, all, D3DFMT_UNKNOWN);
  return D3D_OK;
}

HRESULT GlDevice::GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDest) {
  FlushDeferred();
  GlSurface* dst = AsSurface(pDest);
  if (iSwapChain != 0 || !dst || dst->Kind() != GlSurfaceKind::Plain) return D3DERR_INVALIDCALL;
  std::vector<DWORD> pixels;
  m_pBackBuffer->ReadArgb(pixels);
  // Just the area common to both surfaces is written. The row length passed on is still the back
  // buffer's width, because the pixels were read as its full image: an 800-wide back buffer read
  // into a 640-wide surface steps 800 pixels per row.
  UINT w = std::min(dst->Desc().Width, m_pBackBuffer->Desc().Width);
  UINT h = std::min(dst->Desc().Height, m_pBackBuffer->Desc().Height);
  dst->WriteArgb({0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, pixels.data(), m_pBackBuffer->Desc().Width);
  return D3D_OK;
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* pSrc, const RECT* pSrcRect, IDirect3DSurface9* pDst,
                              const RECT* pDstRect, D3DTEXTUREFILTERTYPE Filter) {
  FlushDeferred();
  GlSurface* src = AsSurface(pSrc);
  GlSurface* dst = AsSurface(pDst);
  // A plain surface can be a destination when it is in the default pool; system-memory ones are
  // refused.
  if (!src || !dst || src == dst || src->Kind() == GlSurfaceKind::DepthStencil ||
      dst->Kind() == GlSurfaceKind::DepthStencil ||
      (dst->Kind() == GlSurfaceKind::Plain && dst->Desc().Pool != D3DPOOL_DEFAULT))
    return D3DERR_INVALIDCALL;
  RECT sr = {0, 0, static_cast<LONG>(src->Desc().Width), static_cast<LONG>(src->Desc().Height)};
  RECT dr = {0, 0, static_cast<LONG>(dst->Desc().Width), static_cast<LONG>(dst->Desc().Height)};
  // Rectangles have to be non-empty and lie within the surface; nothing is clipped. sr and dr
  // still hold the full surfaces when they serve as bounds.
  auto inside = [](const RECT& r, const RECT& bounds) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= bounds.right &&
           r.bottom <= bounds.bottom;
  };
  if (pSrcRect) {
    if (!inside(*pSrcRect, sr)) return D3DERR_INVALIDCALL;
    sr = *pSrcRect;
  }
  if (pDstRect) {
    if (!inside(*pDstRect, dr)) return D3DERR_INVALIDCALL;
    dr = *pDstRect;
  }
  if (src->Kind() == GlSurfaceKind::RenderTarget && dst->Kind() == GlSurfaceKind::RenderTarget) {
    // Both on the GPU: a framebuffer blit (rows are stored top first in both).
    TakeContext();
    // Blitting writes a target outside the normal draws, so it is reported before it happens, as
    // in UpdateSurface.
    NoteTargetWrite();
    GLuint fbos[2];
    glGenFramebuffers(2, fbos);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, src->m_nTarget, src->m_nTexture, src->m_nLevel);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dst->m_nTarget, dst->m_nTexture, dst->m_nLevel);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                      Filter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    dst->NoteGlWrite(dr);
    glDeleteFramebuffers(2, fbos);
    BindDrawFbo();
    m_bAppliedValid = false;
    return D3D_OK;
  }
  std::vector<DWORD> all, scaled;
  // The whole source is read even for a small rectangle, because ScaleArgb addresses the pixels by
  // their position in the full image.
  src->ReadArgb(all);
  UINT dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  ScaleArgb(all, src->Desc().Width, sr, scaled, dw, dh, Filter != D3DTEXF_POINT && Filter != D3DTEXF_NONE);
  dst->WriteArgb(dr, scaled.data(), dw);
  return D3D_OK;
}

HRESULT GlDevice::ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) {
  FlushDeferred();
  GlSurface* s = AsSurface(pSurface);
  if (!s || s->Kind() == GlSurfaceKind::DepthStencil) return D3DERR_INVALIDCALL;
  RECT r = {0, 0, static_cast<LONG>(s->Desc().Width), static_cast<LONG>(s->Desc().Height)};
  if (pRect) {
    RECT c;
    // Unlike the copies, a fill is clipped to the surface, and a rectangle that lies wholly
    // outside is a success with nothing to do.
    if (!IntersectRect(&c, pRect, &r)) return D3D_OK;
    r = c;
  }
  // The colour is rounded once to what the surface holds, so the fill needs no rounding per pixel.
  const D3DFORMAT format = s->Desc().Format;
  // Stays unknown for block formats or when the colour can't be encoded and decoded. WriteArgb is
  // told the surface's own format just when the colour has been through it and so is already a
  // value the surface can hold.
  D3DFORMAT decodedFrom = D3DFMT_UNKNOWN;
  BYTE held[16];
  if (!FormatIsCompressed(format) && EncodeImage(format, &color, 1, 1, held, sizeof held) &&
      DecodeImage(format, held, sizeof held, 1, 1, &color))
    decodedFrom = format;
  const size_t n = static_cast<size_t>(r.right - r.left) * (r.bottom - r.top);
  DWORD* pixels = ScratchPixels(m_CopyPixels, n);
  std::fill_n(pixels, n, color);
  s->WriteArgb(r, pixels, r.right - r.left, decodedFrom);
  return D3D_OK;
}

// ---------------------------------------------------------------- targets

HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* pRenderTarget) {
  // One render target exists. Setting null at a higher index succeeds, so a caller that clears the
  // others in a loop sees no error.
  if (index != 0) return pRenderTarget ? D3DERR_INVALIDCALL : D3D_OK;
  GlSurface* s = AsSurface(pRenderTarget);
  if (!s || s->Kind() != GlSurfaceKind::RenderTarget) return D3DERR_INVALIDCALL;
  // Work kept back goes to the target it was asked for (setting the same one keeps it back).
  if (s != AsSurface(m_pRenderTarget)) FlushDeferred();
  // The new reference is taken before the old one is released. When the same surface is set again,
  // releasing first could drop its last reference and destroy it.
  GlIntAddRef(s);
  GlIntRelease(m_pRenderTarget);
  m_pRenderTarget = s;
  AttachRenderTargets();
  // Setting a render target resets the viewport to the whole target.
  m_State.viewport = {0, 0, s->Desc().Width, s->Desc().Height, 0.f, 1.f};
  m_State.scissor = {0, 0, static_cast<LONG>(s->Desc().Width), static_cast<LONG>(s->Desc().Height)};
  m_bAppliedValid = false;
  // The projection depends on the viewport, which was just replaced.
  m_bProjectionDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  if (index != 0) return D3DERR_NOTFOUND;
  *pp = m_pRenderTarget;
  // There is no null test because SetRenderTarget refuses null: once Init has succeeded, a usable
  // device has a target.
  m_pRenderTarget->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* pNew) {
  GlSurface* s = AsSurface(pNew);
  // Null is valid here and takes the depth buffer off. A pointer that is not null has to be one of
  // our depth surfaces, so a foreign object is not mistaken for null.
  if (pNew && (!s || s->Kind() != GlSurfaceKind::DepthStencil)) return D3DERR_INVALIDCALL;
  if (s != AsSurface(m_pDepthStencil)) FlushDeferred();
  GlIntAddRef(s);
  GlIntRelease(m_pDepthStencil);
  m_pDepthStencil = s;
  AttachRenderTargets();
  m_bAppliedValid = false;
  return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = m_pDepthStencil;
  // The output has already been set to null at this point, so a caller that ignores the error
  // doesn't use a stale pointer.
  if (!m_pDepthStencil) return D3DERR_NOTFOUND;
  m_pDepthStencil->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
  // Scenes don't nest, and EndScene requires an open one. The flag has no other effect in these
  // two calls: no work is sent at either end of a scene.
  if (m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = false;
  return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  // Asking for depth or stencil without such a buffer fails the whole call, the colour part
  // included, before anything is kept back or cleared.
  if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pDepthStencil) return D3DERR_INVALIDCALL;
  if (!(Flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3D_OK;
  if (CanDefer()) {
    DeferClear(Count, pRects, Flags, Color, Z, Stencil);
    return D3D_OK;
  }
  // When the clear can't be kept back, earlier work that was must reach GL first, or it would be
  // drawn on top of the cleared picture.
  FlushDeferred();
  return ClearNow(Count, pRects, Flags, Color, Z, Stencil);
}

// Carries out a clear at once. It reads the current viewport and targets, which have to be those
// the clear was asked for.
HRESULT GlDevice::ClearNow(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  GLbitfield mask = 0;
  if (Flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (Flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (Flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  if (!mask) return D3D_OK;
  TakeContext();
  BindDrawFbo();
  if (Flags & D3DCLEAR_STENCIL) AsSurface(m_pDepthStencil)->NoteStencilWrite();
  // The packed colour has alpha in the top byte, then red, green and blue. 0xffff8000 gives red 1,
  // green 128 / 255 = about 0.502, blue 0 and alpha 1.
  glClearColor(((Color >> 16) & 255) / 255.f, ((Color >> 8) & 255) / 255.f, (Color & 255) / 255.f,
               ((Color >> 24) & 255) / 255.f);
  glClearDepth(std::clamp(Z, 0.f, 1.f));  // the value the tracker is given below
  glClearStencil(static_cast<GLint>(Stencil));
  // GL applies the write masks to a clear and Direct3D does not, so the masks are opened first.
  // The states' own masks return at the next draw, because m_bAppliedValid is cleared at the end.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xffffffff);
  glEnable(GL_SCISSOR_TEST);
  const D3DVIEWPORT9& vp = m_State.viewport;
  // Clears are confined to the viewport. No vertical flip is needed, since images are stored with
  // the top row first and GL's row 0 is therefore the top.
  RECT vr = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
             static_cast<LONG>(vp.Y + vp.Height)};
  // Depth is cleared only where it may differ from the value (the depth buffer's tracker knows
  // where draws wrote it since); a depth buffer larger than the target is not tracked.
  GlSurface* ds = (Flags & D3DCLEAR_ZBUFFER) ? AsSurface(m_pDepthStencil) : nullptr;
  if (ds && (ds->Desc().Width != m_nRtWidth || ds->Desc().Height != m_nRtHeight)) {
    // The tracker is told to forget what it knows, because this clear changes the depth without
    // its help; ds is then null, so the clear below is made in full.
    ds->DepthTracker().Forget();
    ds = nullptr;
  }
  const float z = std::clamp(Z, 0.f, 1.f);
  // Where GL clears parts of textures, the target's colour and a depth of 0 or 1 (exact in any
  // conversion to 24 bits) are filled in place: the software renderer clears in its tiles
  // otherwise, and draws a quad for a clear cut by the scissor. A depth fill writes the stencil
  // too, so one that does not name the stencil is made only while no clear or draw has written
  // it (it holds 0 from the start).
  GlSurface* colour = (Flags & D3DCLEAR_TARGET) ? AsSurface(m_pRenderTarget) : nullptr;
  GlSurface* depthStencil = AsSurface(m_pDepthStencil);
  // The in-place fill needs the extension and a 2D texture behind the target; a face of a cube
  // texture takes the ordinary glClear.
  const bool bFillColour =
      colour && m_bHasClearTexture && colour->m_nTexture && colour->m_nTarget == GL_TEXTURE_2D;
  const bool bFillDepth = (Flags & D3DCLEAR_ZBUFFER) && depthStencil && m_bHasClearTexture && (z == 0.f || z == 1.f) &&
                          ((Flags & D3DCLEAR_STENCIL) || depthStencil->StencilWrites() == 0);
  // Depth is in the upper 24 bits and stencil in the lower 8. Depth 1 with stencil 5 gives
  // 0xffffff05. When the stencil is not named its bits are 0, which matches what the buffer holds,
  // since the fill is then allowed just while no stencil write has happened.
  const GLuint depthStencilValue = (z == 1.f ? 0xffffff00u : 0u) | ((Flags & D3DCLEAR_STENCIL) ? Stencil & 0xff : 0u);
  // A fill of the part of c inside the surface (a scissored clear is cut to the framebuffer).
  auto fill = [](GLuint texture, GLint level, const GlSurface& surface, const RECT& c, GLenum format, GLenum type,
                 const void* value) {
    const RECT all = {0, 0, static_cast<LONG>(surface.Desc().Width), static_cast<LONG>(surface.Desc().Height)};
    RECT r;
    // glClearTexSubImage reports an error for a region outside the texture, where a scissored
    // clear would simply be cut, so the rectangle is clipped here.
    if (!IntersectRect(&r, &c, &all)) return;
    glClearTexSubImage(texture, level, r.left, r.top, 0, r.right - r.left, r.bottom - r.top, 1, format, type, value);
  };
  auto scissorClear = [&](const RECT& c, GLbitfield bits) {
    if (!bits || IsRectEmpty(&c)) return;
    if (bFillColour && (bits & GL_COLOR_BUFFER_BIT)) {
      fill(colour->m_nTexture, colour->m_nLevel, *colour, c, GL_BGRA, GL_UNSIGNED_BYTE, &Color);
      // What a fill has done is struck from the bits, and glClear below does the remainder. When
      // nothing remains, no GL clear is issued at all.
      bits &= ~GL_COLOR_BUFFER_BIT;
    }
    if (bFillDepth && (bits & GL_DEPTH_BUFFER_BIT)) {
      fill(depthStencil->m_nDepthTexture, 0, *depthStencil, c, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
           &depthStencilValue);
      // The stencil bit goes together with the depth bit, because the packed fill has written
      // both.
      bits &= ~(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (!bits) return;
    glScissor(c.left, c.top, c.right - c.left, c.bottom - c.top);
    glClear(bits);
  };
  auto clearRect = [&](const RECT& r) {
    RECT c;
    if (!IntersectRect(&c, &r, &vr)) return;
    // Noted for the clipped rectangle, so the surface knows which part of its pixels GL has
    // changed.
    if (colour) colour->NoteGlWrite(c);
    if (!ds) return scissorClear(c, mask);
    // The tracker takes note of the clear and returns the part of c that really has to be cleared.
    // If that is all of c, colour, depth and stencil go in one step. Otherwise colour and stencil
    // are cleared over c and depth over the smaller part. For c of 100 x 100 and a returned part
    // of 20 x 10, the counter grows by 10000 - 200 = 9800.
    const RECT depth = ds->DepthTracker().Clear(c, z);
    if (EqualRect(&depth, &c)) return scissorClear(c, mask);
    scissorClear(c, mask & ~GL_DEPTH_BUFFER_BIT);
    scissorClear(depth, GL_DEPTH_BUFFER_BIT);
    m_Counters.DepthClearPixelsSkipped += static_cast<long long>(c.right - c.left) * (c.bottom - c.top) -
                                          static_cast<long long>(depth.right - depth.left) * (depth.bottom - depth.top);
  };
  // A count without rectangles, or rectangles with a count of 0, clears the whole viewport.
  if (Count && pRects) {
    for (DWORD i = 0; i < Count; ++i) clearRect({pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2});
  } else {
    clearRect(vr);
  }
  if (Flags & D3DCLEAR_TARGET) {
    NoteTargetWrite();
    // A clear of the whole target is known without reading it back (a frame's first lock
    // often follows one).
    GlSurface* rt = AsSurface(m_pRenderTarget);
    const RECT whole = {0, 0, rt ? static_cast<LONG>(rt->Desc().Width) : 0, rt ? static_cast<LONG>(rt->Desc().Height) : 0};
    // Stays empty when several rectangles were given, even if together they would cover the
    // target. The test below then fails, which is the cautious answer: the pixels are read back
    // when needed.
    RECT only{};
    if (!Count || !pRects) {
      only = vr;
    } else if (Count == 1) {
      const RECT first = {pRects[0].x1, pRects[0].y1, pRects[0].x2, pRects[0].y2};
      IntersectRect(&only, &first, &vr);
    }
    if (rt && EqualRect(&only, &whole)) rt->ClearShadow(Color);
  }
  m_bAppliedValid = false;
  return D3D_OK;
}

// ---------------------------------------------------------------- states

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  int slot = GlTransformSlot(State);
  if (slot < 0) return D3D_OK;  // extra world matrices (vertex blending) are not used
  // While a block is being recorded the matrix goes to the block and is marked in its mask. The
  // device's own state and dirty flags stay untouched. The other setters follow the same pattern.
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.transforms[slot] = *pMatrix;
    m_pRecordingBlock->m_Mask.transforms[slot] = true;
    return D3D_OK;
  }
  // An unchanged matrix leaves the flags alone, so setting the same one again costs the next draw
  // nothing.
  if (std::memcmp(&m_State.transforms[slot], pMatrix, sizeof(D3DMATRIX)) == 0) return D3D_OK;
  m_State.transforms[slot] = *pMatrix;
  // World and view make the model-view matrix, the view also places the lights; a texture
  // matrix is compared with GL's at the next draw.
  if (slot == 2) m_bProjectionDirty = true;
  // Slots 0 and 1 are world and view. The view also raises the light flag below, so a view change
  // updates both the model-view matrix and the lights.
  if (slot <= 1) m_bModelviewDirty = true;
  if (slot == 1) m_bLightsDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  int slot = GlTransformSlot(State);
  *pMatrix = slot < 0 ? Identity() : m_State.transforms[slot];
  return D3D_OK;
}

HRESULT GlDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  int slot = GlTransformSlot(State);
  if (slot < 0) return D3D_OK;
  // The new matrix goes on the left, so it acts on a vertex before the one already set.
  // SetTransform does the storing, which brings its comparison and dirty flags along.
  D3DMATRIX m = Multiply(*pMatrix, m_State.transforms[slot]);
  return SetTransform(State, &m);
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.viewport = *pViewport;
    m_pRecordingBlock->m_Mask.viewport = true;
    return D3D_OK;
  }
  // The viewport must lie within the current target. A recorded one is not checked above, because
  // the target in use when the block is applied isn't known yet.
  if (pViewport->X + pViewport->Width > m_nRtWidth || pViewport->Y + pViewport->Height > m_nRtHeight)
    return D3DERR_INVALIDCALL;
  m_State.viewport = *pViewport;
  m_bProjectionDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = m_State.viewport;
  return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
  if (!pMaterial) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.material = *pMaterial;
    m_pRecordingBlock->m_Mask.material = true;
    return D3D_OK;
  }
  if (std::memcmp(&m_State.material, pMaterial, sizeof(D3DMATERIAL9)) == 0) return D3D_OK;
  m_State.material = *pMaterial;
  m_bMaterialDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL9* pMaterial) {
  if (!pMaterial) return D3DERR_INVALIDCALL;
  *pMaterial = m_State.material;
  return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
  if (!pLight || pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  if (m_pRecordingBlock) {
    // The mask has a single flag for the lights as a set. The first light call in a recording
    // therefore copies the device's lights into the block, so that the block holds a complete set
    // and not just the light being changed. Later calls must not copy again, or they would undo
    // what has been recorded.
    if (!m_pRecordingBlock->m_Mask.lights) m_pRecordingBlock->m_State.lights = m_State.lights;
    m_pRecordingBlock->m_Mask.lights = true;
  }
  // Creates the slot if the index is new. For an existing light just the description is replaced,
  // and whether it is enabled stays as it was.
  s.lights[Index].Light = *pLight;
  m_bLightsDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetLight(DWORD Index, D3DLIGHT9* pLight) {
  auto it = m_State.lights.find(Index);
  if (!pLight || it == m_State.lights.end()) return D3DERR_INVALIDCALL;
  *pLight = it->second.Light;
  return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD Index, BOOL Enable) {
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  if (m_pRecordingBlock) {
    if (!m_pRecordingBlock->m_Mask.lights) m_pRecordingBlock->m_State.lights = m_State.lights;
    m_pRecordingBlock->m_Mask.lights = true;
  }
  auto it = s.lights.find(Index);
  // The default light is added to the set being changed, so a recording gets it in its block and
  // the device's lights are left alone.
  if (it == s.lights.end()) {
    // Direct3D enables a default white directional light for an index never set.
    GlLightSlot slot;
    slot.Light.Type = D3DLIGHT_DIRECTIONAL;
    slot.Light.Diffuse = {1.f, 1.f, 1.f, 0.f};
    slot.Light.Direction = {0.f, 0.f, 1.f};
    it = s.lights.emplace(Index, slot).first;
  }
  it->second.bEnabled = Enable != FALSE;
  m_bLightsDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(DWORD Index, BOOL* pEnable) {
  auto it = m_State.lights.find(Index);
  if (!pEnable || it == m_State.lights.end()) return D3DERR_INVALIDCALL;
  *pEnable = it->second.bEnabled ? 128 : 0;  // Direct3D reports 128 for an enabled light
  return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  // The number is used as an index into the state array and the mask, so it is checked before
  // either is touched.
  if (State >= D3D9_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.rs[State] = Value;
    m_pRecordingBlock->m_Mask.rs[State] = true;
    return D3D_OK;
  }
  if (m_State.rs[State] == Value) return D3D_OK;
  m_State.rs[State] = Value;
  // These states are sent along with the lights and SPECULARENABLE with the material, so they
  // raise those flags. MarkChanged tests the same three and has to be kept in step.
  if (State == D3DRS_AMBIENT || State == D3DRS_LOCALVIEWER) m_bLightsDirty = true;
  if (State == D3DRS_SPECULARENABLE) m_bMaterialDirty = true;
  return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  if (State >= D3D9_RENDERSTATE_COUNT || !pValue) return D3DERR_INVALIDCALL;
  *pValue = m_State.rs[State];
  return D3D_OK;
}

// Chooses what a state block of the given type covers. The list names the vertex-side render
// states; the pixel type takes the complement, plus those that belong to both sides. ZENABLE is
// not in the list and so is a pixel state, CULLMODE is vertex only, and FOGENABLE is in both.
static void FillMask(GlStateMask& m, D3DSTATEBLOCKTYPE type) {
  if (type == D3DSBT_ALL) {
    m.SetAll();
    return;
  }
  static const int kVertexRs[] = {D3DRS_SHADEMODE, D3DRS_SPECULARENABLE, D3DRS_CULLMODE, D3DRS_FOGENABLE,
                                  D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND,
                                  D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_AMBIENT, D3DRS_COLORVERTEX,
                                  D3DRS_FOGVERTEXMODE, D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_NORMALIZENORMALS,
                                  D3DRS_LOCALVIEWER, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                  D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE, D3DRS_VERTEXBLEND,
                                  D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN,
                                  D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE, D3DRS_POINTSCALE_A,
                                  D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C, D3DRS_MULTISAMPLEANTIALIAS,
                                  D3DRS_MULTISAMPLEMASK, D3DRS_PATCHEDGESTYLE, D3DRS_POINTSIZE_MAX,
                                  D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_TWEENFACTOR};
  std::bitset<D3D9_RENDERSTATE_COUNT> vertex;
  for (int s : kVertexRs) vertex[s] = true;
  if (type == D3DSBT_VERTEXSTATE) {
    m.rs = vertex;
    m.lights = true;
    m.vertexFormat = true;
    for (int s = 0; s < kGlMaxStages; ++s) {
      // The stage mask is one flat row of bits, stage * D3D9_TSS_COUNT + type, and
      // SetTextureStageState uses the same formula when recording. A vertex block takes just the
      // two coordinate states of a stage.
      m.tss[s * D3D9_TSS_COUNT + D3DTSS_TEXCOORDINDEX] = true;
      m.tss[s * D3D9_TSS_COUNT + D3DTSS_TEXTURETRANSFORMFLAGS] = true;
    }
  } else {
    m.rs = ~vertex;
    // Inverting the vertex list has removed these seven, which the pixel type covers as well, so
    // they are put back.
    m.rs[D3DRS_FOGENABLE] = m.rs[D3DRS_FOGCOLOR] = m.rs[D3DRS_FOGTABLEMODE] = m.rs[D3DRS_FOGSTART] =
        m.rs[D3DRS_FOGEND] = m.rs[D3DRS_FOGDENSITY] = m.rs[D3DRS_SHADEMODE] = true;
    m.tss.set();
    m.samp.set();
  }
}

HRESULT GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) {
  if (!ppSB || Type < D3DSBT_ALL || Type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
  GlStateMask mask;
  FillMask(mask, Type);
  auto* sb = new GlStateBlock(this, mask);
  // The block takes the current values at once, so it can restore this moment even if it is
  // applied without another capture.
  sb->Capture();
  *ppSB = sb;
  return D3D_OK;
}

HRESULT GlDevice::BeginStateBlock() {
  if (m_pRecordingBlock) return D3DERR_INVALIDCALL;
  // From here until EndStateBlock the recording setters write to this block, whose mask starts
  // empty and gains a bit for what they set. The getters go on reading m_State, so they don't show
  // recorded values.
  m_pRecordingBlock = new GlStateBlock(this, GlStateMask());
  return D3D_OK;
}

HRESULT GlDevice::EndStateBlock(IDirect3DStateBlock9** ppSB) {
  if (!ppSB || !m_pRecordingBlock) return D3DERR_INVALIDCALL;
  *ppSB = m_pRecordingBlock;
  // The device's reference passes to the caller: the pointer is cleared without a release, and the
  // caller's release is the one that counts.
  m_pRecordingBlock = nullptr;
  return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
  if (!ppTexture || Stage >= kGlMaxSamplers) return D3DERR_INVALIDCALL;
  *ppTexture = m_State.textures[Stage];
  // An empty stage gives a null pointer and success, so there is nothing to count in that case.
  if (*ppTexture) (*ppTexture)->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  if (Stage >= kGlMaxSamplers) return D3DERR_INVALIDCALL;
  if (pTexture && !AsTexture(pTexture)) return D3DERR_INVALIDCALL;
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  // Marked before the comparison below. A fresh block holds null textures, so recording a null
  // would otherwise return early and the block would not unbind the stage when applied.
  if (m_pRecordingBlock) m_pRecordingBlock->m_Mask.textures[Stage] = true;
  if (s.textures[Stage] == pTexture) return D3D_OK;
  // The stage holds an internal reference, taken before the old texture's is released.
  // SetDefaultStates, Reset and the device's last release give it back through GlReleaseStateRefs.
  GlIntAddRef(pTexture);
  GlIntRelease(s.textures[Stage]);
  s.textures[Stage] = pTexture;
  return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
  if (Stage >= kGlMaxStages || Type >= D3D9_TSS_COUNT || !pValue) return D3DERR_INVALIDCALL;
  *pValue = m_State.tss[Stage][Type];
  return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
  if (Stage >= kGlMaxStages || Type >= D3D9_TSS_COUNT) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.tss[Stage][Type] = Value;
    m_pRecordingBlock->m_Mask.tss[Stage * D3D9_TSS_COUNT + Type] = true;
    return D3D_OK;
  }
  // Stored without a comparison or a dirty flag, because the next draw compares stage states with
  // what GL holds.
  m_State.tss[Stage][Type] = Value;
  return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
  if (Sampler >= kGlMaxSamplers || Type >= D3D9_SAMP_COUNT || !pValue) return D3DERR_INVALIDCALL;
  *pValue = m_State.samp[Sampler][Type];
  return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  if (Sampler >= kGlMaxSamplers || Type >= D3D9_SAMP_COUNT) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.samp[Sampler][Type] = Value;
    m_pRecordingBlock->m_Mask.samp[Sampler * D3D9_SAMP_COUNT + Type] = true;
    return D3D_OK;
  }
  m_State.samp[Sampler][Type] = Value;
  return D3D_OK;
}

HRESULT GlDevice::ValidateDevice(DWORD* pNumPasses) {
  // Reports a single pass without looking at the states.
  if (pNumPasses) *pNumPasses = 1;
  return D3D_OK;
}

HRESULT GlDevice::SetScissorRect(const RECT* pRect) {
  if (!pRect) return D3DERR_INVALIDCALL;
  if (m_pRecordingBlock) {
    m_pRecordingBlock->m_State.scissor = *pRect;
    m_pRecordingBlock->m_Mask.scissor = true;
    return D3D_OK;
  }
  m_State.scissor = *pRect;  // sent at the next draw where it differs from GL's
  return D3D_OK;
}

HRESULT GlDevice::GetScissorRect(RECT* pRect) {
  if (!pRect) return D3DERR_INVALIDCALL;
  *pRect = m_State.scissor;
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements, IDirect3DVertexDeclaration9** ppDecl) {
  if (!pElements || !ppDecl) return D3DERR_INVALIDCALL;
  *ppDecl = new GlVertexDeclaration(this, pElements);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  if (m_pRecordingBlock) m_pRecordingBlock->m_Mask.vertexFormat = true;
  // Counted before the old one is released, since there is no early return for the same
  // declaration: setting it again must not destroy it in between.
  GlIntAddRef(pDecl);
  GlIntRelease(s.decl);
  s.decl = pDecl;
  // A declaration and an FVF code exclude each other, and the one set last wins. Setting a null
  // declaration leaves the FVF code in force.
  if (pDecl) s.fvf = 0;
  return D3D_OK;
}

HRESULT GlDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
  if (!ppDecl) return D3DERR_INVALIDCALL;
  *ppDecl = m_State.decl;
  if (*ppDecl) (*ppDecl)->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::SetFVF(DWORD FVF) {
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  if (m_pRecordingBlock) m_pRecordingBlock->m_Mask.vertexFormat = true;
  s.fvf = FVF;
  // The other half of that rule: a nonzero code drops the declaration and its reference, while a
  // zero code leaves the declaration in place.
  if (FVF && s.decl) {
    GlIntRelease(s.decl);
    s.decl = nullptr;
  }
  return D3D_OK;
}

HRESULT GlDevice::GetFVF(DWORD* pFVF) {
  if (!pFVF) return D3DERR_INVALIDCALL;
  *pFVF = m_State.fvf;
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexShader(const DWORD*, IDirect3DVertexShader9** ppShader) {
  // The output is nulled although the call fails, so a caller that skips the result doesn't
  // release a stray pointer.
  if (ppShader) *ppShader = nullptr;
  return D3DERR_NOTAVAILABLE;
}
// No shader objects exist; setting none also takes an effect's program off the device.
HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
  if (pShader) return D3DERR_INVALIDCALL;
  m_pProgram = nullptr;
  return D3D_OK;
}
HRESULT GlDevice::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  if (!ppShader) return D3DERR_INVALIDCALL;
  *ppShader = nullptr;
  return D3D_OK;
}
HRESULT GlDevice::CreatePixelShader(const DWORD*, IDirect3DPixelShader9** ppShader) {
  if (ppShader) *ppShader = nullptr;
  return D3DERR_NOTAVAILABLE;
}
HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
  if (pShader) return D3DERR_INVALIDCALL;
  // Either shader setter clears the program, since a program covers both the vertex and the pixel
  // side.
  m_pProgram = nullptr;
  return D3D_OK;
}
HRESULT GlDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  if (!ppShader) return D3DERR_INVALIDCALL;
  *ppShader = nullptr;
  return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) {
  if (StreamNumber >= kGlMaxStreams) return D3DERR_INVALIDCALL;
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  // Set before the early return for the same reason as in SetTexture: a recorded empty stream
  // equals the block's initial value and still has to be part of the block.
  if (m_pRecordingBlock) m_pRecordingBlock->m_Mask.streams[StreamNumber] = true;
  const GlStreamSource& was = s.streams[StreamNumber];
  if (was.pBuffer == pStreamData && was.nOffset == OffsetInBytes && was.nStride == Stride) return D3D_OK;
  // The buffer may be the one already set, with a new offset or stride. Adding before releasing
  // keeps its count from reaching zero on the way.
  GlIntAddRef(pStreamData);
  GlIntRelease(s.streams[StreamNumber].pBuffer);
  s.streams[StreamNumber] = {pStreamData, OffsetInBytes, Stride};
  return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** pp, UINT* pOffset, UINT* pStride) {
  if (StreamNumber >= kGlMaxStreams || !pp || !pOffset || !pStride) return D3DERR_INVALIDCALL;
  const GlStreamSource& s = m_State.streams[StreamNumber];
  *pp = s.pBuffer;
  // The caller gets a reference of its own to release. With no buffer set, the pointer is null and
  // the offset and stride are still filled in.
  if (*pp) (*pp)->AddRef();
  *pOffset = s.nOffset;
  *pStride = s.nStride;
  return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  GlDeviceState& s = m_pRecordingBlock ? m_pRecordingBlock->m_State : m_State;
  // Marked even if the buffer is unchanged, so that a recorded null unbinds the index buffer when
  // the block is applied.
  if (m_pRecordingBlock) m_pRecordingBlock->m_Mask.indices = true;
  if (s.indices == pIndexData) return D3D_OK;
  GlIntAddRef(pIndexData);
  GlIntRelease(s.indices);
  s.indices = pIndexData;
  return D3D_OK;
}

HRESULT GlDevice::GetIndices(IDirect3DIndexBuffer9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = m_State.indices;
  if (*pp) (*pp)->AddRef();
  return D3D_OK;
}
