// Windows cursor files (.cur, .ani) to ARGB pixels.
#include "platform/win32/cursor_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the bytes of a cursor or icon file into top-down ARGB pixels with a hot spot. Control
// narrows step by step: ReadCursorFile picks the container, ReadAnimated walks RIFF chunks down to
// one embedded icon, ReadIconDirectory tries the entries of a directory, and ReadBitmap decodes a
// single bitmap. Each stage hands the next a pointer and the size of its slice, so offsets are
// checked against that slice rather than the whole file. The small byte readers check nothing
// themselves, so their callers must have tested the size first.
std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// One bitmap image (BITMAPINFOHEADER, colour table, colour rows, mask rows), bottom-up.
bool ReadBitmap(const std::uint8_t* data, std::size_t size, CursorImage& image) {
  if (size < 40) return false;
  const std::uint32_t headerSize = U32(data);
  const auto width = static_cast<std::int32_t>(U32(data + 4));
  const auto doubleHeight = static_cast<std::int32_t>(U32(data + 8));
  const std::uint32_t bits = U16(data + 14);
  const std::uint32_t compression = U32(data + 16);
  const std::uint32_t colorsUsed = U32(data + 32);
  if (headerSize < 40 || headerSize > size || compression != 0) return false;
  // The stored height counts the colour rows and the mask rows together, so it must be even: 64
  // means a picture of 32 rows. Negative heights are refused here too.
  if (width < 1 || width > 256 || doubleHeight < 2 || doubleHeight > 512 || doubleHeight % 2) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int height = doubleHeight / 2;
  std::uint64_t paletteCount = 0;
  if (bits <= 8) {
    // A zero colour count stands for a full table, for example 16 entries at 4 bits.
    paletteCount = colorsUsed ? colorsUsed : (1u << bits);
    if (paletteCount > (1u << bits)) return false;
  }
  // Rows are padded to four bytes: 10 pixels of 24 bits take 240 bits, and (240 + 31) / 32 * 4
  // gives 32 bytes. The sums are in 64 bits so that large header values cannot wrap past the size
  // check below.
  const std::uint64_t colorStride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  const std::uint64_t maskStride = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
  const std::uint64_t paletteAt = headerSize;
  const std::uint64_t colorAt = paletteAt + paletteCount * 4;
  const std::uint64_t maskAt = colorAt + colorStride * static_cast<std::uint64_t>(height);
  // This one check covers the colour table, colour rows and mask rows, so the loops below read
  // without further tests. The image is not touched before it passes.
  if (maskAt + maskStride * static_cast<std::uint64_t>(height) > size) return false;

  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + colorAt + colorStride * static_cast<std::uint64_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = 0;
      if (bits == 32) {
        argb = U32(row + x * 4);
        anyAlpha = anyAlpha || (argb >> 24) != 0;
      } else if (bits == 24) {
        argb = 0xFF000000u | U16(row + x * 3) | (static_cast<std::uint32_t>(row[x * 3 + 2]) << 16);
      } else {
        const int perByte = 8 / static_cast<int>(bits);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = 8 - static_cast<int>(bits) * (x % perByte + 1);
        const std::uint32_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
        // An index past the colour table reads black.
        if (index < paletteCount) argb = 0xFF000000u | (U32(data + paletteAt + index * 4) & 0x00FFFFFFu);
        else argb = 0xFF000000u;
      }
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = argb;
    }
  }
  // Below 32 bits the flag stays false, so the mask decides. A 32-bit picture whose alpha is zero
  // throughout also lands here; otherwise it would be wholly invisible.
  if (!anyAlpha) {
    // Transparency from the mask: a set bit leaves the screen as it is.
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = data + maskAt + maskStride * static_cast<std::uint64_t>(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        if (row[x / 8] & (0x80 >> (x % 8))) p = 0;
        else p |= 0xFF000000u;
      }
    }
  }
  return true;
}

// An icon or cursor directory: the largest image that reads.
bool ReadIconDirectory(const std::uint8_t* data, std::size_t size, CursorImage& image) {
  if (size < 6 || U16(data) != 0) return false;
  const std::uint32_t type = U16(data + 2);
  const std::uint32_t count = U16(data + 4);
  if ((type != 1 && type != 2) || count == 0 || 6 + static_cast<std::uint64_t>(count) * 16 > size) return false;
  bool found = false;
  int bestArea = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data + 6 + i * 16;
    const std::uint32_t bytes = U32(entry + 8);
    const std::uint32_t offset = U32(entry + 12);
    // A bad entry is skipped rather than failing the file, since another may still read. The sum
    // is widened to 64 bits so that it cannot wrap.
    if (static_cast<std::uint64_t>(offset) + bytes > size) continue;
    CursorImage candidate;
    if (!ReadBitmap(data + offset, bytes, candidate)) continue;
    const int area = candidate.width * candidate.height;
    // On equal areas the earlier entry stays.
    if (found && area <= bestArea) continue;
    // Only cursor entries (type 2) keep a hot spot in these two words; an icon gets its centre
    // instead.
    if (type == 2) {
      candidate.hotX = static_cast<int>(U16(entry + 4));
      candidate.hotY = static_cast<int>(U16(entry + 6));
    } else {
      candidate.hotX = candidate.width / 2;
      candidate.hotY = candidate.height / 2;
    }
    if (candidate.hotX >= candidate.width) candidate.hotX = candidate.width - 1;
    if (candidate.hotY >= candidate.height) candidate.hotY = candidate.height - 1;
    image = std::move(candidate);
    bestArea = area;
    found = true;
  }
  return found;
}

// An animated cursor: the first "icon" chunk of its "fram" list.
bool ReadAnimated(const std::uint8_t* data, std::size_t size, CursorImage& image) {
  std::size_t at = 12;
  // The RIFF size leaves out its own first 8 bytes. The smaller limit wins, so neither a false
  // size nor bytes after the RIFF data are followed.
  const std::size_t end = std::min<std::size_t>(size, 8 + static_cast<std::size_t>(U32(data + 4)));
  while (at + 8 <= end) {
    const std::uint32_t chunkSize = U32(data + at + 4);
    const std::size_t body = at + 8;
    // Written as a subtraction because body is at most end here, so it cannot underflow.
    if (chunkSize > end - body) return false;
    if (Tag(data + at, "LIST") && chunkSize >= 4 && Tag(data + body, "fram")) {
      std::size_t sub = body + 4;
      const std::size_t listEnd = body + chunkSize;
      while (sub + 8 <= listEnd) {
        const std::uint32_t subSize = U32(data + sub + 4);
        if (subSize > listEnd - (sub + 8)) return false;
        // The first icon decides the result: if it does not read, later frames are not tried.
        if (Tag(data + sub, "icon")) return ReadIconDirectory(data + sub + 8, subSize, image);
        sub += 8 + subSize + (subSize & 1);
      }
    }
    // Chunks start on even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    at = body + chunkSize + (chunkSize & 1);
  }
  return false;
}

}  // namespace

bool ReadCursorFile(const std::uint8_t* data, std::size_t size, CursorImage& image) {
  if (!data) return false;
  // The 12-byte minimum also covers the RIFF size that ReadAnimated reads unchecked.
  if (size >= 12 && Tag(data, "RIFF") && Tag(data + 8, "ACON")) return ReadAnimated(data, size, image);
  return ReadIconDirectory(data, size, image);
}
