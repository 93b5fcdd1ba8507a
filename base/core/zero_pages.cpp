/*
 * Pairs page-aligned allocation with clearing that drops whole pages through madvise and falls
 * back to memset when no whole page fits or the call fails.
 */
#include "base/core/zero_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::size_t PageSize() {
  static const std::size_t s_nPage = [] {
    const long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
  }();
  return s_nPage;
}

}  // namespace

void* AllocatePageBlock(std::size_t bytes) {
  void* block = nullptr;
  if (posix_memalign(&block, PageSize(), bytes != 0 ? bytes : 1) != 0) return nullptr;
  return block;
}

void ZeroPages(void* block, std::size_t bytes) {
  if (!block || bytes == 0) return;
  const std::size_t page = PageSize();
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t end = start + bytes;
  // Rounding start up and end down keeps shared pages out. With 4096-byte pages, a block at 5000
  // of 10000 bytes ends at 15000: first is 8192, last 12288, one page dropped.
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);  // the first whole page
  const std::uintptr_t last = end & ~(page - 1);                  // the end of the last whole page
  if (first >= last || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    std::memset(block, 0, bytes);
    return;
  }
  std::memset(block, 0, first - start);
  std::memset(reinterpret_cast<void*>(last), 0, end - last);
}
