// The mixed output, captured with SDL's disk audio driver: a tone played through a sample
// handle and through a music stream arrives at the set volume.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/sound/mss.h"
#include "sound_fixture.h"

namespace {

class SoundOutput : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    m_Capture = (m_Dir / "mixed.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_Capture.c_str(), 1);
  }
  void TearDown() override {
    SoundFixture::TearDown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Waits until the mixer has produced `frames` more frames, then closes the layer so that
  // the capture file is complete, and returns its 16-bit stereo samples.
  std::vector<std::int16_t> Capture(std::uint64_t frames) {
    const std::uint64_t until = AIL_mixed_frame_count() + frames;
    for (int i = 0; i < 400 && AIL_mixed_frame_count() < until; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ReleaseSound();
    std::ifstream in(m_Capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  static int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }
  static std::size_t Sounding(const std::vector<std::int16_t>& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) n += s[i] != 0 || s[i + 1] != 0;
    return n;
  }
  std::string m_Capture;
};

TEST_F(SoundOutput, SampleToneAtTheEffectVolume) {
  // 2205 frames of a 441 Hz tone, amplitude 10000, played at 50 %.
  const auto tone = wq7::test::SineFrames(2205, 2, 22050, 441.0, 10000);
  m_Dir.Write("Sound/Sound.bin", wq7::test::SoundBank({wq7::test::PcmWav(tone, 2, 22050)}));
  m_Settings.nEffectVolume = 50;
  ASSERT_EQ(Start(), 0);
  PlaySampleSound(1, 0);
  const auto out = Capture(8000);
  ASSERT_GT(out.size(), 16000u);
  EXPECT_EQ(Peak(out), std::lrint(Peak(tone) * 0.5));  // 4990: the sine's largest sample is 9980
  // The tone arrives whole, once, sample for sample at half level (its first sample is 0).
  std::size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  ASSERT_GE(first, 2u);
  const std::size_t start = first / 2 * 2 - 2;
  ASSERT_LE(start + tone.size(), out.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < tone.size(); ++i)
    mismatches += out[start + i] != std::lrintf(static_cast<float>(tone[i]) * 0.5f);
  EXPECT_EQ(mismatches, 0);
  for (std::size_t i = start + tone.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(SoundOutput, StreamToneAtTheMusicVolumeAndLooping) {
  const auto tone = wq7::test::SineFrames(1000, 2, 22050, 441.0, 8000);
  m_Dir.Write("Music/Title.wav", wq7::test::PcmWav(tone, 2, 22050));
  m_Settings.nMusicVolume = 25;
  ASSERT_EQ(Start(), 0);
  PlayMusicTrack(1, -1, 1);
  const auto out = Capture(6000);
  EXPECT_EQ(Peak(out), std::lrint(Peak(tone) * 0.25));
  // Looping without end: far more sounding frames than the file holds.
  EXPECT_GT(Sounding(out), 4000u);
}

TEST_F(SoundOutput, Mp3StreamIsDecodedAndResampled) {
  // An 11025 Hz MP3 reaches the 22050 Hz mixer at about twice its frame count.
  m_Dir.Write("Music/Field.mp3", wq7::test::ToneMp3(11025, 12000, 11025, 300.0));
  m_Settings.nMusicVolume = 50;
  ASSERT_EQ(Start(), 0);
  PlayMusicTrack(2, 1, 1);
  const auto out = Capture(30000);
  EXPECT_NEAR(Peak(out), 6000, 600);
  EXPECT_NEAR(static_cast<double>(Sounding(out)), 22050.0, 2500.0);
}

}  // namespace
