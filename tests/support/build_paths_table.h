// The table behind build_paths.h, defined in the source that wq7_build_paths generates into
// each build folder; read only by build_paths.cpp and its tests.
#pragma once

#include <cstddef>

namespace wq7::test {

struct BuildProgramEntry {
  const char* target;  // CMake target name
  const char* file;    // absolute path of the program it builds
};

extern const char kBuildSourceRoot[];
extern const BuildProgramEntry kBuildPrograms[];
extern const std::size_t kBuildProgramCount;

}  // namespace wq7::test
