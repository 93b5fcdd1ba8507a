// Writing archives: round trips of both kinds, replacement, deletion, compaction, discard and
// what a crash before close leaves behind.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "launcher/archive/pak_compress.h"
#include "launcher/archive/pak_format.h"
#include "tests/launcher/archive/pak_test_fixture.h"

namespace wq7::test {
namespace {

struct KindCase {
  const char* label;
  bool variant;
  const char* password;
};

class PakRoundTrip : public PakTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PakRoundTrip, StoredDeflatedAndEmptyEntriesReadBackAfterReopening) {
  const KindCase& kind = GetParam();
  ASSERT_EQ(PakCreateArchive("a.pak", kind.variant), 1);
  int archive = PakOpenArchive("a.pak", PAK_MODE_READ_WRITE);
  ASSERT_NE(archive, 0);
  if (kind.password) {
    ASSERT_EQ(PakSetPassword(archive, kind.password), static_cast<int>(strlen(kind.password)) + 1);
  }
  const std::string text = Text(100000), noise = Noise(70000), small = "x";
  ASSERT_TRUE(WriteEntry(archive, "Data\\Text.txt", text));
  ASSERT_TRUE(WriteEntry(archive, "Data/Noise.bin", noise, PAK_FLAG_STORE));
  ASSERT_TRUE(WriteEntry(archive, "small", small));
  // Readable before closing too.
  EXPECT_EQ(ReadEntry(archive, "data\\text.txt"), text);
  ASSERT_EQ(PakCloseArchive(archive), 1);

  archive = PakOpenArchive("a.pak", kind.variant ? (PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT) : PAK_MODE_READ);
  ASSERT_NE(archive, 0);
  if (kind.password) PakSetPassword(archive, kind.password);
  EXPECT_EQ(ReadEntry(archive, "DATA\\TEXT.TXT"), text);
  EXPECT_EQ(ReadEntry(archive, "data/noise.bin"), noise);
  EXPECT_EQ(ReadEntry(archive, "SMALL"), small);
  const int entry = PakFindFile(archive, "data\\text.txt", 0);
  EXPECT_LT(PakGetPackedSize(entry), 100000 / 2);  // deflated
  EXPECT_TRUE(PakCheckCrc(entry, PakCrc32(0, text.data(), static_cast<int>(text.size()))));
  PakCloseFile(entry);
  const int stored = PakFindFile(archive, "data\\noise.bin", 0);
  EXPECT_EQ(PakGetPackedSize(stored), 70000 + (kind.password ? 12 : 0));
  PakCloseFile(stored);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PakRoundTrip,
                         ::testing::Values(KindCase{"standard", false, nullptr}, KindCase{"variant", true, nullptr},
                                           KindCase{"standardEncrypted", false, "secret"},
                                           KindCase{"variantEncrypted", true, "pw-23-characters-long.."}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PakTest, EncryptedEntriesNeedThePassword) {
  ASSERT_EQ(PakCreateArchive("e.pak", true), 1);
  int archive = PakOpenArchive("e.pak", PAK_MODE_READ_WRITE);
  PakSetPassword(archive, "key");
  ASSERT_TRUE(WriteEntry(archive, "a", Text(5000)));
  ASSERT_TRUE(WriteEntry(archive, "b", Text(5000), PAK_FLAG_STORE));
  PakCloseArchive(archive);
  archive = PakOpenArchive("e.pak", PAK_MODE_READ);
  EXPECT_EQ(ReadEntry(archive, "a"), "<short>");
  EXPECT_EQ(ReadEntry(archive, "b"), "<short>");
  PakSetPassword(archive, "wrong");
  PakSetCrcCheck(true);
  EXPECT_EQ(ReadEntry(archive, "a"), "<short>");
  PakSetPassword(archive, "key");
  EXPECT_EQ(ReadEntry(archive, "a"), Text(5000));
  EXPECT_EQ(PakSetPassword(archive, "a-password-of-24-chars.."), 0);
}

TEST_F(PakTest, EmptyArchivesAreALoneEndRecord) {
  ASSERT_EQ(PakCreateArchive("s.pak", false), 1);
  ASSERT_EQ(PakCreateArchive("v.pak", true), 1);
  const std::string standard = FileBytes("s.pak");
  EXPECT_EQ(standard, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  std::string variant = FileBytes("v.pak");
  ASSERT_EQ(variant.size(), 22u);
  PakEndRecord end;
  memcpy(&end, variant.data(), 22);
  EXPECT_EQ(end.dwSignature, PAK_SIG_VARIANT_END);
  PakScrambleEndRecord(end);
  EXPECT_EQ(end.dwDisksOrLength, 1u);
  EXPECT_EQ(end.dwDirSize, 0u);
  EXPECT_EQ(end.dwDirOffset, 0u);
  const int a = PakOpenArchive("s.pak", PAK_MODE_READ);
  const int b = PakOpenArchive("v.pak", PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  char name[MAX_PATH];
  EXPECT_EQ(PakFindFirst("*.*", 0, name), -1);
  EXPECT_EQ(PakOpenArchive("s.pak", PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT), 0);
}

TEST_F(PakTest, ReplacingAnEntryListsItOnceAndCompactionShrinksByTheOldBytes) {
  for (bool variant : {false, true}) {
    SCOPED_TRACE(variant ? "variant" : "standard");
    ASSERT_EQ(PakCreateArchive("r.pak", variant), 1);
    int archive = PakOpenArchive("r.pak", PAK_MODE_READ_WRITE);
    ASSERT_TRUE(WriteEntry(archive, "keep.bin", Noise(3000, 1), PAK_FLAG_STORE));
    ASSERT_TRUE(WriteEntry(archive, "swap.bin", Noise(5000, 2), PAK_FLAG_STORE));
    ASSERT_EQ(PakCloseArchive(archive), 1);
    archive = PakOpenArchive("r.pak", PAK_MODE_READ_WRITE);
    ASSERT_TRUE(WriteEntry(archive, "SWAP.BIN", Noise(4000, 3), PAK_FLAG_STORE));
    ASSERT_EQ(PakCloseArchive(archive), 1);

    PakArchiveInfo before;
    {
      const std::string bytes = FileBytes("r.pak");
      PakSource source;
      source.pMemory = reinterpret_cast<const std::uint8_t*>(bytes.data());
      source.nMemorySize = static_cast<std::int64_t>(bytes.size());
      ASSERT_TRUE(PakReadArchive(source, PakMzPrefix::Ignore, false, PAK_DEFAULT_XOR_BYTE, before));
      ASSERT_EQ(before.Records.size(), 2u);  // the old record was redirected, not duplicated
    }
    const std::int64_t sizeBefore = FileSize("r.pak");
    ASSERT_EQ(PakCompactArchive("r.pak"), 1);
    const std::int64_t sizeAfter = FileSize("r.pak");
    // The old entry's stored bytes (and, in a standard archive, its local header and name).
    const std::int64_t oldBytes = 5000 + (variant ? 0 : 30 + 8);
    std::int64_t directoryChange = 0;
    if (variant) {
      const std::string bytes = FileBytes("r.pak");
      PakSource source;
      source.pMemory = reinterpret_cast<const std::uint8_t*>(bytes.data());
      source.nMemorySize = static_cast<std::int64_t>(bytes.size());
      PakArchiveInfo after;
      ASSERT_TRUE(PakReadArchive(source, PakMzPrefix::Ignore, true, PAK_DEFAULT_XOR_BYTE, after));
      directoryChange = static_cast<std::int64_t>(before.End.dwDisksOrLength) - after.End.dwDisksOrLength;
    }
    EXPECT_EQ(sizeBefore - sizeAfter, oldBytes + directoryChange);
    archive = PakOpenArchive("r.pak", PAK_MODE_READ);
    EXPECT_EQ(ReadEntry(archive, "swap.bin"), Noise(4000, 3));
    EXPECT_EQ(ReadEntry(archive, "keep.bin"), Noise(3000, 1));
    PakCloseArchive(archive);
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "r.pak__UPD__.TMP"));
  }
}

TEST_F(PakTest, CompactingAVariantWithoutGapsLeavesTheFileUntouched) {
  ASSERT_EQ(PakCreateArchive("p.pak", true), 1);
  int archive = PakOpenArchive("p.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "a", Text(1000)));
  ASSERT_TRUE(WriteEntry(archive, "b", Text(2000)));
  PakCloseArchive(archive);
  const std::string before = FileBytes("p.pak");
  EXPECT_EQ(PakCompactArchive("p.pak"), 1);
  EXPECT_EQ(FileBytes("p.pak"), before);
  EXPECT_EQ(PakCompactArchive("missing.pak"), 0);
}

TEST_F(PakTest, DeletedEntriesDisappearAndTheirBytesGoAtCompaction) {
  ASSERT_EQ(PakCreateArchive("d.pak", true), 1);
  int archive = PakOpenArchive("d.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "a", Noise(1000), PAK_FLAG_STORE));
  ASSERT_TRUE(WriteEntry(archive, "b", Noise(2000), PAK_FLAG_STORE));
  PakCloseArchive(archive);
  archive = PakOpenArchive("d.pak", PAK_MODE_READ);
  EXPECT_EQ(PakDeleteFile("a"), -1);  // read-only archive
  PakCloseArchive(archive);
  archive = PakOpenArchive("d.pak", PAK_MODE_READ_WRITE);
  EXPECT_EQ(PakDeleteFile("A"), 0);
  EXPECT_EQ(PakDeleteFile("A"), -1);
  EXPECT_EQ(ReadEntry(archive, "a"), "<missing>");
  PakCloseArchive(archive);
  const std::int64_t before = FileSize("d.pak");
  ASSERT_EQ(PakCompactArchive("d.pak"), 1);
  EXPECT_LT(FileSize("d.pak"), before - 1000 + 64);
  archive = PakOpenArchive("d.pak", PAK_MODE_READ);
  EXPECT_EQ(ReadEntry(archive, "b"), Noise(2000));
  EXPECT_EQ(ReadEntry(archive, "a"), "<missing>");
}

TEST_F(PakTest, DiscardRestoresTheFileByteForByte) {
  for (bool variant : {false, true}) {
    ASSERT_EQ(PakCreateArchive("x.pak", variant), 1);
    int archive = PakOpenArchive("x.pak", PAK_MODE_READ_WRITE);
    ASSERT_TRUE(WriteEntry(archive, "old", Text(4000)));
    PakCloseArchive(archive);
    const std::string original = FileBytes("x.pak");
    archive = PakOpenArchive("x.pak", PAK_MODE_READ_WRITE);
    ASSERT_TRUE(WriteEntry(archive, "old", Text(9000, 7)));
    ASSERT_TRUE(WriteEntry(archive, "new", Text(9000, 8)));
    EXPECT_EQ(PakDeleteFile("old"), 0);
    PakDiscardChanges();
    EXPECT_EQ(PakCloseArchive(archive), 1);
    EXPECT_EQ(FileBytes("x.pak"), original);
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "x.pak__WRK__.TMP"));
  }
  // An archive that had no directory reports 0 for its restored close.
  ASSERT_EQ(PakCreateArchive("empty.pak", true), 1);
  const std::string empty = FileBytes("empty.pak");
  int archive = PakOpenArchive("empty.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "a", "data"));
  PakDiscardChanges();
  EXPECT_EQ(PakCloseArchive(archive), 0);
  EXPECT_EQ(FileBytes("empty.pak"), empty);
}

TEST_F(PakTest, AKillBetweenWritingAndClosingLeavesTheOldArchive) {
  ASSERT_EQ(PakCreateArchive("k.pak", true), 1);
  int archive = PakOpenArchive("k.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "keep", Text(3000)));
  ASSERT_TRUE(WriteEntry(archive, "swap", Text(3000, 2)));
  PakCloseArchive(archive);
  const std::string original = FileBytes("k.pak");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The update: replace and add entries (larger than the old directory), then die.
    const int a = PakOpenArchive("k.pak", PAK_MODE_READ_WRITE);
    for (int i = 0; i < 5; ++i) {
      const std::string name = i == 0 ? "swap" : "new" + std::to_string(i);
      if (!WriteEntry(a, name, Noise(50000, i), PAK_FLAG_STORE)) _exit(3);
    }
    const int half = PakNewFileAny("half", 0);
    const std::string more = Noise(10000);
    PakWriteFile(half, more.data(), static_cast<int>(more.size()));
    kill(getpid(), SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  EXPECT_EQ(FileBytes("k.pak"), original);
  PakResetLibrary();
  archive = PakOpenArchive("k.pak", PAK_MODE_READ_WRITE);
  ASSERT_NE(archive, 0);
  EXPECT_EQ(ReadEntry(archive, "swap"), Text(3000, 2));
  EXPECT_EQ(ReadEntry(archive, "keep"), Text(3000));
  EXPECT_EQ(ReadEntry(archive, "new1"), "<missing>");
  // The next update starts over from the leftover working copy and commits.
  ASSERT_TRUE(WriteEntry(archive, "swap", "fresh"));
  EXPECT_EQ(PakCloseArchive(archive), 1);
  archive = PakOpenArchive("k.pak", PAK_MODE_READ);
  EXPECT_EQ(ReadEntry(archive, "swap"), "fresh");
}

TEST_F(PakTest, EntryNamesAreDataAndNeverNameFiles) {
  std::filesystem::create_directories(m_Dir / "game");
  ScopedCurrentDir inGame(m_Dir / "game");
  ASSERT_EQ(PakCreateArchive("n.pak", true), 1);
  int archive = PakOpenArchive("n.pak", PAK_MODE_READ_WRITE);
  for (const char* name : {"..\\..\\evil.txt", "/abs/evil.txt", "C:\\evil.txt", "..\\n.pak"})
    ASSERT_TRUE(WriteEntry(archive, name, name)) << name;
  ASSERT_EQ(PakCloseArchive(archive), 1);
  ASSERT_EQ(PakCompactArchive("n.pak"), 1);
  archive = PakOpenArchive("n.pak", PAK_MODE_READ);
  EXPECT_EQ(ReadEntry(archive, "../../EVIL.TXT"), "..\\..\\evil.txt");
  EXPECT_EQ(ReadEntry(archive, "\\ABS\\EVIL.TXT"), "/abs/evil.txt");
  // Only the archive itself exists: no name became a file anywhere.
  std::vector<std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(m_Dir.path()))
    if (item.is_regular_file()) files.push_back(std::filesystem::relative(item.path(), m_Dir.path()).string());
  EXPECT_EQ(files, (std::vector<std::string>{"game/n.pak"}));
}

TEST_F(PakTest, ClosingAReadOnlyArchiveWritesNothing) {
  ASSERT_EQ(PakCreateArchive("ro.pak", false), 1);
  int archive = PakOpenArchive("ro.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "a", "abc"));
  PakCloseArchive(archive);
  const std::string before = FileBytes("ro.pak");
  archive = PakOpenArchive("ro.pak", PAK_MODE_READ);
  EXPECT_EQ(PakOpenNewFile(archive, "b", 0), -1);
  EXPECT_EQ(PakNewFileAny("b", 0), -1);
  EXPECT_EQ(PakCloseArchive(archive), 1);
  EXPECT_EQ(FileBytes("ro.pak"), before);
  EXPECT_EQ(PakCloseArchive(archive), 1);  // an invalid handle
}

TEST_F(PakTest, WritingFormsChooseTheirArchive) {
  ASSERT_EQ(PakCreateArchive("one.pak", true), 1);
  ASSERT_EQ(PakCreateArchive("two.pak", true), 1);
  const int one = PakOpenArchive("one.pak", PAK_MODE_READ_WRITE);
  const int two = PakOpenArchive("two.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(one, "shared", "in one"));
  // A new name goes to the highest-numbered writable archive; a known name is redirected
  // where it is.
  int entry = PakNewFileAny("fresh", 0);
  PakWriteFile(entry, "f", 1);
  PakCloseFile(entry);
  EXPECT_EQ(ReadEntry(two, "fresh"), "f");
  entry = PakNewFileIn("shared", 0, two);
  PakWriteFile(entry, "again", 5);
  PakCloseFile(entry);
  EXPECT_EQ(ReadEntry(one, "shared"), "again");
  EXPECT_EQ(ReadEntry(two, "shared"), "<missing>");
  // Bit 28 adds a record even for a known name.
  entry = PakOpenNewFile(two, "fresh", PAK_FLAG_ADD);
  PakWriteFile(entry, "g", 1);
  PakCloseFile(entry);
  // Only one entry of an archive is written at a time.
  const int first = PakOpenNewFile(one, "p", 0);
  EXPECT_GE(first, 0);
  EXPECT_EQ(PakOpenNewFile(one, "q", 0), -1);
  PakCloseFile(first);
  EXPECT_EQ(PakCloseArchive(one), 1);
  EXPECT_EQ(PakCloseArchive(two), 1);
  EXPECT_EQ(PakOpenNewFile(one, std::string(260, 'n').c_str(), 0), -1);
}

TEST_F(PakTest, AnArchiveFileIsOpenForWritingInOneSlotAtATime) {
  ASSERT_EQ(PakCreateArchive("one.pak", true), 1);
  const int writer = PakOpenArchive("one.pak", PAK_MODE_READ_WRITE);
  ASSERT_NE(writer, 0);
  ASSERT_TRUE(WriteEntry(writer, "first", "1"));
  // A second writer, by the same or another spelling, would commit over the first one.
  EXPECT_EQ(PakOpenArchive("one.pak", PAK_MODE_READ_WRITE), 0);
  EXPECT_EQ(PakOpenArchive("ONE.PAK", PAK_MODE_READ_WRITE | PAK_MODE_REQUIRE_VARIANT), 0);
  const int reader = PakOpenArchive("One.pak", PAK_MODE_READ);
  EXPECT_NE(reader, 0);
  EXPECT_EQ(PakCloseArchive(reader), 1);
  ASSERT_EQ(PakCloseArchive(writer), 1);
  const int again = PakOpenArchive("one.pak", PAK_MODE_READ_WRITE);
  ASSERT_NE(again, 0);
  EXPECT_EQ(ReadEntry(again, "first"), "1");
}

}  // namespace
}  // namespace wq7::test
