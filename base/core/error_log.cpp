/*
 * Formats diagnostics into a log line or into the single global report buffer, and ends the
 * program through one exit path. That path writes its log line first, then stores the message,
 * then runs the window hook, and last throws or exits. The log switch, the report buffer, the hook
 * and the throw flag are plain globals without locking.
 */
#include "base/core/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/win_path.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
#include "platform/win32/win_time.h"

int g_MemoryCheck = 0;
char g_ReportMessage[kReportMessageSize] = {};

namespace {

ExitGameWindowHook g_pfnExitGameWindowHook = nullptr;
bool g_bExitGameThrows = false;

void AppendLogLine(const char* message) {
  // The platform's date, so a replayed run stamps the date it was recorded on.
  SYSTEMTIME local{};
  GetLocalTime(&local);
  FILE* file = Win32Fopen("Error.log", "a+");
  // When the file can't be opened, the line still reaches the debugger output.
  if (file) {
    std::fprintf(file, "%d %02d/%02d %02d:%02d:%02d ", local.wYear, local.wMonth, local.wDay, local.wHour,
                 local.wMinute, local.wSecond);
    std::fputs(message, file);
    std::fputc('\n', file);
    std::fclose(file);
  }
  // The debugger output takes at most 1023 characters.
  char debugText[1024];
  std::snprintf(debugText, sizeof debugText, "%s", message);
  OutputDebugStringA(debugText);
}

// Returns a pointer into path, not a copy. Only backslashes separate: "src\a.cpp" gives "a.cpp",
// while "src/a.cpp" comes back whole.
const char* FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

void WriteErrorLog(const char* format, ...) {
  if (!g_MemoryCheck) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The measuring pass uses up its argument list, so it runs on a copy and args stays fresh for
  // the real pass.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The extra byte is the terminator, which lands on the string's own closing null.
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  AppendLogLine(message.c_str());
}

void SetFileErrorMessage(int code, const char* name) {
  static const char* const kFormats[] = {"%s",
                                         "%s file open failed",
                                         "%s file read failed",
                                         "%s file write failed",
                                         "%s memory failed",
                                         "Map number #%s failed",
                                         "%s file format error"};
  if (code == FILE_ERROR_CLEAR) {
    g_ReportMessage[0] = '\0';
    return;
  }
  // Keeps the index within the seven formats, 0 to 6.
  if (code < 0 || code > FILE_ERROR_FORMAT) return;
  std::snprintf(g_ReportMessage, sizeof g_ReportMessage, kFormats[code], name ? name : "");
}

void FormatReportMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // No argument may point into g_ReportMessage, since source and target would overlap.
  std::vsnprintf(g_ReportMessage, sizeof g_ReportMessage, format, args);
  va_end(args);
}

int HasReportMessage() { return g_ReportMessage[0] != '\0' ? 1 : 0; }

void ShowReportMessage() {
  if (!HasReportMessage()) return;
  MessageBoxA(nullptr, g_ReportMessage, "Report", MB_OK);
}

void ExitGameReport(const char* file, int line, const char* message, int code) {
  std::string fileName;
  if (file) {
    fileName = FileNameOf(file);
    const int remembered = g_MemoryCheck;
    // Forces the switch on for this one line; the caller's setting returns right after.
    g_MemoryCheck = 1;
    WriteErrorLog("[ExitGame Report]  [File]:%s [Line]:%d [Msg]:%s", fileName.c_str(), line, message ? message : "");
    g_MemoryCheck = remembered;
  }
  // Must precede the hook, which leads to the report being shown. Code 1 with "a.dat" stores
  // "a.dat file open failed"; an empty message keeps whatever was pending.
  if (message && message[0]) SetFileErrorMessage(code, message);
  if (g_pfnExitGameWindowHook) g_pfnExitGameWindowHook();
  if (g_bExitGameThrows) {
    char report[kReportMessageSize + 512];
    std::snprintf(report, sizeof report, "[ExitGame Report]  [File]:%s [Line]:%d [Msg]:%s", fileName.c_str(), line,
                  message ? message : "");
    throw ExitGameException(report, fileName, line, message ? message : "", code);
  }
  // The player's quit comes here without a file and a message and ends with success; a fatal
  // error ends with a failure status.
  const bool bPlayerQuit = !file && !(message && message[0]);
  // Runs exit handlers and static destructors, but doesn't unwind the callers' locals.
  std::exit(bPlayerQuit ? 0 : 1);
}

void ExitGame(const char* file, int line, const char* message) { ExitGameReport(file, line, message, 0); }

void SetExitGameWindowHook(ExitGameWindowHook hook) { g_pfnExitGameWindowHook = hook; }

void SetExitGameThrows(bool on) { g_bExitGameThrows = on; }
