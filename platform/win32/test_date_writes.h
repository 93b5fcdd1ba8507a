// The write times of files written while a test date is set (win_time.h). The file calls
// (CreateFileA, WriteFile, Win32Fopen, CopyFileA) note each file they open for writing; the time calls
// of win_file.h then report the test date's time of that write in place of the disk's, so a
// replayed run lists the files it wrote with the dates it wrote them on. Internal to the
// Win32 stand-in; thread-safe.
#pragma once

#include "platform/win32/win_time.h"

#include <sys/stat.h>

namespace win32_detail {

// While a test date is set: the open file fd is written now, by an open that created it
// (created) or by a later write. The time noted is GetSystemTimeAsFileTime's; a later note
// of the same file moves it on. Does nothing without a test date.
void NoteTestDateWrite(int fd, bool created);
// While a test date is set: a copy (to) takes the write time noted for its source (from), as
// CopyFileA keeps the source's write time (the disk's, when none is noted for the source).
void CopyTestDateWrite(int from, int to);
// While a test date is set: the noted write time of the file of sx into written, and the
// time of the open that created it into created when that open was noted (else created is
// left alone); false for a file never noted (or no test date). A file is known by its
// device, inode and birth time, so a rename keeps its times and a new file on a reused inode
// is another file.
bool FindTestDateWrite(const struct statx& sx, FILETIME* written, FILETIME* created);

}  // namespace win32_detail
