/*
 * Checks the path helpers, which work on backslash paths as plain text, and the read-only mapping
 * of whole files, which needs real files in a temporary folder.
 */
#include "base/file/file_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/core/error_log.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// Folder names are compared without regard to case. Each base folder beyond the common part costs
// one "..": from Game\Data\Sub to Game\Map only Game is shared, so two are needed. With nothing in
// common the path stays as it is.
TEST(FileHelpersTest, RelativePathsClimbFromTheBase) {
  const struct {
    const char* path;
    const char* base;
    const char* expected;
  } cases[] = {
      {"Game\\Data\\Item.bin", "Game", "Data\\Item.bin"},
      {"game\\DATA\\Item.bin", "GAME\\data", "Item.bin"},
      {"Game\\Map\\M01.map", "Game\\Data", "..\\Map\\M01.map"},
      {"Game\\Map\\M01.map", "Game\\Data\\Sub", "..\\..\\Map\\M01.map"},
      {"Other\\x.bin", "Game\\Data", "Other\\x.bin"},
  };
  for (const auto& c : cases) {
    char path[MAX_PATH];
    // The path is rewritten in place, so it needs a writable copy.
    std::strcpy(path, c.path);
    EXPECT_STREQ(MakeRelativePath(path, c.base), c.expected) << c.path << " from " << c.base;
  }
}

TEST(FileHelpersTest, FolderAndTitle) {
  char out[MAX_PATH];
  // The result is the folder's length without the closing backslash: "Data\Sub" has 8 characters.
  EXPECT_EQ(GetPathFolder("Data\\Sub\\b.bin", out), 8);
  EXPECT_STREQ(out, "Data\\Sub");
  EXPECT_EQ(GetPathFolder("b.bin", out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(GetFileTitleNoExt("Data\\Sub\\b.tar.gz", out), "b.tar");
  EXPECT_STREQ(GetFileTitleNoExt("Data\\Sub\\", out), "");
}

TEST(FileHelpersTest, WholeFilesMapReadOnly) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  dir.Write("Data/a.bin", "mapped bytes");
  DWORD size = 0;
  const void* view = MapWholeFile("DATA\\A.BIN", &size);
  ASSERT_NE(view, nullptr);
  // The view has no terminating NUL, so the size must bound the string.
  EXPECT_EQ(std::string(static_cast<const char*>(view), size), "mapped bytes");
  UnmapWholeFile(view);

  // Clears any earlier message, so the text checked below can only come from this call.
  SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
  EXPECT_EQ(MapWholeFile("new.bin"), nullptr);  // created empty, and an empty file cannot be mapped
  EXPECT_TRUE(std::filesystem::exists(dir / "new.bin"));
  EXPECT_STREQ(g_ReportMessage, "new.bin memory failed");
}

}  // namespace
