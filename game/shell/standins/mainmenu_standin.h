// Stand-in for the in-game main menu: it makes and frees the shared menu 3D object.
#pragma once

#include "game/shell/standins/standin_log.h"

class MenuKestrel3D {};

inline MenuKestrel3D* g_pMenuKestrel3D = nullptr;

class MainMenuSelectClass {
 public:
  MainMenuSelectClass() {
    LogStandInMade("MainMenuSelectClass");
    g_pMenuKestrel3D = new MenuKestrel3D;
  }
  ~MainMenuSelectClass() {
    delete g_pMenuKestrel3D;
    g_pMenuKestrel3D = nullptr;
  }
  MainMenuSelectClass(const MainMenuSelectClass&) = delete;
  MainMenuSelectClass& operator=(const MainMenuSelectClass&) = delete;
  void ProcessFrame() { ++m_nFrames; }
  int m_nFrames = 0;
};

inline MainMenuSelectClass* g_pMainMenuSelect = nullptr;
