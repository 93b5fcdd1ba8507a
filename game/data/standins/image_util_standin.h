// Stand-in for the shell's image utilities that the field characters use: the palette
// conversion of 256-colour pictures and the resize of 8-bit index images. The shell's own
// module replaces this file pair.
#pragma once

#include "platform/win32/win_types.h"

// Writes count 16-bit pixels of the screen format from index bytes through a palette of 256
// entries {blue, green, red}; in 5-6-5 the lowest green bit is always set.
void ConvertPalettedTo16Bit(const BYTE* pIndex, WORD* pDestination, const BYTE* pPalette, int nCount);
// Replaces *ppImage (a tracked block) by a nearest-neighbour copy of the new size; 1, or 0
// (the old buffer kept) when the new one cannot be allocated.
int ResizeIndexImage(BYTE** ppImage, int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight);
// Nearest-neighbour scaling in 8.8 fixed point.
void ScaleIndexImage(int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight, const BYTE* pSource,
                     BYTE* pDestination);
