// Stand-in for the battle's data managers: the combatant process data and the fight areas.
#pragma once

#include "game/core/standin_log.h"

class ProcessManData {
 public:
  ProcessManData() { LogStandInMade("ProcessManData"); }
};

class FightAreaDataClass {
 public:
  FightAreaDataClass() { LogStandInMade("FightAreaDataClass"); }
};

inline ProcessManData* g_pProcessManData = nullptr;
inline FightAreaDataClass* g_pFightAreaDataClass = nullptr;
