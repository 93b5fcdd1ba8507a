// Row kernels of the 2D library's blits and fills on locked pixel memory: the keyed 16-bit
// copy of the fast blit, plain row copies, fills, and the 32-bit to destination-format copy of
// the rectangle blit. Rows advance by each side's own pitch in bytes. The surface objects and
// the surface operations call these between Lock and Unlock; the benchmarks call them directly.
#pragma once

#include "platform/win32/win_types.h"

// Copies width x height 16-bit pixels, leaving the destination unchanged under source pixels
// equal to key.
void KeyedCopy16(BYTE* destination, int destinationPitch, const BYTE* source, int sourcePitch, int width,
                 int height, WORD key);
// Copies width x height pixels of bytesPerPixel bytes.
void CopyRows(BYTE* destination, int destinationPitch, const BYTE* source, int sourcePitch, int width, int height,
              int bytesPerPixel);
// Writes color into width x height 16-bit (or 32-bit) pixels.
void Fill16(BYTE* destination, int pitch, int width, int height, WORD color);
void Fill32(BYTE* destination, int pitch, int width, int height, DWORD color);

// Destination layouts of the 32-bit copy.
enum class PixelLayout { R5G6B5, X1R5G5B5, X8R8G8B8 };
// Writes every A8R8G8B8 source pixel whose alpha byte is not 0 into the destination in its
// own layout; pixels with alpha 0 leave the destination unchanged.
void CopyOpaqueArgb(BYTE* destination, int destinationPitch, PixelLayout layout, const BYTE* source,
                    int sourcePitch, int width, int height);
