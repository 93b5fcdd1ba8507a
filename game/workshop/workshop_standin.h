// Stand-in for the workshop mini-game's data object.
#pragma once

#include "game/core/standin_log.h"

class CWorkingHouseData {
 public:
  CWorkingHouseData() { LogStandInMade("CWorkingHouseData"); }
};

inline CWorkingHouseData* g_pWorkingHouseProcess = nullptr;

// Stand-in for the workshop the field owns (made with the engine world and the menus' 3D
// object): its 82448 bytes of state, all zero.
class MenuKestrel3D;
class CWorkingHouse {
 public:
  CWorkingHouse(int nWorldId, MenuKestrel3D* pMenu3D) : m_nWorldId(nWorldId), m_pMenu3D(pMenu3D) {
    LogStandInMade("CWorkingHouse");
  }
  int m_nWorldId;
  MenuKestrel3D* m_pMenu3D;
  unsigned char m_State[82448] = {};
};
