#include "platform/appframe/app_bitmap.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win32/win_path.h"

namespace {

std::uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

BmpRefusal ReadBmp(const unsigned char* bytes, std::size_t size, BmpImage& out) {
  out = BmpImage{};
  if (size < 14 + 12) return BmpRefusal::TooShort;
  if (bytes[0] != 'B' || bytes[1] != 'M') return BmpRefusal::NotBmp;
  const std::uint32_t pixelOffset = U32(bytes + 10);
  const std::uint32_t headerSize = U32(bytes + 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, bits = 0, compression = 0, colours = 0;
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
    width = U16(bytes + 18), height = static_cast<std::int16_t>(U16(bytes + 20));
    planes = U16(bytes + 22), bits = U16(bytes + 24);
  } else if (headerSize >= 40 && headerSize <= 1024) {
    if (size < 14 + static_cast<std::size_t>(headerSize)) return BmpRefusal::TooShort;
    width = static_cast<std::int32_t>(U32(bytes + 18)), height = static_cast<std::int32_t>(U32(bytes + 22));
    planes = U16(bytes + 26), bits = U16(bytes + 28);
    compression = U32(bytes + 30), colours = U32(bytes + 46);
  } else {
    return BmpRefusal::BadHeader;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxBmpSide || height > kMaxBmpSide)
    return BmpRefusal::BadHeader;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return BmpRefusal::Unsupported;

  // The palette of the indexed depths sits right after the info header.
  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    const std::uint32_t entries = colours != 0 && colours <= (1u << bits) ? colours : (1u << bits);
    const std::size_t entrySize = headerSize == 12 ? 3 : 4;
    const std::size_t start = 14 + static_cast<std::size_t>(headerSize);
    if (start + entries * entrySize > size) return BmpRefusal::BadPalette;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const unsigned char* e = bytes + start + i * entrySize;
      palette.push_back(0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0]);
    }
  }
  const std::size_t pitch = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (pixelOffset > size || (size - pixelOffset) / pitch < static_cast<std::size_t>(height))
    return BmpRefusal::TruncatedRows;

  out.nWidth = static_cast<int>(width);
  out.nHeight = static_cast<int>(height);
  out.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < out.nHeight; ++y) {
    const int fileRow = topDown ? y : out.nHeight - 1 - y;
    const unsigned char* row = bytes + pixelOffset + static_cast<std::size_t>(fileRow) * pitch;
    std::uint32_t* dst = out.Pixels.data() + static_cast<std::size_t>(y) * out.nWidth;
    for (int x = 0; x < out.nWidth; ++x) {
      std::uint32_t pixel = 0;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past a short palette draws black, as the display would.
        pixel = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bits == 16) {
        const std::uint32_t v = U16(row + x * 2);
        const std::uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        pixel = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
      } else {
        const unsigned char* p = row + static_cast<std::size_t>(x) * (bits / 8);
        pixel = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      }
      dst[x] = pixel;
    }
  }
  return BmpRefusal::None;
}

cairo_surface_t* AppSurfaceFromBmp(const BmpImage& image) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.nWidth, image.nHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.nHeight; ++y)
    std::memcpy(data + static_cast<std::size_t>(y) * stride, image.Pixels.data() + static_cast<std::size_t>(y) * image.nWidth,
                static_cast<std::size_t>(image.nWidth) * 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_surface_t* AppLoadBitmapFile(const char* winPath) {
  if (winPath == nullptr || *winPath == '\0') return nullptr;
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "rb"), std::fclose);
  if (!file) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
    bytes.insert(bytes.end(), block, block + n);
    if (bytes.size() > 1024u * 1024u * 1024u) return nullptr;
  }
  BmpImage image;
  if (ReadBmp(bytes.data(), bytes.size(), image) != BmpRefusal::None) return nullptr;
  return AppSurfaceFromBmp(image);
}
