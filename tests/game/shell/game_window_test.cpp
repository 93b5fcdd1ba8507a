// The window procedure on a running game: the close request, the mouse rows, activation after
// a device reset, the developer keys, and the shut-down with its reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/render/ks_window.h"
#include "game/collection/menu_collection.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/field/route_finder.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/shell/full_screen_effect.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_window.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using GameWindowTest = GameFixture;

// Empties the message queue the way a game loop does. A null window takes messages for every
// window of the thread, and TranslateMessage may post character messages for key presses, which
// the same loop then picks up; it ends once the queue has nothing left.
void DeliverPosted() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

TEST_F(GameWindowTest, CloseIsHonouredOnlyInDebugMode) {
  const std::uint32_t flags[] = {0, kDebugLevelOne, kDebugDeveloper};
  for (std::uint32_t f : flags) {
    SCOPED_TRACE(f);
    // With flag 0 the close request is ignored and the game goes on; either debug flag lets it
    // through to the shut-down. That is why each round starts a game of its own, and EndGame
    // follows even when the window is already gone.
    ASSERT_EQ(StartGame(), 1);
    g_DebugFlags = f;
    SendMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_hMainWnd != nullptr, f == 0);
    EXPECT_EQ(g_pPeople != nullptr, f == 0);  // the shut-down released everything
    EndGame();
  }
}

// The dispatcher, which sees every message first, records every button message; so clicks
// left of or above the client area reach the mouse object as well.
TEST_F(GameWindowTest, ClicksAnywhereReachTheMouseObjectThroughTheDispatcher) {
  ASSERT_EQ(StartGame(), 1);
  g_ClientRect = {100, 100, 1124, 868};
  struct Case {
    int x, y;
    int taken;
  };
  // The client area spans 100 to 1124 across and 100 to 868 down. The points are one pixel left of
  // it, one pixel above it, on its first pixel, and beyond its right and bottom edges; all are
  // taken.
  const Case cases[] = {{99, 300, 1}, {300, 99, 1}, {100, 100, 1}, {1500, 900, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Cleared for each point, so that a button state left by the point before cannot pass the
    // check.
    g_pGuiMouse->ClearButtons();
    SetCursorPos(c.x, c.y);
    PostMessageA(g_hMainWnd, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(g_hMainWnd, WM_RBUTTONUP, 0, 0);
    DeliverPosted();
    EXPECT_EQ(g_pGuiMouse->IsLButtonDown(), c.taken);
    EXPECT_EQ(g_pGuiMouse->IsRButtonUp(), c.taken);
  }
}

TEST_F(GameWindowTest, KeyboardObjectSeesKeysTakenFromTheQueue) {
  ASSERT_EQ(StartGame(), 1);
  // The dispatcher updates the keyboard object on every message it is handed.
  ScriptKey(VK_ESCAPE, true);
  DeliverPosted();
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(1), 1);  // Esc, down now
  ScriptKey(VK_ESCAPE, false);
  DeliverPosted();
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(1), 2);  // released since the last update
  // With no key change in between, another update turns 2 into 0: a release is visible for one
  // update only.
  g_pGuiKeyboard->Update();
  EXPECT_EQ(g_pGuiKeyboard->GetKeyState(1), 0);
}

TEST_F(GameWindowTest, GameOverScreenIsConfirmedThroughTheDispatcherIntoTheTitle) {
  ASSERT_EQ(StartGame(), 1);
  g_GameState.GameMode = 52;
  g_pMouseCursor->SetCursorType(3);
  EXPECT_EQ(SendMessageA(g_hMainWnd, WM_KEYDOWN, 'A', 0), 0);
  EXPECT_EQ(g_GameState.GameMode, 52);
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pMouseCursor->GetSequence(), 17);
}

TEST_F(GameWindowTest, ActivationRestoresSurfacesOnlyAfterTheSharedDeviceReset) {
  ASSERT_EQ(StartGame(), 1);
  SetForegroundWindow(g_hMainWnd);
  SendMessageA(g_hMainWnd, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(g_bAppActive, 1);
  // The engine's shared device reset: the full-screen effect follows it, the flag stays up
  // until the game is active again.
  ASSERT_NE(g_pFullScreenEffect, nullptr);
  EXPECT_EQ(KSResetMainWorldDevice(0), 1);
  EXPECT_EQ(g_pFullScreenEffect->m_pCaptureSurface, nullptr);  // none held between fades, none made by the reset
  EXPECT_EQ(g_bDeviceWasReset, 1);
  // Losing the activation must leave the flag up; if it were cleared here, nothing would tell the
  // next activation that the device was reset.
  SendMessageA(g_hMainWnd, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(g_bAppActive, 0);
  EXPECT_EQ(g_bDeviceWasReset, 1);
  SendMessageA(g_hMainWnd, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(g_bDeviceWasReset, 0);
}

TEST_F(GameWindowTest, F12QuitsFromTheFieldOnlyForDevelopers) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_NE(g_hMainWnd, nullptr);
  g_DebugFlags = kDebugDeveloper;
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(g_hMainWnd, nullptr);
}

TEST_F(GameWindowTest, ShutDownRunsItsStepsInOrder) {
  ASSERT_EQ(StartGame(), 1);
  TraceSteps();
  EndGame();
  std::vector<std::string> steps;
  // The managers' own releases are left out, since this test is about the steps around them. The
  // match is case-sensitive and includes the space, so "ReleaseGameClass" stays while "release
  // g_pFonts" goes.
  for (const std::string& s : Steps())
    if (s.rfind("release ", 0) != 0) steps.push_back(s);
  const std::vector<std::string> expected = {
      "WriteInfoLog",         "device hooks",      "ReleaseGameClass",        "ReleaseZipManager",
      "ReleaseXfPackManager", "ReleaseGameSound",  "ReleaseBaseGameClass",    "PATH_ReleaseGrid",
      "ShutdownEngineLayer",  "KSDeleteAllWorldWindows", "KSMemDestroyAllHeaps", "ReleaseDebugServices",
      "ShowExitReport",       "ReleaseAllFacialData"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(g_hMainWnd, nullptr);
}

TEST_F(GameWindowTest, InfoLogIsRewrittenAtEveryExit) {
  std::filesystem::remove("info.log");
  { std::ofstream("info.log") << "an older log that is much longer than the new one\n"
                              << std::string(4000, 'x'); }
  ASSERT_EQ(StartGame(), 1);
  EndGame();
  std::ifstream in("info.log");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first.rfind("date ", 0), 0u) << first;
  EXPECT_EQ(second, "//-------------------------3D----------------------------// ");
  // The old log held over 4000 bytes, so a size below 1000 shows that the file was replaced, not
  // appended to or overwritten in part.
  EXPECT_LT(std::filesystem::file_size("info.log"), 1000u);
}

TEST_F(GameWindowTest, ExitReportShowsPeakMemoryWhenNothingLeaks) {
  ASSERT_EQ(StartGame(), 1);
  g_MemoryCheck = 1;
  ResetMemoryTracker();
  // 3 * 1048576 bytes are 3 MB. The block is freed at once, yet the report shows 3MB and a count
  // of 1, as it gives the peak and not what is still held. The reset before it keeps the memory of
  // the start out of these numbers.
  void* block = AllocateMemory(3, 1048576, __FILE__, __LINE__);
  FreeMemory(block);
  // A sum of 120 over 2 samples gives the average of 60 in the first box.
  g_FrameRateSum = 120, g_FrameRateSamples = 2;
  EndGame();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Report: AveFrameRate = 60");
  EXPECT_EQ(Boxes()[1], "Report: USE MEM=3MB\nMAX COUNT=1");
  EXPECT_EQ(g_MemoryCheck, 0);
  EXPECT_FALSE(HasReportMessage());
}

TEST_F(GameWindowTest, ExitReportNamesMemoryNotFreed) {
  ASSERT_EQ(StartGame(), 1);
  g_MemoryCheck = 1;
  ResetMemoryTracker();
  // The static array is only registered with the tracker, not allocated, so 100 bytes are reported
  // as not freed while the test itself leaks nothing.
  static char leak[100];
  TrackMemory(leak, 100, __FILE__, __LINE__);
  EndGame();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Report: Memory Not Free\n V(0) S(100)");
}

TEST_F(GameWindowTest, PendingReportIsShownAsItIs) {
  ASSERT_EQ(StartGame(), 1);
  g_MemoryCheck = 1;
  // The memory check is on as well, but a report already waiting takes its place: one box appears,
  // with the file name followed by " file open failed".
  SetFileErrorMessage(FILE_ERROR_OPEN, "Map.dat");
  EndGame();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Report: Map.dat file open failed"});
}

}  // namespace
}  // namespace wq7::test
