// Feeds arbitrary command lines to the game's reader: every token is tried against the 17
// tests (numbers of any length, any case, any blanks). The edition switch is recorded, not
// run, and the values read are checked against their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/shell/command_line.h"

namespace {
int g_nEditionCalls;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetShellGlobals();
  ClearShellOptions();
  g_nEditionCalls = 0;
  const std::string line(reinterpret_cast<const char*>(data), size);  // stops at the first zero byte
  CommandLineOptions options;
  options.pfnChangeEdition = [](int, int reload) {
    if (reload != 0) std::abort();
    ++g_nEditionCalls;
  };
  ReadCommandLine(line.c_str(), &options);
  if (options.nFullScreen != 0 && options.nFullScreen != 1) std::abort();
  if (g_MemoryTier < 0 || g_MemoryTier > 4) std::abort();
  if (g_OptionFlags & ~0x17u) std::abort();
  if (g_DebugFlags & ~0x3u) std::abort();
  return 0;
}
