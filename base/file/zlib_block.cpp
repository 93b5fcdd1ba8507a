#include "base/file/zlib_block.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
#include "base/core/byte_order.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kZlibBlockSource = ".\\Src\\ZipLib";
// Deflate's largest expansion: a 258-byte match from every two bits or so.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Packs into out (room for outSize bytes); the packed length, or 0 when it does not fit.
uLongf Pack(const void* buffer, DWORD size, BYTE* out, uLongf outSize) {
  uLongf packed = outSize;
  if (compress2(out, &packed, static_cast<const Bytef*>(buffer), size, 9) != Z_OK) return 0;
  return packed;
}

// This thread's decompressor, made at its first use.
libdeflate_decompressor* Decompressor() {
  struct Free {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  thread_local std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
  return decompressor.get();
}

// Inflates one zlib stream (its check sum verified; bytes after it are not read) into exactly
// size bytes of out: false for a damaged stream or one of any other length.
bool Inflate(const BYTE* in, std::size_t inSize, BYTE* out, std::size_t size) {
  libdeflate_decompressor* d = Decompressor();
  if (!d) return false;
  std::size_t inUsed = 0, made = 0;
  return libdeflate_zlib_decompress_ex(d, in, inSize, out, size, &inUsed, &made) == LIBDEFLATE_SUCCESS &&
         made == size;
}

}  // namespace

BYTE* ZipLib_UncompressWithSize(const void* block, DWORD blockSize, DWORD maxUnpacked, DWORD* sizeOut) {
  if (!block || blockSize < sizeof(ZipLibBlockHeader)) return nullptr;
  const auto* p = static_cast<const BYTE*>(block);
  const std::uint32_t unpacked = Le32(p);
  const std::uint32_t packed = Le32(p + 4);
  // Sizes are checked before anything is allocated: the caller's bound, and what deflate can
  // make of the packed bytes at all (at most about 1032 bytes from each).
  if (packed > blockSize - sizeof(ZipLibBlockHeader) || unpacked > maxUnpacked ||
      unpacked > std::uint64_t{packed} * kMaxDeflateRatio + 64)
    return nullptr;
  auto* out = static_cast<BYTE*>(AllocateMemory(1, unpacked, kZlibBlockSource, __LINE__));
  if (!out) return nullptr;
  // A stream that ends short of its declared size would leave the buffer's tail unwritten.
  if (!Inflate(p + sizeof(ZipLibBlockHeader), packed, out, unpacked)) {
    FreeMemory(out);
    return nullptr;
  }
  if (sizeOut) *sizeOut = unpacked;
  return out;
}

BYTE* ZipLib_Uncompress(const void* block, DWORD blockSize, DWORD maxUnpacked) {
  return ZipLib_UncompressWithSize(block, blockSize, maxUnpacked, nullptr);
}

BYTE* ZipLib_ReadFile(const char* name, DWORD* sizeOut) {
  FILE* file = name ? Win32Fopen(name, "rb") : nullptr;
  if (!file) return nullptr;
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (length < 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul) {
    std::fclose(file);
    return nullptr;
  }
  auto* data = static_cast<BYTE*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
  if (!data) {
    std::fclose(file);
    MessageBoxA(nullptr, "memory alloc Error", nullptr, MB_OK);
    return nullptr;
  }
  if (std::fread(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
    std::fclose(file);
    std::free(data);
    return nullptr;
  }
  std::fclose(file);
  if (sizeOut) *sizeOut = static_cast<DWORD>(length);
  return data;
}

BYTE* ZipLib_LoadFile(const char* name, DWORD maxUnpacked, DWORD* sizeOut) {
  DWORD size = 0;
  BYTE* data = ZipLib_ReadFile(name, &size);
  if (!data) return nullptr;
  BYTE* out = ZipLib_UncompressWithSize(data, size, maxUnpacked, sizeOut);
  std::free(data);
  return out;
}

BYTE* ZipLib_Compress(const void* buffer, DWORD* size) {
  if (!buffer || !size) return nullptr;
  auto* block = static_cast<BYTE*>(AllocateMemory(1, sizeof(ZipLibBlockHeader) + std::size_t{*size}, kZlibBlockSource, __LINE__));
  if (!block) return nullptr;
  const uLongf packed = Pack(buffer, *size, block + sizeof(ZipLibBlockHeader), *size);
  if (packed == 0) {
    FreeMemory(block);
    return nullptr;
  }
  PutLe32(block, *size);
  PutLe32(block + 4, static_cast<std::uint32_t>(packed));
  *size = static_cast<DWORD>(packed);
  return block;
}

int ZipLib_CompressFile(const char* name) {
  DWORD size = 0;
  BYTE* data = ZipLib_ReadFile(name, &size);
  if (!data) return 0;
  auto* packedData = static_cast<BYTE*>(std::malloc(size ? size : 1));
  int result = 0;
  const uLongf packed = packedData ? Pack(data, size, packedData, size) : 0;
  std::string path;
  if (packed != 0 && ResolveWin32Path(name, path)) {
    // The block is written beside the file and renamed over it, so a failed write leaves the
    // original whole.
    const std::string work = path + ".packing";
    if (FILE* file = std::fopen(work.c_str(), "wb")) {
      BYTE head[sizeof(ZipLibBlockHeader)];
      PutLe32(head, size);
      PutLe32(head + 4, static_cast<std::uint32_t>(packed));
      result = std::fwrite(head, sizeof head, 1, file) == 1 && std::fwrite(packedData, packed, 1, file) == 1;
      if (std::fclose(file) != 0) result = 0;
      if (result && std::rename(work.c_str(), path.c_str()) != 0) result = 0;
      if (!result) std::remove(work.c_str());
    }
  }
  std::free(packedData);
  std::free(data);
  return result;
}
