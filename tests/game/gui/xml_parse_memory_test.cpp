#include "game/gui/xml/xml_parse_memory.h"

#include <gtest/gtest.h>

#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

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
  if (!XMLParseMemory::kUsesRegions) GTEST_SKIP() << "every block comes from the heap in this build";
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

TEST(XMLParseMemoryTest, ImpossibleSizesThrowOutOfMemory) {
  XMLParseMemory memory;
  EXPECT_THROW(memory.allocate(SIZE_MAX - 8), xercesc::OutOfMemoryException);
}

}  // namespace
