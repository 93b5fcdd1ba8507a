// Win32 time: the millisecond clocks (timeGetTime, GetTickCount), Sleep, the high-resolution
// counter, wall-clock dates (SYSTEMTIME) and FILETIME with its conversions. The game's frame
// timing, the file times of the save slots and every time stamp come from here.
//
// The test clock (the one switch for tests): SetTestClock(ms) freezes timeGetTime and
// GetTickCount at ms; AdvanceTestClock(ms) moves it on; ClearTestClock() returns to the real
// clock. While it is set, QueryPerformanceCounter follows it too (ms * frequency / 1000), and
// Sleep(ms) advances it by ms and returns at once instead of waiting, so a loop that sleeps
// until enough time has passed finishes. Dates (GetLocalTime, GetSystemTime) stay real unless
// a test date is set: SetTestDate(local date) makes GetLocalTime answer that date plus the
// time the clock has run since (GetSystemTime and GetSystemTimeAsFileTime its UTC form), so a
// replayed run sees the date it was recorded on. Files written while it is set report that
// date as their write time (win_file.h).
#pragma once

#include "platform/win32/win_types.h"

#include <cstdint>

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1..12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC (or local time, for a "local" FILETIME).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// Milliseconds since the system started, wrapping every 2^32 ms (49.7 days).
DWORD timeGetTime();
DWORD GetTickCount();

// Waits at least ms milliseconds (Sleep(0) yields; Sleep(INFINITE) never returns).
void Sleep(DWORD ms);

// The counter is in nanoseconds: the frequency is 1,000,000,000. Both always succeed.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// FILETIME <-> SYSTEMTIME. FileTimeToSystemTime fails for values past 0x7FFFFFFFFFFFFFFF;
// SystemTimeToFileTime fails for a date outside 1601..30827 or a field out of range (it
// ignores wDayOfWeek). Both set ERROR_INVALID_PARAMETER on failure.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// UTC <-> local time, with the time zone's current offset (as Windows does, not the offset in
// force at that date).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1 as a is earlier than, equal to or later than b.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// The FILETIME of a POSIX time (seconds and nanoseconds since 1970), for the file functions.
FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds);

// The test clock (see the top of this file).
void SetTestClock(DWORD ms);
void AdvanceTestClock(DWORD ms);
void ClearTestClock();
void SetTestDate(const SYSTEMTIME& localDate);
void ClearTestDate();
bool IsTestDateSet();
