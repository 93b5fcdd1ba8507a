// 24-bit BMP files: the screenshot writer and the reader of a BMP's headers and pixel bytes.
// Rows are padded to 4 bytes on writing, so every width gives a file image readers accept.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct BmpFileHeader {
  char bfType[2];             // "BM"
  std::uint32_t bfSize;       // the whole file
  std::uint16_t bfReserved1;
  std::uint16_t bfReserved2;
  std::uint32_t bfOffBits;    // 54
};
struct BmpInfoHeader {
  std::uint32_t biSize;       // 40
  std::int32_t biWidth;
  std::int32_t biHeight;      // positive: bottom row first
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);
static_assert(sizeof(BmpInfoHeader) == 40);

// Writes width x height pixels of 3 bytes (rows of width * 3 bytes, the first row stored
// first, which a positive height shows at the bottom) as a 24-bit BMP with rows padded to 4
// bytes. A file that cannot be created shows "%s Open error!", a short write "%s Write error!".
// 1 on success.
int SaveBmp24File(int width, int height, const BYTE* pixels, const char* name);
// Reads the 14-byte file header (it must begin with "BM") and the 40-byte info header into
// the caller's records and returns the bytes after offset 54 in a new tracked block; null with
// code 6 (bad headers), 4 (memory), 2 (short read) or 1 (no file) as the pending message.
BYTE* LoadBitmapFile(const char* name, BmpFileHeader* fileHeader, BmpInfoHeader* infoHeader, DWORD* sizeOut = nullptr);
// Loads a 24-bit BMP (bottom-up or top-down, rows padded to 4 bytes) as width x height
// 16-bit pixels, top row first, packed 5-6-5 when is565 is non-zero, else 5-5-5; the
// buffer is tracked (FreeMemory). Null, with the width and height left alone, when the file
// does not load, is not an uncompressed 24-bit picture, is shorter than its rows, or a
// buffer cannot be allocated.
WORD* LoadBitmapAs16(const char* name, int* widthOut, int* heightOut, int is565);
