#include "base/core/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

void* AllocateHugePageBlock(std::size_t bytes) {
  void* block = nullptr;
  if (posix_memalign(&block, kHugePageBlock, bytes != 0 ? bytes : 1) != 0) return nullptr;
  const std::size_t whole = bytes & ~(kHugePageBlock - 1);
  if (whole > 0) madvise(block, whole, MADV_HUGEPAGE);
  return block;
}
