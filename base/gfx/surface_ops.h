// Surface operations of the screen layer: tracked surface creation and release, locks and pixel
// reads, blits, fills, GDI frames, lines and DIB copies, whole-surface colour effects (tint,
// sepia, grey, brighten, red saturation), copies of surface pixels into memory, and the area
// tint and blend blitters. Called by the game's field, menus, shop, fonts, icons and
// screenshots; colour key, pixel mode and screen size come from the screen layer.
#pragma once

#include "base/gfx/qk_surface.h"
#include "platform/win32/win_gdi.h"
#include "platform/win32/win_types.h"

// The GDI stand-in's way to a Direct3D surface's pixels (its device context from GetDC);
// installed with SetGdiDCResolver before GDI draws on a surface's device context.
bool ResolveSurfaceDC(HDC dc, GdiDCPixels* pixels);
// Draws a top-down width x height picture of 16 (5-5-5) or 24 (B, G, R) bits per pixel, rows
// packed without gaps, at (x, y) of a device context with StretchDIBits.
void DrawPackedBitsToDC(HDC dc, int x, int y, int width, int height, const void* bits, int bitsPerPixel);

// A width x height 16-bit surface (kind 0), or 32-bit (Ex), registered with the surface
// tracker under the caller's file and line. noRetry 0 tries a failed creation once more;
// useColorKey gives it the screen colour key. Null on failure.
CQKSurface* CreateTrackedSurface(int width, int height, int noRetry, int useColorKey, int spare, const char* file,
                                 int line);
CQKSurface* CreateTrackedSurfaceEx(int width, int height, int noRetry, int useColorKey, int spare, const char* file,
                                   int line);
void ReleaseTrackedSurface(CQKSurface* surface);

int GetSurfaceSize(CQKSurface* surface, int* width, int* height);
// Clears the description and locks rect (null: whole) without a system lock; 1 or 0. The
// caller unlocks with CQKSurface::Unlock.
int LockSurface(CQKSurface* surface, QKSurfaceDesc* description, RECT* rect);
int LockSurfaceBits(CQKSurface* surface, void** bits);
// Reads the 16-bit pixel at (x, y); with failOnColorKey a key pixel gives 0 and pixel stays.
int GetSurfacePixel(CQKSurface* surface, int x, int y, WORD* pixel, int failOnColorKey);
// The same, reading three bytes when the screen bit depth is 24.
int GetSurfacePixelEx(CQKSurface* surface, int x, int y, DWORD* pixel, int failOnColorKey);

// Blits: 1 when the underlying blit succeeds, 0 otherwise or for a null surface.
int CopySurface(CQKSurface* source, CQKSurface* destination);
int BltSurface(CQKSurface* source, CQKSurface* destination, int x, int y, int useColorKey);
int BltFastSurface(CQKSurface* source, RECT sourceRect, CQKSurface* destination, int x, int y, int useColorKey);
// A negative x or y counts as 0.
int BltSurfaceRect(CQKSurface* source, CQKSurface* destination, RECT* sourceRect, int x, int y, int useColorKey);
// The window of the source at (x, y) as large as the destination (cut at the source's edges)
// to (0, 0).
int CopySurfaceWindow(CQKSurface* source, int x, int y, CQKSurface* destination, int useColorKey);
int StretchCopySurface(CQKSurface* source, CQKSurface* destination);
int BltSurfaceRects(CQKSurface* source, CQKSurface* destination, RECT* sourceRect, RECT* destinationRect,
                    int useColorKey);

// Fills rect (clipped in place; null: whole surface) with a 16-bit value; 0 for an empty rect.
int FillSurfaceRect(CQKSurface* surface, RECT* rect, WORD color);
// The same with a 32-bit value on a 32-bit surface (0 for a 16-bit one).
int FillSurfaceRect32(CQKSurface* surface, RECT* rect, DWORD color);
// Whole surface with *color, or with the screen colour key when color is null.
int FillSurfaceColor(CQKSurface* surface, const WORD* color);

// GDI drawing through the surface's device context; colours are 0x00BBGGRR.
int DrawSurfaceFrame(CQKSurface* surface, RECT* rect, COLORREF color);
int DrawSurfaceLine(CQKSurface* surface, int x1, int y1, int x2, int y2, COLORREF color);
// A top-down buffer of width x height pixels (screen bit depth per pixel: 16-bit pixels read
// as 5-5-5; or 24-bit B, G, R) at (0, 0) or (x, y). Rows are packed without gaps.
HRESULT DrawBitsToSurface(int width, int height, const void* bits, CQKSurface* surface);
HRESULT DrawBits24ToSurface(int width, int height, const void* bits, CQKSurface* surface);
HRESULT DrawBitsToSurfaceAt(int x, int y, int width, int height, const void* bits, CQKSurface* surface);
HRESULT DrawBits24ToSurfaceAt(int x, int y, int width, int height, const void* bits, CQKSurface* surface);

// Whole-surface effects (5-5-5 in pixel mode 0, else 5-6-5); skipColorKey leaves key pixels.
void MixSurfaceColor(CQKSurface* surface, int skipColorKey, int r, int g, int b, int level);
// Sepia: MixSurfaceColor towards (178, 90, 54) at 70 after making sure the tint surface exists
// (0 when it cannot be made). A null surface only makes sure of the tint surface and returns 1;
// otherwise the result of the unlock, or the failed lock's result.
HRESULT SepiaTintSurface(CQKSurface* surface, int skipColorKey);
int CreateTintSurface();
void ReleaseTintSurface();
void GreySurface(CQKSurface* surface, int percent, int skipColorKey);
void BrightenSurface(CQKSurface* surface, int percent, int skipColorKey);
void SaturateSurfaceRed(CQKSurface* surface);

// New tracked buffers of the surface's pixels (3 bytes each when the screen bit depth is 24,
// else 2; a 5-6-5 screen's pixels come back as 5-5-5); null on failure. Free with FreeMemory.
BYTE* CopySurfaceToBuffer(CQKSurface* surface);
// The rectangle's pixels, no conversion; null when the rectangle is empty or leaves the surface.
BYTE* CopySurfaceRectToBuffer(CQKSurface* surface, int left, int top, int right, int bottom);

// Fills the surface with the colour key and reports whether the rectangle, scaled to fit by
// percent, can be placed in it by align.
int PrepareFitSurface(CQKSurface* surface, int spare, int left, int top, int right, int bottom, int percent, int align);

// Area blitters (tint = 0x00BBGGRR); each returns 1, or 0 when a lock fails. Source pixels
// equal to the screen colour key leave the destination unchanged (TintSurfaceCopy copies them).
int TintSurfaceCopy(CQKSurface* source, CQKSurface* destination, int width, int height, COLORREF tint, int level);
int TintSurfaceRegion(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom, int x,
                      int y, COLORREF tint, int level);
int TintMaskedPixels(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int stride, int left, int top,
                     int right, int bottom, int x, int y, COLORREF tint, int level);
int TintPlanarPixels(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                     const BYTE* alpha, int stride, int left, int top, int right, int bottom, int x, int y,
                     COLORREF tint, int level);
int TintBlendSurfaceRegion(CQKSurface* destination, CQKSurface* source, int left, int top, int right, int bottom,
                           int x, int y, COLORREF tint, int level, int opacity);
int TintBlendMaskedPixels(CQKSurface* destination, const WORD* pixels, const BYTE* mask, int stride, int left,
                          int top, int right, int bottom, int x, int y, COLORREF tint, int level, int opacity);
int TintBlendPlanarPixels(CQKSurface* destination, const BYTE* red, const BYTE* green, const BYTE* blue,
                          const BYTE* alpha, int stride, int left, int top, int right, int bottom, int x, int y,
                          COLORREF tint, int level, int opacity);
