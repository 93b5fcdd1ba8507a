#include "platform/win32/win_memory_file.h"

#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct MemoryFile {
  std::string key;
  const char* data;
  std::size_t size;
};

std::vector<MemoryFile> g_MemoryFiles;
std::atomic<bool> g_bAnyMemoryFile{false};

// The name as compared: "/" separated, ASCII lower case, "." components and empty ones dropped.
std::string MemoryKey(const char* winPath) {
  std::string key, part;
  auto flush = [&] {
    if (!part.empty() && part != ".") key += (key.empty() ? "" : "/") + part;
    part.clear();
  };
  for (const char* p = winPath; *p; ++p) {
    const char c = *p;
    if (c == '\\' || c == '/') flush();
    else part += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  flush();
  return key;
}

struct MemoryCookie {
  const char* data;
  off64_t size;
  off64_t pos;
};

ssize_t MemoryRead(void* cookie, char* buffer, size_t count) {
  auto* c = static_cast<MemoryCookie*>(cookie);
  const off64_t left = c->size - c->pos;
  if (left <= 0) return 0;
  if (static_cast<off64_t>(count) > left) count = static_cast<size_t>(left);
  std::memcpy(buffer, c->data + c->pos, count);
  c->pos += static_cast<off64_t>(count);
  return static_cast<ssize_t>(count);
}

int MemorySeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<MemoryCookie*>(cookie);
  off64_t target = *offset;
  if (whence == SEEK_CUR) target += c->pos;
  else if (whence == SEEK_END) target += c->size;
  else if (whence != SEEK_SET) target = -1;
  if (target < 0 || target > c->size) {
    errno = EINVAL;
    return -1;
  }
  c->pos = *offset = target;
  return 0;
}

int MemoryClose(void* cookie) {
  delete static_cast<MemoryCookie*>(cookie);
  return 0;
}

}  // namespace

void SetWin32MemoryFile(const char* winPath, const void* data, std::size_t size) {
  if (!winPath) return;
  const std::string key = MemoryKey(winPath);
  for (MemoryFile& file : g_MemoryFiles) {
    if (file.key == key) {
      file.data = static_cast<const char*>(data);
      file.size = size;
      return;
    }
  }
  g_MemoryFiles.push_back({key, static_cast<const char*>(data), size});
  g_bAnyMemoryFile = true;
}

void ClearWin32MemoryFiles() {
  g_MemoryFiles.clear();
  g_bAnyMemoryFile = false;
}

FILE* OpenWin32MemoryFile(const char* winPath) {
  if (!g_bAnyMemoryFile || !winPath) return nullptr;
  const std::string key = MemoryKey(winPath);
  for (const MemoryFile& file : g_MemoryFiles) {
    if (file.key != key) continue;
    auto* cookie = new MemoryCookie{file.data, static_cast<off64_t>(file.size), 0};
    FILE* stream = fopencookie(cookie, "rb", {MemoryRead, nullptr, MemorySeek, MemoryClose});
    if (!stream) delete cookie;
    return stream;
  }
  return nullptr;
}
