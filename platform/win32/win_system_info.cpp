/*
 * Answers Windows-style questions about the computer's name, user, memory, processor, system and
 * drives from Linux text files such as proc/meminfo and etc/passwd. The readers fetch a whole file
 * below a replaceable root, the parsers take text and size and touch no files, and the query
 * functions join the two. Nothing read is cached, so a changed root takes effect at the next
 * query. System calls such as uname fill gaps in names and versions only while the root is the
 * real one, so a substitute tree is not mixed with values of the host.
 */
#include "platform/win32/win_system_info.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// Empty: the real root. A function's static, since the crash reporter asks for texts while
// the program's static objects are still being made.
std::string& Root() {
  static std::string root;
  return root;
}

// The whole file under the root, or "" when it cannot be read.
std::string ReadRootFile(const char* pszRelative) {
  // Reads to the end of the stream instead of asking for a size first, because files under /proc
  // commonly report a size of 0. A failed open yields an empty string, which callers treat like an
  // empty file.
  std::ifstream file(SystemInfoPath(pszRelative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first line of a file, without its line end.
std::string ReadRootLine(const char* pszRelative) {
  std::string text = ReadRootFile(pszRelative);
  // Without a line end, find gives npos and the minimum keeps the whole text.
  text.resize(std::min(text.find('\n'), text.size()));
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it must not outlive it. Also drops carriage
// returns at both ends; blanks inside stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls f(line) for each line of the text until it returns true; true when one did.
template <class F>
bool ForEachLine(const char* pText, size_t nSize, F f) {
  // A null text counts as empty whatever size comes with it.
  std::string_view text(pText, pText ? nSize : 0);
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    if (f(text.substr(0, end))) return true;
    // Steps past the line end, or to the end of the text when the last line has none. Empty lines
    // in between are still passed to f, but a final line end does not add one.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return false;
}

// The value of a "Key<blanks>:<value>" line; the key must match whole.
bool FindKeyValue(const char* pText, size_t nSize, std::string_view key, std::string_view* pValue) {
  // The first matching line wins, and the value is cut at the first colon, so later colons stay in
  // it. On a miss *pValue is left as it was.
  return ForEachLine(pText, nSize, [&](std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) return false;
    *pValue = Trim(line.substr(colon + 1));
    return true;
  });
}

// Decimal digits at the start of s as a number; false without a digit or on overflow.
bool ParseDecimal(std::string_view s, uint64_t* pValue, std::string_view* pRest = nullptr) {
  uint64_t value = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(s[i] - '0');
    // Tests before multiplying, so the value cannot wrap. With 1844674407370955161 read so far, a
    // further 5 gives exactly UINT64_MAX and passes, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (i == 0) return false;
  *pValue = value;
  if (pRest) *pRest = s.substr(i);
  return true;
}

// The user space of x86-64 (47 bits), the address-space size when no limit is set.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

}  // namespace

void SetSystemInfoRoot(const char* pszRoot) {
  // Null or "" selects the real root. A single trailing "/" is dropped because SystemInfoPath adds
  // its own, so "/" also becomes the empty, real root and keeps the system-call fallbacks on.
  Root() = pszRoot ? pszRoot : "";
  if (!Root().empty() && Root().back() == '/') Root().pop_back();
}

// pszRelative must not be null and comes without a leading "/": "proc/meminfo" becomes
// "/proc/meminfo" under the real root.
std::string SystemInfoPath(const char* pszRelative) { return Root() + "/" + pszRelative; }

bool FindProcValue(const char* pText, size_t nSize, const char* pszKey, std::string* pValue) {
  std::string_view value;
  if (!FindKeyValue(pText, nSize, pszKey, &value)) return false;
  // Copies the value, so it may outlive the text it was found in.
  pValue->assign(value);
  return true;
}

bool FindProcKilobytes(const char* pText, size_t nSize, const char* pszKey, uint64_t* pBytes) {
  std::string_view value, rest;
  uint64_t kilobytes = 0;
  if (!FindKeyValue(pText, nSize, pszKey, &value) || !ParseDecimal(value, &kilobytes, &rest)) return false;
  // The unit must be exactly "kB", and a product beyond 64 bits is refused. "MemTotal:  2048 kB"
  // passes 2048 and the rest " kB", giving 2097152 bytes. *pBytes changes only on success, so
  // callers can preset a default.
  if (Trim(rest) != "kB" || kilobytes > UINT64_MAX / 1024) return false;
  *pBytes = kilobytes * 1024;
  return true;
}

bool FindAddressSpaceLimit(const char* pText, size_t nSize, uint64_t* pBytes) {
  constexpr std::string_view kKey = "Max address space";
  return ForEachLine(pText, nSize, [&](std::string_view line) {
    if (line.substr(0, kKey.size()) != kKey) return false;
    // The soft limit is the first column after the key, with the hard limit and the unit behind
    // it. ParseDecimal stops at the blank after the soft limit, and the number is already in
    // bytes.
    std::string_view soft = Trim(line.substr(kKey.size()));
    if (soft.substr(0, 9) == "unlimited") {
      *pBytes = UINT64_MAX;
      return true;
    }
    return ParseDecimal(soft, pBytes);
  });
}

bool FindOsReleaseValue(const char* pText, size_t nSize, const char* pszKey, std::string* pValue) {
  const std::string_view key = pszKey;
  return ForEachLine(pText, nSize, [&](std::string_view line) {
    line = Trim(line);
    // The size test comes first so that line[key.size()] exists. Requiring "=" right after the key
    // keeps a longer key with the same beginning from matching.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return false;
    std::string_view raw = line.substr(key.size() + 1);
    std::string value;
    char quote = 0;
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
      quote = raw.front();
      raw.remove_prefix(1);
    }
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      // The quote test sees the character before any backslash is resolved, so an escaped quote
      // joins the value instead of ending it: "a\"b" in double quotes gives a"b. Text behind the
      // closing quote is ignored. In single quotes a backslash is an ordinary character.
      if (quote && c == quote) break;
      // Inside double quotes (and bare), a backslash takes the next character as it is.
      if (c == '\\' && quote != '\'' && i + 1 < raw.size()) c = raw[++i];
      value += c;
    }
    *pValue = std::move(value);
    return true;
  });
}

bool FindPasswdLogin(const char* pText, size_t nSize, unsigned uid, std::string* pLogin) {
  return ForEachLine(pText, nSize, [&](std::string_view line) {
    const size_t first = line.find(':');
    if (first == std::string_view::npos) return false;
    const size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    // The third field holds the user id. For "user:x:1000:" the colons lie at 4, 6 and 11, so the
    // field starts at 7 and has 11 - 6 - 1 = 4 characters. If no third colon follows, the length
    // is huge and substr cuts it at the line's end.
    const std::string_view field = line.substr(second + 1, line.find(':', second + 1) - second - 1);
    uint64_t value = 0;
    std::string_view rest;
    // The whole field must be digits, and the comparison is made in 64 bits, so an oversized id is
    // not truncated into a match. A line with an empty login is passed over.
    if (!ParseDecimal(field, &value, &rest) || !rest.empty() || value != uid || first == 0) return false;
    pLogin->assign(line.substr(0, first));
    return true;
  });
}

namespace {
// Copies text with its zero when it fits (*pnSize = its length), else sets the size needed.
BOOL CopyName(const std::string& text, LPSTR pszBuffer, LPDWORD pnSize) {
  // An empty text means the name could not be found; this fails without changing *pnSize, unlike a
  // buffer that is too small.
  if (!pnSize || !pszBuffer || text.empty()) return FALSE;
  // The size needed counts the zero, but the length stored on success does not: "box" needs 4 and
  // reports 3.
  if (text.size() + 1 > *pnSize) {
    *pnSize = static_cast<DWORD>(text.size() + 1);
    return FALSE;
  }
  std::memcpy(pszBuffer, text.c_str(), text.size() + 1);
  *pnSize = static_cast<DWORD>(text.size());
  return TRUE;
}
}  // namespace

BOOL GetComputerNameA(LPSTR pszBuffer, LPDWORD pnSize) {
  std::string name = ReadRootLine("proc/sys/kernel/hostname");
  if (name.empty() && Root().empty()) {
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even if it is cut.
    if (gethostname(host, sizeof host - 1) == 0) name = host;
  }
  return CopyName(name, pszBuffer, pnSize);
}

BOOL GetUserNameA(LPSTR pszBuffer, LPDWORD pnSize) {
  const std::string passwd = ReadRootFile("etc/passwd");
  std::string login;
  // getpwuid_r also knows accounts that come from sources other than etc/passwd. It can return 0
  // with a null result when there is no such user, hence both tests. The name lies in the local
  // buffer and is copied at once.
  if (!FindPasswdLogin(passwd.data(), passwd.size(), geteuid(), &login) && Root().empty()) {
    char buffer[1024];
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &result) == 0 && result) login = result->pw_name;
  }
  // Returns before the increment below, since the size CopyName reports for a short buffer already
  // includes the zero.
  if (!CopyName(login, pszBuffer, pnSize)) return FALSE;
  ++*pnSize;  // the user name's length counts its zero
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* pStatus) {
  if (!pStatus) return;
  // The caller's dwLength survives the reset; the other fields start from zero.
  const DWORD length = pStatus->dwLength;
  *pStatus = {};
  pStatus->dwLength = length;
  const std::string meminfo = ReadRootFile("proc/meminfo");
  // A key that is missing or malformed leaves its zero in place.
  uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
  FindProcKilobytes(meminfo.data(), meminfo.size(), "MemTotal", &total);
  FindProcKilobytes(meminfo.data(), meminfo.size(), "MemAvailable", &available);
  FindProcKilobytes(meminfo.data(), meminfo.size(), "SwapTotal", &swapTotal);
  FindProcKilobytes(meminfo.data(), meminfo.size(), "SwapFree", &swapFree);
  // Keeps total - available from wrapping below zero in the load: with 16 GB in total and 4 GB
  // available the load is 12 * 100 / 16 = 75.
  available = std::min(available, total);
  pStatus->dwTotalPhys = total;
  pStatus->dwAvailPhys = available;
  pStatus->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
  pStatus->dwTotalPageFile = total + swapTotal;
  pStatus->dwAvailPageFile = available + std::min(swapFree, swapTotal);

  const std::string limits = ReadRootFile("proc/self/limits");
  // With no readable limit the space stays at the maximum, and the minimum below turns that into
  // 2^47 bytes. The amount used is capped at the total so that the subtraction cannot wrap.
  uint64_t space = UINT64_MAX, used = 0;
  FindAddressSpaceLimit(limits.data(), limits.size(), &space);
  const std::string status = ReadRootFile("proc/self/status");
  FindProcKilobytes(status.data(), status.size(), "VmSize", &used);
  pStatus->dwTotalVirtual = std::min(space, kUserAddressSpace);
  pStatus->dwAvailVirtual = pStatus->dwTotalVirtual - std::min<uint64_t>(used, pStatus->dwTotalVirtual);
}

std::string GetSystemMachine() {
  std::string machine = ReadRootLine("proc/sys/kernel/arch");
  if (machine.empty() && Root().empty()) {
    struct utsname names {};
    if (uname(&names) == 0) machine = names.machine;
  }
  return machine;
}

SystemCpuText GetSystemCpuText() {
  SystemCpuText cpu;
  std::string text = ReadRootFile("proc/cpuinfo");
  text.resize(std::min(text.find("\n\n"), text.size()));  // the first processor's block
  std::string family, model, stepping;
  // The identifier is built only when all three values are present; otherwise it is left unset.
  // "model" does not pick up the "model name" line, because keys are compared whole.
  if (FindProcValue(text.data(), text.size(), "cpu family", &family) &&
      FindProcValue(text.data(), text.size(), "model", &model) &&
      FindProcValue(text.data(), text.size(), "stepping", &stepping))
    cpu.Identifier = GetSystemMachine() + " Family " + family + " Model " + model + " Stepping " + stepping;
  FindProcValue(text.data(), text.size(), "model name", &cpu.Name);
  return cpu;
}

SystemOsText GetSystemOsText() {
  SystemOsText os;
  std::string release = ReadRootFile("etc/os-release");
  if (release.empty()) release = ReadRootFile("usr/lib/os-release");
  FindOsReleaseValue(release.data(), release.size(), "PRETTY_NAME", &os.ProductName);
  os.Version = ReadRootLine("proc/sys/kernel/osrelease");
  os.Build = ReadRootLine("proc/sys/kernel/version");
  // One uname call serves both texts, but a value already read from its file is kept.
  if (Root().empty() && (os.Version.empty() || os.Build.empty())) {
    struct utsname names {};
    if (uname(&names) == 0) {
      if (os.Version.empty()) os.Version = names.release;
      if (os.Build.empty()) os.Build = names.version;
    }
  }
  os.SystemRoot = "/";
  return os;
}

// The order of the tests matters: network and memory file systems are decided by type before the
// device is looked at, and optical drives before the general "/dev/" case. Null arguments count as
// empty, and 0 means the mount is not to be shown as a drive.
int ClassifyMount(const char* pszDevice, const char* pszFileSystem) {
  const std::string_view device = pszDevice ? pszDevice : "", fs = pszFileSystem ? pszFileSystem : "";
  for (std::string_view remote : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "glusterfs", "fuse.sshfs"})
    if (fs == remote) return DRIVE_REMOTE;
  if (fs == "tmpfs" || fs == "ramfs") return DRIVE_RAMDISK;
  if (fs == "iso9660" || fs == "udf" || device.substr(0, 7) == "/dev/sr") return DRIVE_CDROM;
  if (device.substr(0, 5) == "/dev/") {
    // A partition "sdb1" belongs to disk "sdb"; the kernel marks removable disks.
    std::string disk(device.substr(5));
    // A name with a further "/", such as "mapper/root", is not looked up under sys/block and
    // counts as fixed.
    if (disk.find('/') != std::string::npos) return DRIVE_FIXED;
    while (disk.size() > 3 && disk.back() >= '0' && disk.back() <= '9') disk.pop_back();
    // A missing or unreadable flag file reads as "" and so gives a fixed drive.
    return ReadRootLine(("sys/block/" + disk + "/removable").c_str()) == "1" ? DRIVE_REMOVABLE : DRIVE_FIXED;
  }
  // Reached when the device is no "/dev/" path, as with overlay mounts or zfs pools, so the type
  // alone decides.
  for (std::string_view local : {"overlay", "btrfs", "zfs", "xfs", "ext4", "fuseblk"})
    if (fs == local) return DRIVE_FIXED;
  return 0;
}

namespace {
// Mount fields escape blanks and backslashes as \ooo octal.
std::string UnescapeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. Limiting the first digit to 3 keeps the
    // result within a byte (\377 is 255). A backslash without three such digits is copied
    // unchanged.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}
}  // namespace

namespace {
// While null, sizes come from statvfs; setting it back to null restores that.
SystemVolumeQuery g_pfnVolumeQuery = nullptr;

bool QueryVolume(const std::string& mountPoint, uint64_t* pTotal, uint64_t* pFree) {
  // The replacement query gets the mount point as listed, without the root in front.
  if (g_pfnVolumeQuery) return g_pfnVolumeQuery(mountPoint.c_str(), pTotal, pFree);
  struct statvfs stats {};
  if (statvfs((Root() + mountPoint).c_str(), &stats) != 0) return false;
  *pTotal = static_cast<uint64_t>(stats.f_blocks) * stats.f_frsize;
  *pFree = static_cast<uint64_t>(stats.f_bfree) * stats.f_frsize;
  return true;
}
}  // namespace

void SetSystemVolumeQueryForTests(SystemVolumeQuery query) { g_pfnVolumeQuery = query; }

std::vector<SystemDrive> GetSystemDrives(size_t nMax) {
  std::vector<SystemDrive> drives;
  const std::string mounts = ReadRootFile("proc/self/mounts");
  ForEachLine(mounts.data(), mounts.size(), [&](std::string_view line) {
    // Returning true ends the walk over the lines, so nMax 0 gives an empty list.
    if (drives.size() >= nMax) return true;
    std::string_view fields[3];
    // Takes the first three fields: device, mount point and file system type. They are split
    // before unescaping, since a decoded blank would break a mount point in two.
    for (std::string_view& field : fields) {
      while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
      const size_t end = std::min(line.find_first_of(" \t"), line.size());
      field = line.substr(0, end);
      line.remove_prefix(end);
    }
    if (fields[2].empty()) return false;
    const std::string device = UnescapeMountField(fields[0]), root = UnescapeMountField(fields[1]),
                      fs = UnescapeMountField(fields[2]);
    const int type = ClassifyMount(device.c_str(), fs.c_str());
    if (!type) return false;
    SystemDrive drive{root, type, 0, 0};
    // Optical and removable drives are listed with sizes of 0 and no query. A failed query also
    // gives 0 for both sizes and keeps the drive in the list.
    if ((type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK) &&
        !QueryVolume(root, &drive.TotalBytes, &drive.FreeBytes))
      drive.TotalBytes = drive.FreeBytes = 0;
    drives.push_back(std::move(drive));
    return false;
  });
  return drives;
}
