// The message box and debugger output of the Win32 stand-in, for the base library's files.
// Until the stand-in offers them, both print to stderr.
#pragma once

#include <cstdio>

#if __has_include("platform/win32/win_dialog.h")
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
#else
#ifndef MB_OK
#define MB_OK 0
#endif
inline int MessageBoxA(void*, const char* text, const char* caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text);
  return 1;
}
inline void OutputDebugStringA(const char* text) { std::fprintf(stderr, "%s\n", text); }
#endif
