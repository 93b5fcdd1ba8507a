// Stand-in for the game data's role group control (RoleManGroupControlClass): it keeps the map
// and field objects it is handed and the controlled role.
#pragma once

#include "game/shell/standins/standin_log.h"

class MapClass;
class PeopleClass;

class RoleManGroupControlClass {
 public:
  RoleManGroupControlClass() { LogStandInMade("RoleManGroupControlClass"); }
  virtual ~RoleManGroupControlClass() = default;
  void SetMapAndPeople(MapClass* pMap, PeopleClass* pPeople) {
    m_pMapData = pMap;
    m_pPeople = pPeople;
  }
  void SetNowRoleIndex(int n) { m_nNowRole = n; }
  void InitStartNewGame(int) {}
  void ProcessStartNewGameStory(int, void*) {}
  void RestoreSurfaces() {}
  MapClass* m_pMapData = nullptr;
  PeopleClass* m_pPeople = nullptr;
  int m_nNowRole = 0;
};

inline RoleManGroupControlClass* g_pRoleManGroupControl = nullptr;
