#include "launcher/archive/pak_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "launcher/util/local_file.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"

namespace {

int Fd(HANDLE file) { return static_cast<int>(reinterpret_cast<std::intptr_t>(file)); }
HANDLE FromFd(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }
bool IsValid(HANDLE file) { return file != INVALID_HANDLE_VALUE && Fd(file) >= 0; }

void CopyText(char* out, const std::string& text) {
  const size_t n = text.size() < MAX_PATH - 1 ? text.size() : MAX_PATH - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Windows wildcard match ("*" any run, "?" any one character), ignoring ASCII case.
bool WildcardMatch(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = ++pattern;
      resume = name;
    } else if (*pattern == '?' || (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                                   std::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

struct FolderSearch {
  DIR* pDir = nullptr;
  std::string strFolder;
  std::string strPattern;
  DWORD dwMask = 0;
};
FolderSearch g_Search;
bool g_bDiskFlushing = true;

std::recursive_mutex& LibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

HANDLE OpenExistingFile(const char* path, int mode) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return INVALID_HANDLE_VALUE;
  const int access = (mode & 15) == 1 ? O_WRONLY : (mode & 15) == 2 ? O_RDWR : O_RDONLY;
  // A read-only open is answered by a memory file of that name first (win_memory_file.h).
  if (access == O_RDONLY)
    if (const int fd = OpenWin32MemoryFileDescriptor(path); fd >= 0) return FromFd(fd);
  return FromFd(::open(local.c_str(), access | O_CLOEXEC));
}

HANDLE CreateNewFile(const char* path, DWORD attributes) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return INVALID_HANDLE_VALUE;
  const bool readOnly = (attributes & (PAK_ATTR_READONLY | PAK_ATTR_SYSTEM)) != 0;
  const mode_t permissions = (attributes & PAK_ATTR_READONLY) ? 0444 : 0666;
  ::chmod(local.c_str(), 0666);  // replacing an existing read-only file, as Windows may
  const int fd = ::open(local.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
  return FromFd(fd);
}

HANDLE RecreateFile(const char* path, DWORD attributes) {
  DeleteWithAttributes(path);
  return CreateNewFile(path, attributes);
}

int ReadBytes(HANDLE file, void* buffer, int count) {
  if (!IsValid(file) || count <= 0) return 0;
  const ssize_t n = ::read(Fd(file), buffer, static_cast<size_t>(count));
  return n > 0 ? static_cast<int>(n) : 0;
}

int WriteBytes(HANDLE file, const void* buffer, int count) {
  if (!IsValid(file) || count <= 0) return 0;
  const ssize_t n = ::write(Fd(file), buffer, static_cast<size_t>(count));
  return n > 0 ? static_cast<int>(n) : 0;
}

bool ReadBytesAt(HANDLE file, std::int64_t offset, void* buffer, std::size_t count) {
  if (!IsValid(file) || offset < 0) return false;
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::pread(Fd(file), p, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteBytesAt(HANDLE file, std::int64_t offset, const void* buffer, std::size_t count) {
  if (!IsValid(file) || offset < 0) return false;
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::pwrite(Fd(file), p, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

std::int64_t SeekFile(HANDLE file, std::int64_t distance, int origin) {
  if (!IsValid(file) || origin < 0 || origin > 2) return -1;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(Fd(file), static_cast<off_t>(distance), whence);
  return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::int64_t GetSizeOfFile64(HANDLE file) {
  struct stat st {};
  if (!IsValid(file) || ::fstat(Fd(file), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

DWORD GetSizeOfFile(HANDLE file) {
  const std::int64_t size = GetSizeOfFile64(file);
  return size < 0 ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}

bool CutFile(HANDLE file, std::int64_t length) {
  return IsValid(file) && length >= 0 && ::ftruncate(Fd(file), static_cast<off_t>(length)) == 0;
}

bool FlushFile(HANDLE file) { return IsValid(file) && (!g_bDiskFlushing || ::fsync(Fd(file)) == 0); }

void SetDiskFlushing(bool on) { g_bDiskFlushing = on; }

bool CopyFileBytes(HANDLE from, HANDLE to, std::int64_t count) {
  if (!IsValid(from) || !IsValid(to) || count < 0) return false;
  off_t in = 0, out = 0;
  while (count > 0) {
    const ssize_t n = ::copy_file_range(Fd(from), &in, Fd(to), &out, static_cast<size_t>(count), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    count -= n;
  }
  // Some file systems refuse copy_file_range: finish with plain reads and writes.
  char buffer[65536];
  while (count > 0) {
    const size_t piece = count < static_cast<std::int64_t>(sizeof buffer) ? static_cast<size_t>(count) : sizeof buffer;
    if (!ReadBytesAt(from, in, buffer, piece) || !WriteBytesAt(to, out, buffer, piece)) return false;
    in += static_cast<off_t>(piece);
    out += static_cast<off_t>(piece);
    count -= static_cast<std::int64_t>(piece);
  }
  return true;
}

int CloseFile(HANDLE file) {
  if (!IsValid(file)) return -1;
  return ::close(Fd(file)) == 0 ? 0 : -1;
}

bool IsSameFile(HANDLE a, HANDLE b) {
  struct stat first {}, second {};
  if (!IsValid(a) || !IsValid(b) || ::fstat(Fd(a), &first) != 0 || ::fstat(Fd(b), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int DeleteFileNamed(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return -1;
  if (::unlink(local.c_str()) != 0) return -1;
  ForgetWin32PathFolder(local);
  return 0;
}

int DeleteWithAttributes(const char* path) {
  LauncherSetNormalAttributes(path);
  return DeleteFileNamed(path);
}

int MoveFileNamed(const char* from, const char* to) {
  std::string localFrom, localTo;
  if (!LauncherLocalPath(from, localFrom) || !LauncherLocalPath(to, localTo)) return -1;
  if (::rename(localFrom.c_str(), localTo.c_str()) != 0) return -1;
  ForgetWin32PathFolder(localFrom);
  ForgetWin32PathFolder(localTo);
  // Make the rename itself durable.
  const size_t slash = localTo.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : localTo.substr(0, slash + 1);
  const int fd = g_bDiskFlushing ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return 0;
}

int EnsureFolder(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return -1;
  struct stat st {};
  if (::stat(local.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -1;
  return ::mkdir(local.c_str(), 0777) == 0 ? 0 : -1;
}

int RemoveFolder(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return -1;
  if (::rmdir(local.c_str()) != 0) return -1;
  ForgetWin32PathFolder(local);
  return 0;
}

HANDLE CreateScratchFile(const char* stem, char* outName) {
  if (stem == nullptr || outName == nullptr) return INVALID_HANDLE_VALUE;
  const DWORD tick = timeGetTime();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[MAX_PATH];
    if (attempt == 0)
      std::snprintf(name, sizeof name, "%s_%08X", stem, tick);
    else
      std::snprintf(name, sizeof name, "%s_%08X_%d", stem, tick, attempt);
    std::string local;
    if (!LauncherLocalPath(name, local)) return INVALID_HANDLE_VALUE;
    const int fd = ::open(local.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      CopyText(outName, name);
      return FromFd(fd);
    }
    if (errno != EEXIST) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

int FindFirstFileMatching(const char* pattern, DWORD attributeMask, char* outName) {
  if (g_Search.pDir) ::closedir(g_Search.pDir);
  g_Search = FolderSearch{};
  if (pattern == nullptr || outName == nullptr) return -1;
  std::string text = pattern;
  const size_t sep = text.find_last_of("\\/");
  std::string folder = sep == std::string::npos ? std::string() : text.substr(0, sep);
  g_Search.strPattern = sep == std::string::npos ? text : text.substr(sep + 1);
  std::string local = ".";
  if (!folder.empty() && !LauncherLocalPath(folder.c_str(), local)) return -1;
  g_Search.pDir = ::opendir(local.c_str());
  if (g_Search.pDir == nullptr) return -1;
  g_Search.strFolder = local;
  g_Search.dwMask = attributeMask;
  // Plain files count as archive files; a mask asking for normal files, or for none of the
  // read-only, hidden and system bits, takes them too.
  if ((attributeMask & PAK_ATTR_NORMAL) || !(attributeMask & (PAK_ATTR_READONLY | PAK_ATTR_HIDDEN | PAK_ATTR_SYSTEM)))
    g_Search.dwMask |= PAK_ATTR_ARCHIVE;
  return FindNextFileMatching(outName);
}

int FindNextFileMatching(char* outName) {
  if (g_Search.pDir == nullptr || outName == nullptr) return -1;
  while (dirent* entry = ::readdir(g_Search.pDir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!WildcardMatch(g_Search.strPattern.c_str(), name)) continue;
    struct stat st {};
    if (::stat((g_Search.strFolder + "/" + name).c_str(), &st) != 0) continue;
    DWORD attributes = 0;
    if (!(st.st_mode & S_IWUSR)) attributes |= PAK_ATTR_READONLY;
    if (name[0] == '.') attributes |= PAK_ATTR_HIDDEN;
    bool matches;
    if (S_ISDIR(st.st_mode)) {
      matches = (g_Search.dwMask & PAK_ATTR_FOLDER) && (g_Search.dwMask & attributes);
    } else {
      if (!(attributes & (PAK_ATTR_READONLY | PAK_ATTR_HIDDEN))) attributes |= PAK_ATTR_ARCHIVE;
      matches = (g_Search.dwMask & attributes) != 0;
    }
    if (!matches) continue;
    std::strncat(outName, name, MAX_PATH - 1 - std::strlen(outName));
    return 0;
  }
  ::closedir(g_Search.pDir);
  g_Search = FolderSearch{};
  return -1;
}

const char* GetCurrentFolder() {
  static std::string folder = [] {
    char buffer[4096];
    std::string text = ::getcwd(buffer, sizeof buffer) ? buffer : "";
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
  }();
  static std::string windowsStyle = [] {
    std::string text = folder;
    for (char& c : text)
      if (c == '/') c = '\\';
    return text;
  }();
  return windowsStyle.c_str();
}

void AppendBackslash(char* text) {
  if (text == nullptr) return;
  const size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] != '\\') {
    text[n] = '\\';
    text[n + 1] = '\0';
  }
}

void SplitPath(char* out, const char* path, int part) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (path == nullptr) return;
  const std::string text = path;
  const size_t drive = (text.size() >= 2 && text[1] == ':') ? 2 : 0;
  const size_t sep = text.find_last_of("\\/");
  const size_t nameStart = (sep == std::string::npos || sep < drive) ? drive : sep + 1;
  const size_t dot = text.find_last_of('.');
  const size_t extStart = (dot == std::string::npos || dot < nameStart) ? text.size() : dot;
  switch (part) {
    case 0: CopyText(out, text.substr(0, nameStart)); break;
    case 1: CopyText(out, text.substr(nameStart)); break;
    case 2: CopyText(out, text.substr(nameStart, extStart - nameStart)); break;
    case 3: CopyText(out, extStart < text.size() ? text.substr(extStart + 1) : std::string()); break;
    case 4: CopyText(out, text.substr(0, extStart)); break;
    default: break;
  }
}

void GetArgument(const char* commandLine, int n, char* out) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (n == 0) {
    CopyText(out, Win32ProgramPath());
    return;
  }
  if (commandLine == nullptr || n < 0) return;
  const char* p = commandLine;
  for (int word = 1;; ++word) {
    while (*p == ' ') ++p;
    if (*p == '\0') return;
    const char* end = std::strchr(p, ' ');
    if (end == nullptr) end = p + std::strlen(p);
    if (word == n) {
      if (*p == '-' || *p == '/') ++p;
      CopyText(out, std::string(p, end));
      return;
    }
    p = end;
  }
}

const char* NextMultiSelectName(const char* text) {
  if (text == nullptr || *text == '\0') return nullptr;
  const char* next = text + std::strlen(text) + 1;
  return *next ? next : nullptr;
}

const std::tm* GetLocalTimeRecord(std::time_t time) {
  static std::tm record;
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  const std::time_t when = time == 0 ? std::time(nullptr) : time;
  std::tm local {};
  if (localtime_r(&when, &local) == nullptr) local = std::tm{};
  record = local;
  return &record;
}

void LockLibrary() { LibraryLock().lock(); }
void UnlockLibrary() { LibraryLock().unlock(); }

void* CreateLock() { return new std::recursive_mutex; }
void DeleteLock(void* lock) { delete static_cast<std::recursive_mutex*>(lock); }
void EnterLock(void* lock) {
  if (lock) static_cast<std::recursive_mutex*>(lock)->lock();
}
void LeaveLock(void* lock) {
  if (lock) static_cast<std::recursive_mutex*>(lock)->unlock();
}

void* AllocateBlock(std::size_t size) { return std::calloc(1, size == 0 ? 1 : size); }
void* ReallocateBlock(void* block, std::size_t size) { return std::realloc(block, size == 0 ? 1 : size); }
void FreeBlock(void* block) { std::free(block); }
