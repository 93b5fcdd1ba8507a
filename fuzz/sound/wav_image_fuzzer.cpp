// Feeds arbitrary bytes to the WAV image reader and decoder of the sound library stand-in, and
// through the library's entry points that take an image in memory: as an image in a block of
// the library's heap exactly as long as the input, and as an image in the caller's memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sound/mss.h"
#include "platform/sound/wav_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AIL_file_type(data, static_cast<U32>(size));
  AILSOUNDINFO info{};
  AIL_WAV_info(data, &info);  // outside any block: always refused
  void* block = AIL_mem_alloc_lock(static_cast<U32>(size));
  if (size) std::memcpy(block, data, size);
  if (AIL_WAV_info(block, &info) && info.format == mss_detail::kWaveFormatImaAdpcm) {
    void* decoded = nullptr;
    if (AIL_decompress_ADPCM(&info, &decoded, nullptr)) AIL_mem_free_lock(decoded);
  }
  AIL_mem_free_lock(block);

  mss_detail::WavFacts facts;
  if (!mss_detail::ReadWavFacts(data, size, facts)) return 0;
  std::vector<std::int16_t> pcm;
  mss_detail::DecodeWav(facts, pcm);
  return 0;
}
