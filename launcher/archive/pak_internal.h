// The archive library's process-wide state, shared by its source files (pak_archive.cpp,
// pak_entry.cpp, pak_search.cpp). Not for callers of the library: they use pak_library.h.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/archive/pak_cipher.h"
#include "launcher/archive/pak_format.h"
#include "launcher/archive/pak_library.h"
#include "platform/win32/win_types.h"

constexpr std::uint32_t PAK_NO_NAME = 0xFFFFFFFFu;
constexpr int PAK_WORK_BUFFER = 32768;

// One entry of an in-memory directory. A removed record keeps its place with no name.
struct PakMemRecord {
  std::uint32_t dwCrc = 0;
  std::uint16_t wMethod = 0;
  bool bEncrypted = false;
  std::uint32_t dwCompressedSize = 0;
  std::uint32_t dwUncompressedSize = 0;
  std::int64_t nDataOffset = 0;  // of the first stored byte, in the file
  std::uint32_t dwNameRef = PAK_NO_NAME;
  std::uint32_t dwTime = 0;
};

struct PakDirectory {
  std::string Names;  // upper-cased names with "\" separators, each ended by a zero
  std::vector<PakMemRecord> Records;
  std::vector<std::uint32_t> Index;  // record numbers ordered by name, while bIndexed
  bool bIndexed = false;

  const char* NameOf(const PakMemRecord& record) const { return Names.c_str() + record.dwNameRef; }
  std::uint32_t AddName(const std::string& name);
  void BuildIndex();
};

struct PakArchiveSlot {
  std::unique_ptr<PakDirectory> pDir;  // free while null
  HANDLE hFile = INVALID_HANDLE_VALUE;      // the archive as opened
  HANDLE hWork = INVALID_HANDLE_VALUE;      // the working copy once anything is written
  std::string strPath;
  std::string strWorkPath;
  bool bVariant = false;
  bool bWritable = false;
  bool bChanged = false;
  bool bRestoreAtClose = false;
  bool bHadDirectory = false;
  std::int64_t nBase = 0;
  std::int64_t nDirOffset = 0;  // base + directory offset
  std::int64_t nDirSize = 0;
  std::int64_t nDataLimit = 0;  // base + end-record position: stored bytes of read entries end here
  std::int64_t nEndOfData = 0;
  std::uint16_t wEntryCounts[2] = {0, 0};
  char szPassword[24] = {};
  int nWritingEntries = 0;

  HANDLE DataFile() const { return hWork != INVALID_HANDLE_VALUE ? hWork : hFile; }
};

enum class PakEntryState { Free, Reading, Writing };

// A raw deflate stream with its output buffer, kept for the next entry once an entry is done
// (setting one up costs more than compressing a small file).
struct PakDeflater {
  z_stream Stream {};
  std::vector<std::uint8_t> Output;
};

struct PakEntrySlot {
  PakEntryState eState = PakEntryState::Free;
  int nArchive = 0;
  std::uint32_t dwRecord = 0;
  std::uint32_t dwUncompressedSize = 0;
  std::uint32_t dwCompressedSize = 0;
  std::int64_t nDataOffset = 0;
  std::uint16_t wMethod = 0;
  bool bEncrypted = false;
  std::uint32_t dwPosition = 0;
  std::uint32_t dwCrc = 0;
  std::uint32_t dwTime = 0;
  std::string strGivenName;  // as the caller wrote it (the standard local header keeps it)
  // Writing: the deflate stream and its output buffer.
  std::unique_ptr<PakDeflater> pDeflate;
  // Reading a deflated entry in pieces: its inflated copy.
  std::vector<std::uint8_t> Inflated;
  bool bHaveInflated = false;
  // The entry's own cipher and how many stored bytes (after the header) it has passed.
  PakCipher Cipher;
  bool bCipherStarted = false;
  std::uint32_t dwCipherPos = 0;
};

struct PakLibraryState {
  bool bCreated = false;
  PakArchiveSlot Archives[PAK_MAX_ARCHIVES + 1];  // 1..15
  PakEntrySlot Entries[PAK_MAX_ENTRIES];
  std::vector<std::uint8_t> WorkBuffer;
  std::vector<std::unique_ptr<PakDeflater>> DeflaterPool;  // reset streams, ready for use
  bool bCrcCheck = false;
  int nFoundArchive = 0;
  std::uint32_t dwFoundSize = 0;
  std::int64_t nFoundOffset = 0;
  // Pattern search.
  std::string strPattern;
  bool bPatternAll = false;
  std::string strPrefix;
  std::size_t nFolderPartLength = 0;
  int nSearchArchive = 0;
  std::size_t nSearchPos = 0;
  bool bSearchActive = false;
};

PakLibraryState& PakState();
void PakEnsureCreated();
// The slot of a valid archive handle, or 0.
int PakArchiveSlotOf(int archive);
// The slot of a valid entry handle in use, or -1.
int PakEntrySlotOf(int entry);
int PakTakeEntrySlot();
// A reset raw deflate stream (default level, 15-bit window, memory level 8), or null.
std::unique_ptr<PakDeflater> PakTakeDeflater();
// Ends every pooled deflate stream.
void PakFreeDeflaters();
void PakReleaseEntry(int slot);
// Exact lookup in one archive slot (onlySlot) or in slots 15 down to 1; sets the last found
// entry. Returns the archive slot (0 when not found) and the record number.
int PakLookup(const char* name, int onlySlot, std::uint32_t& record);
// Makes the working copy the archive's data file before its first change; false on failure.
bool PakBeginChanges(PakArchiveSlot& slot);
