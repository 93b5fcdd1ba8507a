/*
 * Reads and builds the on-disk structures of plain ZIP archives and of a variant with a scrambled
 * end record and a compressed directory. PakReadArchive locates the archive in its source, finds
 * the end record from the back, fetches or inflates the directory and passes it to
 * PakParseDirectory. Positions are relative to the archive's base, which is added only when
 * reading from a PakSource. The building functions mirror what the reader accepts, so a change to
 * either side must be matched in the other.
 */
#include "launcher/archive/pak_format.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "launcher/archive/pak_compress.h"
#include "launcher/archive/pak_system.h"

namespace {

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  // Each byte is widened first; shifting a promoted int left by 24 could reach its sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsEndSignature(const std::uint8_t* p) {
  const std::uint32_t sig = Le32(p);
  return sig == PAK_SIG_END || sig == PAK_SIG_VARIANT_END;
}

}  // namespace

std::int64_t PakSource::Size() const {
  if (pMemory != nullptr) return nMemorySize;
  return GetSizeOfFile64(hFile);
}

// Fails if the memory range is not fully available, and never copies part of it. The test
// subtracts from the size instead of adding to offset, so a large count cannot overflow it.
bool PakSource::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const {
  if (offset < 0) return false;
  if (pMemory != nullptr) {
    if (offset > nMemorySize || static_cast<std::int64_t>(count) > nMemorySize - offset) return false;
    if (count > 0) std::memcpy(buffer, pMemory + offset, count);
    return true;
  }
  return ReadBytesAt(hFile, offset, buffer, count);
}

// Gives names one spelling for comparison: maps/a.txt becomes MAPS\A.TXT. Only ASCII letters
// change, other bytes stay as they are, and null gives an empty name.
std::string PakNormalizeName(const char* name) {
  std::string out = name ? name : "";
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c == '/') c = '\\';
  }
  return out;
}

// XOR with a value that depends only on the byte's position, so a second call restores the record.
// The signature in bytes 0 to 3 stays readable for the search.
void PakScrambleEndRecord(PakEndRecord& record) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  for (int i = 4; i < 22; ++i) bytes[i] ^= static_cast<std::uint8_t>(PAK_SCRAMBLE_A * i + PAK_SCRAMBLE_B);
}

// Packs UTC into the DOS format, date in the upper 16 bits and time in the lower. Seconds are
// stored halved, so 13:45:30 becomes 0x6DAF and odd seconds are rounded down. Years count from
// 1980, hence the fallback for earlier clocks.
std::uint32_t PakDosTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc {};
  if (gmtime_r(&now, &utc) == nullptr || utc.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01
  const std::uint32_t date = static_cast<std::uint32_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
  const std::uint32_t time = static_cast<std::uint32_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  return (date << 16) | time;
}

// Returns the position, relative to base, of the last end signature within the search span, or -1.
// Whether a whole record fits there is left to the caller.
std::int64_t PakFindEndRecord(const PakSource& source, std::int64_t base, std::int64_t length) {
  if (length <= 4) return -1;
  const std::int64_t span = std::min<std::int64_t>(length, PAK_END_SEARCH_SPAN);
  // Blocks of at most 1028 bytes from the end backwards, overlapping by 4 so that a
  // signature across a block border is seen; each block is scanned from its end.
  std::uint8_t block[1028];
  std::int64_t blockEnd = length;
  const std::int64_t searchStart = length - span;
  while (blockEnd - searchStart >= 4) {
    const std::int64_t blockStart = std::max(searchStart, blockEnd - static_cast<std::int64_t>(sizeof block));
    const std::size_t blockSize = static_cast<std::size_t>(blockEnd - blockStart);
    if (!source.ReadAt(base + blockStart, block, blockSize)) return -1;
    for (std::int64_t i = static_cast<std::int64_t>(blockSize) - 4; i >= 0; --i)
      if (IsEndSignature(block + i)) return blockStart + i;
    if (blockStart == searchStart) break;
    // With length 3000 and a span that covers it, the blocks are 1972 to 3000, 948 to 1976 and 0
    // to 952.
    blockEnd = blockStart + 4;
  }
  return -1;
}

bool PakParseDirectory(const std::uint8_t* bytes, std::size_t size, std::vector<PakParsedRecord>& records) {
  records.clear();
  std::size_t pos = 0;
  while (pos < size) {
    if (size - pos < sizeof(PakDirRecord)) return false;
    const std::uint8_t* p = bytes + pos;
    const std::uint32_t signature = Le32(p);
    const std::uint16_t method = Le16(p + 10);
    const std::uint16_t nameLength = Le16(p + 28);
    const std::uint16_t extraLength = Le16(p + 30);
    const std::uint16_t commentLength = Le16(p + 32);
    // The lengths are 16-bit fields, so the sum cannot overflow; it must be checked against the
    // remaining bytes before the name is read.
    const std::size_t total = sizeof(PakDirRecord) + nameLength + extraLength + commentLength;
    if (size - pos < total) return false;
    if (signature != PAK_SIG_DIR && signature != PAK_SIG_VARIANT_DIR) return false;
    if (method != 0 && method != 8) return false;
    if (nameLength < 1 || nameLength > PAK_MAX_NAME) return false;
    const std::uint32_t uncompressed = Le32(p + 24);
    // Records with an uncompressed size of 0, such as folders, are checked above and stepped over,
    // so they never appear in the result.
    if (uncompressed != 0) {
      if (commentLength != 0) return false;
      const char* name = reinterpret_cast<const char*>(p + sizeof(PakDirRecord));
      // A zero byte would cut the name short in every lookup.
      if (std::memchr(name, 0, nameLength) != nullptr) return false;
      PakParsedRecord record;
      record.dwCrc = Le32(p + 16);
      record.wMethod = method;
      record.wFlags = Le16(p + 8);
      record.dwCompressedSize = Le32(p + 20);
      record.dwUncompressedSize = uncompressed;
      record.dwOffset = Le32(p + 42);
      record.dwTime = static_cast<std::uint32_t>(Le16(p + 12)) | (static_cast<std::uint32_t>(Le16(p + 14)) << 16);
      // The position in the directory bytes, not in the file.
      record.dwRecordPos = static_cast<std::uint32_t>(pos);
      record.strName = PakNormalizeName(std::string(name, nameLength).c_str());
      records.push_back(std::move(record));
    }
    pos += total;
  }
  return true;
}

bool PakReadArchive(const PakSource& source, PakMzPrefix mz, bool requireVariant, std::uint8_t xorByte,
                    PakArchiveInfo& info) {
  info = PakArchiveInfo{};
  const std::int64_t fileSize = source.Size();
  if (fileSize < 0) return false;
  info.nBase = 0;
  info.nLength = fileSize;

  std::uint8_t head[2] = {0, 0};
  if (!requireVariant && mz != PakMzPrefix::Ignore && fileSize >= 2 && source.ReadAt(0, head, 2) &&
      head[0] == 'M' && head[1] == 'Z') {
    if (mz == PakMzPrefix::Reject) return false;
    // An executable with an archive appended: the last 4 bytes hold the archive's base.
    if (fileSize < 6) return false;
    std::uint8_t tail[4];
    if (!source.ReadAt(fileSize - 4, tail, 4)) return false;
    // In a 1000-byte file whose last 4 bytes hold 300, the archive covers bytes 300 to 995 and its
    // length is 696.
    const std::int64_t base = Le32(tail);
    if (base > fileSize - 4) return false;
    info.nBase = base;
    info.nLength = fileSize - 4 - base;
  }

  const std::int64_t endPos = PakFindEndRecord(source, info.nBase, info.nLength);
  if (endPos < 0 || endPos + static_cast<std::int64_t>(sizeof(PakEndRecord)) > info.nLength) return false;
  PakEndRecord end;
  if (!source.ReadAt(info.nBase + endPos, &end, sizeof end)) return false;
  info.nEndPos = endPos;

  const auto* raw = reinterpret_cast<const std::uint8_t*>(&end);
  // The signature alone does not decide: with bytes 4 and 5 both zero the record is read as a
  // plain one. The test must use the bytes as stored, before the scrambling is undone.
  if (end.dwSignature == PAK_SIG_VARIANT_END && (raw[4] != 0 || raw[5] != 0)) {
    info.bVariant = true;
    PakScrambleEndRecord(end);
  } else {
    // In a plain record this field holds the disk numbers, so archives split over several disks
    // are refused.
    if (end.dwDisksOrLength != 0 || end.wEntriesOnDisk != end.wEntriesTotal) return false;
  }
  if (requireVariant && !info.bVariant) return false;
  info.End = end;

  const std::int64_t dirOffset = end.dwDirOffset;
  const std::int64_t dirSize = end.dwDirSize;
  if (dirOffset > endPos) return false;
  // An empty directory is a valid archive without records.
  if (dirSize == 0) return true;

  if (!info.bVariant) {
    if (dirSize > endPos - dirOffset) return false;
    info.DirBytes.resize(static_cast<std::size_t>(dirSize));
    if (!source.ReadAt(info.nBase + dirOffset, info.DirBytes.data(), info.DirBytes.size())) return false;
  } else {
    const std::int64_t compressedLength = end.dwDisksOrLength;
    // The 4 bytes taken off are the signature before the compressed directory; stream and
    // signature must both end before the end record.
    if (compressedLength < 1 || compressedLength > endPos - dirOffset - 4) return false;
    // Refuses a directory size that deflate could not produce from this many bytes, before
    // anything is allocated or inflated.
    if (static_cast<std::uint64_t>(dirSize) > static_cast<std::uint64_t>(compressedLength) * PAK_MAX_DEFLATE_RATIO)
      return false;
    std::uint8_t signature[4];
    if (!source.ReadAt(info.nBase + dirOffset, signature, 4) || Le32(signature) != PAK_SIG_VARIANT_END) return false;
    std::vector<std::uint8_t> compressed(static_cast<std::size_t>(compressedLength));
    if (!source.ReadAt(info.nBase + dirOffset + 4, compressed.data(), compressed.size())) return false;
    if (!PakInflateZlibExact(compressed.data(), compressed.size(), xorByte, static_cast<std::size_t>(dirSize),
                             info.DirBytes))
      return false;
  }
  return PakParseDirectory(info.DirBytes.data(), info.DirBytes.size(), info.Records);
}

// The name is written exactly as given, and its length must fit 16 bits. Extra and comment lengths
// stay 0, as PakParseDirectory refuses comments on records with data.
void PakAppendDirRecord(std::vector<std::uint8_t>& out, bool variant, const PakParsedRecord& record) {
  PakDirRecord dir {};
  dir.dwSignature = variant ? PAK_SIG_VARIANT_DIR : PAK_SIG_DIR;
  dir.wVersionMadeBy = 20;
  dir.wVersionNeeded = 20;
  dir.wFlags = record.wFlags;
  dir.wMethod = record.wMethod;
  dir.wTime = static_cast<std::uint16_t>(record.dwTime & 0xFFFF);
  dir.wDate = static_cast<std::uint16_t>(record.dwTime >> 16);
  dir.dwCrc = record.dwCrc;
  dir.dwCompressedSize = record.dwCompressedSize;
  dir.dwUncompressedSize = record.dwUncompressedSize;
  dir.wNameLength = static_cast<std::uint16_t>(record.strName.size());
  dir.dwExternalAttributes = PAK_EXTERNAL_ATTRIBUTES;
  dir.dwOffset = record.dwOffset;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&dir);
  out.insert(out.end(), p, p + sizeof dir);
  out.insert(out.end(), record.strName.begin(), record.strName.end());
}

// Tells whether a compressed directory length would scramble to zero in bytes 4 and 5, which makes
// PakReadArchive take the variant for a plain archive. Only the low 16 bits count, so exactly one
// of any 65536 successive lengths is affected.
bool PakVariantLengthLooksStandard(std::uint32_t compressedLength) {
  PakEndRecord probe {};
  probe.dwDisksOrLength = compressedLength;
  PakScrambleEndRecord(probe);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&probe);
  return raw[4] == 0 && raw[5] == 0;
}

PakEndRecord PakEmptyEndRecord(bool variant) {
  PakEndRecord end {};
  end.dwSignature = variant ? PAK_SIG_VARIANT_END : PAK_SIG_END;
  if (variant) {
    // The value 1 marks the empty variant (its stored bytes 4 and 5 must not both be zero).
    end.dwDisksOrLength = 1;
    PakScrambleEndRecord(end);
  }
  return end;
}
