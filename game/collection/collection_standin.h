// Stand-in for the collection book's screen, which draws with the menu 3D object.
#pragma once

#include "game/core/standin_log.h"

class MenuKestrel3D;

class MenuCollection {
 public:
  explicit MenuCollection(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuCollection"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};

inline MenuCollection* g_pMenuCollection = nullptr;
