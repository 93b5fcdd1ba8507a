/*
 * Turns a fatal signal into a text report and then lets the signal take its former course. Install
 * prepares the paths, the OS text, the symbol state, the alternate stack and the signal actions in
 * advance. ExceptionFilter later finds them through g_pActiveReporter, opens the file, writes the
 * report and ends in PassOn. Nested reporters form a chain through m_pOuter, so they have to be
 * destroyed in reverse order of construction to keep the chain and the saved signal actions
 * consistent.
 */
#include "game/shell/crash_reporter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include <backtrace.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win_system_info.h"

namespace {

// Positions here also index kSignalNames and m_Previous, and the loops over them use the literal
// 6, so a change to the list has to be made in all of these together.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr const char* kSignalNames[] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGTRAP", "SIGABRT"};
constexpr size_t kAltStackSize = 256 * 1024;  // the symbol reader walks debug information on it
constexpr int kMaxFrames = 256;  // a runaway recursion is reported by its innermost frames
// A fault this close to the stack pointer is the stack running into its guard.
constexpr uintptr_t kStackGuardReach = 64 * 1024;
// 128 TB, the size reported for the address space unless RLIMIT_AS sets a smaller one.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// Head of the chain of reporters: Install puts a new one in front, and the destructor puts
// m_pOuter back.
CrashReporter* g_pActiveReporter = nullptr;
// Install sets this to 1 and ExceptionFilter swaps it to 0, so a further fatal signal that reaches
// the handler during the report is passed on without starting a second one.
std::atomic<int> g_bArmed{0};
backtrace_state* g_pSymbols = nullptr;  // made once; the reader keeps its tables in mmap blocks

struct ExceptionName {
  uint32_t dwCode;
  const char* pszName;
};
constexpr ExceptionName kExceptionNames[] = {
    {0xC0000005, "ACCESS_VIOLATION"},   {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},         {0x80000004, "SINGLE_STEP"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"}, {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"}, {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"}, {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"}, {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},   {0xC0000006, "IN_PAGE_ERROR"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"}, {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC00000FD, "STACK_OVERFLOW"},     {0xC0000026, "INVALID_DISPOSITION"},
    {0x80000001, "GUARD_PAGE"},         {0xC0000008, "INVALID_HANDLE"},
};

int SignalIndex(int nSignal) {
  for (int i = 0; i < 6; ++i)
    if (kSignals[i] == nSignal) return i;
  return -1;
}

// ---- Async-signal-safe text ----

size_t TextLength(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Bounded append into a fixed buffer; always terminated.
void AppendText(char* buffer, size_t size, const char* text) {
  // Appending starts at the existing terminator, so the buffer must already hold a terminated
  // text; what does not fit is dropped.
  size_t used = TextLength(buffer);
  while (*text && used + 1 < size) buffer[used++] = *text++;
  buffer[used] = '\0';
}

struct ReportFile {
  int fd;
  void Text(const char* text) const {
    size_t left = TextLength(text);
    // write may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error or a zero result drops the rest of this text.
    while (left > 0) {
      const ssize_t n = write(fd, text, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text += n;
      left -= static_cast<size_t>(n);
    }
  }
  void Hex(uint64_t value, int width) const {
    char buffer[24];
    FormatReportHex(buffer, value, width);
    Text(buffer);
  }
  void Decimal(int64_t value) const {
    // The longest results are 16 hexadecimal digits, or a sign and 19 decimal digits, so 24 bytes
    // hold either with its terminator.
    char buffer[24];
    FormatReportDecimal(buffer, value);
    Text(buffer);
  }
};

// Reads a small /proc file into buffer (terminated); its length, 0 on failure.
size_t ReadSmallFile(const char* path, char* buffer, size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t used = 0;
  // One read may return less than was asked for, so reading goes on until the end, an error or
  // size - 1 bytes; a longer file is cut there.
  while (used + 1 < size) {
    const ssize_t n = read(fd, buffer + used, size - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  close(fd);
  buffer[used] = '\0';
  return used;
}

// "Memory Used n% ..." from sysinfo, the address-space limit and the process's status.
void WriteMemoryText(const ReportFile& report) {
  struct sysinfo info {};
  uint64_t total = 0, available = 0;
  if (sysinfo(&info) == 0) {
    total = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    available = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
  }
  // Keeps total - available from wrapping round in unsigned arithmetic. If sysinfo failed, both
  // are 0 and the percentage below is written as 0 without dividing.
  available = available < total ? available : total;
  struct rlimit limit {};
  uint64_t space = kUserAddressSpace;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < space)
    space = limit.rlim_cur;
  char status[8192];
  const size_t length = ReadSmallFile("/proc/self/status", status, sizeof status);
  uint64_t size = 0, resident = 0, peak = 0;
  FindProcKilobytes(status, length, "VmSize", &size);
  FindProcKilobytes(status, length, "VmRSS", &resident);
  FindProcKilobytes(status, length, "VmHWM", &peak);
  // The same guard for space - size below.
  size = size < space ? size : space;

  report.Text("\r\n\t\tMemory Used ");
  report.Decimal(total ? static_cast<int64_t>((total - available) * 100 / total) : 0);
  report.Text("% \r\n\t\tTotal Physical Memory ");
  report.Decimal(static_cast<int64_t>(total >> 10));
  report.Text("KB  Physical Memory Available ");
  report.Decimal(static_cast<int64_t>(available >> 10));
  report.Text("KB \r\n\t\tTotal Virtual Memory ");
  report.Decimal(static_cast<int64_t>(space >> 10));
  report.Text("KB, Available Virtual Memory ");
  report.Decimal(static_cast<int64_t>((space - size) >> 10));
  report.Text("KB \r\n\t\tWorking Set Min: ");
  report.Decimal(static_cast<int64_t>(resident >> 10));
  report.Text("KB Max: ");
  report.Decimal(static_cast<int64_t>(peak >> 10));
  report.Text("KB .\r\n");
}

// Where /proc/self/maps places an address: the module's path, the number of the mapping within
// the module (1 for its first) and the offset into that mapping. 0 when no mapping holds it.
int GetLogicalAddress(uintptr_t address, char* path, size_t pathSize, int* section, uintptr_t* offset) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char chunk[4096], line[512], lastPath[512] = {};
  size_t used = 0;
  int found = 0, ordinal = 0;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !found; ++i) {
      if (chunk[i] != '\n') {
        // A line may span two chunks, so it is collected here until its line feed. Beyond 511
        // characters the rest is dropped, which cuts the path but not the addresses at the start.
        if (used + 1 < sizeof line) line[used++] = chunk[i];
        continue;
      }
      line[used] = '\0';
      used = 0;
      // "start-end perms offset dev inode   path"
      const char* p = line;
      uintptr_t start = 0, end = 0;
      // Moves p past lower-case hexadecimal digits and adds them to *v: "1f" gives 1 * 16 + 15 =
      // 31.
      auto hex = [&p](uintptr_t* v) {
        for (; (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'); ++p)
          *v = *v * 16 + static_cast<uintptr_t>(*p <= '9' ? *p - '0' : *p - 'a' + 10);
      };
      hex(&start);
      if (*p == '-') ++p;
      hex(&end);
      // Skips perms, offset, dev and inode, so p ends at the path, or at an empty string for a
      // mapping without one.
      for (int field = 0; field < 4 && *p; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
      }
      while (*p == ' ') ++p;
      // Only neighbouring lines with the same path are counted together: three mappings of one
      // library in a row get 1, 2 and 3, and a different path in between starts the count again at
      // 1.
      ordinal = (std::strcmp(p, lastPath) == 0) ? ordinal + 1 : 1;
      lastPath[0] = '\0';
      AppendText(lastPath, sizeof lastPath, p);
      if (address >= start && address < end) {
        path[0] = '\0';
        AppendText(path, pathSize, p);
        *section = ordinal;
        *offset = address - start;
        found = 1;
      }
    }
    if (found) break;
  }
  close(fd);
  return found;
}

// ---- The call stack ----

struct StackWalk {
  const ReportFile* pReport;
  uintptr_t uFaultPc;
  // Used by both walks; WriteCallStack sets it back to 0 between them.
  int nFrames;
  int nToFaultingFrame;  // frames before the faulting one, -1 while unknown
  // Filled by the symbol-table look-up of one frame.
  const char* pszSymbol;
  // 0 while no symbol is known, and WriteFrame then writes the offset as 0.
  uintptr_t uSymbolStart;
};

// Errors of the symbol reader are dropped, so the report goes on with whatever names and lines
// could be found.
void IgnoreError(void*, const char*, int) {}

// A non-zero result stops the walk, here at the faulting frame or after 1024 frames. If the fourth
// frame is the faulting one, three frames were counted before it and nToFaultingFrame becomes 3.
int CountToFaultingFrame(void* data, uintptr_t pc) {
  auto* walk = static_cast<StackWalk*>(data);
  if (pc == walk->uFaultPc) {
    walk->nToFaultingFrame = walk->nFrames;
    return 1;
  }
  return ++walk->nFrames >= 1024;
}

// libbacktrace passes a null name when the symbol table has no entry for the address, which sends
// WriteFrame to its next choice.
void TakeSymbol(void* data, uintptr_t, const char* name, uintptr_t start, uintptr_t) {
  auto* walk = static_cast<StackWalk*>(data);
  walk->pszSymbol = name;
  walk->uSymbolStart = start;
}

int WriteFrame(void* data, uintptr_t pc, const char* file, int line, const char* function) {
  auto* walk = static_cast<StackWalk*>(data);
  if (pc == ~uintptr_t{0}) return 0;  // the end marker of the outermost frame
  const ReportFile& report = *walk->pReport;
  walk->pszSymbol = nullptr;
  walk->uSymbolStart = 0;
  backtrace_syminfo(g_pSymbols, pc, TakeSymbol, IgnoreError, walk);
  // The name from the debug information is preferred, then the one from the symbol table. With
  // neither, the frame is written as section and offset, such as 0002:00001A40, followed by the
  // module path.
  const char* name = function ? function : walk->pszSymbol;
  if (name) {
    report.Text(name);
    report.Text("+");
    // A pc of 0x401234 in a symbol that starts at 0x401200 is written as "+34".
    report.Hex(walk->uSymbolStart && pc >= walk->uSymbolStart ? pc - walk->uSymbolStart : 0, 0);
  } else {
    char module[512] = {};
    int section = 0;
    uintptr_t offset = 0;
    GetLogicalAddress(pc, module, sizeof module, &section, &offset);
    report.Hex(static_cast<uint64_t>(section), 4);
    report.Text(":");
    report.Hex(offset, 8);
    report.Text(" ");
    report.Text(module);
  }
  if (file && line > 0) {
    report.Text("  ");
    report.Text(file);
    report.Text(" line ");
    report.Decimal(line);
  }
  report.Text("\r\n");
  // Functions inlined into a frame arrive as calls of their own with the same pc, so the limit
  // counts written lines rather than stack frames.
  return ++walk->nFrames >= kMaxFrames;
}

// The frames from the faulting one outwards (all frames when the walk never meets it).
void WriteCallStack(const ReportFile& report, uintptr_t faultPc) {
  report.Text("\r\n\r\nCall stack:\r\n-----------\r\n\r\n");
  StackWalk walk{&report, faultPc, 0, -1, nullptr, 0};
  // Both walks start from this function, so the number of frames counted by the first is the right
  // skip for the second. Moving one of them into a helper would shift the count.
  backtrace_simple(g_pSymbols, 0, CountToFaultingFrame, IgnoreError, &walk);
  const int skip = walk.nToFaultingFrame < 0 ? 0 : walk.nToFaultingFrame;
  walk.nFrames = 0;
  backtrace_full(g_pSymbols, skip, WriteFrame, IgnoreError, &walk);
}

uintptr_t FaultPc(const void* pvContext) {
  // A pc of 0 matches no frame, so without a context the whole stack is written, the handler's own
  // frames included.
  if (!pvContext) return 0;
  const auto* context = static_cast<const ucontext_t*>(pvContext);
  return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
}

}  // namespace

// The do loop yields digits from the lowest up, at least one even for 0, and they are copied
// backwards after the padding. For 0x1AF and width 8, digits holds F, A, 1, five zeros go first
// and the result is "000001AF". A value wider than width is not cut.
int FormatReportHex(char* buffer, uint64_t value, int width) {
  char digits[17];
  int n = 0;
  do {
    const int digit = static_cast<int>(value & 15);
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    value >>= 4;
  } while (value && n < 16);
  int length = 0;
  for (int pad = width > 16 ? 16 : width; pad > n; --pad) buffer[length++] = '0';
  while (n > 0) buffer[length++] = digits[--n];
  buffer[length] = '\0';
  return length;
}

int FormatReportDecimal(char* buffer, int64_t value) {
  char digits[20];
  int n = 0;
  // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit in an
  // int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int length = 0;
  if (value < 0) buffer[length++] = '-';
  while (n > 0) buffer[length++] = digits[--n];
  buffer[length] = '\0';
  return length;
}

// ---- The reporter ----

uint32_t CrashReporter::GetExceptionCode(int nSignal, const siginfo_t* pInfo, const void* pvContext) {
  const int code = pInfo ? pInfo->si_code : 0;
  switch (nSignal) {
    case SIGSEGV: {
      const auto address = reinterpret_cast<uintptr_t>(pInfo ? pInfo->si_addr : nullptr);
      // A positive si_code means the kernel raised the fault, so si_addr can be compared with the
      // stack pointer; a signal sent by a process has no such address.
      if (pvContext && code > 0) {
        const auto* context = static_cast<const ucontext_t*>(pvContext);
        const auto sp = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
        // The reach is added on both sides because subtracting could wrap below zero. With sp at
        // 0x7FFD00010000, a fault at 0x7FFD0000FFF8 lies 8 bytes below and counts as a stack
        // overflow, while a null pointer is far outside and stays an access violation.
        if (address + kStackGuardReach >= sp && address <= sp + kStackGuardReach) return 0xC00000FD;
      }
      return 0xC0000005;
    }
    case SIGBUS: return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return static_cast<uint32_t>(nSignal);
      }
    case SIGILL: return (code == ILL_PRVOPC || code == ILL_PRVREG) ? 0xC0000096 : 0xC000001D;
    case SIGTRAP: return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
    default: return static_cast<uint32_t>(nSignal);
  }
}

const char* CrashReporter::GetExceptionName(uint32_t dwCode, int nSignal) {
  for (const ExceptionName& name : kExceptionNames)
    if (name.dwCode == dwCode) return name.pszName;
  // Reached for codes that are plain signal numbers: a SIGFPE sent by a process has code 8, which
  // the table lacks, so its name is "SIGFPE".
  const int index = SignalIndex(nSignal);
  return index >= 0 ? kSignalNames[index] : "UNKNOWN_SIGNAL";
}

CrashReporter::CrashReporter() {
  char path[CRASH_PATH_SIZE] = {};
  // readlink writes no terminator, so one byte is kept back for it. If it fails, the path stays
  // empty and the report is named ".crash" in the working directory.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) path[n] = '\0';
  Install(path);
}

CrashReporter::CrashReporter(const char* pszProgramPath) { Install(pszProgramPath ? pszProgramPath : ""); }

void CrashReporter::Install(const char* pszProgramPath) {
  // Report path: the last component's extension becomes ".crash" (appended when it has none,
  // so the program itself is never the report).
  AppendText(m_szReportPath, sizeof m_szReportPath, pszProgramPath);
  char* name = std::strrchr(m_szReportPath, '/');
  name = name ? name + 1 : m_szReportPath;
  // The search starts after the last slash, so a dot in a folder name is left alone:
  // "/opt/game.d/wq" gives "/opt/game.d/wq.crash".
  if (char* dot = std::strrchr(name, '.')) *dot = '\0';
  AppendText(m_szReportPath, sizeof m_szReportPath, ".crash");
  name = std::strrchr(m_szReportPath, '/');
  name = name ? name + 1 : m_szReportPath;

  // The fallback: the user's state folder, never a fixed system path.
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Relative values are passed over, as they would depend on the working directory. If neither
  // variable is usable, the fallback path stays empty and OpenReportFile makes one attempt only.
  if (state && state[0] == '/') {
    AppendText(m_szFallbackPath, sizeof m_szFallbackPath, state);
  } else if (home && home[0] == '/') {
    AppendText(m_szFallbackPath, sizeof m_szFallbackPath, home);
    AppendText(m_szFallbackPath, sizeof m_szFallbackPath, "/.local/state");
  }
  if (m_szFallbackPath[0]) {
    AppendText(m_szFallbackPath, sizeof m_szFallbackPath, "/WQ7/");
    AppendText(m_szFallbackPath, sizeof m_szFallbackPath, name);
  }

  const SystemOsText os = GetSystemOsText();
  std::string text = os.ProductName;
  for (const std::string* part : {&os.Version, &os.Build})
    if (!part->empty()) text += (text.empty() ? "" : " ") + *part;
  AppendText(m_szOsText, sizeof m_szOsText, text.c_str());

  // Shared by later reporters and kept until the process ends, since libbacktrace has no call that
  // frees a state.
  if (!g_pSymbols) g_pSymbols = backtrace_create_state(nullptr, 0, IgnoreError, nullptr);

  // A handler cannot run on an exhausted stack, so it gets its own block. sigaltstack applies to
  // the calling thread, here the one constructing the reporter. If this fails, the signals are
  // still handled on the normal stack.
  void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = kAltStackSize;
    if (sigaltstack(&alt, nullptr) == 0) {
      m_pAltStack = stack;
      m_nAltStackSize = kAltStackSize;
    } else {
      munmap(stack, kAltStackSize);
    }
  }

  m_pOuter = g_pActiveReporter;
  // Set before the handlers go in, because a signal may arrive as soon as the first of them is
  // installed and the handler looks the reporter up here.
  g_pActiveReporter = this;
  struct sigaction action {};
  action.sa_sigaction = ExceptionFilter;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 6; ++i) sigaction(kSignals[i], &action, &m_Previous[i]);
  g_bArmed = 1;
}

CrashReporter::~CrashReporter() {
  // The handlers go back first, so new signals no longer enter this reporter while its stack is
  // taken away.
  for (int i = 0; i < 6; ++i) sigaction(kSignals[i], &m_Previous[i], nullptr);
  if (g_pActiveReporter == this) g_pActiveReporter = m_pOuter;
  if (m_pAltStack) {
    stack_t current{};
    // The kernel must stop using the block before it is unmapped. An alternate stack installed by
    // someone else since then is left in place.
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_pAltStack) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    munmap(m_pAltStack, m_nAltStackSize);
  }
}

void CrashReporter::PassOn(int nSignal, const siginfo_t* pInfo) {
  const int index = SignalIndex(nSignal);
  struct sigaction previous {};
  previous.sa_handler = SIG_DFL;
  // The first handler down the chain of reporters that is not a reporter's own.
  for (const CrashReporter* reporter = g_pActiveReporter; reporter && index >= 0; reporter = reporter->m_pOuter) {
    const struct sigaction& kept = reporter->m_Previous[index];
    // An inner reporter has saved the outer one's ExceptionFilter. Restoring that would lead
    // straight back here, so the walk goes on to what the outer reporter saved.
    if ((kept.sa_flags & SA_SIGINFO) && kept.sa_sigaction == ExceptionFilter) continue;
    previous = kept;
    break;
  }
  sigaction(nSignal, &previous, nullptr);
  // A processor fault comes back by itself when the handler returns, with its own information
  // for the next handler; SIGTRAP stops after its instruction and a sent signal never returns.
  if (pInfo && pInfo->si_code > 0 && nSignal != SIGTRAP && nSignal != SIGABRT) return;
  // The signal stays blocked while its own handler runs, so it is delivered after ExceptionFilter
  // returns, to the action set above.
  raise(nSignal);
}

int CrashReporter::OpenReportFile() {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = open(m_szReportPath, kFlags, 0644);
  if (fd >= 0 || !m_szFallbackPath[0]) return fd;
  // Make the state folder one component at a time.
  char folder[CRASH_PATH_SIZE];
  // Starting at 1 leaves out the root slash. For "/a/WQ7/x.crash" this makes "/a" and then
  // "/a/WQ7". Results are ignored because mkdir fails on folders that exist already; a real
  // failure shows in the open below.
  for (size_t i = 1; m_szFallbackPath[i]; ++i) {
    if (m_szFallbackPath[i] != '/') continue;
    std::memcpy(folder, m_szFallbackPath, i);
    folder[i] = '\0';
    mkdir(folder, 0700);
  }
  return open(m_szFallbackPath, kFlags, 0600);
}

void CrashReporter::ExceptionFilter(int nSignal, siginfo_t* pInfo, void* pvContext) {
  CrashReporter* reporter = g_pActiveReporter;
  // exchange reads and clears the flag in one step, so of two threads that crash together only one
  // writes the report.
  if (!reporter || !g_bArmed.exchange(0)) {
    PassOn(nSignal, pInfo);
    return;
  }
  // Runs inside the signal handler, so an override is limited to async-signal-safe calls too.
  reporter->OnCrash();
  const int fd = reporter->OpenReportFile();
  if (fd >= 0) {
    reporter->WriteCrashReport(fd, nSignal, pInfo, pvContext);
    fsync(fd);  // written through before the process dies
    close(fd);
  }
  // Also reached when no file could be opened, so the earlier signal action gets its turn either
  // way.
  PassOn(nSignal, pInfo);
}

void CrashReporter::WriteCrashReport(int fd, int nSignal, const siginfo_t* pInfo, const void* pvContext) {
  // Each piece goes to fd at once with no buffer in between, so if a later step fails, the text
  // before it is already in the file.
  const ReportFile report{fd};
  report.Text("Game crash report");
  report.Text("\r\n*********************************************************\r\n\r\n");
  report.Text("System details:\r\n");
  report.Text("---------------\r\n\r\nOperating System:      ");
  if (m_szOsText[0]) {
    report.Text(m_szOsText);
    report.Text("\r\n");
  } else {
    report.Text("Could not get operation system version\r\n");
  }
  report.Text("\r\nMemory Information:    ");
  WriteMemoryText(report);
  report.Text("\r\nException Details:\r\n------------------\r\n\r\nException code: ");
  const uint32_t code = GetExceptionCode(nSignal, pInfo, pvContext);
  report.Hex(code, 8);
  report.Text(" ");
  report.Text(GetExceptionName(code, nSignal));
  if (g_pSymbols) WriteCallStack(report, FaultPc(pvContext));
}
