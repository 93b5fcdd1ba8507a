// Feeds .pak archives to the pack file library: lookups of the members its directory names,
// handle reads and seeks, and unpacking (which must stay inside its target folder).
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile("f.pak", data, size);
  XFileSystem xfs("f.pak");
  const std::string root = Field(data, size, 18);
  std::vector<std::string> paths = {root + "\\a.txt", root + "\\Sub\\b.bin", "a.txt"};
  if (size >= sizeof(PakHeader)) {
    PakHeader header;
    std::memcpy(&header, data, sizeof header);
    for (std::uint32_t i = 0; i < 4 && header.dwDirOffset + (i + 1) * 128ull <= size; ++i) {
      const std::string name = Field(data, size, header.dwDirOffset + i * 128ull);
      paths.push_back(root + "\\" + name);
      paths.push_back(root + "\\" + name + "\\" + name);
    }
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
