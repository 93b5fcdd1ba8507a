/*
 * Reads single records from indexed tables, and whole entries or records from a set of merged data
 * files. ReadRecord does the work for both LoadTableRecord, where the table is a whole file, and
 * MergeFile, where it is one entry of a merged file. FileMergeClass must go through Init before
 * entries can be opened: it copies the names, loads the index and checks the data files. After
 * that, entry look-ups use tables that point straight into the loaded index. Table errors leave a
 * pending message and return null, while merge errors go to the exit report.
 */
#include "base/file/table_file.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/byte_order.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "platform/win32/win_path.h"

// Until Init runs its file count is 0, so OpenEntry finds no entry and goes to the exit report.
FileMergeClass g_FileMerge;

namespace {

constexpr const char* kTableFileSource = ".\\Src\\LibSrc\\_qkfilemerge";

// The head's ID text (40 bytes, not always terminated) equals the expected one, case aside.
bool SameId(const BYTE* head, const char* id) {
  // The comparison ends at a terminator or after 40 bytes, so an ID that fills the whole field
  // needs no terminator.
  return strncasecmp(reinterpret_cast<const char*>(head), id, kTableIdSize) == 0;
}

long long FileLength(FILE* file) {
  // Leaves the file at its start, so a caller that needs another position must seek again
  // afterwards.
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return length;
}

// Reads record k of a table that starts at base inside file and is limit bytes long. The
// messages name `name`; bad k sets indexError.
BYTE* ReadRecord(FILE* file, long long base, long long limit, const char* name, const char* id, int k,
                 const char* indexError, int indexErrorCode, DWORD* sizeOut) {
  BYTE head[kTableHeadSize];
  if (limit < kTableHeadSize || std::fseek(file, static_cast<long>(base), SEEK_SET) != 0 ||
      std::fread(head, sizeof head, 1, file) != 1) {
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  if (id && !SameId(head, id)) {
    SetFileErrorMessage(FILE_ERROR_FORMAT, name);
    return nullptr;
  }
  const std::uint32_t count = Le32(head + kTableIdSize);
  // Records count from 1. Testing k < 1 first keeps zero and negative values away from the
  // unsigned comparison.
  if (k < 1 || static_cast<std::uint32_t>(k) > count) {
    // A negative code means indexError is a format that takes the name; otherwise it is the
    // finished text that goes with the code.
    if (indexErrorCode < 0) FormatReportMessage(indexError, name);
    else SetFileErrorMessage(indexErrorCode, indexError);
    return nullptr;
  }
  BYTE index[8];
  // Record 1 lies at 44, right behind the head, and record 3 at 60. The offset counts from the
  // table's start, so base is added for the seek.
  const long long at = 36 + 8ll * k;
  if (at + 8 > limit || std::fseek(file, static_cast<long>(base + at), SEEK_SET) != 0 ||
      std::fread(index, sizeof index, 1, file) != 1) {
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  // The sum below is taken in 64 bits because in 32 bits offset 0xFFFFFFF0 plus size 0x20 would
  // wrap to 0x10 and pass.
  const std::uint32_t offset = Le32(index), size = Le32(index + 4);
  // The record must lie inside its table.
  if (std::uint64_t{offset} + size > static_cast<std::uint64_t>(limit)) {
    SetFileErrorMessage(FILE_ERROR_FORMAT, name);
    return nullptr;
  }
  // And in the file (a merged entry's declared size may pass the file's end): past it the read
  // could only come short, which is reported before the record's block is allocated.
  const long long length = FileLength(file);
  if (length < 0 || static_cast<std::uint64_t>(base) + offset + size > static_cast<std::uint64_t>(length)) {
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  auto* block = static_cast<BYTE*>(AllocateMemory(size, 1, kTableFileSource, __LINE__));
  if (!block) {
    SetFileErrorMessage(FILE_ERROR_MEMORY, name);
    return nullptr;
  }
  // An empty record skips the read, since fread returns 0 for a zero size and would look like a
  // failure.
  if (std::fseek(file, static_cast<long>(base + offset), SEEK_SET) != 0 ||
      (size && std::fread(block, size, 1, file) != 1)) {
    FreeMemory(block);
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  if (sizeOut) *sizeOut = size;
  return block;
}

}  // namespace

void FileMergeClass::Init(int fileCount, const char* indexName, const char* indexId, const char* const* fileNames,
                          const char* const* fileIds) {
  Release();
  if (fileCount < 0) fileCount = 0;
  std::size_t textBytes = 0;
  // The 2 covers the terminators of the name and the ID.
  for (int i = 0; i < fileCount; ++i) textBytes += std::strlen(fileNames[i]) + std::strlen(fileIds[i]) + 2;
  const std::size_t tableBytes = static_cast<std::size_t>(fileCount) * (3 * sizeof(void*) + sizeof(DWORD));
  m_pNames = static_cast<char*>(AllocateMemory(1, tableBytes + textBytes + 1, kTableFileSource, __LINE__));
  if (!m_pNames) ExitGameReport(kTableFileSource, __LINE__, "Init Merge File Data", FILE_ERROR_MEMORY);
  // One block holds three pointer arrays, the count array and then the texts, each name followed
  // by its ID. The pointers come first so that they stay aligned. With 8-byte pointers, 2 files
  // take 2 * (24 + 4) = 56 bytes of tables, and the texts start at 56.
  auto** tables = reinterpret_cast<const void**>(m_pNames);
  m_ppFileNames = reinterpret_cast<const char**>(tables);
  m_ppFileIds = reinterpret_cast<const char**>(tables + fileCount);
  m_ppEntryTables = reinterpret_cast<const BYTE**>(tables + 2 * fileCount);
  m_pEntryCounts = reinterpret_cast<DWORD*>(tables + 3 * fileCount);
  char* text = m_pNames + tableBytes;
  for (int i = 0; i < fileCount; ++i) {
    m_ppFileNames[i] = std::strcpy(text, fileNames[i]);
    text += std::strlen(text) + 1;
    m_ppFileIds[i] = std::strcpy(text, fileIds[i]);
    text += std::strlen(text) + 1;
    m_ppEntryTables[i] = nullptr;
    m_pEntryCounts[i] = 0;
  }
  // LoadIndex loops over this count and fills the entry tables, so it must be set first.
  m_nFileCount = fileCount;
  LoadIndex(indexName, indexId);
}

// Needs the names and arrays set up by Init. The entry tables point into m_pIndex, so replacing
// the index means filling all of them again.
void FileMergeClass::LoadIndex(const char* indexName, const char* indexId) {
  if (m_pIndex) FreeMemory(m_pIndex);
  m_pIndex = LoadWholeFileWithSize(indexName, &m_dwIndexSize);
  if (!m_pIndex) ExitGameReport(kTableFileSource, __LINE__, indexName, FILE_ERROR_READ);
  // The head and the per-file table must fit: 3 files need at least 72 bytes.
  const bool headOk = m_dwIndexSize >= 48 + 8ull * m_nFileCount;
  // One match is enough: the declared total size, the ID or the file count.
  const bool accepted = headOk && (Le32(m_pIndex + 44) == m_dwIndexSize || SameId(m_pIndex, indexId) ||
                                   Le32(m_pIndex + 40) == static_cast<std::uint32_t>(m_nFileCount));
  if (!accepted) ExitGameReport(kTableFileSource, __LINE__, indexName, FILE_ERROR_FORMAT);
  for (int i = 0; i < m_nFileCount; ++i) {
    const std::uint32_t offset = Le32(m_pIndex + 48 + 8 * i);
    // The entry table must lie inside the index.
    if (std::uint64_t{offset} + 4 > m_dwIndexSize) ExitGameReport(kTableFileSource, __LINE__, indexName, FILE_ERROR_FORMAT);
    const std::uint32_t count = Le32(m_pIndex + offset);
    // An entry table at offset 64 with 10 entries needs 64 + 4 + 80 = 148 bytes. This check lets
    // GetEntry read any entry below the count without looking at the index size again.
    if (std::uint64_t{offset} + 4 + 8ull * count > m_dwIndexSize)
      ExitGameReport(kTableFileSource, __LINE__, indexName, FILE_ERROR_FORMAT);
    m_ppEntryTables[i] = m_pIndex + offset + 4;
    m_pEntryCounts[i] = count;
  }
  for (int i = 0; i < m_nFileCount; ++i) {
    BYTE head[kTableHeadSize];
    DWORD length = 0;
    if (!ReadWholeFileInto(m_ppFileNames[i], &length, head, sizeof head))
      ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[i], FILE_ERROR_READ);
    // A data file is refused only if both its declared size and its ID differ.
    if (Le32(head + kTableIdSize) != length && !SameId(head, m_ppFileIds[i]))
      ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[i], FILE_ERROR_FORMAT);
  }
}

// Checks the two numbers only; whether the placement lies inside the data file is left to the
// callers.
bool FileMergeClass::GetEntry(int file, int entry, MergeEntryPlacement& placement) const {
  if (file < 0 || file >= m_nFileCount || entry < 0 || static_cast<DWORD>(entry) >= m_pEntryCounts[file]) return false;
  placement.dwOffset = Le32(m_ppEntryTables[file] + 8 * entry);
  placement.dwSize = Le32(m_ppEntryTables[file] + 8 * entry + 4);
  return true;
}

const char* FileMergeClass::GetFileName(int file) const {
  return file >= 0 && file < m_nFileCount ? m_ppFileNames[file] : "";
}

FILE* FileMergeClass::OpenEntry(int file, int entry, MergeEntryPlacement* placement) {
  MergeEntryPlacement place{};
  if (!GetEntry(file, entry, place)) ExitGameReport(kTableFileSource, __LINE__, "Merge Index", FILE_ERROR_TEXT);
  FILE* stream = Win32Fopen(m_ppFileNames[file], "rb");
  if (!stream) ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[file], FILE_ERROR_OPEN);
  std::fseek(stream, static_cast<long>(place.dwOffset), SEEK_SET);
  if (placement) *placement = place;
  return stream;
}

BYTE* FileMergeClass::ReadEntry(int file, int entry, DWORD* sizeOut) {
  MergeEntryPlacement place{};
  FILE* stream = OpenEntry(file, entry, &place);
  // An entry that reaches past its file could only be read short: it is refused as such before
  // a block of the size the index declares is allocated.
  const long long end = FileLength(stream);
  // FileLength has rewound the stream, so the seek made by OpenEntry has to be repeated.
  const bool inside = end >= 0 && std::uint64_t{place.dwOffset} + place.dwSize <= static_cast<std::uint64_t>(end) &&
                      std::fseek(stream, static_cast<long>(place.dwOffset), SEEK_SET) == 0;
  if (!inside) {
    std::fclose(stream);
    ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[file], FILE_ERROR_READ);
  }
  auto* block = static_cast<BYTE*>(AllocateMemory(place.dwSize, 1, kTableFileSource, __LINE__));
  if (!block) {
    std::fclose(stream);
    ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[file], FILE_ERROR_MEMORY);
  }
  const bool read = place.dwSize == 0 || std::fread(block, place.dwSize, 1, stream) == 1;
  std::fclose(stream);
  if (!read) {
    FreeMemory(block);
    ExitGameReport(kTableFileSource, __LINE__, m_ppFileNames[file], FILE_ERROR_READ);
  }
  if (sizeOut) *sizeOut = place.dwSize;
  return block;
}

void FileMergeClass::ReadEntryInto(int file, int entry, DWORD* sizeOut, void* buffer, DWORD count) {
  MergeEntryPlacement place{};
  FILE* stream = OpenEntry(file, entry, &place);
  // Gives the entry's full size, whatever count is. With count 0 nothing is read and buffer may be
  // null, which serves to ask for the size alone.
  if (sizeOut) *sizeOut = place.dwSize;
  const bool read = count == 0 || (buffer && std::fread(buffer, count, 1, stream) == 1);
  std::fclose(stream);
  if (!read) ExitGameReport(kTableFileSource, __LINE__, "Read File", FILE_ERROR_READ);
}

// Clearing the pointers and the count makes a second call harmless and lets GetEntry and
// GetFileName refuse every index.
void FileMergeClass::Release() {
  if (m_pIndex) FreeMemory(m_pIndex);
  if (m_pNames) FreeMemory(m_pNames);
  m_pIndex = nullptr;
  m_pNames = nullptr;
  m_ppFileNames = m_ppFileIds = nullptr;
  m_ppEntryTables = nullptr;
  m_pEntryCounts = nullptr;
  m_nFileCount = 0;
  m_dwIndexSize = 0;
}

BYTE* MergeFile(int, int file, int entry, const char* id, int record, DWORD* sizeOut) {
  MergeEntryPlacement place{};
  FILE* stream = g_FileMerge.OpenEntry(file, entry, &place);
  // The entry's offset becomes the base and its size the limit: for an entry at 1000, a record
  // offset of 60 is read at 1060. A bad record number returns null, but a bad file or entry number
  // has already gone to the exit report in OpenEntry.
  BYTE* block = ReadRecord(stream, place.dwOffset, place.dwSize, "MergeFile", id, record, "Index error",
                           FILE_ERROR_TEXT, sizeOut);
  std::fclose(stream);
  return block;
}

BYTE* LoadTableRecord(const char* name, const char* id, int record, DWORD* sizeOut) {
  FILE* file = name ? Win32Fopen(name, "rb") : nullptr;
  if (!file) {
    SetFileErrorMessage(FILE_ERROR_OPEN, name);
    return nullptr;
  }
  // A failed length query gives -1, which ReadRecord reports as a read error because it is below
  // the head size.
  const long long length = FileLength(file);
  BYTE* block = ReadRecord(file, 0, length, name, id, record, "%s File Index error", -1, sizeOut);
  std::fclose(file);
  return block;
}
