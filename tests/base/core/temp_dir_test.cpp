// The tests' temporary folders (tests/support/temp_dir.h): removed with their files when the
// object dies, and when a death test's child exits with its folder alive; a forked child that
// exits leaves its parent's folder alone.
#include "tests/support/temp_dir.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using wq7::test::TempDir;

TEST(TempDirTest, GoesWithItsFilesWhenItDies) {
  fs::path folder;
  {
    TempDir dir;
    folder = dir.path();
    dir.Write("a/b.txt", "x");
    EXPECT_EQ(dir.Read("a/b.txt"), "x");
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(TempDirTest, ADeathTestChildThatExitsRemovesTheFolderItMade) {
  // The child names its folder on its error output before it exits with the folder alive.
  std::string childFolder;
  EXPECT_EXIT(
      {
        TempDir dir;
        dir.Write("a/b.txt", "x");
        std::fprintf(stderr, "[%s]\n", dir.path().c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::Truly([&](const std::string& output) {
        const auto open = output.find('['), close = output.find(']', open);
        if (open != std::string::npos && close != std::string::npos)
          childFolder = output.substr(open + 1, close - open - 1);
        return true;
      }));
  ASSERT_FALSE(childFolder.empty());
  EXPECT_FALSE(fs::exists(childFolder));
}

TEST(TempDirTest, AForkedChildThatExitsLeavesItsParentsFolder) {
  TempDir dir;
  dir.Write("kept.txt", "x");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);  // the exit handlers run in the child
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(fs::exists(dir / "kept.txt"));
}

}  // namespace
