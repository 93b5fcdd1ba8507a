/*
 * Checks the text of the system information report against a made-up machine. The fixture points
 * the system queries at a folder holding small proc and etc files, and makes a second folder the
 * current one, where WriteSystemInfoReport leaves WQ7Info.txt. The Direct3D and disk sections are
 * also written alone, into memory streams. World ID, adapter table and query root are
 * process-wide, so whatever a test changes there has to be put back before the next one runs.
 */
#include "game/shell/system_info_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/core/ks_id.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_adapters.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_device_record.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_system_info.h"
#include "platform/win32/win_time.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// A machine of 8 GB with no processor name, the report written into a folder of its own.
class SystemInfoReportTest : public ::testing::Test {
 protected:
  // The path comes from m_Out, so m_Out has to stay declared before m_Cwd.
  SystemInfoReportTest() : m_Cwd(m_Out.path()) {
    SetSystemInfoRoot(m_Root.path().c_str());
    m_Root.Write("proc/sys/kernel/hostname", "gamebox\n");
    // The entry carries the user ID the test really runs under, so the lookup finds the name
    // player whoever starts it.
    m_Root.Write("etc/passwd", "player:x:" + std::to_string(geteuid()) + ":100::/home/player:/bin/sh\n");
    // The report's free memory comes from MemAvailable, not MemFree: 4194304 kB * 1024 =
    // 4294967296 bytes. The total is 8388608 * 1024 = 8589934592.
    m_Root.Write("proc/meminfo", "MemTotal:        8388608 kB\nMemFree:          100 kB\nMemAvailable:    4194304 kB\n");
    m_Root.Write("proc/self/limits", "Max address space         unlimited            unlimited            bytes\n");
    // With no address space limit the virtual total is 2^47 = 140737488355328 bytes. The free part
    // is that less VmSize, 1048576 kB = 1073741824 bytes, which leaves 140736414613504.
    m_Root.Write("proc/self/status", "VmSize:\t 1048576 kB\n");
    m_Root.Write("proc/sys/kernel/arch", "x86_64\n");
    // There is no model name line, so the report has to build the CPU text from the architecture,
    // family, model and stepping.
    m_Root.Write("proc/cpuinfo", "processor\t: 0\ncpu family\t: 6\nmodel\t\t: 158\nstepping\t: 10\n\n");
    m_Root.Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    m_Root.Write("proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
    m_Root.Write("proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC\n");
    m_dwSavedWorld = g_WorldID;
    // World 0 makes the report end with the line that there is no Kestrel World, unless a test
    // registers one.
    g_WorldID = 0;
  }
  ~SystemInfoReportTest() override {
    g_WorldID = m_dwSavedWorld;
    SetSystemInfoRoot(nullptr);
  }

  TempDir m_Root, m_Out;
  ScopedCurrentDir m_Cwd;
  DWORD m_dwSavedWorld = 0;
};

// Builds the first line the report should have for a given time. Only the year is not padded, as
// in 2024/03/05 07:08:09.
std::string Header(const SYSTEMTIME& t) {
  char line[96];
  std::snprintf(line, sizeof line, "WQ7Info.txt information.  date %d/%02d/%02d %02d:%02d:%02d\r\n", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond);
  return line;
}

TEST_F(SystemInfoReportTest, WholeReportFromFixtureFiles) {
  // The comparison below is exact, so any x left behind from the old file would fail it.
  m_Out.Write("WQ7Info.txt", std::string(5000, 'x'));  // an older, longer report
  // The header's second may tick between the clock read here and the report's own.
  std::string report, expectedHeader;
  for (int attempt = 0; attempt < 3; ++attempt) {
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    ASSERT_EQ(WriteSystemInfoReport(), 1);
    GetLocalTime(&after);
    report = m_Out.Read("WQ7Info.txt");
    expectedHeader = Header(before);
    // When both clock reads give the same header, the report's own read between them must give it
    // too. Otherwise the report is written again, up to three times.
    if (expectedHeader == Header(after)) break;
  }
  EXPECT_EQ(report,
            expectedHeader +
                "\r\n***** Computer Info. *****\r\n"
                "ComputerName : gamebox \r\n"
                "UserName : player \r\n"
                "Physical Memory (Total/Free) : 8589934592/4294967296 \r\n"
                "Virtual  Memory (Total/Free) : 140737488355328/140736414613504 \r\n"
                "\r\n***** Hardware Info. *****\r\n"
                "CPU : x86_64 Family 6 Model 158 Stepping 10  \r\n"
                "\r\n***** OS Info. *****\r\n"
                "System : Debian GNU/Linux 12 (bookworm) 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC\r\n"
                "System Boot : /\r\n"
                "DirectX 9.0c install.\r\n"
                "\r\n***** Direct 3D Capabilities *****\r\n"
                "\r\n There is no Kestrel World. \r\n");
}

TEST_F(SystemInfoReportTest, UnopenableReportWritesNothing) {
  // A directory cannot be opened for writing, whatever rights the user has, so this works for root
  // as well.
  m_Out.Write("WQ7Info.txt/keep", "");  // a folder in the report's place
  EXPECT_EQ(WriteSystemInfoReport(), 0);
}

// Only the Direct3D section, into a memory file.
std::string D3DSection() {
  char* text = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&text, &size);
  WriteD3DCapabilities(file);
  // The stream sets text and size for good only when it is flushed or closed, so the close comes
  // before they are read. The buffer is then the caller's to free.
  std::fclose(file);
  std::string section(text, size);
  std::free(text);
  return section;
}

TEST_F(SystemInfoReportTest, Direct3DSectionStopsAtTheFirstMissingPiece) {
  KsWorld world;
  g_WorldID = KSRegisterWorld(&world, world.GetSlotField());
  const int savedAdapter = g_nSelectedAdapter;
  // With no adapter and no device record, two pieces are missing at once. The graphics system is
  // reported first; the adapter's turn comes after the record is set.
  g_nSelectedAdapter = -1;
  const std::string heading = "\r\n***** Direct 3D Capabilities *****\r\n";
  EXPECT_EQ(D3DSection(), heading + "\r\n There is no Kestrel Graphics System. \r\n");
  KSDeviceRecord record{};
  KSSetDeviceRecord(world.GetGraphicsSystemID(), &record);
  EXPECT_EQ(D3DSection(), heading + "\r\n There is no Adapter. \r\n");

  // An adapter whose current device index is past its device count: no display-mode block.
  const KSAdapterInfo savedInfo = g_Adapters[0];
  g_nSelectedAdapter = 0;
  std::snprintf(g_Adapters[0].DriverName, sizeof g_Adapters[0].DriverName, "mesa");
  std::snprintf(g_Adapters[0].Description, sizeof g_Adapters[0].Description, "llvmpipe");
  g_Adapters[0].HalPresent = 1;
  g_Adapters[0].DeviceCount = 1;
  // One device means index 0 is the only valid one, so 1 is just past the end.
  g_Adapters[0].CurrentDevice = 1;
  const std::string section = D3DSection();
  // Only the text up to the blend capabilities is compared. The zeroed record gives the texture
  // sizes of 0, and the non-2N value is asked from the engine because it is not fixed here.
  EXPECT_EQ(section.substr(0, section.find("--SourceBlendCaps")),
            heading + "-Adapter Infrmation \r\n Driver Name: mesa\r\n Description: llvmpipe\r\n CanDo3DHAL:  1\r\n"
                      "-Capabilities of the rendering device\r\n Maximum texture width = 0 \r\n"
                      " Maximum texture Height = 0 \r\n non-2N texture = " +
                std::to_string(KSGetNon2NTextures()) + " \r\n");

  g_Adapters[0] = savedInfo;
  g_nSelectedAdapter = savedAdapter;
  // The record and the world are locals of this test, so the engine has to drop both before they
  // go out of scope.
  KSSetDeviceRecord(world.GetGraphicsSystemID(), nullptr);
  KSUnregisterWorld(&world, world.GetSlotField());
}

TEST(SystemInfoFormats, Direct3DFormatNames) {
  struct Case {
    unsigned code;
    const char* name;
  };
  for (const Case c : {Case{23, "D3DFMT_R5G6B5"}, Case{25, "D3DFMT_A1R5G5B5"}, Case{20, "D3DFMT_R8G8B8"},
                       Case{22, "D3DFMT_X8R8G8B8"}, Case{75, "D3DFMT_D24S8"}, Case{83, "D3DFMT_D24FS8"},
                       Case{70, "D3DFMT_D16_LOCKABLE"}, Case{72, ""}, Case{0, ""}, Case{26, ""}}) {
    // The junk shows that a code without a name clears the buffer and does not leave the old text
    // standing.
    char name[32] = "junk";
    GetD3DFormatName(c.code, name);
    EXPECT_STREQ(name, c.name) << c.code;
  }
}

TEST_F(SystemInfoReportTest, DiskSectionListsMountsWithKindsAndSizes) {
  // Creates the folder games under the root, so that the mount point /games exists.
  m_Root.Write("games/keep", "");
  m_Root.Write("proc/self/mounts",
               "proc /proc proc rw 0 0\n/dev/sda1 /games ext4 rw 0 0\n/dev/sr0 /media/cd iso9660 ro 0 0\n");
  char* text = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&text, &size);
  WriteDiskInfo(file);
  std::fclose(file);
  const std::string section(text, size);
  std::free(text);
  std::smatch m;
  // "硬碟" (hard disk) and "光碟" (optical disc) in Big5.
  ASSERT_TRUE(std::regex_match(section, m,
                               std::regex("\r\n\\*\\*\\*\\*\\* Disk Info\\. \\*\\*\\*\\*\\*\r\n"
                                          "/games \\[\xB5\x77\xBA\xD0\\] total:([0-9]+)\\(bytes\\) use:([0-9]+)"
                                          "\\(bytes\\) free:([0-9]+)\\(bytes\\)\r\n/media/cd \\[\xA5\xFA\xBA\xD0\\] \r\n")))
      << section;
  // The sizes depend on the machine running the test, so only their relation is checked. The proc
  // mount is not listed, and the optical disc has no sizes.
  const unsigned long long total = std::stoull(m[1]), used = std::stoull(m[2]), free = std::stoull(m[3]);
  EXPECT_GT(total, 0u);
  EXPECT_EQ(used + free, total);
}

}  // namespace
