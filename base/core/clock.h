// The millisecond clock and the game's random generator. Every wait, animation and
// time-out reads GetNowTime (the platform's multimedia timer, which tests can set), and
// every game-play chance comes from NextRandom. Single thread; the seed is one global.
#pragma once

#include "platform/win32/win_types.h"

// Milliseconds of the multimedia timer; wraps after about 49.7 days.
DWORD GetNowTime();
// 1 while |now - start| < interval (32-bit difference read as signed), else 0. A start in
// the future counts as inside; an interval of 0 or less is never inside.
int IsTimeInInterval(DWORD start, int interval);
// Waits (sleeping, so a test clock moves too) while IsTimeInInterval(start, interval) is 1.
void WaitInterval(DWORD start, int interval);
// The processor time the calling thread has used, in ms (what a frame's own work costs).
double ThreadCpuMs();

// The next value 0..32767 of the linear congruential generator seed*214013+2531011 (the
// classic C runtime sequence on a seed of its own). Saves and tests rely on the sequence.
int NextRandom();
// 0 when n < 1 (without stepping), else NextRandom() % n.
int GetRandom(int n);
// NextRandom() % 100.
int GetRandomPercent();
// Seeds with the calendar time in seconds since 1970 and returns it; while a replay's seed is
// fixed (FixRandomSeed), seeds with that seed instead, so a replayed run draws what it drew.
DWORD SeedRandom();
// Fixes the seed SeedRandom takes (a recorded or replayed run's); ClearFixedRandomSeed undoes it.
void FixRandomSeed(DWORD seed);
void ClearFixedRandomSeed();

// The seed before any seeding.
constexpr DWORD kUnseededRandomSeed = 214013;
// Puts the generator back to a given seed (tests; the unseeded state by default).
void ResetRandomSeed(DWORD seed = kUnseededRandomSeed);
// The current seed.
DWORD GetRandomSeed();
