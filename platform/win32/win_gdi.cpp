// GDI drawing on surface pixel memory.
#include "platform/win32/win_gdi.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Draws rectangle frames, lines and scaled bitmaps by writing straight into the pixel memory that
// an installed resolver reports for an HDC. FrameRect, LineTo and StretchDIBits ask Resolve for
// that memory and then set single pixels through PutPixel, which clips and converts the colour.
// Selected objects and the current position are kept per HDC in one shared map, so they can be set
// without pixels, but drawing fails until SetGdiDCResolver has run.
bool (*g_pfnResolver)(HDC, GdiDCPixels*) = nullptr;

enum class ObjectKind { Brush, Pen };
// HBRUSH and HPEN values both point to this struct, so kind is what lets SelectObject tell them
// apart.
struct GdiObject {
  ObjectKind kind;
  COLORREF color;
};

// The object pointers are borrowed. DeleteObject clears them here, and a context's entry appears
// the first time it is used.
struct DCState {
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  POINT position{0, 0};
};
std::map<HDC, DCState>& States() {
  static std::map<HDC, DCState> states;
  return states;
}

// Callers may pass coordinates outside the surface, since such pixels are dropped here.
void PutPixel(const GdiDCPixels& p, int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= p.nWidth || y >= p.nHeight) return;
  BYTE* row = static_cast<BYTE*>(p.pBits) + static_cast<size_t>(y) * p.nPitch;
  int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (p.nBitsPerPixel == 32) {
    // COLORREF keeps red in its low byte, so the channels are reordered: RGB(255, 128, 0) becomes
    // 0xFFFF8000.
    DWORD v = 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
    std::memcpy(row + x * 4, &v, 4);
  } else {
    // The low bits of each channel are dropped to fit. Pure red becomes 0xF800 in 5-6-5 and 0x7C00
    // in 5-5-5.
    WORD v = p.nIs565 ? static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                      : static_cast<WORD>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    std::memcpy(row + x * 2, &v, 2);
  }
}

bool Resolve(HDC dc, GdiDCPixels* pixels) { return dc && g_pfnResolver && g_pfnResolver(dc, pixels); }

}  // namespace

void SetGdiDCResolver(bool (*resolver)(HDC, GdiDCPixels*)) { g_pfnResolver = resolver; }

HBRUSH CreateSolidBrush(COLORREF color) { return reinterpret_cast<HBRUSH>(new GdiObject{ObjectKind::Brush, color}); }

HPEN CreatePen(int /*style*/, int /*width*/, COLORREF color) {
  return reinterpret_cast<HPEN>(new GdiObject{ObjectKind::Pen, color});
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  DCState& state = States()[dc];
  // A reference, so the swap below writes into the stored state.
  HGDIOBJ& slot = static_cast<GdiObject*>(object)->kind == ObjectKind::Brush ? state.brush : state.pen;
  HGDIOBJ previous = slot;
  slot = object;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  // Every context lets go of the object before it is freed; otherwise LineTo would read a dangling
  // pen.
  for (auto& [dc, state] : States()) {
    if (state.brush == object) state.brush = nullptr;
    if (state.pen == object) state.pen = nullptr;
  }
  delete static_cast<GdiObject*>(object);
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  GdiDCPixels p{};
  if (!rect || !brush || !Resolve(dc, &p)) return 0;
  // An empty rectangle counts as success with nothing drawn.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  COLORREF c = reinterpret_cast<GdiObject*>(brush)->color;
  for (int x = rect->left; x < rect->right; ++x) {
    PutPixel(p, x, rect->top, c);
    // Right and bottom are exclusive: a rectangle 0, 0, 4, 3 touches columns 0 to 3 and rows 0 to
    // 2.
    PutPixel(p, x, rect->bottom - 1, c);
  }
  for (int y = rect->top; y < rect->bottom; ++y) {
    PutPixel(p, rect->left, y, c);
    PutPixel(p, rect->right - 1, y, c);
  }
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  if (!dc) return FALSE;
  DCState& state = States()[dc];
  if (previous) *previous = state.position;
  state.position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  GdiDCPixels p{};
  if (!Resolve(dc, &p)) return FALSE;
  DCState& state = States()[dc];
  COLORREF c = state.pen ? static_cast<GdiObject*>(state.pen)->color : 0;
  int x0 = state.position.x, y0 = state.position.y;
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  // Bresenham's error term, with dy kept negative. From (0,0) to (3,1) it starts at 2 and the loop
  // plots (0,0), (1,0) and (2,1).
  int error = dx + dy;
  while (x0 != x || y0 != y) {
    PutPixel(p, x0, y0, c);
    int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
  state.position = POINT{x, y};
  return TRUE;
}

int SetStretchBltMode(HDC dc, int /*mode*/) { return dc ? COLORONCOLOR : 0; }

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT /*usage*/, DWORD /*rop*/) {
  GdiDCPixels p{};
  if (!bits || !info || !Resolve(dc, &p)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biCompression != BI_RGB || (bpp != 16 && bpp != 24 && bpp != 32) || h.biWidth <= 0 || h.biHeight == 0)
    return 0;
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool topDown = h.biHeight < 0;
  // Rounds a row up to four bytes: 3 pixels of 24 bits take 9 bytes, so the stride is 12.
  const size_t stride = (static_cast<size_t>(width) * bpp / 8 + 3) & ~static_cast<size_t>(3);
  const BYTE* base = static_cast<const BYTE*>(bits);
  for (int dy = 0; dy < destHeight; ++dy) {
    int ty = yDest + dy;
    if (ty < 0 || ty >= p.nHeight) continue;
    // Scales in 64 bits so the product cannot overflow. Two source rows over four target rows give
    // 0, 0, 1, 1.
    int sy = ySrc + static_cast<int>(static_cast<long long>(dy) * srcHeight / destHeight);
    if (sy < 0 || sy >= height) continue;
    // A positive biHeight means the bottom row is stored first, so the row index is mirrored.
    const BYTE* row = base + stride * static_cast<size_t>(topDown ? sy : height - 1 - sy);
    for (int dx = 0; dx < destWidth; ++dx) {
      int tx = xDest + dx;
      if (tx < 0 || tx >= p.nWidth) continue;
      int sx = xSrc + static_cast<int>(static_cast<long long>(dx) * srcWidth / destWidth);
      if (sx < 0 || sx >= width) continue;
      COLORREF c;
      if (bpp == 16) {
        WORD v;
        std::memcpy(&v, row + sx * 2, 2);
        // 5-bit fields widen to 8 bits by repeating their top bits, so 31 becomes 255.
        auto widen = [](int f) { return f << 3 | f >> 2; };
        c = RGB(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
      } else {
        const BYTE* px = row + static_cast<size_t>(sx) * (bpp / 8);
        // DIB pixels are stored blue, green, red.
        c = RGB(px[2], px[1], px[0]);
      }
      PutPixel(p, tx, ty, c);
    }
  }
  return destHeight;
}
