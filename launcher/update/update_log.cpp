/*
 * Formats each message into a local buffer, then opens the log on first use and writes under one
 * mutex, so lines from different threads do not mix.
 */
#include "launcher/update/update_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "launcher/util/local_file.h"

namespace {

std::mutex g_LogMutex;
FILE* g_pLogFile = nullptr;
bool g_bLogUsed = false;

}  // namespace

void UpdateLog(const char* format, ...) {
  if (format == nullptr) return;
  char line[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_LogMutex);
  if (!g_bLogUsed) {
    // Set before opening, so a failed open is not retried and later messages are dropped.
    g_bLogUsed = true;
    g_pLogFile = LauncherFopen("hUpdateLog.txt", "wb");
  }
  if (g_pLogFile == nullptr) return;
  std::fputs(line, g_pLogFile);
  std::fflush(g_pLogFile);
}

void ResetUpdateLog() {
  std::lock_guard<std::mutex> lock(g_LogMutex);
  if (g_pLogFile != nullptr) std::fclose(g_pLogFile);
  g_pLogFile = nullptr;
  g_bLogUsed = false;
}
