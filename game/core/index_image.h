// 256-colour character pictures of the game data: palette indices to 16-bit screen pixels and
// nearest-neighbour resizing of 8-bit index images. Pixels are in the screen's format (the
// 2D layer's pixel mode: 0 is 5-5-5, anything else 5-6-5).
#pragma once

#include "platform/win32/win_types.h"

// Writes count pixels: palette[index] for each index byte. The palette has 256 entries of 3
// bytes (blue, green, red). In 5-6-5 the lowest green bit is always set, so pure green lands on
// the colour key 0x07E0 and black becomes 0x0020.
void ConvertPalettedTo16Bit(const BYTE* indices, WORD* destination, const BYTE* palette, int count);
// Replaces *image (a tracked block of oldWidth x oldHeight bytes) with a tracked block of
// newWidth x newHeight bytes scaled from it; 0, with *image untouched, when the new block
// cannot be allocated or a size is not positive.
int ResizeIndexImage(BYTE** image, int oldWidth, int oldHeight, int newWidth, int newHeight);
// Nearest neighbour in 8.8 fixed point: destination column i reads source column
// floor(i * (oldWidth * 256 / newWidth) / 256), rows likewise.
void ScaleIndexImage(int oldWidth, int oldHeight, int newWidth, int newHeight, const BYTE* source,
                     BYTE* destination);
