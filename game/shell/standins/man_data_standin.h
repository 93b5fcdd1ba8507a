// Stand-in for the game data's man data table (ManDataClass).
#pragma once

#include "game/shell/standins/standin_log.h"

class ManDataClass {
 public:
  ManDataClass() { LogStandInMade("ManDataClass"); }
};

inline ManDataClass* g_pManDataClass = nullptr;
