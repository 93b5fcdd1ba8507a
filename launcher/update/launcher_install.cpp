/*
 * Replaces the installed launcher with a downloaded one once its signature has been verified, and
 * starts a program as a separate process. The program is read into memory once, and those same
 * bytes are both checked and written, so a change to the downloaded file after the read has no
 * effect. Everything that goes wrong up to the signature check returns BadSignature; later errors
 * return Failed.
 */
#include "launcher/update/launcher_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <vector>

#include "launcher/update/update_log.h"
#include "launcher/util/local_file.h"
#include "launcher/util/text_util.h"

extern char** environ;

namespace {

bool ReadFileBytes(const char* path, std::vector<unsigned char>& out) {
  int size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadWholeFile(path, &size));
  if (!bytes) return false;
  out.assign(bytes.get(), bytes.get() + size);
  return true;
}

// Hex digits (blanks and line ends around them ignored) into exactly size bytes.
bool FromHex(const std::vector<unsigned char>& text, unsigned char* out, size_t size) {
  std::string digits;
  for (unsigned char c : text)
    if (!std::isspace(c)) digits += static_cast<char>(c);
  // The count must match exactly: a 32-byte key needs 64 digits, so an empty key setting is turned
  // down here.
  if (digits.size() != size * 2) return false;
  size_t length = 0;
  // With no ignore list and no end pointer, sodium_hex2bin fails at a non-hex character instead of
  // stopping there with a partial result.
  return sodium_hex2bin(out, size, digits.data(), digits.size(), nullptr, &length, nullptr) == 0 && length == size;
}

}  // namespace

LauncherInstall InstallSignedLauncher(const char* downloadedPath, const char* signaturePath,
                                      const std::string& publicKeyHex, const char* targetPath) {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is an
  // error.
  if (sodium_init() < 0) return LauncherInstall::BadSignature;
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  const std::vector<unsigned char> keyText(publicKeyHex.begin(), publicKeyHex.end());
  if (!FromHex(keyText, key, sizeof key)) {
    UpdateLog("no publisher key set, new launcher refused!\r\n");
    return LauncherInstall::BadSignature;
  }
  std::vector<unsigned char> program, signatureFile;
  if (!ReadFileBytes(downloadedPath, program) || !ReadFileBytes(signaturePath, signatureFile)) {
    UpdateLog("new launcher or its signature missing, refused!\r\n");
    return LauncherInstall::BadSignature;
  }
  unsigned char signature[crypto_sign_BYTES];
  // A file of exactly 64 bytes is taken as the raw signature; any other must come to 128 hex
  // digits once white space is dropped.
  if (signatureFile.size() == sizeof signature) {
    std::copy(signatureFile.begin(), signatureFile.end(), signature);
  } else if (!FromHex(signatureFile, signature, sizeof signature)) {
    UpdateLog("new launcher signature malformed, refused!\r\n");
    return LauncherInstall::BadSignature;
  }
  if (crypto_sign_verify_detached(signature, program.data(), program.size(), key) != 0) {
    UpdateLog("new launcher signature invalid, refused!\r\n");
    return LauncherInstall::BadSignature;
  }

  // The bytes just checked, beside the old launcher, then one rename over it.
  std::string target;
  if (!LauncherLocalPath(targetPath, target)) return LauncherInstall::Failed;
  // The new file sits in the target's own folder because rename replaces in one step only within a
  // file system.
  const std::string fresh = target + ".hNew";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return LauncherInstall::Failed;
  bool ok = true;
  for (size_t done = 0; ok && done < program.size();) {
    // write may accept fewer bytes than offered, so the loop continues from the count really
    // written.
    const ssize_t n = ::write(fd, program.data() + done, program.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The mode given to open is reduced by the umask and ignored for a leftover file, hence fchmod.
  // fsync comes before the rename so that the target name does not point at unwritten data.
  ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(fresh.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(fresh.c_str());
    UpdateLog("install %s error!\r\n", targetPath);
    return LauncherInstall::Failed;
  }
  return LauncherInstall::Installed;
}

bool StartLauncherProgram(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return false;
  if (local.find('/') == std::string::npos) local = "./" + local;
  char* argv[] = {local.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1, so any non-zero value means failure. It does not
  // search PATH.
  if (::posix_spawn(&pid, local.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The new launcher outlives this one; its exit status is nobody's concern here.
  return true;
}
