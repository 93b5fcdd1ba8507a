// Reading archives: lookups, limits of open archives and entries, partial reads and seeks,
// pattern searches.
#include <cstring>

#include "launcher/archive/pak_compress.h"
#include "launcher/archive/pak_format.h"
#include "tests/launcher/archive/pak_test_fixture.h"

namespace wq7::test {
namespace {

// Gives each test a closed base.pak of the variant kind with eight entries. Tests open it
// themselves, so each decides on mode and slot, and several expectations depend on that count of
// eight.
class PakReadTest : public PakTest {
 protected:
  // The base SetUp runs first because it resets the library. A failed ASSERT here keeps the test
  // body from running on a half-built archive.
  void SetUp() override {
    PakTest::SetUp();
    ASSERT_EQ(PakCreateArchive("base.pak", true), 1);
    const int archive = PakOpenArchive("base.pak", PAK_MODE_READ_WRITE);
    ASSERT_NE(archive, 0);
    // The content repeats the name as spelled here, so a lookup in another spelling can show which
    // entry it reached.
    for (const char* name : {"Map\\m01.map", "Map\\m02.map", "Map\\Sub\\m03.dat", "readme.txt", "noext", "a.b.txt"})
      ASSERT_TRUE(WriteEntry(archive, name, std::string("content of ") + name));
    // Text is written with the default flags and noise with PAK_FLAG_STORE, so the read tests
    // cover both compressed and stored entries.
    ASSERT_TRUE(WriteEntry(archive, "big.bin", Text(200000)));
    ASSERT_TRUE(WriteEntry(archive, "raw.bin", Noise(50000), PAK_FLAG_STORE));
    ASSERT_EQ(PakCloseArchive(archive), 1);
  }

  // Collects the matches in the order the library reports them. The find calls take no search
  // handle, so the position is kept inside the library: finish one search before starting another.
  // PakFindClose also runs when nothing matched.
  std::vector<std::string> FindAll(const char* pattern, bool inFolder = false) {
    std::vector<std::string> names;
    char name[MAX_PATH];
    int result = inFolder ? PakFindFirstInFolder(pattern, 0, name) : PakFindFirst(pattern, 0, name);
    while (result == 1) {
      names.push_back(name);
      result = inFolder ? PakFindNextInFolder(name) : PakFindNext(name);
    }
    PakFindClose();
    return names;
  }
};

TEST_F(PakReadTest, LookupsIgnoreCaseAndSeparatorKind) {
  const int archive = PakOpenArchive("base.pak", PAK_MODE_READ);
  ASSERT_NE(archive, 0);
  for (const char* name : {"map/m01.map", "MAP\\M01.MAP", "Map/M01.Map", "mAp\\m01.MAP"})
    EXPECT_EQ(ReadEntry(archive, name), "content of Map\\m01.map") << name;
  // Handle 0 makes ReadEntry use the lookup that names no archive.
  EXPECT_EQ(ReadEntry(0, "map/sub/M03.dat"), "content of Map\\Sub\\m03.dat");
  EXPECT_EQ(ReadEntry(archive, "map/m04.map"), "<missing>");
  EXPECT_EQ(PakFindFile("readme.txt", 1), -1);  // flags must be 0
  // Only one archive is open, so the next handle up belongs to none.
  EXPECT_EQ(PakFindFile(archive + 1, "readme.txt", 0), -1);
}

TEST_F(PakReadTest, TheSixteenthArchiveAndTheTwentyFirstEntryFail) {
  std::vector<int> archives;
  for (int i = 0; i < 15; ++i) {
    const int archive = PakOpenArchive("base.pak", PAK_MODE_READ);
    ASSERT_EQ(archive, PAK_ARCHIVE_HANDLE_BASE + 1 + i);
    archives.push_back(archive);
  }
  EXPECT_EQ(PakOpenArchive("base.pak", PAK_MODE_READ), 0);
  std::vector<int> entries;
  // The twenty entry slots are shared by all archives: these lookups name no archive and still run
  // out after twenty.
  for (int i = 0; i < 20; ++i) {
    const int entry = PakFindFile("readme.txt", 0);
    ASSERT_EQ(entry, 62768 + i);
    entries.push_back(entry);
  }
  EXPECT_EQ(PakFindFile("readme.txt", 0), -1);
  EXPECT_EQ(PakCloseFile(entries[5]), -1);  // a reading entry closes with -1
  // The lowest free slot is reused, so closing entry 5 makes 62773 the next handle. Archive slots
  // behave alike, as the reopening below shows.
  EXPECT_EQ(PakFindFile("readme.txt", 0), 62768 + 5);
  EXPECT_EQ(PakCloseArchive(archives[3]), 1);
  EXPECT_EQ(PakOpenArchive("base.pak", PAK_MODE_READ), archives[3]);
  EXPECT_EQ(PakCloseAllArchives(), 1);
  EXPECT_EQ(PakGetFileSize(entries[0]), -1);  // closed with its archive
}

TEST_F(PakReadTest, OpeningModes) {
  EXPECT_EQ(PakOpenArchive("base.pak", PAK_MODE_WRITE_ONLY), 0);  // the end record cannot be read
  EXPECT_EQ(PakOpenArchive("missing.pak", PAK_MODE_READ), 0);
  EXPECT_NE(PakOpenArchive("base.pak", PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT), 0);
  EXPECT_EQ(PakCloseAllArchives(), 1);
  // Nothing open any more: every slot closes as an invalid handle does, with 1.
  EXPECT_EQ(PakCloseAllArchives(), 1);
  // After a reset the library counts as never used, and closing everything gives 0 instead of 1.
  PakResetLibrary();
  EXPECT_EQ(PakCloseAllArchives(), 0);  // no archive was ever opened
}

TEST_F(PakReadTest, PartialReadsAndSeeksDeliverTheRightBytes) {
  PakOpenArchive("base.pak", PAK_MODE_READ);
  const std::string big = Text(200000), raw = Noise(50000);
  for (const char* name : {"big.bin", "raw.bin"}) {
    SCOPED_TRACE(name);
    const std::string& whole = std::strcmp(name, "big.bin") == 0 ? big : raw;
    const int entry = PakFindFile(name, 0);
    ASSERT_GE(entry, 0);
    char buffer[1000];
    ASSERT_EQ(PakReadFile(entry, buffer, 1000), 1000);
    EXPECT_EQ(std::string(buffer, 1000), whole.substr(0, 1000));
    // Origin 1 counts from the current position: 1000 bytes were read, so 5000 more gives 6000.
    EXPECT_EQ(PakSeekFile(entry, 5000, 1), 6000);
    ASSERT_EQ(PakReadFile(entry, buffer, 1000), 1000);
    EXPECT_EQ(std::string(buffer, 1000), whole.substr(6000, 1000));
    // Origin 2 counts from the end, which leaves exactly 300 bytes for the 1000-byte read that
    // follows.
    EXPECT_EQ(PakSeekFile(entry, -300, 2), static_cast<int>(whole.size()) - 300);
    // A read beyond the end delivers only the bytes up to it.
    EXPECT_EQ(PakReadFile(entry, buffer, 1000), 300);
    EXPECT_EQ(std::string(buffer, 300), whole.substr(whole.size() - 300));
    EXPECT_EQ(PakReadFile(entry, buffer, 1000), 0);
    // Targets outside the entry are not errors: they are moved to the nearest end, 0 here and the
    // full size below.
    EXPECT_EQ(PakSeekFile(entry, -10, 0), 0);
    EXPECT_EQ(PakSeekFile(entry, 1 << 30, 0), static_cast<int>(whole.size()));
    PakCloseFile(entry);
  }
  EXPECT_EQ(PakSeekFile(12345, 0, 0), -1);
  // This is the last of the twenty entry handles, a valid number with nothing open behind it.
  EXPECT_EQ(PakGetFileSize(62768 + 19), -1);
}

TEST_F(PakReadTest, EncryptedStoredEntriesDecryptAfterSeeks) {
  ASSERT_EQ(PakCreateArchive("enc.pak", false), 1);
  int archive = PakOpenArchive("enc.pak", PAK_MODE_READ_WRITE);
  PakSetPassword(archive, "pw");
  const std::string data = Noise(100000, 9);
  ASSERT_TRUE(WriteEntry(archive, "e", data, PAK_FLAG_STORE));
  PakCloseArchive(archive);
  archive = PakOpenArchive("enc.pak", PAK_MODE_READ);
  // The password belongs to the open archive and is not kept in the file, so it is set again after
  // reopening.
  PakSetPassword(archive, "pw");
  const int entry = PakFindFile(archive, "e", 0);
  char buffer[4000];
  // In traditional ZIP encryption the key state depends on all earlier bytes. A jump to 70000
  // therefore has to run the cipher over what it skips, and the later jump back to 10 has to start
  // again from the beginning.
  PakSeekFile(entry, 70000, 0);
  ASSERT_EQ(PakReadFile(entry, buffer, 4000), 4000);
  EXPECT_EQ(std::string(buffer, 4000), data.substr(70000, 4000));
  PakSeekFile(entry, 10, 0);
  ASSERT_EQ(PakReadFile(entry, buffer, 4000), 4000);
  EXPECT_EQ(std::string(buffer, 4000), data.substr(10, 4000));
  // No seek comes before this read, so it continues at 10 + 4000 = 4010 with the key state left by
  // the last one.
  ASSERT_EQ(PakReadFile(entry, buffer, 4000), 4000);
  EXPECT_EQ(std::string(buffer, 4000), data.substr(4010, 4000));
}

TEST_F(PakReadTest, PatternsFollowTheLibrarysMatchRules) {
  PakOpenArchive("base.pak", PAK_MODE_READ);
  using Names = std::vector<std::string>;
  EXPECT_EQ(FindAll("*.*").size(), 8u);
  EXPECT_EQ(FindAll(nullptr).size(), 8u);
  // The extension is the text after the first ".", ignoring case.
  EXPECT_EQ(FindAll("*.TXT"), (Names{"README.TXT"}));
  // For a.b.txt the extension is "b.txt", which is why "*.TXT" above does not list it.
  EXPECT_EQ(FindAll("*.b.txt"), (Names{"A.B.TXT"}));
  EXPECT_EQ(FindAll("map\\*.map"), (Names{"MAP\\M01.MAP", "MAP\\M02.MAP"}));
  EXPECT_EQ(FindAll("map\\m0?.map"), Names{});  // no "*": an exact lookup of the text itself
  // With a "*" present, "?" stands for one character. M03.DAT is missing because it lies in
  // MAP\SUB.
  EXPECT_EQ(FindAll("map\\m0?.*"), (Names{"MAP\\M01.MAP", "MAP\\M02.MAP"}));
  // The folder search drops the "MAP\" prefix and also goes down into subfolders.
  EXPECT_EQ(FindAll("map/*", true), (Names{"M01.MAP", "M02.MAP", "SUB\\M03.DAT"}));
  EXPECT_EQ(FindAll("noext*"), (Names{"NOEXT"}));
  EXPECT_EQ(FindAll("*.zip"), Names{});
  char name[MAX_PATH];
  EXPECT_EQ(PakFindFirst("*.*", PAK_FIND_FOLDERS, name), -1);
  ASSERT_EQ(PakFindFirst("readme.*", 0, name), 1);
  // The size belongs to the entry found last, so a successful search has to come first. The
  // content is 11 + 10 = 21 bytes.
  EXPECT_EQ(PakGetFoundSize(), static_cast<int>(strlen("content of readme.txt")));
  EXPECT_EQ(PakGetFoundArchive(), 1);
}

TEST_F(PakReadTest, PatternSearchCoversEveryArchiveFromTheHighestSlot) {
  ASSERT_EQ(PakCreateArchive("patch.pak", true), 1);
  int patch = PakOpenArchive("patch.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(patch, "readme.txt", "patched"));
  ASSERT_TRUE(WriteEntry(patch, "extra.txt", "extra"));
  PakCloseArchive(patch);
  // The order of opening decides the result: base.pak takes the lower slot and patch.pak the
  // higher one.
  PakOpenArchive("base.pak", PAK_MODE_READ);
  patch = PakOpenArchive("patch.pak", PAK_MODE_READ);
  // README.TXT is listed twice, first from patch.pak and then from base.pak; a pattern search does
  // not drop names it has already reported.
  EXPECT_EQ(FindAll("*.txt"), (std::vector<std::string>{"EXTRA.TXT", "README.TXT", "README.TXT"}));
  // The exact lookup takes the highest slot first.
  EXPECT_EQ(ReadEntry(0, "README.TXT"), "patched");
}

TEST_F(PakTest, CompressHelpersRoundTripWithTheXorByte) {
  const std::string text = Text(10000);
  std::vector<char> packed(static_cast<std::size_t>(PakCompressBound(10000)));
  const int length = PakCompressDefault(packed.data(), text.data(), 10000, static_cast<int>(packed.size()));
  ASSERT_GT(length, 0);
  EXPECT_EQ(static_cast<std::uint8_t>(packed[0]), 0x78 ^ PAK_DEFAULT_XOR_BYTE);
  std::string back(10000, '\0');
  EXPECT_EQ(PakUncompress(back.data(), packed.data(), length, 10000), 10000);
  EXPECT_EQ(back, text);
  // The room given is 10 bytes; too little room is reported as 0, not as a shortened result.
  EXPECT_EQ(PakCompress(packed.data(), text.data(), 10000, 10, 6), 0);  // does not fit
  EXPECT_EQ(PakUncompress(back.data(), packed.data(), length, 100), 0);  // does not fit
  // This is the well-known check value of the standard CRC-32 for these nine digits.
  EXPECT_EQ(PakCrc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_STRNE(PakGetZlibVersion(), "");
}

}  // namespace
}  // namespace wq7::test
