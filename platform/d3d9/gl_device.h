// The OpenGL implementation of IDirect3D9 and IDirect3DDevice9: Direct3D states kept as values
// and mapped onto the fixed-function pipeline of a compatibility-profile context at each draw,
// each group of GL state sent only when it changed (the device remembers what GL holds; a
// device that draws after another in the shared context sends all again). Images are stored
// top row first in GL (rendering flips y), so texture memory, render targets and read-back all
// keep Direct3D's row order. Internal to platform/d3d9.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/gl_objects.h"
#include "platform/d3d9/scratch_pages.h"

// A float state value (render or sampler state) as Direct3D holds it, in a DWORD.
inline float D2F(DWORD d) {
  float f;
  std::memcpy(&f, &d, sizeof f);
  return f;
}

class GlDirect3D final : public GlRefCounted<IDirect3D9> {
 public:
  GlDirect3D();
  ~GlDirect3D() override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
  UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
  HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                          BOOL bWindowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) override;
  HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
  HRESULT CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SourceFormat,
                                      D3DFORMAT TargetFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
  HMONITOR GetAdapterMonitor(UINT Adapter) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice9** ppReturnedDeviceInterface) override;

 protected:
  bool MatchesInterface(REFIID riid) override { return riid == IID_IDirect3D9; }
};

// The recording back end (recording_device.cpp): a wrapper when a log is installed, else null;
// and the device under a wrapper (the device itself when it is none).
IDirect3DDevice9* D3D9WrapRecording(IDirect3DDevice9* pInner);
IDirect3DDevice9* D3D9UnwrapRecording(IDirect3DDevice9* p);
// Records an effect creation (call name, its source argument and the result) when the device
// records, and returns the effect wrapped so that its calls are recorded too; otherwise the
// effect itself.
struct ID3DXEffect;
ID3DXEffect* D3D9RecordEffectCreation(IDirect3DDevice9* pDevice, const char* call, const std::string& source,
                                      ID3DXEffect* pEffect);

// The vertices (or indices) a draw of that many primitives reads; 0 for an unknown type.
UINT GlVertexCount(D3DPRIMITIVETYPE type, UINT primCount);

// The caps the stand-in honestly offers (needs a current context for the GL limits).
void GlFillCaps(D3DCAPS9* pCaps, D3DDEVTYPE type);

enum class GlLostState { Ok, Lost, NotReset };

// A linked GLSL program that an effect pass puts on the device: draws then run it in place of
// the fixed-function pipeline. Its vertex inputs are at the locations of GlAttribute.
struct GlProgramBinding {
  GLuint Program = 0;
  GLint ClipFixup = -1;  // mat4 uniform taking Direct3D clip space to GL's
};
enum GlAttribute : GLuint {
  kGlAttribPosition = 0,
  kGlAttribNormal = 2,
  kGlAttribColor0 = 3,
  kGlAttribColor1 = 4,
  kGlAttribBinormal = 5,
  kGlAttribTangent = 6,
  kGlAttribTexCoord0 = 8,  // to 15
  kGlAttribCount = 16
};

class GlDevice final : public GlRefCounted<IDirect3DDevice9> {
 public:
  GlDevice(GlDirect3D* pD3D, HWND hFocus, DWORD behaviour, D3DDEVTYPE type);
  ~GlDevice() override;
  HRESULT Init(const D3DPRESENT_PARAMETERS& pp);

  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT EvictManagedResources() override { return D3D_OK; }
  HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
  HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const RGNDATA* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                        IDirect3DSurface9** ppBackBuffer) override;
  HRESULT GetRasterStatus(UINT iSwapChain, D3DRASTER_STATUS* pRasterStatus) override;
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
  HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                             DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                    HANDLE* pSharedHandle) override;
  HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                        IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
  HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) override;
  HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                      const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override;
  HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) override;
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
  HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
  HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
  HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) override;
  HRESULT LightEnable(DWORD Index, BOOL Enable) override;
  HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) override;
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
  HRESULT ValidateDevice(DWORD* pNumPasses) override;
  HRESULT SetScissorRect(const RECT* pRect) override;
  HRESULT GetScissorRect(RECT* pRect) override;
  HRESULT SetSoftwareVertexProcessing(BOOL) override { return D3D_OK; }
  BOOL GetSoftwareVertexProcessing() override { return FALSE; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                               UINT NumVertices, UINT startIndex, UINT primCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                          UINT VertexStreamZeroStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                 UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                 const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                  IDirect3DVertexDeclaration9** ppDecl) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
  HRESULT SetFVF(DWORD FVF) override;
  HRESULT GetFVF(DWORD* pFVF) override;
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                          UINT Stride) override;
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                          UINT* pStride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }

  // Back-end services for the objects.
  void OnDefaultPoolCreated() { ++m_nDefaultPoolLive; }
  void OnDefaultPoolReleased() { --m_nDefaultPoolLive; }
  void OnStateBlockCreated() { ++m_nStateBlocksLive; }
  void OnStateBlockReleased() { --m_nStateBlocksLive; }
  GLuint ScratchFbo() const { return m_nScratchFbo; }
  void BindDrawFbo();  // restores the render-target framebuffer after scratch use
  GlDeviceState& State() { return m_State; }
  void MarkAllDirty();
  // After a state block wrote into the state: marks only the parts that it changed.
  void MarkChanged(const GlDeviceState& before);
  void SetLost(GlLostState s) { m_eLost = s; }
  GlLostState Lost() const { return m_eLost; }
  void FailNextPresent() { m_bFailNextPresent = true; }
  void FailNextIndexBuffer() { m_bFailNextIndexBuffer = true; }
  // The program draws run (null: fixed function). The binding must outlive its use: an effect
  // clears it before it deletes the program.
  void SetProgram(const GlProgramBinding* p) { m_pProgram = p; }
  const GlProgramBinding* Program() const { return m_pProgram; }
  const D3DCAPS9& Caps() const { return m_Caps; }
  D3D9GlCounters& Counters() { return m_Counters; }
  // Counts what may have changed a render target's pixels in GL (draws, colour clears, blits,
  // uploads other than a lock's own): a surface's CPU copy taken at one count is still GL's
  // picture while the count stays.
  void NoteTargetWrite() { ++m_nTargetWrites; }
  unsigned long TargetWrites() const { return m_nTargetWrites; }
  // The plain surface whose copy texture UpdateSurface last blitted from: a present with no
  // such blit since the one before drops the texture (a fade's frozen screen is kept while the
  // fade runs, not for the rest of the game).
  void NoteCopyTextureUsed(GlSurface* pSource);
  void ForgetCopyTextureSource(GlSurface* pSource) {
    if (m_pCopySource == pSource) m_pCopySource = nullptr;
    ForgetRestoreSource(pSource);
  }
  // Room for at least that many pixels, for converting a rectangle on its way to or from GL:
  // kept from call to call while frames use it (not cleared), so that a frame's locks allocate
  // nothing; given back at a present when the frame before needed at most half of it. Its
  // contents last until the next call or present.
  DWORD* ConversionBuffer(size_t pixels) { return ScratchPixels(m_Conversion, pixels); }
  // The bytes the device's working buffers (the conversion buffer, the rows of copies and
  // fills) hold mapped now.
  size_t ScratchBytes() const { return m_Conversion.Capacity() + m_CopyPixels.Capacity(); }
  // Rows a copy between surfaces converts at a time: a screen's copy needs no screen-sized buffer.
  static constexpr LONG kCopyBandRows = 64;
  // A texture or buffer of this device is about to be deleted: what the device believes GL has
  // bound stops naming it, since GL may hand the name out again.
  void ForgetGlTexture(GLuint name);
  void ForgetGlBuffer(GLuint name);
  // GL's states are no device's any more: each sends all again at its next draw.
  static void ForgetContextStates() { s_pContextDevice = nullptr; }
  // Sends what every device kept back.
  static void FlushAllDeferred();
  // Sends the draws and clears kept back (see m_Deferred): called before anything that reads
  // or writes what they may touch, or sends GL work of another kind.
  void FlushDeferred() {
    ++m_nOutsideFlushes;
    if (!m_Deferred.empty()) FlushDeferredNow();
  }
  // The same for a present or a restore of a picture (UpdateSurface): neither changes a texture,
  // buffer or surface that kept-back draws read, so the draws repeated over a restored picture
  // stay known (see m_RepeatKeys).
  void FlushDeferredForPicture() {
    if (!m_Deferred.empty()) FlushDeferredNow();
  }
  void SetDrawDeferral(bool on) {
    FlushDeferred();
    m_bDeferDraws = on;
  }
  void ForgetRepeats() {
    FlushDeferred();
    DropRepeats();
  }
  bool m_bHasS3tc = false;
  bool m_bHasClearTexture = false;  // glClearTexImage
  bool m_bHasCopyImage = false;     // glCopyImageSubData
  bool m_bHasCombine3 = false;
  bool m_bHasAnisotropy = false;
  int m_nTextureUnits = 8;

 protected:
  bool MatchesInterface(REFIID riid) override { return riid == IID_IDirect3DDevice9; }
  void OnLastExternalRelease() override;

 private:
  struct VertexLayout {
    bool bRhw = false;
    int nPosOffset = 0, nPosCount = 3;
    int nNormalOffset = -1, nDiffuseOffset = -1, nSpecularOffset = -1, nTangentOffset = -1, nBinormalOffset = -1;
    int nTexOffset[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int nTexCount[8] = {};
    UINT nStride = 0;
    bool operator==(const VertexLayout&) const = default;
    UINT Extent() const;  // bytes of a vertex read, from its start
  };
  // A fixed-function draw or a clear kept back, with the device's states at the call (and
  // references to the textures and buffers they name).
  struct DeferredItem {
    bool bClear = false;
    GlDeviceState state;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primCount = 0, numVertices = 0;
    VertexLayout layout;
    // From buffers (held by the states): the offsets and range the call gave. Else a copy of
    // the caller's vertices from the first one read, with the indices rebased to them.
    bool bBuffers = false;
    uintptr_t vertexOffset = 0, indexOffset = 0;
    UINT firstVertex = 0;
    INT baseVertex = 0;
    std::vector<BYTE> vertices, indices;
    bool index32 = false;
    std::vector<D3DRECT> rects;  // a clear's rectangles (none: the viewport)
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0.f;
    DWORD stencil = 0;
    // What it touches: the rectangle it may write or read in, which of colour and depth it
    // writes and reads there, and whether it uses stencil (nothing is known across that).
    RECT footprint{};
    bool writesColour = false, readsColour = false, writesDepth = false, readsDepth = false, usesStencil = false;
    bool whole = false;  // sent as it is, never in parts (a clear of several rectangles)
    // The pixels it surely writes whatever the target and depth held (empty: none), given that
    // its depth test passes everywhere when bDepthCheck.
    RECT cover{};
    bool bDepthCheck = false;
    float depthMax = 0.f;
    RECT depthClear{};  // a clear's depth rectangle (empty: none or several)
    std::vector<RECT> parts;  // what is sent (scissor boxes), when not whole
    // UpdateSurface's restore of a system-memory surface's GL texture (copyTexture, held while
    // the source is) over the whole target.
    bool bCopy = false;
    IDirect3DSurface9* copySource = nullptr;  // an internal reference
    GLuint copyTexture = 0;
  };
  bool CanDefer() const;
  void DeferDraw(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& layout, const BYTE* vertices, GLuint vbo,
                 UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo, bool index32, INT baseVertex);
  void DeferClear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  void DeferCopy(GlSurface* pSource, GLuint copyTexture);
  // Blits a GL texture of the target's size over all of the target, or the target into it.
  void CopyWholeTarget(GLuint texture, bool toTarget);
  // Copies a rectangle of the target into the same place of a texture of its size, or back
  // (glCopyImageSubData); and the same between the depth-stencil buffer and a depth texture.
  void CopyTargetRect(GLuint texture, const RECT& rc, bool toTarget);
  void CopyDepthRect(GLuint texture, const RECT& rc, bool toDepth);
  void FlushDeferredNow();
  // The backward walk of FlushDeferredNow over items from the last: each item's parts to send,
  // leaving out what later items write over before anything reads it. Items before `alone` are
  // walked as if the batch ended there (what they send makes the same pixels whatever follows).
  void FindCoveredParts(std::vector<std::unique_ptr<DeferredItem>>& items, size_t alone);
  // A kept-back item as the repeat check compares it: its states and the bytes it reads.
  struct RepeatKey {
    bool bClear = false, bCopy = false;
    const void* copySource = nullptr;
    unsigned long sourceWrites = 0;  // the source's picture (GlSurface::Writes)
    GlDeviceState state;  // the values alone: its pointers name objects and are never followed
    // The objects those pointers named (GlNextObjectSerial) and what the textures held.
    uint64_t textureSerials[kGlMaxSamplers] = {};
    unsigned long textureContents[kGlMaxSamplers] = {};
    uint64_t declSerial = 0;
    RECT footprint{};  // where it drew
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primCount = 0, numVertices = 0;
    VertexLayout layout;
    bool index32 = false;
    std::vector<BYTE> vertices, indices;
    std::vector<D3DRECT> rects;
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0.f;
    DWORD stencil = 0;
  };
  // The item may stand in a repeated run: a clear, or a draw that leaves depth and stencil alone
  // (its pixels then depend on the target's alone).
  static bool RepeatableItem(const DeferredItem& d) {
    return d.bClear || d.bCopy || (!d.readsDepth && !d.writesDepth && !d.usesStencil);
  }
  // What a batch's repeated first items stand on: a restore of a picture (DeferCopy), or a
  // clear of all of the target's colour and depth.
  enum class RepeatBase { kNone, kRestore, kClear };
  RepeatBase RepeatBaseOf(const DeferredItem& first) const;
  // After a clear of all the target and depth, an item's pixels depend on those of the items
  // before it and on the objects it reads alone, unless it uses the stencil (which the clear may
  // leave) or samples a render target (whose texels change by drawing, uncounted).
  static bool RepeatableOverClear(const DeferredItem& d);
  // The depth tracker learns what an item left out of a repeat would have written.
  void NoteRepeatedItem(const DeferredItem& d);
  RepeatKey MakeRepeatKey(const DeferredItem& d) const;
  static bool SameRepeatKey(const RepeatKey& a, const RepeatKey& b);
  // Forgets the repeated items; the copy's GL storage goes too unless kept for the next copy.
  void DropRepeats(bool bKeepStorage = false);
  void ReleaseRepeatStorage();
  // A restore source going away is never restored again: the copy standing in for the draws
  // repeated over it (a whole target's pixels) goes with it, not at the next batch.
  void ForgetRestoreSource(const GlSurface* pSource);
  // Whether the copy standing in for the draws repeated over a restore holds this source's
  // picture under them: a restore of it then needs no texture of its own unless a draw after it
  // differs.
  bool RepeatCopyHolds(const GlSurface* pSource) const;
  // True when, just before items[i], the depth buffer holds a value under all of its footprint
  // for which its depth test passes (the batch's clears and depth writes, then the tracker).
  bool DeferredDepthPasses(const std::vector<std::unique_ptr<DeferredItem>>& items, size_t i) const;
  // The pixels a draw of two triangles that tile a screen-aligned rectangle surely covers (none
  // for any other draw), inside the viewport and scissor box; vertices from the first on.
  RECT QuadCover(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& layout, const BYTE* vertices,
                 UINT numVertices, const BYTE* indices, bool index32) const;
  // Clear and draw sent to GL now (the draw already found to change something).
  HRESULT ClearNow(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil);
  void DrawNow(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& layout, const BYTE* vertices, GLuint vbo,
               UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo, bool index32, INT baseVertex);
  bool BuildLayout(VertexLayout* pLayout);
  HRESULT CreateImplicitSurfaces();
  void DestroyImplicitSurfaces();
  void SetDefaultStates();
  void AttachRenderTargets();
  void ApplyStates(const VertexLayout& layout);
  void ApplyRenderStates(bool rhw, const VertexLayout& layout);
  void ApplyTransforms(bool rhw);
  void ApplyLights();
  void ApplyTextureStages(const VertexLayout& layout, bool rhw);
  void ApplyTextureMatrix(int stage, const VertexLayout& layout, bool rhw);
  void SelectUnit(int unit);
  void BindElementBuffer(GLuint buffer);
  // Another device drew in the shared context since this one did: GL holds its states.
  void TakeContext();
  void ApplySampler(int stage, GlTextureBase* pTex);
  // The texture holds the stage's sampler values as this draw wants them.
  bool SamplerApplied(int stage, const GlTextureBase* pTex) const;
  // rhwDirect: pre-transformed positions whose 1/w is 1, read by GL as they are.
  void SetupArrays(const VertexLayout& layout, uintptr_t base, GLuint buffer, bool rhwDirect);
  bool RhwIsOne(const VertexLayout& layout, const BYTE* vertices, GLuint vbo, UINT firstVertex, UINT numVertices,
                INT baseVertex);
  void SetupProgramArrays(const VertexLayout& layout, uintptr_t base, GLuint buffer);
  void ApplyProgramTextures();
  void UseProgram(GLuint program);
  // True when the draw can change no pixel of the target, depth or stencil buffer (see
  // D3D9GlCounters::DrawsLeftOut); the vertices are those the draw reads, already checked.
  bool DrawChangesNothing(const VertexLayout& layout, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                          UINT numVertices, INT baseVertex) const;
  // True when the draw's blending gives the source colour for every fragment (see
  // D3D9GlCounters::BlendsLeftOut): GL draws it with blending off.
  bool BlendGivesSource(const VertexLayout& layout, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                        UINT numVertices, INT baseVertex) const;
  // True when every fragment's alpha out of the texture stages is 1 (one) or 0.
  bool FragmentAlphaIs(bool one, const VertexLayout& layout, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                       UINT numVertices, INT baseVertex) const;
  // The texture stages (a bit each) whose mip levels the draw cannot reach: 2D textures with
  // levels and a mip filter, read through a vertex's own coordinates, that no triangle of the
  // draw shrinks, or, through a point mip filter and the same filter both ways, shrinks so little
  // that GL reads the base level (see D3D9GlCounters::MipsLeftOut). Checked on triangles drawn
  // without a perspective divide (screen-space vertices, parallel projections) only.
  unsigned StagesOnlyMagnified(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& layout,
                               const BYTE* vertices, GLuint vbo, UINT firstVertex, const void* indices, GLuint ibo,
                               bool index32, INT baseVertex) const;
  // Draws with more vertices than this are not checked for a stage that gives one colour: the
  // check reads every vertex.
  static constexpr UINT kMaxVerticesCheckedForConstant = 64;
  // What the checks of a stage 0 of one colour read of the draw (StageZeroSimple).
  struct StageZeroRead {
    DWORD args[2][2] = {};  // each half's operands
    int nArgs[2] = {};
    bool bReadsTexture = false;
    GlTextureBase* pTexture = nullptr;
    DWORD diffuse = 0xffffffff;
    UINT nVertices = 0;
    // The first nVertices: each vertex's position, and its coordinates as GL samples them (through
    // the texture matrix). Left unset otherwise: the checks run for every draw.
    const BYTE* positions[kMaxVerticesCheckedForConstant];
    float coords[kMaxVerticesCheckedForConstant][2];
    float lo[2] = {}, hi[2] = {};  // the coordinates' bounds
  };
  // True when stage 0 may give the draw's fragments one colour, filling r: it selects or
  // multiplies its texture and the diffuse colour, every vertex has the same unlit diffuse
  // colour, only the base level is read, and no later stage runs. Reads m_nMagnifiedStages.
  bool StageZeroSimple(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices, GLuint vbo,
                       UINT firstVertex, UINT numVertices, INT baseVertex, StageZeroRead* r) const;
  // The colour (r, g, b, a as fractions of 1) stage 0 gives where the coordinates lie in
  // [lo, hi]: false unless every texel they can reach (with a texel's margin) holds one colour.
  // Over the vertices' bounds, true means every fragment of the draw gets it (see
  // D3D9GlCounters::StagesAsConstant).
  bool StageZeroColourOf(const StageZeroRead& r, const float lo[2], const float hi[2], float colour[4]) const;
  // Where StageZeroColourOf is false over the vertices' bounds: true when stage 0 still gives one
  // colour in a large rectangle (65536 pixels at least) inside the draw's bounds `whole` (put in
  // pInside), the part of one colour around the middle of the texture's read texels mapped to the
  // screen. Only for draws whose coordinates follow the screen's axes without perspective: u
  // along x, v along y.
  bool StageZeroConstantInside(const StageZeroRead& r, const VertexLayout& layout, const RECT& whole, RECT* pInside,
                               float colour[4]) const;
  D3DMATRIX WorldViewProjection() const;
  // pDepthMax, when given, receives the largest depth of the vertices in the viewport's range
  // (infinity where the bounds are not the vertices').
  RECT DrawBounds(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices, GLuint vbo,
                  UINT firstVertex, UINT numVertices, INT baseVertex, float* pDepthMax = nullptr) const;
  // True when a depth test of this comparison passes for every fragment of a draw inside drawn
  // whose vertices' depth reaches at most depthMax (see D3D9GlCounters::DepthTestsLeftOut).
  bool DepthTestPasses(DWORD func, const RECT& drawn, float depthMax) const;
  void DrawArraysOrElements(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& layout, const BYTE* vertices,
                            GLuint vbo, UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo,
                            bool index32, INT baseVertex);
  bool IsRecordingBlock() const { return m_pRecordingBlock != nullptr; }
  static GlDevice* s_pContextDevice;  // the device whose states GL holds (the last to draw)
  // Every device made and not yet destroyed; never itself destroyed, so that a device released
  // while the program's statics go still finds it.
  static std::vector<GlDevice*>& LiveDevices();

  GlDirect3D* m_pD3D;
  HWND m_hFocus;
  DWORD m_nBehaviour;
  D3DDEVTYPE m_eType;
  D3DPRESENT_PARAMETERS m_Params{};
  D3DCAPS9 m_Caps{};
  GlLostState m_eLost = GlLostState::Ok;
  bool m_bFailNextPresent = false;
  bool m_bFailNextIndexBuffer = false;
  bool m_bInScene = false;
  bool m_bContext = false;
  int m_nDefaultPoolLive = 0;
  int m_nStateBlocksLive = 0;

  unsigned long m_nTargetWrites = 0;
  GlSurface* m_pBackBuffer = nullptr;
  GlSurface* m_pAutoDepth = nullptr;
  IDirect3DSurface9* m_pRenderTarget = nullptr;  // internal references
  IDirect3DSurface9* m_pDepthStencil = nullptr;
  GLuint m_nDrawFbo = 0;
  GLuint m_nScratchFbo = 0;
  FrameScratch m_CopyPixels;  // UpdateSurface's and GetRenderTargetData's rows, ColorFill's colour
  // Copies sr of src into dr of dst (the same size) as A8R8G8B8 rows, a band at a time.
  // decodedFrom: as WriteArgb takes it.
  void CopyThroughArgb(GlSurface* src, const RECT& sr, GlSurface* dst, const RECT& dr, D3DFORMAT decodedFrom);
  GlSurface* m_pCopySource = nullptr;
  bool m_bCopyUsedSincePresent = false;
  GLuint m_nWhiteTexture = 0;

  GlDeviceState m_State;
  GlStateBlock* m_pRecordingBlock = nullptr;

  // What was last sent to GL, to send only changes. Each group has its own flag, so that a
  // run of draws that differ in the world matrix alone sends the model-view matrix alone.
  DWORD m_Applied[D3D9_RENDERSTATE_COUNT] = {};
  bool m_bAppliedValid = false;
  RECT m_AppliedScissor{};  // the scissor box GL holds while m_bAppliedValid
  bool m_bProjectionDirty = true;  // viewport, depth range, projection
  bool m_bModelviewDirty = true;   // world and view
  bool m_bLightsDirty = true;      // lights (placed by the view), ambient, local viewer
  bool m_bMaterialDirty = true;    // material, specular switch; colour material overwrites it
  bool m_bLastRhw = false;
  UINT m_nRtWidth = 0, m_nRtHeight = 0;
  struct StageApplied {
    DWORD tss[D3D9_TSS_COUNT];
    DWORD factor;  // the texture factor, each unit's environment colour
    bool uniform;  // the texture's one colour stands in for it as the environment colour
    DWORD uniformColor;
    bool constant;  // the stage gives constantColour, the environment colour (stage 0 only)
    float constantColour[4];
    GLuint texture;
    GLenum target;
    bool valid;
    float texMatrix[16];
    bool texMatrixValid;
  } m_StageApplied[kGlMaxStages] = {};
  int m_nActiveUnit = -1;  // GL's active texture unit, -1 unknown
  // The vertex arrays GL was given: for the same buffer, offset, layout and coordinate sets
  // they are not given again.
  struct ArraySetup {
    GLuint buffer = 0;
    uintptr_t base = 0;
    VertexLayout layout;
    int texSets[kGlMaxStages] = {};  // the coordinate set each unit reads, -1 for none
    bool rhwDirect = false;
    bool valid = false;
  } m_Arrays;
  // Each fixed-function array as GL was given it, so that only the arrays that differ are
  // given again (other objects' buffers change the pointers alone).
  struct ArrayState {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    uintptr_t pointer = 0;
    GLuint buffer = 0;
    bool operator==(const ArrayState&) const = default;
  };
  enum {
    kArrayVertex,
    kArrayNormal,
    kArrayColor,
    kArraySecondary,
    kArrayTex0,
    kArrayCount = kArrayTex0 + kGlMaxStages
  };
  ArrayState m_ArrayStates[kArrayCount];
  bool m_bArrayStatesKnown = false;
  int m_nClientUnit = -1;  // GL's client active texture unit, -1 unknown
  bool m_bCurrentColorDefault = false;   // GL's current colour is Direct3D's default white
  bool m_bCurrentNormalDefault = false;  // GL's current normal is zero
  GLuint m_nElementBuffer = 0;
  bool m_bElementBufferKnown = false;
  std::vector<float> m_RhwPositions;  // pre-transformed positions made homogeneous, reused
  FrameScratch m_Conversion;
  // A frame scratch of pixels (throws as new does when there is no memory).
  static DWORD* ScratchPixels(FrameScratch& scratch, size_t pixels);
  D3D9GlCounters m_Counters;
  int m_Derived[6] = {};
  bool m_bBlendGivesSource = false;  // the draw being sent needs no blending (BlendGivesSource)
  bool m_bDepthTestPasses = false;   // nor a depth test (DepthTestPasses)
  unsigned m_nMagnifiedStages = 0;   // nor those stages' mip levels (StagesOnlyMagnified)
  bool m_bStageZeroConstant = false;  // nor stage 0's texture: it gives m_StageZeroColour
  float m_StageZeroColour[4] = {};
  // Draws and clears kept back since the last flush, in call order, all for the current render
  // target and depth buffer.
  std::vector<std::unique_ptr<DeferredItem>> m_Deferred;
  // Calls of FlushDeferred: anything that may change what a draw reads (a lock, an upload, a
  // change of target) makes one first.
  unsigned long m_nOutsideFlushes = 0;
  // A batch kept back that starts with a restore of a picture (DeferCopy) is compared with the
  // one kept back over the last restore (m_RepeatKeys), for the same target: where their first
  // items are the same, a GL copy of the target after them (m_nRepeatSnapshot) stands in for
  // them. Fades draw the same layers over the same frozen screen frame after frame.
  GlSurface* m_pRepeatTarget = nullptr;
  unsigned long m_nRepeatFlushes = 0;  // m_nOutsideFlushes when m_RepeatKeys were made
  // Over a clear of the whole target and depth, the batch's first items are compared in the
  // same way, and the snapshot holds only the rectangle they drew in (m_RepeatRect), with the
  // depth and stencil there (m_nRepeatDepthSnapshot): a battle's still camera draws the same
  // ground frame after frame. The repeat may run past a few draws that differ, which are sent,
  // with the same draws again in holes around them (their footprints in the keys). Only the
  // keys' objects are compared then, not the flushes between: a batch of other work in between
  // (text drawn after a texture upload) keeps them.
  RepeatBase m_eRepeatBase = RepeatBase::kNone;
  size_t m_nRepeatSame = 0;  // the items m_RepeatKeys' batch repeated of the batch before it
  uint64_t m_nRepeatTargetSerial = 0, m_nRepeatDepthSerial = 0;
  std::vector<RepeatKey> m_RepeatKeys;
  std::vector<RepeatKey> m_NextRepeatKeys;  // the batch's keys while FlushDeferredNow makes them
  GLuint m_nRepeatSnapshot = 0;  // the target after the first m_nRepeatItems of m_RepeatKeys
  size_t m_nRepeatItems = 0;
  RECT m_RepeatRect{};
  GLuint m_nRepeatDepthSnapshot = 0;
  SIZE m_RepeatStorageSize{};  // the size the snapshots were made at
  unsigned long m_nRepeatStencilWrites = 0;  // the depth buffer's StencilWrites at the snapshot
  bool m_bDeferDraws = true;
  bool m_bFlushing = false;
  GLenum m_nColorMaterial = 0;
  const GlProgramBinding* m_pProgram = nullptr;
  GLuint m_nBoundProgram = 0;
  unsigned m_nGenericArrays = 0;  // generic vertex attribute arrays enabled, by location bit
  bool m_bGenericArraysUnknown = true;  // GL's may differ from m_nGenericArrays
};
