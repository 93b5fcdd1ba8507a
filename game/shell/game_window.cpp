/*
 * Routes the main window's messages to the mouse, key and activation handlers, and takes the game
 * apart when the window is destroyed. GameWndProc offers a message to the game's dispatcher first
 * and handles what is left itself. Destruction runs through OnDestroy, which works down from the
 * game's managers to the engine layer, so the release functions here count on that order. The
 * client rectangle set by UpdateClientRect serves both the mouse filter and the clip area.
 */
#include "game/shell/full_screen_effect.h"
#include "game/shell/game_window.h"

#include <cstdio>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/screen_layer.h"
#include "base/input/direct_input.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_window.h"
#include "game/collection/menu_collection.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/devtools/debug_tests.h"
#include "game/field/people_class.h"
#include "game/field/route_finder.h"
#include "game/field3d/facial_data.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_managers.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_gdi.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

namespace {

ShutdownTraceHook g_pfnShutdownTrace = nullptr;

void TraceStep(const char* pszStep) {
  if (g_pfnShutdownTrace) g_pfnShutdownTrace(pszStep);
}

// The message's cursor position lies right of and below the client area's top-left corner.
bool IsMessageInClient() {
  // GetMessagePos packs screen coordinates as two signed 16-bit values, so positions on a monitor
  // left of the primary one stay negative. With the client's left edge at 100, a cursor at x = 90
  // gives -10 and the message is dropped.
  const DWORD pos = GetMessagePos();
  const int x = GET_X_LPARAM(pos), y = GET_Y_LPARAM(pos);
  return x - g_ClientRect.left >= 0 && y - g_ClientRect.top >= 0;
}

void OnMove() {
  if (IsFullScreen()) return;
  // The rectangle must be refreshed first, because the clip area is set from it.
  UpdateClientRect();
  SetClipRect(g_ClientRect.left, g_ClientRect.top, g_ClientRect.right, g_ClientRect.bottom);
}

// Without one of the two debug flags the close request is swallowed: GameWndProc returns 0 for it,
// so the default procedure never gets to destroy the window.
void OnClose() {
  if (g_DebugFlags & (kDebugLevelOne | kDebugDeveloper)) DestroyWindow(g_hMainWnd);
}

// The wheel can arrive as scroll-bar line messages; other scroll codes, such as thumb tracking,
// are ignored.
void OnVScroll(WPARAM wParam) {
  if (!g_bWheelByScroll || !g_pGuiMouse) return;
  if (LOWORD(wParam) == SB_LINEUP) g_pGuiMouse->SetWheelUp();
  if (LOWORD(wParam) == SB_LINEDOWN) g_pGuiMouse->SetWheelDown();
}

void DestroyMainWindow() {
  // OnDestroy clears the handle, so a call after that point does nothing.
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
}

}  // namespace

void UpdateClientRect() {
  RECT rc{};
  GetClientRect(g_hMainWnd, &rc);
  // GetClientRect answers relative to the client area, with left and top 0, so both corners are
  // converted. An 800 x 600 client area standing at (100, 50) on the screen becomes {100, 50, 900,
  // 650}.
  POINT topLeft{rc.left, rc.top}, bottomRight{rc.right, rc.bottom};
  ClientToScreen(g_hMainWnd, &topLeft);
  ClientToScreen(g_hMainWnd, &bottomRight);
  g_ClientRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

LRESULT GameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A message the dispatcher reports as handled goes no further, not even to the default
  // procedure.
  if (DispatchGameMessage(hWnd, uMsg, wParam, lParam)) return 0;
  switch (uMsg) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_MOVE:
      OnMove();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty BeginPaint and EndPaint pair marks the window as painted; without it Windows
      // would keep sending WM_PAINT.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_KEYUP:
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before
      // comparing: 0xF142 becomes 0xF140, which is SC_SCREENSAVE. Other commands go on to the
      // default procedure.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;  // the screen saver never starts
      break;
    case WM_VSCROLL:
      OnVScroll(wParam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // Mouse messages can arrive before the mouse object exists or after its release, hence the
      // null check.
      if (g_pGuiMouse && IsMessageInClient()) {
        if (uMsg == WM_MOUSEMOVE) g_pGuiMouse->Update();
        if (uMsg == WM_LBUTTONDOWN) g_pGuiMouse->OnLButtonDown();
        if (uMsg == WM_LBUTTONUP) g_pGuiMouse->OnLButtonUp();
        if (uMsg == WM_RBUTTONDOWN) g_pGuiMouse->OnRButtonDown();
        if (uMsg == WM_RBUTTONUP) g_pGuiMouse->OnRButtonUp();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void OnActivateApp(WPARAM wParam) {
  // Both the activation message and the foreground window must agree before the game counts as
  // active.
  g_bAppActive = wParam && GetForegroundWindow() == g_hMainWnd ? 1 : 0;
  // A device reset that happens while the game is inactive stays noted in the flag; the surfaces
  // are restored at the next activation, and clearing the flag keeps that to once per reset.
  if (g_bAppActive && g_bDeviceWasReset) {
    RestoreManagerSurfaces();
    g_bDeviceWasReset = 0;
  }
}

// Developer keys only. F8 starts a test battle from the field; F12 leaves the game from the field,
// past the check in OnClose, or ends a running battle.
void OnKeyDown(WPARAM wParam) {
  if (!(g_DebugFlags & kDebugDeveloper)) return;
  const int nMode = g_GameState.GameMode;
  if (wParam == VK_F8 && nMode == GAME_MODE_FIELD) {
    if (g_pPeople) g_pPeople->StartTestBattle();
  } else if (wParam == VK_F12) {
    if (nMode == GAME_MODE_FIELD || nMode == GAME_MODE_FIELD_QUIT_READY) {
      DestroyWindow(g_hMainWnd);
    } else if (nMode == GAME_MODE_BATTLE) {
      // The pointer leaves the battle free: no target marker holds it, the normal shape.
      if (g_pMouseCursor) g_pMouseCursor->ClearFixedPosition();
      if (g_pMouseCursor) g_pMouseCursor->SetCursorType(17);
      if (g_pPeople) g_pPeople->ForceEndBattle();
    }
  }
}

// Only the sign of the delta counts, so one message is one step whatever its size, and a delta of
// 0 is taken as up.
LRESULT OnMouseWheel(HWND, WPARAM, LPARAM, int nDelta) {
  if (g_bWheelByScroll && g_pGuiMouse) {
    if (nDelta < 0)
      g_pGuiMouse->SetWheelDown();
    else
      g_pGuiMouse->SetWheelUp();
  }
  return 0;
}

void OnDestroy() {
  TraceStep("WriteInfoLog");
  // The log comes first because it queries the engine world and registries, which the later steps
  // take down.
  WriteInfoLog();
  TraceStep("device hooks");
  // Whatever holds device resources lets go of them while the device still exists;
  // ShutdownEngineLayer releases the graphics later.
  CombatMenuRcOnDestroyDevice();
  if (g_pFullScreenEffect) g_pFullScreenEffect->OnLostDevice();
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->Release2DObjects();
  ReleaseTestMan();  // it stands on the field's map
  ReleaseGameObjects();
  TraceStep("KSDeleteAllWorldWindows");
  KSDeleteAllWorldWindows();
  g_hMainWnd = nullptr;
  TraceStep("KSMemDestroyAllHeaps");
  KSMemDestroyAllHeaps();
  TraceStep("ReleaseDebugServices");
  ReleaseDebugServices();
  ShowCursor(TRUE);
  TraceStep("ShowExitReport");
  // The report reads the memory counters, so it must follow the releases: what is still counted
  // here was not freed.
  ShowExitReport();
  TraceStep("ReleaseAllFacialData");
  ReleaseAllFacialData();
}

void ReleaseGameObjects() {
  TraceStep("ReleaseGameClass");
  // The managers go before the base objects, which were there before them at start-up.
  ReleaseGameClass();
  TraceStep("ReleaseBaseGameClass");
  ReleaseBaseGameClass();
  TraceStep("PATH_ReleaseGrid");
  PATH_ReleaseGrid();
  TraceStep("ShutdownEngineLayer");
  ShutdownEngineLayer();
}

void ReleaseFullScreenEffect() {
  if (!g_pFullScreenEffect) return;
  // Untracking comes before the delete, while the pointer is still valid; clearing the global
  // makes a second call do nothing.
  UntrackMemory(g_pFullScreenEffect);
  delete g_pFullScreenEffect;
  g_pFullScreenEffect = nullptr;
}

void ReleaseBaseGameClass() {
  ReleaseFullScreenEffect();
  FreeMixColorTables();
  ReleaseDirectInput();
  GuiMouse::Release();
  GuiKeyboard::Release();
}

void ShutdownEngineLayer() {
  ShutdownScreenLayer();
  ReleaseWQGraphics();
  if (g_pKsPeopleManager) {
    // The people manager is stopped before it is deleted, and it goes ahead of the resource
    // manager and the engine's windows.
    g_pKsPeopleManager->Stop();
    UntrackMemory(g_pKsPeopleManager);
    delete g_pKsPeopleManager;
    g_pKsPeopleManager = nullptr;
  }
  if (g_pKsRcManager) {
    UntrackMemory(g_pKsRcManager);
    delete g_pKsRcManager;
    g_pKsRcManager = nullptr;
  }
  KSShutdownWindows();
}

void WriteInfoLog() {
  DeleteFileA("info.log");
  FILE* f = std::fopen("info.log", "w");
  // If the file cannot be opened the log is skipped and the shut-down goes on.
  if (!f) return;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  // Seconds in the last field: the time stamp reads as a clock time.
  std::fprintf(f, "date %d/%02d/%02d %02d:%02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  std::fprintf(f, "//-------------------------3D----------------------------// \n");
  KsWorld* pWorld = KSGetWorld(g_WorldID);
  // Without a world each figure reads 0, so the log can still be written when start-up failed
  // early.
  const auto query = [pWorld](int nCode) { return pWorld ? pWorld->Query(nCode) : 0; };
  std::fprintf(f, "TEXTURE NUMBER IN VIDEO: %d\n", query(7));
  // Whole megabytes, rounded down: 10,000,000 gives 9.
  std::fprintf(f, "VIDEO_MEMORY: %d MB\n", query(3) / 1024 / 1024);
  std::fprintf(f, "OBJECT NUMBER: %d\n", query(1));
  std::fprintf(f, "TEXTURE NUMBER: %d\n", query(2));
  // The engine's registries; the labels keep the spelling the log readers know. The engine
  // keeps no registry of particle forces, so that count is 0.
  struct RegistryLine {
    const char* pszLine;
    const KsIDTable* pTable;
  };
  // These texts are used as format strings, so a new line needs exactly one %d.
  const RegistryLine kRegistryLines[] = {
      {"ViewPort Number: %d\n", &g_ViewportIDTable},   {"Scene Number: %d\n", &g_SceneIDTable},
      {"Matrial Number: %d\n", &g_MaterialIDTable},    {"Object Stack Depth Number: %d\n", &g_ObjectIDTable},
      {"Room Number: %d\n", &g_GroupIDTable},          {"Chracters Number: %d\n", &g_CharacterIDTable},
      {"Blend tree Number: %d\n", &g_BlendTreeIDTable}, {"Belnd Node Number: %d\n", &g_ActionNodeIDTable},
      {"Force Number: %d\n", nullptr},                 {"Shu Fa: %d\n", &g_FontIDTable}};
  for (const RegistryLine& line : kRegistryLines)
    std::fprintf(f, line.pszLine, line.pTable ? line.pTable->GetCount() : 0);
  std::fclose(f);
}

void ShowExitReport() {
  // A message already waiting, such as a fatal error, is shown alone, without the statistics.
  if (!HasReportMessage()) {
    // The sample count guards the division, which rounds down: a sum of 179 over 3 samples reports
    // 59. This message is shown at once, before the memory message is formatted.
    if (g_FrameRateSamples) {
      FormatReportMessage("AveFrameRate = %d", g_FrameRateSum / g_FrameRateSamples);
      ShowReportMessage();
    }
    if (g_MemoryCheck == 1) {
      const MemoryTrackerCounters c = GetMemoryTrackerCounters();
      if (c.nSurfaceBytes || c.nBlockBytes)
        FormatReportMessage("Memory Not Free\n V(%d) S(%d)", c.nSurfaceBytes, c.nBlockBytes);
      else
        FormatReportMessage("USE MEM=%dMB\nMAX COUNT=%d", c.nPeakTotalBytes / 1048576, c.nPeakBlockCount);
    }
  }
  ShowReportMessage();
  SetFileErrorMessage(FILE_ERROR_CLEAR, "");
  // Cleared so that a second call does not repeat the statistics.
  g_FrameRateSamples = 0;
  g_MemoryCheck = 0;
}

void InstallExitGameWindowHook() { SetExitGameWindowHook(DestroyMainWindow); }

void SetShutdownTraceHook(ShutdownTraceHook hook) { g_pfnShutdownTrace = hook; }
