// Where this build folder finds the source tree and the programs it built, for the tests and
// benchmarks that run a program or read a file of the tree. The answers live in one small
// generated source per build folder (see wq7_build_paths in cmake/WQ7Build.cmake), so every
// other object is the same in every checkout and a compiler cache serves them all.
#pragma once

#include <string>
#include <string_view>

namespace wq7::test {

// The root of the source tree this folder was configured from (absolute, no trailing slash).
const char* SourceRoot();

// `relative` below the source root; an absolute path is returned as it is.
std::string SourcePath(std::string_view relative);

// The file of the program built under the CMake target name `target` in this folder. Ends the
// process with a message when the build has no such program: a test that runs a program the
// build does not make can only fail.
const char* BuildProgram(std::string_view target);

}  // namespace wq7::test
