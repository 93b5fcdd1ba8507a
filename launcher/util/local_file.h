// Opens, creates and inspects files named by the launcher's Windows-style relative paths
// ("hTemp\filelist.ini"). The launcher's utilities and its archive layer reach the file system
// only through here, so that every name goes through the one Windows path resolver.
#pragma once

#include <cstdio>
#include <string>

// The Linux path of a Windows-style path; false when the resolver refuses it.
bool LauncherLocalPath(const char* path, std::string& local);

// fopen of a Windows-style path; nullptr when the path is refused or cannot be opened.
FILE* LauncherFopen(const char* path, const char* mode);

// Creates one folder; true when it exists afterwards.
bool LauncherMakeFolder(const char* path);

// Clears a read-only mark so that the file can be replaced (the Windows "normal" attributes).
void LauncherSetNormalAttributes(const char* path);
