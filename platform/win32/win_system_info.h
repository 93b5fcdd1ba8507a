// The machine facts that Windows programs read from the registry and the system calls
// (computer and user name, memory status, processor, operating system, drives), taken on Linux
// from /proc, /etc and the mounted file systems. The game's system information report and
// crash reporter and the launcher's computer report call these.
//
// Every file is read under one root folder ("/" unless SetSystemInfoRoot says otherwise), so
// tests point the queries at a small tree of fixture files: proc/sys/kernel/{hostname,
// osrelease,version,arch}, etc/passwd, proc/meminfo, proc/self/{status,limits,mounts},
// proc/cpuinfo, etc/os-release (or usr/lib/os-release), sys/block/<disk>/removable. A missing
// file gives empty texts and zero numbers, never an error. The parsers take the bytes of one
// file and read nothing outside them. Main thread only (the root is a plain global).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

// Null or "" puts back the real root "/".
void SetSystemInfoRoot(const char* pszRoot);
// The root followed by the relative path ("proc/meminfo").
std::string SystemInfoPath(const char* pszRelative);

// ---- Parsers (bytes of one file) ----
// The value of "Key:   value" in a /proc key file (meminfo, status, cpuinfo's first block),
// with blanks around it trimmed; false when the key is missing.
bool FindProcValue(const char* pText, size_t nSize, const char* pszKey, std::string* pValue);
// A "<number> kB" value as bytes; false when missing or not a number.
bool FindProcKilobytes(const char* pText, size_t nSize, const char* pszKey, uint64_t* pBytes);
// The soft limit of "Max address space" of a limits file; UINT64_MAX for "unlimited".
bool FindAddressSpaceLimit(const char* pText, size_t nSize, uint64_t* pBytes);
// A key of an os-release file, unquoted and unescaped.
bool FindOsReleaseValue(const char* pText, size_t nSize, const char* pszKey, std::string* pValue);
// The login of the user id in a passwd file.
bool FindPasswdLogin(const char* pText, size_t nSize, unsigned uid, std::string* pLogin);

// ---- Win32 names ----
// The host name (proc/sys/kernel/hostname; else gethostname at the real root). On entry
// *pnSize is the buffer size; on success it becomes the length. FALSE when it does not fit.
BOOL GetComputerNameA(LPSTR pszBuffer, LPDWORD pnSize);
// The effective user's login (etc/passwd; else the system's user database at the real root).
// *pnSize: the buffer size in, the length with its zero out.
BOOL GetUserNameA(LPSTR pszBuffer, LPDWORD pnSize);

// Sizes in bytes, 64-bit: physical = MemTotal and MemAvailable of proc/meminfo; virtual = the
// address-space limit (the 47-bit user space when unlimited) and that less the process's VmSize.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* pStatus);

// ---- The registry's processor and Windows keys ----
struct SystemCpuText {
  std::string Identifier;  // "<machine> Family f Model m Stepping s", or "" without the three
  std::string Name;        // the model name, or ""
};
SystemCpuText GetSystemCpuText();

// The five values of the Windows NT version key, in their order.
struct SystemOsText {
  std::string ProductName;  // os-release PRETTY_NAME
  std::string Version;      // kernel release
  std::string Build;        // kernel version
  std::string Owner;        // always empty
  std::string SystemRoot;   // "/"
};
SystemOsText GetSystemOsText();
// The machine name (proc/sys/kernel/arch, else uname).
std::string GetSystemMachine();

// The installed DirectX version that both programs report: the level the Direct3D stand-in
// offers, as its version query gives it.
constexpr DWORD kSystemDirectXVersion = 0x00090003;
constexpr const char* kSystemDirectXVersionText = "9.0c";

// ---- Drives ----
enum SystemDriveType { DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4, DRIVE_CDROM = 5, DRIVE_RAMDISK = 6 };
struct SystemDrive {
  std::string Root;  // the mount point
  int Type;          // SystemDriveType
  uint64_t TotalBytes, FreeBytes;  // from statvfs of the mount point (under the root)
};
// The drive kind of a mount: file system and device decide; 0 for a pseudo file system.
int ClassifyMount(const char* pszDevice, const char* pszFileSystem);
// Mounts of proc/self/mounts in order, pseudo file systems skipped, at most nMax.
std::vector<SystemDrive> GetSystemDrives(size_t nMax);
// Tests: answers the size query of a mount point (as proc/self/mounts names it) in place of
// statvfs; false leaves the sizes at zero as a failed statvfs does. Null: statvfs again.
using SystemVolumeQuery = bool (*)(const char* pszMountPoint, uint64_t* pTotalBytes, uint64_t* pFreeBytes);
void SetSystemVolumeQueryForTests(SystemVolumeQuery query);
