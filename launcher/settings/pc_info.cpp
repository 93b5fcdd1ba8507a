#include "launcher/settings/pc_info.h"

#include <cstdio>
#include <string>

#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"
#include "platform/win32/text_mode_file.h"
#include "platform/win32/win_system_info.h"
#include "platform/win32/win_time.h"

namespace {

constexpr int kPCInfoText = 255;
constexpr size_t kMaxDrives = 32;
constexpr size_t kDecimalSize = 64;

void WriteComputerSection(FILE* file) {
  char computer[kPCInfoText] = {}, user[kPCInfoText] = {};
  DWORD size = sizeof computer;
  GetComputerNameA(computer, &size);
  size = sizeof user;
  GetUserNameA(user, &size);
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  TextModePrintf(file, "\n***** Computer Info. *****\n");
  TextModePrintf(file, "ComputerName : %s \n", computer);
  TextModePrintf(file, "UserName : %s \n", user);
  // 64-bit figures: 32-bit ones wrap above 4 GB.
  TextModePrintf(file, "Physical Memory (Total/Free) : %llu/%llu \n", static_cast<unsigned long long>(memory.dwTotalPhys),
                 static_cast<unsigned long long>(memory.dwAvailPhys));
  TextModePrintf(file, "Virtual  Memory (Total/Free) : %llu/%llu \n",
                 static_cast<unsigned long long>(memory.dwTotalVirtual),
                 static_cast<unsigned long long>(memory.dwAvailVirtual));
}

void WriteHardwareSection(FILE* file) {
  const SystemCpuText cpu = GetSystemCpuText();
  TextModePrintf(file, "\n***** Hardware Info. *****\n");
  // The processor name has always stood twice on this line.
  TextModePrintf(file, "CPU : %.254s %.254s %.254s\n", cpu.Identifier.c_str(), cpu.Name.c_str(), cpu.Name.c_str());
}

void WriteOsSection(FILE* file) {
  const SystemOsText os = GetSystemOsText();
  TextModePrintf(file, "\n***** OS Info. *****\n");
  TextModePrintf(file, "System : %.254s %.254s %.254s\n", os.ProductName.c_str(), os.Version.c_str(), os.Build.c_str());
  TextModePrintf(file, "System Boot : %.254s\n", os.SystemRoot.c_str());
  TextModePrintf(file, "DirectX %s install.\n", kSystemDirectXVersionText);
}

const char* DriveTypeName(int type) {
  switch (type) {
    case DRIVE_REMOVABLE: return "\xB3\x6E\xBA\xD0";                 // "軟碟" (floppy)
    case DRIVE_CDROM: return "\xA5\xFA\xBA\xD0";                     // "光碟" (optical disc)
    case DRIVE_FIXED: return "\xB5\x77\xBA\xD0";                     // "硬碟" (hard disk)
    case DRIVE_REMOTE: return "\xBA\xF4\xB8\xF4\xBA\xCF\xBA\xD0";  // "網路磁碟" (network drive)
    case DRIVE_RAMDISK: return "RamDisk";
    default: return nullptr;
  }
}

void WriteDiskSection(FILE* file) {
  TextModePrintf(file, "\n***** Disk Info. *****\n");
  for (const SystemDrive& drive : GetSystemDrives(kMaxDrives)) {
    const char* name = DriveTypeName(drive.Type);
    if (name == nullptr) continue;
    if (drive.Type == DRIVE_REMOVABLE || drive.Type == DRIVE_CDROM) {
      TextModePrintf(file, "%s [%s] \n", drive.Root.c_str(), name);
      continue;
    }
    // A drive whose free space reads past its size counts as empty, never as a negative use.
    const uint64_t free = drive.FreeBytes <= drive.TotalBytes ? drive.FreeBytes : drive.TotalBytes;
    char total[kDecimalSize], used[kDecimalSize], left[kDecimalSize];
    UInt64ToDecimal(drive.TotalBytes, total, sizeof total);
    UInt64ToDecimal(drive.TotalBytes - free, used, sizeof used);
    UInt64ToDecimal(free, left, sizeof left);
    TextModePrintf(file, "%s [%s] total:%s(bytes) use:%s(bytes) free:%s(bytes)\n", drive.Root.c_str(), name, total,
                   used, left);
  }
}

}  // namespace

bool UInt64ToDecimal(uint64_t value, char* buffer, size_t size) {
  if (buffer == nullptr || size < kDecimalSize) return false;
  std::snprintf(buffer, size, "%llu", static_cast<unsigned long long>(value));
  return true;
}

int WritePCInfoAt(const char* fileName, const SYSTEMTIME& time) {
  DeleteFileA(fileName);
  FILE* file = Win32Fopen(fileName, "wb");
  if (file == nullptr) return 0;
  TextModePrintf(file, "%s information.  date %d.%d.%d %d:%d:%02d\n", fileName, time.wYear, time.wMonth, time.wDay,
                 time.wHour, time.wMinute, time.wSecond);
  WriteComputerSection(file);
  WriteHardwareSection(file);
  WriteOsSection(file);
  WriteDiskSection(file);
  std::fclose(file);
  return 1;
}

int WritePCInfo(const char* fileName) {
  SYSTEMTIME time{};
  GetSystemTime(&time);
  return WritePCInfoAt(fileName, time);
}
