// Feeds arbitrary bytes to the WAV image reader and decoder of the sound library stand-in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/wav_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mss_detail::WavFacts facts;
  if (!mss_detail::ReadWavFacts(data, size, facts)) return 0;
  std::vector<std::int16_t> pcm;
  mss_detail::DecodeWav(facts, pcm);
  return 0;
}
