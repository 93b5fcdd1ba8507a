/*
 * Brings the game up, runs it frame by frame and reports how the run ended. GameMain makes its
 * checks first, since a failed one returns before any setting is loaded or window made, then
 * LoadGameSettings fills the shared state that InitGame builds on. The loop has no break:
 * g_hMainWnd turning null ends it, and the frame limit and a finished replay reach that through
 * ExitGameByPlayer.
 */
#include "game/shell/game_main.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/dx_error.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/joystick_config.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/core/shell_services.h"
#include "game/core/shell_utility.h"
#include "game/shell/frame_capture.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_window.h"
#include "game/shell/static_objects.h"
#include "game/shell/system_config.h"
#include "game/shell/system_info_report.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_message.h"

int g_nFrameLimit = 0;

namespace {
int g_nExitStatus = 0;

// The heaps of the engine: number, bytes, handles, name.
struct HeapSpec {
  int nHeap;
  int nBytes;
  int nHandles;
  const char* pszName;
};
// The sizes are 40, 10, 10 and 1 MiB, for example 41943040 = 40 * 1048576.
constexpr HeapSpec kHeaps[] = {{0, 41943040, 1048576, "Static Heap"},
                               {1, 10485760, 512000, "Combat Heap"},
                               {2, 10485760, 102400, "Buffer Heap"},
                               {3, 1048576, 102400, "Name Heap"}};
}  // namespace

int IsBaseGameInstalled() {
  // "WQ7.exe" names the Linux program "WQ7".
  FILE* f = ShellOpenFile("WQ7", "rb");
  // Only the opening is tested; nothing is read from the file.
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int GameExitStatus() { return g_nExitStatus; }

void LoadGameSettings() {
  LoadDesignTable();
  // Wipes the whole state, so a value stored in g_GameState earlier is lost; the two colours have
  // to be set after it.
  std::memset(&g_GameState, 0, sizeof g_GameState);
  g_GameState.TextColor1 = 0xEC9050;
  g_GameState.TextColor2 = 0xFFFFFF;
  ClearShellOptions();
  ResetPlayTimeClock();
  ResetDebugState();
  InitDebugServices();
  LoadGame3DConfig();
  LoadSystemConfig();
  LoadJoystickConfig();
  for (const HeapSpec& heap : kHeaps) KSMemCreateHeap(heap.nHeap, heap.nBytes, heap.nHandles, heap.pszName);
}

int GameMain(HINSTANCE hInstance, LPSTR pszCommandLine, int) {
  KeepStaticObjects();
  // Failure is assumed from here on, so each early return below leaves 1 for GameExitStatus
  // without setting it again.
  g_nExitStatus = 1;
  SetSystemLocaleKindHook(GetSystemLocaleKind);
  if (!CheckDirectXVersion()) return 0;
  GetCurrentDirectoryA(kBaseFolderSize, g_BaseFolder);
  if (!IsBaseGameInstalled()) {
    // "請先安裝雲海英雄錄4後，再安裝本遊戲！" (install the base game first), caption
    // "未找到雲海英雄錄4！" (base game not found).
    MessageBoxA(nullptr,
                "\xBD\xD0\xA5\xFD\xA6\x77\xB8\xCB\xB6\xB3\xAE\xFC\xAD\x5E\xB6\xAF\xBF\xFD\x34\xAB\xE1\xA1\x41"
                "\xA6\x41\xA6\x77\xB8\xCB\xA5\xBB\xB9\x43\xC0\xB8\xA1\x49",
                "\xA5\xBC\xA7\xE4\xA8\xEC\xB6\xB3\xAE\xFC\xAD\x5E\xB6\xAF\xBF\xFD\x34\xA1\x49", MB_ICONERROR);
    return 0;
  }
  g_hInstance = nullptr;
  g_hMainWnd = nullptr;
  g_ClientRect = {};
  g_bAppActive = 0;
  g_bWheelByScroll = 0;
  LoadGameSettings();
  g_hInstance = hInstance;
  InstallExitGameWindowHook();
  if (!InitGame(hInstance, pszCommandLine)) {
    ShowReportMessage();
    return 0;
  }
  WriteSystemInfoReport();
  g_nExitStatus = 0;
  int nFrames = 0;
  while (g_hMainWnd) {
    // A replayed frame's device events go in before the pass takes its message.
    BeginInputFrame();
    MSG msg;
    // WM_QUIT is not looked for. A dispatched message may destroy the window, and ProcessGameFrame
    // still runs in that pass, which is why the handle is tested again before the frame save.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    ProcessGameFrame();
    ++nFrames;
    if (g_hMainWnd) SaveFrameIfAsked(nFrames);
    // With a limit of 3 the third pass raises nFrames to 3 and asks for the quit.
    if ((g_nFrameLimit > 0 && nFrames >= g_nFrameLimit) || IsInputReplayOver()) ExitGameByPlayer();
  }
  return 0;
}
