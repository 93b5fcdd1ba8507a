// Win32 clocks, dates and FILETIME conversions on POSIX clocks.
#include "platform/win32/win_time.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;  // FILETIME ticks (100 ns)
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
constexpr std::int64_t kCounterFrequency = 1'000'000'000;

// The test clock in milliseconds; kNoTestClock when the real clock is in use.
constexpr std::uint64_t kNoTestClock = ~std::uint64_t{0};
std::atomic<std::uint64_t> g_testClockMs{kNoTestClock};

// The test date: a local FILETIME and the clock reading when it was set.
bool g_bTestDate = false;
std::int64_t g_testDateTicks = 0;
std::uint64_t g_testDateClockMs = 0;

std::int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::uint64_t NowMilliseconds() {
  const std::uint64_t test = g_testClockMs.load();
  if (test != kNoTestClock) return test;
  return static_cast<std::uint64_t>(MonotonicNanoseconds() / 1'000'000);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::int64_t ToTicks(const FILETIME& ft) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromTicks(std::int64_t ticks) {
  const auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFF'FFFF), static_cast<DWORD>(value >> 32)};
}

// The local time zone's offset from UTC now, in seconds east.
std::int64_t CurrentUtcOffsetSeconds() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

void FillSystemTime(const tm& t, long nanoseconds, LPSYSTEMTIME out) {
  out->wYear = static_cast<WORD>(t.tm_year + 1900);
  out->wMonth = static_cast<WORD>(t.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  out->wDay = static_cast<WORD>(t.tm_mday);
  out->wHour = static_cast<WORD>(t.tm_hour);
  out->wMinute = static_cast<WORD>(t.tm_min);
  out->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);  // a leap second reads as :59
  out->wMilliseconds = static_cast<WORD>(nanoseconds / 1'000'000);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

DWORD timeGetTime() { return static_cast<DWORD>(NowMilliseconds()); }
DWORD GetTickCount() { return static_cast<DWORD>(NowMilliseconds()); }

void Sleep(DWORD ms) {
  if (g_testClockMs.load() != kNoTestClock) {
    AdvanceTestClock(ms);
    sched_yield();
    return;
  }
  if (ms == 0) {
    sched_yield();
    return;
  }
  if (ms == INFINITE) {
    for (;;) pause();
  }
  timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
  while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) return Fail(ERROR_INVALID_PARAMETER);
  const std::uint64_t test = g_testClockMs.load();
  counter->QuadPart = test != kNoTestClock ? static_cast<LONGLONG>(test) * (kCounterFrequency / 1000)
                                           : MonotonicNanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return Fail(ERROR_INVALID_PARAMETER);
  frequency->QuadPart = kCounterFrequency;
  return TRUE;
}

// The test date now, as a local FILETIME.
static FILETIME TestDateNow() {
  const std::int64_t ticks =
      g_testDateTicks + static_cast<std::int64_t>(NowMilliseconds() - g_testDateClockMs) * (kTicksPerSecond / 1000);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  if (g_bTestDate) {
    const FILETIME local = TestDateNow();
    FileTimeToSystemTime(&local, time);
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  FillSystemTime(local, now.tv_nsec, time);
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  if (g_bTestDate) {
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToSystemTime(&utc, time);
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  FillSystemTime(utc, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (!time) return;
  if (g_bTestDate) {
    const FILETIME local = TestDateNow();
    LocalFileTimeToFileTime(&local, time);
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *time = FileTimeFromUnixTime(now.tv_sec, now.tv_nsec);
}

FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds) {
  constexpr std::int64_t kMaxSeconds = INT64_MAX / kTicksPerSecond - kDaysFrom1601To1970 * 86'400 - 1;
  if (seconds > kMaxSeconds) return FromTicks(INT64_MAX);
  const std::int64_t ticks = (seconds + kDaysFrom1601To1970 * 86'400) * kTicksPerSecond + nanoseconds / 100;
  return FromTicks(ticks < 0 ? 0 : ticks);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime) return Fail(ERROR_INVALID_PARAMETER);
  if (fileTime->dwHighDateTime & 0x8000'0000u) return Fail(ERROR_INVALID_PARAMETER);
  const std::int64_t ticks = ToTicks(*fileTime);
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  std::int64_t year;
  unsigned month, day;
  CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  systemTime->wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
  rest %= kTicksPerSecond * 3600;
  systemTime->wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60));
  rest %= kTicksPerSecond * 60;
  systemTime->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
  rest %= kTicksPerSecond;
  systemTime->wMilliseconds = static_cast<WORD>(rest / 10'000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (!systemTime || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
  const SYSTEMTIME& st = *systemTime;
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return Fail(ERROR_INVALID_PARAMETER);
  const std::int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  const std::int64_t seconds = ((days * 24 + st.wHour) * 60 + st.wMinute) * 60 + st.wSecond;
  *fileTime = FromTicks(seconds * kTicksPerSecond + st.wMilliseconds * 10'000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (!fileTime || !localFileTime) return Fail(ERROR_INVALID_PARAMETER);
  std::int64_t local;
  if (fileTime->dwHighDateTime & 0x8000'0000u ||
      __builtin_add_overflow(ToTicks(*fileTime), CurrentUtcOffsetSeconds() * kTicksPerSecond, &local) || local < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  *localFileTime = FromTicks(local);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (!localFileTime || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
  std::int64_t utc;
  if (localFileTime->dwHighDateTime & 0x8000'0000u ||
      __builtin_sub_overflow(ToTicks(*localFileTime), CurrentUtcOffsetSeconds() * kTicksPerSecond, &utc) || utc < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  *fileTime = FromTicks(utc);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const std::uint64_t x = (static_cast<std::uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  const std::uint64_t y = (static_cast<std::uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : (x > y ? 1 : 0);
}

void SetTestClock(DWORD ms) { g_testClockMs.store(ms); }

void AdvanceTestClock(DWORD ms) {
  std::uint64_t current = g_testClockMs.load();
  while (current != kNoTestClock && !g_testClockMs.compare_exchange_weak(current, current + ms)) {
  }
}

void ClearTestClock() { g_testClockMs.store(kNoTestClock); }

void SetTestDate(const SYSTEMTIME& localDate) {
  FILETIME local;
  if (!SystemTimeToFileTime(&localDate, &local)) return;
  g_testDateTicks = static_cast<std::int64_t>((static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
  g_testDateClockMs = NowMilliseconds();
  g_bTestDate = true;
}

void ClearTestDate() { g_bTestDate = false; }

bool IsTestDateSet() { return g_bTestDate; }
