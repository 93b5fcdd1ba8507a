// D3DX helpers the game calls, over the Direct3D 9 stand-in: vector and matrix types, image
// files (BMP, TGA, JPEG, PNG, DDS) into and out of textures and surfaces, sprites, fonts (Big5
// through FreeType), and effects in a GLSL wrapper format of the stand-in's own (HLSL and shader
// assembly are refused). Everything draws through the IDirect3DDevice9 interface it is given.
#pragma once

#include "platform/d3d9/d3d9.h"

// ---- Math ----

struct D3DXVECTOR2 {
  float x, y;
  D3DXVECTOR2() = default;
  D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
};

struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() = default;
  D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
};

struct D3DXVECTOR4 {
  float x, y, z, w;
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
};

struct D3DXMATRIX : D3DMATRIX {
  D3DXMATRIX() = default;
  D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}
  float& operator()(UINT row, UINT col) { return m[row][col]; }
  float operator()(UINT row, UINT col) const { return m[row][col]; }
  D3DXMATRIX operator*(const D3DXMATRIX& b) const;
};

struct D3DXCOLOR {
  float r, g, b, a;
  D3DXCOLOR() = default;
  D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
  explicit D3DXCOLOR(D3DCOLOR c)
      : r(((c >> 16) & 255) / 255.f), g(((c >> 8) & 255) / 255.f), b((c & 255) / 255.f), a(((c >> 24) & 255) / 255.f) {}
  operator D3DCOLOR() const;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn, float zf);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp);
// Null when the matrix is singular.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM);

// ---- Images ----

#define D3DX_DEFAULT (static_cast<UINT>(-1))
#define D3DX_DEFAULT_NONPOW2 (static_cast<UINT>(-2))
#define D3DX_FROM_FILE (static_cast<UINT>(-3))
#define D3DFMT_FROM_FILE (static_cast<D3DFORMAT>(-3))

#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)
#define D3DX_FILTER_MIRROR_U (1 << 16)
#define D3DX_FILTER_MIRROR_V (2 << 16)
#define D3DX_FILTER_MIRROR_W (4 << 16)
#define D3DX_FILTER_MIRROR (7 << 16)
#define D3DX_FILTER_DITHER (1 << 19)
#define D3DX_FILTER_DITHER_DIFFUSION (2 << 19)
#define D3DX_FILTER_SRGB_IN (1 << 21)
#define D3DX_FILTER_SRGB_OUT (2 << 21)
#define D3DX_FILTER_SRGB (3 << 21)

#define D3DXERR_INVALIDDATA MAKE_HRESULT(1, 0x877, 2905)
#define D3DXERR_INVALIDMESH MAKE_HRESULT(1, 0x877, 2901)

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  D3DXIFF_HDR = 7,
  D3DXIFF_PFM = 8,
  D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

using LPD3DXFILL2D = void (*)(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2* pTexelSize,
                              LPVOID pData);
using LPD3DXFILL3D = void (*)(D3DXVECTOR4* pOut, const D3DXVECTOR3* pTexCoord, const D3DXVECTOR3* pTexelSize,
                              LPVOID pData);

// File names are Windows paths, resolved like every game file.
HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                UINT Size, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                                D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                IDirect3DCubeTexture9** ppCubeTexture);
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                   const RECT* pDestRect, IDirect3DSurface9* pSrcSurface,
                                   const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD Filter,
                                   D3DCOLOR ColorKey);
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                  const RECT* pDestRect, LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch,
                                  const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD Filter,
                                  D3DCOLOR ColorKey);
HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                 const RECT* pDestRect, LPCSTR pSrcFile, const RECT* pSrcRect, DWORD Filter,
                                 D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                        const RECT* pDestRect, LPCVOID pSrcData, UINT SrcDataSize,
                                        const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey,
                                        D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXSaveSurfaceToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect);
HRESULT D3DXSaveTextureToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DBaseTexture9* pSrcTexture,
                               const PALETTEENTRY* pSrcPalette);
HRESULT D3DXFillTexture(IDirect3DTexture9* pTexture, LPD3DXFILL2D pFunction, LPVOID pData);
HRESULT D3DXFillCubeTexture(IDirect3DCubeTexture9* pCubeTexture, LPD3DXFILL3D pFunction, LPVOID pData);

#define D3DXGetImageInfoFromFile D3DXGetImageInfoFromFileA
#define D3DXCreateTextureFromFileEx D3DXCreateTextureFromFileExA
#define D3DXCreateTextureFromFile D3DXCreateTextureFromFileA
#define D3DXLoadSurfaceFromFile D3DXLoadSurfaceFromFileA
#define D3DXSaveSurfaceToFile D3DXSaveSurfaceToFileA
#define D3DXSaveTextureToFile D3DXSaveTextureToFileA

// ---- Sprites ----

#define D3DXSPRITE_DONOTSAVESTATE (1 << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1 << 1)
#define D3DXSPRITE_OBJECTSPACE (1 << 2)
#define D3DXSPRITE_BILLBOARD (1 << 3)
#define D3DXSPRITE_ALPHABLEND (1 << 4)
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1 << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1 << 7)

// Draws textured quads in screen space (or object space) in batches; Begin/End bracket a batch,
// and unless D3DXSPRITE_DONOTSAVESTATE the device state is saved at Begin and restored at End.
struct ID3DXSprite : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetTransform(D3DXMATRIX* pTransform) = 0;
  virtual HRESULT SetTransform(const D3DXMATRIX* pTransform) = 0;
  virtual HRESULT SetWorldViewRH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
  virtual HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
  virtual HRESULT Begin(DWORD Flags) = 0;
  virtual HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                       const D3DXVECTOR3* pPosition, D3DCOLOR Color) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXSPRITE = ID3DXSprite*;
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);

// ---- Fonts ----

#ifndef DT_TOP
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#endif
#ifndef ANSI_CHARSET
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define CHINESEBIG5_CHARSET 136
#define GB2312_CHARSET 134
#endif
#ifndef OUT_DEFAULT_PRECIS
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_ONLY_PRECIS 7
#endif
#ifndef DEFAULT_QUALITY
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#endif
#ifndef DEFAULT_PITCH
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#endif
#ifndef FW_NORMAL
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#endif
#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

struct D3DXFONT_DESCA {
  INT Height;
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  CHAR FaceName[LF_FACESIZE];
};

// Text drawing with an installed font found through fontconfig by face name (Big5 names and
// CHINESEBIG5_CHARSET pick a CJK font). Strings are Big5 for the Big5 and default character
// sets and Latin-1 for ANSI; glyphs are cached in textures of the device.
struct ID3DXFont : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
  virtual HRESULT PreloadTextA(LPCSTR pString, INT Count) = 0;
  // Returns the height of the drawn text, 0 on failure. Count -1: up to the terminator.
  virtual INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                        D3DCOLOR Color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  // The font's device context, for GetTextExtentPoint32A below; valid while the font lives.
  virtual HDC GetDC() = 0;
};
using LPD3DXFONT = ID3DXFont*;
// The GDI measurement on a D3DX font's device context (the only contexts that measure text
// here): the advance width of the first c bytes of the string (Big5 or Latin-1, as the font
// draws them, line feeds not treated apart) and the font's line height. FALSE for any other
// context or without a string or size. Main thread only, like the fonts.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        ID3DXFont** ppFont);
#define D3DXCreateFont D3DXCreateFontA


// ---- Shaders and effects ----
//
// HLSL and shader assembly are not offered: D3DXCompileShader and D3DXAssembleShader fail with
// D3DERR_NOTAVAILABLE, and so does an effect whose text is not in the format below (an HLSL .fx
// file); the error buffer then says "programmable shaders are not available: ...".
//
// Effects are written in the stand-in's own wrapper format around GLSL, compiled on the GL
// context of the device:
//
//   @effect 1
//   @sampler renderMap MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Clamp AddressV=Clamp
//   @block quad
//   attribute vec4 POSITION;
//   attribute vec2 TEXCOORD0;
//   varying vec2 uv;
//   void main() { gl_Position = vec4(POSITION.xy, 0.5, 1.0); uv = TEXCOORD0; }
//   @block scale
//   uniform sampler2D renderMap;
//   uniform float weight;
//   varying vec2 uv;
//   void main() { gl_FragColor = texture2D(renderMap, uv) * weight; }
//   @technique ScaleBuffer
//   @pass quad scale
//
// - The text is read line by line (LF or CR LF). A line whose first non-blank character is "@"
//   is a directive; words are separated by blanks and directive names and sampler-state words
//   are compared without regard to case; block, technique and uniform names are case-sensitive
//   (letters, digits, "_", at most 63 characters).
// - "@effect 1" must be the first line that is not blank: it names the format and its version.
//   A text without it is not this format and is refused like HLSL (D3DERR_NOTAVAILABLE).
// - "@block name" opens a block of GLSL source: every following line up to the next directive
//   belongs to it. Outside a block only blank lines and "//" comment lines may stand.
// - "@technique name" starts a technique; "@pass vertex fragment" adds a pass to it, each word a
//   block name or several joined by "+" ("common+quad"), whose texts are put together in that
//   order to make the pass's vertex and fragment shader. "#version", when wanted, must begin the
//   first block of each.
// - "@sampler uniform State=Value ..." gives the sampler states used with the texture set on a
//   sampler uniform: MinFilter, MagFilter, MipFilter (None, Point, Linear, Anisotropic),
//   AddressU, AddressV, AddressW (Wrap, Mirror, Clamp, Border, MirrorOnce), MaxAnisotropy,
//   MaxMipLevel, BorderColor (numbers, decimal or 0x hex). A sampler without a line uses the
//   sampler states its stage has on the device. Sampler uniforms take texture stages 0, 1, ...
//   in the order of their @sampler lines, then the others in name order (at most 8); BeginPass
//   and CommitChanges put their textures on those stages.
// - Parameters are the active uniforms of the pass programs, by name (struct members as
//   "name.member", arrays by their name without "[0]"); names starting with "gl_" or "wq7_" are
//   reserved. Values are kept by the effect and sent at BeginPass and CommitChanges. A matrix
//   parameter holds the Direct3D matrix as given, so GLSL's "M * v" is Direct3D's "v * M";
//   arrays are packed tightly (float2 x 7 takes 14 floats by SetValue or SetFloatArray).
// - Vertex inputs are bound by the usage of the vertex declaration (or FVF) drawn with, through
//   attributes of these names: POSITION, NORMAL, COLOR0, COLOR1, TANGENT, BINORMAL,
//   TEXCOORD0 ... TEXCOORD7.
// - gl_Position is Direct3D's clip-space position (depth 0..w); the effect maps it to GL's.
// - Limits: text 1 MiB, lines 4096 bytes, 64 blocks, 32 techniques, 8 passes per technique,
//   16 sampler lines, 4 MiB of assembled pass sources. A malformed text fails with D3DXERR_INVALIDDATA and a GLSL compile or link
//   error with E_FAIL; the error buffer holds "effect(line): what" or the GL log.
//
// Begin saves the program and the textures and sampler states of the effect's stages and End
// puts them back, unless D3DXFX_DONOTSAVESTATE. OnLostDevice drops the textures of the default
// pool set on parameters (they do not survive Reset); other values survive the reset.

struct ID3DXBuffer : IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;
HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);

using D3DXHANDLE = LPCSTR;
struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};
struct ID3DXInclude;
using LPD3DXINCLUDE = ID3DXInclude*;
struct ID3DXEffectPool;
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

#define D3DXFX_DONOTSAVESTATE (1 << 0)
#define D3DXFX_DONOTSAVESHADERSTATE (1 << 1)
#define D3DXFX_DONOTSAVESAMPLERSTATE (1 << 2)

struct ID3DXConstantTable : IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
  virtual D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) = 0;
  virtual HRESULT SetDefaults(IDirect3DDevice9* pDevice) = 0;
  virtual HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) = 0;
  virtual HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, float f) = 0;
  virtual HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pf, UINT Count) = 0;
  virtual HRESULT SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) = 0;
  virtual HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) = 0;
};
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;

// Handles are the parameter's or technique's name as the effect keeps it: every method taking a
// handle also takes a name. A setter writes as many values as the parameter holds (a shorter
// write changes the leading ones) and converts between float, int and bool parameters; SetMatrix
// takes matrix parameters only, SetTexture sampler parameters only.
struct ID3DXEffect : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Null parent: a top-level parameter; otherwise a member of that struct parameter.
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR pName) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
  // The first technique is current until SetTechnique. *pPasses: its pass count.
  virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
  virtual HRESULT BeginPass(UINT Pass) = 0;
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE hParameter, float f) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE hParameter, const float* pf, UINT Count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
  virtual HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) = 0;
  virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  // Copies up to Bytes bytes of the parameter's value (32-bit words: floats, or ints for int and
  // bool parameters); D3DERR_INVALIDCALL for a texture parameter.
  virtual HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) = 0;
  // The current technique's handle.
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  // The technique of that index (0 ...), null past the last.
  virtual D3DXHANDLE GetTechnique(UINT Index) = 0;
};
using LPD3DXEFFECT = ID3DXEffect*;

// Refused: each sets *ppShader (and *ppConstantTable) to null, puts the refusal text in
// *ppErrorMsgs when asked for, and returns D3DERR_NOTAVAILABLE.
HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude,
                          LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable);
HRESULT D3DXAssembleShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude,
                           DWORD Flags, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs);
// An effect from text in the format above (SrcDataLen bytes) or from a file of it (a Windows
// path, resolved like every game file). Macros, include handlers, flags and pools are not used.
// Fails with D3DERR_NOTAVAILABLE when the device reports no pixel shaders (see
// D3D9SetProgrammableShaders) or the text is not in the format, and with D3DERR_NOTFOUND when
// the file cannot be opened; *ppEffect is null on failure and
// *ppCompilationErrors, when asked for, holds the reason (or null on success).
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors);
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, const D3DXMACRO* pDefines,
                                  LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors);
#define D3DXCreateEffectFromFile D3DXCreateEffectFromFileA
