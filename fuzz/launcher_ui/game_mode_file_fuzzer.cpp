// Feeds any bytes to the display mode file reader: logical lines and their keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "launcher/ui/game_start.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The NUL added after the input keeps the stream from being empty, so an input of no bytes is
  // still read.
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  FILE* file = fmemopen(bytes.data(), size + 1, "r");
  if (file == nullptr) return 0;
  GameModeConfig config;
  char line[kConfigLineSize];
  while (ReadConfigLine(file, line) != -1) ApplyGameModeLine(line, config);
  std::fclose(file);
  // Both flags must come out as 0 or 1 and the resolution as 0 to 2, whatever the lines held.
  if (config.nGameMode < 0 || config.nGameMode > 1 || config.nAuto < 0 || config.nAuto > 1 || config.nResolution < 0 ||
      config.nResolution > 2)
    __builtin_trap();
  // The volatile result keeps the call from being optimised away.
  volatile int width = ChooseGameWidth(config, 1920, 1080);
  (void)width;
  return 0;
}
