// LZH blocks: the compressed pictures of the merged image files (map images and blocks,
// thumbnails, item strips, icons, menu images). A 12-byte header {packed size, unpacked size,
// method} and the data, stored (method 0) or an -lh5- stream (LZSS with static Huffman codes).
// The decoder checks every size against the block it is given and never reads or writes
// outside its buffers; a corrupt or short stream yields an error, never a crash.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct LzhBlockHeader {
  std::uint32_t dwPackedSize;    // bytes of compressed data after the header
  std::uint32_t dwUnpackedSize;  // bytes after decoding
  std::uint32_t dwMethod;        // 0 stored, anything else -lh5-
};
#pragma pack(pop)
static_assert(sizeof(LzhBlockHeader) == 12);

// Decodes a block of blockSize bytes into a new tracked buffer of the unpacked size (free it
// with FreeMemory). Null, before anything is allocated, for a block too short for its header or
// stored data or one declaring more than maxUnpacked bytes (each caller's plausible maximum);
// null after decoding for a stream that ends before its unpacked size or refers before the
// start of its output; null for no memory ("UnCompress memory failed!" becomes the pending
// report message in that case).
BYTE* UnCompLZH(const void* block, DWORD blockSize, DWORD maxUnpacked);
// Decodes into the caller's buffer of destSize bytes, which must hold the unpacked size.
// 1 on success, 0 on the errors above or a buffer too small.
int UnCompLZHTo(void* dest, DWORD destSize, const void* block, DWORD blockSize);
