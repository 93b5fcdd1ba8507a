#include "game/shell/crash_reporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

// The faults, each in a function of its own that the report's stack must name. Sanitizers are
// off in them so that the processor, not a sanitizer, raises the signal.
extern "C" {
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestWriteNull() {
  int* volatile target = nullptr;
  *target = 1;
}
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestDivide() {
  volatile int dividend = 7, zero = 0;
  volatile int result = dividend / zero;
  (void)result;
}
__attribute__((noinline)) void CrashTestAbort() { std::abort(); }
__attribute__((noinline, no_sanitize("address", "undefined"))) int CrashTestRecurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return CrashTestRecurse(depth + 1) + pad[0];
}
}

namespace {

using wq7::test::TempDir;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

// A reporter whose crash hook faults again.
class FaultingReporter : public CrashReporter {
 public:
  using CrashReporter::CrashReporter;

 protected:
  void OnCrash() override { CrashTestWriteNull(); }
};

// The child's part of a crash test: the system's handling in place of any sanitizer's, then a
// reporter for the given program path, then the fault.
template <class Reporter = CrashReporter>
void CrashAs(const std::string& program, void (*fault)()) {
  for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
  new Reporter(program.c_str());
  fault();
}

void Recurse() { CrashTestRecurse(1); }

class CrashReporterTest : public ::testing::Test {
 protected:
  CrashReporterTest() { GTEST_FLAG_SET(death_test_style, "fast"); }
  ~CrashReporterTest() override {
    if (m_bStateSet) unsetenv("XDG_STATE_HOME");
  }
  void SetStateHome(const std::string& path) {
    setenv("XDG_STATE_HOME", path.c_str(), 1);
    m_bStateSet = true;
  }
  TempDir m_Dir;
  bool m_bStateSet = false;
};

TEST_F(CrashReporterTest, FaultsLeaveAReportAndDieByTheirSignal) {
  struct Case {
    const char* name;
    void (*fault)();
    int signal;
    const char* code;
    const char* function;
    bool first;  // the faulting function is the stack's first line
  };
  const Case cases[] = {
      {"null", CrashTestWriteNull, SIGSEGV, "C0000005 ACCESS_VIOLATION", "CrashTestWriteNull+", true},
      {"divide", CrashTestDivide, SIGFPE, "C0000094 INT_DIVIDE_BY_ZERO", "CrashTestDivide+", true},
      {"abort", CrashTestAbort, SIGABRT, "00000006 SIGABRT", "CrashTestAbort+", false},
      {"recursion", Recurse, SIGSEGV, "C00000FD STACK_OVERFLOW", "CrashTestRecurse+", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = (m_Dir / c.name).string() + ".exe";
    EXPECT_EXIT(CrashAs(program, c.fault), ::testing::KilledBySignal(c.signal), "");
    const std::string report = m_Dir.Read(std::string(c.name) + ".crash");
    EXPECT_EQ(report.rfind("Game crash report\r\n*********************************************************\r\n\r\n"
                           "System details:\r\n---------------\r\n\r\nOperating System:      ",
                           0),
              0u);
    EXPECT_NE(report.find("\r\n\r\nMemory Information:    \r\n\t\tMemory Used "), std::string::npos);
    EXPECT_NE(report.find("KB \r\n\t\tWorking Set Min: "), std::string::npos);
    const std::string code = std::string("\r\nException Details:\r\n------------------\r\n\r\nException code: ") +
                             c.code + "\r\n\r\nCall stack:\r\n-----------\r\n\r\n";
    const size_t stack = report.find(code);
    ASSERT_NE(stack, std::string::npos) << report;
    const size_t frame = report.find(c.function, stack);
    ASSERT_NE(frame, std::string::npos) << report;
    if (c.first) {
      EXPECT_EQ(frame, stack + code.size()) << report;
      // Debug information gives the source line of the faulting frame.
      const std::string line = report.substr(frame, report.find("\r\n", frame) - frame);
      EXPECT_NE(line.find("  "), std::string::npos) << line;
      EXPECT_NE(line.find("crash_reporter_test.cpp line "), std::string::npos) << line;
    }
  }
}

TEST_F(CrashReporterTest, ASecondFaultWhileReportingLeavesTheOldReport) {
  const std::string program = (m_Dir / "WQ7Zv").string();
  m_Dir.Write("WQ7Zv.crash", "old report");
  EXPECT_EXIT(CrashAs<FaultingReporter>(program, CrashTestAbort), ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(m_Dir.Read("WQ7Zv.crash"), "old report");
}

TEST_F(CrashReporterTest, UnwritableProgramFolderSendsTheReportToTheStateFolder) {
  SetStateHome((m_Dir / "state").string());
  // Root may write anywhere: a folder in the report's place and a missing program folder
  // stop it as well.
  m_Dir.Write("blocked/WQ7Zv.crash/keep", "");
  for (const char* program : {"blocked/WQ7Zv", "missing/WQ7Zv.exe"}) {
    SCOPED_TRACE(program);
    std::filesystem::remove(m_Dir / "state/WQ7/WQ7Zv.crash");
    EXPECT_EXIT(CrashAs((m_Dir / program).string(), CrashTestWriteNull), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(m_Dir.Read("state/WQ7/WQ7Zv.crash").rfind("Game crash report", 0), 0u);
  }
}

TEST_F(CrashReporterTest, ProgramWithoutExtensionKeepsItsBytes) {
  m_Dir.Write("WQ7Zv", "program bytes");
  EXPECT_EXIT(CrashAs((m_Dir / "WQ7Zv").string(), CrashTestWriteNull), ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(m_Dir.Read("WQ7Zv"), "program bytes");
  EXPECT_EQ(m_Dir.Read("WQ7Zv.crash").rfind("Game crash report", 0), 0u);
}

TEST_F(CrashReporterTest, ReportPathReplacesOnlyTheLastComponentsExtension) {
  struct Case {
    const char* program;
    const char* report;
  };
  for (const Case c : {Case{"/games/WQ7Zv", "/games/WQ7Zv.crash"}, Case{"/games/WQ7.exe", "/games/WQ7.crash"},
                       Case{"/games/v1.2/WQ7Zv", "/games/v1.2/WQ7Zv.crash"}, Case{"WQ7.a.b", "WQ7.a.crash"}}) {
    CrashReporter reporter(c.program);
    EXPECT_STREQ(reporter.GetReportPath(), c.report);
  }
  SetStateHome("/state");
  EXPECT_STREQ(CrashReporter("/games/WQ7.exe").GetFallbackPath(), "/state/WQ7/WQ7.crash");
  SetStateHome("relative");  // not absolute: the default under the home folder
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty() && home[0] == '/') {
    EXPECT_EQ(CrashReporter("/g/WQ7Zv").GetFallbackPath(), home + "/.local/state/WQ7/WQ7Zv.crash");
  }
}

void CountTrap(int) {}

TEST_F(CrashReporterTest, DestructorPutsBackThePreviousHandlers) {
  struct sigaction mine {}, saved {}, seen {};
  mine.sa_handler = CountTrap;
  sigaction(SIGTRAP, &mine, &saved);
  {
    CrashReporter reporter("/games/WQ7Zv");
    sigaction(SIGTRAP, nullptr, &seen);
    EXPECT_NE(seen.sa_handler, CountTrap);
  }
  sigaction(SIGTRAP, nullptr, &seen);
  EXPECT_EQ(seen.sa_handler, CountTrap);
  sigaction(SIGTRAP, &saved, nullptr);
}

TEST(CrashReporterCodes, SignalsMapOntoExceptionCodesAndNames) {
  struct Case {
    int signal, code;
    uint32_t exception;
    const char* name;
  };
  for (const Case c : {Case{SIGSEGV, SEGV_MAPERR, 0xC0000005, "ACCESS_VIOLATION"},
                       Case{SIGBUS, BUS_ADRALN, 0x80000002, "DATATYPE_MISALIGNMENT"},
                       Case{SIGBUS, BUS_ADRERR, 0xC0000006, "IN_PAGE_ERROR"},
                       Case{SIGFPE, FPE_INTDIV, 0xC0000094, "INT_DIVIDE_BY_ZERO"},
                       Case{SIGFPE, FPE_INTOVF, 0xC0000095, "INT_OVERFLOW"},
                       Case{SIGFPE, FPE_FLTDIV, 0xC000008E, "FLT_DIVIDE_BY_ZERO"},
                       Case{SIGFPE, FPE_FLTINV, 0xC0000090, "FLT_INVALID_OPERATION"},
                       Case{SIGFPE, FPE_FLTSUB, 0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
                       Case{SIGILL, ILL_ILLOPC, 0xC000001D, "ILLEGAL_INSTRUCTION"},
                       Case{SIGILL, ILL_PRVOPC, 0xC0000096, "PRIV_INSTRUCTION"},
                       Case{SIGTRAP, TRAP_BRKPT, 0x80000003, "BREAKPOINT"},
                       Case{SIGTRAP, TRAP_TRACE, 0x80000004, "SINGLE_STEP"},
                       Case{SIGABRT, SI_TKILL, 6, "SIGABRT"}, Case{SIGSEGV, SI_USER, 0xC0000005, "ACCESS_VIOLATION"}}) {
    SCOPED_TRACE(c.name);
    siginfo_t info{};
    info.si_signo = c.signal;
    info.si_code = c.code;
    const uint32_t exception = CrashReporter::GetExceptionCode(c.signal, &info, nullptr);
    EXPECT_EQ(exception, c.exception);
    EXPECT_STREQ(CrashReporter::GetExceptionName(exception, c.signal), c.name);
  }
}

TEST(CrashReporterNumbers, HexAndDecimalByHand) {
  char buffer[24];
  struct Hex {
    uint64_t value;
    int width;
    const char* text;
  };
  for (const Hex c : {Hex{0xC0000005, 8, "C0000005"}, Hex{0x1F, 0, "1F"}, Hex{0, 0, "0"}, Hex{5, 4, "0005"},
                      Hex{0x12345, 4, "12345"}, Hex{UINT64_MAX, 0, "FFFFFFFFFFFFFFFF"}}) {
    EXPECT_EQ(FormatReportHex(buffer, c.value, c.width), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  FormatReportDecimal(buffer, INT64_MIN);
  EXPECT_STREQ(buffer, "-9223372036854775808");
  FormatReportDecimal(buffer, 0);
  EXPECT_STREQ(buffer, "0");
  FormatReportDecimal(buffer, 4096);
  EXPECT_STREQ(buffer, "4096");
}

}  // namespace
