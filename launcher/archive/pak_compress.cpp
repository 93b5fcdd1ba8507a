/*
 * Wraps zlib for buffers held in memory, with the first stream byte XOR-ed so that plain zlib
 * readers do not recognise the header. PakCompress and PakUncompress share one process-wide XOR
 * byte, which must have the same value on both sides of a round trip. PakInflateZlibExact takes
 * the byte as an argument instead and fills a vector. Every stream goes through PrepareStream
 * before its zlib init call and is ended before the function returns.
 */
#include "launcher/archive/pak_compress.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "launcher/archive/pak_format.h"

namespace {

// With a value of 0x20, a stream that begins with 0x78 is stored beginning with 0x58; the same XOR
// brings it back.
std::uint8_t g_XorByte = PAK_DEFAULT_XOR_BYTE;

// zlib allocates through the library: a zeroed block of items * size bytes.
voidpf PakZlibAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void PakZlibFree(voidpf, voidpf block) { std::free(block); }

// Must run before deflateInit or inflateInit: they read the allocator fields, and inflateInit also
// reads next_in and avail_in, which are zero here.
void PrepareStream(z_stream& stream) {
  stream = z_stream{};
  stream.zalloc = PakZlibAlloc;
  stream.zfree = PakZlibFree;
}

}  // namespace

int PakCompressBound(int sourceLength) {
  if (sourceLength < 0) return 0;
  const uLong bound = compressBound(static_cast<uLong>(sourceLength));
  // A bound beyond int gives 0, the same value as for a negative length.
  return bound > static_cast<uLong>(std::numeric_limits<int>::max()) ? 0 : static_cast<int>(bound);
}

int PakCompress(void* destination, const void* source, int sourceLength, int capacity, int level) {
  if (destination == nullptr || sourceLength < 0 || (source == nullptr && sourceLength > 0) || capacity < 0) return 0;
  if (capacity == 0) capacity = PakCompressBound(sourceLength);
  z_stream stream;
  PrepareStream(stream);
  if (deflateInit(&stream, level) != Z_OK) return 0;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  stream.avail_in = static_cast<uInt>(sourceLength);
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = static_cast<uInt>(capacity);
  // There is a single call, so all output must fit at once; a full destination gives Z_OK instead
  // of Z_STREAM_END and the result is 0.
  const int result = deflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END || produced == 0) return 0;
  static_cast<std::uint8_t*>(destination)[0] ^= g_XorByte;
  return static_cast<int>(produced);
}

int PakCompressDefault(void* destination, const void* source, int sourceLength, int capacity) {
  return PakCompress(destination, source, sourceLength, capacity, Z_DEFAULT_COMPRESSION);
}

int PakUncompress(void* destination, const void* source, int sourceLength, int destinationLength) {
  if (destination == nullptr || source == nullptr || sourceLength <= 0 || destinationLength < 0) return 0;
  z_stream stream;
  PrepareStream(stream);
  if (inflateInit(&stream) != Z_OK) return 0;
  // The first byte goes in undone from a copy, so the caller's source stays as it is.
  Bytef first = static_cast<const Bytef*>(source)[0] ^ g_XorByte;
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = static_cast<uInt>(destinationLength);
  stream.next_in = &first;
  stream.avail_in = 1;
  int result = inflate(&stream, Z_NO_FLUSH);
  // After one byte zlib still waits for the second header byte, so an unfinished result is
  // expected here and the rest of the source follows.
  if (result == Z_OK || result == Z_BUF_ERROR) {
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source)) + 1;
    stream.avail_in = static_cast<uInt>(sourceLength - 1);
    result = inflate(&stream, Z_FINISH);
  }
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  return result == Z_STREAM_END ? static_cast<int>(produced) : 0;
}

bool PakInflateZlibExact(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t xorByte,
                         std::size_t expectedSize, std::vector<std::uint8_t>& out) {
  out.clear();
  // avail_in is a uInt, so a longer source could not be handed over in one piece.
  if (source == nullptr || sourceLength == 0 || sourceLength > std::numeric_limits<uInt>::max()) return false;
  z_stream stream;
  PrepareStream(stream);
  if (inflateInit(&stream) != Z_OK) return false;
  Bytef first = source[0] ^ xorByte;
  const Bytef* rest = source + 1;
  std::size_t restLength = sourceLength - 1;
  bool firstFed = false;
  int result = Z_OK;
  while (true) {
    if (stream.avail_in == 0) {
      if (!firstFed) {
        stream.next_in = &first;
        stream.avail_in = 1;
        firstFed = true;
      } else if (restLength > 0) {
        stream.next_in = const_cast<Bytef*>(rest);
        stream.avail_in = static_cast<uInt>(restLength);
        restLength = 0;
      } else {
        break;  // out of input before the stream ended
      }
    }
    if (out.size() == expectedSize) {
      // The declared size is reached: only the stream's end may follow.
      Bytef probe;
      stream.next_out = &probe;
      stream.avail_out = 1;
      result = inflate(&stream, Z_NO_FLUSH);
      if (stream.avail_out == 0) break;  // more bytes than declared
    } else {
      // Growth goes in steps of at most 64 KiB, so a large declared size costs no memory before
      // the stream delivers. For 100000 expected bytes the steps are 65536 and 34464 if each is
      // filled.
      const std::size_t grow = std::min<std::size_t>(expectedSize - out.size(), 65536);
      const std::size_t had = out.size();
      out.resize(had + grow);
      stream.next_out = out.data() + had;
      stream.avail_out = static_cast<uInt>(grow);
      result = inflate(&stream, Z_NO_FLUSH);
      // Cutting off the unused tail keeps out.size() equal to the bytes produced so far, which the
      // loop uses as its write position.
      out.resize(had + grow - stream.avail_out);
    }
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR) break;
    if (result == Z_BUF_ERROR && stream.avail_in != 0) break;  // no progress possible
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END && out.size() == expectedSize;
}

void PakSetXorByte(std::uint8_t value) { g_XorByte = value; }
std::uint8_t PakGetXorByte() { return g_XorByte; }
const char* PakGetZlibVersion() { return zlibVersion(); }

std::uint32_t PakCrc32(std::uint32_t crc, const void* data, int length) {
  // Empty input returns crc unchanged, so a chain of calls over pieces can include empty ones.
  if (data == nullptr || length <= 0) return crc;
  return static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}
