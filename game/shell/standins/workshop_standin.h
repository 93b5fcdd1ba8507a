// Stand-in for the workshop mini-game's data object.
#pragma once

#include "game/shell/standins/standin_log.h"

class CWorkingHouseData {
 public:
  CWorkingHouseData() { LogStandInMade("CWorkingHouseData"); }
};

inline CWorkingHouseData* g_pWorkingHouseProcess = nullptr;
