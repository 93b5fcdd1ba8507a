#include "base/text/private_font.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
struct PrivateFont {
  std::string path;
};
}  // namespace

HANDLE AddFontMemResourceEx(const void* data, DWORD size, void*, DWORD* count) {
  if (count) *count = 0;
  if (!data || size == 0) return nullptr;
  // fontconfig registers files, so the data goes to a private temporary file first.
  char path[] = "/tmp/wq7fontXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return nullptr;
  bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (!ok || !FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path))) {
    unlink(path);
    return nullptr;
  }
  if (count) *count = 1;
  return new PrivateFont{path};
}

BOOL RemoveFontMemResourceEx(HANDLE handle) {
  if (!handle) return FALSE;
  auto* f = static_cast<PrivateFont*>(handle);
  unlink(f->path.c_str());
  delete f;
  return TRUE;
}
