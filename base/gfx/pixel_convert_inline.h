// Inline pixel helpers of the 2D library's codecs and converters: unaligned little-endian
// 16-bit loads and stores inside byte streams (RLX frames put pixels at odd offsets) and the
// single-pixel 5-5-5 <-> 5-6-5 conversions. Internal to base/gfx.
#pragma once

#include <cstring>

#include "platform/win32/win_types.h"

inline WORD LoadPixel(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void StorePixel(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }

// 5-5-5 to 5-6-5 with green's new lowest bit zero; with remap the 5-5-5 key 0x03E0 becomes
// the 5-6-5 key 0x07E0.
inline WORD Pixel555To565(WORD p, int remap) {
  if (remap && p == 0x03E0) return 0x07E0;
  return static_cast<WORD>(((p & 0x7FE0) << 1) | (p & 0x1F));
}

// 5-6-5 to 5-5-5: green's lowest bit dropped.
inline WORD Pixel565To555(WORD p) { return static_cast<WORD>(((p >> 1) & 0x7FE0) | (p & 0x1F)); }
