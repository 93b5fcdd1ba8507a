/*
 * Turns 8-bit index pictures into 16-bit screen pixels through a palette table, and resizes index
 * pictures by stepping through the source in fixed point.
 */
#include "game/data/standins/image_util_standin.h"

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "game/shell/standins/standin_log.h"

void ConvertPalettedTo16Bit(const BYTE* pIndex, WORD* pDestination, const BYTE* pPalette, int nCount) {
  LogStandInMade("image utilities (ConvertPalettedTo16Bit, ResizeIndexImage)");
  const bool b565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  // Converting the 256 palette entries first leaves one lookup per pixel. In 5-6-5, white becomes
  // 0xFFFF and black 0x0020, because bit 5 is forced on.
  WORD table[256];
  for (int i = 0; i < 256; ++i) {
    const int b = pPalette[3 * i], g = pPalette[3 * i + 1], r = pPalette[3 * i + 2];
    table[i] = b565 ? static_cast<WORD>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3 | 0x20)
                    : static_cast<WORD>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
  }
  for (int i = 0; i < nCount; ++i) pDestination[i] = table[pIndex[i]];
}

void ScaleIndexImage(int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight, const BYTE* pSource,
                     BYTE* pDestination) {
  // Steps are in 1/256 pixel: from 3 columns to 2 the step is 384, which picks columns 0 and 1.
  // Rounding the step down keeps the last index inside the source.
  const int nStepX = nOldWidth * 256 / nNewWidth, nStepY = nOldHeight * 256 / nNewHeight;
  int nSourceY = 0;
  for (int j = 0; j < nNewHeight; ++j, nSourceY += nStepY) {
    const BYTE* pRow = pSource + static_cast<long>(nSourceY >> 8) * nOldWidth;
    int nSourceX = 0;
    for (int i = 0; i < nNewWidth; ++i, nSourceX += nStepX) *pDestination++ = pRow[nSourceX >> 8];
  }
}

int ResizeIndexImage(BYTE** ppImage, int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight) {
  LogStandInMade("image utilities (ConvertPalettedTo16Bit, ResizeIndexImage)");
  BYTE* pNew = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(nNewWidth) * nNewHeight, 1, __FILE__, __LINE__));
  if (!pNew) return 0;
  ScaleIndexImage(nOldWidth, nOldHeight, nNewWidth, nNewHeight, *ppImage, pNew);
  // The old block is the source of the scaling, so it can be freed only afterwards.
  FreeMemory(*ppImage);
  *ppImage = pNew;
  return 1;
}
