#include "base/core/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/core/address_sanitizer.h"

namespace {

constexpr int kDefaultTopPad = 128 << 10;  // glibc's
constexpr std::size_t kProbeBlock = 64 << 10;  // under any mmap threshold: taken from the heap
constexpr int kProbeBlocks = 64;

// The reserve's pages asked for huge pages (ReserveHugePageHeap), until the first hand-back.
char* g_pReserveFrom = nullptr;
std::size_t g_nReserveBytes = 0;

}  // namespace

void* AllocateHugePageBlock(std::size_t bytes) {
  void* block = nullptr;
  if (posix_memalign(&block, kHugePageSize, bytes != 0 ? bytes : 1) != 0) return nullptr;
  const std::size_t whole = bytes & ~(kHugePageSize - 1);
  if (whole > 0) madvise(block, whole, MADV_HUGEPAGE);
  return block;
}

bool ReserveHugePageHeap(std::size_t bytes) {
#ifdef __GLIBC__
  static bool s_bReserved = false;
  if (s_bReserved || WQ7_ADDRESS_SANITIZER || bytes == 0 || bytes > std::numeric_limits<int>::max() / 2) return false;
  s_bReserved = true;
  // The heap's next growth adds the pad: small blocks are taken until the break moves. Freed,
  // they go back to the top, which the trim threshold then keeps.
  if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes)) != 1 || mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1)
    return false;
  char* const before = static_cast<char*>(sbrk(0));
  void* taken[kProbeBlocks];
  int n = 0;
  while (n < kProbeBlocks && static_cast<char*>(sbrk(0)) == before) taken[n++] = std::malloc(kProbeBlock);
  while (n > 0) std::free(taken[--n]);
  mallopt(M_TOP_PAD, kDefaultTopPad);
  char* const end = static_cast<char*>(sbrk(0));
  if (before == reinterpret_cast<char*>(-1) || end <= before) return false;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  char* const from = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(before) & ~(page - 1));
  if (madvise(from, static_cast<std::size_t>(end - from), MADV_HUGEPAGE) == 0) {
    g_pReserveFrom = from;
    g_nReserveBytes = static_cast<std::size_t>(end - from);
  }
  return true;
#else
  (void)bytes;
  return false;
#endif
}

bool GiveBackFreeHeapPages() {
#ifdef __GLIBC__
  if (WQ7_ADDRESS_SANITIZER) return false;
  // The reserve asks for huge pages no more: the kernel's background collapse would make each
  // 2 MB of it whole again, zero pages and all, around a single page still in use.
  if (g_pReserveFrom) madvise(g_pReserveFrom, g_nReserveBytes, MADV_NOHUGEPAGE);
  g_pReserveFrom = nullptr;
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}
