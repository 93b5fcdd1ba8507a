// The sound bank (every sound id 1..3000 names one of eight short generated tones), the music
// list and four music tracks (two WAV, two MP3 encoded with LAME), all generated here.
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr int kRate = 22050;
constexpr int kSoundIds = 3000;

// A tone with a short fade in and out (no clicks); several frequencies are summed.
std::vector<std::int16_t> Tone(int frames, const std::vector<double>& hz, int amplitude) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
  const int fade = std::min(frames / 4, kRate / 100);
  for (int i = 0; i < frames; ++i) {
    double v = 0;
    for (double f : hz) v += std::sin(2 * M_PI * f * i / kRate);
    v /= static_cast<double>(hz.size());
    double gain = 1.0;
    if (i < fade) gain = static_cast<double>(i) / fade;
    if (frames - 1 - i < fade) gain = static_cast<double>(frames - 1 - i) / fade;
    out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * gain * amplitude));
  }
  return out;
}

std::string MonoWav(const std::vector<std::int16_t>& pcm) {
  std::string s = "RIFF";
  const auto dataSize = static_cast<std::uint32_t>(pcm.size() * 2);
  PutLe32(s, 36 + dataSize);
  s += "WAVEfmt ";
  PutLe32(s, 16);
  PutLe16(s, 1);
  PutLe16(s, 1);
  PutLe32(s, kRate);
  PutLe32(s, kRate * 2);
  PutLe16(s, 2);
  PutLe16(s, 16);
  s += "data";
  PutLe32(s, dataSize);
  for (std::int16_t v : pcm) PutLe16(s, static_cast<std::uint16_t>(v));
  return s;
}

std::string Mp3(const std::vector<std::int16_t>& pcm) {
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 64);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, 0);
  lame_init_params(lame);
  std::vector<unsigned char> out(pcm.size() * 2 + 8192);
  std::vector<std::int16_t> samples = pcm;
  int n = lame_encode_buffer(lame, samples.data(), samples.data(), static_cast<int>(samples.size()), out.data(),
                             static_cast<int>(out.size()));
  if (n >= 0) n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  lame_close(lame);
  return n > 0 ? std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n)) : std::string();
}

// Bank layout: u32 count, {u32 offset, u32 size} per id, then the data; ids share tones.
std::string SoundBank() {
  const double pitches[8] = {523.25, 587.33, 659.25, 698.46, 783.99, 880.0, 987.77, 1046.5};
  std::vector<std::string> tones;
  for (double hz : pitches) tones.push_back(MonoWav(Tone(kRate / 12, {hz, hz * 2}, 9000)));
  std::string bank;
  PutLe32(bank, kSoundIds);
  std::uint32_t dataAt = 4 + 8 * kSoundIds;
  std::vector<std::uint32_t> offsets;
  for (const std::string& t : tones) {
    offsets.push_back(dataAt);
    dataAt += static_cast<std::uint32_t>(t.size());
  }
  for (int id = 1; id <= kSoundIds; ++id) {
    const int t = (id - 1) % 8;
    PutLe32(bank, offsets[t]);
    PutLe32(bank, static_cast<std::uint32_t>(tones[t].size()));
  }
  for (const std::string& t : tones) bank += t;
  return bank;
}

}  // namespace

void WriteSoundFiles(SampleDataSet& set) {
  set.WriteFile("Sound\\Sound.bin", SoundBank());

  // Music list: 40-byte ID text, track count, then the names one after another. Tracks 1..3
  // are the title's, the field's and the battle's; 4..16 play the field's piece again, but for
  // 5 and 6, the battles of map 2's areas, which play the battle's; 17 is the workshop's.
  std::vector<const char*> names = {"Title.wav", "Field.mp3", "Battle.mp3"};
  names.resize(16, "Field.mp3");
  names[4] = names[5] = "Battle.mp3";
  names.push_back("Workshop.wav");
  std::string list(kMusicListIdSize, '\0');
  list.replace(0, kSampleMusicListId.size(), kSampleMusicListId);
  PutLe32(list, static_cast<std::uint32_t>(names.size()));
  for (const char* name : names) {
    list += name;
    list.push_back('\0');
  }
  set.WriteFile("Data\\Music.dat", list);

  set.WriteFile("Music\\Title.wav", MonoWav(Tone(kRate * 2, {261.63, 329.63, 392.0}, 8000)));
  set.WriteFile("Music\\Field.mp3", Mp3(Tone(kRate * 3, {293.66, 440.0}, 8000)));
  set.WriteFile("Music\\Battle.mp3", Mp3(Tone(kRate * 2, {196.0, 233.08, 293.66}, 10000)));
  set.WriteFile("Music\\Workshop.wav", MonoWav(Tone(kRate, {349.23, 440.0, 523.25}, 6000)));
}
