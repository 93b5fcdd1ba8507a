/*
 * Drives the effect side of the sound layer against a generated sound bank and checks which
 * handle, id and data each request leaves behind. A typical test writes the bank, calls Start,
 * plays ids, ends or stops handles by hand, then reads back handle status, data pointers and the
 * memory tracker's block count. Sample handles are numbered from 1 while the last sound channel
 * counts from 0, so handle 2 is channel 1 and -1 means no sound. The fixture makes a fatal exit
 * throw, which lets the damaged-bank cases catch it.
 */
#include "platform/sound/mss.h"
#include "sound_fixture.h"

namespace {

using SoundEffects = SoundFixture;

TEST_F(SoundEffects, StartUpOpensFourteenHandles) {
  WriteBank(3);
  EXPECT_EQ(Start(), 0);
  ASSERT_NE(GetDigitalDriver(), nullptr);
  EXPECT_EQ(GetSampleHandleCount(), kSampleHandleCount);
  for (int c = 1; c <= kSampleHandleCount; ++c) EXPECT_EQ(AIL_sample_status(GetSampleHandle(c)), SMP_DONE);
  EXPECT_EQ(GetLastSoundChannel(), -1);
}

TEST_F(SoundEffects, NoDigitalAudioPlaysNothing) {
  WriteBank(3);
  // A missing digital driver is not a start failure: InitSound still returns 0 and later play
  // requests are ignored.
  EXPECT_EQ(Start(3000, 0, kSoundNoDigital), 0);
  EXPECT_EQ(GetDigitalDriver(), nullptr);
  PlaySampleSound(1, 0);
  EXPECT_EQ(GetLastSoundId(), 0);
}

TEST_F(SoundEffects, EffectVolumeZeroTouchesNoHandle) {
  WriteBank(3);
  Start();
  // The startup record points at m_Settings, so a change made after Start applies to the next
  // request without a restart.
  m_Settings.nEffectVolume = 0;
  PlaySampleSound(1, 0);
  EXPECT_EQ(GetSampleData(1), nullptr);
  EXPECT_EQ(GetLastSoundId(), 0);
}

TEST_F(SoundEffects, SameIdWhileSoundingTakesASecondHandleThenReplaysWithoutLoading) {
  WriteBank(3);
  Start();
  PlaySampleSound(2, 0);
  const void* first = GetSampleData(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AIL_sample_status(GetSampleHandle(1)), SMP_PLAYING);
  float left = 0, right = 0;
  AIL_sample_volume_levels(GetSampleHandle(1), &left, &right);
  EXPECT_FLOAT_EQ(left, 1.0f);
  PlaySampleSound(2, 0);
  EXPECT_NE(GetSampleData(2), nullptr);
  EXPECT_EQ(GetLastSoundChannel(), 1);
  // Once the last handle has finished, the same id restarts it without a load.
  AIL_end_sample(GetSampleHandle(2));
  // The data pointer and block count are noted before the replay. An unchanged pointer, an empty
  // handle 3 and an equal count together show that the loaded data was used again.
  const void* second = GetSampleData(2);
  const int blocks = GetMemoryTrackerCounters().nBlockCount;
  m_Settings.nEffectVolume = 40;
  PlaySampleSound(2, 0);
  EXPECT_EQ(GetSampleData(2), second);
  EXPECT_EQ(GetSampleData(3), nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, blocks);
  EXPECT_EQ(AIL_sample_status(GetSampleHandle(2)), SMP_PLAYING);
  AIL_sample_volume_levels(GetSampleHandle(2), &left, &right);
  // The volume is a percentage and is set again on a replay: 40 gives 0.4 on both sides, where the
  // first play had 1.0.
  EXPECT_FLOAT_EQ(left, 0.4f);
  EXPECT_FLOAT_EQ(right, 0.4f);
}

TEST_F(SoundEffects, FinishedHandleIsReusedForAnotherSound) {
  WriteBank(3);
  Start();
  PlaySampleSound(1, 0);
  AIL_end_sample(GetSampleHandle(1));
  PlaySampleSound(3, 0);
  EXPECT_EQ(GetLastSoundChannel(), 0);  // the lowest finished handle, its old data freed
  EXPECT_EQ(GetLastSoundId(), 3);
  // One block is left because sound 1's data went before sound 3's took its place; a leak would
  // give 2.
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 1);
}

TEST_F(SoundEffects, ChannelReplaysWhatItHolds) {
  WriteBank(3);
  Start();
  PlaySampleSound(1, 0);
  const void* data = GetSampleData(1);
  AIL_end_sample(GetSampleHandle(1));
  PlaySampleSound(3, 1);  // channel 1 replays sound 1, whatever id is asked
  EXPECT_EQ(GetSampleData(1), data);
  EXPECT_EQ(AIL_sample_status(GetSampleHandle(1)), SMP_PLAYING);
  // The last id records what was asked for, 3, although the handle still holds sound 1.
  EXPECT_EQ(GetLastSoundId(), 3);
}

TEST_F(SoundEffects, FifteenthRequestWithAllHandlesSoundingIsSilent) {
  // The bank holds 20 sounds so that id 15 exists, and only the lack of a free handle can silence
  // it. Tones of 22050 frames at 22050 Hz last a second, long enough for the first ones to be
  // sounding still when the last starts.
  WriteBank(20);
  Start();
  for (int id = 1; id <= kSampleHandleCount; ++id) PlaySampleSound(id, 0);
  for (int c = 1; c <= kSampleHandleCount; ++c) ASSERT_EQ(AIL_sample_status(GetSampleHandle(c)), SMP_PLAYING);
  PlaySampleSound(15, 0);
  EXPECT_EQ(GetLastSoundId(), kSampleHandleCount);
}

TEST_F(SoundEffects, StopSampleSoundForgetsTheLastSound) {
  WriteBank(3);
  Start();
  PlaySampleSound(2, 0);
  StopSampleSound(1);
  EXPECT_EQ(GetSampleData(1), nullptr);
  EXPECT_EQ(GetLastSoundChannel(), -1);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
  // The same id must load afresh into handle 1 here, since the stop freed the data that a replay
  // would need.
  PlaySampleSound(2, 0);
  EXPECT_NE(GetSampleData(1), nullptr);
  StopAllSampleSounds();
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
}

TEST_F(SoundEffects, PatchSoundsNeedThePatchArchive) {
  // Fifty frames per sound keep this bank small: 244 bytes for each file, about 378 KB in all.
  WriteBank(1500, 50);
  Start();
  PlaySampleSound(1500, 0);
  EXPECT_EQ(GetLastSoundId(), 0);
  // One byte of content is enough, as the archive only has to exist. The path cache is flushed so
  // that the earlier failed lookup cannot hide the new file.
  m_Dir.Write("Pack/Patch.dat", "x");
  FlushWin32PathCache();
  PlaySampleSound(1500, 0);
  EXPECT_EQ(GetLastSoundId(), 1500);
  // Id 3001 lies past both the 3000 sounds given to Start and the 1500 in the bank, so the last id
  // stays at 1500.
  PlaySampleSound(3001, 0);
  EXPECT_EQ(GetLastSoundId(), 1500);
}

TEST_F(SoundEffects, IdsPastTheBankAreLoggedAndSilent) {
  WriteBank(3);
  Start();
  EXPECT_EQ(LoadSoundFromBank(4), nullptr);
  // Id 4 in a bank of three is logged as 0003/0003, which fits a zero-based index followed by the
  // count.
  EXPECT_NE(m_Dir.Read("Error.log").find("Sound id Error:0003/0003. Out of Range!"), std::string::npos);
  PlaySampleSound(4, 0);
  EXPECT_EQ(GetSampleData(1), nullptr);
}

// The log of what played holds only the requests that sounded, in order, and the last 64.
TEST_F(SoundEffects, PlayedLogHoldsWhatSoundedInOrder) {
  WriteBank(3);
  Start();
  EXPECT_EQ(GetPlayedSoundCount(), 0);
  PlaySampleSound(2, 0);
  PlaySampleSound(3, 0);
  PlaySampleSound(4, 0);  // past the bank: silent
  m_Settings.nEffectVolume = 0;
  PlaySampleSound(1, 0);  // muted
  m_Settings.nEffectVolume = 100;
  // Sound 2 took handle 1 and sound 3 took handle 2, so ending handle 2 lets the next request for
  // 3 replay it.
  AIL_end_sample(GetSampleHandle(2));
  PlaySampleSound(3, 0);  // replayed without a load
  ASSERT_EQ(GetPlayedSoundCount(), 3);
  EXPECT_EQ(GetPlayedSoundId(0), 2);
  EXPECT_EQ(GetPlayedSoundId(1), 3);
  EXPECT_EQ(GetPlayedSoundId(2), 3);
  EXPECT_EQ(GetPlayedSoundId(3), 0);
  EXPECT_EQ(GetPlayedSoundId(-1), 0);
  for (int i = 0; i < kPlayedSoundLogSize; ++i) {
    // Stopping everything on each turn frees the handles; without it the requests would run out of
    // them and go unlogged.
    StopAllSampleSounds();
    PlaySampleSound(1 + i % 3, 0);
  }
  // The count keeps rising past the log's size and indices stay absolute. With a size of 64 the
  // count is 67, indices 0 to 2 have dropped out, and index 66 holds 1 + 63 % 3 = 1.
  ASSERT_EQ(GetPlayedSoundCount(), 3 + kPlayedSoundLogSize);
  EXPECT_EQ(GetPlayedSoundId(2), 0) << "older than the log";
  EXPECT_EQ(GetPlayedSoundId(3), 1);
  EXPECT_EQ(GetPlayedSoundId(2 + kPlayedSoundLogSize), 1 + (kPlayedSoundLogSize - 1) % 3);
}

TEST_F(SoundEffects, DamagedBanksEndTheProgram) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  // Each file is 444 bytes, so this bank has its count in bytes 0 to 3, sound 2's entry in bytes
  // 12 to 19 and 908 bytes in all. The 14-byte cut falls inside that entry, and the last cut takes
  // the final byte of sound 2's data.
  const std::string good = wq7::test::SoundBank({wq7::test::ToneWav(100, 1000), wq7::test::ToneWav(100, 2000)});
  const Case cases[] = {
      {"count cut", good.substr(0, 2), FILE_ERROR_READ},
      {"entry table cut", good.substr(0, 14), FILE_ERROR_READ},
      {"data cut", good.substr(0, good.size() - 1), FILE_ERROR_READ},
  };
  Start();
  for (const Case& c : cases) {
    m_Dir.Write("Sound/Sound.bin", c.bytes);
    try {
      LoadSoundFromBank(2);
      ADD_FAILURE() << c.name;
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.name;
      EXPECT_EQ(e.Message(), "Sound\\Sound.bin") << c.name;
    }
  }
  // Nothing allocated during the three failed loads may outlive the exception.
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
  std::filesystem::remove(m_Dir / "Sound/Sound.bin");
  FlushWin32PathCache();
  try {
    LoadSoundFromBank(1);
    ADD_FAILURE();
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Code(), FILE_ERROR_OPEN);
  }
}

TEST_F(SoundEffects, PerIdFilesAndPlaySoundFile) {
  m_Dir.Write("Sound/JX007.WAV", wq7::test::ToneWav(500, 3000));
  Start();
  m_Record.nSoundSource = 0;
  // The record's format string turns 7 into Sound\JX007.WAV. A missing single file gives null,
  // whereas a missing bank ends the program.
  EXPECT_EQ(LoadSoundFile(8), nullptr);
  void* data = LoadSoundFile(7);
  ASSERT_NE(data, nullptr);
  // The caller owns what LoadSoundFile returns and frees it with FreeMemory.
  FreeMemory(data);
  EXPECT_EQ(PlaySoundFile("Sound\\JX007.WAV"), 1);
  EXPECT_EQ(PlaySoundFile("Sound\\None.WAV"), 0);
  EXPECT_EQ(GetLastSoundChannel(), 0);
}

TEST_F(SoundEffects, WithoutProviderThe3DCallsDoNothing) {
  WriteBank(3);
  Start();
  EXPECT_EQ(Set3DSamplePosition(0, 1, 2, 3), 0);
  EXPECT_EQ(Set3DSampleDistances(1, 10, 1), 0);
  EXPECT_EQ(Set3DSampleLoopCount(1, 2), 0);
  // The temporary vectors live until the end of the full expression, so both pointers stay valid
  // during the call.
  EXPECT_EQ(Preload3DSamples(1, std::vector<int>{1}.data(), std::vector<int>{1}.data()), 0);
  EXPECT_EQ(Play3DSample(2, 0), 0);
  EXPECT_EQ(GetLastSoundId(), 2);  // played as a plain sample
}

TEST_F(SoundEffects, ThreeDSamplesDecodeAdpcmAndKeepTheirSettings) {
  const auto mono = wq7::test::SineFrames(2000, 1, 22050, 300.0, 6000);
  m_Dir.Write("Sound/Sound.bin", wq7::test::SoundBank({wq7::test::PcmWav(mono, 1, 22050),
                                                        wq7::test::AdpcmWav(mono, 22050)}));
  EXPECT_EQ(Start(3000, 1), 0);
  EXPECT_EQ(Get3DHandleCount(), kSampleHandleCount);
  const int handle = Play3DSample(2, 1);
  ASSERT_EQ(handle, 1);
  EXPECT_EQ(Get3DSampleId(1), 2);
  AILSOUNDINFO info{};
  ASSERT_EQ(AIL_WAV_info(Get3DSampleData(1), &info), 1);
  EXPECT_EQ(info.format, 1);  // decoded to PCM
  // 2000 frames need four blocks, since three hold 1515; the last 20 frames are the encoder's
  // padding.
  EXPECT_EQ(info.samples, 2020u);  // four blocks of 505 frames
  EXPECT_EQ(Set3DSamplePosition(1, 1, 2, 3), 1);
  EXPECT_EQ(Set3DSamplePosition(0, 0, 0, 0), 1);
  // Handle 0 is accepted and 14 is refused, so the 3D handles run from 0 to 13, unlike the sample
  // handles.
  EXPECT_EQ(Set3DSamplePosition(14, 0, 0, 0), 0);
  EXPECT_EQ(Set3DSampleDistances(0, 1, 1), 0);
  EXPECT_EQ(Set3DSampleLoopCount(2, -1), 0);
  Set3DEffectsLevel(0.5f);
  // A level above 1 is ignored, not clamped, so 0.5 remains.
  Set3DEffectsLevel(1.5f);
  EXPECT_FLOAT_EQ(Get3DEffectsLevel(), 0.5f);
  const int ids[] = {1, 2}, handles[] = {1, 2};
  EXPECT_EQ(Preload3DSamples(2, ids, handles), 1);
  EXPECT_EQ(Get3DSampleId(2), 2);
  StopAllSampleSounds();
  EXPECT_EQ(Get3DSampleData(1), nullptr);
  EXPECT_EQ(GetMemoryTrackerCounters().nBlockCount, 0);
}

}  // namespace
