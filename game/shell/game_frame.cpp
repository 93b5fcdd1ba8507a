#include "game/shell/game_frame.h"

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/huge_pages.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/input/direct_input.h"
#include "base/input/direct_joystick.h"
#include "base/sound/qk_sound.h"
#include "base/text/text_msg.h"
#include "game/collection/menu_collection.h"
#include "game/core/bink_sdk.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/data/event_class.h"
#include "game/devtools/debug_messages.h"
#include "game/devtools/debug_tests.h"
#include "game/field/people_class.h"
#include "game/core/frame_end.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/later_layouts.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shop/menu_trade.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"

DWORD g_dwGameOverStart = 0;
CountDownShown g_CountDownShown;

namespace {

constexpr std::int32_t kFadeToTrack = 1 << 29;
constexpr std::int32_t kFadeToSilence = 1 << 28;

// Static pacing times of the services below; unset until their first call.
bool g_bScreenshotTimeSet = false;
DWORD g_dwScreenshotTime = 0;
bool g_bGameOverDrawSet = false;
DWORD g_dwGameOverDrawTime = 0;
bool g_bFrameDueSet = false;
DWORD g_dwFrameDueStart = 0;


bool IsBattleMode(int nMode) { return nMode >= GAME_MODE_BATTLE_START && nMode <= GAME_MODE_BATTLE_END; }

void RunModeHandler(int nMode) {
  switch (nMode) {
    case GAME_MODE_TITLE:
      if (g_pStartMenuSelect) g_pStartMenuSelect->Process();
      break;
    case GAME_MODE_VIDEO:
      // Without the video player the mode stays 39 and nothing is drawn.
      if (g_pBinkSdk) {
        g_GameState.GameMode = g_pBinkSdk->ProcessVideoMode(1);
        FlipScreen();
      }
      break;
    case GAME_MODE_TITLE_SUB:
      ProcessTitleSubState();
      break;
    case GAME_MODE_MAIN_MENU:
      if (g_pMainMenuSelect) g_pMainMenuSelect->ProcessMainMenu();
      AddPlayTime();
      break;
    case GAME_MODE_SHOP:
      if (g_pDxJoyProcess) {
        g_pDxJoyProcess->SetRepeatDelay(250, 1);
        g_pDxJoyProcess->SetButtonMapping(2, 1);
      }
      if (g_pMenuTradeClass) g_pMenuTradeClass->ProcessTradeMenu();
      break;
    case GAME_MODE_GAME_OVER_FIELD:
    case GAME_MODE_GAME_OVER_2:
    case GAME_MODE_GAME_OVER_BATTLE:
      StartGameOver();
      break;
    case GAME_MODE_GAME_OVER_SCREEN:
      ProcessGameOverScreen();
      break;
    case GAME_MODE_RETURN_TO_TITLE:
      ReturnToTitle();
      break;
    case GAME_MODE_VIDEO_TEST:
      ProcessVideoTest();
      break;
    case GAME_MODE_STORY_SELECT:
      if (g_pMenuStorySelect) g_pMenuStorySelect->ProcessFrame();
      break;
    case GAME_MODE_COLLECTION:
      if (g_pMenuCollection) g_pMenuCollection->Process();
      break;
    default:
      if (g_pPeople) g_pPeople->ProcessFrame(nMode);
      break;
  }
}

// Whether the frames read the layouts left for later (SetMainMenuBuildByFrames).
bool g_bMainMenuBuildByFrames = true;
// The game thread's CPU time at the frame's start, and the frames in a row that left the later
// layouts alone (LaterStepFits).
double g_dFrameCpuStartMs = 0;
int g_nLaterStepsSkipped = 0;

// Whether a layout waits for the frames to read it: the main menu's or a queued screen's.
bool LaterBuildsWait() {
  return g_bMainMenuBuildByFrames && ((g_pMainMenuSelect && !g_pMainMenuSelect->IsBuilt()) || LaterLayoutCount() > 0);
}

// The layouts the start leaves for later, read over the frames of modes that leave time (the
// title, field walking, the story selection): one step after such a frame is drawn, as long as
// the frame's own work left time for (LaterStepBudgetMs). The main menu's comes first, from the
// second frame on (BuildStep), so that the first title frame waits for none of it; then the
// queued screens' (later_layouts.h), one at a time.
void StepLaterBuilds(int nMode) {
  if (!LaterBuildsWait()) return;
  if (nMode != GAME_MODE_TITLE && nMode != GAME_MODE_FIELD && nMode != GAME_MODE_STORY_SELECT) return;
  const double dBudgetMs = LaterStepBudgetMs(ThreadCpuMs() - g_dFrameCpuStartMs, g_nLaterStepsSkipped);
  if (dBudgetMs < 0) {
    ++g_nLaterStepsSkipped;
    return;
  }
  g_nLaterStepsSkipped = 0;
  if (g_pMainMenuSelect && !g_pMainMenuSelect->IsBuilt()) {
    g_pMainMenuSelect->BuildStep(dBudgetMs);
    return;
  }
  StepLaterLayouts(dBudgetMs);
}

// The field session, the story flags and the trigger table, cleared for a return to the title.
void ClearGameSession() {
  if (g_pPeople) g_pPeople->ClearFieldSession();
  if (g_pGameEvent) {
    g_pGameEvent->ReleaseEventData();
    g_pGameEvent->ClearAllEventFlags();
  }
  if (g_pPeople) g_pPeople->CloseMapBink();
  g_GameState.GameMode = GAME_MODE_TITLE;
  if (g_pStartMenuSelect) g_pStartMenuSelect->OpenStartMenu();
}

}  // namespace

void ProcessGameFrame() {
  if (!g_hMainWnd) return;
  // Only while a later read waits: the clock is a system call.
  if (LaterBuildsWait()) g_dFrameCpuStartMs = ThreadCpuMs();
  if (g_pGuiMouse) g_pGuiMouse->Update();
  if (g_pGuiKeyboard) g_pGuiKeyboard->Update();
  if (g_pDirectJoystick) g_pDirectJoystick->ReadJoyState();
  UpdateMusicFade();
  if (g_GameState.SkipFrame) g_GameState.SkipFrame = 0;
  const int nMode = g_GameState.GameMode;
  if (g_pGameEvent && !IsBattleMode(nMode)) g_pGameEvent->ProcessEventData();
  RunModeHandler(nMode);
  // The heap's free pages go back as a battle begins and as it ends: the battle starts on the
  // memory the game holds, not on the pages the field's loads and the last battle freed, and
  // the field goes on without the battle's scene, models and load buffers.
  if (IsBattleMode(nMode) != IsBattleMode(g_GameState.GameMode)) GiveBackFreeHeapPages();
  StepLaterBuilds(nMode);
  ProcessCountDown();
  CheckScreenshotKeys();
}

void UpdateMusicFade() {
  ServiceSound();
  std::int32_t& flags = g_GameState.FieldFlags;
  if (!(flags & (kFadeToTrack | kFadeToSilence))) return;
  const int nVolume = GetMusicVolume() - 1;
  SetMusicVolume(nVolume);
  if (nVolume > 4) return;
  StopMusicTrack();
  if (flags & kFadeToTrack) {
    flags &= ~kFadeToTrack;
    PlayMusicTrack(g_GameState.CurrentMusic, -1, 1);
  } else {
    flags &= ~kFadeToSilence;
  }
  SetMusicVolume(g_GameState.MusicVolume);
}

void ProcessCountDown() {
  if (IsMapTestRunning() || !g_GameState.CountDownRunning || g_GameState.CountDownExpired) return;
  const int nSeconds = g_GameState.CountDownSeconds;
  if (g_pGeneralMenu) g_pGeneralMenu->ShowMenuPanel(41, GetWorkSurface());
  if (g_pMainText) g_pMainText->ShowItemMsgBy(0, 0, 21, nSeconds / 60, nSeconds % 60);
  g_CountDownShown = {nSeconds / 60, nSeconds % 60};
  const DWORD now = timeGetTime();
  if (now - static_cast<DWORD>(g_GameState.CountDownTick) < 1000) return;
  g_GameState.CountDownSeconds -= 1;
  PlaySampleSound(902, 0);
  if (g_GameState.CountDownSeconds <= 0) {
    g_GameState.CountDownExpired = 1;
    g_GameState.CountDownSeconds = 0;
  }
  g_GameState.CountDownTick = static_cast<std::int32_t>(now);
}

void CheckScreenshotKeys() {
  const DWORD now = timeGetTime();
  if (!g_bScreenshotTimeSet) {
    g_dwScreenshotTime = now - 100;
    g_bScreenshotTimeSet = true;
  }
  if (g_ScreenshotRequest) {
    if (now - g_dwScreenshotTime < 33) return;
    g_dwScreenshotTime = now;
  }
  if (IsKeyState(36, 1)) {  // J
    g_ScreenshotRequest = 1;
    g_ScreenshotKind = 1;
    if (g_pGuiKeyboard) g_pGuiKeyboard->Reset();
  } else if (IsKeyState(48, 1)) {  // B
    g_ScreenshotRequest = 1;
    g_ScreenshotKind = 2;
    if (g_pGuiKeyboard) g_pGuiKeyboard->Reset();
  }
}

int IsKeyState(int nCode, int nState) {
  return g_pGuiKeyboard && g_pGuiKeyboard->GetKeyState(nCode) == nState ? 1 : 0;
}


void EnterTitle(int bSubState) {
  g_GameState.GameMode = GAME_MODE_TITLE;
  if (g_pStartMenuSelect) g_pStartMenuSelect->OpenStartMenu();
  if (g_pGameEvent) g_pGameEvent->InitEventProcessData();
  if (bSubState) ProcessTitleSubState();
}

void ResetToTitle() {
  StopMusicTrack();
  StopAllSampleSounds();
  if (g_pPeople) g_pPeople->StopCountDown();
  ClearGameSession();
}

void StartGameOver() {
  ResetToTitle();
  g_GameState.GameMode = GAME_MODE_GAME_OVER_SCREEN;
  g_dwGameOverStart = timeGetTime();
}

void ProcessGameOverScreen() {
  const DWORD now = timeGetTime();
  if (!g_bGameOverDrawSet) {
    g_dwGameOverDrawTime = now;
    g_bGameOverDrawSet = true;
  }
  if (now - g_dwGameOverDrawTime < 30) return;
  g_dwGameOverDrawTime = now;
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(12);
  if (now - g_dwGameOverStart > 4999) {
    if (g_pMouseCursor) g_pMouseCursor->SetCursorType(17);
    g_GameState.GameMode = GAME_MODE_TITLE;
    g_dwGameOverStart = 0;
  }
  if (g_pGeneralMenu) {
    int x = 0, y = 0;
    g_pGeneralMenu->GetPanelPosition(0, &x, &y);
    const int left = (g_ScreenWidth - x) / 2, top = (g_ScreenHeight - y) / 2;
    const RECT rc{left, top, left + 1024, top + 1024};
    const int nFilter = g_Game3DConfig.SpFilter;
    g_Game3DConfig.SpFilter = 2;
    g_pGeneralMenu->ShowImageFile(&rc, "UI\\Combat\\GameOver", 255, 1.0f, 1.0f);
    g_Game3DConfig.SpFilter = nFilter;
  }
  FlipScreen();
}

void ReturnToTitle() {
  ClearGameSession();
  if (g_pStartMenuSelect) g_pStartMenuSelect->PlayStartMenuAnim();
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(17);
  StopMusicTrack();
}

void ProcessVideoTest() {
  if (!g_pBinkSdk || !g_pPeople) {
    g_GameState.GameMode = g_DebugVideoTest.nReturnMode;
    return;
  }
  if (g_DebugVideoTest.nContainer < 1 || g_DebugVideoTest.nContainer > 3) return;
  BinkPlayRecord record{};
  record.nSourceKind = 0;
  record.nVideoNumber = g_DebugVideoTest.nNextVideo;
  record.dwFlags = 0x21;
  record.pTargetSurface = g_pPeople->GetVideoSurface();
  record.nReturnMode = GAME_MODE_VIDEO_TEST;
  record.nPlayMode = GAME_MODE_VIDEO;
  g_GameState.GameMode = g_pBinkSdk->Open(&record) ? GAME_MODE_VIDEO : g_DebugVideoTest.nReturnMode;
  ++g_DebugVideoTest.nNextVideo;
}

void ProcessTitleSubState() {
  if (g_pStartMenuSelect) g_pStartMenuSelect->ProcessMode44();
}

void ResetDebugState() {
  g_DebugFlags = 0;
  g_DebugShowFlags = 0;
  ClearMemoryTrackerCounters();
  g_FrameRateSum = 0;
  g_FrameRateSamples = 0;
  ResetDebugTestState();
  g_MemoryCheck = 1;
}

void InitDebugServices() {
  if (g_MemoryCheck) ResetMemoryCount();
  InitDebugMessageList();
}

void ReleaseDebugServices() {
  ReleaseDebugMessageList();
  if (g_MemoryCheck) ReportMemoryLeaks();
}

int IsFrameDue() {
  if (g_GameState.FrameInterval == -1) return 1;
  const DWORD now = timeGetTime();
  if (!g_bFrameDueSet) {
    g_dwFrameDueStart = now;
    g_bFrameDueSet = true;
  }
  if (!IsTimeInInterval(g_dwFrameDueStart, g_GameState.FrameInterval)) {
    g_dwFrameDueStart = now;
    return 1;
  }
  return (g_DebugFlags & kDebugDeveloper) && GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
}

void SetMainMenuBuildByFrames(bool bByFrames) { g_bMainMenuBuildByFrames = bByFrames; }

void ResetFrameServiceTimers() {
  g_bMainMenuBuildByFrames = true;
  g_nLaterStepsSkipped = 0;
  g_bScreenshotTimeSet = g_bGameOverDrawSet = g_bFrameDueSet = false;
  g_dwGameOverStart = 0;
  g_CountDownShown = {};
}
