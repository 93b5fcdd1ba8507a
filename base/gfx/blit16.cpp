// Row kernels of the blits and fills. The keyed copy runs on every sprite of every frame, so
// it works on eight pixels at a time where SSE2 is there (every x86-64).
#include "base/gfx/blit16.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies and fills rectangles of pixels one row at a time, stepping the row pointers by signed
// byte pitches. KeyedCopy16 hands each row to KeyedRow, which takes sixteen pixels per step under
// SSE2 and finishes the rest singly, so a width of 37 makes two steps and five single pixels. The
// functions share no state and check neither pointers nor pitches, so the caller must keep the
// whole rectangle addressable during the call. A zero or negative height writes nothing.
inline void KeyedRow(WORD* d, const WORD* s, int width, WORD key) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  // The bound keeps a full sixteen-pixel load and store inside the row; narrower rows go straight
  // to the scalar loop.
  for (; x + 16 <= width; x += 16) {
    __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 8));
    __m128i m0 = _mm_cmpeq_epi16(s0, k);
    __m128i m1 = _mm_cmpeq_epi16(s1, k);
    int keyed = _mm_movemask_epi8(_mm_or_si128(m0, m1));
    if (keyed == 0) {
      // No key pixel among the sixteen: a plain store, without reading the destination.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), s0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 8), s1);
      continue;
    }
    __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x + 8));
    // Lane select: a mask lane is all ones where the source equals the key, so that lane keeps the
    // destination, and the others take the source.
    d0 = _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0));
    d1 = _mm_or_si128(_mm_and_si128(m1, d1), _mm_andnot_si128(m1, s1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), d0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 8), d1);
  }
#endif
  for (; x < width; ++x) {
    WORD v = s[x];
    if (v != key) d[x] = v;
  }
}

}  // namespace

void KeyedCopy16(BYTE* destination, int destinationPitch, const BYTE* source, int sourcePitch, int width,
                 int height, WORD key) {
  if (width <= 0) return;
  for (int y = 0; y < height; ++y, destination += destinationPitch, source += sourcePitch)
    KeyedRow(reinterpret_cast<WORD*>(destination), reinterpret_cast<const WORD*>(source), width, key);
}

void CopyRows(BYTE* destination, int destinationPitch, const BYTE* source, int sourcePitch, int width, int height,
              int bytesPerPixel) {
  // A negative width would become a huge byte count in the size_t conversion below.
  if (width <= 0) return;
  size_t bytes = static_cast<size_t>(width) * bytesPerPixel;
  // memmove lets source and destination overlap within a row.
  for (int y = 0; y < height; ++y, destination += destinationPitch, source += sourcePitch)
    std::memmove(destination, source, bytes);
}

void Fill16(BYTE* destination, int pitch, int width, int height, WORD color) {
  if (width <= 0) return;
  // Widening before the shift keeps the high bit out of a signed int. 0xF800 becomes 0xF800F800,
  // and since both halves are equal, byte order does not matter.
  DWORD pair = static_cast<DWORD>(color) << 16 | color;
  for (int y = 0; y < height; ++y, destination += pitch) {
    WORD* row = reinterpret_cast<WORD*>(destination);
    int x = 0;
    // Two pixels at a time, then the odd one.
    for (; x + 2 <= width; x += 2) std::memcpy(row + x, &pair, 4);
    if (x < width) row[x] = color;
  }
}

void Fill32(BYTE* destination, int pitch, int width, int height, DWORD color) {
  if (width <= 0) return;
  for (int y = 0; y < height; ++y, destination += pitch) {
    DWORD* row = reinterpret_cast<DWORD*>(destination);
    for (int x = 0; x < width; ++x) row[x] = color;
  }
}

void CopyOpaqueArgb(BYTE* destination, int destinationPitch, PixelLayout layout, const BYTE* source,
                    int sourcePitch, int width, int height) {
  for (int y = 0; y < height; ++y, destination += destinationPitch, source += sourcePitch) {
    const DWORD* s = reinterpret_cast<const DWORD*>(source);
    switch (layout) {
      case PixelLayout::R5G6B5: {
        WORD* d = reinterpret_cast<WORD*>(destination);
        for (int x = 0; x < width; ++x) {
          DWORD p = s[x];
          // Alpha is only a test, not a weight: alpha 1 writes the full colour. The low bits of
          // each channel are cut off, so 0xFF8040C0 gives fields 16, 16 and 24, packed as 0x8218.
          if (p >> 24)
            d[x] = static_cast<WORD>(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | (p & 0xFF) >> 3);
        }
        break;
      }
      case PixelLayout::X1R5G5B5: {
        WORD* d = reinterpret_cast<WORD*>(destination);
        for (int x = 0; x < width; ++x) {
          DWORD p = s[x];
          // Green keeps five bits here, so 0xFF8040C0 gives 16, 8 and 24, packed as 0x4118.
          if (p >> 24)
            d[x] = static_cast<WORD>(((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | (p & 0xFF) >> 3);
        }
        break;
      }
      case PixelLayout::X8R8G8B8: {
        DWORD* d = reinterpret_cast<DWORD*>(destination);
        for (int x = 0; x < width; ++x) {
          DWORD p = s[x];
          // The whole word is stored, so the source alpha ends up in the unused top byte.
          if (p >> 24) d[x] = p;
        }
        break;
      }
    }
  }
}
