/*
 * Turns palette-index images into 16-bit pixels and resizes them while they are still 8-bit
 * indices. Resizing copies indices and mixes no colours, so it needs no palette.
 */
#include "game/core/index_image.h"

#include "base/core/memory_tracker.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"

void ConvertPalettedTo16Bit(const BYTE* indices, WORD* destination, const BYTE* palette, int count) {
  WORD table[256];
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  // All 256 entries are packed up front, so each pixel costs one lookup; the palette must hold 768
  // bytes even for a tiny image.
  for (int i = 0; i < 256; ++i) {
    const BYTE* entry = palette + 3 * i;
    table[i] = PackRGB16(entry[2], entry[1], entry[0], is565);
    // Green's sixth bit always set: every 5-bit level g becomes 2g + 1, so pure green meets the
    // 5-6-5 key exactly where it meets the 5-5-5 key.
    if (is565) table[i] |= 0x0020;
  }
  for (int i = 0; i < count; ++i) destination[i] = table[indices[i]];
}

void ScaleIndexImage(int oldWidth, int oldHeight, int newWidth, int newHeight, const BYTE* source,
                     BYTE* destination) {
  // The caller provides newWidth * newHeight bytes at the destination.
  ScaleImage8(oldWidth, oldHeight, source, newWidth, newHeight, destination);
}

int ResizeIndexImage(BYTE** image, int oldWidth, int oldHeight, int newWidth, int newHeight) {
  if (newWidth < 1 || newHeight < 1 || oldWidth < 1 || oldHeight < 1) return 0;
  auto* resized = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight),
                                                    1, __FILE__, __LINE__));
  if (!resized) return 0;
  ScaleIndexImage(oldWidth, oldHeight, newWidth, newHeight, *image, resized);
  // The old block is the scaling source, so it is freed only afterwards. Other pointers to it
  // become invalid.
  FreeMemory(*image);
  *image = resized;
  return 1;
}
