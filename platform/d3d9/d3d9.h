// Direct3D 9 interfaces as abstract C++ classes (COM-style reference counting), Direct3DCreate9,
// and the stand-in's own hooks: the recording back end, a simulated lost device and the pixel
// access behind a surface's HDC. The engine's back end, the 2D library and the dialog toolkit
// draw through these; the implementation runs on OpenGL (gl_*.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct IDirect3DTexture9;
struct IDirect3DCubeTexture9;
struct IDirect3DBaseTexture9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DStateBlock9;
struct IDirect3DVertexDeclaration9;
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;

// Interface identifiers for QueryInterface.
extern const IID IID_IUnknown;
extern const IID IID_IDirect3D9;
extern const IID IID_IDirect3DDevice9;
extern const IID IID_IDirect3DResource9;
extern const IID IID_IDirect3DBaseTexture9;
extern const IID IID_IDirect3DTexture9;
extern const IID IID_IDirect3DCubeTexture9;
extern const IID IID_IDirect3DSurface9;
extern const IID IID_IDirect3DVertexBuffer9;
extern const IID IID_IDirect3DIndexBuffer9;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObj) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

struct IDirect3D9 : IUnknown {
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
  virtual UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
  virtual HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                  BOOL bWindowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                             D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) = 0;
  virtual HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) = 0;
  virtual HRESULT CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SourceFormat,
                                              D3DFORMAT TargetFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
  virtual HMONITOR GetAdapterMonitor(UINT Adapter) = 0;
  virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

struct IDirect3DResource9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual DWORD SetPriority(DWORD PriorityNew) = 0;
  virtual DWORD GetPriority() = 0;
  virtual void PreLoad() = 0;
  virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DSurface9 : IDirect3DResource9 {
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect() = 0;
  virtual HRESULT GetDC(HDC* phdc) = 0;
  virtual HRESULT ReleaseDC(HDC hdc) = 0;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
  virtual DWORD SetLOD(DWORD LODNew) = 0;
  virtual DWORD GetLOD() = 0;
  virtual DWORD GetLevelCount() = 0;
  virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) = 0;
  virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
  virtual void GenerateMipSubLevels() = 0;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
  virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect(UINT Level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* pDirtyRect) = 0;
};

struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                           DWORD Flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) = 0;
  virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES FaceType, const RECT* pDirtyRect) = 0;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

struct IDirect3DStateBlock9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT Capture() = 0;
  virtual HRESULT Apply() = 0;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

// Shader bytecode is not offered (effects run GLSL, see d3dx9.h): no object of these two kinds is
// ever created.
struct IDirect3DVertexShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};
struct IDirect3DPixelShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

struct IDirect3DDevice9 : IUnknown {
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT EvictManagedResources() = 0;
  virtual HRESULT GetDirect3D(IDirect3D9** ppD3D9) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
  virtual HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const RGNDATA* pDirtyRegion) = 0;
  virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                IDirect3DSurface9** ppBackBuffer) = 0;
  virtual HRESULT GetRasterStatus(UINT iSwapChain, D3DRASTER_STATUS* pRasterStatus) = 0;
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                     DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                                     HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                            DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                            HANDLE* pSharedHandle) = 0;
  virtual HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) = 0;
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) = 0;
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                              const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
  virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
  virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
  virtual HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) = 0;
  virtual HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) = 0;
  virtual HRESULT LightEnable(DWORD Index, BOOL Enable) = 0;
  virtual HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) = 0;
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) = 0;
  virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
  virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT ValidateDevice(DWORD* pNumPasses) = 0;
  virtual HRESULT SetScissorRect(const RECT* pRect) = 0;
  virtual HRESULT GetScissorRect(RECT* pRect) = 0;
  virtual HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
  virtual BOOL GetSoftwareVertexProcessing() = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                       UINT NumVertices, UINT startIndex, UINT primCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                                  UINT VertexStreamZeroStride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                         UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                          IDirect3DVertexDeclaration9** ppDecl) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
  virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;
  virtual HRESULT SetFVF(DWORD FVF) = 0;
  virtual HRESULT GetFVF(DWORD* pFVF) = 0;
  virtual HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
  virtual HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
  virtual HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
  virtual HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
  virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) = 0;
  virtual HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                  UINT* pStride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
  virtual HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
  virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
};

using LPDIRECT3D9 = IDirect3D9*;
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using LPDIRECT3DCUBETEXTURE9 = IDirect3DCubeTexture9*;
using LPDIRECT3DBASETEXTURE9 = IDirect3DBaseTexture9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;
using LPDIRECT3DSTATEBLOCK9 = IDirect3DStateBlock9*;
using LPDIRECT3DVERTEXDECLARATION9 = IDirect3DVertexDeclaration9*;
using LPDIRECT3DVERTEXSHADER9 = IDirect3DVertexShader9*;
using LPDIRECT3DPIXELSHADER9 = IDirect3DPixelShader9*;

// Creates the Direct3D object (one adapter, backed by OpenGL). Null for an SDK version other
// than D3D_SDK_VERSION or when no OpenGL context can be made.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);

// ---- Stand-in hooks (not part of Direct3D) ----

// One recorded device call: the method name and its arguments as text, in call order.
// Numbers are decimal, pointers to interfaces "obj#N" (N counts objects in creation order) or
// "null", structures their fields, e.g. SetRenderState(D3DRS_ZENABLE = 7, 1) is {"SetRenderState", {"7", "1"}}.
struct D3D9Call {
  std::string Name;
  std::vector<std::string> Args;
  std::string ToString() const;  // "Name(a, b, c)"
};

// The recording back end. While a log is installed, CreateDevice returns a device that appends
// every device call to the log and then performs it on the OpenGL device; null uninstalls.
// The log must outlive the devices created while it was installed.
struct D3D9CallLog {
  std::vector<D3D9Call> Calls;
  void Clear() { Calls.clear(); }
  // Names of the recorded calls, in order.
  std::vector<std::string> Names() const;
};
void D3D9SetRecordingLog(D3D9CallLog* pLog);

// Whether devices offer programmable shaders: caps report vertex and pixel shader 2.0 and
// D3DXCreateEffect works (on), or caps report none and effects are refused (off), for the
// fixed-function paths. On by default; the environment variable WQ7_D3D9_NO_SHADERS=1 turns the
// default off. Applies to caps read and devices created afterwards.
void D3D9SetProgrammableShaders(bool enabled);
bool D3D9ProgrammableShaders();

// Marks a device lost, as when a full-screen window loses focus: Present and
// TestCooperativeLevel return D3DERR_DEVICELOST until D3D9SetDeviceReady, then
// D3DERR_DEVICENOTRESET until a Reset succeeds.
void D3D9SimulateDeviceLost(IDirect3DDevice9* pDevice);
void D3D9SetDeviceReady(IDirect3DDevice9* pDevice);
// Makes the next Present fail once (D3DERR_DRIVERINTERNALERROR) while the cooperative level
// stays healthy, as a driver hiccup does.
void D3D9FailNextPresent(IDirect3DDevice9* pDevice);
// Makes the next CreateIndexBuffer fail once (D3DERR_OUTOFVIDEOMEMORY), as a full video
// memory does.
void D3D9FailNextIndexBuffer(IDirect3DDevice9* pDevice);
// Whether the device keeps fixed-function draws and clears back until their pixels are needed
// (on by default), so that work a later opaque draw or clear covers is not drawn; tests compare
// pictures drawn both ways.
void D3D9SetDrawDeferral(IDirect3DDevice9* pDevice, bool bOn);
// The draws kept back next repeat none sent before (see D3D9GlCounters::RepeatedDrawsLeftOut):
// for a benchmark that draws two views in turn on one device and times each apart.
void D3D9ForgetRepeats(IDirect3DDevice9* pDevice);
// Called after each picture a device presents (nullptr: none), for a benchmark that books the
// time of each presented picture, the steps of a transition drawn in one game frame as well.
void D3D9SetPresentHook(void (*pfnHook)());

// What a device has sent to OpenGL since it was made or its counters were reset: buffer storage
// and uploads, index reads, and how often each group of fixed-function state went to GL. Tests
// use them to check that static data goes up once and that unchanged state is not sent again.
struct D3D9GlCounters {
  unsigned long BufferStorage = 0;  // GL buffer storage made (first uploads and orphaning)
  unsigned long BufferUploads = 0;  // copies of buffer data into GL
  unsigned long long BufferUploadBytes = 0;
  // Unlocks that uploaded nothing: the lock wrote back the bytes the buffer already held.
  unsigned long BufferUploadsLeftOut = 0;
  unsigned long IndexScans = 0;  // index ranges read to validate a draw
  unsigned long Draws = 0;       // GL draw calls
  // Draws not sent since they could change no colour, depth or stencil value (a blend that
  // keeps the target where every fragment's alpha is zero, no depth or stencil writes).
  unsigned long DrawsLeftOut = 0;
  // Draws sent with blending off though it was asked for: it gave the source colour for every
  // fragment (one and zero, or source alpha and its inverse where every fragment's alpha is one).
  unsigned long BlendsLeftOut = 0;
  // Draws sent with the depth test off though it was asked for: they write no depth and every
  // fragment passes (the function always does, or the buffer under the draw holds its clear
  // value and the draw's depth lies nearer).
  unsigned long DepthTestsLeftOut = 0;
  // Draws whose mipmapped textures were sampled from their base level alone: no triangle shrinks
  // them (drawn without a perspective divide, at most one texel a pixel), or shrinks them by so
  // little that a point mip filter picks the base level (the filters alike), so the mip filter
  // could choose no other level.
  unsigned long MipsLeftOut = 0;
  // Texture stages set up with their texture's one colour as a constant instead of sampling it:
  // every texel of every level GL reads holds that colour, so any filter gives it. A stage
  // without a texture (which reads white) counts too.
  unsigned long UniformTexturesAsConstant = 0;
  // Draws whose stage 0 gave one colour, sent as that colour: it selects or multiplies a texture
  // and the diffuse colour, all vertices have the same diffuse colour, and every texel that the
  // vertices' coordinates can reach holds one colour, so every fragment gets the same value.
  unsigned long StagesAsConstant = 0;
  // Draws whose stage 0 gave one colour only inside a rectangle (a stretched skin's inside, its
  // border round it), sent in pieces by the scissor: the inside as that colour, the rest as it is.
  unsigned long StagesConstantInside = 0;
  unsigned long LightSends = 0;  // the lights and light model
  unsigned long MaterialSends = 0;
  unsigned long StageSends = 0;          // a texture stage's combiner and coordinate generation
  unsigned long TextureMatrixSends = 0;  // a texture stage's matrix
  unsigned long ProjectionSends = 0;     // viewport, depth range and projection
  unsigned long ModelviewSends = 0;
  unsigned long ArraySends = 0;  // vertex array set-ups
  unsigned long TargetReadBacks = 0;  // locks of a render target that read pixels back from GL
  unsigned long long TargetReadBackPixels = 0;  // the pixels they read
  unsigned long long TargetUploadPixels = 0;    // pixels render-target unlocks sent to GL
  // Whole-target colour clears written into a render target's CPU copy: done when the copy is
  // next used (a lock), so clears of frames that lock nothing write none.
  unsigned long ShadowFills = 0;
  // Depth pixels a clear named that already held the value (more are cleared the first time a
  // depth buffer is, which may go negative for that clear).
  long long DepthClearPixelsSkipped = 0;
  // Kept-back draws and clears not sent at all, and the pixels of the parts of draws and clears
  // not sent, since later opaque draws or clears of the same frame wrote over them before
  // anything read them (depth written there was cleared again before any test read it).
  unsigned long CoveredDrawsLeftOut = 0;
  unsigned long long CoveredPixelsLeftOut = 0;
  // Kept-back draws not sent since a render target held a picture restored by UpdateSurface, or
  // was cleared with its depth, and the same draws had been sent over the same base before: a GL
  // copy of what they made stands in for them (RepeatSnapshots counts the copies made).
  unsigned long RepeatedDrawsLeftOut = 0;
  unsigned long RepeatSnapshots = 0;
  unsigned long RepeatSnapshotsDropped = 0;  // such copies freed (a screen's worth of pixels each)
  // The pixels those copies took over a clear: a copy made again after the same draws takes
  // only the holes where they were drawn again.
  unsigned long long RepeatSnapshotPixels = 0;
};
// False (and zeros) for a device that is not the stand-in's.
bool D3D9GetGlCounters(IDirect3DDevice9* pDevice, D3D9GlCounters* pCounters);
void D3D9ResetGlCounters(IDirect3DDevice9* pDevice);
// Plain OpenGL code has drawn in the stand-in's context (a benchmark's baseline): each device
// sends all its states again when it next draws, as after another device.
void D3D9ForgetGlState();
// Everything asked of the devices so far is drawn: the draws a device keeps back until their
// pixels are needed are sent, then GL finishes. Ends a benchmark's frame that presents nothing
// (and comes before plain OpenGL code draws in the context).
void D3D9FinishDrawing();

// Pixel access for the GDI stand-in: a surface's GetDC locks the whole surface and returns an
// HDC for which this gives the locked pixels until ReleaseDC. False for any other handle.
struct D3D9DCPixels {
  void* pBits;
  INT Pitch;
  UINT Width;
  UINT Height;
  D3DFORMAT Format;
};
bool D3D9GetDCPixels(HDC hdc, D3D9DCPixels* pPixels);

// Number of objects of the stand-in alive now (devices, resources, state blocks): tests use it
// to find leaks.
LONG D3D9LiveObjectCount();
