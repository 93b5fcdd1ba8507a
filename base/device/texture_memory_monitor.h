// The texture-memory monitor: a few seconds after it starts it sizes the device's texture
// memory into a tier, then, at most once a second, raises the low-memory flag when the free
// texture memory falls below the tier's threshold. The engine world and the game shell feed it
// through the hooks below. Main thread only.
#pragma once

#include "platform/win32/win_types.h"

struct TextureMemoryMonitor {
  DWORD dwStartTime;
  DWORD dwStartMegabytes;  // texture memory when sized; 0 until then
  DWORD dwGraceStamp;      // while set, checks wait 30 s from it
  int nTier;               // -1 unsized, 0..7 by memory size
};

struct TextureMemoryHooks {
  // Available texture memory of the game's engine world in bytes (the world's query 3).
  DWORD (*pfnQueryWorldTextureMemory)();
  // The free texture memory in megabytes that the game shell refreshes once a second.
  int nShellFreeMegabytes;
};
extern TextureMemoryHooks g_TextureMemoryHooks;
// Set by the check; nothing clears it.
extern int g_nLowTextureMemory;

// Clears the record: tier -1, start time and grace stamp now.
void InitTextureMemoryMonitor(TextureMemoryMonitor* monitor);
// The same, keeping the tier.
void RestartTextureMemoryMonitor(TextureMemoryMonitor* monitor);
void CheckTextureMemory(TextureMemoryMonitor* monitor);
// Clears the low-memory flag and the time of the last check (between tests and runs).
void ResetTextureMemoryMonitorState();
