// Turns the game's Windows paths ("Font\Ch\cht16.fnt", "..\CMusic\a.mp3") into Linux paths.
// "\" and "/" both separate; each component is matched against the real folder without regard
// to ASCII case (listings cached per folder, refreshed when a lookup misses); components that
// do not exist keep the case they were given, so new files and folders are created as named.
// Every file function of the stand-in goes through here, and so must every fopen of a game
// file (use Win32Fopen).
//
// Rules a caller relies on:
// - Relative paths start at the current directory; "." is skipped and ".." steps up one
//   folder, lexically as Windows does ("a\..\b" is "b" even when "a" does not exist).
// - Drive-letter ("C:\x"), UNC ("\\server\x"), rooted ("\x") and other absolute paths are
//   refused, with one exception: a Linux path that this stand-in itself hands out
//   (GetCurrentDirectoryA, GetModuleFileNameA, GetTempPathA) is accepted when it lies inside
//   the current directory, the program's folder or the temporary folder; ".." may not climb
//   out of that folder.
// - Names are compared byte-wise, folding ASCII letters only; both bytes of a Big5 character
//   are kept as they are, so a Big5 trail byte 0x5C is not taken for a "\".
// - A name matching exactly wins over one that differs in case; among several that differ
//   only in case the smallest (byte order) wins.
// - The cache is thread-safe. A listing is refreshed only on a miss, and only when the folder
//   changed since it was read (its inode or its times differ) or had changed just before it
//   was read (within the coarseness of its file system's time stamps); so a name removed
//   behind the stand-in's back (not through DeleteFileA, MoveFileA, RemoveDirectoryA ...) can
//   keep its old spelling until FlushWin32PathCache or ForgetWin32PathFolder.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Resolves a Windows path to a Linux path (relative to the current directory, or absolute for
// an accepted absolute path). Returns false (and sets the last error to ERROR_INVALID_NAME)
// for a refused or empty path.
bool ResolveWin32Path(const char* winPath, std::string& linuxPath);

// ResolveWin32Path for a caller that only wants a path that may exist: false also when the
// resolver saw that a component of the path is not in its folder (a relative path without
// ".."), which it knows from its cached listings without asking the file system again.
bool ResolveWin32PathIfPresent(const char* winPath, std::string& linuxPath);

// Whether the Windows path names a regular file that this process may read (checked on disk:
// a name still in a cached listing may have gone). Within a look-up run a file found once is not
// asked about again. The memory files of win_memory_file.h are not looked at.
bool Win32ReadableFileExists(const char* winPath);

// fopen on a resolved Windows path; nullptr (errno EINVAL) for a refused path. A read-only
// mode opens a memory file of that name first (win_memory_file.h); a writing mode under a
// test date gives the file the test date's write time (win_file.h).
FILE* Win32Fopen(const char* winPath, const char* mode);

// Where the last component of a Windows path starts: just after its last "\" or "/" (a Big5
// trail byte is not one), or 0 when there is none.
std::size_t FindWin32PathLeaf(const char* winPath);

// How many folder listings the resolver has read so far (for tests and diagnostics).
std::size_t Win32PathListingReads();

// A run of existence look-ups that takes the file system as it stands when the run starts:
// while one lives on a thread, that thread's resolutions read the current directory once and
// compare each folder's stamp with its listing once, instead of once per look-up (a search that
// tries one candidate name after another asks about the same folders many times), and take a
// file that Win32ReadableFileExists found as still there. For runs that change nothing: the
// current directory must not change while one lives, and a change made through the stand-in
// meanwhile (ForgetWin32PathFolder, FlushWin32PathCache) ends the reuse of what the run learnt.
// Runs nest; the outermost one decides. Outside a run every look-up asks as before.
class Win32PathLookupRun {
 public:
  Win32PathLookupRun();
  ~Win32PathLookupRun();
  Win32PathLookupRun(const Win32PathLookupRun&) = delete;
  Win32PathLookupRun& operator=(const Win32PathLookupRun&) = delete;
};

// Names what the look-up run open on this thread knows of the file system: 0 outside a run;
// within one, a number that stays while the run's knowledge holds and is never given again
// once it is dropped (a new outermost run, a write through the stand-in, a forgotten folder).
// A caller may keep an answer it worked out from the files under the number it read before.
std::size_t Win32PathLookupRunEpoch();

// Tells the resolver that the stand-in wrote, made or dropped a file (a writing open, a
// memory file set or forgotten): every look-up run drops what it learnt.
void NoteWin32PathWrite();

// How many times the resolver has compared a folder's stamp on disk with its cached listing
// (for tests and diagnostics).
std::size_t Win32PathStampChecks();

// Forgets every cached folder listing (for tests and after outside changes to the tree).
void FlushWin32PathCache();

// Forgets the cached listing of the folder that holds linuxPath (a path returned by
// ResolveWin32Path), after that entry was removed or renamed.
void ForgetWin32PathFolder(const std::string& linuxPath);

// The temporary folder that GetTempPathA reports: $TMPDIR when set and absolute, else /tmp
// (without a trailing "/").
std::string Win32TempFolder();

// The running program's own path (/proc/self/exe), empty when unknown.
std::string Win32ProgramPath();
