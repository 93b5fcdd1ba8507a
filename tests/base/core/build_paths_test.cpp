// The build folder's path lookup (tests/support/build_paths.h): the source root and the
// programs of this build, which tests and benchmarks read at run time instead of from
// compile definitions.
#include "tests/support/build_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(BuildPathsTest, SourceRootIsTheTreeThisProgramWasBuiltFrom) {
  const std::string root = wq7::test::SourceRoot();
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(root.front(), '/');
  EXPECT_NE(root.back(), '/');
  for (const char* file : {"tests/support/build_paths.h", "tests/base/core/build_paths_test.cpp", "CMakeLists.txt"})
    EXPECT_TRUE(fs::is_regular_file(wq7::test::SourcePath(file))) << file;
}

TEST(BuildPathsTest, SourcePathJoinsBelowTheRootAndKeepsAbsolutePaths) {
  const std::string root = wq7::test::SourceRoot();
  const struct {
    const char* relative;
    std::string expected;
  } cases[] = {
      {"", root},
      {"tests/game/gui/reference", root + "/tests/game/gui/reference"},
      {"a.png", root + "/a.png"},
      {"/tmp/elsewhere/a.png", "/tmp/elsewhere/a.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(wq7::test::SourcePath(c.relative), c.expected) << c.relative;
}

TEST(BuildPathsTest, BuildProgramNamesTheFileOfARunningProgram) {
  // This test program is itself a program of the build: its entry must be the file running now.
  const fs::path self = fs::canonical("/proc/self/exe");
  EXPECT_EQ(fs::canonical(wq7::test::BuildProgram("base_tests")), self);
}

TEST(BuildPathsDeathTest, AnUnknownProgramEndsTheProcessNamingIt) {
  EXPECT_DEATH(wq7::test::BuildProgram("no_such_program"), "no program 'no_such_program' in this build folder");
}

}  // namespace
