// Tracked allocation: every game object and data buffer from the general heap is recorded
// with its size, source file and line, so that the shutdown report can list what is left
// (the leak dump in "Error.log"). A second list counts the 2D surfaces by pixel bytes.
// Nothing is recorded while g_MemoryCheck is 0. Single thread, no lock.
#pragma once

#include <cstddef>

#include "platform/win32/win_types.h"

// Allocates count * size bytes (not cleared) and records the block; null on failure, and a
// failed allocation records nothing. Blocks of 2 GB or more are refused (a record's size is a
// 32-bit signed number).
void* AllocateMemory(size_t count, size_t size, const char* file, int line);
// The same with the bytes cleared (large blocks come as fresh zero pages, nothing is written).
void* AllocateZeroedMemory(size_t count, size_t size, const char* file, int line);
// Allocates size bytes into *pointer and records it; 1 when *pointer is not null.
int AllocateMemoryTo(void** pointer, size_t size, const char* file, int line);
// Forgets the block's record, then frees it. Null does nothing.
void FreeMemory(void* block);
// Reallocates to count * size bytes; on success the old record gives way to the new block's.
// On failure null comes back and the old block stays allocated and recorded.
void* ReallocateMemory(void* block, size_t count, size_t size, const char* file, int line);
// Reallocates *pointer; 0 on failure (the old block stays allocated and recorded), else 1.
int ReallocateMemoryTo(void** pointer, size_t size, const char* file, int line);

// Records a block; returns the new block count (0 while the switch is off).
int TrackMemory(const void* pointer, int size, const char* file, int line);
// Removes the newest record of the pointer; an unknown pointer writes "重覆free =0x%x"
// (Big5: repeated free) to the error log.
void UntrackMemory(const void* pointer);
// The same for the surface list (an unknown surface is ignored in silence).
void TrackSurface(const void* surface, int size, const char* file, int line);
void UntrackSurface(const void* surface);

// Sets the block count to 0 (while the switch is on).
void ResetMemoryCount();
// One error-log line per live block ("[SysMem]File %s line %d size %d\n", newest first),
// then one per live surface ("[SurfMem]...").
void DumpTrackedBlocks();
// DumpTrackedBlocks while the switch is on.
void ReportMemoryLeaks();

// The tracker's running totals, read by the shutdown report.
struct MemoryTrackerCounters {
  int nBlockCount;
  int nPeakBlockCount;
  int nBlockBytes;
  int nPeakBlockBytes;
  int nSurfaceCount;
  int nSurfaceBytes;
  int nPeakSurfaceBytes;
  int nPeakTotalBytes;
};
MemoryTrackerCounters GetMemoryTrackerCounters();
// Zeroes every counter (the game's debug start-up); the lists stay as they are.
void ClearMemoryTrackerCounters();
// Forgets every record and zeroes the counters (tests).
void ResetMemoryTracker();

// The memory exception of the library: declared, never raised.
class CMemException {
 public:
  CMemException(int code, const char* name) : m_nCode(code), m_pName(name) {}
  int m_nCode;
  const char* m_pName;
};
extern CMemException g_MemException;
