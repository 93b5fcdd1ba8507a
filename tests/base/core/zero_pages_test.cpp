// Clearing blocks by handing their whole pages back: the bytes read as zero, the bytes beside
// the block keep their values, and the pages handed back are no longer resident.
#include "base/core/zero_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
constexpr int kPages = 6;

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

// Whether the page at `page` (page-aligned) is resident.
bool Resident(const unsigned char* page) {
  unsigned char in = 0;
  return mincore(const_cast<unsigned char*>(page), kPage, &in) == 0 && (in & 1) != 0;
}

TEST(ZeroPagesTest, TheRangeReadsAsZeroAndTheBytesBesideItStay) {
  struct Case {
    const char* name;
    std::size_t from, bytes;  // from the block's start
  };
  const Case cases[] = {
      {"inside one page", 100, 200},
      {"whole pages", kPage, 3 * kPage},
      {"ragged ends", kPage / 2, 3 * kPage + 17},
      {"one byte short of a page", 1, kPage - 1},
      {"all of it", 0, kPages * kPage},
  };
  for (const Case& c : cases) {
    std::unique_ptr<unsigned char, FreeBlock> block(static_cast<unsigned char*>(AllocatePageBlock(kPages * kPage)));
    ASSERT_TRUE(block);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kPage, 0u) << "page-aligned";
    unsigned char* const p = block.get();
    for (std::size_t i = 0; i < kPages * kPage; ++i) p[i] = static_cast<unsigned char>(i % 251 + 1);
    ZeroPages(p + c.from, c.bytes);
    for (std::size_t i = 0; i < kPages * kPage; ++i) {
      const bool inside = i >= c.from && i < c.from + c.bytes;
      const unsigned char want = inside ? 0 : static_cast<unsigned char>(i % 251 + 1);
      ASSERT_EQ(p[i], want) << c.name << ", byte " << i;
    }
  }
}

TEST(ZeroPagesTest, WholePagesInsideAreHandedBackAndComeBackAsZeroWhenWritten) {
  std::unique_ptr<unsigned char, FreeBlock> block(static_cast<unsigned char*>(AllocatePageBlock(kPages * kPage)));
  ASSERT_TRUE(block);
  unsigned char* const p = block.get();
  std::memset(p, 0x5a, kPages * kPage);
  for (int n = 0; n < kPages; ++n) ASSERT_TRUE(Resident(p + n * kPage)) << "written page " << n;
  // From the middle of page 0 to the middle of page 5: pages 1..4 are whole.
  ZeroPages(p + kPage / 2, 4 * kPage + kPage);
  EXPECT_TRUE(Resident(p)) << "the first page is shared with bytes outside: written";
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(Resident(p + n * kPage)) << "page " << n;
  EXPECT_TRUE(Resident(p + 5 * kPage)) << "the last page is shared with bytes outside: written";
  // A write maps a zero page again: the rest of it still reads zero.
  p[2 * kPage + 7] = 9;
  EXPECT_EQ(p[2 * kPage + 6], 0);
  EXPECT_EQ(p[2 * kPage + 7], 9);
}

TEST(ZeroPagesTest, NothingOrNoBytesIsNoChange) {
  ZeroPages(nullptr, 100);
  unsigned char byte = 7;
  ZeroPages(&byte, 0);
  EXPECT_EQ(byte, 7);
}

}  // namespace
