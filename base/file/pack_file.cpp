#include "base/file/pack_file.h"

#include <sys/stat.h>

#include <string>
#include <unordered_map>

#include "base/core/memory_tracker.h"
#include "base/file/member_stream.h"
#include "base/file/pack_manager.h"
#include "base/file/whole_file.h"
#include "base/file/zip_manager.h"
#include "platform/win32/win_path.h"

namespace {

constexpr int kOpenPackFileSlots[] = {9, 13, 14, 12, 11, 10, 15, 0, 2};
constexpr int kImageSlots[] = {8, 14};

// Reads a stream to its end into a new tracked block of the given length.
BYTE* ReadAll(FILE* stream, DWORD size, const char* sourceFile) {
  auto* block = static_cast<BYTE*>(AllocateMemory(size, 1, sourceFile, __LINE__));
  if (!block) {
    std::fclose(stream);
    return nullptr;
  }
  const bool read = size == 0 || std::fread(block, size, 1, stream) == 1;
  std::fclose(stream);
  if (!read) {
    FreeMemory(block);
    return nullptr;
  }
  return block;
}

// The length of a stream just opened, read without touching its buffer: a file's from its
// descriptor, a memory file's (no descriptor) by seeking to its end and back.
DWORD LooseFileSize(FILE* stream) {
  struct stat st{};
  if (fileno(stream) >= 0 && fstat(fileno(stream), &st) == 0)
    return st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(st.st_size);
  std::fseek(stream, 0, SEEK_END);
  const long end = std::ftell(stream);
  std::fseek(stream, 0, SEEK_SET);
  return end < 0 ? 0 : static_cast<DWORD>(end);
}

// The answers of CanOpenPackFile within the look-up run open on this thread: a load asks about
// the same few hundred names thousands of times (each image under several extensions and
// folders), and within a run the files stand as they are (Win32PathLookupRunEpoch). Bounded:
// a full table starts again empty.
struct PackFileAnswers {
  std::size_t epoch = 0;
  std::unordered_map<std::string, bool> found;
};
constexpr std::size_t kMaxPackFileAnswers = 8192;
thread_local PackFileAnswers t_packFileAnswers;

bool LookUpPackFile(const char* name) {
  if (LooseFileExists(name)) return true;
  for (int slot : kOpenPackFileSlots) {
    DWORD size = 0;
    if (FILE* stream = OpenXfPackSlotFile(slot, name, &size)) {
      std::fclose(stream);
      return true;
    }
  }
  return false;
}

}  // namespace

FILE* OpenPackFile(const char* name, DWORD* sizeOut, int textMode) {
  if (!name) return nullptr;
  DWORD size = 0;
  FILE* stream = OpenLooseFile(name);
  if (stream) {
    size = LooseFileSize(stream);
  } else {
    for (int slot : kOpenPackFileSlots)
      if ((stream = OpenXfPackSlotFile(slot, name, &size))) break;
  }
  if (!stream) return nullptr;
  if (sizeOut) *sizeOut = size;
  return textMode ? OpenTextModeStream(stream) : stream;
}

bool CanOpenPackFile(const char* name) {
  if (!name) return false;
  const std::size_t epoch = Win32PathLookupRunEpoch();
  if (epoch == 0) return LookUpPackFile(name);
  PackFileAnswers& answers = t_packFileAnswers;
  if (answers.epoch != epoch || answers.found.size() >= kMaxPackFileAnswers) {
    answers.found.clear();
    answers.epoch = epoch;
  }
  thread_local std::string key;
  key.assign(name);
  if (const auto it = answers.found.find(key); it != answers.found.end()) return it->second;
  const bool found = LookUpPackFile(name);
  // The look-up itself may have dropped the run's knowledge (a report written to the log).
  if (Win32PathLookupRunEpoch() == epoch) answers.found.emplace(key, found);
  return found;
}

BYTE* LoadPackFile(const char* name, int zipId, DWORD* sizeOut) {
  if (BYTE* block = LoadZipFile(0, name, sizeOut)) return block;
  DWORD localSize = 0;
  if (!sizeOut) sizeOut = &localSize;
  if (BYTE* block = LoadXfPackSlotFile(name, 14, sizeOut)) return block;
  if (BYTE* block = LoadZipFile(6, name, sizeOut)) return block;
  if (BYTE* block = LoadZipFile(zipId, name, sizeOut)) return block;
  return LoadWholeFileWithSize(name, sizeOut);
}

FILE* OpenPackImageFile(const char* name, int, int, PackImagePlacement* placement) {
  DWORD size = 0;
  for (int slot : kImageSlots) {
    if (FILE* stream = OpenXfPackSlotFile(slot, name, &size)) {
      if (placement) *placement = PackImagePlacement{0, size};
      return stream;
    }
  }
  FILE* stream = OpenLooseFile(name);
  if (stream && placement) *placement = PackImagePlacement{0, 0};
  return stream;
}

int ReadPackImageFile(const char* name, DWORD, DWORD, DWORD, void* buffer, DWORD count) {
  DWORD size = 0;
  for (int slot : kImageSlots) {
    if (FILE* stream = OpenXfPackSlotFile(slot, name, &size)) {
      const size_t got = buffer && count ? std::fread(buffer, 1, count, stream) : 0;
      std::fclose(stream);
      return got == count ? 1 : 0;
    }
  }
  return ReadWholeFileInto(name, nullptr, buffer, count);
}

FILE* OpenXfPackSlotStream(const char* name, int slot, DWORD* sizeOut, int textMode) {
  FILE* stream = OpenXfPackSlotFile(slot, name, sizeOut);
  return stream && textMode ? OpenTextModeStream(stream) : stream;
}

BYTE* LoadXfPackSlotFile(const char* name, int slot, DWORD* sizeOut) {
  DWORD size = 0;
  FILE* stream = OpenXfPackSlotFile(slot, name, &size);
  if (!stream) return nullptr;
  BYTE* block = ReadAll(stream, size, ".\\Src\\6RFileUtility");
  if (block && sizeOut) *sizeOut = size;
  return block;
}
