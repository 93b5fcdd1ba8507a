// Bitmap files (BMP, as the launcher's skin names them) read into cairo image surfaces, the
// stand-in for loading a device-independent bitmap from disk. Uncompressed 1, 4, 8, 16 (5-5-5),
// 24 and 32-bit bitmaps, bottom-up or top-down; everything else is refused with a reason. The
// reader checks every size against the bytes it was given before it reads them.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

enum class BmpRefusal {
  None,
  TooShort,      // shorter than its headers
  NotBmp,        // no "BM" signature
  BadHeader,     // an info header size, plane count or dimension out of range
  Unsupported,   // compressed, or a bit depth other than 1, 4, 8, 16, 24, 32
  BadPalette,    // the palette does not fit before the end of the file
  TruncatedRows  // the pixel rows do not fit in the file
};

// A decoded bitmap: top-down rows of 0xFFRRGGBB pixels.
struct BmpImage {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<std::uint32_t> Pixels;
};

// The largest width or height accepted.
constexpr int kMaxBmpSide = 16384;

BmpRefusal ReadBmp(const unsigned char* bytes, std::size_t size, BmpImage& out);

// Loads a bitmap file named by a Windows path; null when it is missing or refused. The caller
// destroys the surface.
cairo_surface_t* AppLoadBitmapFile(const char* winPath);
// A cairo image surface holding a decoded bitmap (the caller destroys it).
cairo_surface_t* AppSurfaceFromBmp(const BmpImage& image);
