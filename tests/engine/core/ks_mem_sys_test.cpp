// Named heaps: block sizes and size classes, reuse, trimming and reset, fallbacks, checks,
// the selection switch and the global allocation functions.
#include "engine/core/ks_mem_sys.h"

#include "base/core/error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/core/heap_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Negative offsets reach the header: the handle at -12, the heap tag at -8 and the check word at
// -4. The footer starts at the rounded block size, with the handle first and a check word 4 bytes
// later. Copying the bytes avoids any alignment or aliasing assumption.
DWORD WordAt(const void* block, int offset) {
  DWORD w;
  std::memcpy(&w, static_cast<const BYTE*>(block) + offset, sizeof w);
  return w;
}

void PutWord(void* block, int offset, DWORD w) { std::memcpy(static_cast<BYTE*>(block) + offset, &w, sizeof w); }

// A small heap of its own for each test.
class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report count is shared by all heaps and outlives a test, so it is cleared here to let
    // the tests compare exact counts.
    KSMemClearReports();
    heap.Create(64 * 1024, 256, "Test Heap");
  }
  KsMemHeap heap{0x55555555};
};

TEST_F(HeapTest, NonPositiveSizesGiveNull) {
  EXPECT_EQ(heap.Alloc(0, 1, "t"), nullptr);
  EXPECT_EQ(heap.Alloc(-4, 1, "t"), nullptr);
  // A refused request must not use up a handle.
  EXPECT_EQ(heap.GetNextHandle(), 0);
}

// The list follows from the rounded size, not the requested one: 10 becomes 12 and goes to the
// small list, 13 becomes 16 and goes to the medium list, and 61 becomes 64 and goes to the large
// list.
TEST_F(HeapTest, SizesRoundToFourAndFreedBlocksGoToTheirSizeClass) {
  struct Case {
    int request;
    int blockSize;
    int list;  // 0 small, 1 medium, 2 large
  };
  const Case cases[] = {{1, 4, 0}, {10, 12, 0}, {12, 12, 0}, {13, 16, 1}, {16, 16, 1},
                        {61, 64, 2}, {63, 64, 2}, {64, 64, 2}, {100, 100, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* block = heap.Alloc(c.request, 7, "case");
    void* guard = heap.Alloc(4, 8, "guard");  // keeps the block off the top
    ASSERT_NE(block, nullptr);
    const KsMemHandleEntry* entry = heap.GetEntry(block);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, c.blockSize);
    EXPECT_EQ(entry->Using, 1);
    // The handle is read while the block is still live, because it is the key for asking which
    // free list holds the block afterwards.
    DWORD handle = WordAt(block, -12);
    heap.Free(block);
    EXPECT_EQ(heap.FindFreeListOf(handle), c.list);
    // The guard is now the top block, so freeing it also trims the listed block below it. Each
    // case therefore starts with an empty heap.
    heap.Free(guard);
  }
  EXPECT_EQ(KSMemGetReportCount(), 0);
}

// A listed block fits when its size lies between the rounded request and twice that. A request of
// 19 rounds to 20 and reaches exactly 40, a request of 16 reaches only 32, and 44 is larger than
// the block.
TEST_F(HeapTest, FreedFortyByteBlockServesTwentyToFortyBytesOnly) {
  struct Case {
    int request;
    bool reused;
  };
  const Case cases[] = {{20, true}, {19, true}, {33, true}, {40, true}, {16, false}, {44, false}, {12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* forty = heap.Alloc(40, 1, "forty");
    void* guard = heap.Alloc(4, 2, "guard");
    heap.Free(forty);
    void* again = heap.Alloc(c.request, 3, "again");
    EXPECT_EQ(again == forty, c.reused);
    if (c.reused) {
      EXPECT_EQ(heap.GetEntry(again)->size, 40);  // a reused block keeps its size
    }
    heap.Free(again);
    heap.Free(guard);
    // Both outcomes must unwind fully. A reused block is listed again and then trimmed with the
    // guard, while a fresh one sits above the guard and is given back directly.
    EXPECT_EQ(heap.GetNextHandle(), 0);
  }
}

// With equal sizes the free list behaves as a stack: a then b are freed, and b comes back before
// a.
TEST_F(HeapTest, NewestFreedBlockIsTakenFirst) {
  void* a = heap.Alloc(40, 1, "a");
  void* b = heap.Alloc(40, 1, "b");
  void* guard = heap.Alloc(4, 1, "guard");
  heap.Free(a);
  heap.Free(b);
  EXPECT_EQ(heap.Alloc(40, 1, "c"), b);
  EXPECT_EQ(heap.Alloc(40, 1, "d"), a);
  (void)guard;
}

// Age decides between fitting blocks, not closeness of size. The first request for 100 takes the
// 200-byte block although a block of exactly 100 is listed, and the taken block keeps its full
// size.
TEST_F(HeapTest, NewestFitIsTakenAcrossSizesAndAfterRemovals) {
  // Freed in this order: 100, 132, 120, 252, 200 (the guard keeps them below the top).
  const int sizes[] = {100, 132, 120, 252, 200};
  void* blocks[5];
  for (int i = 0; i < 5; ++i) blocks[i] = heap.Alloc(sizes[i], 1, "block");
  void* guard = heap.Alloc(4, 1, "guard");
  for (void* b : blocks) heap.Free(b);
  struct Case {
    int request;
    int taken;  // index into blocks, -1 for a fresh block
  };
  // 100 takes 100..200: the newest such is 200, then 120, then 132; 260 finds no fit; then 100
  // takes the 100 and 128 the 252, the only one left in 128..256.
  const Case cases[] = {{100, 4}, {100, 2}, {100, 1}, {260, -1}, {100, 0}, {128, 3}, {64, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* got = heap.Alloc(c.request, 1, "again");
    if (c.taken >= 0) {
      EXPECT_EQ(got, blocks[c.taken]);
      EXPECT_EQ(heap.GetEntry(got)->size, sizes[c.taken]);
    } else {
      for (void* b : blocks) EXPECT_NE(got, b);
    }
  }
  // The requests for 260 and 64 got fresh blocks, so the other five drained the list.
  EXPECT_EQ(heap.GetFreeCount(), 0);
  (void)guard;
}

// The free list against the plain rule, over a long random run of frees, fits, removals and
// clears: a fit takes the newest listed block whose size lies in [size, 2 * size], and a
// removal keeps the order of the rest. Sizes repeat and spread, so that a size holds several
// blocks and a range holds several sizes.
TEST(FreeList, FitsAreTheNewestInRangeAsAPlainListFindsThem) {
  constexpr int kHandles = 600;
  std::vector<KsMemHandleEntry> entries(kHandles);
  KsMemHandleEntry* table = entries.data();
  // A fixed seed makes the run repeatable, so a failing step number can be reproduced.
  std::uint32_t state = 7;
  auto next = [&state](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat with short periods, so they are shifted out before
    // the modulo.
    return (state >> 8) % n;
  };
  // About half the entries draw from 40 sizes (64 to 220) and so share sizes often. The rest draw
  // from 400 (64 to 1660) and spread out. The sizes are set before the list is built on this table
  // and stay fixed, as both the list and the reference model depend on them.
  for (KsMemHandleEntry& e : entries) e.size = 64 + 4 * static_cast<int>(next(next(2) ? 40 : 400));
  KsMemFreeList list(10240, table);
  std::vector<int> plain;  // listed handles, oldest first
  int fits = 0;
  for (int step = 0; step < 40000; ++step) {
    const std::uint32_t what = next(100);
    if (what < 50) {
      const int h = static_cast<int>(next(kHandles));
      // A handle may be listed once at a time, so pushing one that is already listed is outside
      // the contract and the step is skipped.
      if (std::find(plain.begin(), plain.end(), h) != plain.end()) continue;
      list.Push(static_cast<DWORD>(h));
      plain.push_back(h);
    } else if (what < 85) {
      const int size = 32 + 4 * static_cast<int>(next(500));
      int want = -1;
      // Walking backwards visits the newest handle first, so the first match is the expected
      // answer. If nothing matches, want stays -1, which is also what TakeFit returns for no fit.
      for (auto it = plain.rbegin(); it != plain.rend(); ++it)
        if (size <= entries[*it].size && entries[*it].size <= 2 * size) {
          want = *it;
          // The base of a reverse iterator points one past its element, so the iterator is
          // advanced first to erase the matched handle itself. The loop must then stop, because
          // the erase invalidates it.
          plain.erase(std::next(it).base());
          break;
        }
      ASSERT_EQ(list.TakeFit(size), want) << "step " << step << ", size " << size;
      fits += want >= 0;
    } else if (what < 99) {
      // The handle is drawn from the whole table, so removals of unlisted handles are tried too.
      // They must return false and change nothing.
      const int h = static_cast<int>(next(kHandles));
      const auto it = std::find(plain.begin(), plain.end(), h);
      ASSERT_EQ(list.Remove(static_cast<DWORD>(h)), it != plain.end()) << "step " << step;
      if (it != plain.end()) plain.erase(it);
    } else {
      list.Clear();
      plain.clear();
    }
    ASSERT_EQ(list.GetCount(), static_cast<int>(plain.size())) << "step " << step;
  }
  // This guards the test itself: if hardly any request found a block, the comparison above would
  // prove little.
  EXPECT_GT(fits, 5000);
  // Counts alone could agree while the members differ, so membership is compared for every handle
  // at the end.
  for (int h = 0; h < kHandles; ++h)
    EXPECT_EQ(list.Contains(static_cast<DWORD>(h)), std::find(plain.begin(), plain.end(), h) != plain.end());
}

TEST_F(HeapTest, BlocksCarryHeaderAndFooterWords) {
  // The request of 10 rounds to 12, which puts this block's footer at offsets 12 and 16. Its
  // handle is 0 and the next block gets 1.
  void* first = heap.Alloc(10, 1, "a");
  void* second = heap.Alloc(24, 1, "b");
  EXPECT_EQ(WordAt(second, -12), 1u);  // handle
  EXPECT_EQ(WordAt(second, -8), 0x55555555u);
  EXPECT_EQ(WordAt(second, -4), MEM_MGR_CHECK_H);
  EXPECT_EQ(WordAt(second, 24), 1u);
  EXPECT_EQ(WordAt(second, 28), MEM_MGR_CHECK_F);
  EXPECT_EQ(WordAt(first, 12), 0u);
  EXPECT_EQ(WordAt(first, 16), MEM_MGR_CHECK_F);
}

TEST_F(HeapTest, DataIsAlignedForAnyType) {
  // The 12-byte header and varying sizes would leave data at uneven addresses if blocks were
  // packed tightly, so padding has to make up the difference after each size.
  for (int size = 1; size < 80; size += 3) {
    void* block = heap.Alloc(size, 1, "a");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % KS_MEM_ALIGN, 0u) << size;
  }
}

TEST_F(HeapTest, FreeingTheTopBlockGivesItsBytesBack) {
  void* a = heap.Alloc(32, 1, "a");
  const BYTE* topBefore = heap.GetTop();
  int remainingBefore = heap.GetRemaining();
  void* b = heap.Alloc(40, 1, "b");
  // The fixed cost is 12 bytes of header plus 8 of footer. Alignment may add padding, but always
  // less than one alignment unit.
  EXPECT_GE(remainingBefore - heap.GetRemaining(), 40 + 20);
  EXPECT_LT(remainingBefore - heap.GetRemaining(), 40 + 20 + KS_MEM_ALIGN);
  heap.Free(b);
  EXPECT_EQ(heap.GetTop(), topBefore);
  EXPECT_EQ(heap.GetRemaining(), remainingBefore);
  // The handle is given back along with the bytes, and the block never enters a free list.
  EXPECT_EQ(heap.GetNextHandle(), 1);
  EXPECT_EQ(heap.GetFreeCount(), 0);
  (void)a;
}

TEST_F(HeapTest, FreeingBelowTheTopWaitsThenTrimsDownWhenTheTopGoes) {
  void* a = heap.Alloc(8, 1, "a");
  void* b = heap.Alloc(8, 1, "b");
  void* c = heap.Alloc(8, 1, "c");
  heap.Free(b);
  // Block b lies under the live c, so neither its bytes nor its handle can be returned yet. It
  // waits in a free list instead.
  EXPECT_EQ(heap.GetNextHandle(), 3);
  EXPECT_EQ(heap.GetFreeCount(), 1);
  heap.Free(c);  // trims c and then b
  EXPECT_EQ(heap.GetNextHandle(), 1);
  EXPECT_EQ(heap.GetFreeCount(), 0);
  // Trimming stops at the first live block, here a.
  EXPECT_EQ(heap.GetLiveCount(), 1);
  heap.Free(a);
  EXPECT_EQ(heap.GetRemaining(), heap.GetPoolSize());
  EXPECT_EQ(KSMemGetReportCount(), 0);
}

// The order matters: a is listed, c is trimmed but stops at the live b, and freeing b then takes a
// with it. The next allocation starts at the beginning of the pool again.
TEST_F(HeapTest, FreeingEveryBlockEmptiesTheHeap) {
  void* a = heap.Alloc(8, 1, "a");
  void* b = heap.Alloc(100, 1, "b");
  void* c = heap.Alloc(8, 1, "c");
  heap.Free(a);
  heap.Free(c);
  heap.Free(b);
  EXPECT_EQ(heap.GetNextHandle(), 0);
  EXPECT_EQ(heap.GetFreeCount(), 0);
  EXPECT_EQ(heap.GetRemaining(), heap.GetPoolSize());
  EXPECT_EQ(heap.Alloc(8, 1, "d"), a);
}

// A new heap's blocks are cleared, and so are the blocks after a reset where blocks were
// written before.
TEST_F(HeapTest, NewAndResetHeapsServeClearedBlocks) {
  auto cleared = [](const void* block, int size) {
    const auto* bytes = static_cast<const BYTE*>(block);
    return std::all_of(bytes, bytes + size, [](BYTE b) { return b == 0; });
  };
  constexpr int kSize = 32 * 1024;
  void* a = heap.Alloc(kSize, 1, "a");
  void* b = heap.Alloc(100, 1, "b");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(cleared(a, kSize));
  EXPECT_TRUE(cleared(b, 100));
  // Both blocks are filled with non-zero bytes so that a reset which did not clear them would be
  // noticed.
  std::memset(a, 0xAB, kSize);
  std::memset(b, 0xCD, 100);
  heap.Free(b);
  heap.Free(a);
  heap.Reset();
  // This one block covers all of a, the footer and header words between the two blocks, and part
  // of b, so leftover bookkeeping words would show up as well as leftover data.
  void* c = heap.Alloc(kSize + 100, 1, "c");
  ASSERT_EQ(c, a);
  EXPECT_TRUE(cleared(c, kSize + 100));
  heap.Free(c);
}

TEST_F(HeapTest, FullPoolFallsBackToTheProcessHeap) {
  // This leaves less than 4 KB of the 64 KB pool, so the next request of 8 KB cannot be placed
  // there.
  void* big = heap.Alloc(60 * 1024, 1, "big");
  ASSERT_TRUE(heap.GetEntry(big));
  void* over = heap.Alloc(8 * 1024, 2, "over");
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(heap.IsFallback(over));
  EXPECT_EQ(heap.GetEntry(over), nullptr);
  // Falling back counts as one report, and the refused free below adds the second.
  EXPECT_EQ(KSMemGetReportCount(), 1);
  std::memset(over, 1, 8 * 1024);  // the whole rounded size is usable
  heap.Free(over);                  // reported, left alone
  EXPECT_EQ(KSMemGetReportCount(), 2);
}

// If the size arithmetic were done in 32-bit signed integers, the sum could turn negative and
// appear to fit. INT_MAX - 16 rounds up to 2^31 - 16 without trouble, and passes the limit only
// once the 20 bytes of header and footer are added.
TEST_F(HeapTest, SizesAtTheTopOfTheIntRangeNeverWrapIntoThePool) {
  void* a = heap.Alloc(8, 1, "a");
  const BYTE* top = heap.GetTop();
  const int remaining = heap.GetRemaining();
  // Rounding up (INT_MAX) or adding the header and footer (INT_MAX - 16) passes 2^31.
  for (int size : {INT_MAX, INT_MAX - 16}) {
    SCOPED_TRACE(size);
    void* block = heap.Alloc(size, 2, "huge");
    if (block) {
      EXPECT_TRUE(heap.IsFallback(block));  // the process heap, or nothing
    }
    // The block may be null here, so this also expects a null entry for a null pointer.
    EXPECT_EQ(heap.GetEntry(block), nullptr);
    EXPECT_EQ(heap.GetTop(), top);
    EXPECT_EQ(heap.GetRemaining(), remaining);
    EXPECT_EQ(heap.GetNextHandle(), 1);
  }
  EXPECT_EQ(KSMemGetReportCount(), 2);
  // The distance is 8 bytes of data, 8 of footer and 12 of the next header, which is 28, padded to
  // 32 for alignment.
  EXPECT_EQ(heap.Alloc(8, 3, "b"), static_cast<BYTE*>(a) + 32);  // the pool carries on
}

TEST(HeapHandles, ExhaustedHandleTableFallsBackUntilReset) {
  KSMemClearReports();
  KsMemHeap heap(0x55555555);
  heap.Create(4096, 3, "Tiny");
  void* a = heap.Alloc(4, 1, "a");
  void* b = heap.Alloc(4, 1, "b");
  void* c = heap.Alloc(4, 1, "c");  // takes the last handle and is still returned
  EXPECT_TRUE(heap.GetEntry(c));
  // A next handle of -1 marks the table as used up. It is set, and reported, as soon as the last
  // handle is given out, not at the first request that fails.
  EXPECT_EQ(heap.GetNextHandle(), -1);
  EXPECT_EQ(KSMemGetReportCount(), 1);
  void* d = heap.Alloc(4, 1, "d");
  EXPECT_TRUE(heap.IsFallback(d));
  heap.Reset();  // reports the live blocks once
  // The three reports are the last handle being taken, the fallback for d, and a single one from
  // the reset however many blocks were still live.
  EXPECT_EQ(KSMemGetReportCount(), 3);
  EXPECT_EQ(heap.GetNextHandle(), 0);
  EXPECT_TRUE(heap.GetEntry(heap.Alloc(4, 1, "e")));
  (void)a;
  (void)b;
}

// A block served from the process heap once the handles ran out still grows: a blend tree's
// pose table taken then must not stay at its first size.
TEST(HeapHandles, BlocksServedFromTheProcessHeapReallocateWithTheirContents) {
  KSMemClearReports();
  KsMemHeap heap(0x55555555);
  heap.Create(4096, 1, "Tiny");
  heap.Alloc(4, 1, "last handle");
  char* spilled = static_cast<char*>(heap.Alloc(6, 2, "spilled"));
  ASSERT_TRUE(heap.IsFallback(spilled));
  std::memcpy(spilled, "hello", 6);
  // The table has one handle and it is taken, so the larger block must come from the process heap
  // as well, and the contents have to be carried across by the heap's own bookkeeping.
  char* grown = static_cast<char*>(heap.Realloc(spilled, 4000, 3, "grown"));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "hello");
  EXPECT_TRUE(heap.IsFallback(grown));
  EXPECT_FALSE(heap.IsFallback(spilled)) << "the old block went back to the process heap";
  // A stack array is neither in the pool nor among the recorded fallbacks, so Realloc must not
  // copy from it or release it.
  char local[8] = {};
  EXPECT_EQ(heap.Realloc(local, 16, 4, "foreign"), nullptr) << "memory the heap never gave stays refused";
}

TEST_F(HeapTest, DamagedHeaderOnFreeIsReportedAndTheBlockKept) {
  void* a = heap.Alloc(8, 1, "a");
  void* guard = heap.Alloc(8, 1, "guard");
  // This overwrites the check word just before the data. The free must then leave the block marked
  // as in use and off the lists, because its header can no longer be relied on.
  PutWord(a, -4, 0xDEADBEEF);
  heap.Free(a);
  EXPECT_EQ(KSMemGetReportCount(), 1);
  EXPECT_EQ(heap.GetEntry(a)->Using, 1);
  EXPECT_EQ(heap.GetFreeCount(), 0);
  (void)guard;
}

TEST_F(HeapTest, DamagedFooterOfAFreedBlockIsFoundOnReuse) {
  void* a = heap.Alloc(8, 1, "a");
  void* guard = heap.Alloc(8, 1, "guard");
  // The block is intact at this point, so the free itself reports nothing. The damage follows
  // while the block sits in the list, and the single report comes from the check made on reuse.
  heap.Free(a);
  PutWord(a, 8, 0);  // the footer's handle is 0 already; damage the check word instead
  PutWord(a, 12, 0x12345678);
  EXPECT_EQ(heap.Alloc(8, 1, "again"), a);  // returned whatever the checks find
  EXPECT_EQ(KSMemGetReportCount(), 1);
  (void)guard;
}

TEST_F(HeapTest, SecondFreeAndInteriorPointersAreRefused) {
  void* a = heap.Alloc(16, 1, "a");
  void* guard = heap.Alloc(8, 1, "guard");
  heap.Free(a);
  // The block is already listed. Accepting the second free would list it twice and later hand the
  // same memory to two owners.
  heap.Free(a);
  EXPECT_EQ(heap.GetFreeCount(), 1);
  void* b = heap.Alloc(16, 1, "b");
  // Seen from b + 4 the header words are shifted by four bytes, so the data's first word stands
  // where the check word is expected.
  heap.Free(static_cast<BYTE*>(b) + 4);
  EXPECT_EQ(heap.GetEntry(b)->Using, 1);
  EXPECT_EQ(KSMemGetReportCount(), 2);
  (void)guard;
}

TEST_F(HeapTest, ReallocKeepsContentsAndTheOldBlockOnFailure) {
  char* a = static_cast<char*>(heap.Alloc(8, 1, "a"));
  std::memcpy(a, "abcdefg", 8);
  char* b = static_cast<char*>(heap.Realloc(a, 100, 2, "b"));
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b, "abcdefg");
  // The entry describes the latest call, so a moved block carries the line passed to Realloc and
  // not the one from Alloc.
  EXPECT_EQ(heap.GetEntry(b)->line, 2u);
  // Size 0 is a failed request and not a way to free: the result is null and b stays live with its
  // contents.
  EXPECT_EQ(heap.Realloc(b, 0, 3, "c"), nullptr);
  EXPECT_EQ(heap.GetEntry(b)->Using, 1);
  char* c = static_cast<char*>(heap.Realloc(b, 4, 4, "d"));
  // When a block shrinks, only the bytes that fit the new size are kept, so four are compared.
  EXPECT_EQ(std::memcmp(c, "abcd", 4), 0);
}

// Create is never called here, so the heap has no pool or handle table and still has to serve and
// grow blocks.
TEST(HeapWithoutPool, ServesFromTheTrackedAllocatorAndReallocatesThere) {
  KsMemHeap heap(0x55555555);
  char* a = static_cast<char*>(heap.Alloc(6, 1, "a"));
  ASSERT_NE(a, nullptr);
  std::memcpy(a, "hello", 6);
  char* b = static_cast<char*>(heap.Realloc(a, 64, 1, "b"));
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b, "hello");
  heap.Free(b);  // no pool: nothing happens; the destructor releases it
}

TEST(HeapLeakReport, DestroyListsEveryLiveBlockInTheErrorLog) {
  wq7::test::TempDir dir;
  // The log is opened by a relative name, so the current directory has to point into the temporary
  // one before Destroy writes it. Being declared after dir, this object is also destroyed before
  // it.
  wq7::test::ScopedCurrentDir cwd(dir.path());
  g_MemoryCheck = 1;
  KsMemHeap heap(0x55555555);
  heap.Create(4096, 16, "Leak Heap");
  heap.Alloc(10, 42, "leaky.cpp");
  void* freed = heap.Alloc(8, 43, "fine.cpp");
  heap.Alloc(20, 44, "other.cpp");
  heap.Free(freed);
  heap.Destroy();
  std::string log = dir.Read("Error.log");
  // The report gives the block size after rounding, so the request of 10 appears as 12, while 20
  // is already a multiple of four.
  EXPECT_NE(log.find("Leak Heap: File leaky.cpp line 42 size 12\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Leak Heap: File other.cpp line 44 size 20\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("fine.cpp"), std::string::npos) << log;
  EXPECT_FALSE(heap.IsCreated());
  // The switch is global and has to be put back, or later tests would run with it on.
  g_MemoryCheck = 0;
}

// The global functions on small heaps.
using GlobalHeapTest = wq7::test::SmallHeapsTest;

TEST_F(GlobalHeapTest, SelectionSwitchSavesAndRestores) {
  KSMemSelectHeap(1);
  // 4 is not a selectable heap, so heap 0 is selected. The call still saves the earlier selection,
  // which is why the first restore returns 1.
  KSMemSelectHeap(4);
  EXPECT_EQ(KSMemGetSelectedHeap(), 0);
  KSMemRestoreHeap();
  EXPECT_EQ(KSMemGetSelectedHeap(), 1);
  KSMemRestoreHeap();
  EXPECT_EQ(KSMemGetSelectedHeap(), 0);
  KSMemSelectHeap(1);
  KSMemRestoreHeap();  // nothing saved
  EXPECT_EQ(KSMemGetSelectedHeap(), 0);
}

TEST_F(GlobalHeapTest, DefaultAllocationsFollowTheSelection) {
  struct Case {
    int selection;
    DWORD tag;
  };
  // Selection 1 alone leads to the combat heap. Selections 2 and 3 are accepted, but default
  // allocations then still come from the static heap.
  const Case cases[] = {{0, KS_STATIC_HEAP_TAG}, {1, KS_COMBAT_HEAP_TAG}, {2, KS_STATIC_HEAP_TAG},
                        {3, KS_STATIC_HEAP_TAG}};
  for (const Case& c : cases) {
    KSMemSelectHeap(c.selection);
    void* block = KSMemAlloc(8, "sel", 1);
    EXPECT_EQ(WordAt(block, -8), c.tag) << c.selection;
    // The selection is moved away from the block's own heap first, so a free that followed the
    // selection would look in the wrong one. The next handle returning to 0 proves that the owning
    // heap was used.
    KSMemSelectHeap(c.selection == 1 ? 0 : 1);
    KSMemFree(block);  // freed in its own heap whatever the selection
    EXPECT_EQ(KSMemGetHeap(c.tag == KS_COMBAT_HEAP_TAG ? 1 : 0).GetNextHandle(), 0);
  }
  KSMemSelectHeap(0);
  EXPECT_EQ(WordAt(KSMemAllocBuffer(4, "b", 1), -8), KS_BUFFER_HEAP_TAG);
  EXPECT_EQ(WordAt(KSMemAllocName(4, "n", 1), -8), KS_NAME_HEAP_TAG);
  EXPECT_EQ(WordAt(KSMemAllocStatic(4, "s", 1), -8), KS_STATIC_HEAP_TAG);
  EXPECT_EQ(KSMemGetReportCount(), 0);
}

// Ownership has to be decided from the address before any header word is read. Null is ignored
// silently, while foreign memory is reported and left for its owner to release.
TEST_F(GlobalHeapTest, FreeOfForeignMemoryNeverReadsOutsideIt) {
  KSMemFree(nullptr);
  EXPECT_EQ(KSMemGetReportCount(), 0);
  // A 4-byte block of the process heap: reading a tag before it would be out of bounds.
  void* foreign = std::malloc(4);
  KSMemFree(foreign);
  EXPECT_EQ(KSMemGetReportCount(), 1);
  std::free(foreign);
  // The fallback of a full heap is told apart the same way.
  void* over = KSMemAllocName(2 << 16, "big", 1);
  ASSERT_NE(over, nullptr);
  KSMemFree(over);
  // The block is still recorded as a fallback after the free, because such blocks are reported and
  // kept rather than released.
  EXPECT_TRUE(KSMemGetHeap(KS_HEAP_NAME).IsFallback(over));
  // Static reallocation of a foreign block is refused the same way.
  int local = 0;
  EXPECT_EQ(KSMemReallocStatic(&local, 8, "r", 1), nullptr);
}

TEST_F(GlobalHeapTest, BufferReallocKeepsContentsWithLineZeroAndNoFile) {
  char* buffer = static_cast<char*>(KSMemAllocBuffer(16, "reader.cpp", 5));
  std::memcpy(buffer, "0123456789abcdef", 16);
  char* grown = static_cast<char*>(KSMemReallocBuffer(buffer, 4000));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::memcmp(grown, "0123456789abcdef", 16), 0);
  const KsMemHandleEntry* entry = KSMemGetHeap(KS_HEAP_BUFFER).GetEntry(grown);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->line, 0u);
  EXPECT_EQ(entry->file, nullptr);
  EXPECT_EQ(KSMemGetReportCount(), 0);
  KSMemFreeBuffer(grown);
}

// Unlike KSMemFree, which finds the owning heap by itself, KSMemRealloc works on the selected
// heap. A block from another heap is refused with null and stays live, so the caller must keep the
// old pointer until the call succeeds.
TEST_F(GlobalHeapTest, ReallocFollowsTheSelection) {
  KSMemSelectHeap(1);
  char* combat = static_cast<char*>(KSMemAlloc(8, "c", 1));
  std::memcpy(combat, "battle", 7);
  char* grown = static_cast<char*>(KSMemRealloc(combat, 64, "c", 2));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(WordAt(grown, -8), KS_COMBAT_HEAP_TAG);
  EXPECT_STREQ(grown, "battle");
  KSMemSelectHeap(0);
  EXPECT_EQ(KSMemRealloc(grown, 128, "c", 3), nullptr);  // not a Static block: refused, kept
  EXPECT_EQ(KSMemGetHeap(KS_HEAP_COMBAT).GetEntry(grown)->Using, 1);
  char* name = static_cast<char*>(KSMemAllocName(4, "n", 1));
  // The name heap has its own call, which works here while the static heap is selected.
  EXPECT_NE(KSMemReallocName(name, 40, "n", 2), nullptr);
}

TEST_F(GlobalHeapTest, WrongTagOnATaggedReallocIsReported) {
  void* name = KSMemAllocName(8, "n", 1);
  void* moved = KSMemReallocBuffer(name, 16);  // not a buffer block
  EXPECT_GE(KSMemGetReportCount(), 1);
  EXPECT_EQ(moved, nullptr);
}

TEST_F(GlobalHeapTest, InfoLineAndResetOfOneHeap) {
  KSMemAllocStatic(10, "a", 1);
  void* b = KSMemAllocStatic(40, "b", 2);
  KSMemAllocStatic(4, "c", 3);
  // The live c lies above b, so b waits in a free list. The line then shows 3 handles given out, 2
  // blocks in use and 1 free. The LM number is left unchecked since it includes padding.
  KSMemFree(b);
  std::string info = KSMemGetHeapInfo(0);
  EXPECT_EQ(info.rfind("Static Heap LM=", 0), 0u) << info;
  EXPECT_NE(info.find(", FH=3, US=2 ES=1"), std::string::npos) << info;
  KSMemResetHeap(0);
  EXPECT_EQ(std::string(KSMemGetHeapInfo(0)), "Static Heap LM=1048576, FH=0, US=0 ES=0");
  // An index out of range reads as heap 0 in the info line, whereas the reset below ignores such
  // an index.
  EXPECT_EQ(std::string(KSMemGetHeapInfo(7)), "Static Heap LM=1048576, FH=0, US=0 ES=0");
  KSMemResetHeap(9);  // nothing
}

TEST_F(GlobalHeapTest, CopySetAndStringCopy) {
  char dst[8] = "xxxxxxx";
  EXPECT_EQ(KSMemCopy(dst, "abc", 0), nullptr);
  EXPECT_STREQ(dst, "xxxxxxx");
  EXPECT_EQ(KSMemCopy(dst, "abcdef", 6), dst);
  // Six bytes are copied without a terminator, so the x at index 6 and the old terminator after it
  // remain. KSStrCopy, in contrast, ends the string itself.
  EXPECT_STREQ(dst, "abcdefx");
  KSMemSet(dst, 'z', 3);
  EXPECT_STREQ(dst, "zzzdefx");
  EXPECT_EQ(KSStrCopy(dst, "hi"), dst);
  EXPECT_STREQ(dst, "hi");
}

// This test uses no fixture, so it creates the four shared heaps itself and has to destroy them at
// the end to leave none behind for other tests.
TEST(GameHeaps, CreatedWithTheGameSizesAndDestroyedClean) {
  KSMemCreateHeap(KS_HEAP_STATIC, KS_STATIC_HEAP_BYTES, KS_STATIC_HEAP_HANDLES, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, KS_COMBAT_HEAP_BYTES, KS_COMBAT_HEAP_HANDLES, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, KS_BUFFER_HEAP_BYTES, KS_BUFFER_HEAP_HANDLES, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, KS_NAME_HEAP_BYTES, KS_NAME_HEAP_HANDLES, "Name Heap");
  // LM on an empty heap equals the full pool, here 40 * 1024 * 1024 bytes, so no space is lost
  // before the first block.
  EXPECT_EQ(std::string(KSMemGetHeapInfo(0)), "Static Heap LM=41943040, FH=0, US=0 ES=0");
  EXPECT_EQ(std::string(KSMemGetHeapInfo(1)), "Combat Heap LM=10485760, FH=0, US=0 ES=0");
  EXPECT_EQ(std::string(KSMemGetHeapInfo(2)), "Buffer Heap LM=10485760, FH=0, US=0 ES=0");
  EXPECT_EQ(std::string(KSMemGetHeapInfo(3)), "Name Heap LM=1048576, FH=0, US=0 ES=0");
  EXPECT_EQ(KSMemGetHeap(0).GetHandleCapacity(), 1048576);
  EXPECT_EQ(KSMemGetHeap(1).GetHandleCapacity(), 512000);
  EXPECT_EQ(KSMemGetHeap(2).GetHandleCapacity(), 102400);
  EXPECT_EQ(KSMemGetHeap(3).GetHandleCapacity(), 102400);
  // A battle: the combat heap fills and is reset whole.
  KSMemSelectHeap(1);
  // The blocks are deliberately never freed one by one: resetting the heap gives back all 1000
  // handles together, and the pointers are invalid from then on.
  for (int i = 0; i < 1000; ++i) KSMemAlloc(100, "battle", i);
  KSMemRestoreHeap();
  KSMemResetHeap(2);
  KSMemResetHeap(1);
  EXPECT_EQ(KSMemGetHeap(1).GetNextHandle(), 0);
  KSMemDestroyAllHeaps();
  EXPECT_FALSE(KSMemGetHeap(0).IsCreated());
}

}  // namespace
