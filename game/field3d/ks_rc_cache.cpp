/*
 * Keeps named entries in a growable array of pointers. Entries are not shifted, so a slot index
 * stays valid until its entry is removed or the cache is cleared. Add takes ownership even when it
 * fails, and FindLeastUsed with Remove serves eviction. Freeing an entry releases its memory and
 * its owned effect only: the engine objects behind dwEngineID or pIDs must be deleted by the user
 * beforehand.
 */
#include "game/field3d/ks_rc_cache.h"

#include <cstring>

#include "base/core/memory_tracker.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/effects/ks_fx_ext.h"

namespace {
constexpr int kFirstSlots = 256;
constexpr int kGrowSlots = 128;
}  // namespace

KsRcCacheEntry* KsRcCache::NewEntry() {
  auto* entry = static_cast<KsRcCacheEntry*>(KSMemAlloc(static_cast<int>(sizeof(KsRcCacheEntry)), __FILE__, __LINE__));
  if (entry) std::memset(entry, 0, sizeof *entry);
  return entry;
}

void KsRcCache::FreeEntry(KsRcCacheEntry* entry) {
  // An effect that the entry merely points to (bEffectOwned not 1) is left alone.
  if (entry->bEffectOwned == 1 && entry->pEffect) {
    UntrackMemory(entry->pEffect);
    delete entry->pEffect;
  }
  if (entry->pIDs) KSMemFree(entry->pIDs);
  KSMemFree(entry);
}

KsRcCacheEntry* KsRcCache::Find(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i] && KSStringCompare(m_ppSlots[i]->szName, name, 1)) return m_ppSlots[i];
  return nullptr;
}

int KsRcCache::Add(KsRcCacheEntry* entry) {
  if (!entry) return -1;
  if (!m_ppSlots) {
    m_ppSlots = static_cast<KsRcCacheEntry**>(
        KSMemAllocStatic(static_cast<int>(kFirstSlots * sizeof(KsRcCacheEntry*)), __FILE__, __LINE__));
    if (!m_ppSlots) {
      FreeEntry(entry);
      return -1;
    }
    std::memset(m_ppSlots, 0, kFirstSlots * sizeof(KsRcCacheEntry*));
    m_nCapacity = kFirstSlots;
    m_nCount = 0;
  }
  // Holes left by Remove are filled first, so the array grows only when each slot below the count
  // is taken.
  for (int i = 0; i < m_nCount; ++i) {
    if (m_ppSlots[i]) continue;
    m_ppSlots[i] = entry;
    return i;
  }
  // Growth comes one slot early: with 256 slots, the entry added at count 255 already enlarges the
  // array to 384. Entries keep their addresses, as only the pointer array may move.
  if (m_nCount + 1 >= m_nCapacity) {
    const int capacity = m_nCapacity + kGrowSlots;
    auto** slots = static_cast<KsRcCacheEntry**>(
        KSMemReallocStatic(m_ppSlots, static_cast<int>(capacity * sizeof(KsRcCacheEntry*)), __FILE__, __LINE__));
    if (!slots) {
      FreeEntry(entry);
      return -1;
    }
    std::memset(slots + m_nCapacity, 0, kGrowSlots * sizeof(KsRcCacheEntry*));
    m_ppSlots = slots;
    m_nCapacity = capacity;
  }
  m_ppSlots[m_nCount] = entry;
  return m_nCount++;
}

void KsRcCache::Remove(KsRcCacheEntry* entry) {
  const int index = entry ? FindIndex(entry) : -1;
  // FindIndex also answers 0 when there is no array, so the slot is checked before anything is
  // freed.
  if (index < 0 || !m_ppSlots || m_ppSlots[index] != entry) return;
  FreeEntry(entry);
  m_ppSlots[index] = nullptr;
  // m_nCount is not lowered while other entries remain, hence the scan for occupied slots.
  if (CountUsed() == 0) {
    KSMemFree(m_ppSlots);
    m_ppSlots = nullptr;
    m_nCount = m_nCapacity = 0;
  }
}

KsRcCacheEntry* KsRcCache::FindLeastUsed() const {
  KsRcCacheEntry* least = nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i] && (!least || m_ppSlots[i]->nUseCount < least->nUseCount)) least = m_ppSlots[i];
  return least;
}

int KsRcCache::CountUsed() const {
  int used = 0;
  for (int i = 0; i < m_nCount; ++i) used += m_ppSlots[i] != nullptr;
  return used;
}

KsRcCacheEntry* KsRcCache::GetAt(int index) const {
  return index >= 0 && index < m_nCount ? m_ppSlots[index] : nullptr;
}

int KsRcCache::FindIndex(const KsRcCacheEntry* entry) const {
  if (!m_ppSlots) return 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i] == entry) return i;
  return -1;
}

void KsRcCache::Clear() {
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i]) FreeEntry(m_ppSlots[i]);
  if (m_ppSlots) KSMemFree(m_ppSlots);
  m_ppSlots = nullptr;
  m_nCount = m_nCapacity = 0;
}
