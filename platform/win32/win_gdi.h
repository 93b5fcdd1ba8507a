// The few GDI calls the 2D library makes on a surface's device context: solid brushes and
// pens, FrameRect, MoveToEx/LineTo and StretchDIBits. A device context here is only the pixel
// memory of a locked surface: the Direct3D stand-in hands out the HDC, and a resolver set by
// the library that uses both turns it into pixels. Single thread.
#pragma once

#include "platform/win32/win_types.h"

// Pixel memory behind a device context: 16-bit 5-6-5 or 5-5-5, or 32-bit X8R8G8B8.
struct GdiDCPixels {
  void* pBits;
  int nPitch;
  int nWidth;
  int nHeight;
  int nBitsPerPixel;  // 16 or 32
  int nIs565;         // for 16 bits: 1 = 5-6-5, 0 = 5-5-5
};
// Installs the function that gives the pixels of a device context (false: not a surface DC).
void SetGdiDCResolver(bool (*resolver)(HDC dc, GdiDCPixels* pixels));

#define PS_SOLID 0
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define SRCCOPY 0x00CC0020u
#define COLORONCOLOR 3
#define GDI_ERROR 0xFFFFFFFFu

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: top-down rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
// Selects a brush or a pen into the context; returns the one selected before (null at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// One-pixel frame of rect in the brush's colour.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// A line in the selected pen's colour from the current position, without its end point.
BOOL LineTo(HDC dc, int x, int y);
int SetStretchBltMode(HDC dc, int mode);
// Draws an uncompressed 16-bit (5-5-5), 24-bit or 32-bit DIB (rows padded to four bytes),
// scaled nearest-neighbour from the source rectangle to the destination rectangle and clipped
// to the context. Returns the rows drawn, or 0.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
