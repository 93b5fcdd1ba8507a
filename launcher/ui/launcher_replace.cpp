#include "launcher/ui/launcher_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/appframe/app_process.h"
#include "platform/win32/win_dialog.h"

namespace {

constexpr const char* kMsgCopyFailed =
    "\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xAB\xFE\xA8\xA9\xA5\xA2\xB1\xD1 !";  // 前導程式拷貝失敗 !

bool ReadAll(const std::string& path, std::vector<char>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[65536];
  ssize_t n;
  while ((n = ::read(fd, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + n);
  ::close(fd);
  return n == 0;
}

// One try: the bytes into a fresh file beside the target, then a rename over it.
bool InstallOnce(const std::vector<char>& bytes, const std::string& target) {
  const std::string fresh = target + ".hNew";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(fresh.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(fresh.c_str());
  return ok;
}

}  // namespace

bool IsReplacementFolder(const std::string& folder) {
  const size_t slash = folder.find_last_of('/');
  return folder.find("hTEMP", slash == std::string::npos ? 0 : slash) != std::string::npos;
}

bool ReplaceLauncherProgram(const std::string& sourcePath, const std::string& targetPath, int tries, int pauseMs) {
  std::vector<char> bytes;
  const bool readable = ReadAll(sourcePath, bytes);
  for (int attempt = 0; readable && attempt < tries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (!InstallOnce(bytes, targetPath)) continue;
    const std::filesystem::path target(targetPath);
    std::error_code error;
    if (target.has_parent_path()) std::filesystem::current_path(target.parent_path(), error);
    AppStartProcess({"./" + target.filename().string()});
    return true;
  }
  MessageBoxA(nullptr, kMsgCopyFailed, nullptr, MB_OK);
  return false;
}
