/*
 * Plays the part of the system's library loader with a list of registered records, each pairing a
 * file name with a resolver function. LoadLibraryA finds a record by name and hands out its
 * address as the handle; GetProcAddress and FreeLibrary accept that handle only while its load
 * count is above zero.
 */
#include "platform/win32/win_module.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <deque>

namespace {

constexpr char kSystemDirectory[] = "C:\\Windows\\System32";

struct RegisteredModule {
  std::string strName;
  win32_detail::ModuleResolver pResolver;
  int nLoads;
};

// Few libraries, found by a walk; a module handle is the address of its record, which stays
// put because records are only ever appended.
std::deque<RegisteredModule>& Modules() {
  static std::deque<RegisteredModule> modules;
  return modules;
}

RegisteredModule* FindModuleByName(const char* pszFileName) {
  // A removed library keeps its record with a null resolver and is passed over here.
  for (RegisteredModule& m : Modules())
    if (m.pResolver && strcasecmp(m.strName.c_str(), pszFileName) == 0) return &m;
  return nullptr;
}

RegisteredModule* FindModuleByHandle(HMODULE hModule) {
  // The handle is only compared with record addresses, never followed, so a stale or made-up one
  // gives null.
  for (RegisteredModule& m : Modules())
    if (reinterpret_cast<HMODULE>(&m) == hModule && m.pResolver && m.nLoads > 0) return &m;
  return nullptr;
}

// The last component of a Windows or POSIX path.
const char* BaseName(const char* pszPath) {
  const char* p = pszPath;
  for (const char* q = pszPath; *q; ++q)
    if (*q == '\\' || *q == '/') p = q + 1;
  return p;
}

}  // namespace

UINT GetSystemDirectoryA(LPSTR pszBuffer, UINT nSize) {
  constexpr UINT nLength = sizeof kSystemDirectory - 1;
  // The path has 19 characters, so a buffer of 19 is too small and the answer is 20; one of 20 is
  // filled and gives 19.
  if (!pszBuffer || nSize <= nLength) return nLength + 1;
  std::memcpy(pszBuffer, kSystemDirectory, nLength + 1);
  return nLength;
}

HMODULE LoadLibraryA(LPCSTR pszFileName) {
  RegisteredModule* p = pszFileName ? FindModuleByName(BaseName(pszFileName)) : nullptr;
  if (!p) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++p->nLoads;
  return reinterpret_cast<HMODULE>(p);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR pszName) {
  RegisteredModule* p = FindModuleByHandle(hModule);
  FARPROC pProc = p && pszName ? p->pResolver(pszName) : nullptr;
  if (!pProc) SetLastError(ERROR_PROC_NOT_FOUND);
  return pProc;
}

BOOL FreeLibrary(HMODULE hModule) {
  RegisteredModule* p = FindModuleByHandle(hModule);
  if (!p) return FALSE;
  --p->nLoads;
  return TRUE;
}

namespace win32_detail {

void RegisterModule(const char* pszFileName, ModuleResolver pResolver) {
  for (RegisteredModule& m : Modules()) {
    if (strcasecmp(m.strName.c_str(), pszFileName) == 0) {
      m.pResolver = pResolver;
      // Registering again or removing drops the references held: old handles stop working until
      // the name is loaded again, which gives the same address.
      m.nLoads = 0;
      return;
    }
  }
  if (pResolver) Modules().push_back({pszFileName, pResolver, 0});
}

int GetModuleLoadCount(const char* pszFileName) {
  for (RegisteredModule& m : Modules())
    if (strcasecmp(m.strName.c_str(), pszFileName) == 0) return m.nLoads;
  return 0;
}

}  // namespace win32_detail
