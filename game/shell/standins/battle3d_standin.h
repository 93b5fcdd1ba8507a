// Stand-in for the 3D battle scene's avatar builder.
#pragma once

#include "game/shell/standins/standin_log.h"

class Avatar {
 public:
  Avatar() { LogStandInMade("Avatar"); }
};

inline Avatar* g_pAvatar = nullptr;
