/*
 * Checks the system queries that answer from text files of the /proc, /sys and /etc kind. The
 * first group hands literal text straight to the parsers, which take a pointer and a length. The
 * second builds a small file tree in a temporary folder, makes it the root of the queries and
 * calls the Win32-style functions on it. The root is a process-wide setting, so the fixture puts
 * it back after each test, and the last test relies on that to ask the real machine.
 */
#include "platform/win32/win_system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using wq7::test::TempDir;

// Points the queries at a fixture tree for one test.
class SystemInfoRoot : public ::testing::Test {
 protected:
  // m_Dir is a member and so already exists when this body runs. The destructor body likewise runs
  // before m_Dir is destroyed, so the queries are turned away from the folder while it still
  // exists.
  SystemInfoRoot() { SetSystemInfoRoot(m_Dir.path().c_str()); }
  ~SystemInfoRoot() override { SetSystemInfoRoot(nullptr); }
  TempDir m_Dir;
};

// Lets a temporary string be parsed in place: it lives until the full expression ends, so f may
// use the pointer during the call but must not keep it.
template <class F>
auto OnText(const std::string& text, F f) {
  return f(text.data(), text.size());
}

TEST(SystemInfoParse, ProcKilobytesNeedTheWholeKeyAndTheUnit) {
  const std::string text =
      "MemTotal:       16384000 kB\nMemFree:  12 kB\nMemAvailable:\t  8192 kB\r\nBad: 12 MB\nHuge: "
      "99999999999999999999 kB\nBig: 18014398509481984 kB\nNoUnit: 4";
  struct Case {
    const char* key;
    bool found;
    uint64_t bytes;
  };
  // "Mem" and "Free" are only parts of real keys and must not match. "Huge" does not fit in 64
  // bits at all; "Big" is 2^54, which fits until the step from kB to bytes multiplies it by 2^10
  // and reaches 2^64.
  for (const Case c : {Case{"MemTotal", true, 16384000ull * 1024}, Case{"MemAvailable", true, 8192ull * 1024},
                       Case{"Mem", false, 0}, Case{"Free", false, 0}, Case{"Bad", false, 0}, Case{"Huge", false, 0},
                       Case{"Big", false, 0}, Case{"NoUnit", false, 0}, Case{"Missing", false, 0}}) {
    SCOPED_TRACE(c.key);
    // The 7 is a marker: a failed look-up must leave the output as it was.
    uint64_t bytes = 7;
    EXPECT_EQ(FindProcKilobytes(text.data(), text.size(), c.key, &bytes), c.found);
    EXPECT_EQ(bytes, c.found ? c.bytes : 7);
  }
}

TEST(SystemInfoParse, AddressSpaceLimitReadsTheSoftColumn) {
  uint64_t bytes = 0;
  // The two columns differ on purpose: reading the hard limit by mistake would give UINT64_MAX
  // instead of 4294967296.
  const std::string limited = "Max stack size  8388608  unlimited  bytes\nMax address space  4294967296  unlimited  bytes\n";
  EXPECT_TRUE(FindAddressSpaceLimit(limited.data(), limited.size(), &bytes));
  EXPECT_EQ(bytes, 4294967296ull);
  const std::string unlimited = "Max address space         unlimited            unlimited            bytes\n";
  EXPECT_TRUE(FindAddressSpaceLimit(unlimited.data(), unlimited.size(), &bytes));
  EXPECT_EQ(bytes, UINT64_MAX);
  // Twenty bytes end inside the stack line, at "8388", so the wanted line lies past the given
  // length although it is there in memory.
  EXPECT_FALSE(FindAddressSpaceLimit(limited.data(), 20, &bytes));
}

TEST(SystemInfoParse, OsReleaseValuesAreUnquoted) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Backslash escapes are undone inside double quotes but kept inside single ones. Damaged values
  // are still accepted: a missing end quote is tolerated and a lone backslash at the end stays.
  for (const Case c : {Case{"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
                       Case{"PRETTY_NAME='Single \\ quoted'", "Single \\ quoted"},
                       Case{"PRETTY_NAME=\"Esc \\\"q\\\" \\\\\"", "Esc \"q\" \\"},
                       Case{"PRETTY_NAME=Bare", "Bare"}, Case{"PRETTY_NAME=\"unterminated", "unterminated"},
                       Case{"PRETTY_NAME=\"trailing\\", "trailing\\"}}) {
    SCOPED_TRACE(c.text);
    std::string value;
    EXPECT_TRUE(FindOsReleaseValue(c.text, std::strlen(c.text), "PRETTY_NAME", &value));
    EXPECT_EQ(value, c.value);
  }
  std::string value;
  // The key must fill the line from its start to the "=", so neither a longer name nor one with a
  // prefix counts.
  EXPECT_FALSE(OnText(std::string("PRETTY_NAMES=x\nXPRETTY_NAME=y\n"),
                      [&](const char* p, size_t n) { return FindOsReleaseValue(p, n, "PRETTY_NAME", &value); }));
}

TEST(SystemInfoParse, PasswdLoginByUserId) {
  const std::string text = "root:x:0:0:root:/root:/bin/bash\nbroken\n:x:5:5::/:/bin/sh\nplayer:x:1000:1000::/home/p:/bin/sh\n";
  std::string login;
  // The lines before the match include one without fields and one without a login name; neither
  // may stop the search.
  EXPECT_TRUE(FindPasswdLogin(text.data(), text.size(), 1000, &login));
  EXPECT_EQ(login, "player");
  EXPECT_TRUE(FindPasswdLogin(text.data(), text.size(), 0, &login));
  EXPECT_EQ(login, "root");
  EXPECT_FALSE(FindPasswdLogin(text.data(), text.size(), 5, &login));  // no login name
  // 100 is only the beginning of 1000: ids are compared whole.
  EXPECT_FALSE(FindPasswdLogin(text.data(), text.size(), 100, &login));
}

TEST(SystemInfoParse, MountKinds) {
  struct Case {
    const char* device;
    const char* fs;
    int type;
  };
  // The file system type can outweigh the device name: udf on a loop device is a CD, and overlay
  // counts as fixed without any /dev path. Type 0 marks kernel file systems, such as the proc and
  // sysfs mounts that the drive list further down leaves out.
  for (const Case c : {Case{"/dev/sda1", "ext4", DRIVE_FIXED}, Case{"/dev/mapper/root", "ext4", DRIVE_FIXED},
                       Case{"/dev/sr0", "iso9660", DRIVE_CDROM}, Case{"/dev/loop3", "udf", DRIVE_CDROM},
                       Case{"server:/export", "nfs4", DRIVE_REMOTE}, Case{"//nas/share", "cifs", DRIVE_REMOTE},
                       Case{"tmpfs", "tmpfs", DRIVE_RAMDISK}, Case{"overlay", "overlay", DRIVE_FIXED},
                       Case{"proc", "proc", 0}, Case{"sysfs", "sysfs", 0}, Case{"cgroup2", "cgroup2", 0},
                       Case{"devpts", "devpts", 0}}) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(ClassifyMount(c.device, c.fs), c.type);
  }
}

TEST_F(SystemInfoRoot, NamesComeFromTheHostNameAndPasswdFiles) {
  m_Dir.Write("proc/sys/kernel/hostname", "gamebox\n");
  // The look-up goes by the effective user id, so the fixture line must carry the id this test
  // process runs under.
  m_Dir.Write("etc/passwd", "someone:x:" + std::to_string(geteuid()) + ":0::/:/bin/sh\n");
  char name[16];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_STREQ(name, "gamebox");
  // The two calls count differently on success: the computer name's 7 leaves the ending zero out,
  // the user name's 8 includes it. When the buffer is too small, the computer name call reports
  // the size needed, zero included.
  EXPECT_EQ(size, 7u);
  size = sizeof name;
  ASSERT_TRUE(GetUserNameA(name, &size));
  EXPECT_STREQ(name, "someone");
  EXPECT_EQ(size, 8u);  // with its zero
  size = 7;             // no room for the zero
  EXPECT_FALSE(GetComputerNameA(name, &size));
  EXPECT_EQ(size, 8u);
}

TEST_F(SystemInfoRoot, MissingFilesGiveEmptyTextsAndZeros) {
  char name[16] = "unchanged";
  DWORD size = sizeof name;
  EXPECT_FALSE(GetComputerNameA(name, &size));
  EXPECT_FALSE(GetUserNameA(name, &size));
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, 0u);
  // With a total of 0 the load must come out as 0, not as a division by zero.
  EXPECT_EQ(status.dwMemoryLoad, 0u);
  EXPECT_EQ(status.dwTotalVirtual, uint64_t{1} << 47);  // no limit: the user address space
  EXPECT_EQ(GetSystemCpuText().Identifier, "");
  const SystemOsText os = GetSystemOsText();
  EXPECT_EQ(os.ProductName, "");
  EXPECT_EQ(os.Version, "");
  EXPECT_EQ(os.SystemRoot, "/");
  EXPECT_TRUE(GetSystemDrives(32).empty());
}

// The totals need more than 32 bits: 8 GiB and 16 GiB would both be cut to 0 in a 32-bit field.
TEST_F(SystemInfoRoot, MemoryStatusAbove4GBKeepsAllBits) {
  m_Dir.Write("proc/meminfo", "MemTotal:        8388608 kB\nMemFree: 1 kB\nMemAvailable:    2097152 kB\n");
  m_Dir.Write("proc/self/limits", "Max address space  17179869184  unlimited  bytes\n");
  m_Dir.Write("proc/self/status", "Name:\tWQ7Zv\nVmSize:\t 1048576 kB\n");
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, 8589934592ull);
  EXPECT_EQ(status.dwAvailPhys, 2147483648ull);
  // (8 GiB - 2 GiB) / 8 GiB = 75 %. The available part comes from MemAvailable; the 1 kB of
  // MemFree would give a load near 100.
  EXPECT_EQ(status.dwMemoryLoad, 75u);
  EXPECT_EQ(status.dwTotalVirtual, 17179869184ull);
  // The address space limit less what the process already uses: VmSize is 1048576 kB, or 1 GiB,
  // which leaves 15 GiB.
  EXPECT_EQ(status.dwAvailVirtual, 17179869184ull - 1073741824ull);
}

TEST_F(SystemInfoRoot, CpuTextFromTheFirstProcessor) {
  m_Dir.Write("proc/sys/kernel/arch", "x86_64\n");
  m_Dir.Write("proc/cpuinfo",
              "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\nmodel name\t: Intel(R) "
              "Core(TM) i7\nstepping\t: 10\n\nprocessor\t: 1\nmodel name\t: Other\n");
  const SystemCpuText cpu = GetSystemCpuText();
  // "model" and "model name" are separate keys that share a beginning; mixing them up would put
  // the name where 158 belongs.
  EXPECT_EQ(cpu.Identifier, "x86_64 Family 6 Model 158 Stepping 10");
  EXPECT_EQ(cpu.Name, "Intel(R) Core(TM) i7");
  // Only the second block names the processor: no name.
  m_Dir.Write("proc/cpuinfo", "processor\t: 0\ncpu family\t: 6\nmodel\t\t: 1\nstepping\t: 2\n\nmodel name\t: Other\n");
  // The blank line ends the first processor's block, and the search must stop there. The rewritten
  // file also shows that the text is read anew on each call.
  EXPECT_EQ(GetSystemCpuText().Name, "");
}

TEST_F(SystemInfoRoot, OsTextFromOsReleaseAndTheKernelFiles) {
  m_Dir.Write("usr/lib/os-release", "PRETTY_NAME=\"Fallback OS\"\n");
  m_Dir.Write("proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
  m_Dir.Write("proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)\n");
  SystemOsText os = GetSystemOsText();
  EXPECT_EQ(os.ProductName, "Fallback OS");
  EXPECT_EQ(os.Version, "6.1.0-13-amd64");
  EXPECT_EQ(os.Build, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)");
  // Once etc/os-release exists it wins over the copy under usr/lib, which served as the fallback
  // above.
  m_Dir.Write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  EXPECT_EQ(GetSystemOsText().ProductName, "Debian GNU/Linux 12 (bookworm)");
}

TEST_F(SystemInfoRoot, DrivesInMountOrderWithoutPseudoFileSystems) {
  // The file is there only to create the games folder, so that the mount point exists below the
  // fixture root and its size can be asked.
  m_Dir.Write("games/.keep", "");
  m_Dir.Write("sys/block/sdb/removable", "1\n");
  // Mount tables write a space as the octal escape \040. The "short" line has too few fields and
  // must be skipped.
  std::string mounts = "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\n/dev/sda1 /games ext4 rw 0 0\n"
                       "/dev/sdb1 /media/stick\\040one vfat rw 0 0\n/dev/sr0 /media/cd iso9660 ro 0 0\n"
                       "short\n";
  for (int i = 0; i < 40; ++i) mounts += "tmpfs /run/t" + std::to_string(i) + " tmpfs rw 0 0\n";
  m_Dir.Write("proc/self/mounts", mounts);
  const std::vector<SystemDrive> drives = GetSystemDrives(32);
  // Three real drives and 40 tmpfs mounts make 43, cut to the 32 asked for.
  ASSERT_EQ(drives.size(), 32u);
  EXPECT_EQ(drives[0].Root, "/games");
  EXPECT_EQ(drives[0].Type, DRIVE_FIXED);
  EXPECT_GT(drives[0].TotalBytes, 0u);  // statvfs of the fixture folder
  EXPECT_LE(drives[0].FreeBytes, drives[0].TotalBytes);
  EXPECT_EQ(drives[1].Root, "/media/stick one");
  // The flag is stored for the whole disk, so the partition sdb1 has to be traced back to sdb. Its
  // mount point is not in the fixture tree, hence the size of 0.
  EXPECT_EQ(drives[1].Type, DRIVE_REMOVABLE);
  EXPECT_EQ(drives[1].TotalBytes, 0u);
  EXPECT_EQ(drives[2].Type, DRIVE_CDROM);
  EXPECT_EQ(drives[3].Root, "/run/t0");
  EXPECT_EQ(drives[3].Type, DRIVE_RAMDISK);
  // t0 sits at index 3, so index 31 holds t28.
  EXPECT_EQ(drives[31].Root, "/run/t28");
}

// Uses no fixture, so the root is the real one. Values differ between machines, and the checks ask
// only for presence and for available memory not above the total.
TEST(SystemInfoReal, TheRealMachineAnswers) {
  char name[256];
  DWORD size = sizeof name;
  EXPECT_TRUE(GetComputerNameA(name, &size));
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_FALSE(GetSystemOsText().Version.empty());
  EXPECT_FALSE(GetSystemMachine().empty());
}

}  // namespace
