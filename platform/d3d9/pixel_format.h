// Pixel formats of the stand-in: sizes of each D3DFORMAT and conversion of rows between a
// format and 32-bit A8R8G8B8, used by surface locks, texture uploads, read-back and D3DX.
// DXT1-5 are decoded here and encoded with stb_dxt.
#pragma once

#include "platform/d3d9/d3d9_types.h"

// Bits per pixel of an uncompressed format, 4 or 8 for DXT, 0 for an unknown format.
UINT FormatBitsPerPixel(D3DFORMAT format);
bool FormatIsCompressed(D3DFORMAT format);  // DXT1-5: 4x4 blocks
bool FormatIsDepth(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);
// True for the colour formats this stand-in converts (every format a texture may have).
bool FormatIsSupportedColor(D3DFORMAT format);
// Bytes of one row (of pixels, or of 4x4 blocks for DXT) and the number of such rows.
UINT FormatPitch(D3DFORMAT format, UINT width);
UINT FormatRowCount(D3DFORMAT format, UINT height);

// Converts a whole image between a format and A8R8G8B8 (DWORD per pixel, rows of width
// pixels). Formats without alpha give alpha 255. False for a format that is not supported.
bool DecodeImage(D3DFORMAT format, const BYTE* src, INT pitch, UINT width, UINT height, DWORD* argb);
bool EncodeImage(D3DFORMAT format, const DWORD* argb, UINT width, UINT height, BYTE* dst, INT pitch);

// R5G6B5 rows to and from DWORDs in GL's RGBA byte order (red first in memory): the same
// values as EncodeImage and DecodeImage, for rows read from and sent to GL in the order an
// RGBA8 texture keeps them (no swizzle on the way). Alpha is ignored and decodes as 255.
void Encode565FromRgba(const DWORD* rgba, UINT width, UINT height, BYTE* dst, INT pitch);
void Decode565ToRgba(const BYTE* src, INT pitch, UINT width, UINT height, DWORD* rgba);

// One pixel of an uncompressed format to and from A8R8G8B8.
DWORD DecodePixel(D3DFORMAT format, const BYTE* p);
void EncodePixel(D3DFORMAT format, DWORD argb, BYTE* p);

float HalfToFloat(WORD h);
WORD FloatToHalf(float f);
