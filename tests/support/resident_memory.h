// The anonymous memory resident in this process, for tests of what a clear or a load keeps.
#pragma once

#include <fstream>
#include <string>

namespace wq7::test {

// RssAnon from /proc/self/status, in kB; -1 when unreadable.
inline long ResidentAnonKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

}  // namespace wq7::test
