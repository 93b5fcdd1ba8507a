// Turns the game's Windows paths ("Font\Ch\cht16.fnt", "..\CMusic\a.mp3") into Linux paths.
// "\" and "/" both separate; each component is matched against the real folder without regard
// to ASCII case (listings cached per folder, refreshed when a lookup misses); components that
// do not exist keep the case they were given, so new files and folders are created as named.
// Drive-letter ("C:\x") and absolute ("\x", "/x") paths are refused. Relative paths start
// at the current directory. Every file function of the stand-in goes through here, and so
// must every fopen of a game file (use Win32Fopen).
#pragma once

#include <cstdio>
#include <string>

// Resolves a Windows path to a Linux path. Returns false (and sets the last error to
// ERROR_INVALID_NAME) for a refused path.
bool ResolveWin32Path(const char* winPath, std::string& linuxPath);

// fopen on a resolved Windows path; nullptr (errno EINVAL) for a refused path.
FILE* Win32Fopen(const char* winPath, const char* mode);

// Forgets every cached folder listing (for tests and after outside changes to the tree).
void FlushWin32PathCache();
