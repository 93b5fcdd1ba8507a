#include "launcher/util/text_util.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "launcher/util/local_file.h"

namespace {

// The result texts, one per function.
std::string g_FileName, g_Folder, g_Replaced, g_Value, g_Key, g_Section, g_AfterSection;

const char* LastSeparator(const char* path) {
  const char* back = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  if (back == nullptr) return slash;
  if (slash == nullptr) return back;
  return back > slash ? back : slash;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRight(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

}  // namespace

const char* GetFileName(const char* path) {
  if (path == nullptr) return nullptr;
  const char* sep = LastSeparator(path);
  g_FileName = sep ? sep + 1 : path;
  return g_FileName.c_str();
}

const char* GetFolder(const char* path) {
  if (path == nullptr) return nullptr;
  const char* sep = LastSeparator(path);
  g_Folder.assign(path, sep ? static_cast<size_t>(sep - path + 1) : 0);
  return g_Folder.c_str();
}

const char* ReplaceAll(const char* text, const char* pattern, const char* replacement) {
  if (text == nullptr || pattern == nullptr || replacement == nullptr) return nullptr;
  const size_t patternLength = std::strlen(pattern);
  g_Replaced.clear();
  if (patternLength == 0) {
    g_Replaced = text;
    return g_Replaced.c_str();
  }
  for (const char* p = text; *p;) {
    if (std::strncmp(p, pattern, patternLength) == 0) {
      g_Replaced += replacement;
      p += patternLength;
    } else {
      g_Replaced += *p++;
    }
  }
  return g_Replaced.c_str();
}

bool EnsureFolders(const char* path) {
  if (path == nullptr) return false;
  if (FILE* file = LauncherFopen(path, "rb")) {
    std::fclose(file);
    return true;
  }
  std::string prefix;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!prefix.empty()) LauncherMakeFolder(prefix.c_str());
      prefix += '\\';
    } else {
      prefix += *p;
    }
  }
  if (FILE* file = LauncherFopen(path, "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

FILE* OpenWithFolders(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  LauncherSetNormalAttributes(path);
  if (FILE* file = LauncherFopen(path, mode)) return file;
  EnsureFolders(path);
  return LauncherFopen(path, mode);
}

int FileSize(const char* path) {
  FILE* file = LauncherFopen(path, "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fclose(file);
  return size > 0 && size <= 0x7fffffff ? static_cast<int>(size) : 0;
}

unsigned char* ReadWholeFile(const char* path, int* size) {
  if (size != nullptr) *size = 0;
  const int length = FileSize(path);
  if (length <= 0) return nullptr;
  FILE* file = LauncherFopen(path, "rb");
  if (file == nullptr) return nullptr;
  unsigned char* buffer = new unsigned char[static_cast<size_t>(length) + 2];
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
  std::fclose(file);
  if (got != static_cast<size_t>(length)) {
    delete[] buffer;
    return nullptr;
  }
  buffer[length] = 0;
  buffer[length + 1] = 0;
  if (size != nullptr) *size = length;
  return buffer;
}

void XorWithKey(unsigned char* buffer, int count, const unsigned char* key, int keyLength) {
  if (buffer == nullptr || key == nullptr || keyLength <= 0) return;
  for (int i = 0; i < count; ++i) buffer[i] ^= key[i % keyLength];
}

void SkipChars(char** cursor, char character) {
  if (cursor == nullptr || *cursor == nullptr) return;
  while (**cursor == character && character != '\0') ++*cursor;
}

bool NextLine(char** cursor, char* out, int max) {
  if (cursor == nullptr || *cursor == nullptr || out == nullptr || **cursor == '\0') return false;
  char* line = *cursor;
  // A carriage return ends the line when there is one further on; else a line feed does.
  char* end = std::strchr(line, '\r');
  if (end == nullptr) end = std::strchr(line, '\n');
  char* next;
  if (end == nullptr) {
    next = line + std::strlen(line);
  } else {
    const bool crlf = end[0] == '\r' && end[1] == '\n';
    *end = '\0';
    next = end + 1;
    if (crlf) {
      *next = '\0';
      ++next;
    }
  }
  if (max > 0) {
    const size_t length = std::min(std::strlen(line), static_cast<size_t>(max - 1));
    std::memcpy(out, line, length);
    out[length] = '\0';
  }
  *cursor = next;
  return true;
}

const char* ValueOf(const char* line, const char* key) {
  if (line == nullptr) return nullptr;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return nullptr;
  if (key != nullptr) {
    std::string name = TrimRight(std::string(line, equals));
    if (strcasecmp(name.c_str(), key) != 0) return nullptr;
  }
  const char* value = equals + 1;
  while (IsBlank(*value)) ++value;
  g_Value.assign(value, std::strcspn(value, "\r\n"));
  return g_Value.c_str();
}

const char* KeyOf(const char* line) {
  if (line == nullptr) return nullptr;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return nullptr;
  g_Key = TrimRight(std::string(line, equals));
  return g_Key.c_str();
}

const char* SectionOf(const char* line) {
  if (line == nullptr) return nullptr;
  const char* close = std::strchr(line, ']');
  if (close == nullptr) return nullptr;
  g_Section.assign(line, close + 1);
  return g_Section.c_str();
}

const char* AfterSection(const char* line) {
  if (line == nullptr) return nullptr;
  const char* close = std::strchr(line, ']');
  if (close == nullptr) return nullptr;
  g_AfterSection = close + 1;
  return g_AfterSection.c_str();
}
