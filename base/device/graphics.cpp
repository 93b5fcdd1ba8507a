/*
 * Wraps a Direct3D 9 device: sets it up, keeps a copy of its render states, draws frames and debug
 * texts, and moves pixels between surfaces, textures and files. The constructor makes or borrows
 * the device; fetching the back buffer and building the vertex controller is left to
 * RestoreDeviceObjects. Render tests the device on each call and, when it can be reset, runs
 * ReleaseDeviceObjects, Reset and RestoreDeviceObjects in that order. SaveRenderStates fills the
 * kept states that WriteKeptStates puts back.
 */
#include "base/device/graphics.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/core/safe_release.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/text_batch.h"
#include "platform/win32/win_window.h"

// Zero until a CGraphics constructor has read the device caps; before that the stage loops save
// and restore nothing. All wrappers share this one value.
DWORD MaxTextureBlendStages = 0;

CWQVertexBufferController::CWQVertexBufferController(IDirect3DDevice9* device) : m_pDevice(device) {
  m_pListHead = AllocateMemory(2, sizeof(DWORD), __FILE__, __LINE__);
}

CWQVertexBufferController::~CWQVertexBufferController() {
  if (m_pListHead) FreeMemory(m_pListHead);
  if (m_pVertexBuffer) m_pVertexBuffer->Release();
  (void)m_pDevice;
}

CGraphics::CGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d,
                     IDirect3DDevice9* device)
    : m_hWindow(window), m_pD3D(direct3d), m_pDevice(device), m_nWindowed(fullScreen == 0), m_nWidth(width),
      m_nHeight(height) {
  // The order of these values must match the order of the struct's fields. They serve as the kept
  // states until SaveRenderStates reads the device.
  m_Kept = {0, 0, 0, 0, D3DCMP_GREATEREQUAL, 8, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
            D3DCULL_CCW, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
  if (!m_pD3D) {
    if (!CreateDirect3D()) return;
  }
  // Decided before CreateDevice runs, since that call fills m_pDevice and the two cases could no
  // longer be told apart.
  m_nOwnsDevice = (device == nullptr);
  bool ok = CreateDevice() != 0;
  // Missing debug fonts do not fail the construction; the text table is then not allocated and the
  // stage count not read.
  if (ok && CreateDebugFonts()) {
    m_pDebugTexts = static_cast<DebugTextTable*>(AllocateMemory(1, sizeof(DebugTextTable), __FILE__, __LINE__));
    if (m_pDebugTexts) std::memset(m_pDebugTexts, 0, sizeof(DebugTextTable));
    D3DCAPS9 caps{};
    if (m_pDevice && SUCCEEDED(m_pDevice->GetDeviceCaps(&caps))) MaxTextureBlendStages = caps.MaxTextureBlendStages;
  }
  if (!ok) {
    // A failed construction releases only what the wrapper created itself.
    if (m_nOwnsDevice) SafeRelease(m_pDevice);
    if (m_nOwnsDirect3D) SafeRelease(m_pD3D);
    m_nOwnsDevice = m_nOwnsDirect3D = 0;
    return;
  }
  m_bConstructed = true;
}

// Device objects go first, while the fonts and the device still exist, and the Direct3D object
// goes last. A borrowed device or Direct3D object is not released here.
CGraphics::~CGraphics() {
  ReleaseDeviceObjects();
  if (m_pDebugTexts) FreeMemory(m_pDebugTexts);
  m_pDebugTexts = nullptr;
  ReleaseDebugFonts();
  if (m_nOwnsDevice) SafeRelease(m_pDevice);
  if (m_nOwnsDirect3D) SafeRelease(m_pD3D);
}

int CGraphics::CreateDirect3D() {
  m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_pD3D) {
    WriteErrorLog("%s %d", __FILE__, __LINE__);
    return 0;
  }
  m_nOwnsDirect3D = 1;
  return 1;
}

int CGraphics::ReadDisplayMode() {
  return m_pD3D && SUCCEEDED(m_pD3D->GetAdapterDisplayMode(0, &m_DisplayMode));
}

// Builds the present parameters and creates the device from them. With a borrowed device it still
// sizes the window and fills m_PresentParameters, because Render needs them for Reset, but creates
// nothing. Display bits of 0 mark an unlisted format, which full-screen mode refuses.
int CGraphics::CreateDevice() {
  if (!ReadDisplayMode()) {
    WriteErrorLog("%s %d", __FILE__, __LINE__);
    return 0;
  }
  switch (m_DisplayMode.Format) {
    case D3DFMT_R8G8B8: m_nDisplayBits = 24; break;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: m_nDisplayBits = 32; break;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: m_nDisplayBits = 16; break;
    case D3DFMT_A8P8: case D3DFMT_P8: m_nDisplayBits = 8; break;
    default: m_nDisplayBits = 0; break;
  }
  D3DPRESENT_PARAMETERS pp{};
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  if (m_nWindowed) {
    // The client area becomes exactly width x height.
    RECT w{}, c{};
    // The frame, outer minus client size, is added to the wanted size. A window of 816 x 639 with
    // a client area of 800 x 600, asked for 1024 x 768, becomes 1040 x 807. The back buffer size
    // stays 0 in this branch, so Direct3D takes it from the client area.
    if (m_hWindow && GetWindowRect(m_hWindow, &w) && GetClientRect(m_hWindow, &c))
      MoveWindow(m_hWindow, w.left, w.top, m_nWidth + (w.right - w.left) - c.right,
                 m_nHeight + (w.bottom - w.top) - c.bottom, TRUE);
    pp.Windowed = TRUE;
    pp.BackBufferFormat = m_DisplayMode.Format;
    if (FAILED(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, m_DisplayMode.Format, m_DisplayMode.Format, TRUE))) {
      WriteErrorLog(" m_pD3D->CheckDeviceType() %s %d", __FILE__, __LINE__);
      return 0;
    }
    m_nHardware = 1;
  } else {
    pp.Windowed = FALSE;
    pp.BackBufferWidth = m_nWidth;
    pp.BackBufferHeight = m_nHeight;
    pp.FullScreen_RefreshRateInHz = 75;
    D3DFORMAT f[2] = {D3DFMT_UNKNOWN, D3DFMT_UNKNOWN};
    switch (m_nDisplayBits) {
      case 32: f[0] = D3DFMT_A8R8G8B8; f[1] = D3DFMT_X8R8G8B8; break;
      case 24: f[0] = f[1] = D3DFMT_R8G8B8; break;
      case 16: f[0] = D3DFMT_R5G6B5; f[1] = D3DFMT_X1R5G5B5; break;
      case 8: f[0] = f[1] = D3DFMT_P8; break;
      default: return 0;
    }
    // The test compares the display and back-buffer formats as the same candidate.
    const struct { D3DDEVTYPE type; int idx; } order[4] = {
        {D3DDEVTYPE_HAL, 0}, {D3DDEVTYPE_HAL, 1}, {D3DDEVTYPE_REF, 0}, {D3DDEVTYPE_REF, 1}};
    // The first accepted candidate wins, hardware before the reference device. At 16 bits, if
    // R5G6B5 fails on hardware and X1R5G5B5 passes, found is 1: m_nHardware is 1 and the back
    // buffer takes f[1].
    int found = -1;
    for (int i = 0; i < 4 && found < 0; ++i)
      if (SUCCEEDED(m_pD3D->CheckDeviceType(0, order[i].type, f[order[i].idx], f[order[i].idx], FALSE))) found = i;
    if (found < 0) return 0;
    m_nHardware = found < 2;
    pp.BackBufferFormat = f[order[found].idx];
  }
  // The depth buffer depends on the kept Z flag at this moment. Turning the flag on later does not
  // add one by itself.
  if (m_Kept.dwZEnable) {
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
  }
  m_PresentParameters = pp;
  if (m_pDevice) return 1;
  if (FAILED(m_pD3D->CreateDevice(0, m_nHardware ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF, m_hWindow,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_PresentParameters, &m_pDevice))) {
    m_pDevice = nullptr;
    WriteErrorLog(" CGraphics::CreateDevice() %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

// D3DFMT_UNKNOWN as adapterFormat means the current display format, read from the adapter if not
// yet known. A result of 0 can mean an unsupported format, no Direct3D object or an unreadable
// display mode.
int CGraphics::CheckDeviceFormat(D3DFORMAT checkFormat, D3DRESOURCETYPE resourceType, UINT adapter,
                                 D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage) {
  if (!m_pD3D) return 0;
  if (adapterFormat == D3DFMT_UNKNOWN) {
    if (m_DisplayMode.Format == D3DFMT_UNKNOWN && !ReadDisplayMode()) return 0;
    adapterFormat = m_DisplayMode.Format;
  }
  return SUCCEEDED(m_pD3D->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, resourceType, checkFormat));
}

int CGraphics::BeginScene() {
  if (!m_pDevice || FAILED(m_pDevice->BeginScene())) {
    WriteErrorLog(" CGraphics::BeginScene() %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::EndScene() {
  if (!m_pDevice || FAILED(m_pDevice->EndScene())) {
    WriteErrorLog("CGraphics::EndScene() %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::ClearBackBufferOnly(D3DCOLOR colour) {
  if (!m_pDevice || FAILED(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0))) {
    WriteErrorLog("CGraphics::ClearBackBufferOnly %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::ClearZBuffer(float z) {
  if (!m_Kept.dwZEnable || !m_pDevice) return 0;
  return SUCCEEDED(m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, z, 0));
}

int CGraphics::ClearBackBuffer(D3DCOLOR colour, float z) {
  if (!m_pDevice) return 0;
  // The viewport is the screen's (the wrapper's width and height), not a fixed 800 x 600.
  D3DVIEWPORT9 vp{0, 0, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 0.0f, 1.0f};
  // Set before the clear because Clear without rectangles covers only the current viewport; a
  // smaller one left by earlier drawing would leave old pixels around it.
  m_pDevice->SetViewport(&vp);
  if (m_Kept.dwZEnable)
    return SUCCEEDED(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, z, 0));
  return ClearBackBufferOnly(colour);
}

// Writes function and reference only where they differ from the kept copy, which presumes that the
// device holds the kept values. The copy is not changed, so the next WriteKeptStates undoes these
// settings. EnableAlphaBlend works the same way.
int CGraphics::EnableAlphaTest(DWORD function, DWORD reference) {
  if (!m_pDevice) return 0;
  m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  if (function != m_Kept.dwAlphaFunc) m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, function);
  if (reference != m_Kept.dwAlphaRef) m_pDevice->SetRenderState(D3DRS_ALPHAREF, reference);
  return 1;
}

int CGraphics::DisableAlphaTest() {
  return m_pDevice && SUCCEEDED(m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0));
}

int CGraphics::EnableAlphaBlend(DWORD operation, DWORD source, DWORD destination) {
  if (!m_pDevice) return 0;
  m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  if (operation != m_Kept.dwBlendOp) m_pDevice->SetRenderState(D3DRS_BLENDOP, operation);
  if (source != m_Kept.dwSrcBlend) m_pDevice->SetRenderState(D3DRS_SRCBLEND, source);
  if (destination != m_Kept.dwDestBlend) m_pDevice->SetRenderState(D3DRS_DESTBLEND, destination);
  return 1;
}

int CGraphics::DisableAlphaBlend() {
  return m_pDevice && SUCCEEDED(m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0));
}

// May be repeated: the old back buffer reference and controller are dropped before new ones
// replace them. A failure returns early, so the fonts are then not told of the reset and the
// surfaces are not attached.
int CGraphics::RestoreDeviceObjects() {
  SafeRelease(m_pBackBuffer);
  if (!m_pDevice || FAILED(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer))) {
    m_pBackBuffer = nullptr;
    WriteErrorLog(" m_pDevice->GetBackBuffer() in CGraphics::RestoreDeviceObjects() %s %d", __FILE__, __LINE__);
    return 0;
  }
  if (m_pController) {
    UntrackMemory(m_pController);
    delete m_pController;
  }
  m_pController = new (std::nothrow) CWQVertexBufferController(m_pDevice);
  if (!m_pController) {
    WriteErrorLog(" Creates a CWQVertexBufferController %s %d", __FILE__, __LINE__);
    return 0;
  }
  TrackMemory(m_pController, sizeof(CWQVertexBufferController), __FILE__, __LINE__);
  for (ID3DXFont* f : m_pDebugFonts)
    if (f) f->OnResetDevice();
  AttachWorkSurface(m_pBackBuffer);
  AttachBackSurface(m_pBackBuffer);
  return 1;
}

// Has to run before Reset, which Direct3D refuses while back buffer references or default-pool
// resources are held. The debug fonts stay alive and only give up their device resources, to
// regain them in OnResetDevice.
void CGraphics::ReleaseDeviceObjects() {
  for (ID3DXFont* f : m_pDebugFonts)
    if (f) f->OnLostDevice();
  if (m_pController) {
    UntrackMemory(m_pController);
    delete m_pController;
    m_pController = nullptr;
  }
  SafeRelease(m_pBackBuffer);
}

int CGraphics::OnRestore() { return RestoreDeviceObjects() ? 1 : 0; }

// Replaces the kept copy with what the device holds now. The dwZEnable read here also steers
// ClearZBuffer and ClearBackBuffer, which touch the depth buffer only when it is on.
int CGraphics::SaveRenderStates() {
  if (!m_pDevice) return 0;
  IDirect3DDevice9* d = m_pDevice;
  d->GetRenderState(D3DRS_LIGHTING, &m_Kept.dwLighting);
  d->GetRenderState(D3DRS_ZENABLE, &m_Kept.dwZEnable);
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &m_Kept.dwAlphaBlendEnable);
  d->GetRenderState(D3DRS_ALPHATESTENABLE, &m_Kept.dwAlphaTestEnable);
  d->GetRenderState(D3DRS_ALPHAREF, &m_Kept.dwAlphaRef);
  d->GetRenderState(D3DRS_ALPHAFUNC, &m_Kept.dwAlphaFunc);
  d->GetRenderState(D3DRS_BLENDOP, &m_Kept.dwBlendOp);
  d->GetRenderState(D3DRS_SRCBLEND, &m_Kept.dwSrcBlend);
  d->GetRenderState(D3DRS_DESTBLEND, &m_Kept.dwDestBlend);
  d->GetRenderState(D3DRS_CULLMODE, &m_Kept.dwCullMode);
  for (DWORD s = 0; s < MaxTextureBlendStages && s < 8; ++s) {
    GraphicsStageStates& st = m_Stages[s];
    d->GetTextureStageState(s, D3DTSS_COLOROP, &st.dwColorOp);
    d->GetTextureStageState(s, D3DTSS_COLORARG1, &st.dwColorArg1);
    d->GetTextureStageState(s, D3DTSS_COLORARG2, &st.dwColorArg2);
    d->GetTextureStageState(s, D3DTSS_ALPHAOP, &st.dwAlphaOp);
    d->GetTextureStageState(s, D3DTSS_ALPHAARG1, &st.dwAlphaArg1);
    d->GetTextureStageState(s, D3DTSS_ALPHAARG2, &st.dwAlphaArg2);
  }
  d->GetSamplerState(0, D3DSAMP_MINFILTER, &m_Kept.dwMinFilter);
  d->GetSamplerState(0, D3DSAMP_MAGFILTER, &m_Kept.dwMagFilter);
  d->GetSamplerState(0, D3DSAMP_ADDRESSU, &m_Kept.dwAddressU);
  d->GetSamplerState(0, D3DSAMP_ADDRESSV, &m_Kept.dwAddressV);
  return 1;
}

// Shows the texture alone: SELECTARG1 takes the first argument for colour and alpha, so the
// diffuse arguments have no effect and a vertex colour does not tint the image.
void CGraphics::WriteFixedStage0(IDirect3DDevice9* d) {
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
}

// The caller must have checked m_pDevice. With fixedStage0 the kept stage states are passed over
// and just stage 0 is written, so higher stages keep what the device has.
void CGraphics::WriteKeptStates(bool fixedStage0) {
  IDirect3DDevice9* d = m_pDevice;
  // The four on/off states are written as 1 only when the kept word is exactly 1.
  d->SetRenderState(D3DRS_LIGHTING, m_Kept.dwLighting == 1);
  d->SetRenderState(D3DRS_ZENABLE, m_Kept.dwZEnable == 1);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, m_Kept.dwAlphaBlendEnable == 1);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, m_Kept.dwAlphaTestEnable == 1);
  d->SetRenderState(D3DRS_ALPHAREF, m_Kept.dwAlphaRef);
  d->SetRenderState(D3DRS_ALPHAFUNC, m_Kept.dwAlphaFunc);
  d->SetRenderState(D3DRS_BLENDOP, m_Kept.dwBlendOp);
  d->SetRenderState(D3DRS_SRCBLEND, m_Kept.dwSrcBlend);
  d->SetRenderState(D3DRS_DESTBLEND, m_Kept.dwDestBlend);
  d->SetRenderState(D3DRS_CULLMODE, m_Kept.dwCullMode);
  if (fixedStage0) {
    WriteFixedStage0(d);
  } else {
    for (DWORD s = 0; s < MaxTextureBlendStages && s < 8; ++s) {
      const GraphicsStageStates& st = m_Stages[s];
      d->SetTextureStageState(s, D3DTSS_COLOROP, st.dwColorOp);
      d->SetTextureStageState(s, D3DTSS_COLORARG1, st.dwColorArg1);
      d->SetTextureStageState(s, D3DTSS_COLORARG2, st.dwColorArg2);
      d->SetTextureStageState(s, D3DTSS_ALPHAOP, st.dwAlphaOp);
      d->SetTextureStageState(s, D3DTSS_ALPHAARG1, st.dwAlphaArg1);
      d->SetTextureStageState(s, D3DTSS_ALPHAARG2, st.dwAlphaArg2);
    }
  }
  d->SetSamplerState(0, D3DSAMP_MINFILTER, m_Kept.dwMinFilter);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, m_Kept.dwMagFilter);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, m_Kept.dwAddressU);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, m_Kept.dwAddressV);
}

int CGraphics::ApplyRenderStates() {
  if (!m_pDevice) return 0;
  WriteKeptStates(false);
  return 1;
}

// Presents one frame, or spends the call on recovering the device. A lost device gives 0, so the
// caller can try again later; one ready for reset is reset and gives 1 without drawing. If Reset
// fails, the released objects stay released until a later call succeeds.
int CGraphics::Render() {
  if (!m_pDevice) return 0;
  HRESULT hr = m_pDevice->TestCooperativeLevel();
  if (hr == D3DERR_DEVICELOST) {
    m_nDeviceLost = 1;
    return 0;
  }
  if (hr == D3DERR_DEVICENOTRESET) {
    m_nDeviceLost = 0;
    ReleaseDeviceObjects();
    if (FAILED(m_pDevice->Reset(&m_PresentParameters))) return 0;
    RestoreDeviceObjects();
    return 1;
  }
  // Needed on each frame, since Reset puts the device's states back to their defaults and other
  // drawing may have changed them.
  WriteKeptStates(true);
  if (BeginScene()) {
    if (m_pController) m_pController->DrawQueuedBuffers();
    DrawDebugTextPass();
    EndScene();
  }
  if (FAILED(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr))) {
    WriteErrorLog("m_pDevice->Present() %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

// Opens its own scene, so it must not be called between BeginScene and EndScene: Direct3D scenes
// do not nest, and the inner BeginScene fails. DrawTexture ends here and has the same rule.
int CGraphics::DrawQueuedBuffers() {
  if (!BeginScene()) return 0;
  if (m_pController) m_pController->DrawQueuedBuffers();
  EndScene();
  return 1;
}

// Subtracting 0.5 lines texels up with pixels, because Direct3D 9 puts pixel centres at whole
// coordinates. With x 10 and width 64 the quad runs from 9.5 to 73.5 and covers pixels 10 to 73;
// without the shift, linear filtering would blur the image. The corners are in triangle-strip
// order.
void MakeQuadVertices(RHWVertex quad[4], float x, float y, float width, float height, D3DCOLOR colour) {
  const float left = x - 0.5f, top = y - 0.5f, right = x + width - 0.5f, bottom = y + height - 0.5f;
  quad[0] = {left, top, 0, 1, colour, 0, 0};
  quad[1] = {right, top, 0, 1, colour, 1, 0};
  quad[2] = {left, bottom, 0, 1, colour, 0, 1};
  quad[3] = {right, bottom, 0, 1, colour, 1, 1};
}

int CGraphics::DrawTexture(float x, float y, IDirect3DTexture9* texture, int, int, float scale) {
  // The base class's quad goes to the controller, whose queue holds nothing in this system.
  if (!texture) return 0;
  D3DSURFACE_DESC desc{};
  if (FAILED(texture->GetLevelDesc(0, &desc))) return 0;
  float width = static_cast<float>(desc.Width), height = static_cast<float>(desc.Height);
  // A scale of 0 or less keeps the texture's size, as 1 does; 1.5 turns 64 x 32 into 96 x 48.
  if (scale > 0 && scale != 1.0f) width *= scale, height *= scale;
  RHWVertex quad[4];
  MakeQuadVertices(quad, x, y, width, height, 0xFFFFFFFF);
  m_pCurrentTexture = texture;
  if (m_pController) m_pController->QueueBuffer(quad);
  return DrawQueuedBuffers();
}

// ---- Wrappers ----

int CGraphics::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DSurface9** surface, HANDLE* shared) {
  if (!m_pDevice || !surface) return 0;
  HRESULT hr = m_pDevice->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
  // X8R8G8B8 has the same 32-bit layout but ignores alpha. The caller still gets 1, so one that
  // needs alpha must read the format from the surface. Other formats get no second try.
  if (FAILED(hr) && format == D3DFMT_A8R8G8B8) {
    format = D3DFMT_X8R8G8B8;
    hr = m_pDevice->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
  }
  if (FAILED(hr)) {
    char text[160];
    std::snprintf(text, sizeof(text), "parameters: width=%d, height=%d, format=%d, pool=%d", static_cast<int>(width),
                  static_cast<int>(height), static_cast<int>(format), static_cast<int>(pool));
    WriteErrorLog("%s %s %d", text, __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DTexture9** texture, HANDLE* shared) {
  if (!m_pDevice || FAILED(m_pDevice->CreateTexture(width, height, levels, usage, format, pool, texture, shared))) {
    WriteErrorLog("CGraphics::CreateTexture %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

// D3DX wants each palette before its rectangle, so the arguments are reordered here. Null
// rectangles mean the whole surface, and colorKey 0 turns colour keying off.
int CGraphics::LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                                      IDirect3DSurface9* source, const RECT* sourceRect, D3DCOLOR colorKey,
                                      const PALETTEENTRY* destinationPalette, const PALETTEENTRY* sourcePalette,
                                      DWORD filter) {
  if (FAILED(D3DXLoadSurfaceFromSurface(destination, destinationPalette, destinationRect, source, sourcePalette,
                                        sourceRect, filter, colorKey))) {
    WriteErrorLog("CGraphics::LoadSurfaceFromSurface %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::LoadSurfaceFromMemory(IDirect3DSurface9* destination, const RECT* destinationRect,
                                     const void* sourceMemory, D3DFORMAT sourceFormat, UINT sourcePitch,
                                     const RECT* sourceRect, D3DCOLOR colorKey, const PALETTEENTRY* destinationPalette,
                                     const PALETTEENTRY* sourcePalette, DWORD filter) {
  if (FAILED(D3DXLoadSurfaceFromMemory(destination, destinationPalette, destinationRect, sourceMemory, sourceFormat,
                                       sourcePitch, sourcePalette, sourceRect, filter, colorKey))) {
    WriteErrorLog("CGraphics::LoadSurfaceFromMemory %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::LoadSurfaceFromFile(IDirect3DSurface9* destination, const RECT* destinationRect, const char* fileName,
                                   const RECT* sourceRect, D3DCOLOR colorKey, const PALETTEENTRY* destinationPalette,
                                   D3DXIMAGE_INFO* sourceInfo, DWORD filter) {
  if (!destination) return 0;
  if (FAILED(D3DXLoadSurfaceFromFileA(destination, destinationPalette, destinationRect, fileName, sourceRect, filter,
                                      colorKey, sourceInfo))) {
    WriteErrorLog("CGraphics::LoadSurfaceFromFile %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::SaveSurfaceToFile(IDirect3DSurface9* surface, const char* fileName, const RECT* sourceRect,
                                 D3DXIMAGE_FILEFORMAT format, const PALETTEENTRY* palette) {
  // A null surface means the back buffer, which is held only between RestoreDeviceObjects and
  // ReleaseDeviceObjects; outside that span the call returns 0 without a log entry.
  if (!surface) surface = m_pBackBuffer;
  // A missing name saves nothing (the original passed an unfilled buffer).
  if (!surface || !fileName || !*fileName) return 0;
  if (FAILED(D3DXSaveSurfaceToFileA(fileName, format, surface, palette, sourceRect))) {
    WriteErrorLog("CGraphics::SaveSurfaceToFile %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::SaveTextureToFile(IDirect3DBaseTexture9* texture, const char* fileName, D3DXIMAGE_FILEFORMAT format,
                                 const PALETTEENTRY* palette) {
  if (!texture || !fileName || !*fileName) return 0;
  if (FAILED(D3DXSaveTextureToFileA(fileName, format, texture, palette))) {
    WriteErrorLog("CGraphics::SaveTextureToFile %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) {
  if (!m_pDevice || !source || !destination) return 0;
  if (FAILED(m_pDevice->UpdateTexture(source, destination))) {
    WriteErrorLog("CGraphics::UpdateTexture %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CGraphics::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                             const POINT* destinationPoint) {
  if (!m_pDevice || !source || !destination) {
    WriteErrorLog("CGraphics::UpdateSurface");
    return 0;
  }
  // Empty or reversed rectangles are refused here, such as left 10 with right 10. A null rectangle
  // stands for the whole source.
  if (sourceRect && (sourceRect->left >= sourceRect->right || sourceRect->top >= sourceRect->bottom)) {
    WriteErrorLog("CGraphics::UpdateSurface");
    return 0;
  }
  if (FAILED(m_pDevice->UpdateSurface(source, sourceRect, destination, destinationPoint))) {
    WriteErrorLog("CGraphics::UpdateSurface %s %d", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

// ---- Debug texts ----

namespace {
// Height, width and weight go to D3DXCreateFontA, where a width of 0 leaves the choice to the
// system. The cell sizes are fixed figures for text rectangles, not measured from the font. An
// entry's index in kDebugFonts is its sizeKind.
struct DebugFontSpec {
  int nHeight, nWidth, nWeight, nCellWidth, nCellHeight;
};
constexpr DebugFontSpec kDebugFonts[3] = {{24, 10, 400, 18, 24}, {16, 0, 700, 12, 16}, {8, 6, 700, 6, 8}};
}  // namespace

// Fonts that already exist are skipped, so a repeated call fills just the gaps. A failure keeps
// the fonts made before it, which ReleaseDebugFonts frees later.
int CGraphics::CreateDebugFonts() {
  for (int i = 0; i < 3; ++i) {
    if (m_pDebugFonts[i]) continue;
    if (FAILED(D3DXCreateFontA(m_pDevice, kDebugFonts[i].nHeight, kDebugFonts[i].nWidth, kDebugFonts[i].nWeight, 0,
                               FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial",
                               &m_pDebugFonts[i]))) {
      m_pDebugFonts[i] = nullptr;
      return 0;
    }
  }
  return 1;
}

void CGraphics::ReleaseDebugFonts() {
  for (ID3DXFont*& f : m_pDebugFonts) SafeRelease(f);
}

int CGraphics::GetDebugCharWidth(int sizeKind) {
  return sizeKind >= 0 && sizeKind < 3 ? kDebugFonts[sizeKind].nCellWidth : 0;
}

int CGraphics::GetDebugCharHeight(int sizeKind) {
  return sizeKind >= 0 && sizeKind < 3 ? kDebugFonts[sizeKind].nCellHeight : 0;
}

// Queues a text in the first free entry for one DrawDebugTextPass, so a lasting text must be added
// again for each frame. The rectangle comes from the fixed cells: "FPS 60" at 10, 20 with sizeKind
// 1 has 6 characters and reaches to 10 + 6 * 12 = 82 and 20 + 16 = 36.
void CGraphics::AddDebugText(int x, int y, const char* text, int sizeKind, D3DCOLOR colour) {
  if (!m_pDebugTexts || !text) return;
  DebugTextTable& t = *m_pDebugTexts;
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) {
    if (t.nUsed[i]) continue;
    // A longer text is cut to the 255 characters of its entry.
    size_t n = strnlen(text, 255);
    std::memcpy(t.szText[i], text, n);
    t.szText[i][n] = 0;
    t.rcRect[i] = {x, y, x + static_cast<LONG>(n) * GetDebugCharWidth(sizeKind), y + GetDebugCharHeight(sizeKind)};
    t.dwFormat[i] = 0;
    t.dwColor[i] = colour;
    t.nUsed[i] = 1;
    t.nSizeKind[i] = sizeKind;
    return;
  }
  // All 1024 entries in use: the text is dropped.
}

// Uses sizeKind 0 and the caller's DrawText format flags; a null rect means the whole screen. The
// result is 1 even when the text is dropped, so it does not tell whether it was queued.
int CGraphics::AddDebugTextInRect(const char* text, const RECT* rect, DWORD format, D3DCOLOR colour) {
  if (!m_pDebugTexts || !text) return 1;
  DebugTextTable& t = *m_pDebugTexts;
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) {
    if (t.nUsed[i]) continue;
    size_t n = strnlen(text, 255);
    std::memcpy(t.szText[i], text, n);
    t.szText[i][n] = 0;
    t.rcRect[i] = rect ? *rect : RECT{0, 0, m_nWidth, m_nHeight};
    t.dwFormat[i] = format;
    t.dwColor[i] = colour;
    t.nUsed[i] = 1;
    t.nSizeKind[i] = 0;
    break;
  }
  return 1;
}

// Draws and empties the queue, and has to run inside a scene, as Render does it. Entries are freed
// even when no font could draw them.
void CGraphics::DrawDebugTextPass() {
  if (!m_pDebugTexts) return;
  DebugTextTable& t = *m_pDebugTexts;
  ID3DXFont* font = nullptr;
  // All texts of the pass share one sprite batch (one flush instead of one per text).
  ID3DXSprite* sprite = nullptr;
  bool bBatchTried = false;
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) {
    if (!t.nUsed[i]) continue;
    // An entry with an unknown size kind keeps the font of the entry before it; with none before
    // it, the text is discarded undrawn.
    if (t.nSizeKind[i] >= 0 && t.nSizeKind[i] < 3) font = m_pDebugFonts[t.nSizeKind[i]];
    if (t.szText[i][0]) {
      // The batch is opened at the first text that can be drawn, so a frame without texts starts
      // none. bBatchTried limits this to one attempt; with a null sprite D3DX draws through its
      // own.
      if (font && !bBatchTried) {
        bBatchTried = true;
        sprite = BeginTextBatch(m_pDevice);
      }
      if (font) font->DrawTextA(sprite, t.szText[i], -1, &t.rcRect[i], t.dwFormat[i], t.dwColor[i]);
      t.szText[i][0] = 0;
    }
    t.nUsed[i] = 0;
  }
  EndTextBatch(sprite);
}

// ---- Texture tiling ----

void ReleaseTextureTileSet(TextureTileSet* set) {
  if (!set) return;
  // Unused slots are null because the set was zeroed when made, so the whole array can be walked.
  // The caller's own pointer is not cleared and must not be used afterwards.
  for (IDirect3DTexture9*& t : set->pTiles) SafeRelease(t);
  FreeMemory(set);
}

namespace {
// Splits a side into power-of-two tiles, largest first; returns the spare of a merged last tile.
int SplitSide(int size, int maxExp, int minExp, int* exps, int* count) {
  int list[TEXTURE_TILE_MAX];
  int n = 0;
  // Walks the bits of size from the lowest, so the list is ascending. With size 800 (512 + 256 +
  // 32), maxExp 8 and minExp 6 it becomes 5, 8, 8, 8: bit 9 is above the limit and turns into 1 <<
  // (9 - 8) = 2 tiles of 256.
  for (int b = 0; b < 25 && (size >> b) != 0; ++b) {
    if (!((size >> b) & 1)) continue;
    if (b <= maxExp) {
      if (n < TEXTURE_TILE_MAX) list[n++] = b;
    } else {
      for (int k = 0; k < (1 << (b - maxExp)) && n < TEXTURE_TILE_MAX; ++k) list[n++] = maxExp;
    }
  }
  int out = 0, small = 0;
  bool merged = false;
  // Read backwards to get the largest first. Pieces below minExp share one tile of 1 << minExp;
  // being distinct lower bits, their sum is smaller than that tile. The example gives exponents 8,
  // 8, 8, 6 and small 32.
  for (int i = n - 1; i >= 0; --i) {
    if (list[i] >= minExp) {
      if (!merged) exps[out++] = list[i];
    } else {
      if (!merged) {
        exps[out++] = minExp;
        merged = true;
      }
      small += 1 << list[i];
    }
  }
  *count = out;
  // In the example 64 - 32 = 32: three tiles of 256 and one of 64 cover 832 for a side of 800.
  return (1 << minExp) - small;
}

// Finds the smallest exponent whose power of two reaches size: 4096 gives 12, 5000 gives 13, and 0
// or 1 gives 0.
int ExponentOf(DWORD size) {
  int e = 0;
  while (e < 31 && (1u << e) < size) ++e;
  return e;
}
}  // namespace

// Cuts a surface into a grid of power-of-two textures. *set must be null or an earlier set, which
// is released first. A maximum exponent of 0 means the device's limit. If a tile cannot be made, 0
// comes back and *set holds the tiles made so far, still to be released by the caller.
int CGraphics::CreateTexturesFromSurface(IDirect3DSurface9* source, TextureTileSet** set, int withAlpha,
                                         int maxColumnExponent, int maxRowExponent, int minColumnExponent,
                                         int minRowExponent) {
  if (!set || !source) return 0;
  if (*set) ReleaseTextureTileSet(*set);
  *set = static_cast<TextureTileSet*>(AllocateMemory(1, sizeof(TextureTileSet), __FILE__, __LINE__));
  TextureTileSet* s = *set;
  if (!s) return 0;
  // The null test after CreateTexture and the walk in ReleaseTextureTileSet both rely on these
  // zeroed tile pointers.
  std::memset(s, 0, sizeof(TextureTileSet));
  D3DCAPS9 caps{};
  if ((!maxColumnExponent || !maxRowExponent) && m_pDevice) m_pDevice->GetDeviceCaps(&caps);
  if (!maxColumnExponent) maxColumnExponent = ExponentOf(caps.MaxTextureWidth);
  if (!maxRowExponent) maxRowExponent = ExponentOf(caps.MaxTextureHeight);
  // SplitSide needs a minimum not above the maximum; otherwise full-size tiles would count as
  // small ones and be merged.
  if (minColumnExponent > maxColumnExponent) minColumnExponent = maxColumnExponent;
  if (minRowExponent > maxRowExponent) minRowExponent = maxRowExponent;
  D3DSURFACE_DESC desc{};
  source->GetDesc(&desc);
  const int W = static_cast<int>(desc.Width), H = static_cast<int>(desc.Height);
  // Columns and rows beyond the 25 x 25 tiles of a set are not made.
  int cols = 0, rows = 0;
  s->nLastColumnSpare = SplitSide(W, maxColumnExponent, minColumnExponent, s->nColumnExponent, &cols);
  s->nLastRowSpare = SplitSide(H, maxRowExponent, minRowExponent, s->nRowExponent, &rows);
  if (cols > 25) cols = 25;
  if (rows > 25) rows = 25;
  s->nColumnCount = cols;
  s->nRowCount = rows;
  if (rows == 0) return 1;
  int y0 = 0;
  for (int r = 0; r < rows; ++r) {
    int h = 1 << s->nRowExponent[r];
    int y1 = (r == rows - 1 && y0 + h > H) ? H : y0 + h;
    int x0 = 0;
    for (int c = 0; c < cols; ++c) {
      int w = 1 << s->nColumnExponent[c];
      int x1 = (c == cols - 1 && x0 + w > W) ? W : x0 + w;
      if (m_DisplayMode.Format == D3DFMT_UNKNOWN) ReadDisplayMode();
      if (!CheckDeviceFormat(D3DFMT_A8R8G8B8, D3DRTYPE_SURFACE, 0, D3DDEVTYPE_HAL, D3DFMT_UNKNOWN, 0))
        WriteErrorLog("A8R8G8B8 isn't being supported %s %d", __FILE__, __LINE__);
      // Tiles lie row by row with nColumnCount as the stride; users of the set must index it the
      // same way.
      IDirect3DTexture9*& tile = s->pTiles[r * cols + c];
      // Managed textures survive a device reset, so ReleaseDeviceObjects need not deal with tile
      // sets.
      CreateTexture(w, h, 1, 0, withAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_R5G6B5, D3DPOOL_MANAGED, &tile, nullptr);
      if (!tile) return 0;
      IDirect3DSurface9* level = nullptr;
      if (SUCCEEDED(tile->GetSurfaceLevel(0, &level))) {
        // Both rectangles have the same size, so the copy is pixel for pixel. With alpha, source
        // pixels matching m_dwKeyColor become transparent black.
        RECT src{x0, y0, x1, y1}, dst{0, 0, x1 - x0, y1 - y0};
        LoadSurfaceFromSurface(level, &dst, source, &src, withAlpha ? m_dwKeyColor : 0, nullptr, nullptr,
                               D3DX_FILTER_NONE);
        // Drops the reference GetSurfaceLevel added, which would otherwise keep the texture alive
        // after its set is released.
        level->Release();
      }
      x0 = x1;
    }
    y0 = y1;
  }
  return 1;
}
