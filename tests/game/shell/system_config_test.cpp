/*
 * Runs the loading and saving of the system configuration against real files in a temporary
 * folder. Load writes a text, clears the global settings and reads the text into them, so a check
 * sees only what that text and the defaults produced. The saving tests load first, because
 * SaveSystemConfig writes out the current globals, and then compare the file's text. The settings
 * are process-wide, which is why the fixture clears them both before and after a test.
 */
#include "game/shell/system_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_options.h"
#include "tests/support/temp_dir.h"

namespace {

class SystemConfigTest : public ::testing::Test {
 protected:
  // m_Cd takes its folder from m_Dir, so m_Dir has to stay declared before it: members are built
  // in the order of their declaration.
  SystemConfigTest() : m_Cd(m_Dir.path()) {
    Reset();
    std::strcpy(GameConfigFileName, "Cfg_ZV\\System.cfg");
  }
  ~SystemConfigTest() override {
    Reset();
    GameConfigFileName[0] = 0;
  }
  static void Reset() {
    g_GameState = GameStateStruct{};
    g_OptionFlags = 0;
    g_MemoryTier = g_CDDriveIndex = g_FontSet = g_MemoryCheck = 0;
  }
  void Load(const std::string& text) {
    m_Dir.Write("Cfg_ZV/System.cfg", text);
    Reset();
    LoadSystemConfig();
  }

  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cd;
};

TEST_F(SystemConfigTest, MissingFileGivesTheDefaults) {
  // Starts at 1 so that the 0 expected below must come from the load; after Reset alone it would
  // be 0 anyway.
  g_MemoryCheck = 1;
  LoadSystemConfig();
  const GameStateStruct& gs = g_GameState;
  EXPECT_EQ(gs.MusicVolume, 100);
  EXPECT_EQ(gs.CDAudioVolume, 100);
  EXPECT_EQ(gs.SoundVolume, 100);
  EXPECT_EQ(gs.BattleMode, 1);
  EXPECT_EQ(gs.TalkSound, 1);
  EXPECT_EQ(gs.DisplaySwitch, 1);
  EXPECT_EQ(gs.GuideSwitch, 1);
  EXPECT_EQ(gs.BattleSpeed, 100);
  EXPECT_EQ(gs.FieldTimers, 1);
  EXPECT_EQ(gs.Reserved108, 1);
  EXPECT_EQ(gs.Reserved112, 1);
  EXPECT_EQ(gs.FrameInterval, 25);
  EXPECT_EQ(gs.DialogSpeed, 100);
  EXPECT_EQ(gs.EffectsShown, 1);
  EXPECT_EQ(gs.BattleCameraSwitch, 1);
  EXPECT_EQ(gs.KeyRepeatDelay1, 0);
  EXPECT_EQ(gs.MenuSwitch, 0);
  EXPECT_EQ(g_MemoryCheck, 0);
  EXPECT_EQ(g_CDDriveIndex, -1);
  EXPECT_EQ(g_FontSet, 0);
  EXPECT_EQ(g_OptionFlags & kOptionNoCDAudio, kOptionNoCDAudio);
  EXPECT_GE(g_MemoryTier, 0);
}

TEST_F(SystemConfigTest, MemoryTierSteps) {
  const struct {
    long long mb;
    int tier;
  } cases[] = {{0, 0}, {59, 0}, {60, 1}, {89, 1}, {90, 2}, {121, 2}, {122, 3}, {249, 3}, {250, 4}, {65536, 4}};
  // The sizes stand on both sides of each step: a tier begins at 60, 90, 122 and 250 MB, so 121
  // still gives 2 and 122 gives 3.
  for (const auto& c : cases) EXPECT_EQ(MemoryTierFromMegabytes(c.mb), c.tier) << c.mb;
}

TEST_F(SystemConfigTest, ReadsVolumesSettingsAndMemoryCheck) {
  Load("DEVICE=3,2,\"Card\"\r\nVOLUME=10,20,30\r\nSET=1,2,3,4,5,6,1,1,0\r\nVersion=1.0.0.5\r\nMemoryCheck=ON\r\n");
  const GameStateStruct& gs = g_GameState;
  EXPECT_EQ(gs.MusicVolume, 10);
  EXPECT_EQ(gs.CDAudioVolume, 20);
  EXPECT_EQ(gs.SoundVolume, 30);
  EXPECT_EQ(gs.KeyRepeatDelay1, 1);
  EXPECT_EQ(gs.DialogSpeed, 2);
  EXPECT_EQ(gs.KeyRepeatDelay2, 3);
  EXPECT_EQ(gs.MapLayerSwitch, 4);
  EXPECT_EQ(gs.SystemSetting5, 5);
  EXPECT_EQ(gs.EffectsSetting, 6);
  // Value six lands in two fields, EffectsSetting and EffectsShown.
  EXPECT_EQ(gs.EffectsShown, 6);
  EXPECT_EQ(gs.FontChoice, 1);
  EXPECT_EQ(gs.MenuSwitch, 1);
  EXPECT_EQ(gs.BattleCameraSwitch, 0);
  EXPECT_EQ(g_MemoryCheck, 1);
  EXPECT_EQ(g_FontSet, 0);  // the DEVICE font set is always put back to 0
}

TEST_F(SystemConfigTest, SetLineNeedsEightValuesAndValueNineDefaultsToOne) {
  // Three values are fewer than eight, so the line is dropped whole: DialogSpeed stays 100 and
  // does not become 8.
  Load("SET=7,8,9\n");
  EXPECT_EQ(g_GameState.KeyRepeatDelay1, 0);
  EXPECT_EQ(g_GameState.DialogSpeed, 100);
  EXPECT_EQ(g_GameState.BattleCameraSwitch, 1);

  // The later SET line wins, and its tenth value, 99, is ignored.
  Load("SET=1,2,3,4,5,6,1,1\nSET=1,2,3,4,5,6,1,1,0,99\n");
  EXPECT_EQ(g_GameState.MenuSwitch, 1);
  EXPECT_EQ(g_GameState.BattleCameraSwitch, 0);
  // The eight-value line comes last and sets value nine back to 1; the 0 from the line before is
  // not kept.
  Load("SET=1,2,3,4,5,6,1,1,0\nSET=1,2,3,4,5,6,1,1\n");
  EXPECT_EQ(g_GameState.BattleCameraSwitch, 1);
}

TEST_F(SystemConfigTest, IncompleteLinesAndMemoryCheckOffChangeNothingElse) {
  // The two-value VOLUME line and the lower-case volume line both leave the default 100, and the
  // last MemoryCheck line decides.
  Load("VOLUME=10,20\n\t\"MemoryCheck=OFF\"\nMemoryCheck=ON\nMemoryCheck=OFF\nvolume=1,2,3\n");
  EXPECT_EQ(g_GameState.MusicVolume, 100);
  EXPECT_EQ(g_MemoryCheck, 0);
  Load("  MemoryCheck=ON  \n");  // lines are cleaned before the test
  EXPECT_EQ(g_MemoryCheck, 1);
}

TEST_F(SystemConfigTest, WritesEveryValueSoThatTheFileRoundTripsExactly) {
  Load("DEVICE=0,0,0\r\nVOLUME=10,20,30\r\nSET=40,50,60,1,2,3,1,1,0\r\nMemoryCheck=ON\r\n");
  ASSERT_EQ(SaveSystemConfig(), 1);
  const std::string written = m_Dir.Read("Cfg_ZV/System.cfg");
  EXPECT_EQ(written,
            "DEVICE=0,0,0\n"
            "VOLUME=10,20,30\n"
            "SET=40,50,60,1,2,3,1,1,0\n"
            "Version=1.0.0.5\n"
            "MemoryCheck=ON\n");
  const GameStateStruct before = g_GameState;
  Reset();
  LoadSystemConfig();
  // The save has to keep every field the load sets, since the whole state is compared byte by
  // byte.
  EXPECT_EQ(std::memcmp(&before, &g_GameState, sizeof before), 0);
  ASSERT_EQ(SaveSystemConfig(), 1);
  EXPECT_EQ(m_Dir.Read("Cfg_ZV/System.cfg"), written);
}

TEST_F(SystemConfigTest, ReadOnlyFileIsMadeWritableAndWritten) {
  const auto file = m_Dir.Write("Cfg_ZV/System.cfg", "VOLUME=1,2,3\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  LoadSystemConfig();
  ASSERT_EQ(SaveSystemConfig(), 1);
  // The first two lines are 13 characters each with their newline, 26 together.
  EXPECT_EQ(m_Dir.Read("Cfg_ZV/System.cfg").substr(0, 26), "DEVICE=0,0,0\nVOLUME=1,2,3\n");
}

TEST_F(SystemConfigTest, WritesTheFileWhenItDoesNotExistYet) {
  m_Dir.Write("Cfg_ZV/Other.txt", "");  // the folder exists, the file does not
  LoadSystemConfig();
  g_GameState.SoundVolume = 55;
  ASSERT_EQ(SaveSystemConfig(), 1);
  // The defaults show in SET as 100 for value two and 1 for value nine; with the memory check at 0
  // no MemoryCheck line is written.
  EXPECT_EQ(m_Dir.Read("Cfg_ZV/System.cfg"),
            "DEVICE=0,0,0\nVOLUME=100,100,55\nSET=0,100,0,0,0,0,0,0,1\nVersion=1.0.0.5\n");
}

// Numbers too large for 32 bits are not read, so they never wrap into other values.
TEST_F(SystemConfigTest, NumbersBeyondThirtyTwoBitsAreNotRead) {
  Load("VOLUME=4294967346,20,30\n");  // 2^32 + 50
  // A wrapped number would give 50 here. Reading stops at the first number, so 20 and 30 are not
  // taken either.
  EXPECT_EQ(g_GameState.MusicVolume, 100);
  EXPECT_EQ(g_GameState.SoundVolume, 100);
  Load("SET=1,2,3,4,5,6,1,1,4294967296\n");  // value 9 would wrap to 0
  // Eight values were still read before the bad one, so the line counts and value nine falls back
  // to 1.
  EXPECT_EQ(g_GameState.MenuSwitch, 1);
  EXPECT_EQ(g_GameState.BattleCameraSwitch, 1);
  Load("SET=1,2,3,4,5,6,4294967297,1,0\n");  // value 7 would wrap to 1: only six read
  EXPECT_EQ(g_GameState.FontChoice, 0);
  EXPECT_EQ(g_GameState.DialogSpeed, 100);
}

}  // namespace
