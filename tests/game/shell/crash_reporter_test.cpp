/*
 * Faults a child program on purpose and checks the signal it dies by and the report file it
 * leaves, then calls the path, signal-code and number helpers directly in this process. The fault
 * tests go through RunCrashChild, since a fatal signal raised here would end the test program
 * itself. The child gets a copy of this process's environment, so SetStateHome has to run before
 * the child starts. The fixture supplies a temporary folder for the program files and reports, and
 * removes XDG_STATE_HOME after a test that set it.
 */
#include "game/shell/crash_reporter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::TempDir;

// Runs the child program with a fault and a program path; the signal that ended it, or 0 when
// it exited. Sanitizers leave the fatal signals to the reporter in the child.
int RunCrashChild(const char* fault, const std::string& program) {
  // Options in this variable are separated by colons and a later one wins, so an inherited
  // handle_segv=1 is overridden while unrelated inherited options stay in force.
  std::string asan = "ASAN_OPTIONS=";
  if (const char* old = std::getenv("ASAN_OPTIONS")) asan += std::string(old) + ":";
  asan += "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
  std::vector<char*> env;
  // The 13 characters compared include the equals sign. Dropping the inherited entry leaves the
  // child a single ASAN_OPTIONS, the one added below.
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) env.push_back(*entry);
  env.push_back(asan.data());
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>(WQ7_CRASH_CHILD_EXE), const_cast<char*>(fault), const_cast<char*>(program.c_str()),
                  nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    execve(argv[0], argv, env.data());
    // Reached when execve fails; _exit leaves the exit handlers and output buffers copied from the
    // parent alone. The parent then returns 0, which matches none of the expected signals.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class CrashReporterTest : public ::testing::Test {
 protected:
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
    int signal;
    const char* code;
    const char* function;
    bool first;  // the faulting function is the stack's first line
  };
  const Case cases[] = {
      {"null", SIGSEGV, "C0000005 ACCESS_VIOLATION", "CrashTestWriteNull+", true},
      {"divide", SIGFPE, "C0000094 INT_DIVIDE_BY_ZERO", "CrashTestDivide+", true},
      {"abort", SIGABRT, "00000006 SIGABRT", "CrashTestAbort+", false},
      {"recursion", SIGSEGV, "C00000FD STACK_OVERFLOW", "CrashTestRecurse+", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Half the programs have no extension: the report is named beside it, never over it.
    const std::string program = std::string(c.name) + (c.signal == SIGSEGV ? "" : ".exe");
    m_Dir.Write(program, "program bytes");
    EXPECT_EQ(RunCrashChild(c.name, (m_Dir / program).string()), c.signal);
    EXPECT_EQ(m_Dir.Read(program), "program bytes");
    // Both naming styles lead here: "null" gives null.crash, and "divide.exe" loses its extension
    // and gives divide.crash.
    const std::string report = m_Dir.Read(std::string(c.name) + ".crash");
    EXPECT_EQ(report.rfind("Game crash report\r\n*********************************************************\r\n\r\n"
                           "System details:\r\n---------------\r\n\r\nOperating System:      ",
                           0),
              0u);
    EXPECT_NE(report.find("\r\n\r\nMemory Information:    \r\n\t\tMemory Used "), std::string::npos);
    EXPECT_NE(report.find("KB \r\n\t\tWorking Set Min: "), std::string::npos);
    // Code, blank lines and stack heading are searched as one string, so a match also proves that
    // nothing stands between them.
    const std::string code = std::string("\r\nException Details:\r\n------------------\r\n\r\nException code: ") +
                             c.code + "\r\n\r\nCall stack:\r\n-----------\r\n\r\n";
    const size_t stack = report.find(code);
    ASSERT_NE(stack, std::string::npos) << report;
    const size_t frame = report.find(c.function, stack);
    ASSERT_NE(frame, std::string::npos) << report;
    // The first frame must begin where the heading ends, at stack + code.size(). The abort case
    // only asks for its function somewhere below the heading.
    if (c.first) {
      EXPECT_EQ(frame, stack + code.size()) << report;
      // Debug information gives the source line of the faulting frame.
      const std::string line = report.substr(frame, report.find("\r\n", frame) - frame);
      EXPECT_NE(line.find("  "), std::string::npos) << line;
      EXPECT_NE(line.find("crash_child.cpp line "), std::string::npos) << line;
    }
  }
}

// The file written beforehand makes a lost report visible: a reporter that emptied the old file
// before failing again would leave something other than "old report".
TEST_F(CrashReporterTest, ASecondFaultWhileReportingLeavesTheOldReport) {
  const std::string program = (m_Dir / "WQ7Zv").string();
  m_Dir.Write("WQ7Zv.crash", "old report");
  EXPECT_EQ(RunCrashChild("second", program), SIGSEGV);
  EXPECT_EQ(m_Dir.Read("WQ7Zv.crash"), "old report");
}

TEST_F(CrashReporterTest, UnwritableProgramFolderSendsTheReportToTheStateFolder) {
  SetStateHome((m_Dir / "state").string());
  // Root may write anywhere: a folder in the report's place and a missing program folder
  // stop it as well.
  m_Dir.Write("blocked/WQ7Zv.crash/keep", "");
  for (const char* program : {"blocked/WQ7Zv", "missing/WQ7Zv.exe"}) {
    SCOPED_TRACE(program);
    // Both programs share this fallback path, so the first round's report must go or it could
    // satisfy the second round's check. In the first round there is no file yet, and remove just
    // returns false.
    std::filesystem::remove(m_Dir / "state/WQ7/WQ7Zv.crash");
    EXPECT_EQ(RunCrashChild("null", (m_Dir / program).string()), SIGSEGV);
    EXPECT_EQ(m_Dir.Read("state/WQ7/WQ7Zv.crash").rfind("Game crash report", 0), 0u);
  }
}

TEST_F(CrashReporterTest, ReportPathReplacesOnlyTheLastComponentsExtension) {
  struct Case {
    const char* program;
    const char* report;
  };
  // Only a dot after the last slash counts: v1.2 stays whole, while WQ7.a.b loses just its .b.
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
    // A null new action makes sigaction only read the handler in force, so looking does not
    // disturb what the destructor has to put back.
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
  // SIGABRT has no mapped code: its own number 6 passes through, and the name comes from the
  // signal. An SI_USER fault, sent by a process rather than raised by an access, still counts as
  // ACCESS_VIOLATION.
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
  // The width is a minimum: 5 at width 4 is padded to 0005, but 0x12345 at width 4 keeps its five
  // digits.
  for (const Hex c : {Hex{0xC0000005, 8, "C0000005"}, Hex{0x1F, 0, "1F"}, Hex{0, 0, "0"}, Hex{5, 4, "0005"},
                      Hex{0x12345, 4, "12345"}, Hex{UINT64_MAX, 0, "FFFFFFFFFFFFFFFF"}}) {
    EXPECT_EQ(FormatReportHex(buffer, c.value, c.width), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  // INT64_MIN has no positive counterpart in 64 bits, so a conversion that simply negates the
  // value would overflow here.
  FormatReportDecimal(buffer, INT64_MIN);
  EXPECT_STREQ(buffer, "-9223372036854775808");
  FormatReportDecimal(buffer, 0);
  EXPECT_STREQ(buffer, "0");
  FormatReportDecimal(buffer, 4096);
  EXPECT_STREQ(buffer, "4096");
}

}  // namespace
