/*
 * Draws sprites and debug text between a capture and an apply of a full Direct3D state block, so
 * that 2D drawing does not disturb the states of the device's other users. The state block, quad
 * vertex buffer and sprite are made together, given up before a device reset and brought back
 * after it; RestoreDevice runs that sequence when a present fails. One global pointer holds the
 * object: CreateWQGraphics sets it after choosing the quad format from the device's blend
 * capabilities, and ReleaseWQGraphics deletes it. The rest fills surfaces through GDI, keeps small
 * keyed caches and writes the current device states to a text file.
 */
#include "base/device/wq_graphics.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/core/safe_release.h"
#include "base/device/device_hooks.h"
#include "base/gfx/dx_error.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "platform/win32/win_gdi.h"

// The starting values match a device that failed both blend tests; CreateWQGraphics replaces them
// once it has read the capabilities.
int g_nSrcBlendTest = 0, g_nDestBlendTest = 0, g_nSimpleQuadFormat = 1;

namespace {
CWQGraphics* g_pWQGraphics = nullptr;
int g_nMapWidth = 0, g_nMapHeight = 0;

// ZERO .. SRCALPHASAT (0x1 to 0x400) and BOTHINVSRCALPHA (0x1000); BOTHSRCALPHA is not needed.
constexpr DWORD kNeededBlendCaps = 0x17FF;
constexpr DWORD kQuadFVF = 0x144;         // RHWVertexFVF
constexpr DWORD kCustomQuadFVF = 0x344;   // D3DFVF_CUSTOMVERTEX
constexpr UINT kQuadBytes = 112;          // four RHW vertices
constexpr UINT kCustomQuadBytes = 144;    // four 36-byte vertices

}  // namespace

CWQGraphics::CWQGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d,
                         IDirect3DDevice9* device)
    : CGraphics(window, fullScreen, width, height, direct3d, device) {
  // A failed base construction skips the set-up; CreateWQGraphics sees the same flag and deletes
  // the object.
  if (!IsConstructed()) return;
  if (RestoreDeviceObjects()) ClearBackBufferOnly(0xFF0000FF);
}

CWQGraphics::~CWQGraphics() {
  // Both maps own a reference to each non-null object, so these are released before the maps are
  // cleared. m_RecordC holds plain values and needs no release.
  for (auto& [key, obj] : m_CacheA)
    if (obj) obj->Release();
  for (auto& [key, obj] : m_CacheB)
    if (obj) obj->Release();
  m_CacheA.clear();
  m_CacheB.clear();
  m_RecordC.clear();
  SafeRelease(m_pMapSurface1);
  SafeRelease(m_pMapSurface2);
  SafeRelease(m_pMapBufferSurface);
  SafeRelease(m_pSysMemSurface);
  ReleaseCachedObjects();
  // Shut-down releases the state block, buffer and sprite first; whatever is left goes here.
  Release2DObjects();
}

int CWQGraphics::OnRestore() {
  if (!RestoreDeviceObjects()) return 0;
  return ClearBackBufferOnly(0xFF0000FF);
}

int CWQGraphics::ApplyRenderStates() {
  // Lighting, depth, alpha test, blending and the two blend factors take fixed values here; the
  // rest of the render and sampler states come from m_Kept. Nothing is saved here, so DrawTexture
  // and DrawDebugTexts capture the state block before they call it.
  if (!m_pDevice) return 0;
  IDirect3DDevice9* d = m_pDevice;
  d->SetRenderState(D3DRS_LIGHTING, 0);
  d->SetRenderState(D3DRS_ZENABLE, 1);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  d->SetRenderState(D3DRS_ALPHAREF, m_Kept.dwAlphaRef);
  d->SetRenderState(D3DRS_ALPHAFUNC, m_Kept.dwAlphaFunc);
  d->SetRenderState(D3DRS_BLENDOP, m_Kept.dwBlendOp);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_CULLMODE, m_Kept.dwCullMode);
  WriteFixedStage0(d);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, m_Kept.dwMinFilter);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, m_Kept.dwMagFilter);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, m_Kept.dwAddressU);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, m_Kept.dwAddressV);
  return 1;
}

HRESULT CWQGraphics::Create2DObjects() {
  if (!m_pDevice) return E_FAIL;
  // Releasing the old object before each creation lets this be called again without leaking. The
  // first failure returns at once, so later objects are then not created.
  SafeRelease(m_pStateBlock);
  HRESULT hr = m_pDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock);
  if (FAILED(hr)) {
    GraphicsTrace(__FILE__, __LINE__, hr, "m_pDevice->CreateStateBlock( D3DSBT_ALL, &m_pStateBlock )", 1);
    return hr;
  }
  SafeRelease(m_pVBQuadSetUse);
  // The flag must be settled before this point, because it fixes the size of the buffer: 4
  // vertices of 28 bytes make 112, 4 of 36 make 144.
  if (g_nSimpleQuadFormat) {
    hr = m_pDevice->CreateVertexBuffer(kQuadBytes, 0, kQuadFVF, D3DPOOL_DEFAULT, &m_pVBQuadSetUse, nullptr);
    if (FAILED(hr)) {
      GraphicsTrace(__FILE__, __LINE__, hr,
                    "m_pDevice->CreateVertexBuffer(sizeof(QuadVertices), 0, RHWVertexFVF, D3DPOOL_DEFAULT, "
                    "&m_pVBQuadSetUse, NULL)",
                    1);
      return hr;
    }
  } else {
    hr = m_pDevice->CreateVertexBuffer(kCustomQuadBytes, 0, kCustomQuadFVF, D3DPOOL_DEFAULT, &m_pVBQuadSetUse,
                                       nullptr);
    if (FAILED(hr)) {
      GraphicsTrace(__FILE__, __LINE__, hr,
                    "m_pDevice->CreateVertexBuffer(sizeof(SQuadVertices), 0, D3DFVF_CUSTOMVERTEX, D3DPOOL_DEFAULT, "
                    "&m_pVBQuadSetUse, NULL)",
                    1);
      return hr;
    }
  }
  SafeRelease(m_pSprite);
  hr = D3DXCreateSprite(m_pDevice, &m_pSprite);
  if (FAILED(hr)) {
    GraphicsTrace(__FILE__, __LINE__, hr, "D3DXCreateSprite", 0);
    return hr;
  }
  return 0;
}

HRESULT CWQGraphics::Recreate2DObjects() {
  if (!m_pDevice) return E_FAIL;
  SafeRelease(m_pStateBlock);
  HRESULT hr = m_pDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock);
  if (FAILED(hr)) GraphicsTrace(__FILE__, __LINE__, hr, "m_pDevice->CreateStateBlock( D3DSBT_ALL, &m_pStateBlock )", 1);
  SafeRelease(m_pVBQuadSetUse);
  // After a reset the buffer is always made in the 144-byte form.
  hr = m_pDevice->CreateVertexBuffer(kCustomQuadBytes, 0, kCustomQuadFVF, D3DPOOL_DEFAULT, &m_pVBQuadSetUse, nullptr);
  if (FAILED(hr))
    GraphicsTrace(__FILE__, __LINE__, hr,
                  "m_pDevice->CreateVertexBuffer(sizeof(SQuadVertices), 0, D3DFVF_CUSTOMVERTEX, D3DPOOL_DEFAULT, "
                  "&m_pVBQuadSetUse, NULL)",
                  1);
  // Pairs with the OnLostDevice call made before the reset; the sprite object itself lives through
  // it. The value returned is that of the vertex buffer alone, and a state block failure is only
  // logged.
  if (m_pSprite) m_pSprite->OnResetDevice();
  return hr;
}

void CWQGraphics::Invalidate2DObjects() {
  // State blocks and default-pool buffers must be gone before IDirect3DDevice9::Reset, which fails
  // while they exist. The sprite only lets go of its device resources and is kept for
  // OnResetDevice.
  SafeRelease(m_pStateBlock);
  SafeRelease(m_pVBQuadSetUse);
  if (m_pSprite) m_pSprite->OnLostDevice();
}

void CWQGraphics::Release2DObjects() {
  SafeRelease(m_pStateBlock);
  SafeRelease(m_pVBQuadSetUse);
  SafeRelease(m_pSprite);
}

int CWQGraphics::DrawTexture(float x, float y, IDirect3DTexture9* texture, int alphaTest, int alphaBlend,
                             float scale) {
  if (!texture || !m_pDevice || !m_pSprite) return 0;
  // Without a state block the device's states could not be put back afterwards, so nothing is
  // drawn.
  if (!m_pStateBlock) return 0;
  HRESULT hr = m_pStateBlock->Capture();
  if (FAILED(hr)) {
    GraphicsTrace(__FILE__, __LINE__, hr, "m_pStateBlock->Capture()", 1);
    return hr;
  }
  ApplyRenderStates();
  IDirect3DDevice9* d = m_pDevice;
  // These settings must follow ApplyRenderStates, which has just switched alpha test off and
  // blending and depth on. Here the caller chooses test and blending, depth goes off, and
  // SELECTARG1 takes the first stage argument alone, leaving the diffuse colour out.
  d->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  d->SetRenderState(D3DRS_ZENABLE, 0);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetTexture(0, texture);
  d->BeginScene();
  // The sprite is told not to save device states itself, since the state block captured above does
  // that for the whole draw.
  m_pSprite->Begin(D3DXSPRITE_DONOTSAVESTATE);
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, scale, scale, 1.0f);
  m_pSprite->SetTransform(&m);
  // The position is divided by the scale so that the top-left corner lands on (x, y).
  float s = scale != 0.0f ? scale : 1.0f;
  // With scale 2 and a target of (100, 60) the sprite gets (50, 30), which the scaling matrix
  // doubles back to (100, 60). A scale of 0 divides by 1 instead.
  D3DXVECTOR3 pos(x / s, y / s, 0.0f);
  m_pSprite->Draw(texture, nullptr, nullptr, &pos, 0xFFFFFFFF);
  m_pSprite->End();
  d->EndScene();
  hr = m_pStateBlock->Apply();
  if (FAILED(hr)) {
    GraphicsTrace(__FILE__, __LINE__, hr, "m_pStateBlock->Apply()", 1);
    return hr;
  }
  return 1;
}

int CWQGraphics::DrawDebugTexts() {
  if (!m_pDebugTexts || !m_pDevice) return 0;
  if (m_pDevice->TestCooperativeLevel() == D3DERR_DEVICELOST) return 0;
  if (m_pStateBlock) m_pStateBlock->Capture();
  ApplyRenderStates();
  if (BeginScene()) {
    if (m_pController) m_pController->DrawQueuedBuffers();
    DrawDebugTextPass();
    EndScene();
  }
  // Runs after EndScene but before the state block is applied, so device states changed by it are
  // put back as well.
  CallDrawGlobalFontText();
  if (m_pStateBlock) m_pStateBlock->Apply();
  return 1;
}

int CWQGraphics::Present() {
  if (!m_pDevice) return 0;
  HRESULT hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (FAILED(hr)) {
    DXErrorMessageBox("m_pDevice->Present() in CGraphics::Render()", hr, __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int CWQGraphics::PresentWithRestore(int present) {
  if (!present) return 1;
  if (!m_pDevice) return 0;
  if (SUCCEEDED(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr))) return 1;
  // A failed present does not by itself mean a lost device. If the device reports that it is
  // usable, the frame counts as done and nothing is rebuilt.
  HRESULT hr = m_pDevice->TestCooperativeLevel();
  if (SUCCEEDED(hr)) return 1;
  // In a window the restore may wait inside RestoreDevice until the device returns. In full screen
  // a device that is still lost gives 0 at once, so the caller can try again on a later frame.
  if (m_nWindowed) return RestoreDevice() == 1 ? 1 : 0;
  if (hr == D3DERR_DEVICELOST) return 0;
  RestoreDevice();
  return 1;
}

int CWQGraphics::RestoreDevice() {
  if (!m_pDevice) return 0;
  HRESULT hr = m_pDevice->TestCooperativeLevel();
  // Loops until the device is usable: a device that can be reset is reset, one that is still lost
  // is waited for step by step. If it is usable from the start the loop is skipped, yet the
  // objects below are rebuilt all the same.
  while (FAILED(hr)) {
    if (hr == D3DERR_DEVICENOTRESET) {
      // Everything released here has to go before the reset, because Direct3D 9 refuses to reset a
      // device that still has default-pool resources or state blocks.
      ReleaseDeviceObjects();
      ReleaseCachedObjects();
      SafeRelease(m_pStateBlock);
      SafeRelease(m_pVBQuadSetUse);
      if (m_pSprite) m_pSprite->OnLostDevice();
      // An installed hook does the reset in place of the direct call and reports success as
      // nonzero. Only without a hook are the kept present parameters used here.
      ResetMainWorldDeviceHook reset = GetResetMainWorldDeviceHook();
      int ok = reset ? reset(0) : SUCCEEDED(m_pDevice->Reset(&m_PresentParameters));
      if (!ok) return 0;
    } else if (!WaitForDeviceStep()) {
      // Still lost and the program is quitting: leave the wait without restoring.
      return 0;
    }
    hr = m_pDevice->TestCooperativeLevel();
  }
  Recreate2DObjects();
  RestoreDeviceObjects();
  // The third flag is left alone; it changes only through ToggleThirdFlag.
  m_nFlags[0] = m_nFlags[1] = 0;
  return 1;
}

int CWQGraphics::CreateMapBufferSurface(int mapWidth, int mapHeight, int) {
  // The map size is only remembered. The surface is 408 by 400 whatever the arguments, in 5-5-5 or
  // 5-6-5 format to match the display's pixel mode, and an existing one is kept.
  g_nMapWidth = mapWidth;
  g_nMapHeight = mapHeight;
  if (!m_pMapBufferSurface)
    CreateOffscreenPlainSurface(408, 400, GetDisplayPixelMode() != PIXEL_MODE_555 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5,
                                D3DPOOL_SYSTEMMEM, &m_pMapBufferSurface, nullptr);
  return (m_pMapSurface1 || m_pMapSurface2 || m_pMapBufferSurface) ? 1 : 0;
}

int CWQGraphics::CreateSysMemSurface(int width, int height) {
  // A new size replaces the old surface, so pointers from GetSysMemSurface must be fetched again
  // after this call. Being in system memory, the surface does not have to be released for a device
  // reset.
  SafeRelease(m_pSysMemSurface);
  return CreateOffscreenPlainSurface(width, height, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &m_pSysMemSurface, nullptr);
}

void CWQGraphics::ReleaseSysMemSurface() { SafeRelease(m_pSysMemSurface); }

void CWQGraphics::ReleaseCachedObjects() {
  for (int i = 2; i >= 0; --i) SafeRelease(m_pCached[i]);
}

int CWQGraphics::CopyImage(int width, int height, const void* bits, IDirect3DSurface9* surface, int bitCount) {
  if (!surface || !bits || width <= 0 || height <= 0) return 0;
  HDC dc = nullptr;
  // GDI reaches the surface's pixels through its device context.
  SetGdiDCResolver(ResolveSurfaceDC);
  // GetDC works only for some formats; a surface with an alpha channel such as A8R8G8B8 is
  // refused, and the copy then logs and returns 0.
  if (FAILED(surface->GetDC(&dc)) || !dc) {
    if (bitCount == 24)
      WriteErrorLog("%s %d", __FILE__, __LINE__);
    else
      WriteErrorLog("CWQGraphics::CopyHighColorImageToSurface %s %d", __FILE__, __LINE__);
    return 0;
  }
  DrawPackedBitsToDC(dc, 0, 0, width, height, bits, bitCount);
  // The surface stays locked while its device context is out, so the context must be given back
  // before the surface is used again.
  surface->ReleaseDC(dc);
  return 1;
}

int CWQGraphics::CopyTrueColorImageToSurface(int width, int height, const void* bits, IDirect3DSurface9* surface) {
  return CopyImage(width, height, bits, surface, 24);
}

int CWQGraphics::CopyHighColorImageToSurface(int width, int height, const void* bits, IDirect3DSurface9* surface) {
  return CopyImage(width, height, bits, surface, 16);
}

IUnknown* CWQGraphics::LookupCacheA(int key) const {
  // The pointer is returned without an added reference. It stays owned by the map, so the caller
  // must not release it.
  auto it = m_CacheA.find(key);
  return it == m_CacheA.end() ? nullptr : it->second;
}

IUnknown* CWQGraphics::LookupCacheB(int key) const {
  auto it = m_CacheB.find(key);
  return it == m_CacheB.end() ? nullptr : it->second;
}

int CWQGraphics::UpdateCacheRecord(int key, const CacheRecord& record) {
  auto it = m_RecordC.find(key);
  // A result of 0 means the key already holds the same 16 bytes; 1 means the record was new or
  // different and has been stored. Comparing bytes is exact because four DWORDs leave no padding.
  if (it != m_RecordC.end() && std::memcmp(&it->second, &record, sizeof(record)) == 0) return 0;
  m_RecordC[key] = record;
  return 1;
}

int CWQGraphics::QueueFullScreenQuad(D3DCOLOR colour) {
  RHWVertex quad[4];
  MakeQuadVertices(quad, 0, 0, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), colour);
  return GetController() ? GetController()->QueueBuffer(quad) : 0;
}

int CWQGraphics::DumpRenderStates(const char* fileName) {
  if (!m_pDevice || !fileName || !*fileName) return 0;
  FILE* f = std::fopen(fileName, "wt");
  if (!f) return 0;
  IDirect3DDevice9* d = m_pDevice;
  static const struct { D3DRENDERSTATETYPE s; const char* n; } rs[] = {
      {D3DRS_LIGHTING, "D3DRS_LIGHTING"},         {D3DRS_ZENABLE, "D3DRS_ZENABLE"},
      {D3DRS_ALPHABLENDENABLE, "D3DRS_ALPHABLENDENABLE"}, {D3DRS_ALPHATESTENABLE, "D3DRS_ALPHATESTENABLE"},
      {D3DRS_ALPHAREF, "D3DRS_ALPHAREF"},         {D3DRS_ALPHAFUNC, "D3DRS_ALPHAFUNC"},
      {D3DRS_BLENDOP, "D3DRS_BLENDOP"},           {D3DRS_SRCBLEND, "D3DRS_SRCBLEND"},
      {D3DRS_DESTBLEND, "D3DRS_DESTBLEND"},       {D3DRS_CULLMODE, "D3DRS_CULLMODE"}};
  for (const auto& r : rs) {
    // Starting from 0 makes a state that the device will not report print as 0. Values print as
    // signed numbers, so 0xFFFFFFFF appears as -1.
    DWORD v = 0;
    d->GetRenderState(r.s, &v);
    std::fprintf(f, "%d: %s \r\n", static_cast<int>(v), r.n);
  }
  static const struct { D3DTEXTURESTAGESTATETYPE s; const char* n; } ts[] = {
      {D3DTSS_COLOROP, "D3DTSS_COLOROP"},     {D3DTSS_COLORARG1, "D3DTSS_COLORARG1"},
      {D3DTSS_COLORARG2, "D3DTSS_COLORARG2"}, {D3DTSS_ALPHAOP, "D3DTSS_ALPHAOP"},
      {D3DTSS_ALPHAARG1, "D3DTSS_ALPHAARG1"}, {D3DTSS_ALPHAARG2, "D3DTSS_ALPHAARG2"}};
  for (const auto& t : ts) {
    DWORD v = 0;
    d->GetTextureStageState(0, t.s, &v);
    std::fprintf(f, "%d: %s \r\n", static_cast<int>(v), t.n);
  }
  // The last two lines end without the blank and the carriage return, as the dump always had.
  static const struct { D3DSAMPLERSTATETYPE s; const char* fmt; } ss[] = {
      {D3DSAMP_MINFILTER, "%d: D3DSAMP_MINFILTER \r\n"}, {D3DSAMP_MAGFILTER, "%d: D3DSAMP_MAGFILTER \r\n"},
      {D3DSAMP_ADDRESSU, "%d: D3DSAMP_ADDRESSU\n"},     {D3DSAMP_ADDRESSV, "%d: D3DSAMP_ADDRESSV\n"}};
  for (const auto& s : ss) {
    DWORD v = 0;
    d->GetSamplerState(0, s.s, &v);
    std::fprintf(f, s.fmt, static_cast<int>(v));
  }
  const struct { D3DTRANSFORMSTATETYPE t; const char* n; } ms[] = {{D3DTS_VIEW, "D3DTS_VIEW = ["},
                                                                    {D3DTS_PROJECTION, "D3DTS_PROJECTION = ["}};
  for (const auto& m : ms) {
    D3DMATRIX mat{};
    d->GetTransform(m.t, &mat);
    std::fprintf(f, "%s\n", m.n);
    for (int r = 0; r < 4; ++r)
      std::fprintf(f, "%4.2f  %4.2f  %4.2f  %4.2f\n", mat.m[r][0], mat.m[r][1], mat.m[r][2], mat.m[r][3]);
    std::fprintf(f, "]\n");
  }
  std::fclose(f);
  return 1;
}

int CreateWQGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d,
                     IDirect3DDevice9* device) {
  auto* g = new (std::nothrow) CWQGraphics(window, fullScreen, width, height, direct3d, device);
  if (!g) return 0;
  if (!g->IsConstructed()) {
    // The global pointer has not been set yet, so GetWQGraphics never returns an object whose
    // construction failed.
    delete g;
    return 0;
  }
  // Call ReleaseWQGraphics before creating another object, since this assignment does not delete
  // an earlier one.
  g_pWQGraphics = g;
  TrackMemory(g, sizeof(CWQGraphics), __FILE__, __LINE__);
  D3DCAPS9 caps{};
  if (g->GetDevice() && SUCCEEDED(g->GetDevice()->GetDeviceCaps(&caps))) {
    // All the needed bits must be present, and extra ones do not matter: 0x1FFF masked gives
    // 0x17FF and passes, while 0x07FF lacks 0x1000 and fails.
    g_nSrcBlendTest = (caps.SrcBlendCaps & kNeededBlendCaps) == kNeededBlendCaps;
    g_nDestBlendTest = (caps.DestBlendCaps & kNeededBlendCaps) == kNeededBlendCaps;
  } else {
    g_nSrcBlendTest = g_nDestBlendTest = 0;
  }
  g_nSimpleQuadFormat = (g_nSrcBlendTest && g_nDestBlendTest) ? 0 : 1;
  // Must come after the quad format is chosen, as it reads that flag. Its result does not affect
  // the return value; DrawTexture checks for the state block and sprite itself.
  g->Create2DObjects();
  return 1;
}

CWQGraphics* GetWQGraphics() { return g_pWQGraphics; }

int ReleaseWQGraphics() {
  if (g_pWQGraphics) {
    UntrackMemory(g_pWQGraphics);
    delete g_pWQGraphics;
    // Clearing the pointer makes a second release do nothing and lets GetWQGraphics report that
    // the object is gone.
    g_pWQGraphics = nullptr;
  }
  return 1;
}

int UpdateSurfaceIndirect(IDirect3DSurface9** source, const RECT* sourceRect, IDirect3DSurface9** destination,
                          const POINT* destinationPoint) {
  // Only the outer pointers are checked. The surfaces they point to are read at the time of the
  // call and passed on as they are.
  if (!g_pWQGraphics || !source || !destination) return 0;
  return g_pWQGraphics->UpdateSurface(*source, sourceRect, *destination, destinationPoint);
}
