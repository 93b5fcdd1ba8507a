// Stand-in for the in-game main menu: it makes and frees the shared menu 3D object.
#pragma once

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/shell/shell_globals.h"
#include "game/shell/standins/standin_log.h"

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
  int m_nFrames = 0;
};

inline MainMenuSelectClass* g_pMainMenuSelect = nullptr;
