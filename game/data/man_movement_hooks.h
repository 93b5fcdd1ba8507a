// The field services that the movement code of the field characters (walking, schedules,
// wandering, approach, ride areas) calls: the route finder, the map's ground tests, the field
// object's collision test, encounters, talks and step-command helpers, and the party's answers
// about the controlled role. They sit in the game data's link table (GameDataHooks::Movement)
// and are set by the field and the party at start-up; a null entry answers 0 (or -1 where
// noted) and does nothing, so the characters run and are tested alone.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class ManClass;
class MapClass;
class PeopleClass;
struct ManRouteStepStruct;

// The route request a man fills for the route finder (one shared record, zeroed before each
// request). The route finder writes nStepCount (-1 on failure) and pSteps, an array in the
// engine's selected heap that the man then owns (freed by ManClass::ClearRoute).
struct RouteRequestStruct {
  const BYTE* pAttributeGrid;
  const BYTE* pSecondLayerGrid;  // set only with a layer code
  std::int32_t nMapWidth, nMapHeight;
  std::int32_t nFrameWidth, nFrameHeight;
  std::int32_t nBoxWidth, nBoxHeight;
  std::int32_t nStepLength;
  std::int32_t nDirections;  // 8 or 4
  std::int32_t nViewX, nViewY;
  std::int32_t nBoxLeft, nBoxBottom;
  std::int32_t nTargetX, nTargetY;
  std::int32_t bApproach;        // status bit 4
  std::int32_t bTestGround;      // kind bit 5 clear, or a party role under debug flag 0x10
  std::int32_t nAlwaysOne;
  std::int32_t bToMan;           // a man to walk towards (or round) was given
  std::int32_t nObstacleCount;   // rectangles of pObstacles in use (at most 20)
  const RECT* pObstacles;
  std::int32_t nStepCount;       // result
  ManRouteStepStruct* pSteps;    // result
  std::int32_t nLayerCode;       // 4 or 2 for the controlled role on a second-layer route, else 0
};

struct ManMovementHooks {
  // ---- The map (MapClass) ----
  // Size in pixels and the two one-byte-per-cell grids (second layer null when none).
  void (*pfnMapGetGrids)(MapClass* pMap, const BYTE** ppAttributes, const BYTE** ppSecondLayer, int* pnWidth,
                         int* pnHeight) = nullptr;
  // Ground kind under a box centred at (x, y): 0 not walkable, 1 outside the map or no grid,
  // 2 plain ground, 3 and 4 special ground. Without the entry: 1.
  int (*pfnMapCheckStopArea)(MapClass* pMap, int x, int y, int nWidth, int nHeight) = nullptr;
  // Scrolls the view with a man who moved from the old to the new point.
  void (*pfnMapFollowMan)(MapClass* pMap, int nNewX, int nNewY, int nOldX, int nOldY, int nFrameWidth,
                          int nFrameHeight) = nullptr;
  // A random walkable point of the area (left, top, right, bottom); 0 when none.
  int (*pfnMapGetRandomPoint)(MapClass* pMap, int* pnX, int* pnY, const RECT* pArea) = nullptr;
  // The route finder: -1 on failure, else the step count it wrote into the request.
  int (*pfnEstablishRoute)(RouteRequestStruct* pRequest) = nullptr;

  // ---- The field object (PeopleClass) ----
  // 1 when the box touches another man (the controlled role first, then every character of
  // the map other than pMan), with that man in *ppOther.
  int (*pfnCheckManCollision)(PeopleClass* pScene, ManClass* pMan, int nLeft, int nTop, int nRight, int nBottom,
                              ManClass** ppOther) = nullptr;
  void (*pfnTouchMan)(PeopleClass* pScene, ManClass* pMan) = nullptr;
  // The field's encounter test after a step (walk cycles): 1 when a fight starts.
  int (*pfnCheckEncounter)(PeopleClass* pScene, int nWalkCycles) = nullptr;
  // A wandering enemy's encounter: 0 nothing, 1 a talk or battle started, 2 no battle.
  int (*pfnRunEncounter)(PeopleClass* pScene, int nArea, int nFlag) = nullptr;
  // Starts the map talk of the man's id in its command context when there is one.
  void (*pfnStartManTalk)(PeopleClass* pScene, ManClass* pMan) = nullptr;
  // The party team's per-walk-cycle forwards: every cycle, every second, every eleventh.
  void (*pfnRegenerateTeam)(PeopleClass* pScene) = nullptr;
  void (*pfnTeamSecondCycle)(PeopleClass* pScene) = nullptr;
  void (*pfnTeamEleventhCycle)(PeopleClass* pScene) = nullptr;
  int (*pfnGetMapID)(PeopleClass* pScene) = nullptr;
  void (*pfnSetCommandContext)(PeopleClass* pScene, int nContext) = nullptr;
  // The field's command dispatcher (code, value 1, value 2, context).
  void (*pfnRunCommand)(PeopleClass* pScene, int nCode, int a1, int a2, int nContext) = nullptr;
  // The step-command helpers of the field, by command code: 1 talk a1 of story a2 (mode 7),
  // 6 narration (mode 10), 100 gathering, 101 the man joins, 102 and 112 the man's role
  // leaves to the map, 110 man a1 takes the man's name, 111 pet a2 joins (with a1).
  void (*pfnRunStepHelper)(PeopleClass* pScene, ManClass* pMan, int nCode, int a1, int a2) = nullptr;
  // The ride state's story flags: set state 0..3 (the others cleared), clear all four.
  void (*pfnSetPetState)(int nState) = nullptr;
  void (*pfnClearPetState)() = nullptr;
  // Restarts a map effect's animation in the 3D people manager.
  void (*pfnResetFxPerson)(int nHandle) = nullptr;
  // The cursor's move-target marker hidden.
  void (*pfnHideMoveMarker)() = nullptr;

  // ---- The party ----
  // 1 when the pet is in the current party team.
  int (*pfnTeamHasPet)(int nPetId) = nullptr;
  // The controlled role's current and maximum HP; 0 when there is none.
  int (*pfnGetControlRoleHealth)(int* pnHP, int* pnMaxHP) = nullptr;
  // The controlled role's role data: free of encounters; its map-marker flag.
  int (*pfnIsControlRoleEncounterFree)() = nullptr;
  int (*pfnGetControlRoleMapMarker)() = nullptr;
  // The largest field nField of the level records of ability nAbility among the party's roles
  // 1..50 that learned it; -1 when none did.
  int (*pfnGetPartyAbilityValue)(int nAbility, int nField) = nullptr;
  // The party role of the man id is told that its walk back to the leader has arrived.
  void (*pfnRoleArrived)(int nManID) = nullptr;
  // Controlled-role switches of the step commands: 297 role a1 takes control, 298 the previous
  // one is restored, 300 role a1 replaces the controlled role where pMan stands.
  void (*pfnSwitchControlRole)(int nCode, int a1, ManClass* pMan) = nullptr;
};
