// RIFF WAVE reading and IMA ADPCM decoding.
#include "platform/sound/wav_image.h"

#include <algorithm>
#include <cstring>

namespace mss_detail {
namespace {

// Builds the value byte by byte, so neither the host's byte order nor the address's alignment
// matters. The top byte is widened to unsigned first, because shifting it into bit 31 of a plain
// int would disturb the sign.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The low three bits of a nibble are the magnitude: 0 to 3 shrink the step by one place, 4 to 7
// grow it by 2 to 8. Bit 3 is only the sign, so the second half repeats the first.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Running state of one channel within one block. Each nibble depends on the ones before it, so
// nibbles must be decoded in order and none skipped.
struct AdpcmChannel {
  int predictor = 0;
  int index = 0;
  // Adds up fractions of the step by bit. From predictor 0 and index 0, nibble 7 has step 7 and
  // diff 0 + 1 + 3 + 7 = 11, so the sample is 11 and the index becomes 8, whose step is 16.
  std::int16_t Decode(int nibble) {
    const int step = kStepTable[index];
    int diff = step >> 3;
    if (nibble & 1) diff += step >> 2;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 4) diff += step;
    if (nibble & 8) diff = -diff;
    predictor = std::clamp(predictor + diff, -32768, 32767);
    // The index moves after the step was used, so it affects the next nibble. The clamp keeps it
    // inside the 89 entries of kStepTable.
    index = std::clamp(index + kIndexTable[nibble & 15], 0, 88);
    return static_cast<std::int16_t>(predictor);
  }
};

bool DecodeAdpcm(const WavFacts& f, std::vector<std::int16_t>& out) {
  const int ch = f.channels;
  // A block must hold at least its 4-byte header per channel. This also rules out a block size of
  // 0, with which the loop below would never advance.
  if (ch < 1 || ch > 2 || f.blockAlign < 4 * ch) return false;
  // Frames per block: the header frame plus 8 per 4 bytes of each channel.
  const int perBlock = 1 + (f.blockAlign - 4 * ch) * 8 / (4 * ch);
  // The count in the file may only lower the computed one. A mono block of 256 bytes gives 1 + 252
  // * 8 / 4 = 505 frames.
  const int frames = f.samplesPerBlock > 0 ? std::min(f.samplesPerBlock, perBlock) : perBlock;
  // A shorter last block is still decoded as long as its headers fit.
  for (std::size_t at = 0; at + static_cast<std::size_t>(4 * ch) <= f.dataSize; at += f.blockAlign) {
    const std::uint8_t* block = f.data + at;
    const std::size_t blockSize = std::min<std::size_t>(f.blockAlign, f.dataSize - at);
    AdpcmChannel state[2];
    std::vector<std::int16_t> decoded(static_cast<std::size_t>(frames) * ch, 0);
    for (int c = 0; c < ch; ++c) {
      state[c].predictor = static_cast<std::int16_t>(Le16(block + 4 * c));
      // The index comes straight from the file and is used to read kStepTable, so it is clamped
      // before the first Decode.
      state[c].index = std::clamp<int>(block[4 * c + 2], 0, 88);
      decoded[c] = static_cast<std::int16_t>(state[c].predictor);
    }
    // After the headers: per channel groups of 4 bytes (8 nibbles, low nibble first).
    int produced = 1;
    std::size_t pos = 4 * ch;
    // Only whole groups are read, 4 bytes for each channel, so a cut-off group at the end of a
    // block is dropped.
    while (produced < frames && pos + 4 * ch <= blockSize) {
      for (int c = 0; c < ch; ++c)
        for (int b = 0; b < 4; ++b) {
          const std::uint8_t byte = block[pos + 4 * c + b];
          for (int half = 0; half < 2; ++half) {
            // Each byte holds two frames: with produced at 1, byte 3 gives frames 7 and 8.
            const int frame = produced + b * 2 + half;
            const std::int16_t v = state[c].Decode(half ? byte >> 4 : byte & 15);
            if (frame < frames) decoded[static_cast<std::size_t>(frame) * ch + c] = v;
          }
        }
      produced += 8;
      pos += 4 * ch;
    }
    // Groups add 8 frames at a time and can overshoot the limit: with 500 frames wanted, produced
    // runs 1, 9, ... 505 and is cut back to 500.
    produced = std::min(produced, frames);
    out.insert(out.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(produced) * ch);
  }
  return true;
}

}  // namespace

bool IsRiffWave(const void* image, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(image);
  return p && size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0;
}

// Walks the chunks in file order and stops at "data", so "fmt " must come before it. The facts
// point into the image instead of copying it: the image has to outlive them.
bool ReadWavFacts(const void* image, std::size_t size, WavFacts& facts) {
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (!IsRiffWave(image, size)) return false;
  // The RIFF length may shorten the image; a length past its end is a damaged image.
  const std::size_t riff = static_cast<std::size_t>(Le32(p + 4)) + 8;
  if (riff > size) return false;
  size = riff;
  facts = WavFacts{};
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint32_t length = Le32(p + at + 4);
    const std::uint8_t* body = p + at + 8;
    const std::size_t room = size - at - 8;
    if (std::memcmp(p + at, "fmt ", 4) == 0) {
      if (length < 16 || length > room) return false;
      facts.format = Le16(body);
      facts.channels = Le16(body + 2);
      facts.rate = static_cast<int>(Le32(body + 4));
      facts.blockAlign = Le16(body + 12);
      facts.bits = Le16(body + 14);
      // The field lies at bytes 18 and 19 of the chunk, hence the length test. Left at 0, it makes
      // DecodeAdpcm work out the count from the block size.
      if (facts.format == kWaveFormatImaAdpcm && length >= 20) facts.samplesPerBlock = Le16(body + 18);
      haveFormat = true;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (length > room) return false;
      facts.data = body;
      facts.dataSize = length;
      // DecodeWav divides by the channel count and relies on this check that it is 1 or 2.
      return haveFormat && facts.channels >= 1 && facts.channels <= 2 && facts.rate >= 1000 && facts.rate <= 192000;
    }
    if (length > room) return false;
    // Chunks start at even offsets, and the pad byte after an odd length is not counted in it: a
    // length of 5 advances by 14.
    at += 8 + length + (length & 1);
  }
  return false;
}

bool DecodeWav(const WavFacts& f, std::vector<std::int16_t>& out) {
  out.clear();
  if (f.format == kWaveFormatImaAdpcm && f.bits == 4) return DecodeAdpcm(f, out);
  if (f.format != kWaveFormatPcm) return false;
  if (f.bits == 16) {
    // Rounds down to whole frames: 7 bytes of stereo are 3 samples, of which 2 are kept.
    const std::size_t count = f.dataSize / 2 / f.channels * f.channels;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(Le16(f.data + 2 * i));
    return true;
  }
  if (f.bits == 8) {
    const std::size_t count = f.dataSize / f.channels * f.channels;
    out.resize(count);
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>((f.data[i] - 128) << 8);
    return true;
  }
  return false;
}

std::vector<std::uint8_t> MakePcmWav(const std::vector<std::int16_t>& frames, int channels, int rate) {
  const std::uint32_t dataSize = static_cast<std::uint32_t>(frames.size() * 2);
  std::vector<std::uint8_t> out(44 + dataSize);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  std::memcpy(out.data(), "RIFF", 4);
  // The RIFF length leaves out its own 8 bytes of tag and size. With 100 samples the data is 200
  // bytes, this field 236 and the image 244, which is the sum ReadWavFacts checks.
  put32(4, 36 + dataSize);
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, kWaveFormatPcm);
  put16(22, static_cast<std::uint16_t>(channels));
  put32(24, static_cast<std::uint32_t>(rate));
  put32(28, static_cast<std::uint32_t>(rate * channels * 2));
  put16(32, static_cast<std::uint16_t>(channels * 2));
  put16(34, 16);
  std::memcpy(out.data() + 36, "data", 4);
  put32(40, dataSize);
  for (std::size_t i = 0; i < frames.size(); ++i) put16(44 + 2 * i, static_cast<std::uint16_t>(frames[i]));
  return out;
}

}  // namespace mss_detail
