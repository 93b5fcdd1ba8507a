// Memory files: Win32Fopen serves them for reading in place of the disk, by Windows path
// rules, and writes still go to the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

std::string ReadAll(FILE* file) {
  std::string out;
  char buffer[64];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
  return out;
}

class MemoryFileTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearWin32MemoryFiles(); }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(MemoryFileTest, ReadModesFindTheNameByWindowsPathRules) {
  static const char kBytes[] = "memory bytes";
  SetWin32MemoryFile("Model\\In.QV4", kBytes, sizeof kBytes - 1);
  for (const char* name : {"Model\\In.QV4", "model/in.qv4", ".\\MODEL\\.\\in.qv4"}) {
    SCOPED_TRACE(name);
    FILE* file = Win32Fopen(name, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "memory bytes");
    std::fclose(file);
  }
  EXPECT_EQ(Win32Fopen("Model\\in.qv3", "rb"), nullptr);  // no such file on disk either
}

TEST_F(MemoryFileTest, StreamsSeekWithinTheBytesAndAnEmptyFileOpens) {
  static const char kBytes[] = "0123456789";
  SetWin32MemoryFile("a.bin", kBytes, 10);
  SetWin32MemoryFile("empty.bin", kBytes, 0);
  FILE* file = Win32Fopen("a.bin", "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), 10);
  EXPECT_EQ(std::fseek(file, -3, SEEK_CUR), 0);
  EXPECT_EQ(ReadAll(file), "789");
  EXPECT_NE(std::fseek(file, 11, SEEK_SET), 0);  // past the end
  std::fclose(file);
  FILE* empty = Win32Fopen("empty.bin", "rb");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ReadAll(empty), "");
  std::fclose(empty);
}

TEST_F(MemoryFileTest, WritesGoToTheDiskAndClearingForgetsTheNames) {
  static const char kBytes[] = "memory";
  SetWin32MemoryFile("out.txt", kBytes, 6);
  FILE* out = Win32Fopen("out.txt", "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("disk", out);
  std::fclose(out);
  FILE* in = Win32Fopen("out.txt", "rb");
  EXPECT_EQ(ReadAll(in), "memory");
  std::fclose(in);
  ClearWin32MemoryFiles();
  in = Win32Fopen("out.txt", "rb");
  EXPECT_EQ(ReadAll(in), "disk");
  std::fclose(in);
}

}  // namespace
}  // namespace wq7::test
