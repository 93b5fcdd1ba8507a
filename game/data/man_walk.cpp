// ManClass walking: the route request, stepping along a planned route with its collision
// retries, the controlled role's keyboard step, walks to other men, and the step and
// walk-cycle counts that drive the field's encounters and the party's per-cycle effects.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/data_library.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "game/data/man_data.h"
#include "game/data/man_directions.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr std::uint32_t kDebugDoubleStep = 0x1000;
constexpr std::uint32_t kDebugFreeWalk = 0x10;
constexpr int kMaxReplansPerStep = 5;
constexpr int kHiddenManAbility = 4;
constexpr int kHiddenManLevelField = 5;
constexpr int kHiddenManObjectWord = 21;

// One shared request, as the route finder expects; the obstacle rectangles beside it.
RouteRequestStruct g_RouteRequest;
// Entry n belongs to m_Blocks[n] of the man planning now. AddBlocker refills the array, so its
// contents hold only for the request being made.
RECT g_RouteObstacles[kManBlockerCount];

// Without an event object every flag reads as 0.
int StoryFlag(int n) { return g_pGameEvent && g_pGameEvent->GetEventFlag(n) ? 1 : 0; }

// A keyboard step: the keypad and cursor-block codes of a direction, and the two keys tried
// in turn when the way is blocked.
struct KeyStepRow {
  int nPad, nCursor, nDir, nAlt1, nAlt2;
};
// The two fallback keys are those of the neighbouring directions. Key 200 steps in direction 6;
// when that is blocked, 199 tries direction 5 and 201 tries direction 7.
constexpr KeyStepRow kKeySteps[] = {
    {71, 199, 5, 200, 203}, {72, 200, 6, 199, 201}, {73, 201, 7, 200, 205}, {75, 203, 4, 199, 207},
    {77, 205, 0, 201, 209}, {79, 207, 3, 203, 208}, {80, 208, 2, 209, 207}, {81, 209, 1, 208, 205},
};
const KeyStepRow* FindKeyStep(int nKey) {
  for (const KeyStepRow& row : kKeySteps)
    if (row.nPad == nKey || row.nCursor == nKey) return &row;
  return nullptr;
}

bool IsKeyHeld(int nKey) {
  return (g_pDxJoyProcess && g_pDxJoyProcess->IsActionKeyDown(1, nKey)) ||
         (g_pWndKeyProcess && g_pWndKeyProcess->IsActionKeyDown(1, nKey));
}

}  // namespace

void ManClass::GetCentre(int* pnX, int* pnY) const {
  RECT rc = {m_PosX, m_PosY, m_PosX, m_PosY};
  GetRect(&rc);
  *pnX = (rc.left + rc.right) / 2;
  *pnY = (rc.top + rc.bottom) / 2;
}

int ManClass::IsControlledRole() const {
  return g_GameDataHooks.pfnGetControlRoleIndex && m_ManInfo.ManID == g_GameDataHooks.pfnGetControlRoleIndex();
}

// Without the hook nothing collides. A collision can also leave *ppOther null, so callers must not
// take a man for granted.
int ManClass::CheckCollision(const RECT& rc, ManClass** ppOther) {
  *ppOther = nullptr;
  return MovementHooks().pfnCheckManCollision &&
         MovementHooks().pfnCheckManCollision(m_pScene, this, rc.left, rc.top, rc.right, rc.bottom, ppOther);
}

// Without the hook this answers 1, which is not the plain ground the placement code asks for, so
// random placement then finds no spot.
int ManClass::GroundKindAt(int x, int y) const {
  int w = 0, h = 0;
  GetImageRecordSize(&w, &h);
  return MovementHooks().pfnMapCheckStopArea ? MovementHooks().pfnMapCheckStopArea(m_pMap, x, y, w, h) : 1;
}

// The length comes from the action of direction entry 4 whatever way the man faces. A missing
// action gives 0. Doubling and halving come after the clamp, and halving rounds down, so 5 becomes
// 2.
int ManClass::GetStepLength(int bRunning) const {
  const ManActionStruct* pAction = GetActionEntry(bRunning ? m_RunAction[4] : m_WalkAction[4]);
  int nStep = pAction ? std::clamp(pAction->nStepLength, 0, kMaxStepLength) : 0;
  if (g_DebugFlags & kDebugDoubleStep) nStep *= 2;
  if (IsState(kManStateRole) && g_GameDataHooks.pfnMapIsHalfSpeedMap && g_GameDataHooks.pfnMapIsHalfSpeedMap(m_pMap))
    nStep /= 2;
  return nStep;
}

void ManClass::FillRouteRequest(int x, int y) {
  RouteRequestStruct& r = g_RouteRequest;
  // The request is shared by all men, so it is wiped first. This also drops the last obstacle list
  // and step pointer, which is why AddBlocker has to run after this method.
  r = RouteRequestStruct{};
  const BYTE* pSecondLayer = nullptr;
  if (MovementHooks().pfnMapGetGrids) MovementHooks().pfnMapGetGrids(m_pMap, &r.pAttributeGrid, &pSecondLayer, &r.nMapWidth, &r.nMapHeight);
  r.nFrameWidth = m_FrameWidth;
  r.nFrameHeight = m_FrameHeight;
  GetImageRecordSize(&r.nBoxWidth, &r.nBoxHeight);
  r.nStepLength = GetStepLength(m_RunMode);
  r.nDirections = m_EightDir ? 8 : 4;
  if (g_GameDataHooks.pfnMapGetViewOrigin) g_GameDataHooks.pfnMapGetViewOrigin(m_pMap, &r.nViewX, &r.nViewY);
  // The box is given by its left and bottom edges around the man's position. At (100, 200) with a
  // 32 by 20 box that is left 84 and bottom 210.
  r.nBoxLeft = m_PosX - r.nBoxWidth / 2;
  r.nBoxBottom = m_PosY + r.nBoxHeight / 2;
  r.nTargetX = x;
  r.nTargetY = y;
  r.bApproach = (m_StatusFlag & kManStatusApproach) ? 1 : 0;
  r.bTestGround = !(m_KindFlag & kManKindNoGroundTest) || (IsState(kManStateRole) && (g_DebugFlags & kDebugFreeWalk));
  r.nAlwaysOne = 1;
  // Only the controlled role can use the second layer. Code 4 is tried before 2, and the layer's
  // grid is handed over only when one of them applies.
  if (IsControlledRole()) {
    const int s = MovementHooks().pfnMapCheckStopArea ? MovementHooks().pfnMapCheckStopArea(m_pMap, x, y, 10, 10) : 1;
    if ((HasRideCompanion(1) && s == 4) || StoryFlag(DefaultData(379)))
      r.nLayerCode = 4;
    else if ((HasRideCompanion(0) && s == 3) || StoryFlag(DefaultData(381)) || StoryFlag(DefaultData(382)))
      r.nLayerCode = 2;
    if (r.nLayerCode) r.pSecondLayerGrid = pSecondLayer;
  }
}

// Replaces any current route. Returns 1 when a route starts, when routing is switched off for this
// man, or when a walk to a man needs no steps. Returns 0 when no route is found, and the old route
// is gone by then.
int ManClass::WalkTo(int x, int y, ManClass* pMan) {
  if (m_NoRoute == 1) return 1;
  if (IsState(kManStateRole)) m_StatusFlag &= ~kManStatusKeyStep;
  ClearRoute();
  FillRouteRequest(x, y);
  RouteRequestStruct& r = g_RouteRequest;
  if (pMan) {
    r.pObstacles = g_RouteObstacles;
    AddBlocker(pMan);
    r.bToMan = 1;
  }
  // The route finder may leave a step buffer behind even when it fails, so it is freed on each way
  // out that does not keep it.
  if (!MovementHooks().pfnEstablishRoute || MovementHooks().pfnEstablishRoute(&r) == -1 || r.nStepCount < 0) {
    if (r.pSteps) KSMemFree(r.pSteps);
    return 0;
  }
  if (r.nStepCount == 0 || !r.pSteps) {
    if (r.pSteps) KSMemFree(r.pSteps);
    // An empty route means there is nowhere to go. For a walk to a man that counts as having
    // arrived; for a plain walk it counts as a failure.
    return (m_StatusFlag & (kManStatusApproach | kManStatusToMan)) ? 1 : 0;
  }
  m_RouteCount = r.nStepCount;
  // The man now owns the buffer, and ClearRoute frees it.
  m_pRoute = r.pSteps;
  m_TargetX = x;
  m_TargetY = y;
  m_RouteIndex = 1;
  m_StatusFlag |= kManStatusWalking;
  // Set back by one frame time so that the first step is due at once.
  m_LastTime = GetNowTime() - static_cast<DWORD>(m_FrameTime);
  return 1;
}

// Keeps a short list of men to plan round, then rebuilds the request's obstacles from it. The list
// outlives a single plan, so a second replan still avoids the man met in the first.
void ManClass::AddBlocker(ManClass* pMan) {
  if (!pMan) return;
  // Men that moved since they blocked are forgotten; the last entry takes the freed slot.
  for (int i = 0; i < m_BlockCount;) {
    // The index moves on only when an entry is kept, so the one moved into a freed slot is checked
    // as well.
    const ManBlockerStruct& b = m_Blocks[i];
    if (b.pMan && b.pMan->m_PosX == b.x && b.pMan->m_PosY == b.y)
      ++i;
    else
      m_Blocks[i] = m_Blocks[--m_BlockCount];
  }
  int i = 0;
  while (i < m_BlockCount && m_Blocks[i].pMan != pMan) ++i;
  // A man already listed has his entry refreshed. A new one is appended, or overwrites slot 0 when
  // the list is full.
  if (i == m_BlockCount) {
    if (m_BlockCount < kManBlockerCount)
      ++m_BlockCount;
    else
      i = 0;
  }
  m_Blocks[i] = {pMan->m_PosX, pMan->m_PosY, pMan};
  // All rectangles are built again because removals above may have moved entries to other slots.
  for (int n = 0; n < m_BlockCount; ++n) {
    RECT rc = {m_Blocks[n].x, m_Blocks[n].y, m_Blocks[n].x, m_Blocks[n].y};
    m_Blocks[n].pMan->GetRect(&rc);
    g_RouteObstacles[n] = rc;
  }
  g_RouteRequest.nObstacleCount = m_BlockCount;
}

void ManClass::WalkStraightTo(int x, int y) {
  m_TargetX = x;
  m_TargetY = y;
  m_StatusFlag |= kManStatusWalking;
  m_LastTime = GetNowTime() - static_cast<DWORD>(m_FrameTime);
}

// Returns 1 while the walk goes on. Once RouteStep gives 0 it winds the walk up: route and
// blockers are dropped, then either the schedule or the standing action takes over, and last comes
// the arrival work for a man or a walk back.
int ManClass::WalkStep() {
  const int nWalkKind = m_RunMode ? 2 : 1;
  if (m_ActionKind != nWalkKind) SetManAction(m_WantDir, nWalkKind);
  if (RouteStep()) return 1;
  m_StatusFlag &= ~kManStatusWalking;
  // Must come before ClearRoute, which sets the target to 0, 0.
  if (m_StatusFlag & kManStatusStraightWalk) MoveToPosition(m_TargetX, m_TargetY);
  ClearRoute();
  ClearBlockers();
  m_ExtraFlag &= ~2;
  int nResult;
  // Both bits mean a schedule step is waiting for this arrival. ProcessScheduleStep clears the one
  // it acts on and enters the step.
  if (m_StatusFlag & (kManStatusStraightWalk | kManStatusToStep))
    nResult = ProcessScheduleStep();
  else
    nResult = SetManAction(m_WantDir, 0);
  if (IsState(kManStateRole) && MovementHooks().pfnHideMoveMarker) MovementHooks().pfnHideMoveMarker();
  if (m_StatusFlag & kManStatusApproach)
    FaceEachOther();
  else if (m_StatusFlag & kManStatusToMan)
    ArriveAtMan();
  else if (m_ExtraFlag & 1)
    EndWalkBack();
  return nResult;
}

// Takes one step of the route. Returns 0 when the route is used up, when no way round an obstacle
// is found, or when ApplyStep met an encounter.
int ManClass::RouteStep() {
  for (int nPlans = 0;;) {
    if (!m_pRoute || m_RouteIndex < 1 || m_RouteIndex > m_RouteCount) return 0;
    ManRouteStepStruct& step = m_pRoute[m_RouteIndex - 1];
    const int nDir = step.nDir;
    if (!IsDir(nDir)) return 0;
    RECT rc;
    GetStepRect(nDir, &rc, 0);
    ManClass* pOther = nullptr;
    if (!CheckCollision(rc, &pOther)) {
      // Each route entry is a direction with a count that is used up in place. An entry with
      // nSteps 3 serves three calls, then the index, which counts from 1, goes to the next.
      if (--step.nSteps <= 0) ++m_RouteIndex;
      m_WantDir = nDir;
      const int nWalkKind = m_RunMode ? 2 : 1;
      if (nDir == m_Dir && m_ActionKind == nWalkKind)
        NextFrame();
      else
        SetManAction(nDir, nWalkKind);
      return ApplyStep((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // Plan round the man in the way, at most five times a step.
    if (++nPlans > kMaxReplansPerStep) return 0;
    const int x = m_TargetX, y = m_TargetY;
    // WalkTo frees the route that step refers to, so the loop must fetch the entry and its
    // rectangle afresh. If the new route is empty, the test at the top ends the walk.
    if (!WalkTo(x, y, pOther)) return 0;
  }
}

// Gives the man's box as it would be after one step; a direction outside the valid ones gives the
// box where he stands. A length of 0 means his current step length. It also stores the cover flags
// of the tested place in m_AreaFlag, even if the step is never taken.
int ManClass::GetStepRect(int nDir, RECT* pRect, int nStep) {
  if (nStep == 0) nStep = GetStepLength(m_RunMode);
  const int x = m_PosX + (IsDir(nDir) ? kDirX[nDir] * nStep : 0);
  const int y = m_PosY + (IsDir(nDir) ? kDirY[nDir] * nStep : 0);
  int w = 0, h = 0;
  GetImageRecordSize(&w, &h);
  *pRect = {x - w / 2, y - h / 2, w / 2 + x, h / 2 + y};
  if (g_GameDataHooks.pfnMapGetAreaCoverFlags)
    m_AreaFlag = g_GameDataHooks.pfnMapGetAreaCoverFlags(m_pMap, x, y, m_Width, m_Height);
  return m_AreaFlag;
}

// Takes the cycle length from where two neighbouring directions start in the sequence: starts at 0
// and 9 give 8. The result can be 0, so callers check it before dividing.
int ManClass::WalkCycle(const int* pDirActions) const {
  const ManActionStruct* p0 = GetActionEntry(pDirActions[0]);
  const ManActionStruct* p1 = GetActionEntry(pDirActions[1]);
  return p0 && p1 ? p1->nFirstSeqPos - p0->nFirstSeqPos - 1 : 0;
}

// Returns 0 only when an encounter starts; the man still moves in that case. A held man stays in
// place and gets 1, so his walk is not ended.
int ManClass::ApplyStep(int x, int y) {
  if (m_StatusFlag & kManStatusHeld) return 1;
  CheckRideArea(x, y);
  if (m_ShowFlag) {
    if (MovementHooks().pfnMapFollowMan) MovementHooks().pfnMapFollowMan(m_pMap, x, y, m_PosX, m_PosY, m_FrameWidth, m_FrameHeight);
    if (!(m_StatusFlag & kManStatusUncounted)) {
      const int nBefore = m_StepCount;
      ++m_StepCount;
      int c = WalkCycle(m_WalkAction);
      if (m_RunMode && m_ActionKind == 2) {
        c = WalkCycle(m_RunAction);
        ++m_StepCount;
      }
      // True when the step count passes a multiple of the cycle. With a cycle of 8, walking from 7
      // to 8 does it, and so does running from 7 to 9, because a running step counts twice.
      if (c >= 1 && nBefore / c < m_StepCount / c) {
        if (MovementHooks().pfnRegenerateTeam) MovementHooks().pfnRegenerateTeam(m_pScene);
        if (++m_CycleCount10 > 10) {
          if (MovementHooks().pfnTeamEleventhCycle) MovementHooks().pfnTeamEleventhCycle(m_pScene);
          m_CycleCount10 = 0;
        }
        if (++m_CycleCount2 > 1) {
          if (MovementHooks().pfnTeamSecondCycle) MovementHooks().pfnTeamSecondCycle(m_pScene);
          m_CycleCount2 = 0;
        }
      }
      // Taken before the counters can be reset below, so the encounter check still gets the count
      // that includes this step. Without a usable cycle, single steps are counted.
      const int nCycles = c >= 1 ? m_StepCount / c : m_StepCount;
      if (MovementHooks().pfnIsControlRoleEncounterFree && MovementHooks().pfnIsControlRoleEncounterFree())
        m_StepCount = m_CycleCount10 = 0;
      if (MovementHooks().pfnCheckEncounter && MovementHooks().pfnCheckEncounter(m_pScene, nCycles)) {
        m_StepCount = m_CycleCount10 = 0;
        m_StatusFlag &= ~kManStatusToMan;
        EndApproachMan();
        MoveToPosition(x, y);
        return 0;
      }
    }
  }
  MoveToPosition(x, y);
  return 1;
}

void ManClass::StandAfterKeyStep() {
  if (m_ActionKind != 0) SetManAction(m_WantDir, 0);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  m_KeyStepCode = 0;
  m_StatusFlag &= ~kManStatusKeyStep;
}

void ManClass::EndKeyStep() {
  if ((m_StatusFlag & kManStatusKeyStep) || m_KeyStepCode) StandAfterKeyStep();
}

// Returns 1 when the key turned or moved the man. A key outside the table ends the key walk only
// once the key that began it is released.
int ManClass::KeyStep(int nKey) {
  const KeyStepRow* pFirst = FindKeyStep(nKey);
  if (!pFirst) {
    if (m_KeyStepCode && !IsKeyHeld(m_KeyStepCode)) StandAfterKeyStep();
    return 0;
  }
  // A standing man who faces another way only turns on this call; the step comes with a later one.
  if (m_ActionKind == 0 && m_Dir != pFirst->nDir) {
    SetManAction(pFirst->nDir, 0);
    m_Redraw = 1;
    m_LastTime = GetNowTime();
    m_KeyStepCode = 0;
    return 1;
  }
  // Keyboard steps use the running length and running action whatever m_RunMode says.
  const int s = GetStepLength(1);
  const int tries[3] = {nKey, pFirst->nAlt1, pFirst->nAlt2};
  for (const int nTry : tries) {
    const KeyStepRow* pRow = FindKeyStep(nTry);
    const int nDir = pRow->nDir;
    const int x = m_PosX + kDirX[nDir] * s, y = m_PosY + kDirY[nDir] * s;
    // In the role state with the debug flag set, both the ride area test and the collision test
    // are left out.
    if (!(IsState(kManStateRole) && (g_DebugFlags & kDebugFreeWalk))) {
      if (CheckRideArea(x, y) == 1) continue;
      RECT rc;
      GetStepRect(nDir, &rc, s);
      ManClass* pOther = nullptr;
      if (CheckCollision(rc, &pOther)) continue;
    }
    m_WantDir = nDir;
    if (nDir != m_Dir || m_ActionKind == 0) SetManAction(nDir, 2);
    TurnStep(nDir);
    const int bGoesOn = ApplyStep(x, y);
    RefreshAreaFlag();
    // A step that met an encounter ends the walk: the man stands through the fight or talk.
    if (!bGoesOn) {
      StandAfterKeyStep();
      return 1;
    }
    m_StatusFlag |= kManStatusKeyStep;
    m_Redraw = 1;
    m_LastTime = GetNowTime();
    // Stores the key that was pressed, not the fallback that worked, since its release is what
    // ends the walk.
    m_KeyStepCode = nKey;
    return 1;
  }
  StandAfterKeyStep();
  return 0;
}

// 0 turns running on, 1 turns it off, 2 switches over, and other values change nothing. A walk
// under way is planned again because its route was made for the old step length.
int ManClass::SetRunMode(int v) {
  if (v == 2)
    m_RunMode = !m_RunMode;
  else if (v == 0)
    m_RunMode = 1;
  else if (v == 1)
    m_RunMode = 0;
  if (!(m_StatusFlag & kManStatusWalking)) return 1;
  // A walk to a man is planned again to where that man stands now, ending beside him.
  if ((m_StatusFlag & kManStatusToMan) && m_pTargetMan) {
    int x = 0, y = 0;
    m_pTargetMan->GetCentre(&x, &y);
    return WalkTo(x, y, m_pTargetMan);
  }
  const int x = m_TargetX, y = m_TargetY;
  return WalkTo(x, y, nullptr);
}

int ManClass::WalkToMan(ManClass* pMan) {
  if (!pMan) return 0;
  if (MovementHooks().pfnHideMoveMarker) MovementHooks().pfnHideMoveMarker();
  ClearBlockers();
  // Set before WalkTo, which accepts an empty route only when this bit is there. It is taken back
  // if no route is found.
  m_StatusFlag |= kManStatusToMan;
  int x = 0, y = 0;
  pMan->GetCentre(&x, &y);
  if (!WalkTo(x, y, pMan)) {
    m_StatusFlag &= ~kManStatusToMan;
    return 0;
  }
  m_pTargetMan = pMan;
  // WalkTo succeeded without starting to walk, so no WalkStep will report the arrival and it is
  // handled here.
  if (!(m_StatusFlag & kManStatusWalking)) ArriveAtMan();
  return 1;
}

void ManClass::WalkToHiddenMan(ManClass* pMan) {
  if (!pMan) return;
  if (pMan->m_KindFlag & kManKindHiddenTouch) {
    const ObjectDefaultDataStruct* pObject =
        g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(pMan->GetManID()) : nullptr;
    std::int32_t nNeeded = 0;
    // Reads one 32-bit word of the record by its index: word 21 lies at byte 84.
    if (pObject) std::memcpy(&nNeeded, reinterpret_cast<const BYTE*>(pObject) + 4 * kHiddenManObjectWord, 4);
    const int nBest = MovementHooks().pfnGetPartyAbilityValue
                          ? MovementHooks().pfnGetPartyAbilityValue(kHiddenManAbility, kHiddenManLevelField)
                          : -1;
    // An ability equal to the need is enough. A missing record or hook stops the touch.
    if (!pObject || nBest < 0 || nBest < nNeeded) return;
  }
  if (MovementHooks().pfnHideMoveMarker) MovementHooks().pfnHideMoveMarker();
  ClearBlockers();
  m_StatusFlag |= kManStatusToMan;
  m_pTargetMan = pMan;
  ArriveAtMan();
}

void ManClass::ArriveAtMan() {
  if (!m_pTargetMan) return;
  FaceMan(m_pTargetMan);
  // Cleared before the hook runs, so whatever the hook does finds the walk to the man already
  // over.
  m_StatusFlag &= ~kManStatusToMan;
  if (MovementHooks().pfnTouchMan) MovementHooks().pfnTouchMan(m_pScene, m_pTargetMan);
}

void ManClass::EndWalkToMan() {
  if (!(m_StatusFlag & kManStatusToMan)) return;
  m_StatusFlag &= ~kManStatusToMan;
  m_pTargetMan = nullptr;
  ClearRoute();
  ClearBlockers();
  if (SetManAction(m_WantDir, 0)) {
    m_Redraw = 1;
    m_LastTime = GetNowTime();
  }
}

// Stops the man where he is, with none of the arrival work that WalkStep does.
void ManClass::EndWalk() {
  if (!(m_StatusFlag & kManStatusWalking)) return;
  m_StatusFlag &= ~kManStatusWalking;
  ClearRoute();
  ClearBlockers();
  if (SetManAction(m_WantDir, 0)) {
    m_Redraw = 1;
    m_LastTime = GetNowTime();
  }
}

// Zeroes the target along with the route, so anyone who still needs the target must read it first.
void ManClass::ClearRoute() {
  if (m_pRoute) KSMemFree(m_pRoute);
  m_pRoute = nullptr;
  m_TargetX = m_TargetY = m_RouteCount = m_RouteIndex = 0;
}
