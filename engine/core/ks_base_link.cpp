// Forwarders to the base library. Until the base library is in the tree these hold a
// minimal stand-in of the same behaviour; each becomes a one-line call when it lands.
#include "engine/core/ks_base_link.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#include "platform/win32/win_path.h"

namespace {
std::uint32_t g_dwKsBaseSeed = 214013;
}

int KSBaseNextRandom() {
  g_dwKsBaseSeed = g_dwKsBaseSeed * 214013u + 2531011u;
  return static_cast<int>((g_dwKsBaseSeed >> 16) & 0x7FFF);
}

FILE* KSBaseOpenPackFile(const char* name) {
  if (!name) return nullptr;
  return Win32Fopen(name, "rb");
}

void* KSBaseAllocate(std::size_t n, const char*, int) { return std::malloc(n ? n : 1); }

void KSBaseFree(void* block) { std::free(block); }

void KSBaseErrorLog(const char* format, ...) {
  FILE* log = std::fopen("Error.log", "a+");
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
}
