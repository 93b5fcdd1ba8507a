#include "base/core/memory_tracker.h"

#include <cstdint>
#include <cstdlib>

#include "base/core/error_log.h"
#include "base/core/huge_pages.h"

CMemException g_MemException(0, "");

namespace {

// One live block or surface; the records come from the plain heap and are not tracked.
struct TrackRecord {
  int nSize;
  TrackRecord* pPrev;
  TrackRecord* pNext;
  const void* pPointer;
  int nLine;
  const char* pFile;
};

// The lists' heads are the next fields of dummy records, newest record first.
TrackRecord g_BlockHead{};
TrackRecord g_SurfaceHead{};
MemoryTrackerCounters g_Counters{};

TrackRecord* AddRecord(TrackRecord& head, const void* pointer, int size, const char* file, int line) {
  auto* record = static_cast<TrackRecord*>(std::malloc(sizeof(TrackRecord)));
  if (!record) return nullptr;  // no room for the record: the block goes unrecorded
  record->nSize = size;
  record->pPointer = pointer;
  record->nLine = line;
  record->pFile = file ? file : "";
  record->pPrev = &head;
  record->pNext = head.pNext;
  if (head.pNext) head.pNext->pPrev = record;
  head.pNext = record;
  return record;
}

TrackRecord* FindRecord(TrackRecord& head, const void* pointer) {
  for (TrackRecord* r = head.pNext; r; r = r->pNext)
    if (r->pPointer == pointer) return r;
  return nullptr;
}

void Unlink(TrackRecord* record) {
  record->pPrev->pNext = record->pNext;
  if (record->pNext) record->pNext->pPrev = record->pPrev;
  std::free(record);
}

void RaisePeakTotal() {
  const int total = g_Counters.nBlockBytes + g_Counters.nSurfaceBytes;
  if (total > g_Counters.nPeakTotalBytes) g_Counters.nPeakTotalBytes = total;
}

}  // namespace

namespace {
// Takes the address as a number: a fresh block's bytes are never read here.
int TrackAddress(std::uintptr_t address, int size, const char* file, int line) {
  if (!g_MemoryCheck) return 0;
  if (!AddRecord(g_BlockHead, reinterpret_cast<const void*>(address), size, file, line)) return g_Counters.nBlockCount;
  g_Counters.nBlockBytes += size;
  if (g_Counters.nBlockBytes > g_Counters.nPeakBlockBytes) g_Counters.nPeakBlockBytes = g_Counters.nBlockBytes;
  RaisePeakTotal();
  ++g_Counters.nBlockCount;
  if (g_Counters.nBlockCount > g_Counters.nPeakBlockCount) g_Counters.nPeakBlockCount = g_Counters.nBlockCount;
  return g_Counters.nBlockCount;
}
}  // namespace

int TrackMemory(const void* pointer, int size, const char* file, int line) {
  return TrackAddress(reinterpret_cast<std::uintptr_t>(pointer), size, file, line);
}

void UntrackMemory(const void* pointer) {
  if (g_Counters.nBlockCount < 1) return;
  if (!g_MemoryCheck || !pointer) return;
  TrackRecord* record = FindRecord(g_BlockHead, pointer);
  if (!record) {
    // "\xAD\xAB\xC2\xD0" is Big5 for "repeated".
    WriteErrorLog("\xAD\xAB\xC2\xD0" "free =0x%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer)));
    return;
  }
  g_Counters.nBlockBytes -= record->nSize;
  Unlink(record);
  --g_Counters.nBlockCount;
}

void TrackSurface(const void* surface, int size, const char* file, int line) {
  if (!g_MemoryCheck) return;
  if (!AddRecord(g_SurfaceHead, surface, size, file, line)) return;
  g_Counters.nSurfaceBytes += size;
  if (g_Counters.nSurfaceBytes > g_Counters.nPeakSurfaceBytes)
    g_Counters.nPeakSurfaceBytes = g_Counters.nSurfaceBytes;
  RaisePeakTotal();
  ++g_Counters.nSurfaceCount;
}

void UntrackSurface(const void* surface) {
  if (!g_MemoryCheck || !surface) return;
  TrackRecord* record = FindRecord(g_SurfaceHead, surface);
  if (!record) return;
  g_Counters.nSurfaceBytes -= record->nSize;
  Unlink(record);
  --g_Counters.nSurfaceCount;
}

namespace {
// A record holds a 32-bit signed size, so larger blocks are refused.
bool FitsRecord(size_t count, size_t size) { return size == 0 || count <= static_cast<size_t>(INT32_MAX) / size; }
}  // namespace

void* AllocateMemory(size_t count, size_t size, const char* file, int line) {
  if (!FitsRecord(count, size)) return nullptr;
  const size_t bytes = count * size;
  // The game fills its blocks of megabytes (whole files, unpacked data) as soon as it has them.
  void* block = bytes >= kHugePageSize ? AllocateHugePageBlock(bytes) : std::malloc(bytes != 0 ? bytes : 1);
  // A failed allocation leaves no record that nothing could ever remove.
  if (block) TrackAddress(reinterpret_cast<std::uintptr_t>(block), static_cast<int>(bytes), file, line);
  return block;
}

void* AllocateZeroedMemory(size_t count, size_t size, const char* file, int line) {
  if (!FitsRecord(count, size)) return nullptr;
  const size_t bytes = count * size;
  void* block = std::calloc(bytes != 0 ? bytes : 1, 1);
  if (block) TrackAddress(reinterpret_cast<std::uintptr_t>(block), static_cast<int>(bytes), file, line);
  return block;
}

int AllocateMemoryTo(void** pointer, size_t size, const char* file, int line) {
  *pointer = AllocateMemory(1, size, file, line);
  return *pointer ? 1 : 0;
}

void FreeMemory(void* block) {
  if (!block) return;
  UntrackMemory(block);
  std::free(block);
}

void* ReallocateMemory(void* block, size_t count, size_t size, const char* file, int line) {
  if (!FitsRecord(count, size)) return nullptr;
  const size_t bytes = count * size;
  // The old record is found before the move but given up only after a successful one, so a
  // failure leaves the old block accounted for.
  const bool tracking = block && g_MemoryCheck && g_Counters.nBlockCount >= 1;
  TrackRecord* old = tracking ? FindRecord(g_BlockHead, block) : nullptr;
  if (tracking && !old) UntrackMemory(block);  // logs the unknown pointer
  void* moved = std::realloc(block, bytes != 0 ? bytes : 1);
  if (!moved) return nullptr;
  if (old) {
    g_Counters.nBlockBytes -= old->nSize;
    Unlink(old);
    --g_Counters.nBlockCount;
  }
  TrackAddress(reinterpret_cast<std::uintptr_t>(moved), static_cast<int>(bytes), file, line);
  return moved;
}

int ReallocateMemoryTo(void** pointer, size_t size, const char* file, int line) {
  void* moved = ReallocateMemory(*pointer, 1, size, file, line);
  if (!moved) return 0;
  *pointer = moved;
  return 1;
}

void ResetMemoryCount() {
  if (g_MemoryCheck) g_Counters.nBlockCount = 0;
}

void DumpTrackedBlocks() {
  for (TrackRecord* r = g_BlockHead.pNext; r; r = r->pNext)
    WriteErrorLog("[SysMem]File %s line %d size %d\n", r->pFile, r->nLine, r->nSize);
  for (TrackRecord* r = g_SurfaceHead.pNext; r; r = r->pNext)
    WriteErrorLog("[SurfMem]File %s line %d size %d\n", r->pFile, r->nLine, r->nSize);
}

void ReportMemoryLeaks() {
  if (g_MemoryCheck) DumpTrackedBlocks();
}

MemoryTrackerCounters GetMemoryTrackerCounters() { return g_Counters; }

void ClearMemoryTrackerCounters() { g_Counters = MemoryTrackerCounters{}; }

void ResetMemoryTracker() {
  for (TrackRecord* head : {&g_BlockHead, &g_SurfaceHead}) {
    while (head->pNext) Unlink(head->pNext);
  }
  ClearMemoryTrackerCounters();
}
