// The archive library's own thin system layer: files with simple integer results, folders,
// paths, the folder search, local time, locks and allocation. The archive library reaches the
// operating system only through here. Paths are Windows-style and go through the Windows path
// resolver; files are POSIX descriptors carried in a HANDLE (invalid: INVALID_HANDLE_VALUE).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/win32/win_types.h"

// File attributes as Windows numbers them.
constexpr DWORD PAK_ATTR_READONLY = 0x01;
constexpr DWORD PAK_ATTR_HIDDEN = 0x02;
constexpr DWORD PAK_ATTR_SYSTEM = 0x04;
constexpr DWORD PAK_ATTR_FOLDER = 0x10;
constexpr DWORD PAK_ATTR_ARCHIVE = 0x20;
constexpr DWORD PAK_ATTR_NORMAL = 0x80;

// Opens an existing file: mode & 15 == 1 write, 2 read and write, else read (a memory file of
// that name first, win_memory_file.h).
HANDLE OpenExistingFile(const char* path, int mode);
// Creates the file, replacing an existing one; read-only access when bit 0 or 2 of
// attributes is set, else read and write; a read-only attribute is kept on the file.
HANDLE CreateNewFile(const char* path, DWORD attributes);
// DeleteWithAttributes, then CreateNewFile.
HANDLE RecreateFile(const char* path, DWORD attributes);
// One read or write; the count transferred, 0 on failure.
int ReadBytes(HANDLE file, void* buffer, int count);
int WriteBytes(HANDLE file, const void* buffer, int count);
// Reads or writes exactly count bytes at offset (independent of the file position);
// false on a short transfer.
bool ReadBytesAt(HANDLE file, std::int64_t offset, void* buffer, std::size_t count);
bool WriteBytesAt(HANDLE file, std::int64_t offset, const void* buffer, std::size_t count);
// origin 0 start, 1 current, 2 end; the new position, -1 on failure.
std::int64_t SeekFile(HANDLE file, std::int64_t distance, int origin);
// The file size (its low 32 bits).
DWORD GetSizeOfFile(HANDLE file);
// The full file size, -1 on failure.
std::int64_t GetSizeOfFile64(HANDLE file);
// Cuts the file at length (SetEndOfFile at that position); false on failure.
bool CutFile(HANDLE file, std::int64_t length);
// Forces written bytes to the disk; false on failure.
bool FlushFile(HANDLE file);
// Turns the disk flushes of FlushFile and MoveFileNamed off or on (on at start); only for
// fuzz targets, which write thousands of throwaway archives.
void SetDiskFlushing(bool on);
// Copies count bytes from offset 0 of one file to offset 0 of another; false on failure.
bool CopyFileBytes(HANDLE from, HANDLE to, std::int64_t count);
// 0 when closed, -1 for an invalid handle or a failure.
int CloseFile(HANDLE file);
// True when both handles are open on the same file (under any of its names).
bool IsSameFile(HANDLE a, HANDLE b);
// 0 when deleted, -1 otherwise; the second clears a read-only attribute first.
int DeleteFileNamed(const char* path);
int DeleteWithAttributes(const char* path);
// 0 when moved, -1 otherwise. Replaces an existing target atomically and makes the move
// durable (the folder is flushed), so a crash leaves either the old or the new file.
int MoveFileNamed(const char* from, const char* to);
// 0 when path is a folder or was created, -1 otherwise (also when path is a file).
int EnsureFolder(const char* path);
// 0 when removed, -1 otherwise.
int RemoveFolder(const char* path);
// Creates a new empty file named stem + "_" + the millisecond tick count in hexadecimal
// (+ a counter when taken) and returns its handle; the chosen name goes to outName (MAX_PATH).
HANDLE CreateScratchFile(const char* stem, char* outName);

// Folder search, one at a time per process. 0 and the found name appended to outName, or -1
// at the end (the search is then closed). Patterns use "*" and "?", ignoring case.
int FindFirstFileMatching(const char* pattern, DWORD attributeMask, char* outName);
int FindNextFileMatching(char* outName);

// The current folder with a trailing "\", read once and kept.
const char* GetCurrentFolder();
// Adds "\" to a non-empty text that does not end in one (text must have room for it).
void AppendBackslash(char* text);
// part 0 drive and folder; 1 name and extension; 2 name; 3 extension without "."; 4 drive,
// folder and name. out must hold MAX_PATH characters.
void SplitPath(char* out, const char* path, int part);
// n = 0 the program's own path; n >= 1 the n-th blank-separated word of commandLine, with one
// leading "-" or "/" dropped; "" when there are fewer words. out must hold MAX_PATH characters.
void GetArgument(const char* commandLine, int n, char* out);
// In a zero-separated list ending with an empty text, the text after the given one, or null.
const char* NextMultiSelectName(const char* text);

// The broken-down local time of time (now when 0) in one process-wide record, copied under
// the library lock; all zero when the time cannot be converted.
const std::tm* GetLocalTimeRecord(std::time_t time);

// The library lock, created at its first use, and general locks (a null lock does nothing).
void LockLibrary();
void UnlockLibrary();
void* CreateLock();
void DeleteLock(void* lock);
void EnterLock(void* lock);
void LeaveLock(void* lock);

// Allocation over the process heap; AllocateBlock gives zeroed bytes.
void* AllocateBlock(std::size_t size);
void* ReallocateBlock(void* block, std::size_t size);
void FreeBlock(void* block);
