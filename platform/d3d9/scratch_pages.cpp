#include "platform/d3d9/scratch_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize() {
  static const std::size_t s_nPage = [] {
    const long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
  }();
  return s_nPage;
}

// Anonymous pages for `bytes` (a multiple of the page size). A block of huge pages or more
// starts on a huge-page boundary and asks for them: a screen-sized buffer is then mapped in a
// few faults instead of hundreds.
void* MapPages(std::size_t bytes) {
  if (bytes < kHugePage) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  const std::size_t span = bytes + kHugePage;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  const std::uintptr_t end = start + span, used = aligned + bytes;
  if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
  madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* ScratchPages::Get(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (m_pBlock && bytes <= m_nBytes) return m_pBlock;
  Release();
  const std::size_t page = PageSize();
  if (bytes > SIZE_MAX - page - kHugePage) return nullptr;
  const std::size_t rounded = (bytes + page - 1) & ~(page - 1);
  m_pBlock = MapPages(rounded);
  if (m_pBlock) m_nBytes = rounded;
  return m_pBlock;
}

void ScratchPages::Release() {
  if (m_pBlock) munmap(m_pBlock, m_nBytes);
  m_pBlock = nullptr;
  m_nBytes = 0;
}
