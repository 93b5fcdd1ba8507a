// The bytes of the launcher's archives: the standard ZIP-structured kind ("PK" signatures,
// local headers, plain central directory) and the variant kind ("OD" signatures, no local
// headers, zlib-compressed directory, scrambled end record). Holds the record layouts, the
// end-record search, the directory parser and the directory writers that the archive library
// (pak_library.h) and the fuzz targets use. Every size and offset read is checked here.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

static_assert(std::endian::native == std::endian::little, "the record structs are read as little-endian");

constexpr std::uint32_t PAK_SIG_LOCAL = 0x04034B50;        // "PK" 3 4
constexpr std::uint32_t PAK_SIG_DIR = 0x02014B50;          // "PK" 1 2
constexpr std::uint32_t PAK_SIG_END = 0x06054B50;          // "PK" 5 6
constexpr std::uint32_t PAK_SIG_VARIANT_DIR = 0x0201444F;  // "OD" 1 2
constexpr std::uint32_t PAK_SIG_VARIANT_END = 0x0605444F;  // "OD" 5 6
constexpr std::uint32_t PAK_EXTERNAL_ATTRIBUTES = 0x81B60020;
constexpr int PAK_MAX_NAME = 259;
constexpr int PAK_ENCRYPTION_HEADER = 12;
constexpr std::uint32_t PAK_END_SEARCH_SPAN = 65535;
// The fixed constants of the variant scrambling, the same in every launcher: end-record byte
// i (4..21) is XOR-ed with (PAK_SCRAMBLE_A * i + PAK_SCRAMBLE_B) mod 256.
constexpr std::uint8_t PAK_SCRAMBLE_A = 0x3B;
constexpr std::uint8_t PAK_SCRAMBLE_B = 0xC5;
// The default XOR byte on the first byte of a compressed variant directory.
constexpr std::uint8_t PAK_DEFAULT_XOR_BYTE = 0x5A;
// Deflate cannot expand data by more than this factor; a larger declared ratio is corrupt.
constexpr std::uint64_t PAK_MAX_DEFLATE_RATIO = 1032;

#pragma pack(push, 1)
struct PakLocalHeader {
  std::uint32_t dwSignature;
  std::uint16_t wVersionNeeded;
  std::uint16_t wFlags;
  std::uint16_t wMethod;
  std::uint16_t wTime;
  std::uint16_t wDate;
  std::uint32_t dwCrc;
  std::uint32_t dwCompressedSize;
  std::uint32_t dwUncompressedSize;
  std::uint16_t wNameLength;
  std::uint16_t wExtraLength;
};
struct PakDirRecord {
  std::uint32_t dwSignature;
  std::uint16_t wVersionMadeBy;
  std::uint16_t wVersionNeeded;
  std::uint16_t wFlags;
  std::uint16_t wMethod;
  std::uint16_t wTime;
  std::uint16_t wDate;
  std::uint32_t dwCrc;
  std::uint32_t dwCompressedSize;
  std::uint32_t dwUncompressedSize;
  std::uint16_t wNameLength;
  std::uint16_t wExtraLength;
  std::uint16_t wCommentLength;
  std::uint16_t wDiskNumber;
  std::uint16_t wInternalAttributes;
  std::uint32_t dwExternalAttributes;
  std::uint32_t dwOffset;
};
struct PakEndRecord {
  std::uint32_t dwSignature;
  std::uint32_t dwDisksOrLength;  // standard: two disk numbers; variant: compressed directory length
  std::uint16_t wEntriesOnDisk;
  std::uint16_t wEntriesTotal;
  std::uint32_t dwDirSize;
  std::uint32_t dwDirOffset;
  std::uint16_t wCommentLength;
};
#pragma pack(pop)
static_assert(sizeof(PakLocalHeader) == 30);
static_assert(sizeof(PakDirRecord) == 46);
static_assert(sizeof(PakEndRecord) == 22);

// Reads bytes of an archive file or of a buffer in memory (for the fuzz targets).
struct PakSource {
  HANDLE hFile = INVALID_HANDLE_VALUE;
  const std::uint8_t* pMemory = nullptr;
  std::int64_t nMemorySize = 0;

  std::int64_t Size() const;
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;
};

// One directory record as read: the name upper-cased with "\" separators.
struct PakParsedRecord {
  std::uint32_t dwCrc;
  std::uint16_t wMethod;
  std::uint16_t wFlags;
  std::uint32_t dwCompressedSize;
  std::uint32_t dwUncompressedSize;
  std::uint32_t dwOffset;      // the record's offset field
  std::uint32_t dwTime;        // MS-DOS: time in the low half, date in the high half
  std::uint32_t dwRecordPos;   // where the record starts in the directory bytes
  std::string strName;
};

// What opening an archive learns about it.
struct PakArchiveInfo {
  bool bVariant = false;
  std::int64_t nBase = 0;       // where the archive starts in the file ("MZ" prefix)
  std::int64_t nLength = 0;     // the archive's length from the base
  std::int64_t nEndPos = 0;     // the end record's position, from the base
  PakEndRecord End {};          // unscrambled
  std::vector<std::uint8_t> DirBytes;  // the directory records, uncompressed
  std::vector<PakParsedRecord> Records;  // records with a non-zero uncompressed size
};

// Upper-cases ASCII letters and turns "/" into "\".
std::string PakNormalizeName(const char* name);
// XORs end-record bytes 4..21 with the scrambling sequence (scrambles and unscrambles).
void PakScrambleEndRecord(PakEndRecord& record);
// The MS-DOS date and time of now (UTC), date in the high half.
std::uint32_t PakDosTimeNow();

// Finds the end record within the last 65535 bytes of [base, base + length); its position
// from the base, or -1.
std::int64_t PakFindEndRecord(const PakSource& source, std::int64_t base, std::int64_t length);
// Parses the directory records (see pak_format.cpp); false for any malformed record.
bool PakParseDirectory(const std::uint8_t* bytes, std::size_t size, std::vector<PakParsedRecord>& records);
// How an archive file that begins with "MZ" is taken.
enum class PakMzPrefix { Ignore, Accept, Reject };
// Opens an archive: the "MZ" prefix, the end record, the directory bytes and the records.
// requireVariant rejects the standard kind (and makes "MZ" plain data). false for anything
// malformed.
bool PakReadArchive(const PakSource& source, PakMzPrefix mz, bool requireVariant, std::uint8_t xorByte,
                    PakArchiveInfo& info);

// Directory writers. A record as written: flags, method, CRC, sizes, time, name, offset.
void PakAppendDirRecord(std::vector<std::uint8_t>& out, bool variant, const PakParsedRecord& record);
// True when a variant end record whose compressed directory has this length would store zero
// in its bytes 4 and 5, so that readers take it for the standard kind; writers avoid it.
bool PakVariantLengthLooksStandard(std::uint32_t compressedLength);
// The empty archive of a kind: a lone end record.
PakEndRecord PakEmptyEndRecord(bool variant);
