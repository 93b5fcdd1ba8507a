/*
 * Writes 24-bit pixel rows to a BMP and reads BMPs back, raw or converted to 16-bit pixels.
 * LoadBitmapAs16 builds on LoadBitmapFile: it takes the raw bytes after the headers, checks the
 * headers against their length, strips the row padding and hands the packed rows to the 24-to-16
 * converters. Writing reports file failures in message boxes, while LoadBitmapFile sets a file
 * error message. Returned buffers come from AllocateMemory and belong to the caller.
 */
#include "base/file/bmp_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/image_convert.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

int SaveBmp24File(int width, int height, const BYTE* pixels, const char* name) {
  if (width < 0 || height < 0 || (!pixels && width && height)) return 0;
  FILE* file = name ? Win32Fopen(name, "wb") : nullptr;
  if (!file) {
    MessageBoxA(nullptr, (std::string(name ? name : "") + " Open error!").c_str(), "", MB_OK);
    return 0;
  }
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(width) * 3;
  // Width 5 gives 15 bytes of pixels and a stride of 16; with height 2 the image takes 32 bytes
  // and the file 86.
  const std::uint32_t stride = (rowBytes + 3) & ~3u;  // BMP rows are padded to 4 bytes
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  BmpFileHeader fileHeader{{'B', 'M'}, imageSize + 54, 0, 0, 54};
  BmpInfoHeader info{40, width, height, 1, 24, 0, imageSize, 2880, 2880, 0, 0};
  bool ok = std::fwrite(&fileHeader, sizeof fileHeader, 1, file) == 1 && std::fwrite(&info, sizeof info, 1, file) == 1;
  // The row starts as zeros and each copy covers just rowBytes, so the padding bytes stay zero.
  std::vector<BYTE> row(stride, 0);
  for (int y = 0; ok && y < height; ++y) {
    std::memcpy(row.data(), pixels + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    ok = std::fwrite(row.data(), stride, 1, file) == 1;
  }
  // Buffered data may reach the disk only at the close, so a failure here counts as a write error
  // too.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) MessageBoxA(nullptr, (std::string(name) + " Write error!").c_str(), "", MB_OK);
  return ok ? 1 : 0;
}

BYTE* LoadBitmapFile(const char* name, BmpFileHeader* fileHeader, BmpInfoHeader* infoHeader, DWORD* sizeOut) {
  FILE* file = name ? Win32Fopen(name, "rb") : nullptr;
  if (!file) {
    SetFileErrorMessage(FILE_ERROR_OPEN, name);
    return nullptr;
  }
  BmpFileHeader fh{};
  BmpInfoHeader ih{};
  if (std::fread(&fh, sizeof fh, 1, file) != 1 || std::fread(&ih, sizeof ih, 1, file) != 1 ||
      std::memcmp(fh.bfType, "BM", 2) != 0) {
    std::fclose(file);
    SetFileErrorMessage(FILE_ERROR_FORMAT, name);
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  // A file that ends with its headers gives 0 here instead of a wrapped unsigned size.
  const DWORD rest = length > 54 ? static_cast<DWORD>(length - 54) : 0;
  std::fseek(file, 54, SEEK_SET);
  auto* block = static_cast<BYTE*>(AllocateMemory(rest, 1, ".\\Src\\LibSrc\\_qkfileutility", __LINE__));
  if (!block) {
    std::fclose(file);
    SetFileErrorMessage(FILE_ERROR_MEMORY, name);
    return nullptr;
  }
  // The test of rest is needed because fread returns 0 for a zero-sized item, which would look
  // like a short read.
  if (rest && std::fread(block, rest, 1, file) != 1) {
    std::fclose(file);
    FreeMemory(block);
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  std::fclose(file);
  // The caller's records are filled only once the whole read has succeeded, so a failure leaves
  // them untouched.
  if (fileHeader) *fileHeader = fh;
  if (infoHeader) *infoHeader = ih;
  if (sizeOut) *sizeOut = rest;
  return block;
}

WORD* LoadBitmapAs16(const char* name, int* widthOut, int* heightOut, int is565) {
  BmpFileHeader fh{};
  BmpInfoHeader ih{};
  DWORD size = 0;
  BYTE* file = LoadBitmapFile(name, &fh, &ih, &size);
  if (!file) return nullptr;
  const std::int64_t width = ih.biWidth;
  // Widened to 64 bits before the negation, since the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const std::int64_t height = ih.biHeight < 0 ? -static_cast<std::int64_t>(ih.biHeight) : ih.biHeight;
  const std::int64_t stride = (width * 3 + 3) & ~std::int64_t{3};
  // bfOffBits counts from the start of the file but the block begins after the 54 header bytes, so
  // an offset of 54 becomes 0.
  const std::int64_t pixelOffset = static_cast<std::int64_t>(fh.bfOffBits) - 54;
  // The header and every row are checked against the file before anything is copied.
  if (ih.biBitCount != 24 || ih.biCompression != 0 || width <= 0 || height <= 0 || width > 16384 ||
      height > 16384 || pixelOffset < 0 || pixelOffset + stride * height > static_cast<std::int64_t>(size)) {
    FreeMemory(file);
    return nullptr;
  }
  const auto w = static_cast<int>(width), h = static_cast<int>(height);
  auto* packed = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(w) * h * 3, 1, __FILE__, __LINE__));
  auto* pixels = static_cast<WORD*>(AllocateMemory(static_cast<size_t>(w) * h, sizeof(WORD), __FILE__, __LINE__));
  if (!packed || !pixels) {
    FreeMemory(packed);
    FreeMemory(pixels);
    FreeMemory(file);
    return nullptr;
  }
  // Source rows advance by the padded stride and packed rows by w * 3, for width 5 by 16 and 15
  // bytes.
  for (int row = 0; row < h; ++row)
    std::memcpy(packed + static_cast<size_t>(row) * w * 3, file + pixelOffset + stride * row, static_cast<size_t>(w) * 3);
  FreeMemory(file);
  // A positive height stores the bottom row first.
  if (ih.biHeight > 0)
    Convert24To16FlipRows(packed, pixels, w, h, is565);
  else
    Convert24To16(packed, pixels, w, h, is565);
  FreeMemory(packed);
  if (widthOut) *widthOut = w;
  if (heightOut) *heightOut = h;
  return pixels;
}
