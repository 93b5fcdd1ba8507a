// Shared fixture of the shell's start-up, frame, window and manager tests: the sample data set
// (written once per test program) as the current directory, the design table read, message
// boxes and fatal reports caught, and every shell global, stand-in switch and hook put back
// after each test. StartGame runs the real initialisation (window, device, all managers) on a
// headless window; the test's end destroys the window, which runs the whole shut-down.
// A suite whose tests only read the started game (or put back what they change) starts it once
// instead: StartSuiteGame from its SetUpTestSuite, EndSuiteGame from its TearDownTestSuite.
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
  static void RegisterWindowClass();
  // InitGame with the command line; returns its answer. The start leaves the main menu's
  // layout, and the collection's, the workshop's and the trade menu's, to the game's later
  // frames, whose pace follows the parse-ahead worker's real time: here the frames leave them
  // alone and each is read whole at its first use (as in a game whose player opens it before
  // those frames are done), so that what a test's frames do and draw never depends on that
  // timing, and a test that never uses a screen does not read its layout.
  static int StartGame(const char* pszCommandLine = "MAP=0 /w");
  // InitGame with those layouts left to the frames as in the game (their tests).
  static int StartGameWithMenuLater(const char* pszCommandLine = "MAP=0 /w");
  // Destroys the main window when it still exists (the shut-down runs).
  static void EndGame();

  // One game for all tests of a suite. StartSuiteGame prepares the shell as the constructor
  // does, runs pfnBeforeStart (e.g. to set the test clock), and starts the game with the
  // command line; while it runs, the fixture's constructor and destructor leave the shell and
  // the game alone (the boxes and steps lists are still cleared for each test). EndSuiteGame
  // shuts the game down and puts the shell back as a test's end does.
  static void StartSuiteGame(const char* pszCommandLine = "MAP=0 /w", void (*pfnBeforeStart)() = nullptr);
  static void EndSuiteGame();
  // Whether the suite's game runs, for a suite's SetUp to assert. A test that ended the game
  // (a fatal report destroys the window) leaves the next one a fresh start, made here.
  static bool SuiteGameRunning();
  // Whether the tests run in a suite's game (StartSuiteGame called, EndSuiteGame not yet).
  static bool InSuiteGame();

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
  // The shell made ready for a start, and put back after the game's end.
  static void PrepareShell();
  static void CloseShell();

  ScopedCurrentDir m_Dir;
};

// The folder holding the sample data set of this test program.
const std::filesystem::path& SampleDataFolder();

}  // namespace wq7::test
