// Entry slots of the archive library: opening entries by name, reading (stored, inflated,
// decrypted), seeking, writing new or replacing entries, closing and deleting them.
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "launcher/archive/pak_compress.h"
#include "launcher/archive/pak_internal.h"
#include "launcher/archive/pak_system.h"

namespace {

// The largest positive 32-bit int, because sizes, positions and byte counts are returned to
// callers as int.
constexpr std::uint32_t kMaxEntrySize = 0x7FFFFFFF;

// Where NewEntry looks for the name and where a new one goes. GivenOnly searches and writes only
// the given archive. GivenForNew searches all archives and uses the given one if the name is not
// found. HighestWritable also searches all, but puts a new name in the writable archive with the
// highest slot number.
enum class NewEntryTarget { GivenOnly, GivenForNew, HighestWritable };

// Valid only once nArchive is set; slot numbers start at 1, and 0 stands for no archive.
PakArchiveSlot& ArchiveOf(const PakEntrySlot& entry) { return PakState().Archives[entry.nArchive]; }

// The encryption header lies before the payload and is counted in dwCompressedSize, so payload
// sizes and offsets must both allow for it.
std::uint32_t HeaderBytes(const PakEntrySlot& entry) { return entry.bEncrypted ? PAK_ENCRYPTION_HEADER : 0; }

// Brings the entry's cipher to the state for stored byte pos (after the header), restarting
// from the header when the reader moved elsewhere.
bool SeekCipher(PakEntrySlot& entry, std::uint32_t pos) {
  if (entry.bCipherStarted && entry.dwCipherPos == pos) return true;
  PakArchiveSlot& archive = ArchiveOf(entry);
  if (archive.szPassword[0] == '\0') return false;
  HANDLE file = archive.DataFile();
  // Cleared before the keys are touched, so a read that fails halfway leaves the entry marked for
  // a restart and not at a position its keys do not match.
  entry.bCipherStarted = false;
  entry.Cipher.Start(archive.szPassword);
  std::uint8_t header[PAK_ENCRYPTION_HEADER];
  if (!ReadBytesAt(file, entry.nDataOffset, header, sizeof header)) return false;
  entry.Cipher.Decrypt(header, sizeof header);
  std::vector<std::uint8_t>& work = PakState().WorkBuffer;
  // The keys depend on all plaintext before pos, so the only way there is to decrypt everything
  // from the start. After bytes 0 to 99 have been read, a read at 100 goes straight on, while a
  // read at 50 repeats the header and 50 bytes.
  for (std::uint32_t done = 0; done < pos;) {
    const std::uint32_t n = std::min<std::uint32_t>(pos - done, PAK_WORK_BUFFER);
    if (!ReadBytesAt(file, entry.nDataOffset + PAK_ENCRYPTION_HEADER + done, work.data(), n)) return false;
    entry.Cipher.Decrypt(work.data(), n);
    done += n;
  }
  entry.bCipherStarted = true;
  entry.dwCipherPos = pos;
  return true;
}

bool ReadStored(PakEntrySlot& entry, std::uint32_t pos, std::uint8_t* out, std::uint32_t length) {
  HANDLE file = ArchiveOf(entry).DataFile();
  if (!entry.bEncrypted) return ReadBytesAt(file, entry.nDataOffset + pos, out, length);
  if (!SeekCipher(entry, pos)) return false;
  if (!ReadBytesAt(file, entry.nDataOffset + PAK_ENCRYPTION_HEADER + pos, out, length)) {
    entry.bCipherStarted = false;
    return false;
  }
  entry.Cipher.Decrypt(out, length);
  // Lets the next sequential read continue without a restart; it must match the bytes just put
  // through the cipher.
  entry.dwCipherPos = pos + length;
  return true;
}

// Inflates the entry into out (capacity bytes, the uncompressed size); the bytes produced, or
// -1 when the stream is broken, runs out of input first, or fails the CRC check.
int InflateEntry(PakEntrySlot& entry, std::uint8_t* out, std::uint32_t capacity) {
  PakArchiveSlot& archive = ArchiveOf(entry);
  HANDLE file = archive.DataFile();
  // Cannot wrap for an entry opened by FindForReading, which refuses a compressed size smaller
  // than the header.
  std::uint32_t remaining = entry.dwCompressedSize - HeaderBytes(entry);
  std::int64_t offset = entry.nDataOffset + HeaderBytes(entry);
  // A local cipher, because inflating always starts at the first stored byte and needs no position
  // kept in the entry.
  PakCipher cipher;
  if (entry.bEncrypted) {
    if (archive.szPassword[0] == '\0') return -1;
    cipher.Start(archive.szPassword);
    std::uint8_t header[PAK_ENCRYPTION_HEADER];
    if (!ReadBytesAt(file, entry.nDataOffset, header, sizeof header)) return -1;
    cipher.Decrypt(header, sizeof header);
  }
  z_stream stream {};
  // Negative window bits select raw deflate, as ZIP stores it, without zlib header or checksum.
  // That leaves the CRC below as the check on the content.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return -1;
  std::vector<std::uint8_t>& work = PakState().WorkBuffer;
  std::uint32_t produced = 0;
  bool ok = true;
  while (produced < capacity) {
    if (stream.avail_in == 0) {
      if (remaining == 0) {
        ok = false;  // out of compressed bytes before the declared size
        break;
      }
      const std::uint32_t n = std::min<std::uint32_t>(remaining, PAK_WORK_BUFFER);
      if (!ReadBytesAt(file, offset, work.data(), n)) {
        ok = false;
        break;
      }
      if (entry.bEncrypted) cipher.Decrypt(work.data(), n);
      offset += n;
      remaining -= n;
      stream.next_in = work.data();
      stream.avail_in = n;
    }
    stream.next_out = out + produced;
    stream.avail_out = capacity - produced;
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    produced = capacity - stream.avail_out;
    // A stream may end before capacity is reached; the smaller count is then returned, and the
    // caller decides whether that is acceptable.
    if (result == Z_STREAM_END) break;
    // Z_BUF_ERROR with no input left only means that the next piece must be read, so the loop goes
    // on; with input left it is an error.
    if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in == 0)) {
      ok = false;
      break;
    }
  }
  inflateEnd(&stream);
  if (!ok) return -1;
  if (PakState().bCrcCheck && PakCrc32(0, out, static_cast<int>(produced)) != entry.dwCrc) return -1;
  return static_cast<int>(produced);
}

void FillRandom(std::uint8_t* bytes, std::size_t count) {
  static std::random_device device;
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(device());
}

// Writes stored bytes of a writing entry at its end, encrypting a copy when it is encrypted.
bool WriteOut(PakEntrySlot& entry, const std::uint8_t* data, std::uint32_t length) {
  // The sums are made in 64 bits so they cannot wrap before the test. The second limit keeps the
  // end of the data within the 32-bit offsets that the directory stores.
  if (static_cast<std::uint64_t>(entry.dwCompressedSize) + length > kMaxEntrySize ||
      entry.nDataOffset + entry.dwCompressedSize + length > 0xFFFFFFFFll)
    return false;
  HANDLE file = ArchiveOf(entry).DataFile();
  std::vector<std::uint8_t>& work = PakState().WorkBuffer;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t n = std::min<std::uint32_t>(length - done, PAK_WORK_BUFFER);
    const std::uint8_t* piece = data + done;
    if (entry.bEncrypted) {
      // The caller's bytes are const, so the in-place cipher works on a copy. data must not point
      // into WorkBuffer itself; Deflate passes the deflater's own output buffer.
      std::memcpy(work.data(), piece, n);
      entry.Cipher.Encrypt(work.data(), n);
      piece = work.data();
    }
    if (!WriteBytesAt(file, entry.nDataOffset + entry.dwCompressedSize, piece, n)) return false;
    // The compressed size doubles as the write position, so it advances with each piece written.
    // The encryption header also comes through here and is counted the same way.
    entry.dwCompressedSize += n;
    done += n;
  }
  return true;
}

// Runs the deflate stream with flush, writing out the output buffer as it fills.
bool Deflate(PakEntrySlot& entry, int flush) {
  z_stream& stream = entry.pDeflate->Stream;
  std::vector<std::uint8_t>& output = entry.pDeflate->Output;
  while (true) {
    // The output buffer is emptied after each pass, so every deflate call starts with all of it
    // free.
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) return false;
    const std::uint32_t produced = static_cast<std::uint32_t>(output.size() - stream.avail_out);
    if (produced > 0 && !WriteOut(entry, output.data(), produced)) return false;
    if (flush == Z_FINISH) {
      if (result == Z_STREAM_END) return true;
    } else if (stream.avail_in == 0 && stream.avail_out != 0) {
      return true;
    }
  }
}

// Removes a record that a failed new entry added.
void DropAddedRecord(PakArchiveSlot& archive, std::uint32_t record) {
  // The record is blanked and not erased, because open entries refer to records by number and
  // erasing one would shift those after it. The name index is dropped as it may still lead to this
  // record.
  archive.pDir->Records[record].dwNameRef = PAK_NO_NAME;
  archive.pDir->bIndexed = false;
  archive.pDir->Index.clear();
}

// Opens an entry for writing in four steps: pick the archive and record, claim the archive for
// this writer, reserve the local header, and write the encryption header. Returns the entry
// handle, or -1. The data goes after the existing end of data, so a replaced entry's old bytes are
// not overwritten.
int NewEntry(const char* name, int flags, std::uint32_t check, NewEntryTarget target, int archive) {
  PakEnsureCreated();
  PakLibraryState& state = PakState();
  if (name == nullptr) return -1;
  const std::size_t nameLength = std::strlen(name);
  if (nameLength < 1 || nameLength > PAK_MAX_NAME) return -1;
  // The slot stays marked Free until the state is set to Writing below, so the early returns
  // before that have nothing to release.
  const int entrySlot = PakTakeEntrySlot();
  if (entrySlot < 0) return -1;
  PakEntrySlot& entry = state.Entries[entrySlot];

  int archiveSlot = 0;
  std::uint32_t record = 0;
  bool added = false;
  bool found = false;
  // With PAK_FLAG_ADD the lookup is skipped, and a new record is added even if the name already
  // exists.
  if (!(flags & PAK_FLAG_ADD)) {
    const int only = target == NewEntryTarget::GivenOnly ? PakArchiveSlotOf(archive) : 0;
    if (target == NewEntryTarget::GivenOnly && only == 0) return -1;
    archiveSlot = PakLookup(name, only, record);
    // A name found in a read-only archive fails the call; no second copy is made in a writable
    // one.
    if (archiveSlot != 0 && !state.Archives[archiveSlot].bWritable) return -1;
    found = archiveSlot != 0;
  }
  if (archiveSlot == 0) {
    if (target == NewEntryTarget::HighestWritable) {
      for (int i = PAK_MAX_ARCHIVES; i >= 1 && archiveSlot == 0; --i)
        if (state.Archives[i].pDir && state.Archives[i].bWritable) archiveSlot = i;
    } else {
      archiveSlot = PakArchiveSlotOf(archive);
      if (archiveSlot != 0 && !state.Archives[archiveSlot].bWritable) archiveSlot = 0;
    }
    if (archiveSlot == 0) return -1;
  }
  PakArchiveSlot& arch = state.Archives[archiveSlot];
  // Two entries written at once would both start at the end of data.
  if (arch.nWritingEntries > 0) return -1;
  if (!PakBeginChanges(arch)) return -1;
  if (!found) {
    PakMemRecord fresh;
    fresh.dwNameRef = arch.pDir->AddName(PakNormalizeName(name));
    arch.pDir->Records.push_back(fresh);
    record = static_cast<std::uint32_t>(arch.pDir->Records.size() - 1);
    arch.pDir->bIndexed = false;
    arch.pDir->Index.clear();
    added = true;
  }
  arch.bChanged = true;

  entry.eState = PakEntryState::Writing;
  entry.nArchive = archiveSlot;
  entry.dwRecord = record;
  entry.wMethod = (flags & PAK_FLAG_STORE) ? 0 : 8;
  // nEndOfData itself moves only when PakCloseFile succeeds, so the space of a failed entry is
  // used again by the next one.
  entry.nDataOffset = arch.nEndOfData;
  entry.dwTime = PakDosTimeNow();
  entry.strGivenName = name;
  entry.bEncrypted = arch.szPassword[0] != '\0';
  // From here on a failure must go through PakReleaseEntry, which lowers this count again;
  // otherwise the archive would refuse every later new entry.
  arch.nWritingEntries++;

  bool ok = true;
  if (!arch.bVariant) {
    // The local header is written for real at close; until then it holds its signature only.
    std::vector<std::uint8_t> header(sizeof(PakLocalHeader) + nameLength, 0);
    const std::uint32_t signature = PAK_SIG_LOCAL;
    std::memcpy(header.data(), &signature, 4);
    std::memcpy(header.data() + sizeof(PakLocalHeader), name, nameLength);
    ok = WriteBytesAt(arch.DataFile(), entry.nDataOffset, header.data(), header.size());
    // Moves past the reserved header and name. With a 30-byte header and an 8-byte name, an end of
    // data at 1000 puts the first stored byte at 1038.
    entry.nDataOffset += static_cast<std::int64_t>(header.size());
  }
  if (ok && entry.wMethod == 8) {
    entry.pDeflate = PakTakeDeflater();
    ok = entry.pDeflate != nullptr;
  }
  if (ok && entry.bEncrypted) {
    std::uint8_t header[PAK_ENCRYPTION_HEADER];
    FillRandom(header, 10);
    // The last two bytes carry the upper half of check, low byte first: 0xA1B2C3D4 gives 0xB2 and
    // then 0xA1.
    header[10] = static_cast<std::uint8_t>(check >> 16);
    header[11] = static_cast<std::uint8_t>(check >> 24);
    entry.Cipher.Start(arch.szPassword);
    // Must come before any payload: it leaves the cipher keys in the state that readers reach
    // after decrypting the header.
    ok = WriteOut(entry, header, sizeof header);
  }
  if (!ok) {
    if (added) DropAddedRecord(arch, record);
    PakReleaseEntry(entrySlot);
    return -1;
  }
  return PAK_ENTRY_HANDLE_BASE + entrySlot;
}

}  // namespace

// Turns a public handle into a slot index, or -1 if it is out of range, the library is not created
// or the slot is free. Handles are the base plus the index, so base + 3 is slot 3.
int PakEntrySlotOf(int entry) {
  const int slot = entry - PAK_ENTRY_HANDLE_BASE;
  if (slot < 0 || slot >= PAK_MAX_ENTRIES || !PakState().bCreated) return -1;
  return PakState().Entries[slot].eState == PakEntryState::Free ? -1 : slot;
}

// Returns a freshly reset slot without reserving it. The caller must set eState before anything
// else takes a slot, or the same one is handed out twice.
int PakTakeEntrySlot() {
  PakEnsureCreated();
  for (int i = 0; i < PAK_MAX_ENTRIES; ++i)
    if (PakState().Entries[i].eState == PakEntryState::Free) {
      PakState().Entries[i] = PakEntrySlot{};
      return i;
    }
  return -1;
}

std::unique_ptr<PakDeflater> PakTakeDeflater() {
  std::vector<std::unique_ptr<PakDeflater>>& pool = PakState().DeflaterPool;
  if (!pool.empty()) {
    // Pooled streams were reset when they were released, so they can start a new entry at once.
    std::unique_ptr<PakDeflater> deflater = std::move(pool.back());
    pool.pop_back();
    return deflater;
  }
  auto deflater = std::make_unique<PakDeflater>();
  if (deflateInit2(&deflater->Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return nullptr;
  deflater->Output.assign(PAK_WORK_BUFFER, 0);
  return deflater;
}

// Frees only the pooled deflaters; one still held by an open entry is not in the pool and is
// handled by PakReleaseEntry.
void PakFreeDeflaters() {
  for (auto& deflater : PakState().DeflaterPool) deflateEnd(&deflater->Stream);
  PakState().DeflaterPool.clear();
}

void PakReleaseEntry(int slot) {
  PakEntrySlot& entry = PakState().Entries[slot];
  if (entry.pDeflate) {
    constexpr std::size_t kPoolLimit = 4;
    // deflateReset keeps zlib's allocated memory for the next entry, which saves a full init. At
    // most four are kept; the others are ended here.
    if (PakState().DeflaterPool.size() < kPoolLimit && deflateReset(&entry.pDeflate->Stream) == Z_OK) {
      PakState().DeflaterPool.push_back(std::move(entry.pDeflate));
    } else {
      deflateEnd(&entry.pDeflate->Stream);
    }
  }
  // Must run before the slot is reset, since the reset wipes both the state and the archive
  // number.
  if (entry.eState == PakEntryState::Writing && entry.nArchive != 0)
    PakState().Archives[entry.nArchive].nWritingEntries--;
  entry = PakEntrySlot{};
}

// Checks a directory record against the archive and copies it into a reading slot, so later reads
// work from the entry's own sizes and offset. An only of 0 searches all archives, and any nonzero
// flags are refused.
static int FindForReading(const char* name, int flags, int only) {
  PakEnsureCreated();
  if (flags != 0 || name == nullptr) return -1;
  std::uint32_t record = 0;
  const int archiveSlot = PakLookup(name, only, record);
  if (archiveSlot == 0) return -1;
  const PakArchiveSlot& arch = PakState().Archives[archiveSlot];
  const PakMemRecord& r = arch.pDir->Records[record];
  // The stored bytes must lie in the file, and the sizes must be possible for the method.
  const std::uint32_t header = r.bEncrypted ? PAK_ENCRYPTION_HEADER : 0;
  const std::int64_t limit = std::max(arch.nDataLimit, arch.nEndOfData);
  if (r.dwCompressedSize > kMaxEntrySize || r.dwUncompressedSize > kMaxEntrySize) return -1;
  // The header test comes before the subtraction below, which would otherwise wrap to a huge
  // payload.
  if (r.dwCompressedSize < header || r.nDataOffset < arch.nBase || r.nDataOffset + r.dwCompressedSize > limit) return -1;
  const std::uint64_t payload = r.dwCompressedSize - header;
  if (r.wMethod == 0 && r.dwUncompressedSize > payload) return -1;
  // Refuses sizes that deflate cannot reach, before PakReadFile allocates a buffer of that size.
  // The extra ratio leaves room for tiny streams: 10 payload bytes may claim up to 11 times the
  // ratio.
  if (r.wMethod == 8 && r.dwUncompressedSize > payload * PAK_MAX_DEFLATE_RATIO + PAK_MAX_DEFLATE_RATIO) return -1;
  const int slot = PakTakeEntrySlot();
  if (slot < 0) return -1;
  PakEntrySlot& entry = PakState().Entries[slot];
  entry.eState = PakEntryState::Reading;
  entry.nArchive = archiveSlot;
  entry.dwRecord = record;
  entry.dwUncompressedSize = r.dwUncompressedSize;
  entry.dwCompressedSize = r.dwCompressedSize;
  entry.nDataOffset = r.nDataOffset;
  entry.wMethod = r.wMethod;
  entry.bEncrypted = r.bEncrypted;
  entry.dwCrc = r.dwCrc;
  entry.dwTime = r.dwTime;
  return PAK_ENTRY_HANDLE_BASE + slot;
}

int PakFindFile(const char* name, int flags) { return FindForReading(name, flags, 0); }

int PakFindFile(int archive, const char* name, int flags) {
  const int only = PakArchiveSlotOf(archive);
  // An invalid archive must stop here, because passing 0 on would search all archives.
  if (only == 0) return -1;
  return FindForReading(name, flags, only);
}

// Returns the bytes read, or 0 at the end of the entry and on any failure. Stored entries are read
// from the file at the current position. Deflated ones are inflated straight into the caller's
// buffer if one call takes the whole entry, and otherwise through a cached copy.
int PakReadFile(int entryHandle, void* buffer, int length) {
  const int slot = PakEntrySlotOf(entryHandle);
  if (slot < 0 || buffer == nullptr || length <= 0) return 0;
  PakEntrySlot& entry = PakState().Entries[slot];
  if (entry.eState != PakEntryState::Reading) return 0;
  const std::uint32_t available = entry.dwUncompressedSize - std::min(entry.dwPosition, entry.dwUncompressedSize);
  const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(length), available);
  if (count == 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);

  // The whole entry in one read from the start needs no cache, which saves a second buffer and a
  // copy.
  if (entry.dwPosition == 0 && !entry.bHaveInflated && count == entry.dwUncompressedSize) {
    if (entry.wMethod == 0) {
      if (!ReadStored(entry, 0, out, count)) return 0;
      entry.dwPosition = count;
      return static_cast<int>(count);
    }
    const int produced = InflateEntry(entry, out, count);
    if (produced <= 0) return 0;
    entry.dwPosition = static_cast<std::uint32_t>(produced);
    return produced;
  }
  if (entry.wMethod == 0) {
    if (!ReadStored(entry, entry.dwPosition, out, count)) return 0;
  } else {
    if (!entry.bHaveInflated) {
      // Deflate data cannot be entered in the middle, so the first partial read inflates
      // everything. The copy stays until the entry is released and also serves later reads after
      // seeks.
      entry.Inflated.resize(entry.dwUncompressedSize);
      const int produced = InflateEntry(entry, entry.Inflated.data(), entry.dwUncompressedSize);
      // The cache must be complete, since later reads copy from it by position up to the declared
      // size.
      if (produced < 0 || static_cast<std::uint32_t>(produced) != entry.dwUncompressedSize) {
        entry.Inflated.clear();
        return 0;
      }
      entry.bHaveInflated = true;
    }
    std::memcpy(out, entry.Inflated.data() + entry.dwPosition, count);
  }
  entry.dwPosition += count;
  return static_cast<int>(count);
}

// Origin 1 counts from the current position, 2 from the end, and any other value from the start.
// The target is clamped to the entry: with size 100 and position 40, offset -60 from origin 1
// gives 0. Only the position changes here; the next read repositions the cipher if needed.
int PakSeekFile(int entryHandle, int offset, int origin) {
  const int slot = PakEntrySlotOf(entryHandle);
  if (slot < 0) return -1;
  PakEntrySlot& entry = PakState().Entries[slot];
  if (entry.eState != PakEntryState::Reading) return -1;
  std::int64_t base = 0;
  if (origin == 1) base = entry.dwPosition;
  else if (origin == 2) base = entry.dwUncompressedSize;
  const std::int64_t target = std::clamp<std::int64_t>(base + offset, 0, entry.dwUncompressedSize);
  entry.dwPosition = static_cast<std::uint32_t>(target);
  return static_cast<int>(target);
}

// For an entry being written this is the number of bytes accepted so far.
int PakGetFileSize(int entryHandle) {
  const int slot = PakEntrySlotOf(entryHandle);
  return slot < 0 ? -1 : static_cast<int>(PakState().Entries[slot].dwUncompressedSize);
}

// Includes the encryption header. While a deflated entry is being written it can lag behind, as
// deflate holds output back until PakCloseFile.
int PakGetPackedSize(int entryHandle) {
  const int slot = PakEntrySlotOf(entryHandle);
  return slot < 0 ? -1 : static_cast<int>(PakState().Entries[slot].dwCompressedSize);
}

// Compares with the CRC kept in the entry and reads no data.
bool PakCheckCrc(int entryHandle, std::uint32_t crc) {
  const int slot = PakEntrySlotOf(entryHandle);
  return slot >= 0 && PakState().Entries[slot].dwCrc == crc;
}

void PakSetCrcCheck(bool on) { PakState().bCrcCheck = on; }

int PakOpenNewFile(int archive, const char* name, int flags) {
  return NewEntry(name, flags, 0, NewEntryTarget::GivenOnly, archive);
}
int PakNewFileIn(const char* name, int flags, int archive) {
  return NewEntry(name, flags, 0, NewEntryTarget::GivenForNew, archive);
}
int PakNewFileChecked(const char* name, int flags, std::uint32_t check) {
  return NewEntry(name, flags, check, NewEntryTarget::HighestWritable, 0);
}
int PakNewFileAny(const char* name, int flags) { return NewEntry(name, flags, 0, NewEntryTarget::HighestWritable, 0); }

int PakWriteFile(int entryHandle, const void* data, int length) {
  const int slot = PakEntrySlotOf(entryHandle);
  if (slot < 0 || data == nullptr || length <= 0) return 0;
  PakEntrySlot& entry = PakState().Entries[slot];
  if (entry.eState != PakEntryState::Writing) return 0;
  if (static_cast<std::uint64_t>(entry.dwUncompressedSize) + static_cast<std::uint32_t>(length) > kMaxEntrySize) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The CRC runs over the plain bytes, before compression and encryption, which is what
  // InflateEntry checks after undoing both.
  entry.dwCrc = PakCrc32(entry.dwCrc, bytes, length);
  if (entry.wMethod == 0) {
    if (!WriteOut(entry, bytes, static_cast<std::uint32_t>(length))) return 0;
  } else {
    entry.pDeflate->Stream.next_in = const_cast<Bytef*>(bytes);
    entry.pDeflate->Stream.avail_in = static_cast<uInt>(length);
    if (!Deflate(entry, Z_NO_FLUSH)) return 0;
  }
  entry.dwUncompressedSize += static_cast<std::uint32_t>(length);
  return length;
}

// Finishes a written entry and returns 0, or -1 on failure. An entry open for reading is released
// and also gives -1. Either way a valid handle is no longer usable afterwards.
int PakCloseFile(int entryHandle) {
  const int slot = PakEntrySlotOf(entryHandle);
  if (slot < 0) return -1;
  PakEntrySlot& entry = PakState().Entries[slot];
  if (entry.eState != PakEntryState::Writing) {
    PakReleaseEntry(slot);
    return -1;
  }
  PakArchiveSlot& arch = ArchiveOf(entry);
  bool ok = true;
  if (entry.wMethod == 8) {
    entry.pDeflate->Stream.next_in = nullptr;
    entry.pDeflate->Stream.avail_in = 0;
    ok = Deflate(entry, Z_FINISH);
  }
  // The header is written last because its sizes and CRC are known only after the final deflate
  // output. The variant format has no local headers.
  if (ok && !arch.bVariant) {
    PakLocalHeader header {};
    header.dwSignature = PAK_SIG_LOCAL;
    header.wVersionNeeded = 20;
    header.wFlags = entry.bEncrypted ? 1 : 0;
    header.wMethod = entry.wMethod;
    header.wTime = static_cast<std::uint16_t>(entry.dwTime & 0xFFFF);
    header.wDate = static_cast<std::uint16_t>(entry.dwTime >> 16);
    header.dwCrc = entry.dwCrc;
    header.dwCompressedSize = entry.dwCompressedSize;
    header.dwUncompressedSize = entry.dwUncompressedSize;
    header.wNameLength = static_cast<std::uint16_t>(entry.strGivenName.size());
    // Steps back over the header and name reserved by NewEntry: data at 1038 with 38 bytes before
    // it gives 1000.
    const std::int64_t at = entry.nDataOffset - static_cast<std::int64_t>(sizeof header + entry.strGivenName.size());
    ok = WriteBytesAt(arch.DataFile(), at, &header, sizeof header);
  }
  // The directory record changes only after all writes succeeded, so a failed replacement leaves
  // the record pointing at the old data.
  if (ok) {
    PakMemRecord& record = arch.pDir->Records[entry.dwRecord];
    record.dwCrc = entry.dwCrc;
    record.dwTime = entry.dwTime;
    record.dwCompressedSize = entry.dwCompressedSize;
    record.dwUncompressedSize = entry.dwUncompressedSize;
    record.wMethod = entry.wMethod;
    record.bEncrypted = entry.bEncrypted;
    record.nDataOffset = entry.nDataOffset;
    arch.nEndOfData = entry.nDataOffset + entry.dwCompressedSize;
  }
  PakReleaseEntry(slot);
  return ok ? 0 : -1;
}

int PakDeleteFile(const char* name) {
  if (name == nullptr) return -1;
  // The slot is given back right after the lookup; deleting therefore fails while all slots are in
  // use.
  const int slot = PakTakeEntrySlot();
  if (slot < 0) return -1;
  std::uint32_t record = 0;
  const int archiveSlot = PakLookup(name, 0, record);
  PakReleaseEntry(slot);
  if (archiveSlot == 0) return -1;
  PakArchiveSlot& arch = PakState().Archives[archiveSlot];
  if (!arch.bWritable) return -1;
  // Only the directory record is dropped; the entry's stored bytes are not touched here.
  DropAddedRecord(arch, record);
  arch.bChanged = true;
  return 0;
}
