// Indexed table files and the merged-file archive. A table file starts with a 40-byte ID text
// and a record count at offset 40; record k (1-based) is located by {u32 offset, u32 size} at
// offset 36 + 8k. The merged-file archive keeps several data files behind one index file; the
// fonts, message tables, menu images, icons and the sound bank can read from it (the game never
// fills it). Every offset and size is checked against its file before use.
#pragma once

#include <cstdio>

#include "platform/win32/win_types.h"

constexpr int kTableIdSize = 40;
constexpr int kTableHeadSize = 44;

// Where an entry of a merged data file lies.
struct MergeEntryPlacement {
  DWORD dwOffset;
  DWORD dwSize;
};

// A set of merged data files with one index file. Index layout: ID text (40), u32 file count,
// u32 total size, then per file {u32 offset of its entry table, u32 unused}; an entry table is
// a u32 count and per entry {u32 offset, u32 size}. Each merged data file starts with a 44-byte
// head {ID text, u32 total size}. Failures end the program through the fatal exit report.
class FileMergeClass {
 public:
  FileMergeClass() = default;
  ~FileMergeClass() { Release(); }
  FileMergeClass(const FileMergeClass&) = delete;
  FileMergeClass& operator=(const FileMergeClass&) = delete;

  void Init(int fileCount, const char* indexName, const char* indexId, const char* const* fileNames,
            const char* const* fileIds);
  void LoadIndex(const char* indexName, const char* indexId);
  // Entry j of file i (0-based) in a new tracked block.
  BYTE* ReadEntry(int file, int entry, DWORD* sizeOut = nullptr);
  // The entry's first count bytes into the buffer; the size out receives the entry's size.
  void ReadEntryInto(int file, int entry, DWORD* sizeOut, void* buffer, DWORD count);
  // File i opened for binary reading at the entry; the caller closes it.
  FILE* OpenEntry(int file, int entry, MergeEntryPlacement* placement);
  void Release();

  int GetFileCount() const { return m_nFileCount; }
  const char* GetFileName(int file) const;

 private:
  bool GetEntry(int file, int entry, MergeEntryPlacement& placement) const;

  int m_nFileCount = 0;
  BYTE* m_pIndex = nullptr;
  DWORD m_dwIndexSize = 0;
  char* m_pNames = nullptr;                  // one tracked block: names, then IDs
  const char** m_ppFileNames = nullptr;      // into m_pNames
  const char** m_ppFileIds = nullptr;
  const BYTE** m_ppEntryTables = nullptr;    // per file: its entry table in the index
  DWORD* m_pEntryCounts = nullptr;
};

// The library's one merged-file archive (never initialised by the game).
extern FileMergeClass g_FileMerge;

// Record k of the table stored as entry j of merged file i, in a new tracked block; null with
// a pending report message ("MergeFile" names the source). The first value is not used.
BYTE* MergeFile(int unused, int file, int entry, const char* id, int record, DWORD* sizeOut = nullptr);
// Record k of an indexed table file, in a new tracked block; null with a pending report
// message: code 1, 2, 4 or 6 with the file's name, or "<name> File Index error" for k outside
// 1..n. A null ID skips the ID check.
BYTE* LoadTableRecord(const char* name, const char* id, int record, DWORD* sizeOut = nullptr);
