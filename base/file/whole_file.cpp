#include "base/file/whole_file.h"

#include <cstdio>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kSourceFile = ".\\Src\\LibSrc\\_qkfileutility";

// Opens for binary reading and takes the length; null (code 1) when it does not open.
FILE* OpenWithLength(const char* name, DWORD& length) {
  FILE* file = name ? Win32Fopen(name, "rb") : nullptr;
  if (!file) {
    SetFileErrorMessage(FILE_ERROR_OPEN, name);
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  const long end = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  length = end < 0 || end > 0x7FFFFFFFl ? 0 : static_cast<DWORD>(end);
  return file;
}

}  // namespace

BYTE* LoadWholeFileWithSize(const char* name, DWORD* sizeOut) {
  DWORD length = 0;
  FILE* file = OpenWithLength(name, length);
  if (!file) return nullptr;
  if (sizeOut) *sizeOut = length;
  auto* block = static_cast<BYTE*>(AllocateMemory(length, 1, kSourceFile, __LINE__));
  if (!block) {
    std::fclose(file);
    SetFileErrorMessage(FILE_ERROR_MEMORY, name);
    return nullptr;
  }
  if (length && std::fread(block, length, 1, file) != 1) {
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
  DWORD length = 0;
  FILE* file = OpenWithLength(name, length);
  if (!file) return 0;
  if (sizeOut) *sizeOut = length;
  const size_t got = buffer && count ? std::fread(buffer, 1, count, file) : 0;
  std::fclose(file);
  if (got < count) {
    SetFileErrorMessage(FILE_ERROR_READ, name);
    return 0;
  }
  return 1;
}
