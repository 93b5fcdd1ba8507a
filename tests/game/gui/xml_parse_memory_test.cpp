#include "game/gui/xml/xml_parse_memory.h"

#include <gtest/gtest.h>

#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/core/address_sanitizer.h"

#if WQ7_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Block {
  unsigned char* p;
  std::size_t size;
};

// Blocks of every kind keep what is written into them and are aligned; none overlaps another.
TEST(XMLParseMemoryTest, BlocksKeepTheirBytes) {
  XMLParseMemory memory;
  std::vector<Block> blocks;
  const std::size_t sizes[] = {0,     1,     15,    100,   XMLParseMemory::kLargeBlock - 1,
                               XMLParseMemory::kLargeBlock,       XMLParseMemory::kLargeBlock + 1,
                               512 * 1024, 3 * 1024 * 1024, XMLParseMemory::kRegion + 5, 600 * 1024};
  for (int round = 0; round < 3; ++round)
    for (std::size_t size : sizes) blocks.push_back({static_cast<unsigned char*>(memory.allocate(size)), size});
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].p) % 16, 0u) << i;
    std::memset(blocks[i].p, static_cast<int>(i + 1), blocks[i].size);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i)
    for (std::size_t at : {std::size_t{0}, blocks[i].size / 2, blocks[i].size - 1})
      if (blocks[i].size > 0) ASSERT_EQ(blocks[i].p[at], static_cast<unsigned char>(i + 1)) << i << " at " << at;
  for (const Block& b : blocks) memory.deallocate(b.p);
  memory.deallocate(nullptr);
  EXPECT_LE(memory.RegionCount(), 1u);
}

// Large blocks share regions; a region goes once its last block is freed, and the region being
// filled starts again from its beginning when it empties.
TEST(XMLParseMemoryTest, RegionsAreReturnedAndReused) {
  XMLParseMemory memory;
  const std::size_t size = 512 * 1024;
  std::vector<void*> first;
  for (std::size_t used = 0; used + size + 1024 < XMLParseMemory::kRegion; used += size + 1024)
    first.push_back(memory.allocate(size));
  EXPECT_EQ(memory.RegionCount(), 1u);
  void* second = memory.allocate(size);  // no room left: a second region
  EXPECT_EQ(memory.RegionCount(), 2u);
  for (void* p : first) memory.deallocate(p);
  EXPECT_EQ(memory.RegionCount(), 1u);
  memory.deallocate(second);
  EXPECT_EQ(memory.RegionCount(), 1u);
  void* again = memory.allocate(size);
  EXPECT_EQ(again, second);
  memory.deallocate(again);
}

#if WQ7_ADDRESS_SANITIZER
// The sanitizer sees a large block as a heap block: open while it lives, its header and the bytes
// after it poisoned, all of it poisoned once freed; and a write past its end ends the process.
TEST(XMLParseMemoryTest, TheSanitizerSeesALargeBlockAsAHeapBlock) {
  XMLParseMemory memory;
  const std::size_t size = XMLParseMemory::kLargeBlock + 3;
  auto* p = static_cast<unsigned char*>(memory.allocate(size));
  auto* next = static_cast<unsigned char*>(memory.allocate(size));
  EXPECT_EQ(__asan_region_is_poisoned(p, size), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(p - 1));
  EXPECT_TRUE(__asan_address_is_poisoned(p + size));
  EXPECT_TRUE(__asan_address_is_poisoned(next - 1));
  EXPECT_DEATH(p[size + 8] = 1, "use-after-poison");
  memory.deallocate(p);
  EXPECT_EQ(__asan_region_is_poisoned(p, size), p);
  EXPECT_EQ(__asan_region_is_poisoned(next, size), nullptr);
  memory.deallocate(next);
}
#endif

TEST(XMLParseMemoryTest, ImpossibleSizesThrowOutOfMemory) {
  XMLParseMemory memory;
  EXPECT_THROW(memory.allocate(SIZE_MAX - 8), xercesc::OutOfMemoryException);
}

}  // namespace
