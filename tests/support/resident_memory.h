// Resident memory, for tests of what a clear or a load keeps.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wq7::test {

// The resident kB of the whole pages within [p, p + bytes), by mincore; -1 when it fails.
// Unlike the process's resident total, it does not move with what the allocator does elsewhere
// meanwhile (a sanitizer's quarantine handing back older blocks as new ones come in).
inline long ResidentKbOf(const void* p, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
  if (end <= begin) return 0;
  std::vector<unsigned char> resident((end - begin) / page);
  if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return -1;
  long pages = 0;
  for (unsigned char r : resident) pages += r & 1;
  return pages * static_cast<long>(page / 1024);
}

}  // namespace wq7::test
