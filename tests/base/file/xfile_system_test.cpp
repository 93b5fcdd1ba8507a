/*
 * Checks the archive writer, member lookup, handle reading and extraction of XFileSystem, plus the
 * XF_ path helpers and log. The fixture writes a small Data tree, Create packs it into Data.pak,
 * and a test then opens that file with a new XFileSystem; malformed archives are written by hand
 * with Header and Entry. An archive is a 128-byte header, the members' data and a directory of
 * 128-byte entries, and a folder is a whole archive nested in its parent's data.
 */
#include "base/file/xfile_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file/xf_library.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_time.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

using wq7::test::LeU32At;

std::string ReadMember(XFileSystem& xfs, const char* path) {
  DWORD size = 0;
  FILE* stream = xfs.XF_OpenStream(path, &size);
  if (!stream) return "<none>";
  std::string data(size, '\0');
  // fread counts items, so one item of size bytes gives 1 just when all of it arrived. An empty
  // member skips the read, since a zero size returns 0 and would look like "<short>".
  if (size && std::fread(data.data(), size, 1, stream) != 1) data = "<short>";
  std::fclose(stream);
  return data;
}

// A header and directory entries written field by field.
LeWriter& Header(LeWriter& w, std::uint32_t total, std::uint32_t dirOffset, std::uint32_t count, const char* root,
                 std::uint8_t version = 1) {
  // 4 + 1 + 1 + 12 + 64 + 46 = 128 bytes, with total, directory offset and count at 6, 10 and 14,
  // the places that the tests read and patch.
  return w.Bytes("QK  ").U8(version).U8(0).U32(total).U32(dirOffset).U32(count).Fixed(root, 64).Zeros(46);
}
LeWriter& Entry(LeWriter& w, const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t flags = 0) {
  // Also 128 bytes: offset at 64, length at 68 and the folder flag at 72.
  return w.Fixed(name, 64).U32(offset).U32(length).U8(flags).Zeros(55);
}

class XFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lengths 5 and 3 of these files fix the offsets 133, 259, 392 and 648 expected below, so
    // changing a text here means recomputing them.
    m_Dir.Write("Data/a.txt", "hello");
    m_Dir.Write("Data/Sub/b.bin", "xyz");
  }
  bool Create() {
    XFileSystem writer("Data.pak");
    return writer.XF_CreateArchive("Data", "Data.pak");
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(XFileSystemTest, WriterLaysOutHeaderDataNestedArchivesAndDirectory) {
  ASSERT_TRUE(Create());
  const std::string pak = m_Dir.Read("Data.pak");
  // 128 for the header, 5 for a.txt and 259 for Sub make 392; two directory entries of 128 bytes
  // give 648.
  ASSERT_EQ(pak.size(), 648u);
  EXPECT_EQ(pak.substr(0, 6), std::string("QK  \x01\x00", 6));
  EXPECT_EQ(LeU32At(pak, 6), 648u);  // total length
  EXPECT_EQ(LeU32At(pak, 10), 392u);  // directory after a.txt (5 bytes) and Sub (128 + 3 + 128)
  EXPECT_EQ(LeU32At(pak, 14), 2u);
  EXPECT_EQ(pak.substr(18, 5), std::string("Data\0", 5));
  EXPECT_EQ(pak.substr(128, 5), "hello");
  EXPECT_EQ(pak.substr(133 + 18, 4), std::string("Sub\0", 4));  // nested archive's root name
  EXPECT_EQ(LeU32At(pak, 133 + 6), 259u);
  EXPECT_EQ(pak.substr(133 + 128, 3), "xyz");
  EXPECT_EQ(pak.substr(392, 6), std::string("a.txt\0", 6));  // files first, then folders
  EXPECT_EQ(LeU32At(pak, 392 + 64), 128u);
  EXPECT_EQ(LeU32At(pak, 392 + 68), 5u);
  EXPECT_EQ(pak[392 + 72], 0);
  EXPECT_EQ(pak.substr(520, 4), std::string("Sub\0", 4));
  EXPECT_EQ(LeU32At(pak, 520 + 64), 133u);
  EXPECT_EQ(LeU32At(pak, 520 + 68), 259u);
  EXPECT_EQ(pak[520 + 72], 1);
}

TEST_F(XFileSystemTest, LookupsIgnoreCaseAndPassOverUnknownFolders) {
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"Data\\a.txt", "hello"},      {"data\\A.TXT", "hello"},         {"Data\\Sub\\b.bin", "xyz"},
      {"DATA/sub/B.BIN", "xyz"},     {"Data\\Nothing\\a.txt", "hello"}, {"a.txt", "<none>"},
      {"Other\\a.txt", "<none>"},    {"Data\\Sub", "<none>"},           {"Data\\b.bin", "<none>"},
      {"\\Data\\a.txt", "<none>"},   {"Data\\.txt", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadMember(xfs, c.path), c.expected) << c.path;
}

TEST_F(XFileSystemTest, AnArchiveHeldInMemoryReadsAsOnDisk) {
  ASSERT_TRUE(Create());
  const std::string pak = m_Dir.Read("Data.pak");
  SetWin32MemoryFile("Memory.pak", pak.data(), pak.size());
  {
    XFileSystem xfs("Memory.pak");
    EXPECT_EQ(ReadMember(xfs, "Data\\a.txt"), "hello");
    EXPECT_EQ(ReadMember(xfs, "Data\\Sub\\b.bin"), "xyz");
  }
  // Cut inside its directory, the archive is refused from memory as it is from the disk.
  SetWin32MemoryFile("Memory.pak", pak.data(), pak.size() - 1);
  XFileSystem cut("Memory.pak");
  EXPECT_EQ(ReadMember(cut, "Data\\a.txt"), "<none>");
  ClearWin32MemoryFiles();
}

TEST_F(XFileSystemTest, NestedOffsetsCountFromTheNestedHeader) {
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  DWORD offset = 0, size = 0;
  ASSERT_TRUE(xfs.XF_FindMember("Data\\Sub\\b.bin", &offset, &size));
  // Sub's directory says 128, counted from Sub's header at 133; the lookup returns 261, counted
  // from the start of the pak.
  EXPECT_EQ(offset, 133u + 128u);
  EXPECT_EQ(size, 3u);
  FILE* stream = xfs.XF_OpenStream("Data\\Sub\\b.bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ftell(stream), 261);
  std::fclose(stream);
}

TEST_F(XFileSystemTest, AMemberWithoutExtensionCannotBeFound) {
  m_Dir.Write("Data/noext", "n");
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  EXPECT_EQ(ReadMember(xfs, "Data\\noext"), "<none>");
}

TEST_F(XFileSystemTest, LongNamesAndPathsAreRefused) {
  m_Dir.Write("Data/" + std::string(64, 'n') + ".txt", "long");
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  EXPECT_EQ(ReadMember(xfs, ("Data\\" + std::string(64, 'n') + ".txt").c_str()), "<none>");
  // This path has 261 characters. A short unknown folder would be passed over and a.txt found, so
  // it is the length that is refused.
  EXPECT_EQ(ReadMember(xfs, ("Data\\" + std::string(250, 'x') + "\\a.txt").c_str()), "<none>");
  EXPECT_EQ(LeU32At(m_Dir.Read("Data.pak"), 14), 2u);  // the long name was left out
}

TEST_F(XFileSystemTest, HandleFunctionsKeepInsideTheMember) {
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  const int h = xfs.XF_OpenFile("Data\\a.txt");
  ASSERT_GE(h, 1);
  ASSERT_LE(h, 128);
  EXPECT_EQ(xfs.XF_GetSize(h), 5u);
  char buffer[8] = {};
  EXPECT_TRUE(xfs.XF_Read(buffer, 2, h));
  EXPECT_EQ(std::string(buffer, 2), "he");
  EXPECT_FALSE(xfs.XF_Read(buffer, 4, h));  // more than remains: the position stays
  EXPECT_EQ(xfs.XF_Tell(h), 2u);
  EXPECT_TRUE(xfs.XF_SeekFromEnd(h, 0));
  EXPECT_EQ(xfs.XF_Tell(h), 5u);
  EXPECT_FALSE(xfs.XF_SeekFromEnd(h, 6));
  // The refused seek left the position at 5, so four back is 1 and the read gives "ello".
  EXPECT_TRUE(xfs.XF_SeekBy(h, -4));
  EXPECT_TRUE(xfs.XF_Read(buffer, 4, h));
  EXPECT_EQ(std::string(buffer, 4), "ello");
  EXPECT_FALSE(xfs.XF_Seek(h, 6));
  EXPECT_FALSE(xfs.XF_Seek(h, -1));
  EXPECT_FALSE(xfs.XF_Read(buffer, 0, h));
  EXPECT_TRUE(xfs.XF_Close(h));
  EXPECT_FALSE(xfs.XF_Close(h));
  EXPECT_EQ(xfs.XF_GetSize(h), 0u);
  EXPECT_EQ(xfs.XF_Tell(0), 0u);
  EXPECT_FALSE(xfs.XF_Read(buffer, 1, 129));
}

TEST_F(XFileSystemTest, EveryOpenReusesTheCurrentHandle) {
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  const int first = xfs.XF_OpenFile("Data\\a.txt");
  const int second = xfs.XF_OpenFile("Data\\Sub\\b.bin");
  // The second open takes over the handle, so whoever still holds first now reads b.bin.
  EXPECT_EQ(first, second);
  EXPECT_EQ(xfs.XF_GetSize(second), 3u);
}

TEST_F(XFileSystemTest, ExtractionRebuildsTheFolderTree) {
  ASSERT_TRUE(Create());
  XFileSystem xfs("Data.pak");
  ASSERT_TRUE(xfs.XF_ExtractArchive("Out", "Data.pak"));
  // Files are counted, the folder Sub is not. The root name Data does not appear under Out.
  EXPECT_EQ(xfs.GetFileCount(), 2);
  EXPECT_EQ(m_Dir.Read("Out/a.txt"), "hello");
  EXPECT_EQ(m_Dir.Read("Out/Sub/b.bin"), "xyz");
  ASSERT_TRUE(xfs.XF_ExtractFile("copy.bin", "Data\\Sub\\b.bin"));
  EXPECT_EQ(m_Dir.Read("copy.bin"), "xyz");
}

TEST_F(XFileSystemTest, ExtractionNeverWritesOutsideItsTarget) {
  LeWriter nested;
  // The nested archive's root name is itself ".."; extracting it through the entry "sub" shows
  // that the entry's name decides the folder.
  Header(nested, 128 + 1 + 128, 129, 1, "..").Bytes("N");
  Entry(nested, "n.txt", 128, 1);
  LeWriter w;
  // Length and directory offset are unknown until the data is written, so they start as 0 and are
  // patched at 6 and 10.
  Header(w, 0, 0, 6, "Evil");
  const std::uint32_t okAt = static_cast<std::uint32_t>(w.size());
  w.Bytes("OK");
  const std::uint32_t nestedAt = static_cast<std::uint32_t>(w.size());
  w.Bytes(nested.str());
  const std::uint32_t dirAt = static_cast<std::uint32_t>(w.size());
  Entry(w, "..\\up.txt", okAt, 2);
  Entry(w, "../up.txt", okAt, 2);
  Entry(w, "C:up.txt", okAt, 2);
  Entry(w, "..", nestedAt, static_cast<std::uint32_t>(nested.size()), 1);
  Entry(w, "ok.txt", okAt, 2);
  Entry(w, "sub", nestedAt, static_cast<std::uint32_t>(nested.size()), 1);
  w.PatchU32(6, static_cast<std::uint32_t>(w.size())).PatchU32(10, dirAt);
  m_Dir.Write("evil.pak", w.str());

  XFileSystem xfs("evil.pak");
  // Refused entries make the result false, but the good ones after them are still written. The
  // target is two folders deep so that a step up would land inside m_Dir, where the checks can see
  // it.
  EXPECT_FALSE(xfs.XF_ExtractArchive("Target\\Inner", "evil.pak"));
  EXPECT_EQ(m_Dir.Read("Target/Inner/ok.txt"), "OK");
  EXPECT_EQ(m_Dir.Read("Target/Inner/sub/n.txt"), "N");
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Target/up.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "up.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Target/n.txt"));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Dir / "Target"))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
}

TEST_F(XFileSystemTest, BadHeadersAndOutOfRangeEntriesFindNothing) {
  // Header 128, data 2 and one entry 128 make 258 bytes, with the directory at 130. The "good" row
  // proves this builder, so the other rows fail through what they change: an entry of 200 bytes,
  // for example, would end at 328.
  auto archive = [](std::uint8_t version, std::uint32_t count, std::uint32_t entryLength, std::uint32_t total) {
    LeWriter w;
    Header(w, total, 130, count, "D", version).Bytes("ab");
    Entry(w, "a.txt", 128, entryLength);
    return w.str();
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"good", archive(1, 1, 2, 258), "ab"},
      {"version 2", archive(2, 1, 2, 258), "<none>"},
      {"entry past the archive", archive(1, 1, 200, 258), "<none>"},
      {"directory past the archive", archive(1, 1000000, 2, 258), "<none>"},
      {"total past the file", archive(1, 1, 2, 100000), "<none>"},
      {"truncated", archive(1, 1, 2, 258).substr(0, 200), "<none>"},
      {"header only", archive(1, 1, 2, 258).substr(0, 60), "<none>"},
  };
  for (const auto& c : cases) {
    m_Dir.Write("bad.pak", c.bytes);
    XFileSystem xfs("bad.pak");
    EXPECT_EQ(ReadMember(xfs, "D\\a.txt"), c.expected) << c.what;
  }
}

TEST_F(XFileSystemTest, ANestedArchiveCannotBeItsOwnParent) {
  LeWriter w;
  Header(w, 256, 128, 1, "D");
  // Offset 0 points back at the archive's own header. If it were followed, each Loop would contain
  // another and extraction would have no end.
  Entry(w, "Loop", 0, 256, 1);
  m_Dir.Write("loop.pak", w.str());
  XFileSystem xfs("loop.pak");
  EXPECT_EQ(ReadMember(xfs, "D\\Loop\\Loop\\a.txt"), "<none>");
  EXPECT_FALSE(xfs.XF_ExtractArchive("Out", "loop.pak"));
}

TEST_F(XFileSystemTest, WriterReportsAMissingFolder) {
  XFileSystem writer("x.pak");
  EXPECT_FALSE(writer.XF_CreateArchive("NoSuchFolder", "x.pak"));
  EXPECT_FALSE(writer.XF_CreateArchive(std::string(70, 'L').c_str(), "x.pak"));
}

TEST_F(XFileSystemTest, LibraryLogIsSilentUntilStarted) {
  XF_LogMessage("before %d\n", 1);
  EXPECT_STREQ(XF_GetLogName(), "");
  XF_StartLog(true);
  const std::string name = XF_GetLogName();
  EXPECT_TRUE(name.rfind("XFLog_", 0) == 0) << name;
  XF_LogMessage("Adding %s\n", "x");
  // The log is still running when it is read, so a message has to be in the file once
  // XF_LogMessage returns.
  const std::string log = m_Dir.Read(name);
  EXPECT_EQ(log.substr(0, 57), std::string(56, '*') + "\n");
  EXPECT_NE(log.find("X File System Start!"), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 9), "Adding x\n");
  XF_StartLog(false);
  XF_LogMessage("after\n");
  EXPECT_EQ(m_Dir.Read(name).find("after"), std::string::npos);
}

// The log is named after the platform's date, so a replayed run names it after its recorded
// date (mid-March: every zone's UTC form is still in March).
TEST_F(XFileSystemTest, LibraryLogIsNamedAfterThePlatformDate) {
  SetTestClock(1000);
  // The third field is the weekday and the fourth the day: noon on 15 March 2031.
  SetTestDate(SYSTEMTIME{2031, 3, 0, 15, 12, 0, 0, 0});
  XF_StartLog(true);
  const std::string name = XF_GetLogName();
  XF_StartLog(false);
  ClearTestDate();
  ClearTestClock();
  EXPECT_EQ(name.rfind("XFLog_2031-3-", 0), 0u) << name;
  EXPECT_NE(m_Dir.Read(name).find("2031 3/"), std::string::npos);
}

TEST(XfPathHelpersTest, FolderTitleAndExtension) {
  char out[MAX_PATH];
  EXPECT_STREQ(XF_GetPathFolder("Data\\Sub\\b.bin", out), "Data\\Sub");
  EXPECT_STREQ(XF_GetPathFolder("C:b.bin", out), "C:\\");
  EXPECT_STREQ(XF_GetPathFolder("b.bin", out), "");
  // The title ends at the first dot and the extension starts after the last, so "b.tar.gz" gives
  // "b" and "gz", and the two do not rebuild the name.
  EXPECT_STREQ(XF_GetPathTitle("Data\\b.tar.gz", out), "b");
  EXPECT_STREQ(XF_GetPathTitle("C:b.bin", out), "b");
  EXPECT_STREQ(XF_GetPathExtension("Data\\b.tar.gz", out), "gz");
  EXPECT_STREQ(XF_GetPathExtension("Data\\b", out), "");
  EXPECT_STREQ(XF_AddExtension("Data\\b", "pak", out), "Data\\b.pak");
  EXPECT_STREQ(XF_AddExtension("Data\\b.x", "pak", out), "Data\\b.x");
  EXPECT_STREQ(XF_ReplaceExtension("Data\\b.x", "pak", out), "Data\\b.pak");
  EXPECT_STREQ(XF_ReplaceExtension("Data\\b", "pak", out), "Data\\b.pak");
}

TEST(SysSafeAllocTest, FreeClearsThePointer) {
  void* block = SYS_SafeMalloc(16);
  ASSERT_NE(block, nullptr);
  // Takes the pointer's address, which is what lets it set block to null.
  SYS_SafeFree(&block);
  EXPECT_EQ(block, nullptr);
  SYS_SafeFree(&block);  // logged, not freed again
}

}  // namespace
