// The launcher starting the game on a desktop (an Xvfb of the test's own with a 1280x768 screen):
// the start button's StartGame runs the real game program in full screen at the width the screen
// chooses, and the game's window shows what the game drew, read back through X and compared with
// the game's own screenshot.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

#include <filesystem>

#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/game_screen_check.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_window.h"

namespace wq7::test {
namespace {

TEST(LauncherGameDisplay, TheStartedGameShowsTheTitleInFullScreen) {
  const std::string game = WQ7_GAME_PROGRAM;
  ASSERT_TRUE(!game.empty() && std::filesystem::exists(game)) << "the game program is not built";
  XvfbDisplay display("1280x768x24");
  ASSERT_TRUE(display.ok()) << "Xvfb did not start (scripts/setup installs it)";
  TempDir dir;
  CopySampleDataSet(WQ7_SAMPLEDATA_PROGRAM, dir.path());
  std::filesystem::create_symlink(game, dir / "WQ7Zv");
  // The tests run headless; the launcher and the game it starts run on the display.
  const int probe = display.Start({GAME_START_PROBE, dir.path().string()}, "", {}, {"WQ7_HEADLESS"});
  ASSERT_GT(probe, 0);
  ASSERT_EQ(XvfbDisplay::Wait(probe, 60000), 0);
  EXPECT_EQ(dir.Read("GameModeZV.cfg"), "GameMode=0\nAuto=1\nResolution=0\n");

  XWindowConnection x(display.name());
  ASSERT_TRUE(x.ok());
  const unsigned long window = x.FindWindow("Wind Quest 4 ZV", 120000);
  ASSERT_NE(window, 0u);
  const int pid = x.WindowPid(window);
  int wx = -1, wy = -1, width = 0, height = 0;
  ASSERT_TRUE(x.Geometry(window, &wx, &wy, &width, &height));
  // Full screen at the width a 1280x768 screen chooses.
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 768);
  const GameScreenCheck check = CheckGameWindowShowsItsScreen(x, window, dir.path(), 60000);
  EXPECT_TRUE(check.bShot);
  EXPECT_TRUE(check.bMatched) << check.strDetail;
  std::printf("%s\n", check.strDetail.c_str());
  EXPECT_EQ(check.nPixels, 1280 * 768);
  // The game is the launcher's child, not ours: ended through its window's process id.
  if (pid > 0) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace wq7::test
