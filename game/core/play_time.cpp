/*
 * Adds the time since a stored reference to the totals in g_GameState, then moves the reference to
 * now so that no stretch counts twice.
 */
#include "game/core/play_time.h"

#include "game/core/game_state.h"
#include "platform/win32/win_time.h"

namespace {

LocalClockHook g_pfnLocalClock = nullptr;

void LocalHourMinute(int* pnHour, int* pnMinute) {
  if (g_pfnLocalClock) return g_pfnLocalClock(pnHour, pnMinute);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  *pnHour = t.wHour;
  *pnMinute = t.wMinute;
}

}  // namespace

void ResetPlayTimeClock() { LocalHourMinute(&g_GameState.PlayRefHour, &g_GameState.PlayRefMinute); }

void AddPlayTime() {
  int nHour = 0, nMinute = 0;
  LocalHourMinute(&nHour, &nMinute);
  GameStateStruct& s = g_GameState;
  // All four at zero is taken as a clock not yet started, so only the reference is set.
  if (!s.PlayHours && !s.PlayMinutes && !s.PlayRefHour && !s.PlayRefMinute) {
    s.PlayRefHour = nHour;
    s.PlayRefMinute = nMinute;
    return;
  }
  // From 23:50 to 0:10 the hours give -23 + 24 = 1, the minutes -40 + 60 = 20 with one hour
  // borrowed: 0:20.
  int nHours = nHour - s.PlayRefHour;
  if (nHours < 0) nHours += 24;
  int nMinutes = nMinute - s.PlayRefMinute;
  if (nMinutes < 0) {
    nMinutes += 60;
    if (nHours > 0) --nHours;
  }
  s.PlayHours += nHours;
  s.PlayMinutes += nMinutes;
  if (s.PlayMinutes >= 60) {
    s.PlayHours += s.PlayMinutes / 60;
    s.PlayMinutes %= 60;
  }
  s.PlayRefHour = nHour;
  s.PlayRefMinute = nMinute;
}

void SetLocalClockHook(LocalClockHook hook) { g_pfnLocalClock = hook; }
