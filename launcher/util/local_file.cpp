#include "launcher/util/local_file.h"

#include <sys/stat.h>

#include <string>

namespace {

// Turns "\" into "/"; absolute and drive-letter paths are refused.
bool ToLocalPath(const char* path, std::string& out) {
  if (path == nullptr || path[0] == '\0') return false;
  if (path[0] == '\\' || path[0] == '/') return false;
  if (path[1] == ':') return false;
  out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return true;
}

}  // namespace

FILE* LauncherFopen(const char* path, const char* mode) {
  std::string local;
  if (!ToLocalPath(path, local)) return nullptr;
  return std::fopen(local.c_str(), mode);
}

bool LauncherMakeFolder(const char* path) {
  std::string local;
  if (!ToLocalPath(path, local)) return false;
  if (::mkdir(local.c_str(), 0777) == 0) return true;
  struct stat st {};
  return ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void LauncherSetNormalAttributes(const char* path) {
  std::string local;
  if (!ToLocalPath(path, local)) return;
  struct stat st {};
  if (::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(local.c_str(), (st.st_mode & 07777) | S_IWUSR);
}
