// Stand-in for the workshop mini-game's data object.
#pragma once

#include "game/core/standin_log.h"

class CWorkingHouseData {
 public:
  CWorkingHouseData() { LogStandInMade("CWorkingHouseData"); }
};

inline CWorkingHouseData* g_pWorkingHouseProcess = nullptr;
