/*
 * Answers from the constants of the generated table, joining a path onto the source root or
 * searching the programs one by one.
 */
#include "tests/support/build_paths.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "tests/support/build_paths_table.h"

namespace wq7::test {

const char* SourceRoot() { return kBuildSourceRoot; }

std::string SourcePath(std::string_view relative) {
  if (!relative.empty() && relative.front() == '/') return std::string(relative);
  std::string path = kBuildSourceRoot;
  if (!relative.empty()) path.append("/").append(relative);
  return path;
}

const char* BuildProgram(std::string_view target) {
  for (std::size_t i = 0; i < kBuildProgramCount; ++i)
    if (target == kBuildPrograms[i].target) return kBuildPrograms[i].file;
  // A string_view need not end in NUL, so its length is passed as the precision.
  std::fprintf(stderr, "no program '%.*s' in this build folder\n", static_cast<int>(target.size()), target.data());
  std::abort();
}

}  // namespace wq7::test
