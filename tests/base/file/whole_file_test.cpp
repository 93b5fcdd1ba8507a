/*
 * Checks loading a whole file into a new block and reading its first bytes into a caller's buffer.
 * The files lie in a temporary current directory, and failures are read from g_ReportMessage, a
 * global that the fixture clears before and after a test.
 */
#include "base/file/whole_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr); }
  void TearDown() override { SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr); }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(WholeFileTest, LoadsTheWholeFileAndItsLength) {
  // The explicit length keeps the zero byte and what follows it; a plain literal would end at
  // "ab".
  m_Dir.Write("Data/a.bin", std::string("ab\0cd", 5));
  DWORD size = 0;
  BYTE* block = LoadWholeFileWithSize("DATA\\A.BIN", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 5), std::string("ab\0cd", 5));
  FreeMemory(block);
  EXPECT_EQ(HasReportMessage(), 0);

  char buffer[3] = {};
  size = 0;
  EXPECT_EQ(ReadWholeFileInto("Data\\a.bin", &size, buffer, 3), 1);
  // size reports the file's length of 5, although 3 bytes were asked for.
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(buffer, 3), std::string("ab\0", 3));
}

// Every failure is null with the file's name and what failed as the pending message; none of
// them is an empty block.
TEST_F(WholeFileTest, FailuresNameTheFileAndWhatFailed) {
  m_Dir.Write("Data/short.bin", "abc");
  std::filesystem::create_directories(m_Dir / "Data/Folder.bin");
  // Sparse: a length no block can hold (2 GB or more), without using the disk.
  const int fd = open((m_Dir / "Data/huge.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // 0x90000000 is 2,415,919,104 bytes, above 2 GiB.
  ASSERT_EQ(ftruncate(fd, 0x90000000ll), 0);
  close(fd);

  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Data\\none.bin", "Data\\none.bin file open failed"},
      {"Data\\Folder.bin", "Data\\Folder.bin file open failed"},  // a folder is not a file
      {"Data\\huge.bin", "Data\\huge.bin memory failed"},
  };
  for (const Case& c : cases) {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    DWORD size = 0;
    EXPECT_EQ(LoadWholeFileWithSize(c.name, &size), nullptr) << c.name;
    EXPECT_STREQ(g_ReportMessage, c.message);
    // Cleared again so that the second loader must set the message itself.
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    EXPECT_EQ(LoadWholeFile(c.name), nullptr) << c.name;
    EXPECT_STREQ(g_ReportMessage, c.message);
  }

  SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
  char buffer[8];
  DWORD size = 0;
  // Eight bytes are asked of a three-byte file: the call fails, but size still tells the true
  // length.
  EXPECT_EQ(ReadWholeFileInto("Data\\short.bin", &size, buffer, 8), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(g_ReportMessage, "Data\\short.bin file read failed");
  // The message is not cleared in between, so the new failure has to replace the pending one.
  EXPECT_EQ(ReadWholeFileInto("Data\\Folder.bin", &size, buffer, 1), 0);
  EXPECT_STREQ(g_ReportMessage, "Data\\Folder.bin file open failed");
}

}  // namespace
