// The sound front-end on music lists and "CMusic" folders in a temporary folder (sound output
// off, so no audio device is needed), and the end of frame with its pending screenshot.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "base/device/wq_graphics.h"
#include "base/sound/sound_state.h"
#include "game/core/all_design_file.h"
#include "game/core/frame_end.h"
#include "game/core/game_sound.h"
#include "game/core/game_state.h"
#include "game/core/shell_options.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::FatalCodeOf;
using wq7::test::FatalMessageOf;
using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::ScopedFatalCatcher;
using wq7::test::TempDir;

// Builds the image of a music list: the ID in a 40-byte field, a 32-bit count at byte 40, then
// zero-terminated names from byte 44 on. The count is a separate argument so that a test can make
// it disagree with the names.
std::string MusicList(std::string_view id, std::int32_t count, std::initializer_list<std::string_view> names) {
  LeWriter w;
  w.Fixed(id, 40).I32(count);
  for (std::string_view n : names) w.Bytes(n).U8(0);
  return w.str();
}

class GameSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // These strings belong to the design table. They are set by hand so that no design file has to
    // be loaded.
    std::strcpy(MusicFileName, "Data\\Music.dat");
    std::strcpy(MusicFileIdStr, "WQ7 Music");
    std::strcpy(MusicFilepPath, "Music\\");
    std::strcpy(SoundBinFileName, "Sound\\Sound.bin");
    ClearShellOptions();
    g_OptionFlags = kOptionNoSound | kOptionNoCDAudio;
    g_GameState = GameStateStruct{};
    // The ID differs in case from MusicFileIdStr, so a successful start also shows that the
    // comparison ignores case.
    m_Dir.Write("Data/Music.dat", MusicList("wq7 MUSIC", 3, {"Title.wav", "Field.mp3", "Battle.mp3"}));
  }
  void TearDown() override {
    ReleaseGameSound();
    ClearShellOptions();
    g_GameState = GameStateStruct{};
    // An empty first character makes the strings empty again for whatever test runs next.
    MusicFileName[0] = MusicFileIdStr[0] = MusicFilepPath[0] = SoundBinFileName[0] = '\0';
  }
  // Track numbers start at 1, the name table at index 0.
  std::string Track(int n) const { return GetMusicTrackNames()[n - 1]; }
  TempDir m_Dir;
  // The initializer uses m_Dir, which therefore has to be declared first.
  ScopedCurrentDir m_Cd{m_Dir.path()};
};

TEST_F(GameSound, PlayerFilesFollowTheListWavBeforeMp3) {
  // Written out of order on purpose: the result must be sorted by name within a file type, accept
  // ".WAV" in capitals and leave out the text file.
  m_Dir.Write("CMusic/b.wav", "x");
  m_Dir.Write("CMusic/a.WAV", "x");
  m_Dir.Write("CMusic/c.mp3", "x");
  m_Dir.Write("CMusic/notes.txt", "x");
  InitGameSound();
  ASSERT_EQ(GetListTrackCount(), 3);
  ASSERT_EQ(GetMusicTrackCount(), 6);
  EXPECT_EQ(Track(1), "Title.wav");
  EXPECT_EQ(Track(3), "Battle.mp3");
  // Seen from the music folder "Music\", the leading "..\" steps back to the CMusic folder beside
  // it.
  EXPECT_EQ(Track(4), "..\\CMusic\\a.WAV");
  EXPECT_EQ(Track(5), "..\\CMusic\\b.wav");
  EXPECT_EQ(Track(6), "..\\CMusic\\c.mp3");
  // The sound layer got the whole record.
  const SoundStartupRecord& r = g_Sound.record;
  EXPECT_EQ(r.nMusicCount, 6);
  EXPECT_STREQ(r.szMusicFolder, "Music\\");
  EXPECT_STREQ(r.szSoundBank, "Sound\\Sound.bin");
  EXPECT_STREQ(r.szSoundFormat, "Sound\\JX%03d.WAV");
  EXPECT_EQ(r.nSoundSource, 1);
  EXPECT_EQ(r.nSoundCount, 3000);
  EXPECT_EQ(r.nMusicSetCount, 4);
  // The sound layer gets a pointer into g_GameState, not a copy, so the settings it sees are the
  // words of the game state from MusicLoopMode on.
  EXPECT_EQ(static_cast<void*>(r.pSettings), static_cast<void*>(&g_GameState.MusicLoopMode));
  EXPECT_EQ(r.dwFlags, kSoundNoCDAudio | kSoundNoDigital);
}

TEST_F(GameSound, SwitchesAndDriveLetter) {
  struct Case {
    std::uint32_t options;
    int drive;
    std::uint32_t flags;
    char letter;
  };
  // The drive index counts from 'A': 0 gives 'A', 3 gives 'D', and -1 leaves the letter zero. The
  // DirectInput option in the last row must not add a sound flag.
  const Case cases[] = {
      {kOptionNoSound, -1, kSoundNoDigital, '\0'},
      {kOptionNoSound | kOptionNoCDAudio, 3, kSoundNoDigital | kSoundNoCDAudio, 'D'},
      {kOptionNoSound | kOptionNoDirectInput, 0, kSoundNoDigital, 'A'},
  };
  for (const Case& c : cases) {
    g_OptionFlags = c.options;
    g_CDDriveIndex = c.drive;
    InitGameSound();
    EXPECT_EQ(g_Sound.record.dwFlags, c.flags);
    EXPECT_EQ(g_Sound.record.cCDDrive, c.letter);
    ReleaseGameSound();
    EXPECT_EQ(GetMusicTrackNames(), nullptr);
  }
}

TEST_F(GameSound, ThePlayerTableHoldsThirtyAndSkipsNamesTooLong) {
  // The 40 names run from 100.wav to 139.wav. They have equal length, so text order is number
  // order and the thirtieth, at index 29, is 129.wav.
  for (int i = 0; i < 40; ++i) m_Dir.Write("CMusic/" + std::to_string(100 + i) + ".wav", "x");
  const std::string longName(250, 'n');  // with "..\CMusic\" one past the entry
  m_Dir.Write("CMusic/" + longName + ".mp3", "x");
  EXPECT_EQ(ScanUserMusic(), kUserMusicCount);
  EXPECT_STREQ(g_UserMusicPaths[29], "..\\CMusic\\129.wav");
  // The 30 slots were taken by wav files, which come before mp3, so the scan above says nothing
  // about the long name. With the folder emptied, the next scan has to deal with it.
  std::filesystem::remove_all(m_Dir / "CMusic");
  m_Dir.Write("CMusic/" + longName + ".mp3", "x");
  // The prefix "..\CMusic\" has 10 characters, and 10 + 245 + 4 for ".mp3" gives the 259.
  m_Dir.Write("CMusic/" + std::string(245, 'k') + ".mp3", "x");  // 259 characters: fits
  EXPECT_EQ(ScanUserMusic(), 1);
  EXPECT_EQ(std::strlen(g_UserMusicPaths[0]), 259u);
  // Index 10 is the first character after the prefix. A 'k' proves that the fitting name was
  // stored and that the skipped one left no gap in the table.
  EXPECT_EQ(g_UserMusicPaths[0][10], 'k');
}

TEST_F(GameSound, BattleMusicPrefersThePlayersFiles) {
  InitGameSound();
  // Repeated so that a choice that varies from call to call would be noticed.
  for (int i = 0; i < 5; ++i) {
    PlayBattleMusic(2);
    EXPECT_EQ(g_GameState.CurrentMusic, 2) << "no player files: the battle's own track";
  }
  // The CMusic folder is read during InitGameSound, so the files added here need a release and a
  // new start to count.
  ReleaseGameSound();
  m_Dir.Write("CMusic/a.wav", "x");
  m_Dir.Write("CMusic/b.mp3", "x");
  InitGameSound();
  std::set<int> played;
  // The list has 3 tracks, so the player's two files are numbers 4 and 5. Over 40 calls both must
  // turn up, and the requested track 2 must not.
  for (int i = 0; i < 40; ++i) {
    PlayBattleMusic(2);
    played.insert(g_GameState.CurrentMusic);
  }
  EXPECT_EQ(played, (std::set<int>{4, 5}));
}

TEST_F(GameSound, ListFaultsEndTheGame) {
  ScopedFatalCatcher catcher;
  struct Case {
    const char* what;
    std::string list;  // empty: no file
    const char* message;
    int code;
  };
  // A missing list is reported with code 0 and a function name; the malformed ones report the file
  // name with code 6. "short" is 9 bytes, less than the 44 bytes before the first name, and the
  // last row announces a name whose zero never comes.
  const Case cases[] = {
      {"missing", "", "SetMusicData()", 0},
      {"other ID", MusicList("WQ7 Sound", 1, {"a.wav"}), "Data\\Music.dat", 6},
      {"short", "WQ7 Music", "Data\\Music.dat", 6},
      {"count past the names", MusicList("WQ7 Music", 3, {"a.wav", "b.wav"}), "Data\\Music.dat", 6},
      {"negative count", MusicList("WQ7 Music", -1, {}), "Data\\Music.dat", 6},
      {"name without its zero", MusicList("WQ7 Music", 1, {}) + "abc", "Data\\Music.dat", 6},
  };
  for (const Case& c : cases) {
    // Takes away the list of SetUp or of the previous case, which the "missing" row depends on.
    std::filesystem::remove(m_Dir / "Data/Music.dat");
    if (!c.list.empty()) m_Dir.Write("Data/Music.dat", c.list);
    EXPECT_EQ(FatalMessageOf([] { InitGameSound(); }), c.message) << c.what;
    ReleaseGameSound();  // what the fatal path left loaded
    // Started again because each helper returns one part of the report; the release in between
    // gives the second start the same beginning.
    EXPECT_EQ(FatalCodeOf([] { InitGameSound(); }), c.code) << c.what;
    ReleaseGameSound();
  }
}

TEST_F(GameSound, ParsedNamesStayInsideTheImage) {
  // The empty second name is a single zero byte and counts as a valid name.
  const std::string list = MusicList("WQ7 Music", 2, {"one", ""});
  const char* names[2] = {};
  int count = 0;
  ASSERT_EQ(ParseMusicList(reinterpret_cast<const BYTE*>(list.data()), list.size(), "WQ7 MUSIC", names, &count),
            MusicListError::kNone);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(names[0], "one");
  EXPECT_STREQ(names[1], "");
  // Dropping the last byte removes the zero of the second name, so that name no longer ends inside
  // the data. The name table may be null here, as the caller just wants the check and the count.
  EXPECT_EQ(ParseMusicList(reinterpret_cast<const BYTE*>(list.data()), list.size() - 1, "WQ7 Music", nullptr, &count),
            MusicListError::kNameOutside);
  // After an error the count is 0, not the 1 name that was still complete.
  EXPECT_EQ(count, 0);
}

// ---- end of frame ----

class FrameEnd : public ScreenFixture {
 protected:
  void SetUp() override {
    // The base class goes first: the device and screen size passed to CreateWQGraphics are its
    // members.
    ScreenFixture::SetUp();
    ASSERT_EQ(CreateWQGraphics(nullptr, 0, m_nScreenWidth, m_nScreenHeight, m_pDirect3D, m_pDevice), 1);
  }
  void TearDown() override {
    // Released in reverse order, before the base class tears down the device it was created with.
    ReleaseWQGraphics();
    ClearShellOptions();
    ScreenFixture::TearDown();
  }
  TempDir m_Dir;
};

TEST_F(FrameEnd, PendingScreenshotIsWrittenFromThisFrameAndCleared) {
  ScopedCurrentDir cd(m_Dir.path());
  std::filesystem::create_directory(m_Dir / "Catch");
  // Both ways of ending a frame share one signature and must treat a pending screenshot alike.
  for (int (*end)() : {ShowGameFrame, FlipScreen}) {
    // 0xF800 sets the top five bits of a 16-bit pixel, which is full red in 5-6-5 format.
    SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, 0xF800));
    g_ScreenshotRequest = 1;
    // Kind 2 writes a bitmap; kind 1, used further down, writes a JPEG.
    g_ScreenshotKind = 2;
    EXPECT_EQ(end(), 1);
    EXPECT_EQ(g_ScreenshotRequest, 0);
    EXPECT_EQ(g_ScreenshotKind, 0);
  }
  for (const char* name : {"Catch/00000001.bmp", "Catch/00000002.bmp"}) {
    const std::string bmp = m_Dir.Read(name);
    // 54 bytes of headers and three bytes a pixel. A row takes 64 * 3 = 192 bytes, a multiple of
    // 4, so the bitmap has no row padding to add.
    ASSERT_EQ(bmp.size(), 54u + 64 * 48 * 3) << name;
    // Bitmap pixels are stored blue, green, red, so red is at offset 2. The five-bit value 31
    // shifted left by 3 gives 248.
    EXPECT_EQ(static_cast<unsigned char>(bmp[54 + 2]), 248) << "red, from the work surface";
  }
  g_ScreenshotRequest = 1;
  g_ScreenshotKind = 1;
  ShowGameFrame();
  // The number starts at 1 again although two bitmaps exist: the numbering is separate for the two
  // file types.
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "Catch/00000001.Jpg"));
  ShowGameFrame();  // nothing pending: nothing more is written
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Catch/00000002.Jpg"));
}

}  // namespace
