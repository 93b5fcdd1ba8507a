/*
 * Runs the title screen: a background video, the choices over it, and the sub-screen a choice
 * leads to. Window messages only leave keys and clicks in members, or go on to the main menu's
 * dialogs; Process, the frame, then acts on them and clears them. The sub-screen number decides
 * both where messages go and what a frame does. Attract modes alternate between a video shown
 * alone and the choices over a looping one, switched by idle time, input or the end of a video.
 * OpenStartMenu has to come first, as an inactive title merely clears its back buffer.
 */
#include "game/title/start_menu_select.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/collection/collection_class.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_services.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/panels/general_menu.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/screens/ending_save.h"
#include "game/title/menu_story_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"

StartMenuSelect* g_pStartMenuSelect = nullptr;

namespace {

constexpr const char* kTitleSource = ".\\Src\\6RStartMenuSelect";

// Videos by attract mode; odd modes loop video 108 behind the choices.
constexpr int kTitleVideos[4] = {110, 108, 109, 108};
// Played instead of the attract videos while m_nLogoMode is set.
constexpr int kLogoVideo = 80;
constexpr std::uint32_t kTitleVideoFlags = 2096;

// Text records of the choices: normal, hover, pressed.
struct ChoiceRecords {
  int nNormal, nHover, nPressed;
};
// The index is the choice number that RunChoice switches on, so both orders must stay in step:
// entry 0 (46, 51, 56) is the new game, entry 6 (937, 938, 939) the expansion.
constexpr ChoiceRecords kChoiceRecords[kTitleChoiceCount] = {
    {46, 51, 56}, {47, 52, 57}, {931, 932, 933}, {48, 53, 58}, {875, 876, 877}, {49, 54, 59}, {937, 938, 939},
};
// The choices sit around this x of the title area.
constexpr int kChoiceCentre = 312;

constexpr int kConfirmSound = 902;
constexpr int kMoveSound = 903;

// A relative path, so it is looked up from the process's current directory.
constexpr const char* kExpansionPack = "Pack\\ZV_WQ7MergeImage.pak";

// Ctrl with both letters of a pair held opens developer prompt 1 or 2.
constexpr int kDeveloperPromptKey1[2] = {'W', 'Q'};
constexpr int kDeveloperPromptKey2[2] = {'W', 'Z'};

// Without the default data every datum reads as 0.
int DefaultDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }

// DirectInput code of a virtual key of the key messages, or -1.
int KeyCodeOf(WPARAM vk) {
  // The joystick and the key messages share these codes in m_nKey, so the choices need one set of
  // comparisons: 28 and 57 confirm, 200 and 208 move.
  switch (vk) {
    case VK_RETURN: return 28;
    case VK_ESCAPE: return 1;
    case VK_SPACE: return 57;
    case VK_LEFT: return 203;
    case VK_UP: return 200;
    case VK_RIGHT: return 205;
    case VK_DOWN: return 208;
    default: return -1;
  }
}

// The messages that restart the idle time. Mouse movement is not among them, so moving the pointer
// alone does not hold off the next attract video.
bool IsInputMessage(UINT uMsg) {
  switch (uMsg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSCHAR: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEWHEEL: return true;
    default: return false;
  }
}

bool IsCompletedClick(UINT uMsg) { return uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP; }

// A button callback's confirm: the left button's release, or Enter or Space delivered as the
// key-up (or character) that follows their key-down.
bool IsButtonConfirm(UINT uMsg, WPARAM wParam) {
  // WM_CHAR carries a character code, but Enter (13) and Space (32) have the same value as their
  // virtual keys, so one comparison serves both kinds of message.
  if (uMsg == WM_LBUTTONUP) return true;
  return (uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP) && (wParam == VK_RETURN || wParam == VK_SPACE);
}

// Unlike the confirm test this also takes the key-down, so Esc acts as soon as it is pressed.
bool IsButtonCancel(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_RBUTTONUP) return true;
  return (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP) && wParam == VK_ESCAPE;
}

// Null without a main menu; callers test it before use.
MenuGUI* QuestionDialog() { return g_pMainMenuSelect ? g_pMainMenuSelect->GetQuestionDialog() : nullptr; }

HWND TitleWindow() { return KSGetWorldWindow(g_WorldID); }

void SetCursorShape(int nShape) {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(nShape);
}
void ShowCursorIfAny(int bShow) {
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(bShow);
}

// Zeroes the play time and its reference and restarts the play-time clock.
void RestartPlayTime() {
  g_GameState.PlayRefHour = g_GameState.PlayRefMinute = 0;
  g_GameState.PlayHours = g_GameState.PlayMinutes = 0;
  ResetPlayTimeClock();
}

void ClearStoryFlagsAndTriggers() {
  if (!g_pGameEvent) return;
  g_pGameEvent->ClearAllEventFlags();
  g_pGameEvent->InitEventProcessData();
}

void CloseMapVideoAndResetField() {
  if (!g_pPeople) return;
  g_pPeople->CloseMapBink();
  g_pPeople->ResetGameState();
}

}  // namespace

StartMenuSelect::StartMenuSelect() {
  m_pTitleSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 0, 0, kTitleSource, __LINE__);
  if (!m_pTitleSurface) ExitGameReport(kTitleSource, __LINE__, "Init StartMenu Anim error", 0);
  // The nothrow form returns null on failure, which is what lets the check below report it.
  m_pLogoBlock = ::operator new(4, std::nothrow);
  if (!m_pLogoBlock) ExitGameReport(kTitleSource, __LINE__, "Allocate StartMenuSelectPlayLogo error", 4);
  TrackMemory(m_pLogoBlock, 4, kTitleSource, __LINE__);
}

StartMenuSelect::~StartMenuSelect() {
  // A surface that belongs to the video player is left to the player; releasing it here too would
  // release it twice.
  if (!m_bVideoOwnsSurface) ReleaseTrackedSurface(m_pTitleSurface);
  m_pTitleSurface = nullptr;
  if (m_pLogoBlock) {
    UntrackMemory(m_pLogoBlock);
    ::operator delete(m_pLogoBlock);
    m_pLogoBlock = nullptr;
  }
}

void StartMenuSelect::RestoreSurface() {
  // The leading colons reach the global function, which this method's own name would otherwise
  // hide.
  if (m_pTitleSurface && IsDeviceLost()) ::RestoreSurface(m_pTitleSurface);
}

void StartMenuSelect::OpenStartMenu() {
  m_nSubScreen = kTitleChoices;
  // Starts on choice 1, the load page, not on the new game.
  m_nCursor = 1;
  // m_bMovePointer makes the first frame of the choices put the mouse pointer on the cursor's
  // choice.
  m_bRedraw = m_bMovePointer = m_bStartMusic = 1;
  m_nAfterName = 0;
  PlayStartMenuAnim();
  // The attract mode is not reset on opening, so the pointer and the timeout follow whichever mode
  // the title was left in.
  if (!m_bAttractVideo) ShowCursorIfAny(1);
  m_dwIdleTimeout = m_bAttractVideo ? kTitleNoTimeout : kTitleIdleTimeout;
  if (g_pGuiMouse) {
    m_nPointerX = g_pGuiMouse->GetX();
    m_nPointerY = g_pGuiMouse->GetY();
  }
  m_bActive = 1;
  // DirectInput codes: Up, Down, Left, Right, Page Up, Page Down, Space, Esc, Tab and Enter.
  static const int kWatchedKeys[10] = {200, 208, 203, 205, 201, 209, 57, 1, 15, 28};
  if (g_pWndKeyProcess) g_pWndKeyProcess->SetActionKeys(10, kWatchedKeys, 250, 0);
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(2, 1);
  }
  g_CursorHidden = 0;
  // Also forgets held buttons, so a press made before the title opened cannot become a click on
  // it.
  ResetInput(1);
}

// Closes the running video and opens the one for the current mode. The surface may change hands
// here, so m_pTitleSurface and m_bVideoOwnsSurface have to change together.
void StartMenuSelect::PlayStartMenuAnim() {
  // Set before the player check, so the idle time restarts even without a video player.
  m_dwIdleStart = timeGetTime();
  if (!g_pBinkSdk) return;
  g_pBinkSdk->Close();
  if (m_bVideoOwnsSurface) {
    // The player released its own surface with the video.
    m_pTitleSurface = nullptr;
    m_bVideoOwnsSurface = 0;
  }
  // Open gets a surface of the title's own each time, so one is made again after the player's went
  // away with its video.
  if (!m_pTitleSurface) {
    m_pTitleSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 0, 0, kTitleSource, __LINE__);
    if (!m_pTitleSurface) ExitGameReport(kTitleSource, __LINE__, "Init StartMenu Anim error", 0);
  }
  BinkPlayRecord record{};
  record.nSourceKind = 0;
  // The logo wins over the attract mode; otherwise mode 2, for example, plays video 109.
  record.nVideoNumber = m_nLogoMode ? kLogoVideo : kTitleVideos[m_nAttractMode & 3];
  record.dwFlags = kTitleVideoFlags;
  record.pTargetSurface = m_pTitleSurface;
  record.nReturnMode = 0;
  record.nPlayMode = GAME_MODE_VIDEO;
  if (!g_pBinkSdk->Open(&record)) ExitGameReport(kTitleSource, __LINE__, "Play StartMenu Anim error", 0);
  // Open may answer with a different target. The title's own surface is then released and the
  // player's adopted, and the flag keeps the title from releasing that one later.
  if (record.pTargetSurface != m_pTitleSurface) {
    ReleaseTrackedSurface(m_pTitleSurface);
    m_pTitleSurface = record.pTargetSurface;
    m_bVideoOwnsSurface = 1;
  }
}

// Even modes show a video alone, odd modes the choices. From 0 the mode becomes 1 and
// m_bAttractVideo (1 + 1) % 2 = 0, so music and pointer come on; from 1 it becomes 2, the flag is
// 1 and both go off.
void StartMenuSelect::NextAttractMode() {
  m_nAttractMode = (m_nAttractMode + 1) % 4;
  m_bAttractVideo = (m_nAttractMode + 1) % 2;
  m_bStartMusic = !m_bAttractVideo;
  ShowCursorIfAny(!m_bAttractVideo);
}

// The clear of a frame, left until the first drawing (ClearIfDue): a video frame that covers the
// whole back buffer makes it needless, as the frame's first drawing is then that copy.
void StartMenuSelect::ClearIfDue() {
  if (!m_bClearDue) return;
  // Dropped before the clear, so a later call in the same frame cannot wipe what has been drawn
  // since.
  m_bClearDue = false;
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
}

// Advances the video, copies its picture centred to the target and, once the video has ended,
// starts the next one. It can therefore change the attract mode in the middle of a frame.
void StartMenuSelect::DrawVideoFrame(CQKSurface* pTarget) {
  if (!g_pBinkSdk) {
    ClearIfDue();
    return;
  }
  g_pBinkSdk->PlayInSurface(m_pTitleSurface, m_nAttractMode & 1, nullptr);
  CQKSurface* pFrame = g_pBinkSdk->GetBink() ? g_pBinkSdk->GetTarget() : nullptr;
  if (pFrame && pTarget) {
    // The frame centred: a larger video gives its middle, a smaller one sits in the middle.
    const int nScreenW = GetScreenWidth(), nScreenH = GetScreenHeight();
    const int nVideoW = pFrame->GetWidth(), nVideoH = pFrame->GetHeight();
    RECT rc{0, 0, nVideoW, nVideoH};
    int x = 0, y = 0;
    // A 1280 wide video on a 1024 wide screen is cut to columns 128 to 1152 and drawn at x 0; on a
    // 1600 wide screen it is drawn whole at x 160. Height works the same way.
    if (nVideoW > nScreenW) rc.left = (nVideoW - nScreenW) / 2, rc.right = rc.left + nScreenW;
    else x = (nScreenW - nVideoW) / 2;
    if (nVideoH > nScreenH) rc.top = (nVideoH - nScreenH) / 2, rc.bottom = rc.top + nScreenH;
    else y = (nScreenH - nVideoH) / 2;
    // Only a picture at the corner and at least as large as the target may skip the clear;
    // otherwise the borders would show what the back buffer held before.
    const bool bCovers = x == 0 && y == 0 && rc.right - rc.left >= pTarget->GetWidth() &&
                         rc.bottom - rc.top >= pTarget->GetHeight();
    if (!bCovers) ClearIfDue();
    if (FAILED(pTarget->BltFast(x, y, pFrame, &rc, 0))) ClearIfDue();  // nothing copied: the clear shows
    m_bClearDue = false;
    return;
  }
  ClearIfDue();
  // There is a picture but no target to draw on: the video is still running, so it must not be
  // taken for ended.
  if (pFrame) return;
  // The video ended (only the attract videos end).
  if (m_nLogoMode) {
    // The logo gives way to the current attract mode. Keys and clicks made during it are dropped,
    // so they cannot pick a choice or skip a video.
    m_nLogoMode = 0;
    ResetInput(1);
    m_bInputSeen = 0;
  } else {
    m_dwIdleTimeout = kTitleIdleTimeout;
    m_dwIdleStart = timeGetTime();
    NextAttractMode();
  }
  PlayStartMenuAnim();
}

// One frame of the title, in this order: logo, music, joystick, sub-screen or attract video, idle
// switch, flip, input reset. The reset comes last because the steps before it read the keys and
// clicks.
void StartMenuSelect::Process() {
  const DWORD now = timeGetTime();
  // Calls less than 30 ms after the last frame do nothing. The unsigned difference survives the
  // clock's wrap: from 0xFFFFFFF0 to 0x10 gives 32. The flag lets the first frame through whatever
  // the clock reads.
  if (m_bFrameTimeSet && now - m_dwFrameTime < 30) return;
  m_bFrameTimeSet = true;
  m_dwFrameTime = now;
  // The frame starts on a cleared back buffer: the clear waits for the first drawing (every way
  // below clears before it draws, or draws a video frame that covers the clear).
  m_bClearDue = true;
  SetCursorShape(17);
  if (!m_bActive) {
    ClearIfDue();
    return;
  }
  // Nothing but the video runs during the logo: no music, joystick or idle switch.
  if (m_nLogoMode) {
    DrawVideoFrame(GetBackSurface());
    FlipScreen();
    return;
  }
  // OpenStartMenu and NextAttractMode raise the flag; clearing it here starts the track once
  // instead of in every frame.
  if (m_bStartMusic && !m_bAttractVideo) {
    PlayMusicTrack(DefaultDatum(0), -1, 1);
    m_bStartMusic = 0;
  }
  // A key from the window messages goes first; the joystick is asked only when there is none, and
  // -1 means no code.
  if (m_nKey == -1 && g_pDxJoyProcess) {
    int nCode = g_pDxJoyProcess->GetAction(1);
    if (nCode == -1) nCode = g_pDxJoyProcess->GetPressedButton();
    if (nCode != -1) {
      m_nKey = nCode;
      // Over an attract video a joystick code counts as input and ends the video below.
      if (m_bAttractVideo) m_bInputSeen = 1;
      ClearIfDue();  // a page may draw as it takes the key
      ForwardJoystickKey();
    }
  }
  if (!m_bAttractVideo) RunSubScreen();
  else DrawVideoFrame(GetBackSurface());
  // Covers the ways through the frame that drew nothing; after an earlier clear or a covering
  // picture it does nothing.
  ClearIfDue();
  if (m_bInputSeen) m_dwIdleStart = now;
  // A timeout of 0 switches this off altogether, even for input. Otherwise the mode advances when
  // the idle time is up or input came during an attract video.
  if (m_dwIdleTimeout != 0 && (now - m_dwIdleStart >= m_dwIdleTimeout || m_bInputSeen)) {
    StopMusicTrack();
    m_dwIdleStart = now;
    NextAttractMode();
    PlayStartMenuAnim();
    m_dwIdleTimeout = m_bAttractVideo ? kTitleNoTimeout : kTitleIdleTimeout;
  }
  // A sub-screen may have handed the game to another mode during this frame; the title then does
  // not flip its picture.
  const bool bStillTitle = g_GameState.GameMode == GAME_MODE_TITLE;
  if (bStillTitle) FlipScreen();
  m_bInputSeen = 0;
  // While the title goes on, held buttons are kept, since a press and its release usually fall
  // into different frames. On leaving they are forgotten too.
  ResetInput(bStillTitle ? 0 : 1);
}

// Passes a joystick code to the open dialog as a key press. The choices need no forwarding,
// because RunChoices reads m_nKey itself.
void StartMenuSelect::ForwardJoystickKey() {
  const WPARAM vk = JoystickMenuKey(m_nKey, VK_SPACE);
  if (!g_pMainMenuSelect) return;
  const HWND hWnd = TitleWindow();
  if (m_nSubScreen == kTitleNewGame) {
    if (!QuestionDialog()) return;
    g_pMainMenuSelect->QuestionMsgProc(hWnd, WM_KEYDOWN, vk, 0);
    // The key-up must follow, because the answer buttons confirm Space and Enter on the release,
    // not on the key-down.
    g_pMainMenuSelect->QuestionMsgProc(hWnd, WM_KEYUP, vk, 0);
  } else if (m_nSubScreen == kTitleSetup || m_nSubScreen == kTitleLoad || m_nSubScreen == kTitleAutoLoad) {
    g_pMainMenuSelect->PageMsgProc(hWnd, WM_KEYDOWN, vk, 0);
    g_pMainMenuSelect->PageMsgProc(hWnd, WM_KEYUP, vk, 0);
  }
}

void StartMenuSelect::RunSubScreen() {
  // The choices and the pages start with the video frame; the other screens clear first.
  const int nSub = m_nSubScreen;
  if (nSub != kTitleChoices && nSub != kTitleSetup && nSub != kTitleLoad && nSub != kTitleAutoLoad) ClearIfDue();
  switch (m_nSubScreen) {
    case kTitleChoices:
      RunChoices();
      break;
    case kTitleNewGame:
      ChangeEdition(0, 1);
      // Without an ending save there is nothing to carry over and the story starts in this frame;
      // with one, the question that AskCarryOver prepared stays on screen until an answer's
      // callback acts.
      if (!HasBaseEndingSave() && !HasEndingSave()) {
        StartStoryGame(m_szName);
      } else {
        DrawVideoFrame(GetBackSurface());
        if (g_pMainMenuSelect) g_pMainMenuSelect->RenderQuestionDialog();
      }
      break;
    case kTitlePlainNewGame:
      PlainNewGame();
      break;
    case kTitleLeave:
      // The collection is stored before the exit, the last point here where it can be.
      if (g_pCollectionClass) g_pCollectionClass->SaveCollection();
      ExitGameByPlayer();
    case kTitleSetup:
    case kTitleLoad:
    case kTitleAutoLoad:
      DrawVideoFrame(GetBackSurface());
      if (g_pMainMenuSelect) {
        g_pMainMenuSelect->UpdatePage();
        g_pMainMenuSelect->RenderPage();
      }
      break;
    case kTitleCarryOver:
      StartCarryOverGame();
      break;
    case kTitleCollection:
      ChangeEdition(0, 1);
      LeaveTitle();
      g_GameState.FieldTimers = 1;
      SetCursorShape(17);
      ShowCursorIfAny(1);
      if (g_pMenuCollection) g_pMenuCollection->OpenCollectionMenu();
      break;
    case kTitleExpansion:
      ChangeEdition(1, 1);
      StartExpansionGame(m_szName);
      break;
    default:
      break;
  }
}

// Centres panel 0 on the screen, taking the pair from GetPanelPosition as its size: 1024 on a 1280
// wide screen gives x 128. Without the general menu the size is 0 and the result is the screen's
// middle.
void StartMenuSelect::GetTitleArea(int* pnX, int* pnY) {
  int nWidth = 0, nHeight = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelPosition(0, &nWidth, &nHeight);
  *pnX = (GetScreenWidth() - nWidth) / 2;
  *pnY = (GetScreenHeight() - nHeight) / 2;
}

// Takes the key first, then the mouse, then moves the pointer, and last either draws the choices
// or runs the confirmed one. The video comes first because the texts lie over it.
void StartMenuSelect::RunChoices() {
  CQKSurface* pBack = GetBackSurface();
  DrawVideoFrame(pBack);
  if (g_pGeneralMenu) {
    g_pGeneralMenu->GetPanelSize(3, &m_nPanel3[0], &m_nPanel3[1]);
    g_pGeneralMenu->GetPanelPosition(3, &m_nPanel3[2], &m_nPanel3[3]);
  }
  if (!g_pMainText) return;
  g_pMainText->SetTarget(1, pBack);
  m_bRedraw = 0;

  bool bConfirmed = false, bMoved = false;
  if (m_nKey == 28 || m_nKey == 57) {
    bConfirmed = true;
  } else if (m_nKey == 200 || m_nKey == 208) {
    // Adding the count less one, instead of subtracting one, keeps the value from going negative:
    // with seven choices Up from 0 gives 6, and Down from 6 gives 0.
    m_nCursor = m_nKey == 200 ? (m_nCursor + kTitleChoiceCount - 1) % kTitleChoiceCount
                              : (m_nCursor + 1) % kTitleChoiceCount;
    m_bMovePointer = 1;
    bMoved = true;
    PlaySampleSound(kMoveSound, 0);
  }

  int nAreaX = 0, nAreaY = 0;
  GetTitleArea(&nAreaX, &nAreaY);
  m_bPressed = 0;
  // The mouse is ignored in a frame where a key acted; a pointer still resting on the old choice
  // would otherwise pull the cursor straight back.
  if (!bConfirmed && !bMoved && g_pGuiMouse) {
    const int mx = g_pGuiMouse->GetX() - nAreaX, my = g_pGuiMouse->GetY() - nAreaY;
    for (int i = 0; i < kTitleChoiceCount; ++i) {
      const int nRecord = kChoiceRecords[i].nNormal;
      int x = 0, y = 0;
      g_pMainText->GetItemPos(nRecord, &x, &y);
      const int nWidth = g_pMainText->GetItemMsgWidth(nRecord);
      // The text is centred on the column: a record at x 0 and 100 wide covers 262 up to, but not
      // including, 362. The normal record sets this area even while the hover or pressed text
      // shows.
      const int nLeft = x + kChoiceCentre - nWidth / 2;
      if (mx < nLeft || mx >= nLeft + nWidth || my < y || my >= y + g_pMainText->GetItemFontHeight(nRecord)) continue;
      m_nCursor = i;
      // A held button only changes the text drawn; the choice runs on the completed click.
      if (m_bLeftDown) m_bPressed = 1;
      if (m_bLeftClick) bConfirmed = true;
      break;
    }
  }
  if (bConfirmed) PlaySampleSound(kConfirmSound, 0);

  // After a key move the pointer follows to the middle of the new choice, so the next frame's hit
  // test agrees with the cursor.
  if (m_bMovePointer && g_pGuiMouse) {
    const int nRecord = kChoiceRecords[m_nCursor].nNormal;
    int x = 0, y = 0;
    g_pMainText->GetItemPos(nRecord, &x, &y);
    g_pGuiMouse->SetCursorPos(nAreaX + kChoiceCentre + x, nAreaY + y + g_pMainText->GetItemFontHeight(nRecord) / 2);
    m_bMovePointer = 0;
  }

  // The confirming frame draws no texts and runs the choice instead.
  if (!bConfirmed) {
    for (int i = 0; i < kTitleChoiceCount; ++i) {
      const ChoiceRecords& r = kChoiceRecords[i];
      const int nRecord = i != m_nCursor ? r.nNormal : m_bPressed ? r.nPressed : r.nHover;
      g_pMainText->ShowItemMsgBy(nAreaX + kChoiceCentre, nAreaY, nRecord);
    }
  } else {
    RunChoice(m_nCursor);
  }
  CheckDeveloperKeys();
}

// Checks only that the path exists, not what it holds.
int StartMenuSelect::IsExpansionPackPresent() const {
  return GetFileAttributesA(kExpansionPack) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

// Mostly just sets the sub-screen, which acts in the next frame. A page that does not open or a
// missing expansion pack leaves the title at its choices.
void StartMenuSelect::RunChoice(int nChoice) {
  switch (nChoice) {
    case 0:
      if (!HasBaseEndingSave() && !HasEndingSave()) m_nSubScreen = kTitleNewGame;
      else AskCarryOver();
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    case 1:
    case 2:
      // Choices 1 and 2 open the same load page; the last argument, 1 for choice 2, selects the
      // autosaves.
      if (!g_pMainMenuSelect || !g_pMainMenuSelect->OpenTitleLoad(0, 0, 0, nChoice == 2 ? 1 : 0)) break;
      m_nSubScreen = nChoice == 2 ? kTitleAutoLoad : kTitleLoad;
      // No idle video over an open page, also before its first message.
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    case 3:
      // Without its setup page the main menu answers 0 and the title stays at its choices.
      if (!g_pMainMenuSelect || !g_pMainMenuSelect->OpenTitleSetup()) break;
      m_nSubScreen = kTitleSetup;
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    case 4:
      m_nSubScreen = kTitleCollection;
      break;
    case 5:
      m_nSubScreen = kTitleLeave;
      break;
    case 6:
      if (!IsExpansionPackPresent()) break;
      m_nSubScreen = kTitleExpansion;
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    default:
      break;
  }
}

// Leaves the pointer visible; callers that want it hidden do so after this call.
void StartMenuSelect::LeaveTitle() {
  ShowCursorIfAny(1);
  if (g_pGeneralMenu) g_pGeneralMenu->ReleaseImageSet3();
}

// Clears the story flags and the field, then hands over to the story selection, which starts the
// game itself.
void StartMenuSelect::StartStoryGame(char* pszName) {
  LeaveTitle();
  g_GameState.FieldTimers = 1;
  SetCursorShape(17);
  ShowCursorIfAny(0);
  ClearStoryFlagsAndTriggers();
  CloseMapVideoAndResetField();
  if (pszName) pszName[0] = '\0';
  m_szName[0] = '\0';
  g_GameState.GameMode = GAME_MODE_STORY_SELECT;
  // The story selection keeps the name by reference, so it gets the member buffer and not a
  // caller's temporary one.
  if (g_pMenuStorySelect) g_pMenuStorySelect->OpenForNewGame(DefaultDatum(53), DefaultDatum(54), 1, m_szName);
}

// The ending file is read after StartStoryGame, which clears the event flags and resets the field.
// If both files exist, the base one is not read.
void StartMenuSelect::StartCarryOverGame() {
  StartStoryGame(m_szName);
  if (HasEndingSave()) LoadEndingFile();
  else if (HasBaseEndingSave()) LoadBaseEndingFile();
}

// Shared by the two starts that skip the story selection; unlike StartStoryGame it also stops the
// music and restarts the play time.
void StartMenuSelect::ClearForNewGame() {
  LeaveTitle();
  g_GameState.FieldTimers = 1;
  SetCursorShape(17);
  ShowCursorIfAny(0);
  StopMusicTrack();
  ClearStoryFlagsAndTriggers();
  CloseMapVideoAndResetField();
  RestartPlayTime();
}

void StartMenuSelect::StartExpansionGame(char* pszName) {
  ClearForNewGame();
  // Must come after ClearForNewGame, which clears all event flags. Datum 53 is the flag
  // StartStoryGame hands over as story flag 1, so here that story is fixed without asking.
  if (g_pGameEvent) g_pGameEvent->SetEventFlag(DefaultDatum(53));
  if (g_pPeople) g_pPeople->InitStartNewGame(g_pMapData, DefaultDatum(394), pszName);
  ResetInMapMenu();
  g_CursorHidden = 0;
  ShowCursorIfAny(1);
  // Emptied only after InitStartNewGame has been given the name.
  if (pszName) pszName[0] = '\0';
  m_szName[0] = '\0';
  g_GameState.StartTime = static_cast<std::int32_t>(timeGetTime());
}

void StartMenuSelect::PlainNewGame() {
  ClearForNewGame();
  if (g_pPeople) g_pPeople->InitStartNewGame(g_pMapData, 1, nullptr);
  ResetInMapMenu();
}

// Does nothing and answers 1; the callers here ignore the answer.
int StartMenuSelect::ResetInMapMenu() { return 1; }

// Fills the main menu's question dialog with the carry-over question and points its two answer
// buttons at this object.
void StartMenuSelect::AskCarryOver() {
  MenuGUI* pQuestion = QuestionDialog();
  // With no dialog to ask in, the game starts as if the answer were no.
  if (!pQuestion) {
    StartStoryGame(m_szName);
    return;
  }
  pQuestion->EnableKeyboardInput(true);
  pQuestion->EnableMouseInput(true);
  pQuestion->SetVisible(true);
  const char* pszQuestion = g_pMainText ? g_pMainText->GetMsgString(207) : nullptr;
  pQuestion->SetElementTextID("Pannel", MENU_CONTROL_ANY, "Question", MENU_STATE_NORMAL, 76);
  pQuestion->SetElementText("Pannel", MENU_CONTROL_ANY, "Question", pszQuestion ? pszQuestion : "");
  pQuestion->SetElementTextID("Ans1", MENU_CONTROL_ANY, "Ans1", MENU_STATE_NORMAL, 68);
  pQuestion->SetElementText("Ans1", MENU_CONTROL_ANY, "Ans1", "");
  pQuestion->SetElementTextID("Ans2", MENU_CONTROL_ANY, "Ans2", MENU_STATE_NORMAL, 69);
  pQuestion->SetElementText("Ans2", MENU_CONTROL_ANY, "Ans2", "");
  pQuestion->SetFocus("AnsButton1", MENU_CONTROL_BUTTON);
  if (MenuGUIControl* pYes = pQuestion->FindControl("AnsButton1", MENU_CONTROL_BUTTON))
    pYes->SetCallback(&StartMenuSelect::OnCarryOverYes, this);
  if (MenuGUIControl* pNo = pQuestion->FindControl("AnsButton2", MENU_CONTROL_BUTTON))
    pNo->SetCallback(&StartMenuSelect::OnCarryOverNo, this);
  // The new-game sub-screen draws this question as long as an ending save exists.
  m_nSubScreen = kTitleNewGame;
}

namespace {

// The answers share Esc (back to the choices) and Left / Right (the other answer).
bool HandleQuestionMoves(StartMenuSelect* pTitle, UINT uMsg, WPARAM wParam, const char* pszOther) {
  MenuGUI* pQuestion = QuestionDialog();
  // The release of the right button cancels like Esc.
  if (IsButtonCancel(uMsg, wParam)) {
    pTitle->SetSubScreen(kTitleChoices);
    if (pQuestion) pQuestion->SetVisible(false);
    return true;
  }
  // Acts on the key-up alone, so one key press moves the focus once and not again for its
  // key-down.
  if (uMsg == WM_KEYUP && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
    if (pQuestion) pQuestion->SetFocusWithCursor(pszOther, MENU_CONTROL_BUTTON);
    return true;
  }
  return false;
}

}  // namespace

// The user data is the title that AskCarryOver registered.
void StartMenuSelect::OnCarryOverYes(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pTitle = static_cast<StartMenuSelect*>(pUserData);
  if (HandleQuestionMoves(pTitle, uMsg, wParam, "AnsButton2") || !IsButtonConfirm(uMsg, wParam)) return;
  if (MenuGUI* pQuestion = QuestionDialog()) pQuestion->SetVisible(false);
  pTitle->StartCarryOverGame();
}

void StartMenuSelect::OnCarryOverNo(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pTitle = static_cast<StartMenuSelect*>(pUserData);
  if (HandleQuestionMoves(pTitle, uMsg, wParam, "AnsButton1") || !IsButtonConfirm(uMsg, wParam)) return;
  if (MenuGUI* pQuestion = QuestionDialog()) pQuestion->SetVisible(false);
  pTitle->StartStoryGame(pTitle->m_szName);
}

// Routes a message by sub-screen, then keeps the idle time. During an attract video no sub-screen
// sees the message; it just counts as input.
int StartMenuSelect::MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  int nResult = 0;
  if (!m_bAttractVideo) {
    const bool bEnding = HasBaseEndingSave() || HasEndingSave();
    switch (m_nSubScreen) {
      case kTitleChoices:
        nResult = KeyProc(uMsg, wParam, lParam);
        break;
      case kTitleNewGame:
        // With an ending save the question is open and takes the message; without one the new game
        // falls through and shares the expansion's way back to the choices.
        if (bEnding) {
          if (g_pMainMenuSelect && QuestionDialog())
            g_pMainMenuSelect->QuestionMsgProc(TitleWindow(), uMsg, wParam, lParam);
          break;
        }
        [[fallthrough]];
      case kTitleExpansion:
        if (IsCompletedClick(uMsg) ||
            (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)))
          m_nSubScreen = kTitleChoices;
        break;
      case kTitleLeave:
        if (g_GameLinks.pfnQuestionPanelMsgProc) nResult = g_GameLinks.pfnQuestionPanelMsgProc(uMsg, wParam, lParam);
        break;
      case kTitleSetup:
      case kTitleLoad:
      case kTitleCarryOver:
      case 9:
      case kTitleAutoLoad:
        if (g_pMainMenuSelect) g_pMainMenuSelect->PageMsgProc(TitleWindow(), uMsg, wParam, lParam);
        m_dwIdleTimeout = kTitleNoTimeout;
        break;
      default:
        break;
    }
  }
  if (IsInputMessage(uMsg)) {
    m_dwIdleStart = timeGetTime();
    // Takes the attract flag's value, so input asks for a switch only while a video plays alone;
    // over the choices it merely restarts the idle time.
    m_bInputSeen = m_bAttractVideo;
  }
  // The idle timeout stays off while a page or the question is open. The autosave page is a
  // load page like 5: an idle attract video must not start over it either.
  switch (m_nSubScreen) {
    case kTitleNewGame: case kTitleSetup: case kTitleLoad: case kTitleCarryOver: case 9: case kTitleAutoLoad: break;
    default:
      // Pages close elsewhere, so the first message after the return to the choices turns the idle
      // timeout on again.
      if (!m_bAttractVideo && m_dwIdleTimeout == kTitleNoTimeout) m_dwIdleTimeout = kTitleIdleTimeout;
  }
  return nResult;
}

// Stores input for the next frame and answers 1 for the messages it knows. A second key before
// that frame replaces the first.
int StartMenuSelect::KeyProc(UINT uMsg, WPARAM wParam, LPARAM) {
  m_bControlHeld = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  int nHandled = 1;
  switch (uMsg) {
    case WM_LBUTTONUP:
      // A release counts as a click only if its press was seen here, so letting go of a button
      // pressed elsewhere picks nothing.
      if (m_bLeftDown) m_bLeftClick = 1, m_bLeftDown = 0;
      break;
    case WM_SYSCHAR:
      if (wParam == 97 || wParam == 65) m_bAltA = 1;
      break;
    case WM_KEYDOWN:
      if (const int nCode = KeyCodeOf(wParam); nCode != -1) m_nKey = nCode;
      break;
    case WM_KEYUP:
      if (const int nCode = KeyCodeOf(wParam); nCode != -1) m_nKeyReleased = nCode;
      break;
    case WM_LBUTTONDOWN:
      m_bLeftDown = 1;
      break;
    case WM_RBUTTONDOWN:
      m_bRightDown = 1;
      break;
    case WM_RBUTTONUP:
      if (m_bRightDown) m_bRightClick = 1, m_bRightDown = 0;
      break;
    case WM_MOUSEWHEEL:
      // The high word is a signed distance: 120 gives -100 and -120 gives -101. Both lie outside
      // the key codes, and RunChoices does not react to them.
      m_nKey = static_cast<short>(HIWORD(wParam)) >= 0 ? -100 : -101;
      break;
    default:
      nHandled = 0;
      break;
  }
  // Handled messages count as input: MsgProc records that for every input message.
  CheckDeveloperKeys();
  return nHandled;
}

void StartMenuSelect::CheckDeveloperKeys() {
  // The Ctrl state is the one KeyProc saw at its last message, while the letters are read at the
  // time of the call.
  if (!m_bControlHeld || !g_GameLinks.pfnDeveloperPrompt) return;
  const auto Down = [](int vk) { return GetKeyState(vk) < 0; };
  // With W, Q and Z all held, prompt 1 wins.
  if (Down(kDeveloperPromptKey1[0]) && Down(kDeveloperPromptKey1[1])) g_GameLinks.pfnDeveloperPrompt(1);
  else if (Down(kDeveloperPromptKey2[0]) && Down(kDeveloperPromptKey2[1])) g_GameLinks.pfnDeveloperPrompt(2);
}

// Drops the keys and completed clicks; bButtons also drops held buttons, so a later release no
// longer makes a click.
void StartMenuSelect::ResetInput(int bButtons) {
  m_nKey = m_nKeyReleased = -1;
  m_bLeftClick = m_bRightClick = 0;
  if (bButtons) m_bLeftDown = m_bRightDown = 0;
}

// ---- Operations that nothing calls in this configuration ----

void StartMenuSelect::PlayLogoAnim() {
  if (!g_pBinkSdk) return;
  BinkPlayRecord record{};
  record.nSourceKind = 2;
  record.dwFlags = 26;
  record.pTargetSurface = GetBackSurface();
  // Taken before the mode changes below, so the video returns to the mode that was running.
  record.nReturnMode = g_GameState.GameMode;
  record.nPlayMode = GAME_MODE_VIDEO;
  static constexpr char kLogoFile[] = "Anim\\logo.bik";
  static_assert(sizeof kLogoFile <= sizeof record.szFileName);
  // The size includes the closing zero, so the copy is a complete string; the assertion above
  // proves at compile time that it fits.
  for (std::size_t i = 0; i < sizeof kLogoFile; ++i) record.szFileName[i] = kLogoFile[i];
  // The mode changes only when the video opened; on failure the game stays where it was.
  if (g_pBinkSdk->Open(&record)) g_GameState.GameMode = GAME_MODE_VIDEO;
}

// Differs from RunSubScreen in the new game alone: without a base ending save it shows a message
// on panel 76, and with one it carries over without asking.
void StartMenuSelect::ProcessSubScreenOld() {
  if (m_nSubScreen != kTitleNewGame) return RunSubScreen();
  if (!HasBaseEndingSave()) {
    int x = 0, y = 0;
    if (g_pGeneralMenu) {
      g_pGeneralMenu->GetPanelSize(76, &x, &y);
      g_pGeneralMenu->ShowPanelAt((GetScreenWidth() - x) / 2, (GetScreenHeight() - y) / 2, 76, GetBackSurface());
    }
    const char* pszText = g_pDefaultMessage ? g_pDefaultMessage->GetString(1031) : nullptr;
    if (g_pMainText) g_pMainText->ShowItemMsgInBox(550, 275, 44, 12, 16, pszText ? pszText : "");
    return;
  }
  ClearStoryFlagsAndTriggers();
  StartCarryOverGame();
}

// Uses a shorter numbering than RunChoice: setup is 2 instead of 3 and leaving is 3 instead of 5.
void StartMenuSelect::HandleOldChoice(int nChoice) {
  switch (nChoice) {
    case 0:
      m_nSubScreen = kTitleNewGame;
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    case 1:
      if (g_pMainMenuSelect && g_pMainMenuSelect->OpenTitleLoad(0, 0, 0, 0)) m_nSubScreen = kTitleLoad;
      break;
    case 2:
      if (!g_pMainMenuSelect || !g_pMainMenuSelect->OpenTitleSetup()) break;
      m_nSubScreen = kTitleSetup;
      m_dwIdleTimeout = kTitleNoTimeout;
      break;
    case 3:
      m_nSubScreen = kTitleLeave;
      break;
    default:
      break;
  }
}

int StartMenuSelect::OldKeyProc(UINT uMsg, WPARAM wParam, LPARAM) {
  // Pairs of virtual key and DirectInput code. It also has Tab (9 to 15), Page Up (33 to 201) and
  // Page Down (34 to 209), which KeyCodeOf answers with -1.
  static constexpr struct {
    WPARAM vk;
    int nCode;
  } kKeys[] = {{9, 15},    {13, 28},   {27, 1},    {32, 57},   {33, 201},
               {34, 209},  {37, 203},  {38, 200},  {39, 205},  {40, 208}};
  switch (uMsg) {
    case WM_KEYDOWN:
      for (const auto& k : kKeys)
        if (k.vk == wParam) {
          m_nKey = k.nCode;
          // Marks input itself, whatever the attract mode; in this handler mouse movement counts
          // as well.
          m_bInputSeen = 1;
          return 1;
        }
      return 0;
    case WM_LBUTTONDOWN: m_bLeftDown = 1; return 1;
    case WM_RBUTTONDOWN: m_bRightDown = 1; return 1;
    case WM_LBUTTONUP:
      if (m_bLeftDown) m_bLeftClick = 1, m_bLeftDown = 0;
      return 1;
    case WM_RBUTTONUP:
      if (m_bRightDown) m_bRightClick = 1, m_bRightDown = 0;
      return 1;
    case WM_MOUSEMOVE: m_bInputSeen = 1; return 1;
    case WM_MOUSEWHEEL: m_nKey = static_cast<short>(HIWORD(wParam)) < 0 ? -101 : -100; return 1;
    default: return 0;
  }
}

// Draws the text from the area's left edge, without the kChoiceCentre offset that RunChoices adds.
void StartMenuSelect::DrawChoiceInPanel(int nRecord) {
  int x = 0, y = 0;
  GetTitleArea(&x, &y);
  if (g_pGeneralMenu) g_pGeneralMenu->ShowPanelAt(x, y, 0, GetBackSurface());
  if (g_pMainText) g_pMainText->ShowItemMsgBy(x, y, nRecord);
}

void StartMenuSelect::DrawHoverChoice() { DrawChoiceInPanel(kChoiceRecords[m_nCursor].nHover); }

void StartMenuSelect::DrawPressedChoice() { DrawChoiceInPanel(kChoiceRecords[m_nCursor].nPressed); }

void StartMenuSelect::StartRoleImport() {
  if (g_pMainMenuSelect) g_pMainMenuSelect->StartRoleImport(m_nKey, 4, m_bLeftClick ? 0 : 1);
}

// A null name leaves the old text. A longer one is cut to the buffer's size less one, which keeps
// room for the closing zero.
void StartMenuSelect::SetNameText(const char* pszName) {
  if (!pszName) return;
  std::size_t i = 0;
  for (; i + 1 < sizeof m_szName && pszName[i]; ++i) m_szName[i] = pszName[i];
  m_szName[i] = '\0';
}

// Two loops of seven passes whose bodies are empty.
void StartMenuSelect::RunEmptyPasses() {}
