// Stand-in for the shop screen, which draws with the menu 3D object.
#pragma once

#include "game/core/standin_log.h"

class MenuKestrel3D;

class MenuTradeClass {
 public:
  explicit MenuTradeClass(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuTradeClass"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};

inline MenuTradeClass* g_pMenuTradeClass = nullptr;
