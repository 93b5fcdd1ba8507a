// Shared fixture of the shell's start-up, frame, window and manager tests: the sample data set
// (written once per test program) as the current directory, the design table read, message
// boxes and fatal reports caught, and every shell global, stand-in switch and hook put back
// after each test. StartGame runs the real initialisation (window, device, all managers) on a
// headless window; the test's end destroys the window, which runs the whole shut-down.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win_types.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture();
  ~GameFixture() override;

  // The engine's entry without a game main: registers the window class with the game's
  // window procedure and installs the device hooks.
  void RegisterWindowClass();
  // InitGame with the command line; returns its answer.
  int StartGame(const char* pszCommandLine = "MAP=0 /w");
  // Destroys the main window when it still exists (the shut-down runs).
  void EndGame();

  void TraceSteps();
  // Delivers the queued window messages, then runs one game frame 33 ms of test clock later.
  static void Frame();
  // The started game's back buffer as 0xRRGGBB rows (its width in *pWidth); with
  // WQ7_SAVE_FRAMES_DIR set also saved there as the PNG pngName.
  static std::vector<DWORD> ReadScreen(const char* pngName, UINT* pWidth = nullptr);

 public:
  // Boxes shown, as "caption: text".
  static std::vector<std::string>& Boxes();
  // Names reported by the manager and shut-down traces, in order.
  static std::vector<std::string>& Steps();

 private:
  ScopedCurrentDir m_Dir;
};

// The folder holding the sample data set of this test program.
const std::filesystem::path& SampleDataFolder();

}  // namespace wq7::test
