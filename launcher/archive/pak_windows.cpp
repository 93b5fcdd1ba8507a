#include "launcher/archive/pak_windows.h"

#include <spawn.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "launcher/archive/pak_system.h"
#include "launcher/util/local_file.h"
#include "platform/win32/win_message.h"

extern char** environ;

namespace {

// The block CreateBitmap16 hands out: header, masks, then the pixels.
struct Bitmap16Head {
  BITMAPINFOHEADER Header;
  std::uint32_t Masks[3];
};
static_assert(sizeof(Bitmap16Head) == 52);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The local path of an existing file (not a folder), or false.
bool ExistingFile(const std::string& path, std::string& local) {
  struct stat st {};
  return LauncherLocalPath(path.c_str(), local) && ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Splits a command line into words: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (IsBlank(*p) && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

void PumpMessages() {
  MSG msg {};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void* CreateBitmap16(int width, int height, BITMAPINFOHEADER** header, std::uint32_t** masks, std::uint16_t** pixels) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::uint64_t imageSize = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 2;
  if (imageSize > std::numeric_limits<DWORD>::max() - sizeof(Bitmap16Head)) return nullptr;
  auto* block = static_cast<unsigned char*>(AllocateBlock(sizeof(Bitmap16Head) + static_cast<std::size_t>(imageSize)));
  if (block == nullptr) return nullptr;
  Bitmap16Head head {};
  head.Header.biSize = sizeof(BITMAPINFOHEADER);
  head.Header.biWidth = width;
  head.Header.biHeight = -height;
  head.Header.biPlanes = 1;
  head.Header.biBitCount = 16;
  head.Header.biCompression = PAK_BI_BITFIELDS;
  head.Header.biSizeImage = static_cast<DWORD>(imageSize);
  head.Masks[0] = 0xF800;
  head.Masks[1] = 0x07E0;
  head.Masks[2] = 0x001F;
  std::memcpy(block, &head, sizeof head);
  if (header != nullptr) *header = reinterpret_cast<BITMAPINFOHEADER*>(block);
  if (masks != nullptr) *masks = reinterpret_cast<std::uint32_t*>(block + offsetof(Bitmap16Head, Masks));
  if (pixels != nullptr) *pixels = reinterpret_cast<std::uint16_t*>(block + sizeof(Bitmap16Head));
  return block;
}

void FlipBitmapRows(BITMAPINFOHEADER* header) {
  if (header != nullptr) header->biHeight = -header->biHeight;
}

int StartProgram(const char* program, const char* arguments) {
  if (program == nullptr || *program == '\0') return 0;
  std::string path = program;
  std::string rest;
  while (arguments != nullptr && IsBlank(*arguments)) ++arguments;
  if (arguments != nullptr && *arguments != '\0') {
    rest = arguments;
  } else {
    // The program text may carry its arguments after the blank that ends an existing file.
    std::string local;
    for (std::size_t blank = path.find(' '); blank != std::string::npos; blank = path.find(' ', blank + 1)) {
      if (ExistingFile(path.substr(0, blank), local)) {
        rest = path.substr(blank + 1);
        path.erase(blank);
        break;
      }
    }
    const std::size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? std::string() : rest.substr(start);
  }
  std::string local;
  if (!LauncherLocalPath(path.c_str(), local)) return 0;
  if (local.find('/') == std::string::npos) local = "./" + local;
  std::vector<std::string> words = SplitWords(rest.c_str());
  std::vector<char*> argv;
  argv.push_back(local.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return 0;
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int result = ::posix_spawn(&pid, local.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return result == 0 ? 1 : 0;
}
