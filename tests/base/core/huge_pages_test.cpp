#include "base/core/huge_pages.h"

#include <gtest/gtest.h>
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

}  // namespace
