#include "base/core/clock.h"

#include <ctime>

#include "platform/win32/win_time.h"

namespace {
DWORD g_dwRandomSeed = kUnseededRandomSeed;
}

DWORD GetNowTime() { return timeGetTime(); }

int IsTimeInInterval(DWORD start, int interval) {
  const auto d = static_cast<std::int32_t>(GetNowTime() - start);
  // |INT_MIN| does not fit: such a distance is outside every interval.
  const std::int64_t distance = d < 0 ? -static_cast<std::int64_t>(d) : d;
  return distance < interval ? 1 : 0;
}

// Sleeps through the rest of the interval instead of spinning on the clock: a test or replay
// clock moves only when someone sleeps, so a spin on it never ended.
void WaitInterval(DWORD start, int interval) {
  while (IsTimeInInterval(start, interval)) {
    const auto d = static_cast<std::int32_t>(GetNowTime() - start);
    Sleep(d >= 0 && d < interval ? static_cast<DWORD>(interval - d) : 1u);
  }
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int NextRandom() {
  g_dwRandomSeed = g_dwRandomSeed * 214013u + 2531011u;
  return static_cast<int>((g_dwRandomSeed >> 16) & 0x7FFF);
}

int GetRandom(int n) {
  if (n < 1) return 0;
  return NextRandom() % n;
}

int GetRandomPercent() { return NextRandom() % 100; }

namespace {
bool g_bFixedRandomSeed = false;
DWORD g_dwFixedRandomSeed = 0;
}  // namespace

DWORD SeedRandom() {
  g_dwRandomSeed = g_bFixedRandomSeed ? g_dwFixedRandomSeed : static_cast<DWORD>(std::time(nullptr));
  return g_dwRandomSeed;
}

void FixRandomSeed(DWORD seed) {
  g_bFixedRandomSeed = true;
  g_dwFixedRandomSeed = seed;
}

void ClearFixedRandomSeed() { g_bFixedRandomSeed = false; }

void ResetRandomSeed(DWORD seed) { g_dwRandomSeed = seed; }

DWORD GetRandomSeed() { return g_dwRandomSeed; }
