// Forwarders to the base library: generator, pack-aware opener, tracked allocation, error log,
// fatal exit report.
#include "engine/core/ks_base_link.h"

#include <cstdarg>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"

// Hands each engine call to one base library function, fixing the arguments the engine does not
// vary, and keeps no state of its own.
int KSBaseNextRandom() { return NextRandom(); }

void KSBaseSeedRandom() { SeedRandom(); }

FILE* KSBaseOpenPackFile(const char* name) {
  if (!name) return nullptr;
  // The opener reports the size here; it is dropped, so callers measure the stream themselves.
  DWORD size = 0;
  return OpenPackFile(name, &size, 0);
}

bool KSBaseCanOpenPackFile(const char* name) { return CanOpenPackFile(name); }

void* KSBaseAllocate(std::size_t n, const char* file, int line) { return AllocateMemory(n, 1, file, line); }

void* KSBaseAllocateZeroed(std::size_t n, const char* file, int line) {
  return AllocateZeroedMemory(n, 1, file, line);
}

void KSBaseFree(void* block) { FreeMemory(block); }

void KSBaseErrorLog(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes in as an argument, so a percent sign in it is not read as a format
  // again. Text past 2047 characters is cut.
  WriteErrorLog("%s", text);
}

void KSBaseExitGame(const char* file, int line, const char* message) { ExitGame(file, line, message); }
