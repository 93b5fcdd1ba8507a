// Feeds .pak archives to the pack file library: lookups of the members its directory names,
// handle reads and seeks, and unpacking (which must stay inside its target folder). The first
// byte chooses the input's form: a raw archive, or a folder tree (Data\a.txt, Data\Sub\b.bin,
// Data\Sub\Deep\c.dat) that the writer packs, which is then damaged at input-given places (so
// that an empty corpus reaches nested archives at once).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file/pak_format.h"
#include "base/file/xfile_system.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

namespace {

// A name field as text (cut at 63 characters), for building lookup paths from the input.
std::string Field(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::string name;
  for (std::size_t i = at; i < size && i < at + 63 && data[i]; ++i) name.push_back(static_cast<char>(data[i]));
  return name;
}

std::vector<std::uint8_t> ReadAll(const char* name) {
  std::vector<std::uint8_t> bytes;
  if (FILE* file = std::fopen(name, "rb")) {
    std::uint8_t buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
  }
  return bytes;
}

// Packs a folder tree whose file contents come from the input, then damages the archive with
// the (place, value) pairs that follow them.
std::vector<std::uint8_t> BuildArchive(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  std::filesystem::remove_all("Data", ec);
  std::filesystem::create_directories("Data/Sub/Deep", ec);
  const std::size_t part = size / 4;
  WriteFuzzDiskFile("Data/a.txt", data, part);
  WriteFuzzDiskFile("Data/Sub/b.bin", data + part, part);
  WriteFuzzDiskFile("Data/Sub/Deep/c.dat", data + 2 * part, part);
  XFileSystem writer("w.pak");
  if (!writer.XF_CreateArchive("Data", "w.pak")) return {};
  std::vector<std::uint8_t> archive = ReadAll("w.pak");
  for (std::size_t i = 3 * part; i + 2 < size && !archive.empty(); i += 3)
    archive[(data[i] | data[i + 1] << 8) % archive.size()] ^= data[i + 2];
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> built;
  std::string deepest;  // c.dat of an archive built without damage, which must read back
  if (data[0] % 2) {
    const std::size_t part = (size - 1) / 4;
    if ((size - 1) - 3 * part < 3) deepest.assign(reinterpret_cast<const char*>(data + 1 + 2 * part), part);
    else deepest = "<damaged>";
    built = BuildArchive(data + 1, size - 1);
    data = built.data();
    size = built.size();
  } else {
    ++data;
    --size;
  }
  HoldFuzzFile("f.pak", data, size);
  XFileSystem xfs("f.pak");
  const std::string root = Field(data, size, 18);
  std::vector<std::string> paths = {root + "\\a.txt", root + "\\Sub\\b.bin", root + "\\Sub\\Deep\\c.dat", "a.txt"};
  if (size >= sizeof(PakHeader)) {
    PakHeader header;
    std::memcpy(&header, data, sizeof header);
    for (std::uint32_t i = 0; i < 4 && header.dwDirOffset + (i + 1) * 128ull <= size; ++i) {
      const std::string name = Field(data, size, header.dwDirOffset + i * 128ull);
      paths.push_back(root + "\\" + name);
      paths.push_back(root + "\\" + name + "\\" + name);
    }
  }
  if (deepest != "<damaged>" && !built.empty()) {
    DWORD length = 0;
    FILE* stream = xfs.XF_OpenStream("data/SUB/deep/C.DAT", &length);
    std::string bytes(length, '\0');
    if (!stream || length != deepest.size() || (length && std::fread(bytes.data(), length, 1, stream) != 1) ||
        bytes != deepest)
      std::abort();  // an intact archive must give back what was packed
    std::fclose(stream);
  }
  for (const std::string& path : paths) {
    const int handle = xfs.XF_OpenFile(path.c_str());
    if (!handle) continue;
    char buffer[64];
    const DWORD length = xfs.XF_GetSize(handle);
    xfs.XF_Read(buffer, length < sizeof buffer ? length : sizeof buffer, handle);
    xfs.XF_SeekFromEnd(handle, 1);
    xfs.XF_Read(buffer, 1, handle);
    xfs.XF_Close(handle);
  }
  xfs.XF_ExtractArchive("out", "f.pak");
  std::error_code ec;
  std::filesystem::remove_all("out", ec);
  return 0;
}
