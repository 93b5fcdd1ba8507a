// Surface creation, locks, blits, fills, GDI drawing, colour effects and copies to memory.
#include "base/gfx/surface_ops.h"

#include <cstring>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/gfx/blit16.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/dx_error.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "platform/win32/win_gdi.h"

bool ResolveSurfaceDC(HDC dc, GdiDCPixels* pixels) {
  D3D9DCPixels p{};
  if (!D3D9GetDCPixels(dc, &p)) return false;
  pixels->pBits = p.pBits;
  pixels->nPitch = p.Pitch;
  pixels->nWidth = static_cast<int>(p.Width);
  pixels->nHeight = static_cast<int>(p.Height);
  bool wide = p.Format == D3DFMT_A8R8G8B8 || p.Format == D3DFMT_X8R8G8B8;
  pixels->nBitsPerPixel = wide ? 32 : 16;
  pixels->nIs565 = p.Format == D3DFMT_R5G6B5 ? 1 : 0;
  return true;
}

namespace {

constexpr const char* kSurfaceOpsSource = "_qkddx";

bool SurfaceDC(CQKSurface* surface, HDC* dc) {
  SetGdiDCResolver(ResolveSurfaceDC);
  return SUCCEEDED(surface->GetDC(dc));
}

int BytesPerPixel(CQKSurface* surface) {
  D3DSURFACE_DESC desc{};
  if (!surface->GetSurface() || FAILED(surface->GetSurface()->GetDesc(&desc))) return 2;
  return desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8 ? 4 : 2;
}

CQKSurface* CreateTracked(int width, int height, int noRetry, int useColorKey, int kind, const char* file, int line) {
  CQKGraphics* graphics = GetQKGraphics();
  if (!graphics) return nullptr;
  QKSizeRecord size{height, width};
  for (int attempt = 0; attempt < (noRetry ? 1 : 2); ++attempt) {
    CQKSurface* surface = nullptr;
    HRESULT hr = graphics->CreateSurface(&size, &surface, kind, 0, nullptr);
    if (SUCCEEDED(hr) && surface) {
      if (useColorKey) surface->SetColorKey(GetColorKey());
      // A 32-bit surface is counted at its real size.
      TrackSurface(surface, width * height * (kind == QK_SURFACE_32BIT ? 4 : 2), file, line);
      return surface;
    }
    if (surface) surface->Release();
  }
  return nullptr;
}

// Walks every 16-bit pixel of a whole surface between lock and unlock; false when the lock
// fails.
template <typename Op>
bool ForEachPixel(CQKSurface* surface, Op op) {
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, nullptr)) return false;
  for (int y = 0; y < d.nHeight; ++y) {
    WORD* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch);
    op(row, d.nWidth);
  }
  surface->Unlock();
  return true;
}


// The percent change of GreySurface and BrightenSurface.
inline int ChangeByPercent(int c, int percent) { return percent ? Clamp255(c + c * percent / 100) : c; }

}  // namespace

CQKSurface* CreateTrackedSurface(int width, int height, int noRetry, int useColorKey, int /*spare*/, const char* file,
                                 int line) {
  return CreateTracked(width, height, noRetry, useColorKey, QK_SURFACE_16BIT, file, line);
}

CQKSurface* CreateTrackedSurfaceEx(int width, int height, int noRetry, int useColorKey, int /*spare*/,
                                   const char* file, int line) {
  return CreateTracked(width, height, noRetry, useColorKey, QK_SURFACE_32BIT, file, line);
}

void ReleaseTrackedSurface(CQKSurface* surface) {
  if (!surface) return;
  UntrackSurface(surface);
  surface->Release();
}

int GetSurfaceSize(CQKSurface* surface, int* width, int* height) {
  if (!surface) return 0;
  QKSurfaceDesc d{};
  surface->GetSurfaceDesc(&d);
  *width = d.nWidth;
  *height = d.nHeight;
  return 1;
}

int LockSurface(CQKSurface* surface, QKSurfaceDesc* description, RECT* rect) {
  if (!surface) return 0;
  std::memset(description, 0, sizeof *description);
  return SUCCEEDED(surface->Lock(rect, description, D3DLOCK_NOSYSLOCK)) ? 1 : 0;
}

int LockSurfaceBits(CQKSurface* surface, void** bits) {
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, nullptr)) return 0;
  *bits = d.pBits;
  return 1;
}

int GetSurfacePixel(CQKSurface* surface, int x, int y, WORD* pixel, int failOnColorKey) {
  RECT one{x, y, x + 1, y + 1};
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, &one)) return 0;
  WORD value;
  std::memcpy(&value, d.pBits, 2);
  surface->Unlock();
  if (failOnColorKey && value == GetColorKey()) return 0;
  *pixel = value;
  return 1;
}

int GetSurfacePixelEx(CQKSurface* surface, int x, int y, DWORD* pixel, int failOnColorKey) {
  RECT one{x, y, x + 1, y + 1};
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, &one)) return 0;
  const BYTE* p = static_cast<const BYTE*>(d.pBits);
  // Three bytes only where the surface has them (a 16-bit pixel has two).
  bool three = GetScreenBitDepth() == 24 && BytesPerPixel(surface) >= 3;
  DWORD value = three ? static_cast<DWORD>(p[0] | p[1] << 8 | p[2] << 16) : static_cast<DWORD>(p[0] | p[1] << 8);
  surface->Unlock();
  if (failOnColorKey && value == GetColorKey()) return 0;
  *pixel = value;
  return 1;
}

int CopySurface(CQKSurface* source, CQKSurface* destination) {
  if (!source || !destination) return 0;
  return SUCCEEDED(destination->BltFast(0, 0, source, nullptr, 0)) ? 1 : 0;
}

int BltSurface(CQKSurface* source, CQKSurface* destination, int x, int y, int useColorKey) {
  if (!source || !destination) return 0;
  RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
  return SUCCEEDED(destination->BltFast(x, y, source, &whole, useColorKey)) ? 1 : 0;
}

int BltFastSurface(CQKSurface* source, RECT sourceRect, CQKSurface* destination, int x, int y, int useColorKey) {
  if (!source || !destination) return 0;
  return SUCCEEDED(destination->BltFast(x, y, source, &sourceRect, useColorKey)) ? 1 : 0;
}

int BltSurfaceRect(CQKSurface* source, CQKSurface* destination, RECT* sourceRect, int x, int y, int useColorKey) {
  if (!source || !destination) return 0;
  return SUCCEEDED(destination->BltFast(x < 0 ? 0 : x, y < 0 ? 0 : y, source, sourceRect, useColorKey)) ? 1 : 0;
}

int CopySurfaceWindow(CQKSurface* source, int x, int y, CQKSurface* destination, int useColorKey) {
  if (!source || !destination) return 0;
  RECT window{x, y, x + destination->GetWidth(), y + destination->GetHeight()};
  if (window.right > source->GetWidth()) window.right = source->GetWidth();
  if (window.bottom > source->GetHeight()) window.bottom = source->GetHeight();
  return SUCCEEDED(destination->BltFast(0, 0, source, &window, useColorKey)) ? 1 : 0;
}

int StretchCopySurface(CQKSurface* source, CQKSurface* destination) {
  if (!source || !destination) return 0;
  RECT from{0, 0, source->GetWidth(), source->GetHeight()};
  RECT to{0, 0, destination->GetWidth(), destination->GetHeight()};
  return SUCCEEDED(destination->Blt(&to, source, &from, 0, 0)) ? 1 : 0;
}

int BltSurfaceRects(CQKSurface* source, CQKSurface* destination, RECT* sourceRect, RECT* destinationRect,
                    int useColorKey) {
  if (!source || !destination) return 0;
  return SUCCEEDED(destination->Blt(destinationRect, source, sourceRect, useColorKey, 0)) ? 1 : 0;
}

namespace {

template <typename Fill>
int FillRect(CQKSurface* surface, RECT* rect, bool clip, Fill fill) {
  if (!surface || !surface->GetSurface()) return 0;
  D3DSURFACE_DESC desc{};
  surface->GetSurface()->GetDesc(&desc);
  int width = static_cast<int>(desc.Width), height = static_cast<int>(desc.Height);
  RECT whole{0, 0, width, height};
  if (rect && clip) {
    if (rect->left < 0) rect->left = 0;
    if (rect->top < 0) rect->top = 0;
    if (rect->right > width) rect->right = width;
    if (rect->bottom > height) rect->bottom = height;
  }
  RECT area = rect ? *rect : whole;
  if (area.right <= area.left || area.bottom <= area.top) return 0;
  QKSurfaceDesc d{};
  HRESULT hr = surface->Lock(&area, &d, D3DLOCK_NOSYSLOCK);
  if (FAILED(hr)) {
    DXErrorMessageBox("Lock() in the FillSurfaceRect()", hr, kSurfaceOpsSource, __LINE__);
    return 0;
  }
  // The lock has clamped area into the surface.
  fill(static_cast<BYTE*>(d.pBits), d.nPitch, area.right - area.left, area.bottom - area.top);
  surface->Unlock();
  return 1;
}

}  // namespace

int FillSurfaceRect(CQKSurface* surface, RECT* rect, WORD color) {
  return FillRect(surface, rect, true,
                  [color](BYTE* bits, int pitch, int w, int h) { Fill16(bits, pitch, w, h, color); });
}

int FillSurfaceRect32(CQKSurface* surface, RECT* rect, DWORD color) {
  // Four-byte pixels only where the surface has them.
  if (!surface || BytesPerPixel(surface) != 4) return 0;
  return FillRect(surface, rect, false,
                  [color](BYTE* bits, int pitch, int w, int h) { Fill32(bits, pitch, w, h, color); });
}

int FillSurfaceColor(CQKSurface* surface, const WORD* color) {
  return FillSurfaceRect(surface, nullptr, color ? *color : GetColorKey());
}

int DrawSurfaceFrame(CQKSurface* surface, RECT* rect, COLORREF color) {
  HDC dc = nullptr;
  if (!surface || !rect || !SurfaceDC(surface, &dc)) return 0;
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) {
    surface->ReleaseDC(dc);
    return 0;
  }
  HGDIOBJ previous = SelectObject(dc, brush);
  FrameRect(dc, rect, brush);
  SelectObject(dc, previous);
  DeleteObject(brush);
  surface->ReleaseDC(dc);
  return 1;
}

int DrawSurfaceLine(CQKSurface* surface, int x1, int y1, int x2, int y2, COLORREF color) {
  HDC dc = nullptr;
  if (!surface || !SurfaceDC(surface, &dc)) return 0;
  HPEN pen = CreatePen(PS_SOLID, 0, color);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, previous);
  DeleteObject(pen);
  surface->ReleaseDC(dc);
  return 1;
}

namespace {

HRESULT DrawBits(int x, int y, int width, int height, const void* bits, CQKSurface* surface, int bitsPerPixel) {
  if (!surface || !bits || width <= 0 || height <= 0) return E_FAIL;
  HDC dc = nullptr;
  SetGdiDCResolver(ResolveSurfaceDC);
  HRESULT hr = surface->GetDC(&dc);
  if (FAILED(hr)) return hr;
  DrawPackedBitsToDC(dc, x, y, width, height, bits, bitsPerPixel);
  return surface->ReleaseDC(dc);
}

}  // namespace

void DrawPackedBitsToDC(HDC dc, int x, int y, int width, int height, const void* bits, int bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiColors[0] = RGBQUAD{255, 255, 255, 0};
  // The library's pictures have rows without gaps, DIB rows are padded to four bytes: rows
  // that are not a multiple of four bytes go through a padded copy rather than being read
  // skewed and past the buffer's end.
  const size_t rowBytes = static_cast<size_t>(width) * (bitsPerPixel / 8);
  const size_t stride = (rowBytes + 3) & ~static_cast<size_t>(3);
  const void* dib = bits;
  std::vector<BYTE> padded;
  if (stride != rowBytes) {
    padded.resize(stride * height);
    for (int row = 0; row < height; ++row)
      std::memcpy(&padded[stride * row], static_cast<const BYTE*>(bits) + rowBytes * row, rowBytes);
    dib = padded.data();
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, width, height, 0, 0, width, height, dib, &info, DIB_RGB_COLORS, SRCCOPY);
}

HRESULT DrawBitsToSurface(int width, int height, const void* bits, CQKSurface* surface) {
  return DrawBits(0, 0, width, height, bits, surface, GetScreenBitDepth());
}

HRESULT DrawBits24ToSurface(int width, int height, const void* bits, CQKSurface* surface) {
  return DrawBits(0, 0, width, height, bits, surface, 24);
}

HRESULT DrawBitsToSurfaceAt(int x, int y, int width, int height, const void* bits, CQKSurface* surface) {
  return DrawBits(x, y, width, height, bits, surface, GetScreenBitDepth());
}

HRESULT DrawBits24ToSurfaceAt(int x, int y, int width, int height, const void* bits, CQKSurface* surface) {
  return DrawBits(x, y, width, height, bits, surface, 24);
}

void MixSurfaceColor(CQKSurface* surface, int skipColorKey, int r, int g, int b, int level) {
  if (!surface) return;
  int is565 = GetDisplayPixelMode() != 0;
  WORD key = GetColorKey();
  ForEachPixel(surface, [&](WORD* row, int width) {
    if (!skipColorKey) {
      MixLineColor(row, width, r, g, b, is565, level);
      return;
    }
    for (int x = 0; x < width; ++x)
      if (row[x] != key) MixPixelColor(&row[x], r, g, b, is565, level);
  });
}

int CreateTintSurface() {
  ReleaseTintSurface();
  CQKSurface* tint = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 1, 0, 0, kSurfaceOpsSource, __LINE__);
  if (!tint) return 0;
  g_ScreenState.pTintSurface = tint;
  FillSurfaceRect(tint, nullptr, 0xF70E);
  return 1;
}

void ReleaseTintSurface() {
  if (!g_ScreenState.pTintSurface) return;
  ReleaseTrackedSurface(g_ScreenState.pTintSurface);
  g_ScreenState.pTintSurface = nullptr;
}

HRESULT SepiaTintSurface(CQKSurface* surface, int skipColorKey) {
  if (!CreateTintSurface()) return 0;
  if (!surface) return 1;
  QKSurfaceDesc d{};
  HRESULT hr = surface->Lock(nullptr, &d, D3DLOCK_NOSYSLOCK);
  if (FAILED(hr)) return hr;
  int is565 = GetDisplayPixelMode() != 0;
  WORD key = GetColorKey();
  for (int y = 0; y < d.nHeight; ++y) {
    WORD* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch);
    if (!skipColorKey) {
      MixLineColor(row, d.nWidth, 178, 90, 54, is565, 70);
      continue;
    }
    for (int x = 0; x < d.nWidth; ++x)
      if (row[x] != key) MixPixelColor(&row[x], 178, 90, 54, is565, 70);
  }
  return surface->Unlock();
}

namespace {

void RecolourSurface(CQKSurface* surface, int percent, int skipColorKey, bool grey) {
  if (!surface) return;
  int is565 = GetDisplayPixelMode() != 0;
  WORD key = GetColorKey();
  ForEachPixel(surface, [&](WORD* row, int width) {
    for (int x = 0; x < width; ++x) {
      WORD p = row[x];
      if (skipColorKey && p == key) continue;
      int r = Red8(p, is565), g = Green8(p, is565), b = Blue8(p);
      r = ChangeByPercent(r, percent);
      g = ChangeByPercent(g, percent);
      b = ChangeByPercent(b, percent);
      if (grey) r = g = b = (r + g + b) / 3;
      row[x] = PackRGB16(r, g, b, is565);
    }
  });
}

}  // namespace

void GreySurface(CQKSurface* surface, int percent, int skipColorKey) {
  RecolourSurface(surface, percent, skipColorKey, true);
}

void BrightenSurface(CQKSurface* surface, int percent, int skipColorKey) {
  RecolourSurface(surface, percent, skipColorKey, false);
}

void SaturateSurfaceRed(CQKSurface* surface) {
  if (!surface) return;
  WORD red = GetDisplayPixelMode() == PIXEL_MODE_565 ? 0xF800 : 0x7C00;
  ForEachPixel(surface, [red](WORD* row, int width) {
    // Pairs of pixels; the last pixel of an odd row stays as it is.
    for (int x = 0; x + 2 <= width; x += 2) {
      row[x] |= red;
      row[x + 1] |= red;
    }
  });
}

namespace {

BYTE* CopyRect(CQKSurface* surface, RECT rect, bool convert) {
  if (!surface) return nullptr;
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, nullptr)) return nullptr;
  // The rectangle must lie inside the surface: nothing is read outside it.
  if (rect.left < 0 || rect.top < 0 || rect.right > d.nWidth || rect.bottom > d.nHeight ||
      rect.right <= rect.left || rect.bottom <= rect.top) {
    surface->Unlock();
    return nullptr;
  }
  int pixelSize = GetScreenBitDepth() == 24 ? 3 : 2;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  size_t rowBytes = static_cast<size_t>(width) * pixelSize;
  BYTE* buffer = static_cast<BYTE*>(AllocateMemory(rowBytes * height, 1, kSurfaceOpsSource, __LINE__));
  if (!buffer) {
    surface->Unlock();
    return nullptr;
  }
  int surfacePixel = BytesPerPixel(surface);
  // Bytes a row has in the surface from the rectangle's left edge to its right edge.
  size_t available = static_cast<size_t>(d.nWidth - rect.left) * surfacePixel;
  for (int y = 0; y < height; ++y) {
    const BYTE* from = static_cast<const BYTE*>(d.pBits) + static_cast<size_t>(rect.top + y) * d.nPitch +
                       static_cast<size_t>(rect.left) * surfacePixel;
    size_t take = rowBytes < available ? rowBytes : available;
    std::memcpy(buffer + rowBytes * y, from, take);
    if (take < rowBytes) std::memset(buffer + rowBytes * y + take, 0, rowBytes - take);
  }
  if (convert && pixelSize == 2 && GetDisplayPixelMode() == PIXEL_MODE_565)
    Convert565To555Image(reinterpret_cast<WORD*>(buffer), width, height);
  surface->Unlock();
  return buffer;
}

}  // namespace

BYTE* CopySurfaceToBuffer(CQKSurface* surface) {
  if (!surface) return nullptr;
  return CopyRect(surface, RECT{0, 0, surface->GetWidth(), surface->GetHeight()}, true);
}

BYTE* CopySurfaceRectToBuffer(CQKSurface* surface, int left, int top, int right, int bottom) {
  return CopyRect(surface, RECT{left, top, right, bottom}, false);
}

int PrepareFitSurface(CQKSurface* surface, int /*spare*/, int left, int top, int right, int bottom, int percent,
                      int align) {
  FillSurfaceColor(surface, nullptr);
  int width = 0, height = 0;
  if (!GetSurfaceSize(surface, &width, &height) || width < 1 || height < 1) return 0;
  if (right <= left || bottom <= top) return 0;
  int p = FitScalePercent(right - left, bottom - top, width, height, percent);
  if (p < 1) return 0;
  RECT placed{};
  return PlaceScaledRect(width, height, p, align, left, top, right, bottom, &placed);
}
