// JPEG in memory over libjpeg: the screenshot encoder (RGB in, a progressive JPEG out) and the
// decoder of the map images' JPEG blocks (BGR out). Corrupt or unsupported data gives an error
// result instead of ending the process.
#pragma once

#include "platform/win32/win_types.h"

// Encodes width x height RGB pixels at the quality (baseline tables, simple progression) into
// a new plain-heap buffer (std::free) in *out; the data's size, or 0 and no buffer.
DWORD EncodeJpegToMemory(int width, int height, int quality, const BYTE* pixels, BYTE** out);
// Encodes and writes the file; the size, or 0 when nothing was encoded or the file could not
// be written.
DWORD SaveJpegFile(int width, int height, int quality, const BYTE* pixels, const char* name);
// Swaps bytes 0 and 2 of every pixel; 0 when width < 1 or height <= 0, else 1.
int SwapRedBlue(int width, int height, BYTE* pixels);
// The largest picture side the decoder takes unless the caller gives its own bound: twice the
// widest screen the game draws (screenshots, pictures of the screen).
constexpr int kMaxJpegDecodeSide = 4096;
// Decodes JPEG data into a new tracked buffer of width x height x 3 bytes (blue, green, red);
// the image's size goes to the outputs when given. Null for data that is not a JPEG image or
// is corrupt, and, before anything is allocated for its pixels, for one whose frame header
// declares more than maxWidth x maxHeight (a map block passes its own side). libjpeg's own
// working memory is bounded by the largest picture allowed, so no header reaches a large
// allocation.
BYTE* DecodeJpegFromMemory(const BYTE* data, DWORD size, int* widthOut = nullptr, int* heightOut = nullptr,
                           int maxWidth = kMaxJpegDecodeSide, int maxHeight = kMaxJpegDecodeSide);
// Reads a file whole and decodes it.
BYTE* LoadJpegFile(const char* name, int* widthOut = nullptr, int* heightOut = nullptr);
