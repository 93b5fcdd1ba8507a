// WAV images of the sound library stand-in: the RIFF WAVE reader (PCM 8/16-bit and IMA
// ADPCM, mono or stereo) that the samples, 3D samples and WAV streams decode through. Every
// chunk size is checked against the image's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mss_detail {

constexpr int kWaveFormatPcm = 1;
constexpr int kWaveFormatImaAdpcm = 0x11;

struct WavFacts {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
  int samplesPerBlock = 0;
  const std::uint8_t* data = nullptr;  // the "data" chunk
  std::size_t dataSize = 0;
};

// The image starts as a RIFF WAVE image.
bool IsRiffWave(const void* image, std::size_t size);
// Reads the "fmt " and "data" chunks of an image of `size` bytes; false when it is no RIFF
// WAVE image, or its RIFF length or any chunk runs past the end.
bool ReadWavFacts(const void* image, std::size_t size, WavFacts& facts);
// Decodes PCM or IMA ADPCM data into interleaved 16-bit frames; false for other formats.
bool DecodeWav(const WavFacts& facts, std::vector<std::int16_t>& out);
// A 16-bit PCM WAV image of the frames.
std::vector<std::uint8_t> MakePcmWav(const std::vector<std::int16_t>& frames, int channels, int rate);

}  // namespace mss_detail
