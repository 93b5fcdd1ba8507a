/*
 * Checks how the lines of "Game3D.cfg" in the current directory end up in g_Game3DConfig. Load
 * writes a text, puts the struct back to its defaults and then reads the file, so a result depends
 * on that text alone. The loader leaves a field as it was when its line is absent, malformed or
 * out of range, and the tests therefore compare refused input with the defaults.
 */
#include "game/core/game3d_config.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

class Game3DConfigTest : public ::testing::Test {
 protected:
  // The config is a global, so it is reset here and again on destruction to keep tests independent
  // of their order.
  Game3DConfigTest() : m_Cd(m_Dir.path()) { g_Game3DConfig = Game3DConfigStruct{}; }
  ~Game3DConfigTest() override { g_Game3DConfig = Game3DConfigStruct{}; }

  Game3DConfigStruct Load(const std::string& text) {
    m_Dir.Write("Game3D.cfg", text);
    // Needed because refused input leaves the field unchanged: after "RT=1", a refused "RT=2"
    // would otherwise still show 1 instead of the default 0.
    g_Game3DConfig = Game3DConfigStruct{};
    LoadGame3DConfig();
    return g_Game3DConfig;
  }

  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cd;
};

TEST_F(Game3DConfigTest, MissingFileKeepsTheDefaults) {
  LoadGame3DConfig();
  const Game3DConfigStruct& c = g_Game3DConfig;
  EXPECT_EQ(c.RT, 0);
  EXPECT_EQ(c.NONPOW2, 2);
  EXPECT_EQ(c.SpFilter, 1);
  EXPECT_EQ(c.PreCreateSp, 1);
  EXPECT_EQ(c.LightMap, 1);
  EXPECT_EQ(c.ShowTopLayer, 1);
  EXPECT_EQ(c.HighZ, 1);
  EXPECT_EQ(c.SwapEffect, 3);
  EXPECT_EQ(c.MapMakeAllBock, 1);
  EXPECT_EQ(c.OutLine, 1);
  EXPECT_FLOAT_EQ(c.ToneWeight, 0.5f);
}

TEST_F(Game3DConfigTest, EveryKeyTakesItsRangeEndsAndRefusesValuesOutside) {
  struct Case {
    const char* key;
    // A pointer to member lets one loop reach the int fields by name. ToneWeight is a float and
    // has a test of its own.
    int Game3DConfigStruct::*field;
    int min, max;
  } cases[] = {
      {"RT", &Game3DConfigStruct::RT, 0, 1},
      {"NONPOW2", &Game3DConfigStruct::NONPOW2, 0, 2},
      {"SpFilter", &Game3DConfigStruct::SpFilter, 1, 2},
      {"PreCreateSp", &Game3DConfigStruct::PreCreateSp, 0, 1},
      {"TexSize", &Game3DConfigStruct::TexSize, 0, 1},
      {"AutoScale", &Game3DConfigStruct::AutoScale, 0, 2},
      {"LightMap", &Game3DConfigStruct::LightMap, 0, 1},
      {"ShowHeadImage", &Game3DConfigStruct::ShowHeadImage, 0, 1},
      {"Clip", &Game3DConfigStruct::Clip, 0, 1},
      {"ShowTopLayer", &Game3DConfigStruct::ShowTopLayer, 0, 1},
      {"HighZ", &Game3DConfigStruct::HighZ, 0, 1},
      {"FAA", &Game3DConfigStruct::FAA, 0, 2},
      {"SwapEffect", &Game3DConfigStruct::SwapEffect, 1, 3},
      {"BlendTopLayer", &Game3DConfigStruct::BlendTopLayer, 0, 1},
      {"MapMakeAllBock", &Game3DConfigStruct::MapMakeAllBock, 0, 1},
      {"ClearEveryTime", &Game3DConfigStruct::ClearEveryTime, 0, 1},
      {"OutLine", &Game3DConfigStruct::OutLine, 0, 1},
  };
  const Game3DConfigStruct defaults;
  for (const Case& c : cases) {
    const std::string key = c.key;
    EXPECT_EQ(Load(key + "=" + std::to_string(c.min) + "\n").*c.field, c.min) << key;
    EXPECT_EQ(Load(key + "=" + std::to_string(c.max) + "\n").*c.field, c.max) << key;
    // One step outside the range gives the default, not the nearest end: SwapEffect accepts 1 to
    // 3, and both 0 and 4 leave it at 3.
    EXPECT_EQ(Load(key + "=" + std::to_string(c.min - 1) + "\n").*c.field, defaults.*c.field) << key;
    EXPECT_EQ(Load(key + "=" + std::to_string(c.max + 1) + "\n").*c.field, defaults.*c.field) << key;
  }
}

TEST_F(Game3DConfigTest, ToneWeightIsAPercentage) {
  EXPECT_FLOAT_EQ(Load("ToneWeight=25\n").ToneWeight, 0.25f);
  EXPECT_FLOAT_EQ(Load("ToneWeight=100\n").ToneWeight, 1.0f);
  // 101 is refused rather than cut to 100, so the default 0.5 remains and not 1.0.
  EXPECT_FLOAT_EQ(Load("ToneWeight=101\n").ToneWeight, 0.5f);
  EXPECT_FLOAT_EQ(Load("ToneWeight=-1\n").ToneWeight, 0.5f);
}

TEST_F(Game3DConfigTest, OnlyExactKeyEqualsNumberLinesCount) {
  // Ignored lines carry values that differ from the defaults wherever they are numbers, so reading
  // one by mistake would be noticed. Clip and AutoScale are the two lines that must take effect.
  const Game3DConfigStruct c = Load(
      "# 3D options\r\n"
      "[Game3D]\r\n"
      "RT = 1\r\n"        // blanks around "=": ignored
      "rt=1\r\n"          // case matters
      "Clip=1\r\n"
      "SwapEffect=0\r\n"  // out of range: the default 3 stays
      "HighZ=x\r\n"
      "\tOutLine=0\r\n"   // the tab becomes a blank: no longer at the line start
      "AutoScale=2");     // last line without a line end
  EXPECT_EQ(c.RT, 0);
  EXPECT_EQ(c.Clip, 1);
  EXPECT_EQ(c.SwapEffect, 3);
  EXPECT_EQ(c.HighZ, 1);
  EXPECT_EQ(c.OutLine, 1);
  EXPECT_EQ(c.AutoScale, 2);
}

// A number too large for 32 bits is outside every range, even where it would wrap into one.
TEST_F(Game3DConfigTest, NumbersBeyondThirtyTwoBitsAreOutOfRange) {
  // Cut to 32 bits this would be 1, which RT accepts, and the field would leave its default 0. The
  // next three values are built the same way: they would wrap to 1, to 25 and to 1, each inside
  // the range of its key.
  EXPECT_EQ(Load("RT=4294967297\n").RT, 0);                      // 2^32 + 1
  EXPECT_EQ(Load("SwapEffect=-4294967295\n").SwapEffect, 3);     // -(2^32 - 1)
  EXPECT_FLOAT_EQ(Load("ToneWeight=4294967321\n").ToneWeight, 0.5f);  // 2^32 + 25
  EXPECT_EQ(Load("NONPOW2=18446744073709551617\n").NONPOW2, 2);  // 2^64 + 1
  // An explicit plus sign is part of a valid number.
  EXPECT_EQ(Load("RT=+1\n").RT, 1);
}

}  // namespace
