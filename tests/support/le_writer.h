// Builds little-endian binary fixtures field by field, so a test shows the layout it feeds
// to a reader instead of hiding it in a checked-in blob.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wq7::test {

class LeWriter {
 public:
  LeWriter& U8(std::uint8_t v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
  }
  LeWriter& U16(std::uint16_t v) { return Le(v, 2); }
  LeWriter& U32(std::uint32_t v) { return Le(v, 4); }
  LeWriter& U64(std::uint64_t v) { return Le(v, 8); }
  LeWriter& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
  LeWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  LeWriter& F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
  }
  LeWriter& Bytes(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }
  // A text in a fixed-size field, padded with zero bytes (cut when longer).
  LeWriter& Fixed(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    return Bytes(field);
  }
  LeWriter& Zeros(std::size_t count) {
    m_bytes.append(count, '\0');
    return *this;
  }
  // Overwrites a 32-bit value at an offset already written (for sizes known only at the end).
  LeWriter& PatchU32(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.at(offset + i) = static_cast<char>((v >> (8 * i)) & 0xff);
    return *this;
  }

  std::size_t size() const { return m_bytes.size(); }
  const std::string& str() const { return m_bytes; }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(m_bytes.data()); }

 private:
  LeWriter& Le(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return *this;
  }

  std::string m_bytes;
};

// The little-endian 32-bit word at byte `at` of a fixture (bounds-checked).
inline std::uint32_t LeU32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return v;
}

// Overwrites the little-endian 32-bit word at byte `at` of a fixture.
inline void PutLeI32(std::string& bytes, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(u >> (8 * i) & 0xFF);
}

}  // namespace wq7::test

// The bytes of a string as the unsigned bytes the readers take.
inline const unsigned char* AsBytes(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}
