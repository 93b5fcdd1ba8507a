#include "launcher/util/launcher_log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>

#include "launcher/util/local_file.h"
#include "launcher/util/text_util.h"

namespace {

constexpr int kMaxLogText = 1024;
constexpr size_t kDebugRingLimit = 100;  // more than this many held: drop the oldest first

FILE* g_pSocketLogFile = nullptr;
bool g_bStdioLogUsed = false;
std::deque<std::string> g_DebugRing;

std::string FormatLogText(const char* format, va_list args) {
  char text[kMaxLogText + 1];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return std::string();
  return std::string(text);
}

}  // namespace

void SocketLog(const char* format, ...) {
  if (g_pSocketLogFile == nullptr) {
    g_pSocketLogFile = LauncherFopen("hSocketLog.txt", "wb");
    if (g_pSocketLogFile == nullptr) return;
  }
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatLogText(format, args);
  va_end(args);
  for (char c : text) {
    if (c == '\n') std::fputc('\r', g_pSocketLogFile);
    std::fputc(c, g_pSocketLogFile);
  }
  std::fflush(g_pSocketLogFile);
}

int StdioLog(const char* format, ...) {
  FILE* file = LauncherFopen("hStdioLog.txt", g_bStdioLogUsed ? "ab" : "wb");
  if (file == nullptr) return 0;
  g_bStdioLogUsed = true;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    std::string text = FormatLogText(format, args);
    va_end(args);
    std::fwrite(text.data(), 1, text.size(), file);
  }
  return std::fclose(file);
}

void DebugLog(bool dump, const char* format, ...) {
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    std::string text = FormatLogText(format, args);
    va_end(args);
    if (!text.empty()) {
      if (g_DebugRing.size() > kDebugRingLimit) g_DebugRing.pop_front();
      g_DebugRing.push_back(std::move(text));
    }
  }
  if (!dump) return;
  FILE* file = OpenWithFolders("hDbqLog.txt", "wb");
  if (file == nullptr) return;
  int index = 0;
  for (const std::string& text : g_DebugRing) std::fprintf(file, "%3d : %s", index++, text.c_str());
  std::fclose(file);
  g_DebugRing.clear();
}

int DebugLogCount() { return static_cast<int>(g_DebugRing.size()); }

void ResetLauncherLogs() {
  if (g_pSocketLogFile != nullptr) std::fclose(g_pSocketLogFile);
  g_pSocketLogFile = nullptr;
  g_bStdioLogUsed = false;
  g_DebugRing.clear();
}
