// The computer report from a small tree of system files: the whole file byte for byte (title
// in UTC, sections in order, CR LF, 64-bit memory figures, drive kinds and sizes), the old file
// replaced, a file that cannot be made, and the decimal helper's buffer rule.
#include "launcher/settings/pc_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win32/win_path.h"
#include "platform/win32/win_system_info.h"
#include "platform/win32/win_time.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Sizes of the fixture's mounts: "/" is full, "/net" is unknown.
bool PCInfoVolumes(const char* mountPoint, uint64_t* total, uint64_t* free) {
  struct Volume {
    const char* point;
    uint64_t total, free;
  };
  for (const Volume& v : {Volume{"/", 500107862016, 0}, Volume{"/srv/share", 8000000000000, 123456789},
                          Volume{"/run", 1676120064, 1675000000}})
    if (std::strcmp(v.point, mountPoint) == 0) {
      *total = v.total;
      *free = v.free;
      return true;
    }
  return false;
}

class PCInfoTest : public ::testing::Test {
 protected:
  PCInfoTest() : m_Cwd(m_Out.path()) {
    FlushWin32PathCache();
    SetSystemInfoRoot(m_Root.path().c_str());
    SetSystemVolumeQueryForTests(PCInfoVolumes);
    m_Root.Write("proc/sys/kernel/hostname", "gamebox\n");
    m_Root.Write("etc/passwd", "other:x:" + std::to_string(geteuid() + 1) + ":0::/:/bin/sh\nplayer:x:" +
                                   std::to_string(geteuid()) + ":100::/home:/bin/sh\n");
    m_Root.Write("proc/meminfo", "MemTotal:       16777216 kB\nMemFree:          100 kB\nMemAvailable:    5242880 kB\n");
    m_Root.Write("proc/self/limits", "Max address space         3221225472           unlimited            bytes\n");
    m_Root.Write("proc/self/status", "VmSize:\t 1048576 kB\n");
    m_Root.Write("proc/sys/kernel/arch", "x86_64\n");
    m_Root.Write("proc/cpuinfo", "processor\t: 0\ncpu family\t: 6\nmodel\t\t: 158\nstepping\t: 10\n\n");
    m_Root.Write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    m_Root.Write("proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
    m_Root.Write("proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC\n");
    m_Root.Write("sys/block/sdb/removable", "1\n");
    m_Root.Write("proc/self/mounts",
                 "proc /proc proc rw 0 0\n"
                 "/dev/sda1 / ext4 rw 0 0\n"
                 "sysfs /sys sysfs rw 0 0\n"
                 "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                 "nas:/share /srv/share nfs4 rw 0 0\n"
                 "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                 "tmpfs /run tmpfs rw 0 0\n"
                 "tmpfs /net tmpfs rw 0 0\n");
  }
  ~PCInfoTest() override {
    SetSystemVolumeQueryForTests(nullptr);
    SetSystemInfoRoot(nullptr);
    FlushWin32PathCache();
  }

  TempDir m_Root, m_Out;
  ScopedCurrentDir m_Cwd;
};

const SYSTEMTIME kPCInfoTime = {2026, 1, 3, 7, 4, 5, 9, 250};

TEST_F(PCInfoTest, TheWholeReportFromFixtureFiles) {
  m_Out.Write("PCInfo.txt", std::string(5000, 'x'));  // an older, longer report
  ASSERT_EQ(WritePCInfoAt("PCInfo.txt", kPCInfoTime), 1);
  EXPECT_EQ(m_Out.Read("PCInfo.txt"),
            "PCInfo.txt information.  date 2026.1.7 4:5:09\r\n"
            "\r\n***** Computer Info. *****\r\n"
            "ComputerName : gamebox \r\n"
            "UserName : player \r\n"
            "Physical Memory (Total/Free) : 17179869184/5368709120 \r\n"
            "Virtual  Memory (Total/Free) : 3221225472/2147483648 \r\n"
            "\r\n***** Hardware Info. *****\r\n"
            "CPU : x86_64 Family 6 Model 158 Stepping 10  \r\n"
            "\r\n***** OS Info. *****\r\n"
            "System : Debian GNU/Linux 12 (bookworm) 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC\r\n"
            "System Boot : /\r\n"
            "DirectX 9.0c install.\r\n"
            "\r\n***** Disk Info. *****\r\n" +
                Big5("/ [硬碟] total:500107862016(bytes) use:500107862016(bytes) free:0(bytes)\r\n"
                     "/media/cd [光碟] \r\n"
                     "/srv/share [網路磁碟] total:8000000000000(bytes) use:7999876543211(bytes) free:123456789(bytes)\r\n"
                     "/media/usb stick [軟碟] \r\n"
                     "/run [RamDisk] total:1676120064(bytes) use:1120064(bytes) free:1675000000(bytes)\r\n"
                     "/net [RamDisk] total:0(bytes) use:0(bytes) free:0(bytes)\r\n"));
}

TEST_F(PCInfoTest, TheProcessorNameStandsTwiceAndTheTitleKeepsTwoDigitSeconds) {
  m_Root.Write("proc/cpuinfo", "cpu family\t: 25\nmodel\t\t: 33\nstepping\t: 0\nmodel name\t: Ryzen 5 5600X\n\n");
  const SYSTEMTIME late = {2025, 12, 3, 31, 23, 59, 59, 0};
  ASSERT_EQ(WritePCInfoAt("PCInfo.txt", late), 1);
  const std::string report = m_Out.Read("PCInfo.txt");
  EXPECT_EQ(report.substr(0, report.find('\n') + 1), "PCInfo.txt information.  date 2025.12.31 23:59:59\r\n");
  EXPECT_NE(report.find("\r\nCPU : x86_64 Family 25 Model 33 Stepping 0 Ryzen 5 5600X Ryzen 5 5600X\r\n"),
            std::string::npos);
}

TEST_F(PCInfoTest, AReportThatCannotBeCreatedWritesNothing) {
  EXPECT_EQ(WritePCInfoAt("NoFolder\\PCInfo.txt", kPCInfoTime), 0);
  EXPECT_FALSE(std::filesystem::exists(m_Out / "NoFolder"));
}

TEST(PCInfoDecimal, WritesUnsigned64BitNumbersIntoBuffersOf64Bytes) {
  struct Case {
    uint64_t value;
    size_t size;
    const char* text;  // null: refused
  };
  for (const Case& c : {Case{0, 64, "0"}, Case{4294967296u, 64, "4294967296"},
                        Case{UINT64_MAX, 64, "18446744073709551615"}, Case{7, 63, nullptr}}) {
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(UInt64ToDecimal(c.value, buffer, c.size), c.text != nullptr) << c.value;
    if (c.text) {
      EXPECT_STREQ(buffer, c.text);
    } else {
      EXPECT_EQ(buffer[0], '#');
    }
  }
}

}  // namespace
}  // namespace wq7::test
