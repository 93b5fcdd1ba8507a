// Stand-in for the full-screen effect object (fades and the battle fader): its device hooks.
#pragma once

#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class CFullScreenEffect {
 public:
  explicit CFullScreenEffect(DWORD) { LogStandInMade("CFullScreenEffect"); }
  void OnLostDevice() { ++m_nLost; }
  void OnResetDevice() {}
  int m_nLost = 0;
};

inline CFullScreenEffect* g_pFullScreenEffect = nullptr;
