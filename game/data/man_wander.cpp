// ManClass wandering enemies and followers: placing an enemy at a random free spot of its
// area, its per-frame wander, meeting the controlled role (the field's encounter), noticing
// it and reacting by chasing, fleeing or standing, and placing a follower near the party.

#include <cstdint>

#include "base/core/clock.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"

namespace {

// Enemy area record words.
enum WanderWord { kRandomWalk = 8, kNoticeRange = 9, kEncounterRange = 10, kReaction = 11, kAreaLeft = 19 };

constexpr int kPlaceTries = 100;
constexpr int kPlainGround = 2;
// Chase and Flee keep their present route while the leader is less than this many pixels from
// where he stood when it was planned, which saves a new plan on each call.
constexpr int kKeepGoingDistance = 50;
constexpr int kChaseGiveUpSquared = 200 * 200;
constexpr int kFleeFailLimit = 5;

ManClass* ControlRoleMan() { return g_GameDataHooks.pfnGetControlRoleMan ? g_GameDataHooks.pfnGetControlRoleMan() : nullptr; }

std::int64_t DistanceSquared(int x0, int y0, int x1, int y1) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  return dx * dx + dy * dy;
}

// The Euclidean distance rounded down is at most r (r >= 0).
bool WithinDistance(std::int64_t d2, std::int64_t r) { return r >= 0 && d2 < (r + 1) * (r + 1); }

}  // namespace

void ManClass::AttachWander(const std::int32_t* pWander, int nIndex) {
  m_pWander = pWander;
  m_ScheduleIndex = nIndex;
  m_ManInfo.State = kManStateWandering;
  m_CommandContext = 0;
  m_StatusFlag = kManStatusRestartClock;
  int nTry = 0;
  while (nTry < kPlaceTries && !PlaceWander(0)) ++nTry;
  // The count reaches 100 only if every try failed; success on the last one leaves it at 99.
  if (nTry == kPlaceTries) SetPosition(0, 0);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}

// Makes one try at a random point of the area and returns 1 if the spot will do. The position is
// written before the tests, so a failed try leaves the man on the rejected spot and the caller has
// to deal with that.
int ManClass::PlaceWander(int bOffScreenOnly) {
  if (!m_pWander || !MovementHooks().pfnMapGetRandomPoint) return 0;
  const RECT area = {m_pWander[kAreaLeft], m_pWander[kAreaLeft + 1], m_pWander[kAreaLeft + 2], m_pWander[kAreaLeft + 3]};
  int x = m_PosX, y = m_PosY;
  if (!MovementHooks().pfnMapGetRandomPoint(m_pMap, &x, &y, &area)) return 0;
  m_PosX = x;
  m_PosY = y;
  if (GroundKindAt(x, y) != kPlainGround) return 0;
  RefreshAreaFlag();
  if (bOffScreenOnly && IsInScreen()) return 0;
  RECT rc;
  // Direction -1 gives the box at the man's own position, so the collision test covers the spot
  // itself.
  GetStepRect(-1, &rc, 0);
  ManClass* pOther = nullptr;
  return !CheckCollision(rc, &pOther);
}

// Makes a single off-screen try. On failure the whole status becomes just the hidden bit.
int ManClass::ReplaceWander() {
  m_StatusFlag = kManStatusRestartClock;
  if (!PlaceWander(1)) {
    m_StatusFlag = kManStatusHidden;
    return 0;
  }
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return 1;
}

void ManClass::ProcessWander() {
  if (!m_pWander || (m_StatusFlag & kManStatusOffMap)) return;
  // An encounter comes first, then noticing. A random walk starts only if neither took the turn
  // and the man is not busy.
  if (CheckEncounter() || CheckNotice()) return;
  constexpr DWORD kBusy = kManStatusWalking | kManStatusLinkedTarget | kManStatusRestartClock | kManStatusKeepDirTables;
  if (!(m_StatusFlag & kBusy) && m_pWander[kRandomWalk] == 1) {
    const int r1 = GetRandom(200), r2 = GetRandom(200);
    // The goal lies within about 100 pixels on each axis: a random 30 gives 70 to the left. A walk
    // that cannot start is simply dropped.
    WalkTo(m_PosX + r1 - 100, m_PosY + r2 - 100, nullptr);
  }
}

// Ranges are in tens of pixels. A range of 12 reaches 120, and on a half-speed map it is halved
// first, to 6, which reaches 60.
int ManClass::IsNearLeader(int nRange) const {
  const ManClass* pLead = ControlRoleMan();
  if (!pLead) return 0;
  if (g_GameDataHooks.pfnMapIsHalfSpeedMap && g_GameDataHooks.pfnMapIsHalfSpeedMap(m_pMap)) nRange /= 2;
  return WithinDistance(DistanceSquared(pLead->m_PosX, pLead->m_PosY, m_PosX, m_PosY), std::int64_t{nRange} * 10);
}

int ManClass::CheckEncounter() {
  if ((g_DebugFlags & kDebugNoRandomBattles) || !m_pScene || !m_pWander) return 0;
  if (!g_GameDataHooks.pfnIsMapStarted || !g_GameDataHooks.pfnIsMapStarted(m_pScene)) return 0;
  if (MovementHooks().pfnGetControlRoleMapMarker && MovementHooks().pfnGetControlRoleMapMarker() != 0) return 0;
  if (!IsNearLeader(m_pWander[kEncounterRange])) return 0;
  const int nAnswer = MovementHooks().pfnRunEncounter ? MovementHooks().pfnRunEncounter(m_pScene, m_ScheduleIndex, 0) : 0;
  // Both answers drop the route, shift the man a little and hide him, but only 1 is reported as an
  // encounter to ProcessWander.
  if (nAnswer == 1 || nAnswer == 2) {
    ClearRoute();
    ClearBlockers();
    g_GameState.SkipFrame = 1;
    const int dx = GetRandom(50), dy = GetRandom(50);
    SetPosition(m_PosX + dx, m_PosY + dy);
    m_StatusFlag |= kManStatusHidden;
  }
  return nAnswer == 1;
}

int ManClass::CheckNotice() {
  // A range or reaction of 0 switches noticing off for this enemy.
  if (!m_pWander || !m_pWander[kNoticeRange] || !m_pWander[kReaction]) return 0;
  if (IsNearLeader(m_pWander[kNoticeRange])) return React();
  // Runs once when the leader gets out of range: clearing the reacting bit keeps later calls from
  // stopping an ordinary random walk.
  if (m_MoveFlag & kManMoveReacting) {
    m_StatusFlag &= ~kManStatusWalking;
    m_MoveFlag &= ~(kManMoveReacting | kManMoveChasing | kManMoveFleeing);
    ClearRoute();
    ClearBlockers();
    if (SetManAction(m_WantDir, 0)) {
      m_Redraw = 1;
      m_LastTime = GetNowTime();
    }
  }
  return 0;
}

int ManClass::React() {
  // The first notice wipes the other move bits; later calls keep them so a chase or flight can go
  // on.
  if (!(m_MoveFlag & kManMoveReacting)) m_MoveFlag = kManMoveReacting;
  if (!m_pWander) return 0;
  int nHP = 0, nMaxHP = 0;
  if (MovementHooks().pfnGetControlRoleHealth) MovementHooks().pfnGetControlRoleHealth(&nHP, &nMaxHP);
  // Health in whole percent, rounded down, worked out in 64 bits so the product cannot overflow.
  // Without the hook it is 0.
  const int h = nMaxHP != 0 ? static_cast<int>(std::int64_t{nHP} * 100 / nMaxHP) : 0;
  enum { kStand, kChase, kFlee, kNothing } reaction;
  switch (m_pWander[kReaction]) {
    case 1:
      reaction = kChase;
      break;
    case 2:
      reaction = kFlee;
      break;
    case 3:
      // With 43 of 200 health the percentage is 21 and the man chases; with 44 it is 22 and he
      // stands. From 70 up he flees.
      reaction = h >= 70 ? kFlee : h >= 22 ? kStand : kChase;
      break;
    case 4:
      reaction = h >= 70 ? kStand : kChase;
      break;
    case 5:
      reaction = h >= 22 && h < 70 ? kChase : kStand;
      break;
    default:
      reaction = kNothing;
      break;
  }
  switch (reaction) {
    case kChase:
      return Chase();
    case kFlee:
      return Flee();
    case kStand:
      StopChase();
      StopFlee();
      // Returning 0 lets ProcessWander still start a random walk while the man is only standing.
      return 0;
    default:
      return 0;
  }
}

int ManClass::Chase() {
  StopFlee();
  m_MoveFlag |= kManMoveChasing;
  ManClass* pLead = ControlRoleMan();
  if (!pLead) return 0;
  int cx = 0, cy = 0;
  pLead->GetCentre(&cx, &cy);
  // A leader who moved by 30 and 30 gives 1800, under 2500, so the route is kept. A move of 40 and
  // 30 gives exactly 2500 and a new plan.
  if ((m_StatusFlag & kManStatusWalking) && m_pTargetMan == pLead &&
      DistanceSquared(m_TargetX, m_TargetY, cx, cy) < kKeepGoingDistance * kKeepGoingDistance)
    return 1;
  if (DistanceSquared(m_PosX, m_PosY, cx, cy) > kChaseGiveUpSquared) return 0;
  if (WalkTo(cx, cy, pLead)) m_pTargetMan = pLead;
  // The turn counts as taken even if no route was found, so no random walk starts in its place.
  return 1;
}

int ManClass::Flee() {
  StopChase();
  ManClass* pLead = ControlRoleMan();
  if (!pLead) return 0;
  int cx = 0, cy = 0;
  pLead->GetCentre(&cx, &cy);
  if ((m_StatusFlag & kManStatusWalking) && (m_MoveFlag & kManMoveFleeing) &&
      DistanceSquared(m_FleeFromX, m_FleeFromY, cx, cy) < kKeepGoingDistance * kKeepGoingDistance)
    return 0;
  const int r1 = GetRandomPercent(), r2 = GetRandomPercent();
  // Flees to 100 pixels or more on the side away from the leader. With the man at 300, the leader
  // at 320 and a roll of 40, the goal is 160. A goal below 1 falls back to the man's own
  // coordinate.
  int x = cx >= m_PosX ? m_PosX - 100 - r1 : m_PosX + 100 + r1;
  int y = cy >= m_PosY ? m_PosY - 100 - r2 : m_PosY + 100 + r2;
  if (x < 1) x = m_PosX;
  if (y < 1) y = m_PosY;
  if (WalkTo(x, y, nullptr)) {
    m_FleeFromX = cx;
    m_FleeFromY = cy;
    m_FleeFailCount = 0;
    m_MoveFlag |= kManMoveFleeing;
    return 1;
  }
  // The first five failures in a row still return 1, which holds off a random walk. The sixth
  // resets the count and returns 0, so the man may wander off instead.
  if (++m_FleeFailCount > kFleeFailLimit) {
    m_FleeFailCount = 0;
    m_MoveFlag &= ~kManMoveFleeing;
    return 0;
  }
  return 1;
}

// Does nothing unless a chase is on, so walks begun for another reason are not cut short.
void ManClass::StopChase() {
  if (!(m_MoveFlag & kManMoveChasing)) return;
  m_StatusFlag &= ~kManStatusWalking;
  m_MoveFlag &= ~kManMoveChasing;
  ClearRoute();
  ClearBlockers();
}

void ManClass::StopFlee() {
  if (!(m_MoveFlag & kManMoveFleeing)) return;
  m_StatusFlag &= ~kManStatusWalking;
  m_MoveFlag &= ~kManMoveFleeing;
  ClearRoute();
  ClearBlockers();
}

// Tries up to 100 random spots within about 200 pixels of the leader on each axis. If none is free
// the follower stands on the leader's own spot, and with no leader the tries are skipped and he
// goes to the middle of the map.
void ManClass::AttachFollower(int nIndex) {
  m_ScheduleIndex = nIndex;
  m_ManInfo.State = kManStateFollower;
  m_StatusFlag = kManStatusRestartClock;
  const ManClass* pLead = ControlRoleMan();
  bool bPlaced = false;
  for (int nTry = 0; pLead && nTry < kPlaceTries && !bPlaced; ++nTry) {
    const int r1 = GetRandom(400), r2 = GetRandom(400);
    m_PosX = pLead->m_PosX + r1 - 200;
    m_PosY = pLead->m_PosY + r2 - 200;
    // The position is already overwritten here, so failed tries leave it on a rejected spot until
    // the fallback below sets it again.
    if (GroundKindAt(m_PosX, m_PosY) != kPlainGround) continue;
    RefreshAreaFlag();
    RECT rc;
    GetStepRect(-1, &rc, 0);
    ManClass* pOther = nullptr;
    bPlaced = !CheckCollision(rc, &pOther);
  }
  if (!bPlaced) {
    int w = 0, h = 0;
    if (MovementHooks().pfnMapGetGrids) {
      const BYTE *pGrid = nullptr, *pLayer = nullptr;
      MovementHooks().pfnMapGetGrids(m_pMap, &pGrid, &pLayer, &w, &h);
    }
    if (pLead)
      SetPosition(pLead->m_PosX, pLead->m_PosY);
    else
      SetPosition(w / 2, h / 2);
  }
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}
