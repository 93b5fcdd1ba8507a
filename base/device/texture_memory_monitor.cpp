/*
 * Sizes texture memory into a tier, then compares the shell's free figure with that tier's
 * threshold and sets g_nLowTextureMemory when it is lower. The caller owns the record, but the
 * check interval and the flag are shared by all records.
 */
#include "base/device/texture_memory_monitor.h"

#include "base/core/clock.h"

TextureMemoryHooks g_TextureMemoryHooks = {nullptr, 0};
int g_nLowTextureMemory = 0;

namespace {
DWORD g_dwLastCheck = 0;
bool g_bChecked = false;

constexpr int kCheckInterval = 1001;
constexpr int kGraceTime = 30000;
constexpr int kSizingDelay = 5000;

int TierOf(DWORD megabytes, int tier) {
  static const struct {
    DWORD dwAtLeast;
    int nTier;
  } kTiers[] = {{1001, 7}, {501, 6}, {201, 5}, {101, 4}, {71, 3}, {31, 2}, {17, 1}, {5, 0}};
  // The rows run from largest to smallest, so the first match wins: 256 MB passes over 1001 and
  // 501, meets 201 and gets tier 5. Below 5 MB the given tier is kept.
  for (const auto& t : kTiers)
    if (megabytes >= t.dwAtLeast) return t.nTier;
  return tier;
}
}  // namespace

void InitTextureMemoryMonitor(TextureMemoryMonitor* monitor) {
  *monitor = TextureMemoryMonitor{GetNowTime(), 0, GetNowTime(), -1};
}

void RestartTextureMemoryMonitor(TextureMemoryMonitor* monitor) {
  *monitor = TextureMemoryMonitor{GetNowTime(), 0, GetNowTime(), monitor->nTier};
}

void CheckTextureMemory(TextureMemoryMonitor* monitor) {
  const DWORD now = GetNowTime();
  if (g_nLowTextureMemory == 1) {
    monitor->dwGraceStamp = now;
    return;
  }
  if (!g_bChecked) {
    g_bChecked = true;
    g_dwLastCheck = now;
  } else if (now - g_dwLastCheck < static_cast<DWORD>(kCheckInterval)) {
    return;
  }
  g_dwLastCheck = now;
  // While the stamp is set this returns before the sizing step, so sizing waits out the 30 s too.
  if (monitor->dwGraceStamp) {
    if (now - monitor->dwGraceStamp < static_cast<DWORD>(kGraceTime)) return;
    monitor->dwGraceStamp = 0;
  }
  if (monitor->dwStartMegabytes == 0 && now - monitor->dwStartTime > static_cast<DWORD>(kSizingDelay) &&
      g_TextureMemoryHooks.pfnQueryWorldTextureMemory) {
    monitor->dwStartMegabytes = g_TextureMemoryHooks.pfnQueryWorldTextureMemory() / 1024 / 1024;
    monitor->nTier = TierOf(monitor->dwStartMegabytes, monitor->nTier);
  }
  static const int kThresholds[] = {2, 10, 20, 40, 90, 150};
  // Tiers 6 and 7 have no threshold and -1 is unsized, so none of them raises the flag.
  if (monitor->nTier >= 0 && monitor->nTier <= 5 &&
      g_TextureMemoryHooks.nShellFreeMegabytes < kThresholds[monitor->nTier])
    g_nLowTextureMemory = 1;
}

void ResetTextureMemoryMonitorState() {
  g_nLowTextureMemory = 0;
  g_bChecked = false;
  g_dwLastCheck = 0;
}
