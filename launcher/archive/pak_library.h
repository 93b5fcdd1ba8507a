// The launcher's archive library: plain functions over one process-wide state that read and
// write the archives of pak_format.h. Up to 15 archives (handles 0x4F440001..0x4F44000F) and
// 20 entries (handles 62768..62787) are open at once. The update opens its target archives as
// variants for reading and writing, replaces or adds entries, closes and compacts them.
//
// Rules a caller relies on:
// - Results: 0 or -1 (or a short count) on failure, as each function says; nothing is logged.
// - Writing never touches the archive file itself until PakCloseArchive commits: changes go to
//   a working copy beside it ("<path>__WRK__.TMP") that replaces the archive by an atomic
//   rename once the new directory is complete. A crash or kill before that leaves the archive
//   exactly as it was; PakDiscardChanges drops the working copy, so nothing changes.
// - Names compare ignoring letter case and "/" versus "\"; they are data only and never name a
//   file. Only one entry per archive is written at a time, and an archive file is open for
//   writing in one slot at a time (a second writable open, by any spelling, returns 0).
// - One thread; compressed data moves through a 32768-byte work buffer.
#pragma once

#include <cstdint>

constexpr int PAK_MAX_ARCHIVES = 15;
constexpr int PAK_MAX_ENTRIES = 20;
constexpr int PAK_ARCHIVE_HANDLE_BASE = 0x4F440000;
constexpr int PAK_ENTRY_HANDLE_BASE = 30000 | 0x8000;  // 62768
constexpr int PAK_MODE_READ = 0;
constexpr int PAK_MODE_WRITE_ONLY = 1;
constexpr int PAK_MODE_READ_WRITE = 2;
constexpr int PAK_MODE_REQUIRE_VARIANT = static_cast<int>(0x80000000u);
constexpr int PAK_FLAG_STORE = static_cast<int>(0x80000000u);  // no compression
constexpr int PAK_FLAG_ADD = 0x10000000;                       // a new record even for a known name
constexpr int PAK_FIND_FOLDERS = 0x10;

// Archives.
int PakOpenArchive(const char* path, int mode);
int PakCreateArchive(const char* path, bool variant);
int PakSetPassword(int archive, const char* password);
int PakCloseArchive(int archive);
int PakCloseAllArchives();
void PakDiscardChanges();
int PakCompactArchive(const char* path);

// Reading entries.
int PakFindFile(const char* name, int flags);
int PakFindFile(int archive, const char* name, int flags);
int PakReadFile(int entry, void* buffer, int length);
int PakSeekFile(int entry, int offset, int origin);
int PakGetFileSize(int entry);
int PakGetPackedSize(int entry);
bool PakCheckCrc(int entry, std::uint32_t crc);
void PakSetCrcCheck(bool on);

// Writing entries.
int PakOpenNewFile(int archive, const char* name, int flags);
int PakNewFileIn(const char* name, int flags, int archive);
int PakNewFileChecked(const char* name, int flags, std::uint32_t check);
int PakNewFileAny(const char* name, int flags);
int PakWriteFile(int entry, const void* data, int length);
int PakCloseFile(int entry);
int PakDeleteFile(const char* name);

// Searching by pattern.
int PakFindFirst(const char* pattern, int flags, char* name);
int PakFindNext(char* name);
int PakFindFirstInFolder(const char* pattern, int flags, char* name);
int PakFindNextInFolder(char* name);
void PakFindClose();
int PakGetFoundSize();
int PakGetFoundOffset();
int PakGetFoundArchive();

// Closes everything and returns the library to its state at program start (for tests and
// fuzz targets); working copies of unclosed archives are dropped.
void PakResetLibrary();
