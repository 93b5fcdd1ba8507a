/*
 * Builds complete sound files in memory and returns their bytes as strings, so tests can write
 * them to disk or pack them into a bank. A sine generator supplies the samples, and the WAV and
 * MP3 builders wrap or encode them. The functions share no mutable state, and the same arguments
 * give the same tone.
 */
#include "tone_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

#include "tests/support/le_writer.h"

namespace wq7::test {

std::vector<std::int16_t> SineFrames(int frames, int channels, int rate, double hz, int amplitude) {
  std::vector<std::int16_t> out;
  out.reserve(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // The wave starts at 0, and rounding to whole samples can miss the crest: 441 Hz at 22050 Hz
    // has 50 frames per period, so amplitude 10000 peaks at 9980.
    const auto v = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

std::string PcmWav(const std::vector<std::int16_t>& samples, int channels, int rate) {
  LeWriter w;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. For 100 stereo frames dataSize is 400, the size field 436 and the
  // file 444 bytes.
  w.Bytes("RIFF").U32(36 + dataSize).Bytes("WAVEfmt ").U32(16).U16(1).U16(static_cast<std::uint16_t>(channels));
  w.U32(static_cast<std::uint32_t>(rate)).U32(static_cast<std::uint32_t>(rate * channels * 2));
  w.U16(static_cast<std::uint16_t>(channels * 2)).U16(16).Bytes("data").U32(dataSize);
  for (std::int16_t s : samples) w.I16(s);
  return w.str();
}

std::string ToneWav(int frames, int amplitude, int rate, int channels, double hz) {
  return PcmWav(SineFrames(frames, channels, rate, hz, amplitude), channels, rate);
}

namespace {
// Both halves are equal because bit 3 of a code is the sign, which has no effect on how the step
// size adapts.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
}  // namespace

std::string AdpcmWav(const std::vector<std::int16_t>& mono, int rate) {
  // A block is a 4-byte header and 252 data bytes. Two codes per byte give 504 frames, and the
  // header's own sample makes 505.
  constexpr int kBlock = 256, kFrames = 505;
  std::string data;
  for (std::size_t start = 0; start < mono.size(); start += kFrames) {
    // Each block restarts from its first sample and step index 0, so it can be decoded without the
    // one before.
    int predictor = mono[start], index = 0;
    std::string block;
    LeWriter head;
    head.I16(static_cast<std::int16_t>(predictor)).U16(static_cast<std::uint16_t>(index));
    block += head.str();
    std::vector<int> nibbles;
    for (int i = 1; i < kFrames; ++i) {
      const std::size_t at = start + i;
      // Silence fills the last block when the input runs out.
      const int sample = at < mono.size() ? mono[at] : 0;
      const int step = kStepTable[index];
      int diff = sample - predictor, code = 0;
      if (diff < 0) {
        code = 8;
        diff = -diff;
      }
      // delta repeats the decoder's arithmetic, so predictor follows the decoded signal and errors
      // do not pile up. With step 7 and diff 10, bits 4 and 2 are set, delta becomes 0 + 7 + 3 =
      // 10, and the index rises by 6.
      int delta = step >> 3;
      if (diff >= step) { code |= 4; diff -= step; delta += step; }
      if (diff >= step >> 1) { code |= 2; diff -= step >> 1; delta += step >> 1; }
      if (diff >= step >> 2) { code |= 1; delta += step >> 2; }
      predictor = std::clamp(predictor + ((code & 8) ? -delta : delta), -32768, 32767);
      index = std::clamp(index + kIndexTable[code], 0, 88);
      nibbles.push_back(code);
    }
    // The earlier sample goes into the low half of the byte, as IMA WAV data requires.
    for (std::size_t i = 0; i + 1 < nibbles.size() + 1; i += 2)
      block.push_back(static_cast<char>(nibbles[i] | ((i + 1 < nibbles.size() ? nibbles[i + 1] : 0) << 4)));
    block.resize(kBlock, '\0');
    data += block;
  }
  LeWriter w;
  // The format chunk is 20 bytes here, for the extra-size field and the frames per block, so the
  // RIFF size adds 40 where plain PCM adds 36.
  w.Bytes("RIFF").U32(static_cast<std::uint32_t>(40 + data.size())).Bytes("WAVEfmt ").U32(20).U16(0x11).U16(1);
  w.U32(static_cast<std::uint32_t>(rate)).U32(static_cast<std::uint32_t>(rate * kBlock / kFrames));
  w.U16(kBlock).U16(4).U16(2).U16(kFrames).Bytes("data").U32(static_cast<std::uint32_t>(data.size()));
  return w.str() + data;
}

std::string ToneMp3(int frames, int amplitude, int rate, double hz) {
  std::vector<std::int16_t> pcm = SineFrames(frames, 1, rate, hz, amplitude);
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, rate);
  // Equal input and output rates keep LAME from resampling the tone.
  lame_set_out_samplerate(lame, rate);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 64);
  lame_set_quality(lame, 5);
  // Without this LAME would put an information frame ahead of the audio.
  lame_set_bWriteVbrTag(lame, 0);
  lame_init_params(lame);
  std::vector<unsigned char> out(pcm.size() * 2 + 8192);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                             static_cast<int>(out.size()));
  // The encoder holds back samples, so the flush appends the final frames after the n bytes
  // already written.
  n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  lame_close(lame);
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(std::max(n, 0)));
}

std::string SoundBank(const std::vector<std::string>& files) {
  LeWriter w;
  w.U32(static_cast<std::uint32_t>(files.size()));
  // Offsets count from the start of the bank, past the count and the table. Two 444-byte files get
  // offsets 20 and 464.
  std::uint32_t offset = static_cast<std::uint32_t>(4 + 8 * files.size());
  for (const std::string& f : files) {
    w.U32(offset).U32(static_cast<std::uint32_t>(f.size()));
    offset += static_cast<std::uint32_t>(f.size());
  }
  for (const std::string& f : files) w.Bytes(f);
  return w.str();
}

}  // namespace wq7::test
