// The system information report "WQ7Info.txt": written once per run by the game main after
// the start-up and before the main loop, into the current folder, and never read back. It
// holds a dated header and the computer, hardware, operating system and Direct3D sections;
// the disk section writer is here too but is not part of the report. The machine facts come
// from the system queries of platform/win32 (win_system_info.h), the Direct3D facts from the
// main engine world's device record and the selected adapter of the render back end.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int SYSINFO_TEXT = 255;
constexpr int SYSINFO_MAX_DRIVES = 32;

struct ComputerInfoRecord {
  char ComputerName[SYSINFO_TEXT];
  char UserName[SYSINFO_TEXT];
  uint64_t TotalPhys, AvailPhys, TotalVirtual, AvailVirtual;  // bytes
};
struct CpuInfoRecord {
  char Identifier[SYSINFO_TEXT];
  char Name[SYSINFO_TEXT];
};
// The Windows NT version key's five values: product, version, build, owner, system root.
struct OsInfoRecord {
  char Fields[5][SYSINFO_TEXT];
};
struct DiskInfoEntry {
  int Present;
  char Root[SYSINFO_TEXT];
  uint64_t TotalBytes, FreeBytes, UsedBytes;
  int Type;  // SystemDriveType
};
struct DiskInfoRecord {
  DiskInfoEntry Drives[SYSINFO_MAX_DRIVES];
  int Count;
};

// Deletes the old report, then writes the new one (CRLF line ends). 1, or 0 when the file
// cannot be opened.
int WriteSystemInfoReport();

// Section writers; nothing for a null file.
void WriteComputerInfo(FILE* file);
void WriteHardwareInfo(FILE* file);
void WriteOsInfo(FILE* file);
void WriteD3DCapabilities(FILE* file);
void WriteDiskInfo(FILE* file);

// Fill a zeroed record; 1, or 0 for a null record.
int GetComputerInfo(ComputerInfoRecord* record);
int GetCpuInfo(CpuInfoRecord* record);
int GetOsInfo(OsInfoRecord* record);
int GetDiskInfo(DiskInfoRecord* record);

// "D3DFMT_<name>" of a back-buffer or depth-stencil format, "" for another code. The buffer
// holds at least 32 bytes.
void GetD3DFormatName(unsigned format, char* buffer);
