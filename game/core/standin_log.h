// The one log line a stand-in writes when it is first made. Stand-ins hold the names and
// members that other layers call of subsystems that are not built yet; each stand-in file
// (name_standin.h, in the folder of the subsystem it stands for) is deleted when that
// subsystem lands.
#pragma once

#include <cstdio>
#include <set>
#include <string>

inline void LogStandInMade(const char* pszName) {
  static std::set<std::string> made;
  if (made.insert(pszName).second) std::fprintf(stderr, "stand-in: %s\n", pszName);
}
