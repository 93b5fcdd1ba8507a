// Ctrl+C and SIGTERM end the real game program as the player's quit does, headless and in a
// window: the exit logs are written and the status is 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "tests/apps/wq7/game_program.h"
#include "tests/support/x_window.h"

namespace wq7::test {
namespace {

TEST(GameStop, CtrlCAndSigtermEndTheGameAsThePlayersQuitDoes) {
  struct Case {
    int signal;
    bool window;
  };
  // Both signals take one path (the stand-in's tests cover each): a window run with one of them.
  for (const Case& c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") + (c.window ? " in a window" : " headless"));
    std::unique_ptr<XvfbDisplay> display;
    if (c.window) {
      display = std::make_unique<XvfbDisplay>("1280x1024x24");
      ASSERT_TRUE(display->ok()) << "Xvfb did not start (scripts/setup installs it)";
    }
    GameProgram game;
    ASSERT_TRUE(game.Start(display.get(), {"MAP=0", "/w", "/sWidth=1024", "/sHeight=768"}));
    // The start-up is over once the system report is written; the window is then up too.
    ASSERT_TRUE(game.WaitForFile("WQ7Info.txt", 120000)) << game.Output();
    if (c.window) {
      XWindowConnection x(display->name());
      ASSERT_NE(x.FindWindow("Wind Quest 4 ZV", 60000), 0u);
    }
    ASSERT_FALSE(std::filesystem::exists(game.Folder() / "info.log"));
    ::kill(game.Pid(), c.signal);
    EXPECT_EQ(game.Wait(60000), 0) << game.Output();
    // The window's destruction writes the 3D statistics, as at the player's quit.
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "info.log"));
  }
}

}  // namespace
}  // namespace wq7::test
