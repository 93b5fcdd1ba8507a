// One frame of the game: each mode's handler, the count-down, the play-time clock, game over
// under the test clock, the screenshot keys and the video test.
#include <gtest/gtest.h>

#include <utility>

#include "game/collection/menu_collection.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/devtools/debug_tests.h"
#include "game/field/people_class.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/game_frame.h"
#include "game/shop/menu_trade.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_time.h"
#include "tests/game/screens/cursor_icon_fixture.h"

namespace {

int g_nDummyWindow;

// The frame runs on a window handle that is never drawn into: no 2D graphics object exists,
// so the handlers' drawing and presenting do nothing.
class GameFrameTest : public ::testing::Test {
 protected:
  GameFrameTest() {
    g_hMainWnd = reinterpret_cast<HWND>(&g_nDummyWindow);
    g_GameState = GameStateStruct{};
    ClearShellOptions();
    ResetFrameServiceTimers();
    SetTestClock(100000);
  }
  ~GameFrameTest() override {
    delete g_pStartMenuSelect, g_pStartMenuSelect = nullptr;
    delete g_pMainMenuSelect, g_pMainMenuSelect = nullptr;
    delete g_pMenuTradeClass, g_pMenuTradeClass = nullptr;
    delete g_pMenuCollection, g_pMenuCollection = nullptr;
    delete g_pPeople, g_pPeople = nullptr;
    delete g_pBinkSdk, g_pBinkSdk = nullptr;
    delete g_pDxJoyProcess, g_pDxJoyProcess = nullptr;
    delete g_pGuiKeyboard, g_pGuiKeyboard = nullptr;
    delete g_pMouseCursor, g_pMouseCursor = nullptr;
    g_hMainWnd = nullptr;
    g_GameState = GameStateStruct{};
    ClearShellOptions();
    ResetFrameServiceTimers();
    SetLocalClockHook(nullptr);
    ClearTestClock();
    g_DebugVideoTest = {};
  }
  // The title screen needs the 2D layer; its frames are the title tests' own.
  void MakeScreens() {
    g_pPeople = new PeopleClass;
  }
  static int RunFrameIn(int nMode) {
    g_GameState.GameMode = nMode;
    ProcessGameFrame();
    return g_GameState.GameMode;
  }
};

TEST_F(GameFrameTest, EachModeRunsItsOwnHandler) {
  MakeScreens();
  // Modes 0, 46, 47, 64 and 69 (the title, the main menu, the shop, the story selection and the
  // collection book, which need the 2D layer and their layouts) are checked on the started game
  // with their own tests; without its object the book's mode stays and is not the field's.
  EXPECT_EQ(RunFrameIn(69), 69);
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, -1);
  // The title's and the story selection's modes are not the field's.
  RunFrameIn(0);
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, -1);
  EXPECT_EQ(RunFrameIn(64), 64);
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, -1);
  // Every other mode is the field's, which gets the mode.
  for (int mode : {1, 2, 31, 38, 40, 45, 48, 54, 60, 65, 70, 200}) {
    SCOPED_TRACE(mode);
    RunFrameIn(mode);
    EXPECT_EQ(g_pPeople->m_nLastFrameMode, mode);
  }
  // Mode 44 calls the title's empty step: nothing changes.
  EXPECT_EQ(RunFrameIn(44), 44);
}

TEST_F(GameFrameTest, NoFrameRunsWithoutTheWindow) {
  MakeScreens();
  g_hMainWnd = nullptr;
  RunFrameIn(2);
  EXPECT_EQ(g_pPeople->m_nLastFrameMode, -1);
}

TEST_F(GameFrameTest, VideoModeWithoutPlayerStays) {
  EXPECT_EQ(RunFrameIn(39), 39);
  g_pBinkSdk = new BinkSdk(BinkSetupRecord{0, nullptr, nullptr});
  EXPECT_EQ(RunFrameIn(39), 0);  // the player's answer: no video, so the mode after it
}

TEST_F(GameFrameTest, ShopSetsJoystickRepeatAndMenuButtonsEveryFrame) {
  g_pDxJoyProcess = new DIJoyProcess(2);
  g_pDxJoyProcess->SetRepeatDelay(100, 1);
  RunFrameIn(47);
  EXPECT_EQ(g_pDxJoyProcess->GetActionRecord(1)->nRepeatDelay, 250);
  EXPECT_EQ(g_pDxJoyProcess->GetCurrentSet(), 2);
}

TEST_F(GameFrameTest, CountDownOfThreeSecondsShowsEachSecondAndExpiresOnThirdTick) {
  g_GameState.CountDownRunning = 1;
  g_GameState.CountDownSeconds = 3;
  g_GameState.CountDownTick = static_cast<std::int32_t>(timeGetTime());
  ProcessCountDown();  // within the first second: shown, no tick
  EXPECT_EQ(g_CountDownShown.nSeconds, 3);
  EXPECT_EQ(g_GameState.CountDownSeconds, 3);
  const int shown[] = {3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    AdvanceTestClock(1000);
    ProcessCountDown();
    EXPECT_EQ(g_CountDownShown.nMinutes, 0);
    EXPECT_EQ(g_CountDownShown.nSeconds, shown[i]);
    EXPECT_EQ(g_GameState.CountDownExpired, i == 2 ? 1 : 0);
  }
  EXPECT_EQ(g_GameState.CountDownSeconds, 0);
  // Expired: nothing more is drawn or counted.
  g_CountDownShown = {};
  AdvanceTestClock(1000);
  ProcessCountDown();
  EXPECT_EQ(g_CountDownShown.nSeconds, -1);
}

TEST_F(GameFrameTest, CountDownShowsMinutesAndSeconds) {
  g_GameState.CountDownRunning = 1;
  g_GameState.CountDownSeconds = 125;
  g_GameState.CountDownTick = static_cast<std::int32_t>(timeGetTime());
  ProcessCountDown();
  EXPECT_EQ(g_CountDownShown.nMinutes, 2);
  EXPECT_EQ(g_CountDownShown.nSeconds, 5);
}

int g_nNowHour, g_nNowMinute;

TEST_F(GameFrameTest, PlayTimeGrowsByWholeMinutesAcrossMidnight) {
  SetLocalClockHook([](int* h, int* m) { *h = g_nNowHour, *m = g_nNowMinute; });
  struct Case {
    int refH, refM, nowH, nowM, playH, playM, wantH, wantM;
  };
  const Case cases[] = {
      {23, 50, 0, 10, 0, 5, 0, 25},   // across midnight: 20 minutes
      {10, 20, 10, 45, 1, 0, 1, 25},  // same hour: minutes only
      {10, 50, 11, 10, 0, 55, 1, 15}, // minutes carry into the hours
      {9, 0, 12, 0, 2, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.refH << ":" << c.refM << " -> " << c.nowH << ":" << c.nowM);
    g_GameState.PlayRefHour = c.refH, g_GameState.PlayRefMinute = c.refM;
    g_GameState.PlayHours = c.playH, g_GameState.PlayMinutes = c.playM;
    g_nNowHour = c.nowH, g_nNowMinute = c.nowM;
    AddPlayTime();
    EXPECT_EQ(g_GameState.PlayHours, c.wantH);
    EXPECT_EQ(g_GameState.PlayMinutes, c.wantM);
    EXPECT_EQ(g_GameState.PlayRefHour, c.nowH);
    EXPECT_EQ(g_GameState.PlayRefMinute, c.nowM);
  }
  // A clock never started only takes the reference.
  g_GameState.PlayRefHour = g_GameState.PlayRefMinute = g_GameState.PlayHours = g_GameState.PlayMinutes = 0;
  g_nNowHour = 7, g_nNowMinute = 30;
  AddPlayTime();
  EXPECT_EQ(g_GameState.PlayHours, 0);
  EXPECT_EQ(g_GameState.PlayMinutes, 0);
  EXPECT_EQ(g_GameState.PlayRefHour, 7);
}

TEST_F(GameFrameTest, GameOverReturnsToTitleAfterFiveSecondsNotBeforeEvenWithSlowFrames) {
  MakeScreens();
  g_pMouseCursor = new MouseCursorClass(wq7::test::CursorIconBuffer(), "WQ7Cursor", 1);
  for (int mode : {49, 50, 51}) {
    SCOPED_TRACE(mode);
    ResetFrameServiceTimers();
    g_pMouseCursor->SetCursorType(0);
    const DWORD start = timeGetTime();
    EXPECT_EQ(RunFrameIn(mode), 52);
    EXPECT_EQ(g_dwGameOverStart, start);
    EXPECT_EQ(RunFrameIn(52), 52);  // the screen's pacing starts here
    EXPECT_EQ(g_pMouseCursor->GetSequence(), 0);
    // Slow frames: 2.4 s, then 4.999 s, then the next drawing (30 ms later) returns.
    AdvanceTestClock(2400);
    EXPECT_EQ(RunFrameIn(52), 52);
    EXPECT_EQ(g_pMouseCursor->GetSequence(), 12);
    AdvanceTestClock(2599);
    EXPECT_EQ(RunFrameIn(52), 52);
    AdvanceTestClock(30);
    EXPECT_EQ(RunFrameIn(52), 0);
    EXPECT_EQ(g_pMouseCursor->GetSequence(), 17);
    EXPECT_EQ(g_dwGameOverStart, 0u);
  }
}

TEST_F(GameFrameTest, ReturnToTitleClearsTheSessionAndRestartsTheTitle) {
  MakeScreens();
  EXPECT_EQ(RunFrameIn(53), 0);
  EXPECT_EQ(g_pPeople->m_nSessionsCleared, 1);
}

TEST_F(GameFrameTest, ScreenshotKeysAskForJpegBeforeBmp) {
  g_pGuiKeyboard = new GuiKeyboard;
  struct Case {
    int j, b, request, kind;
  };
  const Case cases[] = {{1, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 2}, {2, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "J " << c.j << " B " << c.b);
    g_ScreenshotRequest = g_ScreenshotKind = 0;
    // 1 held, 2 marked (reads as just released).
    for (auto [code, state] : {std::pair{36, c.j}, std::pair{48, c.b}}) {
      if (state == 1) g_pGuiKeyboard->SetKeyDown(DIKToVirtualKey(code));
      if (state == 2) g_pGuiKeyboard->MarkKey(DIKToVirtualKey(code));
    }
    CheckScreenshotKeys();
    EXPECT_EQ(g_ScreenshotRequest, c.request);
    EXPECT_EQ(g_ScreenshotKind, c.kind);
    if (c.request) {
      EXPECT_EQ(g_pGuiKeyboard->GetKeyState(36) + g_pGuiKeyboard->GetKeyState(48), 0);
    }
    g_pGuiKeyboard->Reset();
  }
}

TEST_F(GameFrameTest, VideoTestAsksForTheNextVideoAndFallsBackToItsMode) {
  g_DebugVideoTest.nReturnMode = 2;
  // Without the player (or the field) the test ends at once.
  EXPECT_EQ(RunFrameIn(59), 2);
  MakeScreens();
  g_pBinkSdk = new BinkSdk(BinkSetupRecord{0, nullptr, nullptr});
  g_DebugVideoTest.nContainer = 4;  // only kinds 1..3 play
  EXPECT_EQ(RunFrameIn(59), 59);
  EXPECT_EQ(g_DebugVideoTest.nNextVideo, 0);
  g_DebugVideoTest.nContainer = 2;
  g_DebugVideoTest.nNextVideo = 7;
  EXPECT_EQ(RunFrameIn(59), 2);  // no container serves video 7 here (the video tests play one)
  EXPECT_EQ(g_pBinkSdk->GetBink(), nullptr);
  EXPECT_EQ(g_DebugVideoTest.nNextVideo, 8);
}

TEST_F(GameFrameTest, MusicFadeEndsOneRequestAtATime) {
  // No music plays: the first step already reaches the end of the fade.
  struct Case {
    std::int32_t before, after;
  };
  const Case cases[] = {{(1 << 29) | 5, 5}, {1 << 28, 0}, {(1 << 29) | (1 << 28), 1 << 28}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    g_GameState.FieldFlags = c.before;
    UpdateMusicFade();
    EXPECT_EQ(g_GameState.FieldFlags, c.after);
  }
}

TEST_F(GameFrameTest, FrameIsAlwaysDueWithoutAnInterval) {
  g_GameState.FrameInterval = -1;
  EXPECT_EQ(IsFrameDue(), 1);
  g_GameState.FrameInterval = 50;
  EXPECT_EQ(IsFrameDue(), 0);
  AdvanceTestClock(50);
  EXPECT_EQ(IsFrameDue(), 1);
  EXPECT_EQ(IsFrameDue(), 0);
}

}  // namespace
