// Stand-in for the game data's martial-art tables (MartialArtTableClass).
#pragma once

#include "game/shell/standins/standin_log.h"

class MartialArtTableClass {
 public:
  MartialArtTableClass() { LogStandInMade("MartialArtTableClass"); }
};

inline MartialArtTableClass* g_pMartialArtTableClass = nullptr;
