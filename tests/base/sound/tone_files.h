// Generated sound files for the sound tests: sine tones as 16-bit PCM WAV, IMA ADPCM WAV and
// MP3 (through LAME), and sound banks holding such files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wq7::test {

// Interleaved 16-bit frames of a sine tone (the same on every channel).
std::vector<std::int16_t> SineFrames(int frames, int channels, int rate, double hz, int amplitude);
std::string PcmWav(const std::vector<std::int16_t>& samples, int channels, int rate);
std::string ToneWav(int frames, int amplitude, int rate = 22050, int channels = 2, double hz = 441.0);
// Mono IMA ADPCM, 256-byte blocks (505 frames each).
std::string AdpcmWav(const std::vector<std::int16_t>& mono, int rate);
// MP3 of a mono tone at the given rate (LAME, 64 kbit/s CBR).
std::string ToneMp3(int frames, int amplitude, int rate, double hz);
// A sound bank: u32 count, {offset, size} per file, then the files.
std::string SoundBank(const std::vector<std::string>& files);

}  // namespace wq7::test
