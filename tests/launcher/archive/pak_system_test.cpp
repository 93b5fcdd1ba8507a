// The archive library's system layer: files, folders, paths, the folder search and locks.
#include "launcher/archive/pak_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/win_memory_file.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

TEST(PakSystemPaths, SplitPathParts) {
  struct Case {
    const char* path;
    const char* parts[5];
  } cases[] = {
      {"C:\\Game\\Data\\file.pak", {"C:\\Game\\Data\\", "file.pak", "file", "pak", "C:\\Game\\Data\\file"}},
      {"Data/sub/a.b.txt", {"Data/sub/", "a.b.txt", "a.b", "txt", "Data/sub/a.b"}},
      {"name", {"", "name", "name", "", "name"}},
      {"dir.x\\noext", {"dir.x\\", "noext", "noext", "", "dir.x\\noext"}},
  };
  for (const Case& c : cases)
    for (int part = 0; part < 5; ++part) {
      char out[MAX_PATH];
      SplitPath(out, c.path, part);
      EXPECT_STREQ(out, c.parts[part]) << c.path << " part " << part;
    }
}

TEST(PakSystemPaths, ArgumentsAndMultiSelectLists) {
  char out[MAX_PATH];
  // Arguments are counted from 1 here. Spaces in front are skipped and a leading "-" or "/" is
  // removed; a number past the last argument gives an empty string.
  GetArgument("  -first /second third", 1, out);
  EXPECT_STREQ(out, "first");
  GetArgument("  -first /second third", 2, out);
  EXPECT_STREQ(out, "second");
  GetArgument("  -first /second third", 3, out);
  EXPECT_STREQ(out, "third");
  GetArgument("  -first /second third", 4, out);
  EXPECT_STREQ(out, "");
  // A null command line stands for the one of the running process, and argument 0 is its program.
  // The check therefore relies on the test program being named launcher_tests.
  GetArgument(nullptr, 0, out);
  EXPECT_NE(std::string(out).find("launcher_tests"), std::string::npos);
  // The folder comes first, then the names, each ended by a zero. The zero that the compiler adds
  // to the literal forms the empty string that ends the list.
  const char list[] = "C:\\dir\0a.txt\0b.txt\0";
  const char* next = NextMultiSelectName(list);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "a.txt");
  next = NextMultiSelectName(next);
  EXPECT_STREQ(next, "b.txt");
  EXPECT_EQ(NextMultiSelectName(next), nullptr);
  char text[8] = "abc";
  AppendBackslash(text);
  EXPECT_STREQ(text, "abc\\");
  // A second call changes nothing, so callers need not check for a backslash first.
  AppendBackslash(text);
  EXPECT_STREQ(text, "abc\\");
}

TEST(PakSystemFiles, FileOperationsReportWithSimpleResults) {
  TempDir dir;
  // Declared after dir, so it is destroyed first, while the folder still exists.
  ScopedCurrentDir cd(dir.path());
  HANDLE file = CreateNewFile("Sub\\new.bin", 0);
  EXPECT_EQ(file, INVALID_HANDLE_VALUE);  // the folder does not exist
  EXPECT_EQ(EnsureFolder("Sub"), 0);
  // A folder that already exists counts as success.
  EXPECT_EQ(EnsureFolder("Sub"), 0);
  file = CreateNewFile("Sub\\new.bin", 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WriteBytes(file, "hello world", 11), 11);
  EXPECT_EQ(SeekFile(file, 6, 0), 6);
  // Zero-filled, so the five bytes read below end as a string.
  char buffer[8] = {};
  EXPECT_EQ(ReadBytes(file, buffer, 5), 5);
  EXPECT_STREQ(buffer, "world");
  // One byte before the end of 11 bytes is position 10.
  EXPECT_EQ(SeekFile(file, -1, 2), 10);
  EXPECT_EQ(GetSizeOfFile(file), 11u);
  EXPECT_TRUE(CutFile(file, 5));
  EXPECT_EQ(GetSizeOfFile(file), 5u);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(CloseFile(INVALID_HANDLE_VALUE), -1);
  EXPECT_EQ(EnsureFolder("Sub\\new.bin"), -1);  // a file
  EXPECT_EQ(OpenExistingFile("missing", 0), INVALID_HANDLE_VALUE);
  dir.Write("other.bin", "other");
  // The target still holds "hello", which the move replaces.
  EXPECT_EQ(MoveFileNamed("other.bin", "sub\\NEW.BIN"), 0);  // replaces, folder case ignored
  EXPECT_EQ(dir.Read("Sub/new.bin"), "other");
  HANDLE readOnly = CreateNewFile("ro.bin", PAK_ATTR_READONLY);
  ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
  // The attribute applies from creation on: the handle is valid, yet 0 bytes are written through
  // it.
  EXPECT_EQ(WriteBytes(readOnly, "x", 1), 0);
  CloseFile(readOnly);
  // Deletes the file in spite of its read-only attribute.
  EXPECT_EQ(DeleteWithAttributes("ro.bin"), 0);
  EXPECT_EQ(DeleteFileNamed("ro.bin"), -1);
  EXPECT_EQ(RemoveFolder("Sub"), -1);  // not empty
  EXPECT_EQ(DeleteFileNamed("Sub\\new.bin"), 0);
  EXPECT_EQ(RemoveFolder("Sub"), 0);
  char scratch[MAX_PATH];
  HANDLE s1 = CreateScratchFile("tmp", scratch);
  ASSERT_NE(s1, INVALID_HANDLE_VALUE);
  char scratch2[MAX_PATH];
  // The first scratch file is still open, so the same prefix has to lead to a different name.
  HANDLE s2 = CreateScratchFile("tmp", scratch2);
  ASSERT_NE(s2, INVALID_HANDLE_VALUE);
  EXPECT_STRNE(scratch, scratch2);
  EXPECT_EQ(std::string(scratch).rfind("tmp_", 0), 0u);
  CloseFile(s1);
  CloseFile(s2);
}

TEST(PakSystemFiles, ReadOnlyOpensServeAMemoryFileAndWritingOpensTheDisk) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  dir.Write("a.pak", "disk");
  static const char kBytes[] = "memory";
  // Registered in another case than the name opened below, and with length 6, which leaves out the
  // final zero.
  SetWin32MemoryFile("A.PAK", kBytes, 6);
  char buffer[8] = {};
  HANDLE in = OpenExistingFile("a.pak", 0);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetSizeOfFile(in), 6u);
  // Seven bytes are asked for and six arrive; the zero-filled buffer supplies the end of the
  // string.
  EXPECT_EQ(ReadBytes(in, buffer, 7), 6);
  EXPECT_STREQ(buffer, "memory");
  CloseFile(in);
  HANDLE both = OpenExistingFile("a.pak", 2);
  ASSERT_NE(both, INVALID_HANDLE_VALUE);
  // Without this, the four bytes "disk" would land on top of "memory" and the buffer would read
  // "diskry".
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(ReadBytes(both, buffer, 7), 4);
  EXPECT_STREQ(buffer, "disk");
  CloseFile(both);
  // The registration does not belong to dir or cd, so it is removed by hand before other tests
  // open files.
  ClearWin32MemoryFiles();
}

TEST(PakSystemFiles, FolderSearchMatchesPatternAndAttributes) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  dir.Write("Data/a.pak", "1");
  dir.Write("Data/B.PAK", "2");
  dir.Write("Data/c.txt", "3");
  // This folder matches the pattern by name, so only the attribute filter keeps it out of the
  // result.
  std::filesystem::create_directories(dir / "Data/folder.pak");
  std::vector<std::string> names;
  char name[MAX_PATH] = "";
  // Here 0 means a match and -1 the end, unlike the archive search, where 1 means a match.
  for (int r = FindFirstFileMatching("Data\\*.pak", PAK_ATTR_NORMAL, name); r == 0; r = FindNextFileMatching(name)) {
    names.push_back(name);
    // Cleared so that a call reporting a match without writing a name would add an empty string
    // and fail the comparison.
    name[0] = '\0';
  }
  // The order of a folder search is not fixed. Sorting goes by byte value, which puts "B" before
  // "a".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.PAK", "a.pak"}));
  name[0] = '\0';
  EXPECT_EQ(FindFirstFileMatching("Data\\*.zip", PAK_ATTR_NORMAL, name), -1);
}

TEST(PakSystemMisc, LocksTimeAndBlocks) {
  // A null lock is accepted and ignored.
  EnterLock(nullptr);
  LeaveLock(nullptr);
  void* lock = CreateLock();
  EnterLock(lock);
  // The same thread may enter again, and each entry needs its own leave.
  EnterLock(lock);
  LeaveLock(lock);
  LeaveLock(lock);
  DeleteLock(lock);
  LockLibrary();
  const std::tm* now = GetLocalTimeRecord(0);  // the lock is re-entrant
  UnlockLibrary();
  // tm_year counts from 1900, so 120 means 2020; the argument 0 asks for the current time.
  EXPECT_GE(now->tm_year, 120);
  const std::tm* epochDay = GetLocalTimeRecord(86400 * 365);
  EXPECT_EQ(epochDay->tm_year, 71);
  auto* block = static_cast<unsigned char*>(AllocateBlock(64));
  // Blocks arrive zero-filled, checked at the last of the 64 bytes.
  EXPECT_EQ(block[63], 0);
  block = static_cast<unsigned char*>(ReallocateBlock(block, 128));
  ASSERT_NE(block, nullptr);
  FreeBlock(block);
  // The pointer arithmetic leaves just the last character, which has to be the backslash.
  EXPECT_STREQ(GetCurrentFolder() + std::strlen(GetCurrentFolder()) - 1, "\\");
}

}  // namespace
}  // namespace wq7::test
