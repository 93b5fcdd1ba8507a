// Files held in memory that the file calls open for reading in place of the disk: the fuzz
// targets hand each input to the readers that open files by name without a write to disk.
// Win32Fopen asks here first for every read-only mode, CreateFileA for a read-only open of an
// existing file, GetFileAttributesA before the disk, and so does the launcher's archive layer
// for a read-only open; with no memory file set a check costs one load.
#pragma once

#include <cstddef>
#include <cstdio>

// Serves size bytes at data as the file winPath until the name is set again or cleared. The
// bytes are not copied: they must stay valid while the name is set and a stream of it is
// open. Names match as Windows paths do ("\" or "/", ASCII case folded, "." components
// skipped, ".." taking away the folder before it); at most a few names are set at once.
void SetWin32MemoryFile(const char* winPath, const void* data, std::size_t size);
// Forgets one name (the disk serves it again), or every name.
void ForgetWin32MemoryFile(const char* winPath);
void ClearWin32MemoryFiles();
// A read-only stream of the memory file of that name (positions from its first byte, seekable,
// no file descriptor), or null when none is set under the name.
FILE* OpenWin32MemoryFile(const char* winPath);
// The size of the memory file of that name; false when none is set under the name.
bool FindWin32MemoryFile(const char* winPath, std::size_t* size);
// A descriptor of an anonymous in-memory file holding a copy of the memory file of that name,
// positioned at its first byte (for the handle calls, which need a descriptor), or -1 when none
// is set under the name.
int OpenWin32MemoryFileDescriptor(const char* winPath);
