// Opens a launcher archive file and reads every entry it lists: whole, in pieces with seeks,
// with and without a password; then writes into it and compacts it. The file is either the
// input's bytes, or (first byte odd) a valid archive built by the library from the input and
// then damaged at offsets the input names, so that short runs reach deep into the readers.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/archive/pak_library.h"
#include "launcher/archive/pak_system.h"
#include "platform/win32/win_types.h"

namespace {

void ReadEverything(int archive) {
  std::vector<std::string> names;
  char name[MAX_PATH];
  for (int r = PakFindFirst("*.*", 0, name); r == 1 && names.size() < 64; r = PakFindNext(name)) names.push_back(name);
  static std::vector<std::uint8_t> buffer(1 << 16);
  for (const std::string& n : names) {
    int entry = PakFindFile(archive, n.c_str(), 0);
    if (entry < 0) continue;
    const int size = PakGetFileSize(entry);
    if (size > 0 && size <= 1 << 22) {
      std::vector<std::uint8_t> whole(static_cast<std::size_t>(size));
      PakReadFile(entry, whole.data(), size);
    }
    PakCloseFile(entry);
    entry = PakFindFile(archive, n.c_str(), 0);
    if (entry < 0) continue;
    PakReadFile(entry, buffer.data(), 7);
    PakSeekFile(entry, size / 2, 0);
    PakReadFile(entry, buffer.data(), static_cast<int>(buffer.size()));
    PakSeekFile(entry, -3, 2);
    PakReadFile(entry, buffer.data(), 100);
    PakCloseFile(entry);
  }
}

}  // namespace

std::string g_strFolder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/pak-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  g_strFolder = folder;
  std::atexit([] { std::filesystem::remove_all(g_strFolder); });
  SetDiskFlushing(false);
  return 0;
}

// Builds an archive of 3 entries from the input, then overwrites bytes at offsets the input names.
bool BuildDamagedArchive(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return false;
  const bool variant = data[0] & 2;
  const bool password = data[0] & 4;
  if (PakCreateArchive("f.pak", variant) != 1) return false;
  const int archive = PakOpenArchive("f.pak", PAK_MODE_READ_WRITE);
  if (archive == 0) return false;
  if (password) PakSetPassword(archive, "pw");
  const std::size_t third = (size - 4) / 3;
  const char* names[] = {"A", "Dir\\B.TXT", "c.bin"};
  for (int i = 0; i < 3; ++i) {
    const int entry = PakOpenNewFile(archive, names[i], (data[1] >> i) & 1 ? PAK_FLAG_STORE : 0);
    if (entry < 0) break;
    PakWriteFile(entry, data + 4 + third * i, static_cast<int>(third));
    PakCloseFile(entry);
  }
  PakCloseArchive(archive);
  FILE* file = std::fopen("f.pak", "r+b");
  if (file == nullptr) return false;
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  for (std::size_t i = 0; length > 0 && i < data[2] % 8; ++i) {
    const std::size_t at = 4 + 3 * i;
    if (at + 2 >= size) break;
    std::fseek(file, static_cast<long>((data[at] | data[at + 1] << 8) % length), SEEK_SET);
    std::fputc(data[at + 2], file);
  }
  std::fclose(file);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PakResetLibrary();
  if (size > 0 && (data[0] & 1)) {
    if (!BuildDamagedArchive(data, size)) return 0;
    PakResetLibrary();
  } else {
    FILE* file = std::fopen("f.pak", "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }

  int archive = PakOpenArchive("f.pak", PAK_MODE_READ);
  if (archive != 0) {
    ReadEverything(archive);
    PakSetPassword(archive, "pw");
    PakSetCrcCheck(true);
    ReadEverything(archive);
    PakCloseArchive(archive);
  }
  PakSetCrcCheck(false);
  archive = PakOpenArchive("f.pak", PAK_MODE_READ_WRITE);
  if (archive != 0) {
    const int entry = PakOpenNewFile(archive, "NEW\\ENTRY.BIN", 0);
    if (entry >= 0) {
      PakWriteFile(entry, data, static_cast<int>(size < 4096 ? size : 4096));
      PakCloseFile(entry);
    }
    PakDeleteFile("A");
    PakCloseArchive(archive);
  }
  PakCompactArchive("f.pak");
  PakResetLibrary();
  return 0;
}
