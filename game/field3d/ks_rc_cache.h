// KsRcCache: a slot array of named engine resources (entries made by their users, looked up by
// name without regard to ASCII case). The general menu keeps its picture sprites in one; the
// field's resource manager keeps loaded characters, models, effects and scenes in others and
// evicts by use count (FindLeastUsed, Remove).
#pragma once

#include "engine/core/ks_handle.h"

class KsFXExt;

// One cached resource: a zero-filled block of the engine's allocator (KSMemAlloc), owned by the
// cache once added. Users fill the fields they need and leave the rest zero.
struct KsRcCacheEntry {
  int nUseCount;             // raised on every use; eviction takes the smallest
  DWORD bMastersHandedOut;   // a scene's master objects were handed out without copying
  KsID dwEngineID;           // the cached master object, character or sprite
  char szName[260];          // the lookup key, NUL-terminated
  KsFXExt* pEffect;          // a cached effect, or null
  DWORD bEffectOwned;        // 1: clearing the cache destroys pEffect
  BYTE bCamera;              // a model entry that holds a camera
  KsID* pIDs;                // engine-heap array of a cached scene's object IDs
  DWORD dwIDCount;
};

// Slots below the count may be empty (null) after a removal; Add fills the first of them.
// Clearing (or destroying) frees every entry, its owned effect and its ID array. Main thread only.
class KsRcCache {
 public:
  KsRcCache() = default;
  ~KsRcCache() { Clear(); }
  KsRcCache(const KsRcCache&) = delete;
  KsRcCache& operator=(const KsRcCache&) = delete;

  // A new zero-filled entry (engine allocator) that Add takes over; null when memory runs out.
  static KsRcCacheEntry* NewEntry();

  // The entry whose name equals the name without regard to ASCII case, or null.
  KsRcCacheEntry* Find(const char* name) const;
  // Stores the entry in the first empty slot below the count, else appends it (256 slots at
  // first, growing by 128); returns its slot index, or -1 when the array cannot grow (the
  // entry is then freed).
  int Add(KsRcCacheEntry* entry);
  // Frees the entry and empties its slot; with no occupied slot left the array goes too.
  void Remove(KsRcCacheEntry* entry);
  // The occupied entry with the smallest use count (the first of equals), or null.
  KsRcCacheEntry* FindLeastUsed() const;
  int CountUsed() const;
  // The entry of a slot, or null for an empty slot or an index outside the slots in use.
  KsRcCacheEntry* GetAt(int index) const;
  KsRcCacheEntry* GetByIndex(int index) const { return GetAt(index); }
  // The slot of an entry: -1 when absent, 0 while the cache has no slot array.
  int FindIndex(const KsRcCacheEntry* entry) const;
  void Clear();

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }

 private:
  static void FreeEntry(KsRcCacheEntry* entry);

  int m_nCount = 0;
  int m_nCapacity = 0;
  KsRcCacheEntry** m_ppSlots = nullptr;
};
