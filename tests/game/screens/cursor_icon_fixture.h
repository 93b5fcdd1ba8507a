// The cursor icon as the pointer and the icon board take it: an animated icon with the ID
// "WQ7Cursor" whose sequence s shows frames 2s and 2s + 1 in turn, 100 ms each, in a tracked
// buffer that the constructor takes over.
#pragma once

#include <cstring>
#include <string>

#include "base/core/memory_tracker.h"
#include "tests/support/le_writer.h"

namespace wq7::test {

inline std::string CursorIconBytes(int nSequences) {
  const int nFrames = 2 * nSequences;
  LeWriter data;
  data.I32(nFrames).I32(nFrames).I32(1).I32(nSequences * 3 * 4).I32(nSequences);
  for (int s = 0; s < nSequences; ++s) data.I32(3 * s).I32(0).I32(0).I32(0).I32(100).I32(0).I32(0);
  for (int s = 0; s < nSequences; ++s) data.I32(2 * s + 1).I32(2 * s + 2).I32(0);
  for (int f = 0; f < nFrames; ++f) data.I32(f).I32(0).I32(f + 1).I32(1);
  data.Zeros(static_cast<std::size_t>(nFrames) * 3);  // pixels and alpha
  LeWriter file;
  file.Fixed("WQ7Cursor", 40).U32(static_cast<std::uint32_t>(data.size())).U32(static_cast<std::uint32_t>(data.size()));
  file.U32(0).Bytes(data.str());
  return file.str();
}

// A copy of the icon in a tracked block, as the pack-aware loader hands it over.
inline BYTE* CursorIconBuffer(int nSequences = 25) {
  const std::string bytes = CursorIconBytes(nSequences);
  auto* buffer = static_cast<BYTE*>(AllocateMemory(bytes.size(), 1, __FILE__, __LINE__));
  std::memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

}  // namespace wq7::test
