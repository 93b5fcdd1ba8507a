#include "fuzz/base/fuzz_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_memory_file.h"

namespace {

int QuietBox(HWND, const char*, const char*, UINT) { return IDOK; }

// The working folder, removed when the run ends (libFuzzer ends a run by exit()). A run that
// finds a fault ends by _Exit and keeps the folder, with the input libFuzzer saved there.
std::string& FuzzFolder() {
  static std::string folder;
  return folder;
}

void RemoveFuzzFolder() {
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
  std::filesystem::remove_all(FuzzFolder(), ec);
}

// The held copies by name; a name held again reuses its buffer.
std::map<std::string, std::string>& HeldFuzzFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

}  // namespace

void SetUpFuzzFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wq7-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  FuzzFolder() = pattern;
  std::atexit(RemoveFuzzFolder);
  SetMessageBoxPresenter(QuietBox);
}

void SetFuzzMemoryFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  SetWin32MemoryFile(name.c_str(), data, size);
}

void HoldFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string& held = HeldFuzzFiles()[name];
  held.assign(reinterpret_cast<const char*>(data), size);
  SetWin32MemoryFile(name.c_str(), held.data(), held.size());
}

void HoldFuzzFile(const std::string& name, const std::string& bytes) {
  HoldFuzzFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void DropFuzzFile(const std::string& name) {
  ForgetWin32MemoryFile(name.c_str());
  HeldFuzzFiles().erase(name);
}

void HoldFuzzFileWithId(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string& held = HeldFuzzFiles()[name];
  held.assign(40, '\0');
  held[0] = 'I';
  held[1] = 'D';
  held.append(reinterpret_cast<const char*>(data), size);
  SetWin32MemoryFile(name.c_str(), held.data(), held.size());
}

void WriteFuzzDiskFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}
