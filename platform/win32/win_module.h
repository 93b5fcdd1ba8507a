// Run-time libraries of the Win32 stand-in: the system folder, and loading a library by path
// and looking its entry points up by name. No native code is ever loaded: a library exists
// only when a part of this program (or a test) has registered it under its file name, so a
// caller that probes for an optional system library finds it missing and keeps its fallbacks.
#pragma once

#include "platform/win32/win_types.h"

using FARPROC = void (*)();

#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

// The system folder, "C:\Windows\System32" (a Windows path: nothing is ever found in it but
// the registered libraries). Returns the length copied without its zero, or the size needed
// (zero included) when the buffer is too small, as Windows does.
UINT GetSystemDirectoryA(LPSTR pszBuffer, UINT nSize);
#define GetSystemDirectory GetSystemDirectoryA

// A registered library whose file name (the last path component, without regard to case)
// matches; each load counts a reference. Null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE LoadLibraryA(LPCSTR pszFileName);
#define LoadLibrary LoadLibraryA
// The library's entry point of that name; null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR pszName);
// Drops one reference; FALSE for a handle that is not loaded.
BOOL FreeLibrary(HMODULE hModule);

namespace win32_detail {
// A library's entry points: the address for a name, or null.
using ModuleResolver = FARPROC (*)(const char* pszName);
// Registers (or, with a null resolver, removes) a library under its file name ("usp10.dll").
void RegisterModule(const char* pszFileName, ModuleResolver pResolver);
// Load references held on a registered library (for tests).
int GetModuleLoadCount(const char* pszFileName);
}  // namespace win32_detail
