// The command line: each option's effect, the order of the tests, the case rules, the
// separators and the developer access code setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/shell/command_line.h"

namespace {

// The edition callback captures nothing, so it records its calls here as pairs of edition and
// reload flag.
std::vector<std::pair<int, int>> g_Editions;

// The defaults are the state after an empty line, so a case below names only what its options
// change.
struct Outcome {
  int nFullScreen = 1, nMap = 0, nRole = 0;
  int nTier = 2;  // the tier before the command line (as if from the physical memory)
  std::uint32_t dwOptions = 0, dwDebug = 0;
  int nNoBink = 0, nWidth = 1024, nHeight = 768;
  std::vector<std::pair<int, int>> editions;
};

// Runs one command line from a clean start and gathers its effects, which are spread over the
// options structure, several globals and the edition callback. The access code isn't reset here,
// so a test can set it before calling.
Outcome Read(const char* pszLine) {
  ResetShellGlobals();
  ClearShellOptions();
  // Set after the reset, so that a line without a memory switch can be seen to leave the tier
  // alone.
  g_MemoryTier = 2;
  g_Editions.clear();
  CommandLineOptions options;
  options.pfnChangeEdition = [](int n, int reload) { g_Editions.emplace_back(n, reload); };
  ReadCommandLine(pszLine, &options);
  Outcome o;
  o.nFullScreen = options.nFullScreen, o.nMap = options.nStartMap, o.nRole = options.nStartRole;
  o.nTier = g_MemoryTier, o.dwOptions = g_OptionFlags, o.dwDebug = g_DebugFlags;
  o.nNoBink = g_NoBinkSound, o.nWidth = g_ScreenWidth, o.nHeight = g_ScreenHeight;
  o.editions = g_Editions;
  return o;
}

class CommandLineTest : public ::testing::Test {
 protected:
  // The options live in globals, so they and the access code are put back for the tests that
  // follow.
  ~CommandLineTest() override {
    ResetDebugAccessCode();
    ResetShellGlobals();
    ClearShellOptions();
  }
};

TEST_F(CommandLineTest, EachTokenActsByTheFirstTestItMatches) {
  struct Case {
    const char* line;
    Outcome expected;
  };
  // Builds an expected outcome by applying one change to the defaults.
  auto with = [](auto change) {
    Outcome o;
    change(o);
    return o;
  };
  // Several cases hold near misses: "/Cantones" sets its flag but the shorter "/Canton" does
  // nothing. "/M" without a known size gives tier 0, and a width too large for an int stops at
  // 2147483647, while "/sWidth=" without digits keeps 1024. The three "/N" switches add up to 0x7
  // because each sets a bit of its own.
  const Case cases[] = {
      {"", Outcome{}},
      {"/w", with([](Outcome& o) { o.nFullScreen = 0; })},
      {"/Whatever", with([](Outcome& o) { o.nFullScreen = 0; })},
      // "/MAP=3" is the memory-tier switch "/M", not a start map.
      {"/MAP=3", with([](Outcome& o) { o.nTier = 0; })},
      {"MAP=3", with([](Outcome& o) { o.nMap = 3; })},
      {"map=3", Outcome{}},
      {"ROLE=5", with([](Outcome& o) { o.nRole = 5; })},
      {"/M64", with([](Outcome& o) { o.nTier = 1; })},
      {"/m96", with([](Outcome& o) { o.nTier = 2; })},
      {"/M128", with([](Outcome& o) { o.nTier = 3; })},
      {"/M256", with([](Outcome& o) { o.nTier = 4; })},
      {"/M", with([](Outcome& o) { o.nTier = 0; })},
      {"/NINPUT /NAUDIO /NSOUND", with([](Outcome& o) { o.dwOptions = 0x7; })},
      {"/nbs", with([](Outcome& o) { o.nNoBink = 1; })},
      {"/Cantones", with([](Outcome& o) { o.dwOptions = 0x10; })},
      {"/Canton", Outcome{}},
      {"/sWidth=1280 /sHeight=600", with([](Outcome& o) { o.nWidth = 1280, o.nHeight = 600; })},
      {"/swidth=1280", Outcome{}},
      {"/sWidth=", Outcome{}},
      {"/sWidth=99999999999", with([](Outcome& o) { o.nWidth = 2147483647; })},
      {"/ZV=1", with([](Outcome& o) { o.editions = {{1, 0}}; })},
      {"/zv=1", Outcome{}},
      {"/ZV", Outcome{}},
      {"TinCanWest5", with([](Outcome& o) { o.dwDebug = 3; })},
      {"tincanwest5-and-more", with([](Outcome& o) { o.dwDebug = 3; })},
      {"TinCanWest", Outcome{}},
      {"hello /X 12", Outcome{}},
      // The launcher's line, with two blanks as one separator.
      {"MAP=0  /w /sWidth=1024  /sHeight=768", with([](Outcome& o) { o.nFullScreen = 0; })},
  };
  for (const Case& c : cases) {
    // Adds the command line to any failure message, as the cases share the checks below.
    SCOPED_TRACE(c.line);
    const Outcome o = Read(c.line);
    EXPECT_EQ(o.nFullScreen, c.expected.nFullScreen);
    EXPECT_EQ(o.nMap, c.expected.nMap);
    EXPECT_EQ(o.nRole, c.expected.nRole);
    EXPECT_EQ(o.nTier, c.expected.nTier);
    EXPECT_EQ(o.dwOptions, c.expected.dwOptions);
    EXPECT_EQ(o.dwDebug, c.expected.dwDebug);
    EXPECT_EQ(o.nNoBink, c.expected.nNoBink);
    EXPECT_EQ(o.nWidth, c.expected.nWidth);
    EXPECT_EQ(o.nHeight, c.expected.nHeight);
    EXPECT_EQ(o.editions, c.expected.editions);
  }
}

TEST_F(CommandLineTest, AccessCodeComesFromItsSetting) {
  SetDebugAccessCode("OpenSesame12");
  EXPECT_EQ(Read("TinCanWest5").dwDebug, 0u);
  EXPECT_EQ(Read("opensesame1").dwDebug, 3u);  // the first eleven characters, any case
  // An empty setting doesn't bring the built-in code back, nor does it let every token match.
  SetDebugAccessCode("");
  EXPECT_EQ(Read("TinCanWest5").dwDebug, 0u);
}

TEST_F(CommandLineTest, NullLineChangesNothing) {
  // Calls the reader directly with untouched options, so the values checked are the structure's
  // own defaults.
  CommandLineOptions options;
  ReadCommandLine(nullptr, &options);
  EXPECT_EQ(options.nFullScreen, 1);
  EXPECT_EQ(options.nStartMap, 0);
}

}  // namespace
