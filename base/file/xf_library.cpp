/*
 * Supplies the pack file code with logging, checked allocation and path cutting. XF_StartLog sets
 * the switch and the log's name, two globals that AppendToLog tests before it writes, so messages
 * sent earlier are dropped. The allocation wrappers report through the same log, and the path
 * helpers work only on the caller's buffers.
 */
#include "base/file/xf_library.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"

namespace {

bool g_bXfLogOn = false;
char g_szXfLogName[MAX_PATH] = {};

void AppendToLog(const char* format, va_list args) {
  if (!g_bXfLogOn || !g_szXfLogName[0]) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  // The file is opened and closed for each message, so no stream is held between calls and the
  // text is handed over at once.
  if (FILE* file = Win32Fopen(g_szXfLogName, "a+")) {
    std::fputs(text, file);
    std::fclose(file);
  }
}

void CopyOut(char* out, const char* begin, std::size_t length) {
  // Cuts to MAX_PATH - 1 characters, leaving a byte for the text end.
  if (length >= MAX_PATH) length = MAX_PATH - 1;
  std::memcpy(out, begin, length);
  out[length] = '\0';
}

}  // namespace

void* SYS_SafeMalloc(std::size_t size) {
  // malloc(0) may return null, which would look like a lack of memory; one byte avoids that.
  void* block = std::malloc(size ? size : 1);
  if (!block) XF_LogError("SYS_SafeMalloc: Out of memory on %zu bytes", size);
  return block;
}

void SYS_SafeFree(void** pointer) {
  if (!pointer || !*pointer) {
    XF_LogError("SYS_SafeFree: Attempt to free null ptr");
    return;
  }
  std::free(*pointer);
  *pointer = nullptr;
}

void XF_StartLog(bool on) {
  g_bXfLogOn = on;
  SYSTEMTIME utc{};
  GetSystemTime(&utc);  // the platform's clock: a replayed run names the log by its recorded date
  // The log's clock is UTC with 8 hours added to the hour, without carry into the next day.
  const int year = utc.wYear, month = utc.wMonth, day = utc.wDay, hour = utc.wHour + 8;
  // At 20:05 UTC the hour part reads 28 and the day stays the same.
  std::snprintf(g_szXfLogName, sizeof g_szXfLogName, "XFLog_%d-%d-%d-%d-%d-%d.log", year, month, day, hour,
                utc.wMinute, utc.wSecond);
  if (FILE* file = Win32Fopen(g_szXfLogName, "a+")) {
    const std::string stars(56, '*');
    std::fprintf(file, "%s\n%d %d/%d %d:%d:%d X File System Start!\n%s\n\n", stars.c_str(), year, month, day,
                 hour, utc.wMinute, utc.wSecond, stars.c_str());
    std::fclose(file);
  }
}

void XF_LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendToLog(format, args);
  va_end(args);
}

void XF_LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendToLog(format, args);
  va_end(args);
}

int XF_MessageBox(const char* caption, UINT flags, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return MessageBoxA(nullptr, text, caption, flags);
}

const char* XF_GetLogName() { return g_szXfLogName; }

char* XF_GetPathFolder(const char* path, char* out) {
  const char* slash = std::strrchr(path, '\\');
  if (slash) {
    CopyOut(out, path, static_cast<std::size_t>(slash - path));
  } else if (const char* colon = std::strchr(path, ':')) {
    // The + 1 keeps the colon: "C:name" gives "C:", then the backslash is added.
    CopyOut(out, path, static_cast<std::size_t>(colon - path) + 1);
    std::strncat(out, "\\", MAX_PATH - std::strlen(out) - 1);
  } else {
    out[0] = '\0';
  }
  return out;
}

char* XF_GetPathTitle(const char* path, char* out) {
  const char* start = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == ':') start = p + 1;
  // Searching from start keeps dots in folder names out of it: "a.b\c.d.e" has the title "c".
  const char* dot = std::strchr(start, '.');
  CopyOut(out, start, dot ? static_cast<std::size_t>(dot - start) : std::strlen(start));
  return out;
}

char* XF_GetPathExtension(const char* path, char* out) {
  const char* dot = std::strrchr(path, '.');
  CopyOut(out, dot ? dot + 1 : "", dot ? std::strlen(dot + 1) : 0);
  return out;
}

char* XF_AddExtension(const char* path, const char* extension, char* out) {
  // With "%s" the extension is a surplus argument, which printf ignores.
  std::snprintf(out, MAX_PATH, std::strchr(path, '.') ? "%s" : "%s.%s", path, extension);
  return out;
}

char* XF_ReplaceExtension(const char* path, const char* extension, char* out) {
  const char* dot = std::strrchr(path, '.');
  // The length of the part to keep, used as the precision below: for "a\b.txt" it is 3, so "dat"
  // gives "a\b.dat".
  const int keep = static_cast<int>(dot ? dot - path : static_cast<long>(std::strlen(path)));
  std::snprintf(out, MAX_PATH, "%.*s.%s", keep, path, extension);
  return out;
}
