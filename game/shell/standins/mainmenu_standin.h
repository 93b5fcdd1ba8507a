// Stand-in for the in-game main menu: it makes and frees the shared menu 3D object and answers
// the title screen's calls without pages.
#pragma once

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/shell/shell_globals.h"
#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class MenuGUI;

class MainMenuSelectClass {
 public:
  MainMenuSelectClass() {
    LogStandInMade("MainMenuSelectClass");
    g_pMenuKestrel3D = new (std::nothrow) MenuKestrel3D(g_WorldID);
    if (!g_pMenuKestrel3D) ExitGameReport(".\\Src\\7RMainMenuSelect", __LINE__, "3D MenuKestrel3D Class Init error", 0);
    TrackMemory(g_pMenuKestrel3D, sizeof(MenuKestrel3D), ".\\Src\\7RMainMenuSelect", __LINE__);
  }
  ~MainMenuSelectClass() {
    if (g_pMenuKestrel3D) {
      UntrackMemory(g_pMenuKestrel3D);
      delete g_pMenuKestrel3D;
      g_pMenuKestrel3D = nullptr;
    }
  }
  MainMenuSelectClass(const MainMenuSelectClass&) = delete;
  MainMenuSelectClass& operator=(const MainMenuSelectClass&) = delete;
  void ProcessFrame() { ++m_nFrames; }
  // What the title screen drives: without the load and setup pages the title's load choices
  // open nothing (0) and there is no question dialog.
  int OpenTitleLoad(int, int, int, int) { return 0; }
  void OpenTitleSetup() {}
  void UpdatePage() {}
  void RenderPage() {}
  void RenderQuestionDialog() {}
  int PageMsgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
  int QuestionMsgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
  void StartRoleImport(int, int, int) {}
  int m_nFrames = 0;
  MenuGUI* m_pQuestionDialog = nullptr;
};

inline MainMenuSelectClass* g_pMainMenuSelect = nullptr;
