// Feeds picture files to the image readers: the JPEG block decoder (map images) and the BMP
// readers (headers and pixel bytes, and the 16-bit conversion in both pixel modes).
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/file/jpeg_file.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

namespace {

struct HeaderError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// The picture's size from its header, so that the target spends its time on decoding rather
// than on pictures of hundreds of megabytes; false when the header does not read.
bool SmallJpeg(const std::uint8_t* data, std::size_t size) {
  jpeg_decompress_struct cinfo{};
  HeaderError error{};
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<HeaderError*>(c->err)->jump, 1); };
  error.base.output_message = [](j_common_ptr) {};
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const bool small = static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height <= (1u << 18);
  jpeg_destroy_decompress(&cinfo);
  return small;
}

// Decodes JPEG data and checks that every byte of the picture can be read.
void DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || !SmallJpeg(data, size)) return;
  int width = 0, height = 0;
  if (BYTE* pixels = DecodeJpegFromMemory(data, static_cast<DWORD>(size), &width, &height)) {
    volatile BYTE sum = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 3; ++i) sum = sum + pixels[i];
    FreeMemory(pixels);
  }
}

// Reads bytes as a BMP file through both readers.
void ReadBmp(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("p.bmp", data, size);
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  DWORD rest = 0;
  if (BYTE* bytes = LoadBitmapFile("p.bmp", &fileHeader, &infoHeader, &rest)) FreeMemory(bytes);
  for (int is565 = 0; is565 < 2; ++is565) {
    int width = 0, height = 0;
    if (WORD* pixels = LoadBitmapAs16("p.bmp", &width, &height, is565)) {
      volatile WORD sum = 0;
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) sum = sum + pixels[i];
      FreeMemory(pixels);
    }
  }
}

}  // namespace

// The first byte chooses the input's form: raw bytes for both readers; a small picture that the
// encoder turns into JPEG data, then damaged at input-given places; or a BMP header built from
// input fields in front of the rest (so that an empty corpus reaches the pixel code at once).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int form = data[0] % 3;
  ++data;
  --size;
  if (form == 0) {
    DecodeJpeg(data, size);
    ReadBmp(data, size);
  } else if (form == 1) {
    if (size < 3) return 0;
    const int width = data[0] % 24 + 1, height = data[1] % 24 + 1, quality = data[2] % 100 + 1;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i + 3 < size ? data[3 + i] : static_cast<BYTE>(i);
    BYTE* jpeg = nullptr;
    const DWORD jpegSize = EncodeJpegToMemory(width, height, quality, pixels.data(), &jpeg);
    if (!jpegSize) return 0;
    // Pairs of (place, value) after the picture's bytes damage the data.
    for (std::size_t i = 3 + pixels.size(); i + 1 < size; i += 2) jpeg[data[i] * 7u % jpegSize] = data[i + 1];
    DecodeJpeg(jpeg, jpegSize);
    std::free(jpeg);
  } else {
    if (size < 10) return 0;
    BmpFileHeader fileHeader{{'B', 'M'}, 0, 0, 0, static_cast<std::uint32_t>(54 + data[0] % 8)};
    const int width = static_cast<std::int16_t>(data[1] | data[2] << 8) % 64;
    const int height = static_cast<std::int16_t>(data[3] | data[4] << 8) % 64;
    const std::uint16_t bits = data[5] & 1 ? 24 : static_cast<std::uint16_t>(data[5]);
    BmpInfoHeader info{40, width, height, 1, bits, static_cast<std::uint32_t>(data[6] & 0x80 ? data[6] : 0), 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> file(sizeof fileHeader + sizeof info);
    std::memcpy(file.data(), &fileHeader, sizeof fileHeader);
    std::memcpy(file.data() + sizeof fileHeader, &info, sizeof info);
    file.insert(file.end(), data + 7, data + size);
    ReadBmp(file.data(), file.size());
  }
  return 0;
}
