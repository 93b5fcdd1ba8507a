// Shared by the file sources of the Win32 stand-in (not for callers): the share-mode registry
// of open files, errno to Win32 error mapping and stat helpers.
#pragma once

#include "platform/win32/win_file.h"

#include <sys/stat.h>

#include <mutex>
#include <string>

namespace win32_detail {

constexpr DWORD kAccessRead = 1;
constexpr DWORD kAccessWrite = 2;

// Guards the registry; held across a share check and the open or delete it allows.
std::mutex& ShareMutex();
// Whether an open with this access (kAccess* bits) and share mode is compatible with every
// open handle of the file. Caller holds ShareMutex.
bool ShareAllowsOpen(const struct stat& st, DWORD access, DWORD shareMode);
// Whether every open handle of the file allows deleting or renaming it. Caller holds ShareMutex.
bool ShareAllowsDelete(const struct stat& st);
// Records an open handle; returns its record id for RemoveOpenFile. Caller holds ShareMutex.
long AddOpenFile(const struct stat& st, DWORD access, DWORD shareMode);
// Takes the lock itself.
void RemoveOpenFile(long id);

// The Win32 error for an errno from a call on linuxPath (ENOENT becomes ERROR_PATH_NOT_FOUND
// when the folder holding linuxPath is missing too).
DWORD ErrorFromErrno(int err, const std::string& linuxPath);
BOOL FailWith(DWORD error);
BOOL FailWithErrno(const std::string& linuxPath);

bool IsReadOnly(const struct stat& st);
DWORD AttributesFromStat(const struct stat& st);
// Birth (or else last write), last access and last write time of a path or open descriptor;
// while a test date is set, those of a file written under it (test_date_writes.h).
void FileTimesOf(int dirFd, const char* path, int flags, FILETIME* creation, FILETIME* access, FILETIME* write);

}  // namespace win32_detail
