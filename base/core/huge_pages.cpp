#include "base/core/huge_pages.h"

#include <sys/mman.h>

#include <cstdlib>

void* AllocateHugePageBlock(std::size_t bytes) {
  void* block = nullptr;
  if (posix_memalign(&block, kHugePageSize, bytes != 0 ? bytes : 1) != 0) return nullptr;
  const std::size_t whole = bytes & ~(kHugePageSize - 1);
  if (whole > 0) madvise(block, whole, MADV_HUGEPAGE);
  return block;
}
