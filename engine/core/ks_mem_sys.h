// The engine's memory system: four named heaps (Static, Combat, Buffer, Name), each one pool
// carved into blocks with a header and a footer of check words, tracked through a handle
// table and reused through three free lists by size class. Every engine module allocates
// here; the game creates the heaps at start-up, resets Combat and Buffer around each battle
// and destroys all four at shut-down, which lists every block never freed in the error log.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/win_types.h"

enum KsHeapIndex {
  KS_HEAP_STATIC = 0,
  KS_HEAP_COMBAT = 1,
  KS_HEAP_BUFFER = 2,
  KS_HEAP_NAME = 3,
  KS_HEAP_COUNT = 4,
};

// The sizes the game creates its heaps with.
constexpr int KS_STATIC_HEAP_BYTES = 41943040;
constexpr int KS_STATIC_HEAP_HANDLES = 1048576;
constexpr int KS_COMBAT_HEAP_BYTES = 10485760;
constexpr int KS_COMBAT_HEAP_HANDLES = 512000;
constexpr int KS_BUFFER_HEAP_BYTES = 10485760;
constexpr int KS_BUFFER_HEAP_HANDLES = 102400;
constexpr int KS_NAME_HEAP_BYTES = 1048576;
constexpr int KS_NAME_HEAP_HANDLES = 102400;

constexpr DWORD KS_STATIC_HEAP_TAG = 0x11111111;
constexpr DWORD KS_COMBAT_HEAP_TAG = 0x22222222;
constexpr DWORD KS_BUFFER_HEAP_TAG = 0x33333333;
constexpr DWORD KS_NAME_HEAP_TAG = 0x44444444;
constexpr DWORD MEM_MGR_CHECK_H = 0x11122233;
constexpr DWORD MEM_MGR_CHECK_F = 0x33344455;

// Block data addresses are aligned for any type (the heaps serve 64-bit pointers and
// objects); a block header may therefore be preceded by up to 12 bytes of padding.
constexpr int KS_MEM_ALIGN = 16;

// One entry of a heap's handle table.
struct KsMemHandleEntry {
  BYTE* address;     // the block's data; null for an entry that holds no block
  int size;          // the block's data size, a multiple of 4
  BYTE Using;        // 1 while allocated
  DWORD line;        // source line of the request
  const char* file;  // source file of the request
};

// Header and footer around every block's data; the tag lies 8 bytes before the data.
struct KsMemBlockHeader {
  DWORD Handle;
  DWORD tag;
  DWORD memCheck;
};
static_assert(sizeof(KsMemBlockHeader) == 12);
struct KsMemBlockFooter {
  DWORD handle;
  DWORD check;
};
static_assert(sizeof(KsMemBlockFooter) == 8);

// The freed blocks of one size class, as handles in the order they were freed. Each size has
// its own newest-first chain through per-handle links, and a table sorted by size holds each
// size's newest block with the number of its free: a fit is the newest of the sizes in range,
// found by reading that range of the table (never the blocks), and a removal from the middle
// moves nothing.
class KsMemFreeList {
 public:
  KsMemFreeList(int capacity, KsMemHandleEntry*& table);
  ~KsMemFreeList() = default;
  KsMemFreeList(const KsMemFreeList&) = delete;
  KsMemFreeList& operator=(const KsMemFreeList&) = delete;

  void Push(DWORD handle);
  // Takes the newest freed block whose size lies in [size, 2 * size]; -1 when none fits.
  int TakeFit(int size);
  // Removes one handle, keeping the order of the rest; false when it is not in the list.
  bool Remove(DWORD handle);
  bool Contains(DWORD handle) const;
  void Clear();
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }

 private:
  struct Link {
    int older = -1;  // the next older handle of the same size, -1 for none
    int newer = -1;  // the next newer handle of the same size, -1 for none
    int size = -1;   // the block's size when it was freed; -1 while not listed
    DWORD order = 0; // when it was freed: larger is newer
  };
  struct SizeHead {
    int size;
    int newest;   // the newest listed handle of this size
    DWORD order;  // its order
  };
  void Unlink(int handle);
  std::vector<SizeHead>::iterator HeadOf(int size);
  // Numbers the listed blocks again from 1 in the same order, when the numbers run out.
  void Renumber();

  int m_nCapacity;
  KsMemHandleEntry*& m_Table;
  int m_nCount = 0;
  DWORD m_nOrder = 0;             // the order of the newest free so far
  std::vector<SizeHead> m_Heads;  // one per listed size, by size
  std::vector<Link> m_Links;      // by handle, grown as handles come
};

// One heap. Not thread-safe. A full pool or handle table falls back to the process heap
// (reported); such blocks carry no header, are never taken back by a heap, and are released
// when the heap is destroyed.
class KsMemHeap {
 public:
  explicit KsMemHeap(DWORD tag);
  ~KsMemHeap();
  KsMemHeap(const KsMemHeap&) = delete;
  KsMemHeap& operator=(const KsMemHeap&) = delete;

  void Create(int poolBytes, int handles, const char* name);
  void* Alloc(int size, int line, const char* file);
  void Free(void* block);
  void* Realloc(void* block, int size, int line, const char* file);
  void Reset();
  void Destroy();

  // True when the address lies where a block's data of this pool can begin.
  bool Owns(const void* block) const;
  bool IsCreated() const { return m_pPool != nullptr; }
  // True for a block that this heap served from the process heap.
  bool IsFallback(const void* block) const;
  const char* GetName() const { return m_szName; }
  DWORD GetTag() const { return m_Tag; }
  int GetRemaining() const { return m_nRemaining; }
  int GetPoolSize() const { return m_nPoolSize; }
  int GetNextHandle() const { return m_nNextHandle; }
  int GetHandleCapacity() const { return m_nHandleCapacity; }
  int GetFreeCount() const;
  int GetLiveCount() const;
  const BYTE* GetTop() const { return m_pTop; }
  // The table entry of a block of this pool, or null.
  const KsMemHandleEntry* GetEntry(const void* block) const;
  // Which free list holds a handle: 0 small, 1 medium, 2 large, -1 none.
  int FindFreeListOf(DWORD handle) const;

 private:
  KsMemFreeList* ListFor(int size) const;
  void* FallbackAlloc(std::size_t size, bool tracked);
  void ReleaseFallback(void* block);
  void ReleaseFallbacks();

  char m_szName[64] = {};
  DWORD m_Tag;
  int m_nHeaderSize = 12;
  int m_nFooterSize = 8;
  int m_nOverhead = 20;
  int m_nNextHandle = 0;
  int m_nHandleCapacity = 0;
  KsMemHandleEntry* m_Table = nullptr;
  KsMemFreeList* m_pSmallList = nullptr;
  KsMemFreeList* m_pMediumList = nullptr;
  KsMemFreeList* m_pLargeList = nullptr;
  BYTE* m_pPool = nullptr;
  BYTE* m_pTop = nullptr;
  int m_nPoolSize = 0;
  int m_nRemaining = 0;
  // Reset zeroes only what was used since the last reset (the rest is still zero).
  BYTE* m_pHighWater = nullptr;
  int m_nHandleHighWater = 0;
  // Blocks served from the process heap: {address, came from the tracked allocator}.
  struct Fallback {
    void* block;
    std::size_t size;
    bool tracked;
  };
  const Fallback* FindFallback(const void* block) const;
  Fallback* m_pFallbacks = nullptr;
  int m_nFallbackCount = 0;
  int m_nFallbackCapacity = 0;
};

// The four heaps by number (for the statistics overlay and tests).
KsMemHeap& KSMemGetHeap(int heap);

void KSMemCreateHeap(int heap, int poolBytes, int handles, const char* name);
// Under AddressSanitizer: heaps created while this is on keep every pool byte outside a live
// block's data poisoned (check words, padding, freed and unused room), so a write past a
// block is reported as for a block of the process heap. For the fuzz targets; off by default
// (tests read check words directly). No effect in other builds.
void KSMemSetSanitizerGuards(bool on);
// Creates all four heaps with the game's sizes and names (the fuzz targets and benchmarks,
// which start the engine without the shell).
void KSMemCreateDefaultHeaps();
void KSMemSelectHeap(int selection);
void KSMemRestoreHeap();
int KSMemGetSelectedHeap();
void* KSMemAlloc(int size, const char* file, int line);
void* KSMemRealloc(void* block, int size, const char* file, int line);
void KSMemFree(void* block);
void* KSMemAllocStatic(int size, const char* file, int line);
void* KSMemReallocStatic(void* block, int size, const char* file, int line);
void* KSMemAllocBuffer(int size, const char* file, int line);
void* KSMemReallocBuffer(void* block, int size);
void KSMemFreeBuffer(void* block);
void* KSMemAllocName(int size, const char* file, int line);
void* KSMemReallocName(void* block, int size, const char* file, int line);
// Reallocates a block in the heap that holds it (the Static heap for memory of none).
void* KSMemReallocInOwnHeap(void* block, int size, const char* file, int line);
void KSMemResetHeap(int heap);
void KSMemDestroyAllHeaps();
const char* KSMemGetHeapInfo(int heap);
void* KSMemCopy(void* destination, const void* source, int n);
void KSMemSet(void* destination, int value, int n);
char* KSStrCopy(char* destination, const char* source);

// Consistency reports of the heaps: each goes to the error log with the condition text and
// is counted, so tests can see that a check fired. The call then goes on as usual.
int KSMemGetReportCount();
const char* KSMemGetLastReport();
void KSMemClearReports();
