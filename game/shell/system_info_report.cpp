/*
 * Collects facts about the machine and writes them as a plain text report. WriteSystemInfoReport
 * opens the file, writes the dated header and passes the open stream from one section writer to
 * the next, so the order of those calls is the order of the sections. The computer, hardware,
 * system and disk writers zero a record, have the matching Get function fill it and print it,
 * while the Direct3D writer reads the engine's world, adapter table and device directly. Missing
 * Direct3D objects give a short notice in place of that section's remaining lines, and the report
 * goes on.
 */
#include "game/shell/system_info_report.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/ks_id.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_adapters.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_device_record.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_services.h"
#include "platform/d3d9/dxerr.h"
#include "platform/win32/text_mode_file.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_system_info.h"
#include "platform/win32/win_time.h"

namespace {

constexpr const char* kReportName = "WQ7Info.txt";

// The target must be a whole SYSINFO_TEXT field: longer text is cut to 254 characters, and the
// result is terminated in either case.
void CopyText(char* field, const std::string& text) { std::snprintf(field, SYSINFO_TEXT, "%s", text.c_str()); }

// Pairs a D3DFORMAT code with its name without the D3DFMT_ prefix, which GetD3DFormatName adds.
struct FormatName {
  unsigned nCode;
  const char* pszName;
};
constexpr FormatName kFormatNames[] = {
    {20, "R8G8B8"},       {21, "A8R8G8B8"},   {22, "X8R8G8B8"}, {23, "R5G6B5"},        {24, "X1R5G5B5"},
    {25, "A1R5G5B5"},     {70, "D16_LOCKABLE"}, {71, "D32"},     {73, "D15S1"},         {75, "D24S8"},
    {77, "D24X8"},        {79, "D24X4S4"},    {80, "D16"},      {82, "D32F_LOCKABLE"}, {83, "D24FS8"},
};

// One report line: the capability name without its prefix, and the bit that is tested for it.
struct CapsLine {
  const char* pszName;
  DWORD dwBit;
};
// No line for 0x40 (DESTALPHA): the report has always left it out.
constexpr CapsLine kBlendCaps[] = {
    {"ZERO", 0x1},          {"ONE", 0x2},          {"SRCCOLOR", 0x4},      {"INVSRCCOLOR", 0x8},
    {"SRCALPHA", 0x10},     {"INVSRCALPHA", 0x20}, {"INVDESTALPHA", 0x80}, {"DESTCOLOR", 0x100},
    {"INVDESTCOLOR", 0x200}, {"SRCALPHASAT", 0x400}, {"BOTHSRCALPHA", 0x800}, {"BOTHINVSRCALPHA", 0x1000},
    {"BLENDFACTOR", 0x2000},
};
// The table order is the order of the printed lines, not that of the bits.
constexpr CapsLine kRasterCaps[] = {
    {"FOGRANGE", 0x10000}, {"FOGTABLE", 0x100}, {"FOGVERTEX", 0x80}, {"WBUFFER", 0x40000},
    {"WFOG", 0x100000},    {"ZFOG", 0x200000},  {"ZTEST", 0x10},
};

void WriteCapsLines(FILE* file, const char* prefix, DWORD caps, const CapsLine* lines, size_t count) {
  for (size_t i = 0; i < count; ++i)
    TextModePrintf(file, "  %s%s = %d\n", prefix, lines[i].pszName, (caps & lines[i].dwBit) ? 1 : 0);
}

}  // namespace

void GetD3DFormatName(unsigned format, char* buffer) {
  // Emptied first, so a code that is not in the table leaves an empty string.
  buffer[0] = '\0';
  for (const FormatName& name : kFormatNames)
    if (name.nCode == format) std::snprintf(buffer, 32, "D3DFMT_%s", name.pszName);
}

int GetComputerInfo(ComputerInfoRecord* record) {
  if (!record) return 0;
  DWORD size = SYSINFO_TEXT;
  GetComputerNameA(record->ComputerName, &size);
  // The size is both input and output: the call above has replaced it with the length of the
  // computer name, so the full field size must be set again.
  size = SYSINFO_TEXT;
  GetUserNameA(record->UserName, &size);
  MEMORYSTATUS status{};
  status.dwLength = 32;
  GlobalMemoryStatus(&status);
  record->TotalPhys = status.dwTotalPhys;
  record->AvailPhys = status.dwAvailPhys;
  record->TotalVirtual = status.dwTotalVirtual;
  record->AvailVirtual = status.dwAvailVirtual;
  return 1;
}

int GetCpuInfo(CpuInfoRecord* record) {
  if (!record) return 0;
  const SystemCpuText cpu = GetSystemCpuText();
  CopyText(record->Identifier, cpu.Identifier);
  CopyText(record->Name, cpu.Name);
  return 1;
}

int GetOsInfo(OsInfoRecord* record) {
  if (!record) return 0;
  const SystemOsText os = GetSystemOsText();
  // The order fixes the indexes in Fields that WriteOsInfo prints: 0, 1 and 2 on the system line
  // and 4 as the boot folder. The owner, at 3, is stored but not printed.
  const std::string* values[] = {&os.ProductName, &os.Version, &os.Build, &os.Owner, &os.SystemRoot};
  for (int i = 0; i < 5; ++i) CopyText(record->Fields[i], *values[i]);
  return 1;
}

// Entries are appended at Count, so the record must come in zeroed; a Count left from an earlier
// call would put the new drives behind the old ones.
int GetDiskInfo(DiskInfoRecord* record) {
  if (!record) return 0;
  // The limit passed here is the size of the Drives array.
  for (const SystemDrive& drive : GetSystemDrives(SYSINFO_MAX_DRIVES)) {
    DiskInfoEntry& entry = record->Drives[record->Count++];
    entry.Present = 1;
    CopyText(entry.Root, drive.Root);
    entry.Type = drive.Type;
    entry.TotalBytes = drive.TotalBytes;
    // The figures are unsigned, so a free size above the total would wrap in the subtraction.
    // Taking the smaller one prevents that: total 100 and free 120 give used 0 and free 100, and
    // used plus free equals the total.
    entry.UsedBytes = drive.TotalBytes - std::min(drive.FreeBytes, drive.TotalBytes);
    entry.FreeBytes = entry.TotalBytes - entry.UsedBytes;
  }
  return 1;
}

void WriteComputerInfo(FILE* file) {
  if (!file) return;
  ComputerInfoRecord record{};
  GetComputerInfo(&record);
  TextModePrintf(file, "\n***** Computer Info. *****\n");
  TextModePrintf(file, "ComputerName : %s \n", record.ComputerName);
  TextModePrintf(file, "UserName : %s \n", record.UserName);
  // 64-bit figures: 32-bit ones would wrap above 4 GB.
  TextModePrintf(file, "Physical Memory (Total/Free) : %llu/%llu \n", static_cast<unsigned long long>(record.TotalPhys),
                 static_cast<unsigned long long>(record.AvailPhys));
  TextModePrintf(file, "Virtual  Memory (Total/Free) : %llu/%llu \n",
                 static_cast<unsigned long long>(record.TotalVirtual),
                 static_cast<unsigned long long>(record.AvailVirtual));
}

void WriteHardwareInfo(FILE* file) {
  if (!file) return;
  CpuInfoRecord record{};
  GetCpuInfo(&record);
  TextModePrintf(file, "\n***** Hardware Info. *****\n");
  // The line has always repeated the name in its third place.
  TextModePrintf(file, "CPU : %s %s %s\n", record.Identifier, record.Name, record.Name);
}

void WriteOsInfo(FILE* file) {
  if (!file) return;
  OsInfoRecord record{};
  GetOsInfo(&record);
  DWORD version = 0;
  char versionText[11] = {};
  // A failed query counts as version 0, which leaves out the DirectX line at the end of the
  // section.
  if (FAILED(GetDXVersion(&version, versionText, sizeof versionText))) version = 0;
  TextModePrintf(file, "\n***** OS Info. *****\n");
  TextModePrintf(file, "System : %s %s %s\n", record.Fields[0], record.Fields[1], record.Fields[2]);
  TextModePrintf(file, "System Boot : %s\n", record.Fields[4]);
  if (version != 0) TextModePrintf(file, "DirectX %s install.\n", versionText);
}

// Needs the world, then its graphics system, then a valid adapter number. The first one missing
// ends the section with a notice, and the caller still closes a complete file.
void WriteD3DCapabilities(FILE* file) {
  if (!file) return;
  TextModePrintf(file, "\n***** Direct 3D Capabilities *****\n");
  KsWorld* world = KSGetWorld(g_WorldID);
  if (!world) {
    TextModePrintf(file, "\n There is no Kestrel World. \n");
    return;
  }
  KSDeviceRecord* record = KSGetDeviceRecord(world->GetGraphicsSystemID());
  if (!record) {
    TextModePrintf(file, "\n There is no Kestrel Graphics System. \n");
    return;
  }
  // The number is checked against both ends of the range before it indexes g_Adapters.
  if (g_nSelectedAdapter < 0 || g_nSelectedAdapter >= KS_MAX_ADAPTERS) {
    TextModePrintf(file, "\n There is no Adapter. \n");
    return;
  }
  const KSAdapterInfo& adapter = g_Adapters[g_nSelectedAdapter];
  TextModePrintf(file, "-Adapter Infrmation \n");
  // The precision limits how many bytes are read, so a name that fills its field without a
  // terminator is still printed correctly.
  TextModePrintf(file, " Driver Name: %.32s\n", adapter.DriverName);
  TextModePrintf(file, " Description: %.64s\n", adapter.Description);
  TextModePrintf(file, " CanDo3DHAL:  %d\n", adapter.HalPresent);
  // The index must lie below the count in use and below the array size. Otherwise the device and
  // display mode lines are left out, but the capabilities still follow.
  if (adapter.CurrentDevice < adapter.DeviceCount && adapter.CurrentDevice < KS_MAX_DEVICE_INFOS) {
    const KSDeviceInfo& device = adapter.Devices[adapter.CurrentDevice];
    TextModePrintf(file, " DeviceType: %.40s\n", device.Name);
    TextModePrintf(file, "-DisplayMode\n");
    // Stays zeroed when the current mode number is out of range; both format names then come out
    // empty and the size reads 0*0.
    KSDeviceMode mode{};
    if (device.CurrentMode < device.ModeCount && device.CurrentMode < KS_MAX_DEVICE_MODES)
      mode = device.Modes[device.CurrentMode];
    char name[32];
    GetD3DFormatName(static_cast<unsigned>(mode.Format), name);
    TextModePrintf(file, " Backbuffer-Format: %s\n", name);
    GetD3DFormatName(static_cast<unsigned>(mode.DepthStencilFormat), name);
    TextModePrintf(file, " DepthStencil-Format: %s\n", name);
    TextModePrintf(file, " Width*Height=%d*%d\n", static_cast<int>(mode.Width), static_cast<int>(mode.Height));
  }
  TextModePrintf(file, "-Capabilities of the rendering device\n");
  // Zeroed so that, without a device, the texture sizes and capability bits print as 0 instead of
  // stray values.
  D3DCAPS9 caps{};
  if (record->pDevice) record->pDevice->GetDeviceCaps(&caps);
  TextModePrintf(file, " Maximum texture width = %d \n", static_cast<int>(caps.MaxTextureWidth));
  TextModePrintf(file, " Maximum texture Height = %d \n", static_cast<int>(caps.MaxTextureHeight));
  TextModePrintf(file, " non-2N texture = %d \n", KSGetNon2NTextures());
  TextModePrintf(file, "--SourceBlendCaps\n");
  WriteCapsLines(file, "D3DPBLENDCAPS_", caps.SrcBlendCaps, kBlendCaps, std::size(kBlendCaps));
  TextModePrintf(file, "--DestBlendCaps\n");
  WriteCapsLines(file, "D3DPBLENDCAPS_", caps.DestBlendCaps, kBlendCaps, std::size(kBlendCaps));
  TextModePrintf(file, "--Raster Caps\n");
  WriteCapsLines(file, "D3DPRASTERCAPS_", caps.RasterCaps, kRasterCaps, std::size(kRasterCaps));
}

void WriteDiskInfo(FILE* file) {
  if (!file) return;
  DiskInfoRecord record{};
  GetDiskInfo(&record);
  TextModePrintf(file, "\n***** Disk Info. *****\n");
  for (int i = 0; i < record.Count; ++i) {
    const DiskInfoEntry& entry = record.Drives[i];
    if (!entry.Present) continue;
    // A drive type without a case below keeps this empty text and prints as [].
    const char* kind = "";
    switch (entry.Type) {
      case DRIVE_REMOVABLE: kind = "\xB3\x6E\xBA\xD0"; break;  // "軟碟" (floppy)
      case DRIVE_CDROM: kind = "\xA5\xFA\xBA\xD0"; break;      // "光碟" (optical disc)
      case DRIVE_FIXED: kind = "\xB5\x77\xBA\xD0"; break;      // "硬碟" (hard disk)
      case DRIVE_REMOTE: kind = "\xBA\xF4\xB8\xF4\xBA\xCF\xBA\xD0"; break;  // "網路磁碟" (network drive)
      case DRIVE_RAMDISK: kind = "RamDisk"; break;
      default: break;
    }
    // Removable and optical drives get no size figures; other types, unlisted ones included, do.
    if (entry.Type == DRIVE_REMOVABLE || entry.Type == DRIVE_CDROM) {
      TextModePrintf(file, "%s [%s] \n", entry.Root, kind);
    } else {
      TextModePrintf(file, "%s [%s] total:%llu(bytes) use:%llu(bytes) free:%llu(bytes)\n", entry.Root, kind,
                     static_cast<unsigned long long>(entry.TotalBytes), static_cast<unsigned long long>(entry.UsedBytes),
                     static_cast<unsigned long long>(entry.FreeBytes));
    }
  }
}

// The file is opened in binary mode because TextModePrintf itself produces the line ends; the
// format strings here hold a bare \n.
int WriteSystemInfoReport() {
  // Deleted before the open, so that if the open then fails, the report of an earlier run is not
  // taken for a new one.
  DeleteFileA(kReportName);
  FILE* file = ShellOpenFile(kReportName, "wb");
  if (!file) return 0;
  SYSTEMTIME time{};
  GetLocalTime(&time);
  TextModePrintf(file, "%s information.  date %d/%02d/%02d %02d:%02d:%02d\n", kReportName, time.wYear, time.wMonth,
                 time.wDay, time.wHour, time.wMinute, time.wSecond);
  WriteComputerInfo(file);
  WriteHardwareInfo(file);
  WriteOsInfo(file);
  WriteD3DCapabilities(file);
  std::fclose(file);
  return 1;
}
