// The game's sound start on a desktop without a sound device: nothing of the sound libraries'
// own reaches the output, and the game's log says in one line that it runs silent. Headless (the
// mixer's own output in place of a device), no such line.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <sstream>

#include "tests/apps/wq7/game_program.h"
#include "tests/support/x_window.h"

namespace wq7::test {
namespace {

int CountLines(const std::string& text, const std::string& part, const std::string& except = "") {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find(part) != std::string::npos && (except.empty() || line.find(except) == std::string::npos);
  return n;
}

// Runs the game to its title and ends it; what it printed and its error log.
struct RunResult {
  std::string output;
  std::string log;
};
RunResult RunToTheTitle(const XvfbDisplay* display, const std::vector<std::string>& env) {
  GameProgram game;
  // The game's own log, "Error.log", is kept while the memory check is on.
  game.Folder().Write("Cfg_ZV/System.cfg", game.Folder().Read("Cfg_ZV/System.cfg") + "MemoryCheck=ON\n");
  RunResult result;
  EXPECT_TRUE(game.Start(display, {"MAP=0", "/w", "/sWidth=1024", "/sHeight=768"}, env));
  EXPECT_TRUE(game.WaitForFile("WQ7Info.txt", 120000)) << game.Output();
  ::kill(game.Pid(), SIGTERM);
  EXPECT_EQ(game.Wait(60000), 0);
  result.output = game.Output();
  if (std::filesystem::exists(game.Folder() / "Error.log")) result.log = game.Folder().Read("Error.log");
  return result;
}

TEST(GameSoundStart, WithoutADeviceTheLibrariesAreQuietAndTheLogSaysSilent) {
  XvfbDisplay display("1280x1024x24");
  ASSERT_TRUE(display.ok()) << "Xvfb did not start (scripts/setup installs it)";
  TempDir none;
  none.Write("asound.conf", "");
  // No sound device whatever the machine has: ALSA without a card, no sound servers; SDL tries
  // every driver it has, as on a player's machine without a sound card.
  const RunResult run =
      RunToTheTitle(&display, {"ALSA_CONFIG_PATH=" + (none / "asound.conf").string(),
                               "PULSE_SERVER=unix:" + (none / "pulse").string(),
                               "PIPEWIRE_REMOTE=" + (none / "pipewire").string(), "AUDIODEVICE=snd@127.0.0.1/9"});
  // The game's own log line (which the debugger output repeats) may name the driver.
  for (const char* noise : {"ALSA", "alsa", "snd_", "pulse", "Pulse", "pipewire", "sndio", "jack"})
    EXPECT_EQ(CountLines(run.output, noise, "no sound device"), 0) << noise << " in:\n" << run.output;
  EXPECT_EQ(CountLines(run.log, "no sound device"), 1) << run.log;
  EXPECT_EQ(CountLines(run.log, "the game runs silent"), 1) << run.log;
}

TEST(GameSoundStart, WithADeviceTheLogSaysNothingOfSound) {
  // Headless runs play into the mixer's own output.
  const RunResult run = RunToTheTitle(nullptr, {});
  EXPECT_EQ(CountLines(run.log, "no sound device"), 0) << run.log;
  EXPECT_EQ(CountLines(run.log, "runs silent"), 0) << run.log;
  EXPECT_EQ(CountLines(run.output, "ALSA"), 0) << run.output;
}

}  // namespace
}  // namespace wq7::test
