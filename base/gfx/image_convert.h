// Pixel-format conversions of the 2D library: packing colours into 16-bit screen pixels,
// 24-bit B,G,R pictures to 16-bit (plain or dithered) and back, 5-5-5 <-> 5-6-5, row flips,
// nearest-neighbour scaling and fitting a scaled picture into a box. Used by screenshots, map
// images, menus, fonts, the cursor and the RLX stream converters.
#pragma once

#include "platform/win32/win_types.h"

// 16-bit pixel of the screen format (GetDisplayPixelMode, non-zero = 5-6-5) from 8-bit
// channels, or from a colour 0x00BBGGRR.
WORD MakeRGB16(int r, int g, int b);
WORD MakeRGB16FromColor(COLORREF color);

// 24-bit (B, G, R bytes, rows without gaps) to 16-bit pixels; is565 non-zero = 5-6-5.
void Convert24To16(const BYTE* source, WORD* destination, int width, int height, int is565);
void Convert24To16Pixels(const BYTE* source, WORD* destination, int count, int is565);
// The source's first row becomes the destination's last.
void Convert24To16FlipRows(const BYTE* source, WORD* destination, int width, int height, int is565);
// Error diffusion: the right-carry starts at 0 on each row; with useRowErrors half of every
// error also goes down to the next row (when the row-error array cannot be had, without it).
void Convert24To16Dither(const BYTE* source, WORD* destination, int width, int height, int is565,
                         int useRowErrors);
void Convert24To16DitherFlipRows(const BYTE* source, WORD* destination, int width, int height, int is565,
                                 int useRowErrors);
void DitherPixels24To16(const BYTE* source, WORD* destination, int count, int is565);
// One pixel: reads 3 bytes at source and writes 2 at destination (little-endian), advancing
// both. carry and rowError (null allowed) hold the red, green and blue errors. Pure green
// (B 0, G 255, R 0) becomes the colour key exactly and clears every error.
void DitherPixel24To16(const BYTE*& source, BYTE*& destination, int* carry, int* rowError, int is565);

// 16-bit to a new tracked 24-bit buffer (B, G, R); null when it cannot be allocated.
BYTE* ConvertHighColorTo24Bit(const WORD* pixels, int width, int height, int is565);
// In place: green's lowest bit dropped.
void Convert565To555Image(WORD* pixels, int width, int height);
// In place 5-5-5 to 5-6-5 (green's new lowest bit zero); while the colour-key remap flag is
// set the 5-5-5 key 0x03E0 becomes the 5-6-5 key 0x07E0.
void ConverFrom555To565Image(WORD* pixels, int width, int height);
void ConverFrom555To565Pixels(WORD* pixels, int count);
// Converts the pixels of a run stream with signed 16-bit control words (c >= 0: c + 1 pixels
// follow; c < 0: one pixel follows), walking at most size bytes.
void ConverFrom555To565WordRuns(BYTE* stream, int size);

// Copies rows x pitch bytes with the row order reversed.
void FlipImageRows(const BYTE* source, BYTE* destination, int rows, int pitch);
// Nearest-neighbour scaling in 8.8 fixed point; width and height at least 1.
void ScaleImage8(int sourceWidth, int sourceHeight, const BYTE* source, int width, int height, BYTE* destination);
void ScaleImage16(int sourceWidth, int sourceHeight, const WORD* source, int width, int height,
                  WORD* destination);

// The percentage at which a width x height picture fits into the box: percent itself when it
// fits, else the percentage of the tighter side. 0 for an empty picture or box.
int FitScalePercent(int width, int height, int boxWidth, int boxHeight, int percent);
// The rectangle scaled by percent and placed in the box by align (0..6: top-left, top-centre,
// top-right, centre, bottom-left, bottom-centre, bottom-right); 0 when align > 6.
int PlaceScaledRect(int boxWidth, int boxHeight, int percent, int align, int left, int top, int right,
                    int bottom, RECT* out);

// The base library's banner text.
const char* GetLibraryBanner();

// Field helpers shared by the blending code: 8-bit channels of a 16-bit pixel and back.
inline int Red8(WORD p, int is565) { return is565 ? (p & 0xF800) >> 8 : (p & 0x7C00) >> 7; }
inline int Green8(WORD p, int is565) { return is565 ? (p & 0x07E0) >> 3 : (p & 0x03E0) >> 2; }
inline int Blue8(WORD p) { return (p & 0x1F) << 3; }
inline WORD PackRGB16(int r, int g, int b, int is565) {
  return is565 ? static_cast<WORD>((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xFF) >> 3)
               : static_cast<WORD>((r & 0xF8) << 7 | (g & 0xF8) << 2 | (b & 0xFF) >> 3);
}
