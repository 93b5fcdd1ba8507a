// Starting the game: the width table at and around its bounds, the logical-line reader, the
// display mode file's keys, the command line, the start of a program without a shell, and,
// end to end, the real game program started in a folder holding the sample data set.
#include "launcher/ui/game_start.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/appframe/app_loop.h"
#include "tests/launcher/ui/ui_test_support.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

TEST(GameStart, WidthAtAndAroundTheAspectBoundsInEachMode) {
  struct Case {
    int mode, autoChoice, resolution, w, h, width;
  };
  const Case cases[] = {
      // Full screen, automatic: 1280 for aspects 0.5625 .. 0.625, both ends included.
      {0, 1, 0, 1920, 1080, 1280},  // exactly 0.5625
      {0, 1, 0, 1280, 800, 1280},   // exactly 0.625
      {0, 1, 0, 1366, 768, 1024},   // just under 0.5625
      {0, 1, 0, 1280, 801, 1024},   // just over 0.625
      {0, 1, 0, 1680, 1000, 1280},
      {0, 1, 0, 1024, 768, 1024},
      {0, 1, 0, 1280, 1024, 1024},
      {0, 1, 2, 1024, 768, 1024},  // Resolution does not count while automatic
      {0, 1, 0, 0, 0, 1024},       // no screen width: taken as 4:3
      // Manual: Resolution 0 is 1024, 1 and 2 are 1280, whatever the screen.
      {0, 0, 0, 1920, 1080, 1024},
      {0, 0, 1, 1024, 768, 1280},
      {0, 0, 2, 800, 600, 1280},
      // Windowed, automatic: 1280 from 1280 wide screens on, whatever their height.
      {1, 1, 0, 1280, 720, 1280},
      {1, 1, 0, 1280, 1024, 1280},
      {1, 1, 0, 2560, 600, 1280},
      {1, 1, 0, 1279, 1024, 1024},
      {1, 0, 0, 1920, 1080, 1024},
      {1, 0, 2, 800, 600, 1280},
  };
  for (const Case& c : cases) {
    GameModeConfig config{c.mode, c.autoChoice, c.resolution};
    EXPECT_EQ(ChooseGameWidth(config, c.w, c.h), c.width)
        << c.mode << " " << c.autoChoice << " " << c.resolution << " " << c.w << "x" << c.h;
  }
}

// Every logical line of the text as "result:line".
std::vector<std::string> Lines(const std::string& text) {
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (text.empty()) file = std::fopen("/dev/null", "r");
  std::vector<std::string> out;
  char line[kConfigLineSize + 8];
  std::memset(line, '#', sizeof line);
  for (int result = 0; result != -1;) {
    result = ReadConfigLine(file, line);
    EXPECT_EQ(line[kConfigLineSize], '#') << "wrote past the line buffer";
    out.push_back(std::to_string(result) + ":" + (result >= 0 ? line : ""));
  }
  std::fclose(file);
  return out;
}

TEST(GameStart, ReadConfigLineCases) {
  using V = std::vector<std::string>;
  const std::string longLine(300, 'x');
  struct Case {
    std::string text;
    V lines;
  };
  const Case cases[] = {
      {"", {"-1:"}},
      {"abc\ndef", {"3:abc", "3:def", "-1:"}},
      {"\n\n", {"0:", "0:", "-1:"}},
      {"a\tb/c\n", {"5:a b\\c", "-1:"}},                   // tab to blank, "/" to "\"
      {"one\\\ntwo\nthree", {"6:onetwo", "5:three", "-1:"}},  // continuation joins
      {"x\\ y\nz\n", {"4:x yz", "-1:"}},                    // the next line feed is skipped
      {std::string("a\0b\n", 4), {"1:a", "1:b", "-1:"}},     // NUL ends a line
      {"\\", {"0:", "-1:"}},
      {"GameMode=1\r\n", {"11:GameMode=1\r", "-1:"}},
      {longLine + "\nq", {"255:" + std::string(255, 'x'), "1:q", "-1:"}},  // cut, the rest dropped
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

TEST(GameStart, DisplayModeLines) {
  struct Case {
    std::vector<const char*> lines;
    GameModeConfig expected;
  };
  const Case cases[] = {
      {{}, {0, 1, 0}},
      {{"GameMode=1", "Auto=0", "Resolution=2"}, {1, 0, 2}},
      {{"GameMode=1", "GameMode=0"}, {0, 1, 0}},                    // later lines win
      {{"GameMode =1", " Auto=0", "resolution=1"}, {0, 1, 0}},      // key and "=" at the very start
      {{"GameMode=2", "Auto=-1", "Resolution=3"}, {0, 1, 0}},       // out of range
      {{"GameMode=x", "Auto=", "Resolution=1"}, {0, 1, 1}},         // unreadable numbers
      {{"GameMode=1\r", "Auto=0 # note", "Resolution=1x"}, {1, 0, 1}},
      {{"GameModeX=1", "Automatic=0"}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    GameModeConfig config;
    for (const char* line : c.lines) ApplyGameModeLine(line, config);
    EXPECT_EQ(config.nGameMode, c.expected.nGameMode);
    EXPECT_EQ(config.nAuto, c.expected.nAuto);
    EXPECT_EQ(config.nResolution, c.expected.nResolution);
  }
}

TEST(GameStart, CommandLines) {
  EXPECT_EQ(BuildGameCommandLine("WQ7Zv.exe", {0, 1, 0}, 1280), "WQ7Zv.exe MAP=0 /sWidth=1280 /sHeight=768");
  EXPECT_EQ(BuildGameCommandLine("WQ7Zv.exe", {1, 0, 0}, 1024), "WQ7Zv.exe MAP=0 /w /sWidth=1024 /sHeight=768");
}

class GameStartFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCwd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
    WriteRecordingProgram(m_Dir / "WQ7Zv", "args.txt");
  }
  void TearDown() override { AppSetScreenForTests(1024, 768, {0, 0, 1024, 768}); }
  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
};

TEST_F(GameStartFolder, MissingModeFileIsCreatedAndTheScreenChoosesTheWidth) {
  AppSetScreenForTests(1920, 1080, {0, 0, 1920, 1040});
  StartGame("WQ7Zv.exe");
  EXPECT_EQ(WaitForFile(m_Dir / "args.txt"), "3\nMAP=0\n/sWidth=1280\n/sHeight=768\n");
  EXPECT_EQ(m_Dir.Read("GameModeZV.cfg"), "GameMode=0\nAuto=1\nResolution=0\n");
}

TEST_F(GameStartFolder, ModeFileChoosesWindowedAndTheResolution) {
  m_Dir.Write("GameModeZV.cfg", "GameMode=1\nAuto=0\nResolution=2\n");
  StartGame("WQ7Zv.exe");
  EXPECT_EQ(WaitForFile(m_Dir / "args.txt"), "4\nMAP=0\n/w\n/sWidth=1280\n/sHeight=768\n");
  EXPECT_EQ(m_Dir.Read("GameModeZV.cfg"), "GameMode=1\nAuto=0\nResolution=2\n");
}

TEST_F(GameStartFolder, ShellCharactersArriveUnchanged) {
  MessageBoxRecorder boxes;
  EXPECT_EQ(RunCommandLine("WQ7Zv.exe a;b $(touch${IFS}pwned) `touch x` 'q' |e & >out"), 1);
  EXPECT_EQ(WaitForFile(m_Dir / "args.txt"), "8\na;b\n$(touch${IFS}pwned)\n`touch\nx`\n'q'\n|e\n&\n>out\n");
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "out"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(GameStartFolder, FailedStartsShowTheBoxAndAnswerZero) {
  MessageBoxRecorder boxes;
  EXPECT_EQ(RunCommandLine("Missing.exe MAP=0"), 0);
  EXPECT_EQ(RunCommandLine("/bin/true"), 0);  // only programs of the game folder
  EXPECT_EQ(RunCommandLine(""), 0);
  EXPECT_EQ(boxes.Boxes(), (std::vector<std::string>(3, "Error|CreateProcess failed.")));
}

TEST(GameStartEndToEnd, StartGameRunsTheRealGameHeadlessOnTheSampleSet) {
  const std::string game = WQ7_GAME_PROGRAM;
  if (game.empty() || !std::filesystem::exists(game)) GTEST_SKIP() << "the game program is not built";
  TempDir dir;
  wq7::test::CopySampleDataSet(WQ7_SAMPLEDATA_PROGRAM, dir.path());
  std::filesystem::copy_file(game, dir / "WQ7Zv");
  ScopedCurrentDir here(dir.path());
  ::setenv("WQ7_HEADLESS", "1", 1);
  ::setenv("WQ7_FRAME_LIMIT", "30", 1);
  StartGame("WQ7Zv.exe");
  ::unsetenv("WQ7_FRAME_LIMIT");
  // The game is the child running the copied program. Not any child: a program of an earlier
  // test may still be ending on a busy machine, and taking its end for the game's ended this
  // test while the game started, which then found its folder gone.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const std::filesystem::path program = std::filesystem::canonical(dir / "WQ7Zv");
  pid_t child = 0;
  while (!child && std::chrono::steady_clock::now() < end) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const pid_t pid = std::atoi(entry.path().filename().c_str());
      std::error_code error;
      siginfo_t info{};
      if (pid > 0 && std::filesystem::read_symlink(entry.path() / "exe", error) == program &&
          waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)  // a child of ours
        child = pid;
    }
    if (!child) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(child, 0) << "the game did not start";
  int status = -1;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(done, child) << "the game did not end";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "info.log"));
}

}  // namespace
}  // namespace wq7::test
