// Feeds any bytes to the bitmap reader and, when it accepts them, makes a surface of them.
#include <cstddef>
#include <cstdint>

#include "platform/appframe/app_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpImage image;
  if (ReadBmp(data, size, image) != BmpRefusal::None) return 0;
  if (image.Pixels.size() != static_cast<size_t>(image.nWidth) * static_cast<size_t>(image.nHeight)) __builtin_trap();
  if (cairo_surface_t* surface = AppSurfaceFromBmp(image)) cairo_surface_destroy(surface);
  return 0;
}
