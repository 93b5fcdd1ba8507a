// Feeds sound bank files to the sound layer's bank reader: the count, the entry table and each
// entry's data must be read within the file, and a damaged bank must end in the fatal report.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "base/sound/sound_state.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  g_Sound.record.nSoundSource = 1;
  std::strcpy(g_Sound.record.szSoundBank, "bank.bin");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("bank.bin", data, size);
  std::uint32_t count = 0;
  if (size >= 4) std::memcpy(&count, data, 4);
  // The first entries, the last one the count names, one past it and an id from the input.
  const int picked = size > 4 ? data[4] + 1 : 1;
  const long long ids[] = {1, 2, picked, static_cast<long long>(count), static_cast<long long>(count) + 1};
  for (long long id : ids) {
    if (id < 1 || id > 0x7FFFFFFF) continue;
    try {
      void* sound = LoadSoundFromBank(static_cast<int>(id));
      FreeSoundData(sound);
    } catch (const ExitGameException&) {
    }
  }
  return 0;
}
