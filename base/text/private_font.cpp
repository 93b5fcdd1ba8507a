#include "base/text/private_font.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/fontconfig_start.h"

namespace {
struct PrivateFont {
  std::string path;
};

// Live registrations in the order they were made. fontconfig cannot drop one application font
// file, so a removal clears the application set and adds the remaining files again; otherwise
// the removed (deleted) file would stay listed and could hide a later registration of its face.
std::vector<PrivateFont*>& LiveFonts() {
  static std::vector<PrivateFont*> fonts;
  return fonts;
}

bool FontconfigReady() { return StartFontconfig(); }

int ApplicationFaceCount() {
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  return set ? set->nfont : 0;
}
}  // namespace

HANDLE AddFontMemResourceEx(const void* data, DWORD size, void*, DWORD* count) {
  if (count) *count = 0;
  if (!data || size == 0 || !FontconfigReady()) return nullptr;
  // fontconfig registers files, so the data goes to a private temporary file first.
  std::error_code error;
  std::string path = (std::filesystem::temp_directory_path(error) / "wq7fontXXXXXX").string();
  if (error) path = "/tmp/wq7fontXXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return nullptr;
  bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  const int before = ApplicationFaceCount();
  ok = ok && FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()));
  // Data that holds no face registers nothing, as with a file that is not a font.
  const int faces = ok ? ApplicationFaceCount() - before : 0;
  if (faces <= 0) {
    unlink(path.c_str());
    return nullptr;
  }
  if (count) *count = static_cast<DWORD>(faces);
  auto* font = new PrivateFont{path};
  LiveFonts().push_back(font);
  return font;
}

BOOL RemoveFontMemResourceEx(HANDLE handle) {
  std::vector<PrivateFont*>& live = LiveFonts();
  auto it = std::find(live.begin(), live.end(), static_cast<PrivateFont*>(handle));
  if (!handle || it == live.end()) return FALSE;
  PrivateFont* font = *it;
  live.erase(it);
  unlink(font->path.c_str());
  delete font;
  FcConfigAppFontClear(nullptr);
  for (const PrivateFont* f : live) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f->path.c_str()));
  return TRUE;
}
