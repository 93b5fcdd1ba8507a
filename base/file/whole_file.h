// Loaders of whole loose files (Windows paths relative to the working folder) into tracked
// blocks; the last step of LoadPackFile and the direct loaders of fonts, message tables, menu
// images, icons and the save menus. Failures set the pending report message (code 1 open,
// 2 read, 4 memory) and return null or 0.
#pragma once

#include <cstdio>

#include "platform/win32/win_types.h"

// Opens a loose file for binary reading, or null. A folder (anything but a plain file) does not
// open, as on Windows, so a lookup goes on to its next source.
FILE* OpenLooseFile(const char* name);
// Whether OpenLooseFile would open the file, answered without opening it (no stream, no
// buffer): the lookups that only probe for a file use this.
bool LooseFileExists(const char* name);
// The file's bytes in a new tracked block (FreeMemory), or null. A file too large for a block
// (2 GB or more) gives code 4.
BYTE* LoadWholeFile(const char* name);
// The same, with the length stored right after the file opened.
BYTE* LoadWholeFileWithSize(const char* name, DWORD* sizeOut);
// Reads the first count bytes into the caller's buffer; 1 when all came. The size out
// receives the file's length.
int ReadWholeFileInto(const char* name, DWORD* sizeOut, void* buffer, DWORD count);
