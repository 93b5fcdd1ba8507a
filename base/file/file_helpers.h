// Small file helpers of the base library: a read-only mapping of a whole file and the path
// helpers used by tools and the image readers.
#pragma once

#include "platform/win32/win_types.h"

// A read-only view of the whole file (created empty when it does not exist), or null with
// code 1 (open) or 4 (mapping; an empty file cannot be mapped) as the pending message.
const void* MapWholeFile(const char* name, DWORD* sizeOut = nullptr);
// Releases a view of MapWholeFile.
void UnmapWholeFile(const void* view);
// Rewrites path (in place, a buffer of MAX_PATH bytes) relative to base (a folder without trailing backslash); letter
// case is ignored when comparing. With nothing in common the path stays as it is.
char* MakeRelativePath(char* path, const char* base);
// The text before the last backslash (empty when none) into folder; returns its length.
int GetPathFolder(const char* path, char* folder);
// The file title (after the last folder) up to its last dot into title; empty for a path
// that names no file.
char* GetFileTitleNoExt(const char* path, char* title);
