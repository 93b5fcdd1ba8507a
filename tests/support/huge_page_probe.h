// What the kernel says about transparent huge pages: whether it offers them, and how many back
// the mapping that holds an address.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace wq7::test {

// Whether the kernel hands out transparent huge pages at all (always, or where asked for).
inline bool HugePagesOffered() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  return std::getline(file, modes) && modes.find("[never]") == std::string::npos;
}

// The kilobytes of huge pages in the mapping that holds the address, from /proc/self/smaps; -1
// when no mapping holds it.
inline long HugePageKbAt(const void* address) {
  const auto at = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address));
  std::ifstream smaps("/proc/self/smaps");
  bool bInside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long start = 0, end = 0;
    long kb = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2)
      bInside = at >= start && at < end;  // a mapping's first line
    else if (bInside && std::sscanf(line.c_str(), "AnonHugePages: %ld kB", &kb) == 1)
      return kb;
  }
  return -1;
}

}  // namespace wq7::test
