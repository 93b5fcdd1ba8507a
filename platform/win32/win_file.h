// Win32 files and folders on POSIX: CreateFileA and the handle calls, copy/move/delete,
// attributes, FindFirstFileA searches, file times, the current folder, the program's path and
// temporary files. Every path goes through the Windows path resolver (win_path.h). The save
// code, the file services of the base library and the launcher call these.
//
// Rules a caller relies on:
// - Share modes are enforced between the handles of this process (not against other
//   processes): an open, delete or move that the share modes of open handles forbid fails
//   with ERROR_SHARING_VIOLATION.
// - FILE_ATTRIBUTE_READONLY is the owner's write bit. It is honoured even for root: writing,
//   truncating, deleting or replacing a read-only file fails with ERROR_ACCESS_DENIED.
// - A plain file reports FILE_ATTRIBUTE_ARCHIVE (as new files on Windows do), a folder
//   FILE_ATTRIBUTE_DIRECTORY; SetFileAttributesA changes only the read-only bit.
// - GetCurrentDirectoryA, GetModuleFileNameA and GetTempPathA report Linux paths ("/..."),
//   which the resolver accepts back (see win_path.h).
// - GetLastError codes are those Windows gives for the same failures.
// - While a test date is set (win_time.h), a file that the program opens for writing
//   (CreateFileA with write access or truncation, Win32Fopen with a writing mode) takes the
//   test date's time of that open, or of a later WriteFile, as the last write time that
//   GetFileTime and FindFirstFileA report, and as its creation time when the open created
//   it; a rename keeps it, a copy takes it. The disk keeps its real times; with no test date
//   set, the real times are reported.
#pragma once

#include "platform/win32/win_handle.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Accepted by CreateFileA and ignored (they only tune caching on Windows).
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define ERROR_BUFFER_OVERFLOW 111L

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// With a synchronous handle, ReadFile and WriteFile start at Offset/OffsetHigh and leave the
// file pointer after the bytes moved; the other fields are not used.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // always empty: there are no 8.3 names
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Opens or creates a file (not a folder: ERROR_ACCESS_DENIED). On success the last error is
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, else 0. Security
// attributes and the template are ignored; FILE_ATTRIBUTE_READONLY applies to a new file.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reading at the end of the file succeeds with 0 bytes (with an OVERLAPPED offset past the
// end: FALSE, ERROR_HANDLE_EOF).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
// Moves the file pointer; a position past the end is allowed (a write there fills the gap with
// zeros). With distanceHigh the distance is 64-bit and the new high word is returned there;
// without it the distance is a signed 32-bit value and a result past 4 GB fails. Failure
// returns INVALID_SET_FILE_POINTER (ERROR_NEGATIVE_SEEK before the start); success sets the
// last error to NO_ERROR, so a caller can tell a real 0xFFFFFFFF position from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
// Creation time is the birth time where the file system keeps one, else the last write time.
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime);

BOOL DeleteFileA(LPCSTR fileName);
// Copies contents, the read-only attribute and the last write time. Fails with
// ERROR_FILE_EXISTS when failIfExists and the target exists; a partial copy is removed.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
// Renames a file or folder; MoveFileA may copy a file across file systems. A move to a name
// that differs only in case renames the entry to that case.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR pathName);
DWORD GetFileAttributesA(LPCSTR fileName);
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes);

// Searches one folder for names matching the last component of the pattern: "*" any run of
// characters, "?" one character (a Big5 character counts as one), letters without regard to
// ASCII case; "*.*" matches every name and a pattern ending in "." matches names without an
// extension, as on Windows. "." and ".." are listed like any other name. Results come in
// case-insensitive name order. No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);  // ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE findFile);

// Buffer calls: the length copied (without the terminator) on success; when the buffer is
// too small, the size needed (with the terminator) and nothing is copied.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);  // ends with "/"
// The Linux path of the running program (the module handle is not used). A short buffer
// receives a cut, terminated path; the call then returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Names a file "<path>\<first 3 of prefix><hex unique>.tmp" in tempFileName (MAX_PATH bytes).
// unique 0: picks an unused number and creates the empty file; otherwise only builds the name.
// Returns the number used, 0 on failure.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);
