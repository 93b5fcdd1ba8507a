// The engine's named heaps: pools carved into checked blocks, free lists by size class,
// the Static/Combat selection switch, reset and the leak report.
#include "engine/core/ks_mem_sys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/core/address_sanitizer.h"
#include "engine/core/ks_base_link.h"

namespace {

// With the sanitizer guards on, every pool byte outside a live block's data is poisoned, so
// that AddressSanitizer sees a write past a block as it would for a block of its own.
bool g_bKsMemGuards = false;

void PoisonPool(const void* p, std::size_t n) {
  if (g_bKsMemGuards && n) SanitizerPoison(p, n);
}

void UnpoisonPool(const void* p, std::size_t n) {
  if (g_bKsMemGuards && n) SanitizerUnpoison(p, n);
}

// The heap's own reads and writes of its check words, with the words opened for them only.
void GuardedCopy(void* to, const void* from, std::size_t n, const void* poolBytes) {
  // poolBytes names whichever of the two ends lies in the pool. Those bytes are closed again after
  // the copy, so this suits check words only, not the data of a live block.
  UnpoisonPool(poolBytes, n);
  std::memcpy(to, from, n);
  PoisonPool(poolBytes, n);
}

const char kMemSysFile[] = "KsMemSys";

int g_nKsMemReports = 0;
char g_szKsMemLastReport[128] = {};

// Records the failure and returns. Every caller must therefore choose for itself whether to go on
// or leave. The kept text is cut to 127 characters, while the log gets the whole condition.
void KsMemReport(const char* condition, int line) {
  ++g_nKsMemReports;
  std::snprintf(g_szKsMemLastReport, sizeof g_szKsMemLastReport, "%s", condition);
  KSBaseErrorLog("Assertion failed: %s, file %s, line %d", condition, kMemSysFile, line);
}
// A macro, so that __LINE__ is the line of the check that failed and not one inside the function.
#define KS_MEM_REPORT(cond) KsMemReport(cond, __LINE__)

// The caller must first know that the address belongs to the pool (see Owns), because the 12 bytes
// before it are read without a check.
KsMemBlockHeader ReadHeader(const BYTE* data) {
  KsMemBlockHeader header;
  GuardedCopy(&header, data - sizeof header, sizeof header, data - sizeof header);
  return header;
}

void WriteHeader(BYTE* data, const KsMemBlockHeader& header) {
  GuardedCopy(data - sizeof header, &header, sizeof header, data - sizeof header);
}

// size must be the size in the block's table entry, not the size once requested: a request for 30
// bytes has its footer at data + 32 or further on.
KsMemBlockFooter ReadFooter(const BYTE* data, int size) {
  KsMemBlockFooter footer;
  GuardedCopy(&footer, data + size, sizeof footer, data + size);
  return footer;
}

void WriteFooter(BYTE* data, int size, const KsMemBlockFooter& footer) {
  GuardedCopy(data + size, &footer, sizeof footer, data + size);
}

// The header's three words lie at data - 12 (Handle), data - 8 (tag) and data - 4 (memCheck), so
// the tag can be read without the rest.
DWORD TagAt(const void* block) {
  DWORD tag;
  GuardedCopy(&tag, static_cast<const BYTE*>(block) - 8, sizeof tag, static_cast<const BYTE*>(block) - 8);
  return tag;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KsMemFreeList

KsMemFreeList::KsMemFreeList(int capacity, KsMemHandleEntry*& table) : m_nCapacity(capacity), m_Table(table) {}

// Gives the first size not below the one asked for. This one search finds an exact size, the place
// to insert a new one and the start of a range; callers must compare the result with end() or the
// size.
std::vector<KsMemFreeList::SizeHead>::iterator KsMemFreeList::HeadOf(int size) {
  return std::lower_bound(m_Heads.begin(), m_Heads.end(), size,
                          [](const SizeHead& head, int value) { return head.size < value; });
}

// Runs before the counter would wrap to 0, which would make the next block freed look like the
// oldest. The numbers are packed without changing their order: 5, 90 and 4000000000 become 1, 2
// and 3. Each head then takes the new number of its newest block.
void KsMemFreeList::Renumber() {
  std::vector<std::pair<DWORD, int>> listed;  // order, handle
  listed.reserve(static_cast<std::size_t>(m_nCount));
  for (const SizeHead& head : m_Heads)
    for (int h = head.newest; h >= 0; h = m_Links[static_cast<std::size_t>(h)].older)
      listed.emplace_back(m_Links[static_cast<std::size_t>(h)].order, h);
  std::sort(listed.begin(), listed.end());
  m_nOrder = 0;
  for (const auto& [order, h] : listed) m_Links[static_cast<std::size_t>(h)].order = ++m_nOrder;
  for (SizeHead& head : m_Heads) head.order = m_Links[static_cast<std::size_t>(head.newest)].order;
}

void KsMemFreeList::Push(DWORD handle) {
  // The capacity grows in the steps the list always took.
  if (m_nCount + 1 >= m_nCapacity) m_nCapacity += 1024;
  // Growth at least doubles, so rising handles do not cause a resize each time. New links start
  // with size -1, which means not listed. This must come before the reference to the link is
  // taken, as a resize moves the links.
  if (handle >= m_Links.size()) m_Links.resize(std::max<std::size_t>(handle + 1, m_Links.size() * 2));
  // A link with a size is already in a chain, and listing it again would tie the chain into a
  // loop. The second push is reported and dropped.
  if (m_Links[handle].size >= 0) {
    KS_MEM_REPORT("0");
    return;
  }
  if (m_nOrder == 0xFFFFFFFFu) Renumber();
  // The size is copied into the link, so that later unlinking finds the right head without reading
  // the handle table.
  const int size = m_Table[handle].size;
  Link& link = m_Links[handle];
  link = Link{-1, -1, size, ++m_nOrder};
  const auto head = HeadOf(size);
  if (head != m_Heads.end() && head->size == size) {
    // With handle 3 listed at 32 bytes, pushing handle 7 of the same size gives 7 the older link
    // 3, gives 3 the newer link 7 and makes 7 the head.
    link.older = head->newest;
    m_Links[static_cast<std::size_t>(head->newest)].newer = static_cast<int>(handle);
    head->newest = static_cast<int>(handle);
    head->order = link.order;
  } else {
    // HeadOf gave the first larger size or the end, so inserting here keeps the table sorted, as
    // its binary search requires.
    m_Heads.insert(head, SizeHead{size, static_cast<int>(handle), link.order});
  }
  ++m_nCount;
}

// The handle must be listed. Both neighbours are joined around it, and the head table changes only
// when the handle was the newest of its size.
void KsMemFreeList::Unlink(int handle) {
  Link& link = m_Links[static_cast<std::size_t>(handle)];
  if (link.older >= 0) m_Links[static_cast<std::size_t>(link.older)].newer = link.newer;
  if (link.newer >= 0) {
    m_Links[static_cast<std::size_t>(link.newer)].older = link.older;
  } else {
    // The newest of its size: the next older one heads the size, or the size goes.
    const auto head = HeadOf(link.size);
    if (link.older >= 0) {
      head->newest = link.older;
      head->order = m_Links[static_cast<std::size_t>(link.older)].order;
    } else {
      m_Heads.erase(head);
    }
  }
  // Comes last, since the steps above still need the link's neighbours and size. The blank link
  // also marks the handle as not listed, which Contains and Push test.
  link = Link{};
  --m_nCount;
}

int KsMemFreeList::TakeFit(int size) {
  // Doubled in 64 bits, because a size above 1073741823 would overflow an int. For a request of 32
  // with heads 32 (order 4), 48 (order 9) and 60 (order 6), the newest block of 48 bytes is taken:
  // recency decides, not the closest size.
  const long long most = 2LL * size;
  const SizeHead* best = nullptr;
  for (auto head = HeadOf(size); head != m_Heads.end() && head->size <= most; ++head)
    if (!best || head->order > best->order) best = &*head;
  if (!best) return -1;
  // A listed block that is in use is reported by Alloc, which looks at its entry next.
  const int h = best->newest;
  // The handle was copied out first because best points into the head table, and Unlink may erase
  // that very entry.
  Unlink(h);
  return h;
}

bool KsMemFreeList::Contains(DWORD handle) const { return handle < m_Links.size() && m_Links[handle].size >= 0; }

bool KsMemFreeList::Remove(DWORD handle) {
  if (!Contains(handle)) return false;
  Unlink(static_cast<int>(handle));
  return true;
}

// Follows the chains instead of sweeping all links, so the cost depends on the blocks listed. It
// never reads the handle table, which Reset has already zeroed by the time it calls this.
void KsMemFreeList::Clear() {
  for (const SizeHead& head : m_Heads) {
    for (int h = head.newest; h >= 0;) {
      // Read before the link is blanked, or the rest of the chain would be lost.
      const int older = m_Links[static_cast<std::size_t>(h)].older;
      m_Links[static_cast<std::size_t>(h)] = Link{};
      h = older;
    }
  }
  m_Heads.clear();
  m_nCount = 0;
  m_nOrder = 0;
}

// ---------------------------------------------------------------------------------------
// KsMemHeap

KsMemHeap::KsMemHeap(DWORD tag) : m_Tag(tag) {}

KsMemHeap::~KsMemHeap() { Destroy(); }

void KsMemHeap::Create(int poolBytes, int handles, const char* name) {
  // A refused call leaves the heap without a pool, and Alloc then serves requests from the process
  // heap.
  if (poolBytes < 1 || handles <= 0) return;
  if (name) std::snprintf(m_szName, sizeof m_szName, "%s", name);
  m_nPoolSize = poolBytes;
  m_nHandleCapacity = handles;
  // Both come cleared from the allocator, so the first reset has nothing to clear.
  m_pPool = static_cast<BYTE*>(KSBaseAllocateZeroed(static_cast<std::size_t>(poolBytes), kMemSysFile, __LINE__));
  m_Table = static_cast<KsMemHandleEntry*>(
      KSBaseAllocateZeroed(static_cast<std::size_t>(handles) * sizeof(KsMemHandleEntry), kMemSysFile, __LINE__));
  // The pool and the table are useful only together. If either is missing, the heap returns to its
  // state without a pool, so the tests of m_pPool elsewhere also vouch for the table and the
  // lists.
  if (!m_pPool || !m_Table) {
    KSBaseFree(m_pPool);
    KSBaseFree(m_Table);
    m_pPool = nullptr;
    m_Table = nullptr;
    m_nPoolSize = 0;
    m_nHandleCapacity = 0;
    KS_MEM_REPORT("0");
    return;
  }
  m_pSmallList = new KsMemFreeList(102400, m_Table);
  m_pMediumList = new KsMemFreeList(10240, m_Table);
  m_pLargeList = new KsMemFreeList(10240, m_Table);
  // Must be set before Reset, which clears the range from the pool's start to this mark; here that
  // range is empty.
  m_pHighWater = m_pPool;
  m_nHandleHighWater = 0;
  // Closes the whole pool, as Reset closes only the part below the high-water mark.
  PoisonPool(m_pPool, static_cast<std::size_t>(m_nPoolSize));
  Reset();
}

// Sizes arrive rounded to 4, so the classes hold 4 to 12, 16 to 60, and 64 upwards. Alloc looks in
// one class only: a request for 12 never takes a block of 16, although that is within twice its
// size.
KsMemFreeList* KsMemHeap::ListFor(int size) const {
  if (size < 16) return m_pSmallList;
  if (size < 64) return m_pMediumList;
  return m_pLargeList;
}

bool KsMemHeap::Owns(const void* block) const {
  if (!m_pPool || !block) return false;
  const BYTE* p = static_cast<const BYTE*>(block);
  // The first header fills the pool's first 12 bytes at least, so no data starts before them.
  // Passing means that a header can be read inside the pool, not that a block starts here: an
  // aligned address within a block's data passes too.
  return p >= m_pPool + m_nHeaderSize && p < m_pTop &&
         (reinterpret_cast<UINT_PTR>(p) % 4) == 0;
}

const KsMemHandleEntry* KsMemHeap::GetEntry(const void* block) const {
  if (!Owns(block)) return nullptr;
  DWORD handle = ReadHeader(static_cast<const BYTE*>(block)).Handle;
  // For an address inside a block, the supposed header is ordinary data. The range test guards the
  // table lookup, and the address comparison then rejects anything but the start of a block.
  if (handle >= static_cast<DWORD>(m_nHandleCapacity) || m_Table[handle].address != block) return nullptr;
  return &m_Table[handle];
}

int KsMemHeap::FindFreeListOf(DWORD handle) const {
  const KsMemFreeList* lists[3] = {m_pSmallList, m_pMediumList, m_pLargeList};
  for (int i = 0; i < 3; ++i)
    if (lists[i] && lists[i]->Contains(handle)) return i;
  return -1;
}

int KsMemHeap::GetFreeCount() const {
  if (!m_pSmallList) return 0;
  return m_pSmallList->GetCount() + m_pMediumList->GetCount() + m_pLargeList->GetCount();
}

// Each handle below the next one is either in use or on a free list, so 10 handed out with 3
// listed leaves 7 live. Once the table has run out the count is not known, and the result is -1.
int KsMemHeap::GetLiveCount() const { return m_nNextHandle < 0 ? -1 : m_nNextHandle - GetFreeCount(); }

// tracked selects the allocator and is stored with the block, because the release must go to the
// same one.
void* KsMemHeap::FallbackAlloc(std::size_t size, bool tracked) {
  void* block = tracked ? KSBaseAllocate(size, kMemSysFile, __LINE__) : std::malloc(size);
  if (!block) return nullptr;
  if (m_nFallbackCount == m_nFallbackCapacity) {
    int capacity = m_nFallbackCapacity ? m_nFallbackCapacity * 2 : 64;
    auto* grown = static_cast<Fallback*>(std::realloc(m_pFallbacks, capacity * sizeof(Fallback)));
    // A block without a record could be neither moved nor released later, so it is given back and
    // the request fails.
    if (!grown) {
      if (tracked) KSBaseFree(block);
      else std::free(block);
      return nullptr;
    }
    m_pFallbacks = grown;
    m_nFallbackCapacity = capacity;
  }
  m_pFallbacks[m_nFallbackCount++] = Fallback{block, size, tracked};
  return block;
}

const KsMemHeap::Fallback* KsMemHeap::FindFallback(const void* block) const {
  for (int i = 0; i < m_nFallbackCount; ++i)
    if (m_pFallbacks[i].block == block) return &m_pFallbacks[i];
  return nullptr;
}

bool KsMemHeap::IsFallback(const void* block) const { return FindFallback(block) != nullptr; }

void KsMemHeap::ReleaseFallback(void* block) {
  for (int i = 0; i < m_nFallbackCount; ++i) {
    if (m_pFallbacks[i].block != block) continue;
    if (m_pFallbacks[i].tracked) KSBaseFree(block);
    else std::free(block);
    // The last record fills the gap, so the order of the records is not kept.
    m_pFallbacks[i] = m_pFallbacks[--m_nFallbackCount];
    return;
  }
}

void KsMemHeap::ReleaseFallbacks() {
  for (int i = 0; i < m_nFallbackCount; ++i) {
    if (m_pFallbacks[i].tracked) KSBaseFree(m_pFallbacks[i].block);
    else std::free(m_pFallbacks[i].block);
  }
  std::free(m_pFallbacks);
  m_pFallbacks = nullptr;
  m_nFallbackCount = 0;
  m_nFallbackCapacity = 0;
}

void* KsMemHeap::Alloc(int size, int line, const char* file) {
  // Without a pool, the size is passed on unrounded and comes from the tracked allocator. The two
  // fallbacks below use malloc and the rounded size.
  if (!m_pPool) return size < 1 ? nullptr : FallbackAlloc(static_cast<std::size_t>(size), true);
  if (size < 1) return nullptr;
  // Sizes near the top of the int range must not wrap: the room test is done in 64 bits,
  // and such a request, which never fits a pool, goes to the process heap like any other.
  const long long wanted = (static_cast<long long>(size) + 3) & ~3LL;

  // Padding that puts the new block's data on the alignment boundary.
  UINT_PTR dataAt = reinterpret_cast<UINT_PTR>(m_pTop) + m_nHeaderSize;
  // Example with a pool starting on a multiple of 16: the first data would fall at offset 12, so
  // pad is 4 and it moves to 16. A 32-byte block then ends at 56 with its footer; the next data
  // would fall at 68, so pad is 12 and it moves to 80.
  int pad = static_cast<int>((KS_MEM_ALIGN - dataAt % KS_MEM_ALIGN) % KS_MEM_ALIGN);
  if (m_nRemaining < wanted + m_nOverhead + pad) {
    KS_MEM_REPORT("0");
    return FallbackAlloc(static_cast<std::size_t>(wanted), false);
  }
  // The table has run out. This state lasts until Reset or Destroy, as Free gives room back only
  // while the next handle is above 0.
  if (m_nNextHandle < 0) {
    KS_MEM_REPORT("0");
    return FallbackAlloc(static_cast<std::size_t>(wanted), false);
  }
  const int rounded = static_cast<int>(wanted);

  // A reused block keeps its handle, address and full size, so a request for 32 may hold a block
  // of 60. The top of the pool and the remaining room do not change.
  int handle = ListFor(rounded)->TakeFit(rounded);
  bool reused = handle >= 0;
  if (!reused) {
    handle = m_nNextHandle;
    KsMemHandleEntry& entry = m_Table[handle];
    entry.address = m_pTop + pad + m_nHeaderSize;
    entry.size = rounded;
    m_pTop += pad + rounded + m_nOverhead;
    m_nRemaining -= pad + rounded + m_nOverhead;
    // The top can sink again when blocks are freed, but the bytes above it stay written. The mark
    // remembers how far Reset has to clear.
    if (m_pTop > m_pHighWater) m_pHighWater = m_pTop;
    int next = handle + 1;
    while (next < m_nHandleCapacity && m_Table[next].address) ++next;
    // The current block still gets the last entry and is valid; only later requests fall back.
    // With 4 entries, handle 3 succeeds and the next handle becomes -1.
    if (next >= m_nHandleCapacity) {
      m_nNextHandle = -1;
      KS_MEM_REPORT("0");
    } else {
      m_nNextHandle = next;
    }
    if (handle + 1 > m_nHandleHighWater) m_nHandleHighWater = handle + 1;
  }

  KsMemHandleEntry& entry = m_Table[handle];
  if (entry.Using) KS_MEM_REPORT("m_Table[handle].Using == false");
  entry.Using = 1;
  entry.line = static_cast<DWORD>(line);
  // Only the pointer is kept, so the text must live until Destroy has listed the unfreed blocks.
  entry.file = file;

  BYTE* data = entry.address;
  if (!reused) {
    WriteHeader(data, KsMemBlockHeader{static_cast<DWORD>(handle), m_Tag, MEM_MGR_CHECK_H});
    WriteFooter(data, entry.size, KsMemBlockFooter{static_cast<DWORD>(handle), MEM_MGR_CHECK_F});
  } else {
    // Handle and check words were left in place when the block was freed, so a change now shows
    // that something wrote over them meanwhile. Only the tag is written again. A mismatch is
    // reported, and the block is handed out all the same.
    KsMemBlockHeader header = ReadHeader(data);
    header.tag = m_Tag;
    WriteHeader(data, header);
    if (header.Handle != static_cast<DWORD>(handle)) KS_MEM_REPORT("header->Handle == handle");
    if (header.memCheck != MEM_MGR_CHECK_H) KS_MEM_REPORT("header->memCheck == MEM_MGR_CHECK_H");
    KsMemBlockFooter footer = ReadFooter(data, entry.size);
    if (footer.handle != static_cast<DWORD>(handle)) KS_MEM_REPORT("0");
    if (footer.check != MEM_MGR_CHECK_F) KS_MEM_REPORT("0");
  }
  // Opened last and for the whole entry size, which can exceed the request. The contents are not
  // cleared: a reused block, or one carved from returned room, can hold old bytes.
  UnpoisonPool(data, static_cast<std::size_t>(entry.size));
  return data;
}

void KsMemHeap::Free(void* block) {
  if (!m_pPool) return;
  // Only memory of this pool is looked at: a foreign block (the process-heap fallback or
  // another heap's) is reported and left alone, without reading outside its own bytes.
  if (!Owns(block)) {
    KS_MEM_REPORT("0");
    return;
  }
  BYTE* data = static_cast<BYTE*>(block);
  KsMemBlockHeader header = ReadHeader(data);
  // Tested before the handle is used, since a damaged header makes the handle meaningless too.
  if (header.memCheck != MEM_MGR_CHECK_H) {
    KS_MEM_REPORT("0");
    return;
  }
  // A damaged handle, an address inside a block, or a second free of the same block would
  // otherwise write outside the table or put a handle on a free list twice.
  DWORD handle = header.Handle;
  if (handle >= static_cast<DWORD>(m_nHandleCapacity) || m_Table[handle].address != data ||
      !m_Table[handle].Using) {
    KS_MEM_REPORT("0");
    return;
  }
  m_Table[handle].Using = 0;
  PoisonPool(data, static_cast<std::size_t>(m_Table[handle].size));
  // Comes before the loop below, which expects each free block at the top to be on its list, this
  // one included.
  ListFor(m_Table[handle].size)->Push(handle);

  // Blocks freed at the top go back to the pool.
  while (m_nNextHandle > 0 && !m_Table[m_nNextHandle - 1].Using) {
    // With blocks 0, 1 and 2 and block 1 freed earlier, freeing 2 removes 2 and then 1 from their
    // lists. The next handle becomes 1, and the top moves to the end of block 0's footer.
    int top = m_nNextHandle - 1;
    KsMemHandleEntry& entry = m_Table[top];
    if (!ListFor(entry.size)->Remove(static_cast<DWORD>(top))) KS_MEM_REPORT("0");
    // Cleared only after its size has chosen the list. A blank address makes the entry free for
    // Alloc to use again.
    entry = KsMemHandleEntry{};
    m_nNextHandle = top;
    if (top == 0) {
      m_pTop = m_pPool;
    } else {
      const KsMemHandleEntry& below = m_Table[top - 1];
      m_pTop = below.address + below.size + m_nFooterSize;
    }
    // Worked out from the new top, so the padding before the returned blocks comes back without
    // having been recorded.
    m_nRemaining = m_nPoolSize - static_cast<int>(m_pTop - m_pPool);
  }
  if (m_nNextHandle != 0 && m_nNextHandle == GetFreeCount()) Reset();
}

// A non-null block is always moved, even to shrink, so the pool needs room for both copies at
// once. If the new block cannot be had, or size is below 1, the result is null and the old block
// stays valid.
void* KsMemHeap::Realloc(void* block, int size, int line, const char* file) {
  if (!block) return Alloc(size, line, file);
  if (!Owns(block)) {
    // A block this heap served from the process heap (before its pool existed, or when the
    // pool or the handle table ran out) moves like any other: it is no pool block, so its
    // size comes from the fallback record instead of a header.
    const Fallback* fallback = FindFallback(block);
    if (!fallback) {
      KS_MEM_REPORT("0");
      return nullptr;
    }
    // Copied before Alloc, which may itself add a fallback record and move the array this pointer
    // looks into.
    const std::size_t oldSize = fallback->size;
    void* fresh = Alloc(size, line, file);
    if (!fresh) return nullptr;
    const std::size_t keep = static_cast<std::size_t>(size);
    std::memcpy(fresh, block, keep < oldSize ? keep : oldSize);
    ReleaseFallback(block);
    return fresh;
  }
  BYTE* data = static_cast<BYTE*>(block);
  KsMemBlockHeader header = ReadHeader(data);
  if (header.memCheck != MEM_MGR_CHECK_H) {
    KS_MEM_REPORT("0");
    return nullptr;
  }
  DWORD handle = header.Handle;
  if (handle >= static_cast<DWORD>(m_nHandleCapacity) || m_Table[handle].address != data) {
    KS_MEM_REPORT("0");
    return nullptr;
  }
  // The table's rounded size, so the copy may include bytes beyond the original request but never
  // reaches the footer.
  int oldSize = m_Table[handle].size;
  void* fresh = Alloc(size, line, file);
  if (!fresh) return nullptr;
  std::memcpy(fresh, data, static_cast<std::size_t>(size < oldSize ? size : oldSize));
  Free(block);
  return fresh;
}

// Makes every pool block invalid, in use or not. Blocks still in use give a single report, however
// many there are. Blocks from the process heap stay valid.
void KsMemHeap::Reset() {
  if (!m_pPool) return;
  // A next handle of -1 means that all entries were handed out, so the whole table is searched.
  int used = m_nNextHandle < 0 ? m_nHandleCapacity : m_nNextHandle;
  for (int i = 0; i < used; ++i) {
    if (m_Table[i].Using) {
      KS_MEM_REPORT("0");
      break;
    }
  }
  std::memset(m_Table, 0, static_cast<std::size_t>(m_nHandleHighWater) * sizeof(KsMemHandleEntry));
  // The range must be opened before it is cleared, or AddressSanitizer would report the heap's own
  // write.
  UnpoisonPool(m_pPool, static_cast<std::size_t>(m_pHighWater - m_pPool));
  std::memset(m_pPool, 0, static_cast<std::size_t>(m_pHighWater - m_pPool));
  PoisonPool(m_pPool, static_cast<std::size_t>(m_pHighWater - m_pPool));
  m_nHandleHighWater = 0;
  m_nNextHandle = 0;
  m_nRemaining = m_nPoolSize;
  m_pTop = m_pPool;
  m_pHighWater = m_pPool;
  // The old handles now stand for blank entries; left on a list, they would be handed out with a
  // null address.
  m_pSmallList->Clear();
  m_pMediumList->Clear();
  m_pLargeList->Clear();
}

// Can be called again, or on a heap never created, since it leaves null pointers and zero counts
// behind. The name and tag stay, so Create can follow.
void KsMemHeap::Destroy() {
  if (m_pPool) {
    int used = m_nNextHandle < 0 ? m_nHandleCapacity : m_nNextHandle;
    for (int i = 0; i < used; ++i) {
      const KsMemHandleEntry& entry = m_Table[i];
      if (entry.Using)
        KSBaseErrorLog("%s: File %s line %d size %d\n", m_szName, entry.file ? entry.file : "",
                       static_cast<int>(entry.line), entry.size);
    }
    // The memory goes back to the general allocator, whose next user must not find it poisoned.
    UnpoisonPool(m_pPool, static_cast<std::size_t>(m_nPoolSize));
    KSBaseFree(m_pPool);
    KSBaseFree(m_Table);
    delete m_pSmallList;
    delete m_pMediumList;
    delete m_pLargeList;
  }
  m_pPool = nullptr;
  m_Table = nullptr;
  m_pSmallList = m_pMediumList = m_pLargeList = nullptr;
  m_pTop = m_pHighWater = nullptr;
  m_nPoolSize = m_nRemaining = m_nNextHandle = m_nHandleCapacity = m_nHandleHighWater = 0;
  // Outside the test for a pool, because a heap without one can still have served blocks from the
  // process heap.
  ReleaseFallbacks();
}

// ---------------------------------------------------------------------------------------
// The four heaps and the selection switch

namespace {

KsMemHeap g_KsStaticHeap(KS_STATIC_HEAP_TAG);
KsMemHeap g_KsCombatHeap(KS_COMBAT_HEAP_TAG);
KsMemHeap g_KsBufferHeap(KS_BUFFER_HEAP_TAG);
KsMemHeap g_KsNameHeap(KS_NAME_HEAP_TAG);
// Indexed by KsHeapIndex, so the order here must match that enum.
KsMemHeap* const g_pKsHeaps[KS_HEAP_COUNT] = {&g_KsStaticHeap, &g_KsCombatHeap, &g_KsBufferHeap,
                                              &g_KsNameHeap};

int g_nKsHeapSelection = 0;
int g_nKsHeapSaved = 0;
char g_szKsHeapInfo[256] = {};

// Only 1 selects Combat; every other selection means Static.
KsMemHeap& SelectedHeap() { return g_nKsHeapSelection == 1 ? g_KsCombatHeap : g_KsStaticHeap; }

// The heap whose pool holds the block, or null for memory no heap gave out.
KsMemHeap* OwnerOf(const void* block) {
  for (KsMemHeap* heap : g_pKsHeaps)
    if (heap->Owns(block)) return heap;
  return nullptr;
}

void CheckTag(const void* block, DWORD tag) {
  if (!block) return;
  KsMemHeap* owner = OwnerOf(block);
  // The owner is looked up first because the tag may be read only inside a pool. A failure is only
  // reported, and the caller's reallocation goes ahead and makes its own checks.
  if (!owner || TagAt(block) != tag) KS_MEM_REPORT("0");
}

}  // namespace

// A number out of range gives the Static heap, so the reference is always valid.
KsMemHeap& KSMemGetHeap(int heap) { return *g_pKsHeaps[heap >= 0 && heap < KS_HEAP_COUNT ? heap : 0]; }

void KSMemCreateHeap(int heap, int poolBytes, int handles, const char* name) {
  if (heap < 0 || heap >= KS_HEAP_COUNT) return;
  g_pKsHeaps[heap]->Create(poolBytes, handles, name);
}

void KSMemSetSanitizerGuards(bool on) { g_bKsMemGuards = on; }

void KSMemCreateDefaultHeaps() {
  KSMemCreateHeap(KS_HEAP_STATIC, KS_STATIC_HEAP_BYTES, KS_STATIC_HEAP_HANDLES, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, KS_COMBAT_HEAP_BYTES, KS_COMBAT_HEAP_HANDLES, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, KS_BUFFER_HEAP_BYTES, KS_BUFFER_HEAP_HANDLES, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, KS_NAME_HEAP_BYTES, KS_NAME_HEAP_HANDLES, "Name Heap");
}

// 4 is no heap but a request to switch to Static and remember the present selection for
// KSMemRestoreHeap. Only one is remembered: selecting 1 and then 4 restores to 1, but a second 4
// in between replaces it with 0.
void KSMemSelectHeap(int selection) {
  if (selection == 4) {
    g_nKsHeapSaved = g_nKsHeapSelection;
    g_nKsHeapSelection = 0;
  } else {
    g_nKsHeapSelection = selection;
  }
}

// Without a remembered selection this returns to Static, even after a plain selection of Combat.
void KSMemRestoreHeap() {
  if (g_nKsHeapSaved != 0) {
    g_nKsHeapSelection = g_nKsHeapSaved;
    g_nKsHeapSaved = 0;
  } else {
    g_nKsHeapSelection = 0;
  }
}

int KSMemGetSelectedHeap() { return g_nKsHeapSelection; }

void* KSMemAlloc(int size, const char* file, int line) { return SelectedHeap().Alloc(size, line, file); }

void* KSMemRealloc(void* block, int size, const char* file, int line) {
  // Uses the selected heap, not the block's owner: a block from another heap is reported there,
  // and the result is null.
  return SelectedHeap().Realloc(block, size, line, file);
}

// The owner is found by address, so the selection may have changed since the allocation. A block
// from the process heap has no owner here; it is reported and kept until its heap is destroyed.
void KSMemFree(void* block) {
  if (!block) return;
  KsMemHeap* owner = OwnerOf(block);
  if (!owner || TagAt(block) != owner->GetTag()) {
    KS_MEM_REPORT("0");
    return;
  }
  owner->Free(block);
}

void* KSMemAllocStatic(int size, const char* file, int line) { return g_KsStaticHeap.Alloc(size, line, file); }

void* KSMemReallocStatic(void* block, int size, const char* file, int line) {
  CheckTag(block, KS_STATIC_HEAP_TAG);
  return g_KsStaticHeap.Realloc(block, size, line, file);
}

void* KSMemAllocBuffer(int size, const char* file, int line) { return g_KsBufferHeap.Alloc(size, line, file); }

void* KSMemReallocBuffer(void* block, int size) {
  CheckTag(block, KS_BUFFER_HEAP_TAG);
  return g_KsBufferHeap.Realloc(block, size, 0, nullptr);
}

void KSMemFreeBuffer(void* block) { KSMemFree(block); }

void* KSMemAllocName(int size, const char* file, int line) { return g_KsNameHeap.Alloc(size, line, file); }

void* KSMemReallocName(void* block, int size, const char* file, int line) {
  CheckTag(block, KS_NAME_HEAP_TAG);
  return g_KsNameHeap.Realloc(block, size, line, file);
}

void* KSMemReallocInOwnHeap(void* block, int size, const char* file, int line) {
  KsMemHeap* owner = OwnerOf(block);
  // A block a heap served from the process heap moves in that heap too, not in Static,
  // which does not know it.
  for (int i = 0; i < KS_HEAP_COUNT && !owner && block; ++i)
    if (g_pKsHeaps[i]->IsFallback(block)) owner = g_pKsHeaps[i];
  // With a null block no owner is found, and Static allocates a new one. A block that no heap
  // knows also goes to Static, which reports it and returns null.
  return (owner ? *owner : g_KsStaticHeap).Realloc(block, size, line, file);
}

void KSMemResetHeap(int heap) {
  if (heap < 0 || heap >= KS_HEAP_COUNT) return;
  g_pKsHeaps[heap]->Reset();
}

void KSMemDestroyAllHeaps() {
  for (KsMemHeap* heap : g_pKsHeaps) heap->Destroy();
}

// The text is in one shared buffer that the next valid call overwrites; a bad number returns
// whatever it last held. With 10 handles given out and 3 of them free, it reads FH=10, US=7 ES=3.
const char* KSMemGetHeapInfo(int heap) {
  if (heap < 0 || heap >= KS_HEAP_COUNT) return g_szKsHeapInfo;
  const KsMemHeap& h = *g_pKsHeaps[heap];
  int free = h.GetFreeCount();
  std::snprintf(g_szKsHeapInfo, sizeof g_szKsHeapInfo, "%s LM=%d, FH=%d, US=%d ES=%d", h.GetName(),
                h.GetRemaining(), h.GetNextHandle(), h.GetNextHandle() - free, free);
  return g_szKsHeapInfo;
}

// For n of 0 or less the result is null, not the destination. The two ranges must not overlap, as
// memcpy requires.
void* KSMemCopy(void* destination, const void* source, int n) {
  if (n <= 0) return nullptr;
  std::memcpy(destination, source, static_cast<std::size_t>(n));
  return destination;
}

void KSMemSet(void* destination, int value, int n) {
  if (n > 0) std::memset(destination, value, static_cast<std::size_t>(n));
}

char* KSStrCopy(char* destination, const char* source) { return std::strcpy(destination, source); }

int KSMemGetReportCount() { return g_nKsMemReports; }
const char* KSMemGetLastReport() { return g_szKsMemLastReport; }
void KSMemClearReports() {
  g_nKsMemReports = 0;
  g_szKsMemLastReport[0] = 0;
}
