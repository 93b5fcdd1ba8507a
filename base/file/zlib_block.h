// ZipLib blocks: a whole buffer packed with zlib behind an 8-byte head {unpacked size, packed
// size}. The game reads them for character images, dialog heads and map images; the packers
// exist for tools. Every size is checked against the block before zlib sees it.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct ZipLibBlockHeader {
  std::uint32_t dwUnpackedSize;
  std::uint32_t dwPackedSize;
};
#pragma pack(pop)
static_assert(sizeof(ZipLibBlockHeader) == 8);

// Unpacks a block of blockSize bytes into a new tracked buffer (FreeMemory), or null: a block
// shorter than its head or its packed size, an unpacked size over maxUnpacked (the caller's
// plausible maximum) or past what the packed bytes can hold (both refused before anything is
// allocated), damaged data, or a stream that ends short of or runs past its unpacked size.
BYTE* ZipLib_Uncompress(const void* block, DWORD blockSize, DWORD maxUnpacked);
// The same, with the unpacked size.
BYTE* ZipLib_UncompressWithSize(const void* block, DWORD blockSize, DWORD maxUnpacked, DWORD* sizeOut);
// Reads a file holding one block and unpacks it within maxUnpacked; null on any failure.
BYTE* ZipLib_LoadFile(const char* name, DWORD maxUnpacked, DWORD* sizeOut = nullptr);
// The file's bytes in a plain heap buffer (std::free), or null. Out of memory shows the box
// "memory alloc Error".
BYTE* ZipLib_ReadFile(const char* name, DWORD* sizeOut);
// Packs at level 9 into a new tracked block; *size becomes the block's packed size (without
// the head). Null for a null buffer, or when the packed data would not be smaller.
BYTE* ZipLib_Compress(const void* buffer, DWORD* size);
// Rewrites a file as one block; 1 when every write succeeded.
int ZipLib_CompressFile(const char* name);
