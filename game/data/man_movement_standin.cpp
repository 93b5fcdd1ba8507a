// Stand-in for the movement code of the field characters (walking, schedules, wandering),
// which the update calls: each does nothing yet except freeing the route it owns. The
// movement code replaces this file.

#include "engine/core/ks_mem_sys.h"
#include "game/data/man_class.h"
#include "game/shell/standins/standin_log.h"

int ManClass::WalkStep() {
  LogStandInMade("ManClass movement (WalkStep, schedules, wandering)");
  return 0;
}

int ManClass::NextScheduleStep() {
  LogStandInMade("ManClass movement (WalkStep, schedules, wandering)");
  return 0;
}

int ManClass::ProcessScheduleStep() {
  LogStandInMade("ManClass movement (WalkStep, schedules, wandering)");
  return 0;
}

void ManClass::ProcessWander() { LogStandInMade("ManClass movement (WalkStep, schedules, wandering)"); }

void ManClass::RestartSchedule() { LogStandInMade("ManClass movement (WalkStep, schedules, wandering)"); }

void ManClass::ClearRoute() {
  if (m_pRoute) KSMemFree(m_pRoute);
  m_pRoute = nullptr;
  m_TargetX = m_TargetY = m_RouteCount = m_RouteIndex = 0;
}
