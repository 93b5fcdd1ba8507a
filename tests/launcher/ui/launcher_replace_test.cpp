// The replacement start: which folders make one, the launcher of the parent folder becoming
// exactly the new bytes through a rename (the running file never written into), the new
// launcher started in its folder, and the message after every try failed.
#include "launcher/ui/launcher_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>

#include "tests/launcher/ui/ui_test_support.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

TEST(LauncherReplace, ReplacementFolders) {
  const std::pair<const char*, bool> cases[] = {
      {"/games/wq7/hTEMP", true},   {"/games/wq7/xhTEMPy", true}, {"hTEMP", true},
      {"/games/wq7/htemp", false},  {"/games/wq7/HTEMP", false},  {"/games/hTEMP/wq7", false},
      {"/games/wq7", false},        {"", false},
  };
  for (const auto& [folder, replacement] : cases) EXPECT_EQ(IsReplacementFolder(folder), replacement) << folder;
}

TEST(LauncherReplace, TheParentsLauncherBecomesTheseBytesThroughARenameAndStarts) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  // The new launcher: a program that records that it started (and where).
  WriteRecordingProgram(dir / "hTEMP/Prelude", "started.txt");
  const std::string fresh = dir.Read("hTEMP/Prelude");
  dir.Write("game/Prelude", "old launcher bytes");
  const int running = ::open((dir / "game/Prelude").c_str(), O_RDONLY);  // as a running program holds it
  ASSERT_GE(running, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(running, &before), 0);

  MessageBoxRecorder boxes;
  EXPECT_TRUE(ReplaceLauncherProgram((dir / "hTEMP/Prelude").string(), (dir / "game/Prelude").string(), 20, 0));

  EXPECT_EQ(dir.Read("game/Prelude"), fresh);
  struct stat after {};
  ASSERT_EQ(::stat((dir / "game/Prelude").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name
  EXPECT_TRUE(after.st_mode & S_IXUSR);
  char old[64] = {};
  EXPECT_EQ(::pread(running, old, sizeof old, 0), 18);
  EXPECT_STREQ(old, "old launcher bytes");  // the old file was never written into
  ::close(running);
  EXPECT_FALSE(std::filesystem::exists(dir / "game/Prelude.hNew"));
  // Started in the launcher folder, which is now the current folder.
  EXPECT_EQ(WaitForFile(dir / "game/started.txt"), "0\n");
  EXPECT_EQ(std::filesystem::current_path(), dir / "game");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(LauncherReplace, AfterEveryTryFailedTheMessageIsShown) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  dir.Write("hTEMP/Prelude", "new");
  // A folder of that name cannot be renamed over: every try fails.
  dir.Write("game/Prelude/keep.txt", "kept");
  MessageBoxRecorder boxes;
  EXPECT_FALSE(ReplaceLauncherProgram((dir / "hTEMP/Prelude").string(), (dir / "game/Prelude").string(), 20, 0));
  EXPECT_EQ(boxes.Boxes(), (std::vector<std::string>{"Error|" + std::string("前導程式拷貝失敗 !")}));
  EXPECT_EQ(dir.Read("game/Prelude/keep.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir / "game/Prelude.hNew"));
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

TEST(LauncherReplace, AMissingSourceIsAFailureToo) {
  TempDir dir;
  MessageBoxRecorder boxes;
  EXPECT_FALSE(ReplaceLauncherProgram((dir / "none").string(), (dir / "Prelude").string(), 3, 0));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir / "Prelude"));
}

}  // namespace
}  // namespace wq7::test
