/*
 * Keeps a list of named byte ranges that the caller owns and serves them for reading, either as a
 * stdio stream or as a copy behind a descriptor. Setting, forgetting and looking up all turn the
 * name into the same key first, and the openers go through FindMemoryFile. A stream's reads, seeks
 * and close come back through the fopencookie callbacks, whose cookie carries that stream's own
 * position.
 */
#include "platform/win32/win_memory_file.h"

#include "platform/win32/win_path.h"

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct MemoryFile {
  std::string key;
  const char* data;
  std::size_t size;
};

std::vector<MemoryFile> g_MemoryFiles;
std::atomic<bool> g_bAnyMemoryFile{false};

// The name as compared: "/" separated, ASCII lower case, "." components and empty ones dropped,
// ".." taking away the component before it (lexically, as the path resolver does).
std::string MemoryKey(const char* winPath) {
  std::string key, part;
  auto flush = [&] {
    const std::size_t last = key.rfind('/');
    const std::string_view tail = std::string_view(key).substr(last == std::string::npos ? 0 : last + 1);
    // A ".." with nothing before it to take away is kept, and so is one after another: "..\..\A"
    // becomes "../../a", while "Maps\.\Old\..\A" becomes "maps/a".
    if (part == ".." && !key.empty() && tail != "..")
      key.erase(last == std::string::npos ? 0 : last);
    else if (!part.empty() && part != ".")
      key += (key.empty() ? "" : "/") + part;
    part.clear();
  };
  for (const char* p = winPath; *p; ++p) {
    const char c = *p;
    if (c == '\\' || c == '/') flush();
    else part += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // The last component has no separator behind it to flush it.
  flush();
  return key;
}

// The memory file set under the name, or null.
const MemoryFile* FindMemoryFile(const char* winPath) {
  if (!g_bAnyMemoryFile || !winPath) return nullptr;
  const std::string key = MemoryKey(winPath);
  // The result points into the vector, so it holds only until a name is added, forgotten or
  // cleared.
  for (const MemoryFile& file : g_MemoryFiles)
    if (file.key == key) return &file;
  return nullptr;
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
  // With 10 bytes, position 8 and a request for 4, only 2 are copied; the next call returns 0,
  // which stdio takes as end of file.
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
  // The end itself is a valid position but nothing past it is, so pos stays within 0 to size. An
  // unknown whence arrives here as -1.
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
  NoteWin32PathWrite();
}

void ForgetWin32MemoryFile(const char* winPath) {
  if (!winPath) return;
  const std::string key = MemoryKey(winPath);
  std::erase_if(g_MemoryFiles, [&key](const MemoryFile& file) { return file.key == key; });
  g_bAnyMemoryFile = !g_MemoryFiles.empty();
  NoteWin32PathWrite();
}

void ClearWin32MemoryFiles() {
  g_MemoryFiles.clear();
  g_bAnyMemoryFile = false;
  NoteWin32PathWrite();
}

FILE* OpenWin32MemoryFile(const char* winPath) {
  const MemoryFile* file = FindMemoryFile(winPath);
  if (!file) return nullptr;
  auto* cookie = new MemoryCookie{file->data, static_cast<off64_t>(file->size), 0};
  FILE* stream = fopencookie(cookie, "rb", {MemoryRead, nullptr, MemorySeek, MemoryClose});
  // Without a stream the close callback never runs, so the cookie is freed here.
  if (!stream) delete cookie;
  return stream;
}

bool FindWin32MemoryFile(const char* winPath, std::size_t* size) {
  const MemoryFile* file = FindMemoryFile(winPath);
  if (file && size) *size = file->size;
  return file != nullptr;
}

int OpenWin32MemoryFileDescriptor(const char* winPath) {
  const MemoryFile* file = FindMemoryFile(winPath);
  if (!file) return -1;
  const int fd = memfd_create("wq7-memory-file", MFD_CLOEXEC);
  if (fd < 0) return -1;
  // write may take fewer bytes than asked, so the loop goes on from what is done; an empty memory
  // file skips it and gives an empty descriptor.
  for (std::size_t done = 0; done < file->size;) {
    const ssize_t n = write(fd, file->data + done, file->size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  // The writes left the offset at the end of the data.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
