/*
 * Checks the clock calls and the date conversions. The clock tests share a fixture and run on a
 * settable test clock, which timeGetTime, GetTickCount, the performance counter and Sleep all
 * follow, or on the real one. The date tests convert between calendar fields, 64-bit tick counts
 * and Unix time, and check ranges, zone offset and ordering. The test clock and the TZ variable
 * outlive a single test, so the fixture's destructor clears the first and the zone test restores
 * the second in its last lines.
 */
#include "platform/win32/win_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Clears the test clock whatever a test leaves behind.
class Win32ClockTest : public testing::Test {
 protected:
  // A destructor also runs when a failed ASSERT returns early from the test body.
  ~Win32ClockTest() override { ClearTestClock(); }
};

TEST_F(Win32ClockTest, TestClockDrivesEveryClock) {
  SetTestClock(1000);
  EXPECT_EQ(timeGetTime(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);
  LARGE_INTEGER frequency, before, after;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  AdvanceTestClock(16);
  EXPECT_EQ(timeGetTime(), 1016u);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  // Multiplying before dividing keeps the integer result exact: at 1,000,000,000 ticks a second,
  // 16 ms are 16,000,000 ticks.
  EXPECT_EQ(after.QuadPart - before.QuadPart, 16 * frequency.QuadPart / 1000);
}

TEST_F(Win32ClockTest, SleepAdvancesTheTestClockWithoutWaiting) {
  SetTestClock(0);
  // steady_clock does not follow the test clock, so it measures the real time that the loop below
  // takes. The loop ends only because Sleep moves the test clock: 100 steps of 100 ms land exactly
  // on 10,000.
  const auto start = std::chrono::steady_clock::now();
  // A frame loop that waits for 10 seconds to pass.
  const DWORD begin = timeGetTime();
  while (timeGetTime() - begin < 10'000) Sleep(100);
  EXPECT_EQ(timeGetTime(), 10'000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // far below the 10 s slept
}

TEST_F(Win32ClockTest, MillisecondsWrapAt32Bits) {
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the low 32 bits, 0x10, remain. The unsigned
  // difference 0x10 - 0xFFFFFFF0 wraps back to 0x20.
  SetTestClock(0xFFFF'FFF0u);
  const DWORD before = timeGetTime();
  AdvanceTestClock(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(timeGetTime() - before, 0x20u);  // elapsed time stays right across the wrap
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  EXPECT_GT(counter.QuadPart, 0xFFFF'FFF0LL * 1'000'000);  // the counter itself does not wrap
}

TEST_F(Win32ClockTest, RealClockMovesWithSleep) {
  ClearTestClock();
  const DWORD before = timeGetTime();
  LARGE_INTEGER counterBefore, counterAfter, frequency;
  QueryPerformanceCounter(&counterBefore);
  QueryPerformanceFrequency(&frequency);
  Sleep(20);
  // The lower bound allows one millisecond of slack, and the upper one is wide so that a busy
  // machine does not fail the test.
  EXPECT_GE(timeGetTime() - before, 19u);
  EXPECT_LT(timeGetTime() - before, 5'000u);
  QueryPerformanceCounter(&counterAfter);
  // A fiftieth of the frequency is 20 ms in counter ticks, the whole sleep without slack.
  EXPECT_GE(counterAfter.QuadPart - counterBefore.QuadPart, frequency.QuadPart / 50);
  // Either clock may be read first, so the difference can be -1, 0 or 1. Adding 1 maps these to 0,
  // 1 and 2; without it, -1 would wrap to 0xFFFFFFFF.
  EXPECT_LE(GetTickCount() - timeGetTime() + 1, 2u);  // the two clocks agree
}

TEST(Win32Dates, LocalTimeIsNow) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // This is a second reading, slightly later than the first, so only coarse fields are compared.
  // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
  // from 1.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(now.wYear, local.tm_year + 1900);
  EXPECT_EQ(now.wMonth, local.tm_mon + 1);
  EXPECT_EQ(now.wDayOfWeek, local.tm_wday);
  EXPECT_LT(now.wMilliseconds, 1000);
}

// SYSTEMTIME puts the day of the week between month and day, so {2000, 2, 2, 29, ...} is Tuesday,
// 29 February. The ticks are 100 ns units since the start of 1601.
struct DateCase {
  SYSTEMTIME time;
  std::uint64_t ticks;
};

TEST(Win32FileTime, KnownDatesRoundTrip) {
  const DateCase cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},  // a Monday
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116'444'736'000'000'000ULL},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125'963'012'967'890'000ULL},
      {{2026, 12, 4, 31, 23, 59, 59, 999}, 134'432'351'999'990'000ULL},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF'35F4'F06C'58F0ULL},
  };
  for (const DateCase& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft)) << c.time.wYear;
    EXPECT_EQ((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, c.ticks) << c.time.wYear;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // SYSTEMTIME is eight 16-bit words without padding, so memcmp compares every field, including
    // the weekday, which has to be worked out from the ticks.
    EXPECT_EQ(std::memcmp(&back, &c.time, sizeof back), 0)
        << c.time.wYear << ": got " << back.wYear << "-" << back.wMonth << "-" << back.wDay << " dow "
        << back.wDayOfWeek << " " << back.wHour << ":" << back.wMinute << ":" << back.wSecond << "."
        << back.wMilliseconds;
  }
}

TEST(Win32FileTime, RejectsOutOfRangeValues) {
  // Each row breaks one limit. 29 February 1900 is invalid because a century year is a leap year
  // only when divisible by 400; 2000 is one, so its row uses day 30.
  const SYSTEMTIME invalid[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2001, 13, 0, 1, 0, 0, 0, 0},
      {1900, 2, 0, 29, 0, 0, 0, 0},  {2000, 2, 0, 30, 0, 0, 0, 0},  {2000, 4, 0, 31, 0, 0, 0, 0},
      {2000, 1, 0, 0, 0, 0, 0, 0},   {2000, 1, 0, 1, 24, 0, 0, 0},  {2000, 1, 0, 1, 0, 60, 0, 0},
      {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& st : invalid) {
    // Reset in each round, so that the code left by the row before cannot satisfy the check.
    SetLastError(0);
    FILETIME ft{};
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const FILETIME tooLate{0, 0x8000'0000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST(Win32FileTime, LocalTimeUsesTheCurrentZoneOffset) {
  const char* previous = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. The pointer itself then only
  // tells an unset variable from an empty one.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "XST-8", 1);  // eight hours east of UTC, no daylight saving
  tzset();
  const FILETIME utc = FileTimeFromUnixTime(0, 0);
  FILETIME local, back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
  EXPECT_EQ(st.wYear, 1970);
  EXPECT_EQ(st.wHour, 8);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(CompareFileTime(&back, &utc), 0);
  // Eight hours are 288,000,000,000 ticks, so tick 0 in local time would need a negative UTC
  // count.
  const FILETIME earliest{0, 0};
  EXPECT_FALSE(LocalFileTimeToFileTime(&earliest, &back));  // before 1601 in UTC
  if (previous)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Win32FileTime, CompareTreatsWordsAsUnsigned) {
  const struct {
    FILETIME a, b;
    LONG result;
  } cases[] = {
      {{0, 1}, {0, 1}, 0},
      {{0x8000'0000u, 0}, {1, 0}, 1},  // the low word is unsigned
      {{0xFFFF'FFFFu, 0}, {0, 1}, -1},  // the high word decides first
      {{0, 0x8000'0000u}, {0, 0x7FFF'FFFFu}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareFileTime(&c.a, &c.b), c.result);
    // Swapping the operands must flip the sign, so each row tests both directions.
    EXPECT_EQ(CompareFileTime(&c.b, &c.a), -c.result);
  }
}

TEST(Win32FileTime, UnixTimeConversion) {
  // 2,345,678,900 ns are 23,456,789 ticks, which are added to the 10,000,000 ticks of the one
  // whole second.
  const FILETIME ft = FileTimeFromUnixTime(1, 2'345'678'900);  // nanoseconds past a second carry
  EXPECT_EQ((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime,
            116'444'736'000'000'000ULL + 10'000'000ULL + 23'456'789ULL);
}

}  // namespace
