#include "base/core/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/huge_page_probe.h"

namespace {

using wq7::test::HugePageKbAt;
using wq7::test::HugePagesOffered;

constexpr std::size_t kReserve = std::size_t{16} << 20;

// Whether the block lies in the heap that the program break ends, from /proc/self/maps.
bool InHeap(const void* block) {
  const auto at = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block));
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2 && at >= start && at < end)
      return line.find("[heap]") != std::string::npos;
  }
  return false;
}

// One process for the whole case: the reserve is the process's heap's, made once.
TEST(HugePageHeapTest, TheReserveServesLargeBlocksOnHugePagesAndIsKeptWhenTheyAreFreed) {
  const char* const before = static_cast<const char*>(sbrk(0));
  if (!ReserveHugePageHeap(kReserve)) GTEST_SKIP() << "no heap to reserve in (a sanitizer's allocator)";
  const char* const end = static_cast<const char*>(sbrk(0));
  ASSERT_GE(static_cast<std::size_t>(end - before), kReserve);

  // A 4 MB block would have had a mapping of its own; it comes from the reserve now, and on
  // huge pages where the kernel offers them.
  constexpr std::size_t kBlock = std::size_t{4} << 20;
  auto* block = static_cast<unsigned char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(InHeap(block));
  std::memset(block, 0x5A, kBlock);
  if (HugePagesOffered()) EXPECT_GE(HugePageKbAt(block + kBlock / 2), 2048);
  EXPECT_EQ(block[kBlock - 1], 0x5A);

  // Freed, it goes back to the top of the heap, which is not given back to the kernel.
  std::free(block);
  EXPECT_EQ(static_cast<const char*>(sbrk(0)), end);
  void* again = std::malloc(kBlock);
  EXPECT_TRUE(InHeap(again));
  std::free(again);

  // Only the first call reserves.
  EXPECT_FALSE(ReserveHugePageHeap(kReserve));
  EXPECT_EQ(static_cast<const char*>(sbrk(0)), end);
}

// Blocks freed inside the heap (a live block above them, so not at its top) stay resident until
// their pages are handed back; then they are not, the live blocks keep their bytes, and the
// freed room serves new blocks.
TEST(HugePageHeapTest, FreedBlocksInsideTheHeapAreHandedBackAndTheirRoomServesAgain) {
  constexpr std::size_t kBlock = 64 << 10;  // under the mmap threshold: from the heap
  constexpr int kBlocks = 16;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  unsigned char* blocks[kBlocks];
  for (unsigned char*& b : blocks) {
    b = static_cast<unsigned char*>(std::malloc(kBlock));
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x33, kBlock);
  }
  auto* above = static_cast<unsigned char*>(std::malloc(kBlock));
  ASSERT_NE(above, nullptr);
  std::memset(above, 0x44, kBlock);
  auto freeAll = [&] {
    for (unsigned char* b : blocks) std::free(b);
    std::free(above);
  };
  if (!InHeap(blocks[kBlocks / 2])) {
    freeAll();
    GTEST_SKIP() << "the blocks have mappings of their own";
  }
  // A whole page inside the middle block, away from the chunk headers around it.
  unsigned char* const middle = blocks[kBlocks / 2];
  const auto inside = reinterpret_cast<unsigned char*>(
      (reinterpret_cast<std::uintptr_t>(middle) + page) & ~static_cast<std::uintptr_t>(page - 1));
  auto resident = [page](const unsigned char* p) {
    unsigned char in = 0;
    return mincore(const_cast<unsigned char*>(p), page, &in) == 0 && (in & 1) != 0;
  };
  for (unsigned char* b : blocks) std::free(b);
  EXPECT_TRUE(resident(inside)) << "freed, still the process's";
  if (!GiveBackFreeHeapPages()) {
    std::free(above);
    GTEST_SKIP() << "an allocator without such a heap";
  }
  EXPECT_FALSE(resident(inside));
  for (std::size_t i = 0; i < kBlock; ++i) ASSERT_EQ(above[i], 0x44) << "byte " << i << " of the live block";
  auto* again = static_cast<unsigned char*>(std::malloc(kBlock * kBlocks / 2));
  ASSERT_NE(again, nullptr);
  std::memset(again, 0x55, kBlock * kBlocks / 2);
  EXPECT_EQ(again[kBlock * kBlocks / 2 - 1], 0x55);
  std::free(again);
  std::free(above);
}

}  // namespace
