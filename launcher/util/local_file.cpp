#include "launcher/util/local_file.h"

#include <sys/stat.h>

#include "platform/win32/win_path.h"

bool LauncherLocalPath(const char* path, std::string& local) {
  if (path == nullptr || path[0] == '\0') return false;
  return ResolveWin32Path(path, local);
}

FILE* LauncherFopen(const char* path, const char* mode) {
  if (path == nullptr) return nullptr;
  return Win32Fopen(path, mode);
}

bool LauncherMakeFolder(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return false;
  if (::mkdir(local.c_str(), 0777) == 0) return true;
  struct stat st {};
  return ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void LauncherSetNormalAttributes(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return;
  struct stat st {};
  if (::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(local.c_str(), (st.st_mode & 07777) | S_IWUSR);
}
