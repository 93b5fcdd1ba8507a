// The diagnostic floor of the game: the time-stamped "Error.log", the pending report message
// shown in the "Report" box, and the fatal exit report through which every subsystem ends the
// program. Tests intercept the fatal exit report: it then throws ExitGameException instead of
// ending the process. Single thread.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/win32/win_types.h"

// Gates the error log and the allocation tracker (0 or 1).
extern int g_MemoryCheck;
// The pending report message; empty when nothing is pending.
constexpr int kReportMessageSize = 1024;
extern char g_ReportMessage[kReportMessageSize];

// Codes of SetFileErrorMessage.
enum FileErrorCode {
  FILE_ERROR_TEXT = 0,     // the name text itself
  FILE_ERROR_OPEN = 1,     // "%s file open failed"
  FILE_ERROR_READ = 2,     // "%s file read failed"
  FILE_ERROR_WRITE = 3,    // "%s file write failed"
  FILE_ERROR_MEMORY = 4,   // "%s memory failed"
  FILE_ERROR_MAP = 5,      // "Map number #%s failed"
  FILE_ERROR_FORMAT = 6,   // "%s file format error"
  FILE_ERROR_CLEAR = 7,    // clears the message
};

// Appends "YYYY MM/DD hh:mm:ss <message>\n" to "Error.log" (opened and closed per line) and
// sends the message to the debugger output; nothing at all while g_MemoryCheck is 0.
void WriteErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sets g_ReportMessage from a code of FileErrorCode; other codes leave it unchanged.
void SetFileErrorMessage(int code, const char* name);
// Formats g_ReportMessage (cut at 1023 characters).
void FormatReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// 1 when a report message is pending.
int HasReportMessage();
// Shows the pending message in a "Report" box without owner; the message stays pending.
void ShowReportMessage();

// Writes "[ExitGame Report]  [File]:%s [Line]:%d [Msg]:%s" to the error log whatever
// g_MemoryCheck says (only the file name after the last backslash), stores a non-empty
// message through SetFileErrorMessage(code, message), destroys the main window through the
// window hook (whose destruction handling shows the report), and ends the process: with exit
// status 0 without a file and a message (the player's quit), else with 1, so that a fatal
// error never reports success. Never returns.
[[noreturn]] void ExitGameReport(const char* file, int line, const char* message, int code);
// ExitGameReport with code 0.
[[noreturn]] void ExitGame(const char* file, int line, const char* message);

// The one narrow hook through which the fatal exit report destroys the main window: the
// window layer sets a function that destroys the window the 2D screen layer recorded (and
// does nothing when there is none). Null (the default) destroys nothing.
using ExitGameWindowHook = void (*)();
void SetExitGameWindowHook(ExitGameWindowHook hook);

// What ExitGameReport throws while tests intercept it. what() is the report line without
// time stamp; the fields hold what the caller passed (file reduced to its name).
class ExitGameException : public std::runtime_error {
 public:
  ExitGameException(const std::string& report, std::string file, int line, std::string message, int code)
      : std::runtime_error(report), m_File(std::move(file)), m_nLine(line), m_Message(std::move(message)),
        m_nCode(code) {}
  const std::string& File() const { return m_File; }
  int Line() const { return m_nLine; }
  const std::string& Message() const { return m_Message; }
  int Code() const { return m_nCode; }

 private:
  std::string m_File;
  int m_nLine;
  std::string m_Message;
  int m_nCode;
};

// While on, ExitGameReport throws ExitGameException after its log line, message and window
// hook, instead of ending the process. For tests only.
void SetExitGameThrows(bool on);
