// The game as players run it on a desktop: the real program on an X server of the test's own
// (Xvfb), in a window and in full screen, draws the title, and the window shows what the game
// drew, read back through X and compared with the game's own screenshot.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

#include "tests/apps/wq7/game_program.h"
#include "tests/support/game_screen_check.h"
#include "tests/support/x_window.h"

namespace wq7::test {
namespace {

constexpr char kGameTitle[] = "Wind Quest 4 ZV";

TEST(GameDisplay, TheWindowShowsTheTitleInAWindowAndInFullScreen) {
  struct Case {
    const char* screen;
    std::vector<std::string> args;
    int x, y, width, height;
  };
  const Case cases[] = {
      // The launcher's windowed line: a framed window of 1024x768 client pixels.
      {"1280x1024x24", {"MAP=0", "/w", "/sWidth=1024", "/sHeight=768"}, -1, -1, 1024, 768},
      // Full screen at the wide mode: the whole screen.
      {"1280x768x24", {"MAP=0", "/sWidth=1280", "/sHeight=768"}, 0, 0, 1280, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    XvfbDisplay display(c.screen);
    ASSERT_TRUE(display.ok()) << "Xvfb did not start (scripts/setup installs it)";
    GameProgram game;
    ASSERT_TRUE(game.Start(&display, c.args));
    XWindowConnection x(display.name());
    ASSERT_TRUE(x.ok());
    const unsigned long window = x.FindWindow(kGameTitle, 120000);
    ASSERT_NE(window, 0u) << game.Output();
    int wx = 0, wy = 0, width = 0, height = 0;
    ASSERT_TRUE(x.Geometry(window, &wx, &wy, &width, &height));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    if (c.x >= 0) EXPECT_EQ(wx, c.x);
    if (c.y >= 0) EXPECT_EQ(wy, c.y);
    const GameScreenCheck check = CheckGameWindowShowsItsScreen(x, window, game.Folder().path(), 60000);
    EXPECT_TRUE(check.bShot) << game.Output();
    EXPECT_TRUE(check.bMatched) << check.strDetail;
    std::printf("%s\n", check.strDetail.c_str());
    EXPECT_EQ(check.nPixels, c.width * c.height);
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  }
}

}  // namespace
}  // namespace wq7::test
