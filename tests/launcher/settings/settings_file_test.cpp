// The settings files as tables: key lines read in range or dropped, other lines kept (cut to
// 31 characters) while the table has room, written back in table order, and a save that fails
// leaving the old file whole.
#include "launcher/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "launcher/settings/game_set_pages.h"
#include "tests/launcher/settings/settings_test_fixture.h"

namespace wq7::test {
namespace {

// The table's text as the page writes it.
std::string SettingsFileText(const GameSetTable& table) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  table.WriteEntries(out);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

void ReadSettingsText(GameSetTable& table, const std::string& text) {
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  table.ReadLines(in);
  std::fclose(in);
}

TEST(SettingsFile, KeyLinesAreReadInRangeAndOtherLinesKeptInOrder) {
  GameSetTable table(g_GeneralKeys, GENERAL_KEY_COUNT, GENERAL_TABLE_SIZE);
  ReadSettingsText(table,
                   "; comment\n"
                   "Resolution=1\n"
                   "GameMode=7\n"          // out of range: dropped
                   "Auto=x\n"              // unreadable: dropped
                   "Auto=0 trailing\n"     // "%d" reads the number and stops
                   "\n"                    // empty lines vanish
                   "GameModeX=1\n"         // not the key and "=": kept
                   "Auto =1\n"
                   "\tIndented/path\r\n");
  EXPECT_EQ(SettingsFileText(table),
            "GameMode=0\nAuto=0\nResolution=1\n"
            "; comment\nGameModeX=1\nAuto =1\n Indented\\path\r\n");
}

TEST(SettingsFile, KeptLinesAreCutTo31CharactersAndDroppedPastTheRoom) {
  GameSetTable table(g_GeneralKeys, GENERAL_KEY_COUNT, GENERAL_TABLE_SIZE);
  std::string text = std::string(40, 'a') + "\n";
  for (int i = 1; i < 9; ++i) text += "line" + std::to_string(i) + "\n";
  text += "GameMode=1\n";  // keys are still read once the room is full
  ReadSettingsText(table, text);
  ASSERT_EQ(table.GetCount(), GENERAL_TABLE_SIZE);
  EXPECT_EQ(SettingsFileText(table), "GameMode=1\nAuto=1\nResolution=2\n" + std::string(31, 'a') +
                                         "\nline1\nline2\nline3\nline4\nline5\nline6\n");
}

TEST(SettingsFile, RangesOfTheKeys) {
  struct Case {
    const char* line;
    int key, value;
  };
  const Case cases[] = {
      {"SwapEffect=0", GAME3D_SWAPEFFECT, 3},  {"SwapEffect=2", GAME3D_SWAPEFFECT, 2},
      {"ToneWeight=100", GAME3D_TONEWEIGHT, 100}, {"ToneWeight=101", GAME3D_TONEWEIGHT, 75},
      {"ToneWeight=-1", GAME3D_TONEWEIGHT, 75}, {"NONPOW2=0", GAME3D_NONPOW2, 0},
      {"AutoScale=2", GAME3D_AUTOSCALE, 2},    {"TexSize=99999999999", GAME3D_TEXSIZE, 1},
      {"ToneWeight= 5", GAME3D_TONEWEIGHT, 5},
  };
  for (const Case& c : cases) {
    GameSetTable table(g_Game3DKeys, GAME3D_KEY_COUNT, GAME3D_TABLE_SIZE);
    table.ReadLine(c.line);
    EXPECT_EQ(table.GetValue(c.key), c.value) << c.line;
    EXPECT_EQ(table.GetCount(), GAME3D_KEY_COUNT) << c.line;
  }
}

class SettingsFileSave : public SettingsPageTest {};

TEST_F(SettingsFileSave, ARoundTripKeepsEveryUnknownLineInPlace) {
  const std::string text = "TexSize=0\nRT=1\nAutoScale=2\nFAA=2\nBlendTopLayer=1\nOutLine=0\n";
  Write("Game3D.cfg", text);
  GameSetTable table(g_Game3DKeys, GAME3D_KEY_COUNT, GAME3D_TABLE_SIZE);
  ASSERT_TRUE(table.ReadFile("game3d.CFG"));
  ASSERT_TRUE(table.WriteFile("Game3D.cfg"));
  EXPECT_EQ(Read("Game3D.cfg"),
            "TexSize=0\nAutoScale=2\nShowHeadImage=0\nLightMap=1\nShowTopLayer=1\nNONPOW2=2\nClip=0\nHighZ=1\n"
            "SwapEffect=3\nOutLine=0\nToneWeight=75\nRT=1\nFAA=2\nBlendTopLayer=1\n");
  GameSetTable again(g_Game3DKeys, GAME3D_KEY_COUNT, GAME3D_TABLE_SIZE);
  ASSERT_TRUE(again.ReadFile("Game3D.cfg"));
  EXPECT_EQ(SettingsFileText(again), Read("Game3D.cfg"));
  EXPECT_FALSE(Exists("Game3D.cfg.new"));
}

TEST_F(SettingsFileSave, ASaveCutShortLeavesTheOldFileWhole) {
  // A size limit stops the write part-way, as a full disk does; it holds for root too.
  const std::string old = "Auto=0\n" + std::string(30, 'k') + "\n";
  Write("GameModeZV.cfg", old);
  GameSetTable table(g_GeneralKeys, GENERAL_KEY_COUNT, GENERAL_TABLE_SIZE);
  ASSERT_TRUE(table.ReadFile("GameModeZV.cfg"));
  table.SetValue(GENERAL_GAMEMODE, 1);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = table.WriteFile("GameModeZV.cfg");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(Read("GameModeZV.cfg"), old);
  EXPECT_FALSE(Exists("GameModeZV.cfg.new"));
}

}  // namespace
}  // namespace wq7::test
