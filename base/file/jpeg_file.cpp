#include "base/file/jpeg_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "platform/win32/win_path.h"

namespace {

// The largest side the encoder writes.
constexpr int kMaxJpegSide = 16384;
// libjpeg's working memory for the largest picture decoded: the whole-image coefficients of a
// progressive picture at full colour resolution (3 components of 2-byte coefficients), with room
// for its row buffers and tables.
constexpr std::size_t kJpegWorkingMemory =
    std::size_t{kMaxJpegDecodeSide} * kMaxJpegDecodeSide * 3 * 2 + (std::size_t{16} << 20);

// libjpeg's fatal errors jump back here instead of ending the process; warnings are quiet.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

}  // namespace

DWORD EncodeJpegToMemory(int width, int height, int quality, const BYTE* pixels, BYTE** out) {
  if (!out) return 0;
  *out = nullptr;
  if (width < 1 || height < 1 || width > kMaxJpegSide || height > kMaxJpegSide || !pixels) return 0;
  jpeg_compress_struct cinfo{};
  JpegErrorManager error{};
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = OnJpegError;
  error.base.output_message = OnJpegMessage;
  // The destination grows as needed, so large outputs are never cut. libjpeg writes the
  // buffer's address and size through these, so they stay valid across its error jump.
  unsigned char* memBuffer = nullptr;
  unsigned long memSize = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(memBuffer);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &memBuffer, &memSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  unsigned char* buffer = memBuffer;
  const unsigned long size = memSize;
  jpeg_destroy_compress(&cinfo);
  if (size > 0xFFFFFFFFul) {
    std::free(buffer);
    return 0;
  }
  *out = buffer;
  return static_cast<DWORD>(size);
}

DWORD SaveJpegFile(int width, int height, int quality, const BYTE* pixels, const char* name) {
  BYTE* data = nullptr;
  const DWORD size = EncodeJpegToMemory(width, height, quality, pixels, &data);
  if (!size) return 0;
  FILE* file = name ? Win32Fopen(name, "wb") : nullptr;
  bool ok = file && std::fwrite(data, size, 1, file) == 1;
  if (file && std::fclose(file) != 0) ok = false;
  std::free(data);
  return ok ? size : 0;
}

int SwapRedBlue(int width, int height, BYTE* pixels) {
  if (width < 1 || height <= 0 || !pixels) return 0;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) {
    BYTE* p = pixels + i * 3;
    const BYTE t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
  return 1;
}

BYTE* DecodeJpegFromMemory(const BYTE* data, DWORD size, int* widthOut, int* heightOut, int maxWidth,
                           int maxHeight) {
  if (!data || size == 0 || maxWidth < 1 || maxHeight < 1) return nullptr;
  maxWidth = std::min(maxWidth, kMaxJpegDecodeSide);
  maxHeight = std::min(maxHeight, kMaxJpegDecodeSide);
  jpeg_decompress_struct cinfo{};
  JpegErrorManager error{};
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = OnJpegError;
  error.base.output_message = OnJpegMessage;
  BYTE* volatile out = nullptr;
  JSAMPLE* volatile row = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (out) FreeMemory(out);
    std::free(row);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // The frame header's size is checked before libjpeg allocates for it: a progressive picture
  // keeps every coefficient of the whole image (6 bytes a pixel at full colour resolution).
  if (cinfo.image_width < 1 || cinfo.image_height < 1 || cinfo.image_width > static_cast<JDIMENSION>(maxWidth) ||
      cinfo.image_height > static_cast<JDIMENSION>(maxHeight)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Its working memory is bounded as well; past it libjpeg fails (it has no backing store).
  cinfo.mem->max_memory_to_use = static_cast<long>(kJpegWorkingMemory);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
  if (width < 1 || height < 1 || width > static_cast<JDIMENSION>(maxWidth) ||
      height > static_cast<JDIMENSION>(maxHeight) || cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  out = static_cast<BYTE*>(AllocateMemory(static_cast<std::size_t>(width) * height, 3, ".\\Src\\LibSrc\\_qkimgutil", __LINE__));
  row = static_cast<JSAMPLE*>(std::malloc(static_cast<std::size_t>(width) * 3));
  if (!out || !row) {
    jpeg_destroy_decompress(&cinfo);
    if (out) FreeMemory(out);
    std::free(row);
    return nullptr;
  }
  std::memset(out, 0, static_cast<std::size_t>(width) * height * 3);
  while (cinfo.output_scanline < height) {
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    BYTE* dst = out + static_cast<std::size_t>(y) * width * 3;
    for (JDIMENSION x = 0; x < width; ++x) {
      dst[x * 3 + 0] = row[x * 3 + 2];
      dst[x * 3 + 1] = row[x * 3 + 1];
      dst[x * 3 + 2] = row[x * 3 + 0];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(row);
  if (widthOut) *widthOut = static_cast<int>(width);
  if (heightOut) *heightOut = static_cast<int>(height);
  return out;
}

BYTE* LoadJpegFile(const char* name, int* widthOut, int* heightOut) {
  DWORD size = 0;
  BYTE* data = LoadWholeFileWithSize(name, &size);
  if (!data) return nullptr;
  BYTE* pixels = DecodeJpegFromMemory(data, size, widthOut, heightOut);
  FreeMemory(data);
  return pixels;
}
