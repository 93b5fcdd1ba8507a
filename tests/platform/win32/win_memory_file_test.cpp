// Memory files: Win32Fopen, CreateFileA (read-only opens of existing files) and
// GetFileAttributesA serve them in place of the disk, by Windows path rules, and writes still go
// to the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win32/win_file.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Reads from the current position to the end, so a test can seek first. Appending by count keeps
// zero bytes, and the caller still has to close the stream.
std::string ReadAll(FILE* file) {
  std::string out;
  char buffer[64];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
  return out;
}

class MemoryFileTest : public ::testing::Test {
 protected:
  // Registered names are shared by the whole process; left in place, they would be found by the
  // next test.
  void TearDown() override { ClearWin32MemoryFiles(); }
  TempDir m_Dir;
  // Must stay below m_Dir: it is built from that path, and being destroyed first it goes before
  // the directory object does.
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(MemoryFileTest, ReadModesFindTheNameByWindowsPathRules) {
  static const char kBytes[] = "memory bytes";
  // The size leaves out the closing zero of the literal, giving 12 bytes.
  SetWin32MemoryFile("Model\\In.QV4", kBytes, sizeof kBytes - 1);
  // These spellings differ in case, slash direction, "." parts and a folder cancelled by "..", yet
  // all lead to the one registered name.
  for (const char* name : {"Model\\In.QV4", "model/in.qv4", ".\\MODEL\\.\\in.qv4", "Cursor\\..\\Model\\in.qv4"}) {
    SCOPED_TRACE(name);
    FILE* file = Win32Fopen(name, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "memory bytes");
    std::fclose(file);
  }
  EXPECT_EQ(Win32Fopen("Model\\in.qv3", "rb"), nullptr);  // no such file on disk either
  // ".." takes away the folder before it; at the start it stays.
  SetWin32MemoryFile("..\\up.bin", kBytes, 1);
  for (const char* name : {"..\\up.bin", "a\\..\\..\\up.bin", "a\\b\\..\\..\\..\\up.bin"}) {
    SCOPED_TRACE(name);
    FILE* file = Win32Fopen(name, "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  EXPECT_EQ(Win32Fopen("up.bin", "rb"), nullptr);
}

TEST_F(MemoryFileTest, StreamsSeekWithinTheBytesAndAnEmptyFileOpens) {
  static const char kBytes[] = "0123456789";
  SetWin32MemoryFile("a.bin", kBytes, 10);
  SetWin32MemoryFile("empty.bin", kBytes, 0);
  FILE* file = Win32Fopen("a.bin", "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), 10);
  // 10 - 3 = 7, so the read returns the last three digits.
  EXPECT_EQ(std::fseek(file, -3, SEEK_CUR), 0);
  EXPECT_EQ(ReadAll(file), "789");
  // Stricter than a disk file, where seeking past the end normally succeeds.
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
  // A write mode bypasses the registered bytes, so the same name now exists in memory and on the
  // disk.
  FILE* out = Win32Fopen("out.txt", "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("disk", out);
  std::fclose(out);
  FILE* in = Win32Fopen("out.txt", "rb");
  // The memory bytes win for reading as long as the name is registered; after the clear, the same
  // open shows what was written to the disk.
  EXPECT_EQ(ReadAll(in), "memory");
  std::fclose(in);
  ClearWin32MemoryFiles();
  in = Win32Fopen("out.txt", "rb");
  EXPECT_EQ(ReadAll(in), "disk");
  std::fclose(in);
}

// A successful ReadFile with a count of zero marks the end. The four-byte buffer forces several
// reads, so the file position has to advance: 12 bytes take three reads and a fourth that gets
// nothing.
std::string ReadHandle(HANDLE file) {
  std::string out;
  char buffer[4];
  for (DWORD got = 0; ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0;) out.append(buffer, got);
  return out;
}

TEST_F(MemoryFileTest, HandleOpensForReadingGetTheBytesAndWritingOpensGoToTheDisk) {
  static const char kBytes[] = "handle bytes";
  SetWin32MemoryFile("Save\\A.sav", kBytes, sizeof kBytes - 1);
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS}) {
    SCOPED_TRACE(disposition);
    HANDLE in = CreateFileA("save/a.SAV", GENERIC_READ, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(in, nullptr), sizeof kBytes - 1);
    EXPECT_EQ(ReadHandle(in), "handle bytes");
    // The earlier read left the position at the end. Offset 7 skips "handle " with its space, and
    // the call returns the new position.
    EXPECT_EQ(SetFilePointer(in, 7, nullptr, FILE_BEGIN), 7u);
    EXPECT_EQ(ReadHandle(in), "bytes");
    CloseHandle(in);
  }
  // The folder does not exist on the disk, so a write open fails there instead of reaching the bytes.
  EXPECT_EQ(CreateFileA("Save\\A.sav", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  // An unregistered name falls through to the disk. The folder is missing there too, so the error
  // is about the path and not the file.
  EXPECT_EQ(CreateFileA("Save\\B.sav", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(MemoryFileTest, AttributesShowAMemoryFileAsAPlainFileUntilItsNameIsForgotten) {
  static const char kBytes[] = "x";
  SetWin32MemoryFile("Pack\\Patch.dat", kBytes, 1);
  EXPECT_EQ(GetFileAttributesA("PACK/patch.dat"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  std::size_t size = 0;
  EXPECT_TRUE(FindWin32MemoryFile("pack\\PATCH.DAT", &size));
  EXPECT_EQ(size, 1u);
  SetWin32MemoryFile("other.dat", kBytes, 1);
  // Forgetting matches names by the same rules as finding, so another spelling removes the entry.
  // The attribute query then falls back to the disk, which has no such file.
  ForgetWin32MemoryFile("PACK\\PATCH.DAT");
  EXPECT_EQ(GetFileAttributesA("Pack\\Patch.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(FindWin32MemoryFile("other.dat", nullptr));  // the other names stay
  EXPECT_FALSE(FindWin32MemoryFile("Pack\\Patch.dat", &size));
}

}  // namespace
}  // namespace wq7::test
