// Support of the pack file library: its own allocation wrappers, its log file (silent until
// XF_StartLog, which nothing in the game calls), its message box, and its path helpers.
#pragma once

#include <cstddef>

#include "platform/win32/win_types.h"

// malloc that logs "SYS_SafeMalloc: Out of memory on %d bytes" when it fails.
void* SYS_SafeMalloc(std::size_t size);
// Frees *pointer and clears it; a null *pointer logs "SYS_SafeFree: Attempt to free null ptr".
void SYS_SafeFree(void** pointer);

// Sets the log switch and starts "XFLog_<y>-<m>-<d>-<h>-<min>-<s>.log" in the working folder
// (UTC with 8 added to the hour, without carry) with a banner.
void XF_StartLog(bool on);
// Append the formatted text (at most 1023 characters) to the log while the switch is on.
void XF_LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void XF_LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the text and shows it in a message box without owner; returns the box's result.
int XF_MessageBox(const char* caption, UINT flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The name of the current log file, empty before XF_StartLog (tests).
const char* XF_GetLogName();

// Path helpers (Windows paths). Each writes into out (at least MAX_PATH bytes) and returns it.
// The folder: the text before the last backslash; for "C:name" the drive and a backslash.
char* XF_GetPathFolder(const char* path, char* out);
// The title: after the last backslash or colon, up to the first dot.
char* XF_GetPathTitle(const char* path, char* out);
// The extension: after the last dot, empty when none.
char* XF_GetPathExtension(const char* path, char* out);
// The path with "." and the extension added when it has no dot.
char* XF_AddExtension(const char* path, const char* extension, char* out);
// The path with its extension replaced (added when it has none).
char* XF_ReplaceExtension(const char* path, const char* extension, char* out);
