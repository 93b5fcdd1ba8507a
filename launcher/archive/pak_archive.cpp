// Archive slots of the archive library: open, create, password, close (commit through the
// working copy), discard, compaction, and the shared state.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "launcher/archive/pak_compress.h"
#include "launcher/archive/pak_internal.h"
#include "launcher/archive/pak_system.h"

namespace {

PakLibraryState g_PakState;

constexpr const char* kWorkSuffix = "__WRK__.TMP";
constexpr const char* kCompactSuffix = "__UPD__.TMP";
constexpr std::size_t kCompactPiece = 512000;

void CloseHandleIfOpen(HANDLE& file) {
  if (file != INVALID_HANDLE_VALUE) CloseFile(file);
  file = INVALID_HANDLE_VALUE;
}

// Drops the working copy: the archive file itself was never written.
void DropWorkingCopy(PakArchiveSlot& slot) {
  if (slot.hWork == INVALID_HANDLE_VALUE) return;
  CloseHandleIfOpen(slot.hWork);
  DeleteWithAttributes(slot.strWorkPath.c_str());
}

void FreeSlot(PakArchiveSlot& slot) {
  CloseHandleIfOpen(slot.hFile);
  CloseHandleIfOpen(slot.hWork);
  slot = PakArchiveSlot{};
}

// Compresses the variant directory. The end record's stored bytes 4 and 5 must not both be
// zero, or readers take the archive for the standard kind; another level changes the length.
bool CompressVariantDirectory(const std::vector<std::uint8_t>& records, std::vector<std::uint8_t>& compressed) {
  if (records.size() > 0x7FFFFFFF) return false;
  const int levels[] = {Z_DEFAULT_COMPRESSION, 9, 1, 0};
  for (int level : levels) {
    compressed.resize(static_cast<std::size_t>(PakCompressBound(static_cast<int>(records.size()))));
    const int length = PakCompress(compressed.data(), records.data(), static_cast<int>(records.size()),
                                   static_cast<int>(compressed.size()), level);
    if (length <= 0) return false;
    compressed.resize(static_cast<std::size_t>(length));
    if (!PakVariantLengthLooksStandard(static_cast<std::uint32_t>(length))) return true;
  }
  return false;
}

// Writes directory block and end record at offset and cuts the file after them.
bool WriteDirectoryAndEnd(HANDLE file, std::int64_t offset, std::int64_t base, bool variant,
                          const std::vector<std::uint8_t>& records, std::uint16_t count) {
  PakEndRecord end {};
  std::vector<std::uint8_t> block;
  if (offset - base > 0xFFFFFFFFll || records.size() > 0xFFFFFFFFu) return false;
  if (!variant) {
    block = records;
    end.dwSignature = PAK_SIG_END;
    end.dwDisksOrLength = 0;
  } else {
    std::vector<std::uint8_t> compressed;
    if (!records.empty() && !CompressVariantDirectory(records, compressed)) return false;
    const std::uint32_t signature = PAK_SIG_VARIANT_END;
    const auto* sig = reinterpret_cast<const std::uint8_t*>(&signature);
    if (!records.empty()) {
      block.assign(sig, sig + 4);
      block.insert(block.end(), compressed.begin(), compressed.end());
    }
    end.dwSignature = PAK_SIG_VARIANT_END;
    end.dwDisksOrLength = records.empty() ? 1 : static_cast<std::uint32_t>(compressed.size());
  }
  end.wEntriesOnDisk = count;
  end.wEntriesTotal = count;
  end.dwDirSize = static_cast<std::uint32_t>(records.size());
  end.dwDirOffset = records.empty() && variant ? 0 : static_cast<std::uint32_t>(offset - base);
  if (variant) PakScrambleEndRecord(end);
  if (!block.empty() && !WriteBytesAt(file, offset, block.data(), block.size())) return false;
  const std::int64_t endAt = offset + static_cast<std::int64_t>(block.size());
  if (!WriteBytesAt(file, endAt, &end, sizeof end)) return false;
  return CutFile(file, endAt + static_cast<std::int64_t>(sizeof end));
}

// Writes the slot's directory at its end of data into the working copy and moves the copy
// over the archive.
bool CommitChanges(PakArchiveSlot& slot) {
  if (!PakBeginChanges(slot)) return false;
  const PakDirectory& dir = *slot.pDir;
  std::vector<std::uint32_t> order;
  if (dir.bIndexed) {
    order = dir.Index;
  } else {
    for (std::uint32_t i = 0; i < dir.Records.size(); ++i)
      if (dir.Records[i].dwNameRef != PAK_NO_NAME) order.push_back(i);
  }
  if (order.size() > 0xFFFF) return false;
  std::vector<std::uint8_t> records;
  for (std::uint32_t i : order) {
    const PakMemRecord& mem = dir.Records[i];
    PakParsedRecord out {};
    out.dwCrc = mem.dwCrc;
    out.wMethod = mem.wMethod;
    out.wFlags = mem.bEncrypted ? 1 : 0;
    out.dwCompressedSize = mem.dwCompressedSize;
    out.dwUncompressedSize = mem.dwUncompressedSize;
    out.dwTime = mem.dwTime;
    out.strName = dir.NameOf(mem);
    std::int64_t offset = mem.nDataOffset - slot.nBase;
    if (!slot.bVariant) offset -= static_cast<std::int64_t>(sizeof(PakLocalHeader) + out.strName.size());
    if (offset < 0 || offset > 0xFFFFFFFFll) return false;
    out.dwOffset = static_cast<std::uint32_t>(offset);
    PakAppendDirRecord(records, slot.bVariant, out);
  }
  if (!WriteDirectoryAndEnd(slot.hWork, slot.nEndOfData, slot.nBase, slot.bVariant, records,
                            static_cast<std::uint16_t>(order.size())))
    return false;
  if (!FlushFile(slot.hWork)) return false;
  CloseHandleIfOpen(slot.hWork);
  CloseHandleIfOpen(slot.hFile);
  if (MoveFileNamed(slot.strWorkPath.c_str(), slot.strPath.c_str()) != 0) return false;
  return true;
}

}  // namespace

PakLibraryState& PakState() { return g_PakState; }

void PakEnsureCreated() {
  if (g_PakState.bCreated) return;
  g_PakState.bCreated = true;
  g_PakState.WorkBuffer.assign(PAK_WORK_BUFFER, 0);
}

std::uint32_t PakDirectory::AddName(const std::string& name) {
  const std::uint32_t ref = static_cast<std::uint32_t>(Names.size());
  Names += name;
  Names += '\0';
  return ref;
}

void PakDirectory::BuildIndex() {
  Index.clear();
  for (std::uint32_t i = 0; i < Records.size(); ++i)
    if (Records[i].dwNameRef != PAK_NO_NAME) Index.push_back(i);
  std::stable_sort(Index.begin(), Index.end(), [this](std::uint32_t a, std::uint32_t b) {
    return std::strcmp(NameOf(Records[a]), NameOf(Records[b])) < 0;
  });
  bIndexed = true;
}

int PakArchiveSlotOf(int archive) {
  const int slot = archive - PAK_ARCHIVE_HANDLE_BASE;
  if (slot < 1 || slot > PAK_MAX_ARCHIVES || !g_PakState.bCreated) return 0;
  return g_PakState.Archives[slot].pDir ? slot : 0;
}

bool PakBeginChanges(PakArchiveSlot& slot) {
  if (slot.hWork != INVALID_HANDLE_VALUE) return true;
  if (!slot.bWritable) return false;
  slot.strWorkPath = slot.strPath + kWorkSuffix;
  slot.hWork = RecreateFile(slot.strWorkPath.c_str(), 0);
  if (slot.hWork == INVALID_HANDLE_VALUE) return false;
  // The stored entries keep their offsets in the copy; the old directory is rewritten anyway.
  if (!CopyFileBytes(slot.hFile, slot.hWork, slot.nEndOfData)) {
    DropWorkingCopy(slot);
    return false;
  }
  return true;
}

int PakOpenArchive(const char* path, int mode) {
  PakEnsureCreated();
  if (path == nullptr) return 0;
  int free = 0;
  for (int i = 1; i <= PAK_MAX_ARCHIVES && free == 0; ++i)
    if (!g_PakState.Archives[i].pDir) free = i;
  if (free == 0) return 0;

  const int access = mode & 15;
  const bool requireVariant = (mode & PAK_MODE_REQUIRE_VARIANT) != 0;
  HANDLE file = OpenExistingFile(path, access);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // One writer per archive file: a second one (under any spelling of its name) would share
  // the working copy and commit over the first one's changes.
  if (access == PAK_MODE_WRITE_ONLY || access == PAK_MODE_READ_WRITE) {
    for (int i = 1; i <= PAK_MAX_ARCHIVES; ++i) {
      const PakArchiveSlot& other = g_PakState.Archives[i];
      if (other.pDir && other.bWritable && IsSameFile(other.hFile, file)) {
        CloseFile(file);
        return 0;
      }
    }
  }

  PakArchiveInfo info;
  PakSource source;
  source.hFile = file;
  const PakMzPrefix mz = access == PAK_MODE_READ ? PakMzPrefix::Accept : PakMzPrefix::Reject;
  if (!PakReadArchive(source, mz, requireVariant, PakGetXorByte(), info)) {
    CloseFile(file);
    return 0;
  }

  PakArchiveSlot& slot = g_PakState.Archives[free];
  slot = PakArchiveSlot{};
  slot.pDir = std::make_unique<PakDirectory>();
  slot.hFile = file;
  slot.strPath = path;
  slot.bVariant = info.bVariant;
  slot.bWritable = access == PAK_MODE_WRITE_ONLY || access == PAK_MODE_READ_WRITE;
  slot.nBase = info.nBase;
  slot.nDirOffset = info.nBase + info.End.dwDirOffset;
  slot.nDirSize = info.End.dwDirSize;
  slot.nDataLimit = info.nBase + info.nEndPos;
  slot.nEndOfData = slot.nDirOffset;
  slot.wEntryCounts[0] = info.End.wEntriesOnDisk;
  slot.wEntryCounts[1] = info.End.wEntriesTotal;
  slot.bHadDirectory = info.End.dwDirSize != 0;
  PakDirectory& dir = *slot.pDir;
  dir.Records.reserve(info.Records.size());
  for (const PakParsedRecord& parsed : info.Records) {
    PakMemRecord record;
    record.dwCrc = parsed.dwCrc;
    record.wMethod = parsed.wMethod;
    record.bEncrypted = (parsed.wFlags & 1) != 0;
    record.dwCompressedSize = parsed.dwCompressedSize;
    record.dwUncompressedSize = parsed.dwUncompressedSize;
    record.nDataOffset = info.nBase + parsed.dwOffset;
    if (!info.bVariant) record.nDataOffset += static_cast<std::int64_t>(sizeof(PakLocalHeader) + parsed.strName.size());
    record.dwTime = parsed.dwTime;
    record.dwNameRef = dir.AddName(parsed.strName);
    dir.Records.push_back(record);
  }
  if (dir.Records.size() >= 2) dir.BuildIndex();
  return PAK_ARCHIVE_HANDLE_BASE + free;
}

int PakCreateArchive(const char* path, bool variant) {
  HANDLE file = RecreateFile(path, 0);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const PakEndRecord end = PakEmptyEndRecord(variant);
  const bool ok = WriteBytesAt(file, 0, &end, sizeof end) && FlushFile(file);
  CloseFile(file);
  return ok ? 1 : 0;
}

int PakSetPassword(int archive, const char* password) {
  const int slot = PakArchiveSlotOf(archive);
  if (slot == 0) return 0;
  const char* text = password ? password : "";
  const std::size_t length = std::strlen(text);
  if (length > 23) return 0;
  char* stored = g_PakState.Archives[slot].szPassword;
  std::memset(stored, 0, 24);
  std::memcpy(stored, text, length);
  return static_cast<int>(length) + 1;
}

int PakCloseArchive(int archive) {
  const int index = PakArchiveSlotOf(archive);
  if (index == 0) return 1;
  PakArchiveSlot& slot = g_PakState.Archives[index];
  // Entries still open on this archive end with it.
  for (int i = 0; i < PAK_MAX_ENTRIES; ++i)
    if (g_PakState.Entries[i].eState != PakEntryState::Free && g_PakState.Entries[i].nArchive == index)
      PakReleaseEntry(i);
  if (g_PakState.nFoundArchive == index) g_PakState.nFoundArchive = 0;

  int result = 1;
  if (slot.bRestoreAtClose) {
    // The archive file was never written: dropping the working copy restores it exactly.
    DropWorkingCopy(slot);
    result = slot.bHadDirectory ? 1 : 0;
  } else if (slot.bChanged) {
    if (!CommitChanges(slot)) {
      DropWorkingCopy(slot);
      result = 0;
    }
  }
  FreeSlot(slot);
  return result;
}

int PakCloseAllArchives() {
  // 0 only before the first open created the tables; a free slot closes with 1.
  if (!g_PakState.bCreated) return 0;
  bool allClosed = true;
  for (int i = 1; i <= PAK_MAX_ARCHIVES; ++i)
    if (PakCloseArchive(PAK_ARCHIVE_HANDLE_BASE + i) == 0) allClosed = false;
  return allClosed ? 1 : 0;
}

void PakDiscardChanges() {
  for (int i = 1; i <= PAK_MAX_ARCHIVES; ++i) {
    PakArchiveSlot& slot = g_PakState.Archives[i];
    if (slot.pDir && slot.bWritable && slot.bChanged) slot.bRestoreAtClose = true;
  }
}

int PakCompactArchive(const char* path) {
  if (path == nullptr) return 0;
  HANDLE file = OpenExistingFile(path, 0);
  if (file == INVALID_HANDLE_VALUE) return 0;
  PakSource source;
  source.hFile = file;
  PakArchiveInfo info;
  if (!PakReadArchive(source, PakMzPrefix::Ignore, false, PakGetXorByte(), info)) {
    CloseFile(file);
    return 0;
  }
  const bool variant = info.bVariant;
  struct Piece {
    std::size_t nRecord;
    std::int64_t nStart;   // first byte to copy
    std::int64_t nLength;  // bytes to copy
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < info.Records.size(); ++i) {
    const PakParsedRecord& r = info.Records[i];
    const std::int64_t header = variant ? 0 : static_cast<std::int64_t>(sizeof(PakLocalHeader) + r.strName.size());
    const std::int64_t length = header + r.dwCompressedSize;
    // Every entry must lie before the directory.
    if (static_cast<std::int64_t>(r.dwOffset) + length > info.End.dwDirOffset) {
      CloseFile(file);
      return 0;
    }
    pieces.push_back(Piece{i, r.dwOffset, length});
  }
  if (variant) {
    std::vector<Piece> byOffset = pieces;
    std::stable_sort(byOffset.begin(), byOffset.end(), [](const Piece& a, const Piece& b) { return a.nStart < b.nStart; });
    std::int64_t expected = 0;
    bool packed = true;
    for (const Piece& p : byOffset) {
      if (p.nStart != expected) packed = false;
      expected = p.nStart + p.nLength;
    }
    if (packed) {
      CloseFile(file);
      return 1;
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(), [&info](const Piece& a, const Piece& b) {
    return info.Records[a.nRecord].strName < info.Records[b.nRecord].strName;
  });

  const std::string tempPath = std::string(path) + kCompactSuffix;
  HANDLE temp = RecreateFile(tempPath.c_str(), 0);
  if (temp == INVALID_HANDLE_VALUE) {
    CloseFile(file);
    return 0;
  }
  bool ok = true;
  std::int64_t largest = 1;
  for (const Piece& p : pieces) largest = std::max(largest, p.nLength);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(largest, kCompactPiece)));
  std::int64_t written = 0;
  for (const Piece& p : pieces) {
    if (written > 0xFFFFFFFFll) {
      ok = false;
      break;
    }
    // The record's offset field gets where its copy begins.
    const std::uint32_t newOffset = static_cast<std::uint32_t>(written);
    std::memcpy(info.DirBytes.data() + info.Records[p.nRecord].dwRecordPos + offsetof(PakDirRecord, dwOffset),
                &newOffset, 4);
    for (std::int64_t done = 0; ok && done < p.nLength;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(p.nLength - done, kCompactPiece));
      ok = ReadBytesAt(file, info.nBase + p.nStart + done, buffer.data(), n) &&
           WriteBytesAt(temp, written, buffer.data(), n);
      done += static_cast<std::int64_t>(n);
      written += static_cast<std::int64_t>(n);
    }
    if (!ok) break;
  }
  if (ok) {
    if (!variant) {
      PakEndRecord end = info.End;
      end.dwDirOffset = static_cast<std::uint32_t>(written);
      ok = written <= 0xFFFFFFFFll && WriteBytesAt(temp, written, info.DirBytes.data(), info.DirBytes.size()) &&
           WriteBytesAt(temp, written + static_cast<std::int64_t>(info.DirBytes.size()), &end, sizeof end);
    } else {
      ok = WriteDirectoryAndEnd(temp, written, 0, true, info.DirBytes, info.End.wEntriesTotal);
    }
  }
  ok = ok && FlushFile(temp);
  CloseFile(temp);
  CloseFile(file);
  if (ok) ok = MoveFileNamed(tempPath.c_str(), path) == 0;
  if (!ok) DeleteWithAttributes(tempPath.c_str());
  return ok ? 1 : 0;
}

void PakResetLibrary() {
  for (int i = 0; i < PAK_MAX_ENTRIES; ++i) PakReleaseEntry(i);
  for (int i = 1; i <= PAK_MAX_ARCHIVES; ++i) {
    DropWorkingCopy(g_PakState.Archives[i]);
    FreeSlot(g_PakState.Archives[i]);
  }
  PakFreeDeflaters();
  PakSetXorByte(PAK_DEFAULT_XOR_BYTE);
  g_PakState.bCreated = false;
  g_PakState.WorkBuffer.clear();
  g_PakState.bCrcCheck = false;
  g_PakState.nFoundArchive = 0;
  g_PakState.dwFoundSize = 0;
  g_PakState.nFoundOffset = 0;
  g_PakState.bSearchActive = false;
}
