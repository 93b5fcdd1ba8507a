// Feeds stream files (music: WAV, or MP3 through libmpg123) to the sound library stand-in's
// stream opener on a driver without a sound device. mpg123 opens files by path, so the input is
// written to disk.
#include <cstddef>
#include <cstdint>

#include "fuzz/base/fuzz_file.h"
#include "platform/sound/mss.h"

namespace {
HDIGDRIVER g_hDriver = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  g_hDriver = AIL_open_digital_driver(22050, 16, 2, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!g_hDriver) return 0;
  WriteFuzzDiskFile("Music.mp3", data, size);
  if (HSTREAM stream = AIL_open_stream(g_hDriver, "Music.mp3", 0)) AIL_close_stream(stream);
  return 0;
}
