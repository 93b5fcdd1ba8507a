// Stand-in for the sound front-end and the CD manager: the sound library is not started yet.
#pragma once

#include "game/shell/standins/standin_log.h"

inline void InitGameSound() { LogStandInMade("sound front-end"); }
inline void ReleaseGameSound() {}

class CDManage {
 public:
  CDManage() { LogStandInMade("CDManage"); }
  void SetMapID(int) {}
};

inline CDManage* g_pCDManage = nullptr;
