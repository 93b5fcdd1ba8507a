// Files held in memory that Win32Fopen opens for reading in place of the disk: the fuzz
// targets hand each input to the readers that open files by name without a write to disk.
// Win32Fopen asks here first for every read-only mode; with no memory file set the check
// costs one load.
#pragma once

#include <cstddef>
#include <cstdio>

// Serves size bytes at data as the file winPath until the name is set again or cleared. The
// bytes are not copied: they must stay valid while the name is set and a stream of it is
// open. Names match as Windows paths do ("\" or "/", ASCII case folded, "." components
// skipped); at most a few names are set at once.
void SetWin32MemoryFile(const char* winPath, const void* data, std::size_t size);
void ClearWin32MemoryFiles();
// A read-only stream of the memory file of that name (positions from its first byte, seekable,
// no file descriptor), or null when none is set under the name.
FILE* OpenWin32MemoryFile(const char* winPath);
