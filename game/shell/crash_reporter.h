// CrashReporter: the first static object of the game (static_objects.cpp). From its
// construction until exit it catches the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGABRT) on an alternate signal stack, so a stack overflow is reported too, and
// writes one text report per run: system, memory, the signal as an exception code and name,
// and the call stack with function names, offsets, and files and lines where debug information
// has them. Then it puts back the handler that was there before and raises the signal again,
// so the system's own handling (a core dump, the parent's wait status) follows.
//
// The report goes beside the program, named like it with the extension ".crash" (replacing the
// last component's extension, or appended when it has none), replacing an older report; when
// that cannot be written, into $XDG_STATE_HOME/WQ7/ (default ~/.local/state/WQ7/). Everything
// the handler needs (paths, the OS text, the symbol reader) is made at construction: the
// handler itself makes only async-signal-safe calls. The destructor restores the handlers that
// were installed before. One reporter is active at a time (the latest constructed).
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

constexpr int CRASH_PATH_SIZE = 2048;
constexpr int CRASH_OS_TEXT_SIZE = 200;

class CrashReporter {
 public:
  CrashReporter();
  // Reports as if the program were at pszProgramPath (tests).
  explicit CrashReporter(const char* pszProgramPath);
  virtual ~CrashReporter();
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;

  const char* GetReportPath() const { return m_szReportPath; }
  const char* GetFallbackPath() const { return m_szFallbackPath; }

  // Exception code (as Windows numbers it) and name of a fatal signal; a signal without such a
  // code gives its own number and name ("SIGABRT"). pvContext is the handler's ucontext (null:
  // no stack-overflow check).
  static uint32_t GetExceptionCode(int nSignal, const siginfo_t* pInfo, const void* pvContext);
  static const char* GetExceptionName(uint32_t dwCode, int nSignal);

 protected:
  // Called once, right after the first fatal signal disarmed the reporter.
  virtual void OnCrash() {}

 private:
  static void ExceptionFilter(int nSignal, siginfo_t* pInfo, void* pvContext);
  static void PassOn(int nSignal, const siginfo_t* pInfo);
  void Install(const char* pszProgramPath);
  void WriteCrashReport(int fd, int nSignal, const siginfo_t* pInfo, const void* pvContext);
  int OpenReportFile();

  char m_szReportPath[CRASH_PATH_SIZE] = {};
  char m_szFallbackPath[CRASH_PATH_SIZE] = {};  // "" when no state folder is known
  char m_szOsText[CRASH_OS_TEXT_SIZE] = {};     // "" when the version cannot be read
  struct sigaction m_Previous[6] = {};
  void* m_pAltStack = nullptr;
  size_t m_nAltStackSize = 0;
  CrashReporter* m_pOuter = nullptr;  // the reporter active before this one
};

// Async-signal-safe number formatting of the report: upper-case hexadecimal padded with zeros
// to width (0: no padding) and signed decimal; each writes a terminated text into buffer
// (at least 24 bytes) and returns its length.
int FormatReportHex(char* buffer, uint64_t value, int width);
int FormatReportDecimal(char* buffer, int64_t value);
