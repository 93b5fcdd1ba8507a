#include "fuzz/base/fuzz_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_memory_file.h"

namespace {
int QuietBox(HWND, const char*, const char*, UINT) { return IDOK; }
}  // namespace

void SetUpFuzzFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wq7-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  SetMessageBoxPresenter(QuietBox);
}

void SetFuzzMemoryFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  SetWin32MemoryFile(name.c_str(), data, size);
}

void WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void WriteFuzzFileWithId(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string file(40, '\0');
  file[0] = 'I';
  file[1] = 'D';
  file.append(reinterpret_cast<const char*>(data), size);
  WriteFuzzFile(name, reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}
