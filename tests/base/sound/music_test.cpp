#include "platform/sound/mss.h"
#include "sound_fixture.h"

namespace {

class Music : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    m_Dir.Write("Music/Title.wav", wq7::test::ToneWav(22050, 3000));
    m_Dir.Write("Music/Field.mp3", wq7::test::ToneMp3(22050, 3000, 22050, 441.0));
  }
};

TEST_F(Music, StreamTrackRecordsItsStateWords) {
  Start();
  PlayMusicTrack(1, -1, 1);
  ASSERT_NE(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicTrack, 1);
  EXPECT_EQ(m_Settings.nMusicMode, 1);
  EXPECT_EQ(m_Settings.nMusicPlaying, 1);
  EXPECT_EQ(AIL_stream_loop_count(GetMusicStream()), 0);
  EXPECT_EQ(AIL_stream_status(GetMusicStream()), static_cast<S32>(SMP_PLAYING));
  EXPECT_EQ(GetMusicVolume(), 80);
  // The same request leaves the track playing: no new stream.
  const HSTREAM stream = GetMusicStream();
  PlayMusicTrack(1, -1, 1);
  EXPECT_EQ(GetMusicStream(), stream);
  PlayMusicTrack(2, -1, 1);
  ASSERT_NE(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicTrack, 2);
  StopMusicTrack();
  EXPECT_EQ(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicPlaying, 0);
  EXPECT_EQ(m_Settings.nMusicTrack, 2);
}

TEST_F(Music, TracksOutsideTheListChangeNothing) {
  Start();
  PlayMusicTrack(1, -1, 1);
  for (int track : {0, 4, -1}) {
    PlayMusicTrack(track, -1, 1);
    EXPECT_EQ(m_Settings.nMusicTrack, 1) << track;
    EXPECT_NE(GetMusicStream(), nullptr) << track;
  }
}

TEST_F(Music, CountedLoopsAndMissingFiles) {
  Start();
  PlayMusicTrack(1, 2, 1);
  ASSERT_NE(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicPlaying, 0);  // counted loops do not mark music as looping
  EXPECT_EQ(AIL_stream_loop_count(GetMusicStream()), 1);  // left as the stream opened
  PlayMusicTrack(3, -1, 1);  // the file does not exist: silence, but the track is recorded
  EXPECT_EQ(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicTrack, 3);
  EXPECT_EQ(GetMusicVolume(), 0);
}

TEST_F(Music, VolumeIsTruncatedToWholePercent) {
  Start();
  PlayMusicTrack(2, -1, 1);
  ASSERT_NE(GetMusicStream(), nullptr) << AIL_last_error();
  struct Case {
    int set, read;
  } cases[] = {{29, 28}, {100, 100}, {0, 0}, {57, 56}, {50, 50}};
  for (const Case& c : cases) {
    SetMusicVolume(c.set);
    EXPECT_EQ(GetMusicVolume(), c.read) << c.set;
  }
}

TEST_F(Music, CDModeFindsNoDrive) {
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(GetCDStatus(), 0);
  EXPECT_EQ(StopCDAudio(), 0);
  m_Settings.nMusicSet = 1;
  PlayMusicTrack(1, -1, 0);
  EXPECT_EQ(GetMusicStream(), nullptr);
  EXPECT_EQ(m_Settings.nMusicMode, 0);  // recorded, though no drive sounds
  EXPECT_EQ(m_Settings.nMusicTrack, 1);
  ServiceSound();
  // A music set outside 1..4 records nothing.
  m_Settings.nMusicSet = 5;
  PlayMusicTrack(2, -1, 0);
  EXPECT_EQ(m_Settings.nMusicTrack, 1);
  PlayMusicTrack(2, -1, 7);
  EXPECT_EQ(m_Settings.nMusicTrack, 1);
}

}  // namespace
