#include "base/file/whole_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kWholeFileSource = ".\\Src\\LibSrc\\_qkfileutility";

// Opens for binary reading and takes the length; null (code 1) when it does not open.
FILE* OpenWithLength(const char* name, long long& length) {
  FILE* file = OpenLooseFile(name);
  if (!file) {
    SetFileErrorMessage(FILE_ERROR_OPEN, name);
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return file;
}

// The length as the callers' 32-bit size.
DWORD SizeOf(long long length) {
  return length < 0 ? 0 : (length > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(length));
}

}  // namespace

FILE* OpenLooseFile(const char* name) {
  FILE* file = name ? Win32Fopen(name, "rb") : nullptr;
  struct stat st{};
  // A memory file (win_memory_file.h) has no descriptor and is a plain file.
  if (file && fileno(file) >= 0 && (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool LooseFileExists(const char* name) {
  if (!name) return false;
  // The memory files come first for reading, as in Win32Fopen.
  if (FindWin32MemoryFile(name, nullptr)) return true;
  return Win32ReadableFileExists(name);
}

BYTE* LoadWholeFileWithSize(const char* name, DWORD* sizeOut) {
  long long length = 0;
  FILE* file = OpenWithLength(name, length);
  if (!file) return nullptr;
  if (sizeOut) *sizeOut = SizeOf(length);
  // A length that no block can hold is a failed allocation, never an empty file.
  auto* block = length < 0 || length > INT32_MAX
                    ? nullptr
                    : static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(length), 1, kWholeFileSource, __LINE__));
  if (!block) {
    std::fclose(file);
    SetFileErrorMessage(FILE_ERROR_MEMORY, name);
    return nullptr;
  }
  if (length && std::fread(block, static_cast<size_t>(length), 1, file) != 1) {
    FreeMemory(block);
    std::fclose(file);
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return nullptr;
  }
  std::fclose(file);
  return block;
}

BYTE* LoadWholeFile(const char* name) { return LoadWholeFileWithSize(name, nullptr); }

int ReadWholeFileInto(const char* name, DWORD* sizeOut, void* buffer, DWORD count) {
  long long length = 0;
  FILE* file = OpenWithLength(name, length);
  if (!file) return 0;
  if (sizeOut) *sizeOut = SizeOf(length);
  const size_t got = buffer && count ? std::fread(buffer, 1, count, file) : 0;
  std::fclose(file);
  if (got < count) {
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return 0;
  }
  return 1;
}
