// The sample writers' little-endian builder for the engine's binary model and character files:
// fields, names with their length, chunks {type, index, payload size} and the end chunk.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class ChunkBytes {
 public:
  ChunkBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  ChunkBytes& I32(int v) { return U32(static_cast<uint32_t>(v)); }
  ChunkBytes& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  ChunkBytes& U16(uint16_t v) {
    m_s.push_back(static_cast<char>(v & 0xFF));
    m_s.push_back(static_cast<char>(v >> 8));
    return *this;
  }
  // The length with its terminator, the text, the terminator.
  ChunkBytes& Name(const std::string& text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    m_s += text;
    m_s.push_back('\0');
    return *this;
  }
  ChunkBytes& Raw(const std::string& bytes) {
    m_s += bytes;
    return *this;
  }
  ChunkBytes& Chunk(uint32_t type, uint32_t index, const ChunkBytes& payload) {
    U32(type).U32(index).U32(static_cast<uint32_t>(payload.m_s.size()));
    m_s += payload.m_s;
    return *this;
  }
  ChunkBytes& End() { return U32(0).U32(0).U32(0); }
  const std::string& str() const { return m_s; }

 private:
  std::string m_s;
};

// The head of an object record (chunk 1): mesh count, name, the default render-state block.
inline ChunkBytes ObjectRecordHead(const std::string& name, uint32_t meshes) {
  ChunkBytes b;
  b.U32(meshes).Name(name).U32(0);
  for (uint32_t w : {1u, 1u, 1u, 0u, 0u, 1u, 5u, 6u, 0u, 0u, 0u}) b.U32(w);
  return b.U32(1).U32(0);
}
