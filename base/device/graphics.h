// CGraphics: the 2D library's wrapper of a Direct3D 9 device (kept render states, clears,
// present, the debug text queue and thin D3D/D3DX wrappers that log failures), plus texture
// tiling of surfaces. CWQGraphics (wq_graphics.h) derives from it; the game reaches it
// through GetWQGraphics. Main thread only.
#pragma once

#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_types.h"

// Kept render states of the wrapper.
struct GraphicsKeptStates {
  DWORD dwLighting, dwZEnable, dwAlphaBlendEnable, dwAlphaTestEnable, dwAlphaFunc, dwAlphaRef, dwBlendOp, dwSrcBlend,
      dwDestBlend, dwCullMode, dwMinFilter, dwMagFilter, dwAddressU, dwAddressV;
};

struct GraphicsStageStates {
  DWORD dwColorOp, dwColorArg1, dwColorArg2, dwAlphaOp, dwAlphaArg1, dwAlphaArg2;
};

constexpr int DEBUG_TEXT_COUNT = 1024;

// The debug text queue: six parallel arrays of 1024 entries.
struct DebugTextTable {
  char szText[DEBUG_TEXT_COUNT][256];
  RECT rcRect[DEBUG_TEXT_COUNT];
  DWORD dwFormat[DEBUG_TEXT_COUNT];
  D3DCOLOR dwColor[DEBUG_TEXT_COUNT];
  int nUsed[DEBUG_TEXT_COUNT];
  int nSizeKind[DEBUG_TEXT_COUNT];
};

constexpr int TEXTURE_TILE_MAX = 625;
// The grid of power-of-two textures cut from one surface; tile (r, c) at r * column count + c.
struct TextureTileSet {
  IDirect3DTexture9* pTiles[TEXTURE_TILE_MAX];
  int nColumnExponent[TEXTURE_TILE_MAX];
  int nRowExponent[TEXTURE_TILE_MAX];
  int nColumnCount;
  int nRowCount;
  int nLastColumnSpare;
  int nLastRowSpare;
};
// Releases every tile and frees the set (null is fine).
void ReleaseTextureTileSet(TextureTileSet* set);

// A transformed vertex (RHWVertexFVF): position with reciprocal w, diffuse colour, one texture
// coordinate pair. Four make the 112-byte quad.
struct RHWVertex {
  float x, y, z, rhw;
  D3DCOLOR dwDiffuse;
  float u, v;
};
static_assert(sizeof(RHWVertex) == 28);

// The quad covering pixels (x, y) to (x + width, y + height), corners moved by half a pixel so
// that texels meet pixels; order top left, top right, bottom left, bottom right; z 0, rhw 1.
void MakeQuadVertices(RHWVertex quad[4], float x, float y, float width, float height, D3DCOLOR colour);

// Empty queue of vertex buffers: it gives no slot, so its draw draws nothing.
class CWQVertexBufferController {
 public:
  explicit CWQVertexBufferController(IDirect3DDevice9* device);
  virtual ~CWQVertexBufferController();
  int DrawQueuedBuffers() { return 1; }
  int QueueBuffer(const RHWVertex*) { return 0; }

 private:
  IDirect3DDevice9* m_pDevice;
  IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
  void* m_pListHead = nullptr;
};

// The number of texture blend stages of the device, read once by the constructor.
extern DWORD MaxTextureBlendStages;

class CGraphics {
 public:
  // Uses the given Direct3D object and device (creating its own only when given none). Check
  // IsConstructed(): a failed construction releases what it created and must be destroyed.
  CGraphics(HWND window, int fullScreen, int width, int height, IDirect3D9* direct3d, IDirect3DDevice9* device);
  virtual ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;
  bool IsConstructed() const { return m_bConstructed; }

  virtual int OnRestore();
  virtual int SaveRenderStates();
  virtual int ApplyRenderStates();
  int Render();
  virtual int DrawTexture(float x, float y, IDirect3DTexture9* texture, int alphaTest, int alphaBlend, float scale);
  virtual int DrawTenArguments(int, int, int, int, int, int, int, int, int, int) { return 1; }
  virtual int DrawQueuedBuffers();

  int CreateDirect3D();
  int CreateDevice();
  IDirect3DDevice9* GetDevice() const { return m_pDevice; }
  IDirect3D9* GetDirect3D() const { return m_pD3D; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  IDirect3DSurface9* GetBackBuffer() const { return m_pBackBuffer; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_PresentParameters; }
  const GraphicsKeptStates& GetKeptStates() const { return m_Kept; }
  int IsWindowed() const { return m_nWindowed; }
  int IsHardwareDevice() const { return m_nHardware; }
  int GetDisplayBits() const { return m_nDisplayBits; }
  int IsDeviceLostFlag() const { return m_nDeviceLost; }
  CWQVertexBufferController* GetController() const { return m_pController; }

  int CheckDeviceFormat(D3DFORMAT checkFormat, D3DRESOURCETYPE resourceType, UINT adapter, D3DDEVTYPE deviceType,
                        D3DFORMAT adapterFormat, DWORD usage);
  int BeginScene();
  int EndScene();
  int ClearBackBufferOnly(D3DCOLOR colour);
  int ClearZBuffer(float z);
  int ClearBackBuffer(D3DCOLOR colour, float z);
  int EnableAlphaTest(DWORD function, DWORD reference);
  int DisableAlphaTest();
  int EnableAlphaBlend(DWORD operation, DWORD source, DWORD destination);
  int DisableAlphaBlend();
  int RestoreDeviceObjects();
  void ReleaseDeviceObjects();

  int CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DSurface9** surface, HANDLE* shared);
  int CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                    IDirect3DTexture9** texture, HANDLE* shared);
  static int LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                                    IDirect3DSurface9* source, const RECT* sourceRect, D3DCOLOR colorKey,
                                    const PALETTEENTRY* destinationPalette, const PALETTEENTRY* sourcePalette,
                                    DWORD filter);
  static int LoadSurfaceFromMemory(IDirect3DSurface9* destination, const RECT* destinationRect, const void* sourceMemory,
                                   D3DFORMAT sourceFormat, UINT sourcePitch, const RECT* sourceRect, D3DCOLOR colorKey,
                                   const PALETTEENTRY* destinationPalette, const PALETTEENTRY* sourcePalette,
                                   DWORD filter);
  static int LoadSurfaceFromFile(IDirect3DSurface9* destination, const RECT* destinationRect, const char* fileName,
                                 const RECT* sourceRect, D3DCOLOR colorKey, const PALETTEENTRY* destinationPalette,
                                 D3DXIMAGE_INFO* sourceInfo, DWORD filter);
  int SaveSurfaceToFile(IDirect3DSurface9* surface, const char* fileName, const RECT* sourceRect,
                        D3DXIMAGE_FILEFORMAT format, const PALETTEENTRY* palette);
  static int SaveTextureToFile(IDirect3DBaseTexture9* texture, const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               const PALETTEENTRY* palette);
  int UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination);
  int UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                    const POINT* destinationPoint);

  // Debug texts.
  int CreateDebugFonts();
  void ReleaseDebugFonts();
  void AddDebugText(int x, int y, const char* text, int sizeKind, D3DCOLOR colour = 0xFFFFFFFF);
  int AddDebugTextInRect(const char* text, const RECT* rect, DWORD format, D3DCOLOR colour);
  static int GetDebugCharWidth(int sizeKind);
  static int GetDebugCharHeight(int sizeKind);
  // The line height of debug text: 24, 16 and 8 for size kinds 0, 1 and 2, else 0.
  static int GetDebugTextHeight(int sizeKind) {
    return sizeKind == 0 ? 24 : sizeKind == 1 ? 16 : sizeKind == 2 ? 8 : 0;
  }
  DebugTextTable* GetDebugTextTable() const { return m_pDebugTexts; }
  // Draws every queued text once and empties the queue.
  void DrawDebugTextPass();

  int CreateTexturesFromSurface(IDirect3DSurface9* source, TextureTileSet** set, int withAlpha, int maxColumnExponent,
                                int maxRowExponent, int minColumnExponent, int minRowExponent);

  int SetOption1(int value) { return m_nOption1 = value; }
  void ResetOption1() { m_nOption1 = 2; }
  int SetOption2(int value) { return m_nOption2 = value; }
  void ResetOption2() { m_nOption2 = 2; }

 protected:
  int ReadDisplayMode();
  void WriteKeptStates(bool fixedStage0);
  // Stage 0 of 2D drawing: texture colour and alpha, diffuse as the second argument.
  static void WriteFixedStage0(IDirect3DDevice9* d);

  HWND m_hWindow;
  IDirect3D9* m_pD3D;
  IDirect3DDevice9* m_pDevice;
  IDirect3DSurface9* m_pBackBuffer = nullptr;
  D3DDISPLAYMODE m_DisplayMode{};
  D3DPRESENT_PARAMETERS m_PresentParameters{};
  int m_nWindowed;
  int m_nHardware = 0;
  GraphicsKeptStates m_Kept;
  int m_nWidth, m_nHeight;
  int m_nDisplayBits = 0;
  D3DCOLOR m_dwKeyColor = 0xFF00FF00;
  int m_nDeviceLost = 0;
  int m_nOwnsDirect3D = 0, m_nOwnsDevice = 0;
  GraphicsStageStates m_Stages[8]{};
  IDirect3DTexture9* m_pCurrentTexture = nullptr;
  ID3DXFont* m_pDebugFonts[3] = {};
  DebugTextTable* m_pDebugTexts = nullptr;
  CWQVertexBufferController* m_pController = nullptr;
  int m_nOption1 = 2, m_nOption2 = 2;
  bool m_bConstructed = false;
};
