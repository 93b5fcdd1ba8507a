// Rewrites the size in a JPEG stream's frame header, for tests of readers that must refuse a
// picture by its declared size before they decode it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wq7::test {

// Sets the first frame header (baseline, extended or progressive) at or after `from` to
// width x height; false when there is none. The scans stay as they were, so the data of a
// larger picture ends early.
inline bool SetJpegFrameSize(std::string& bytes, std::size_t from, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = from; i + 9 < bytes.size(); ++i) {
    const auto marker = static_cast<unsigned char>(bytes[i + 1]);
    if (static_cast<unsigned char>(bytes[i]) != 0xFF || marker < 0xC0 || marker > 0xC2) continue;
    bytes[i + 5] = static_cast<char>(height >> 8), bytes[i + 6] = static_cast<char>(height);
    bytes[i + 7] = static_cast<char>(width >> 8), bytes[i + 8] = static_cast<char>(width);
    return true;
  }
  return false;
}

}  // namespace wq7::test
