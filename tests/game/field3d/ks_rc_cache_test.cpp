// The named-resource cache: lookup without case, slot reuse after a removal, growth past the
// first slots, the least-used choice, and what clearing frees (owned effects, ID arrays).
#include "game/field3d/ks_rc_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/effects/ks_fx_ext.h"

namespace {

KsRcCacheEntry* NamedEntry(const char* name, int uses) {
  KsRcCacheEntry* entry = KsRcCache::NewEntry();
  std::snprintf(entry->szName, sizeof entry->szName, "%s", name);
  entry->nUseCount = uses;
  return entry;
}

TEST(ResourceCacheTest, FindsByNameWithoutCaseAndRefillsTheFirstEmptySlot) {
  KsRcCache cache;
  EXPECT_EQ(cache.FindIndex(nullptr), 0);  // no slot array yet
  EXPECT_EQ(cache.Find("a"), nullptr);
  KsRcCacheEntry* a = NamedEntry("UI\\Map\\Mark", 5);
  KsRcCacheEntry* b = NamedEntry("b", 3);
  KsRcCacheEntry* c = NamedEntry("c", 3);
  EXPECT_EQ(cache.Add(a), 0);
  EXPECT_EQ(cache.Add(b), 1);
  EXPECT_EQ(cache.Add(c), 2);
  EXPECT_EQ(cache.GetCapacity(), 256);
  EXPECT_EQ(cache.Find("ui\\MAP\\mark"), a);
  EXPECT_EQ(cache.Find("ui\\MAP\\mar"), nullptr);
  EXPECT_EQ(cache.FindLeastUsed(), b);  // the first of the smallest
  cache.Remove(b);
  EXPECT_EQ(cache.GetAt(1), nullptr);
  EXPECT_EQ(cache.FindIndex(c), 2);
  EXPECT_EQ(cache.FindIndex(b), -1);
  EXPECT_EQ(cache.CountUsed(), 2);
  EXPECT_EQ(cache.FindLeastUsed(), c);
  EXPECT_EQ(cache.Add(NamedEntry("d", 9)), 1);  // the emptied slot
  EXPECT_EQ(cache.GetCount(), 3);
  EXPECT_EQ(cache.GetAt(3), nullptr);
  EXPECT_EQ(cache.GetAt(-1), nullptr);
}

TEST(ResourceCacheTest, GrowsBy128AndDropsItsArrayWhenEmptied) {
  KsRcCache cache;
  std::vector<KsRcCacheEntry*> entries;
  for (int i = 0; i < 300; ++i) {
    entries.push_back(NamedEntry(("e" + std::to_string(i)).c_str(), i));
    ASSERT_EQ(cache.Add(entries.back()), i);
  }
  EXPECT_EQ(cache.GetCapacity(), 384);  // grown when the 256th slot was reached
  EXPECT_EQ(cache.Find("E299"), entries[299]);
  for (KsRcCacheEntry* e : entries) cache.Remove(e);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetCapacity(), 0);
  EXPECT_EQ(cache.FindIndex(nullptr), 0);
  EXPECT_EQ(cache.Add(NamedEntry("again", 1)), 0);
}

TEST(ResourceCacheTest, ClearingFreesOwnedEffectsAndIdArraysOnly) {
  KsFXExt kept(0);  // not owned: clearing leaves it alone
  {
    KsRcCache cache;
    KsRcCacheEntry* owned = NamedEntry("owned", 1);
    owned->pEffect = new KsFXExt(0);
    TrackMemory(owned->pEffect, static_cast<int>(sizeof(KsFXExt)), __FILE__, __LINE__);
    owned->bEffectOwned = 1;
    owned->pIDs = static_cast<KsID*>(KSMemAlloc(4 * sizeof(KsID), __FILE__, __LINE__));
    owned->dwIDCount = 4;
    KsRcCacheEntry* borrowed = NamedEntry("borrowed", 1);
    borrowed->pEffect = &kept;
    cache.Add(owned);
    cache.Add(borrowed);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.Find("owned"), nullptr);
    cache.Add(NamedEntry("left for the destructor", 1));
  }
  // The sanitizers report a leak or a wrong free; the kept effect is still whole.
  SUCCEED();
}

}  // namespace
