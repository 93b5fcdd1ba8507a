/*
 * Maps whole files read-only and takes paths apart as text. MapWholeFile records each view's
 * length in g_MappedViews and UnmapWholeFile looks it up there, so a view has to be released
 * through that function. The path functions work on strings alone, without touching the disk, and
 * write into buffers that the caller provides.
 */
#include "base/file/file_helpers.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "platform/win32/win_path.h"

namespace {

std::map<const void*, size_t> g_MappedViews;

// A trailing backslash yields an empty last part: "C:\a\" becomes "C:", "a" and "".
std::vector<std::string> SplitFolders(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

const void* MapWholeFile(const char* name, DWORD* sizeOut) {
  std::string path;
  const int fd = name && ResolveWin32Path(name, path) ? open(path.c_str(), O_RDONLY | O_CREAT, 0644) : -1;
  if (fd < 0) {
    SetFileErrorMessage(FILE_ERROR_OPEN, name);
    return nullptr;
  }
  struct stat st{};
  void* view = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0)
    view = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (view == MAP_FAILED) {
    SetFileErrorMessage(FILE_ERROR_MEMORY, name);
    return nullptr;
  }
  g_MappedViews[view] = static_cast<size_t>(st.st_size);
  if (sizeOut) *sizeOut = static_cast<DWORD>(st.st_size);
  return view;
}

void UnmapWholeFile(const void* view) {
  auto it = g_MappedViews.find(view);
  // A pointer that is not in the map, such as a view already released, is ignored.
  if (it == g_MappedViews.end()) return;
  munmap(const_cast<void*>(view), it->second);
  g_MappedViews.erase(it);
}

char* MakeRelativePath(char* path, const char* base) {
  const std::string p = path, b = base;
  // The backslash test keeps the base C:\game from matching C:\gamedata\a.bmp.
  if (p.size() > b.size() && strncasecmp(p.c_str(), b.c_str(), b.size()) == 0 && p[b.size()] == '\\') {
    // The regions overlap, hence memmove; the count takes in the closing NUL because the skipped
    // backslash is not part of it.
    std::memmove(path, path + b.size() + 1, p.size() - b.size());
    return path;
  }
  const auto pathParts = SplitFolders(p), baseParts = SplitFolders(b);
  std::size_t shared = 0;
  // Whole leading folders only: the path's last part is its file.
  while (shared < baseParts.size() && shared + 1 < pathParts.size() &&
         strcasecmp(pathParts[shared].c_str(), baseParts[shared].c_str()) == 0)
    ++shared;
  if (shared == 0) return path;
  // For C:\game\maps\a.bmp against C:\game\data two parts are shared, so one "..\" stands for data
  // and the result is ..\maps\a.bmp.
  std::string result;
  for (std::size_t i = shared; i < baseParts.size(); ++i) result += "..\\";
  for (std::size_t i = shared; i < pathParts.size(); ++i) result += pathParts[i] + (i + 1 < pathParts.size() ? "\\" : "");
  if (result.size() >= MAX_PATH) result.resize(MAX_PATH - 1);
  std::memcpy(path, result.c_str(), result.size() + 1);
  return path;
}

int GetPathFolder(const char* path, char* folder) {
  const char* slash = std::strrchr(path, '\\');
  const int length = slash ? static_cast<int>(slash - path) : 0;
  // The folder buffer needs length + 1 bytes; "C:\a\b.bmp" gives "C:\a" and 4.
  std::memcpy(folder, path, static_cast<size_t>(length));
  folder[length] = '\0';
  return length;
}

char* GetFileTitleNoExt(const char* path, char* title) {
  const char* start = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  // Working on a copy lets title be the same buffer as path; "a.b.bmp" gives "a.b".
  std::string name = start;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return title;
}
