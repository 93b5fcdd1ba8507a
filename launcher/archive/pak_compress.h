// Whole-buffer compression of the archive library: zlib streams whose first byte is XOR-ed
// with the directory XOR byte (the variant's compressed directory), and the ZIP CRC-32.
// Used by the archive library for variant directories and open to its callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One zlib stream of source at level, its first byte XOR-ed with the XOR byte; the output
// length, 0 on any failure or when it does not fit. capacity 0 means destination holds at
// least PakCompressBound(sourceLength) bytes.
int PakCompress(void* destination, const void* source, int sourceLength, int capacity, int level);
int PakCompressDefault(void* destination, const void* source, int sourceLength, int capacity);
// The most bytes PakCompress can produce for sourceLength bytes.
int PakCompressBound(int sourceLength);
// Inflates a stream made by PakCompress into destination (destinationLength bytes at most);
// the output length, 0 on any failure. The source is not changed.
int PakUncompress(void* destination, const void* source, int sourceLength, int destinationLength);
void PakSetXorByte(std::uint8_t value);
std::uint8_t PakGetXorByte();
const char* PakGetZlibVersion();
// The ZIP CRC-32 of data, continued from crc (0 to start).
std::uint32_t PakCrc32(std::uint32_t crc, const void* data, int length);

// Inflates a zlib stream (first byte XOR-ed with xorByte) to exactly expectedSize bytes; the
// output grows only as bytes are produced. false unless exactly expectedSize bytes result.
bool PakInflateZlibExact(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t xorByte,
                         std::size_t expectedSize, std::vector<std::uint8_t>& out);
