// The archive bytes: hand-built archives, good and hostile, read through the format parser
// and the library.
#include "launcher/archive/pak_format.h"

#include <zlib.h>

#include "launcher/archive/pak_compress.h"
#include "tests/launcher/archive/pak_test_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// Describes one entry to build, well formed or not. The uncompressed size is set by hand and not
// compared with stored, so {"a", "abc", 1000} stores 3 bytes and promises 1000. Tests fill the
// struct by position, so a new field belongs at the end: the fourth value is the method, the sixth
// the offset.
struct FakeEntry {
  std::string name;
  std::string stored;  // bytes as stored
  std::uint32_t uncompressed;
  std::uint16_t method = 0;
  std::uint16_t commentLength = 0;
  // With -1 the directory record gets the real offset of the local header. A value of 0 or more
  // replaces it, in the directory only.
  std::int64_t offsetOverride = -1;
};

// Builds the 46 fixed bytes of a directory record, followed by the name and commentLength zero
// bytes. Stored size and name length are measured from the strings, while method, uncompressed
// size and offset are taken as the test gives them.
std::string DirRecord(std::uint32_t signature, const FakeEntry& e, std::uint32_t offset) {
  LeWriter w;
  w.U32(signature).U16(20).U16(20).U16(0).U16(e.method).U16(0).U16(0);
  w.U32(crc32(0, reinterpret_cast<const Bytef*>(e.stored.data()), static_cast<uInt>(e.stored.size())));
  w.U32(static_cast<std::uint32_t>(e.stored.size())).U32(e.uncompressed);
  w.U16(static_cast<std::uint16_t>(e.name.size())).U16(0).U16(e.commentLength).U16(0).U16(0).U32(0x81B60020);
  w.U32(e.offsetOverride >= 0 ? static_cast<std::uint32_t>(e.offsetOverride) : offset);
  w.Bytes(e.name).Zeros(e.commentLength);
  return w.str();
}

// A standard archive in the layout the library writes.
std::string StandardArchive(const std::vector<FakeEntry>& entries, const std::string& trailer = "") {
  // Headers and contents gather in data while the records gather in dir, because the directory has
  // to follow the last entry.
  LeWriter data;
  std::string dir;
  for (const FakeEntry& e : entries) {
    // Taken before the header is written, so it is the position of the header's first byte,
    // counted from the start of the archive.
    const std::uint32_t offset = static_cast<std::uint32_t>(data.size());
    data.U32(PAK_SIG_LOCAL).U16(20).U16(0).U16(e.method).U16(0).U16(0).U32(0);
    data.U32(static_cast<std::uint32_t>(e.stored.size())).U32(e.uncompressed);
    data.U16(static_cast<std::uint16_t>(e.name.size())).U16(0).Bytes(e.name).Bytes(e.stored);
    dir += DirRecord(PAK_SIG_DIR, e, offset);
  }
  // Read before dir is appended; afterwards the size would give the end of the directory instead
  // of its start.
  const std::uint32_t dirOffset = static_cast<std::uint32_t>(data.size());
  data.Bytes(dir);
  // The single U32(0) fills both 16-bit disk numbers. The end record has 22 fixed bytes, and the
  // tests below patch it by position: disks at 4, counts at 8 and 10, directory size at 12,
  // directory offset at 16.
  data.U32(PAK_SIG_END).U32(0).U16(static_cast<std::uint16_t>(entries.size())).U16(static_cast<std::uint16_t>(entries.size()));
  data.U32(static_cast<std::uint32_t>(dir.size())).U32(dirOffset).U16(static_cast<std::uint16_t>(trailer.size()));
  data.Bytes(trailer);
  return data.str();
}

// Parses straight from memory, without a file. The source points into bytes and does not copy
// them, so the string has to live until the call returns; a temporary argument does.
bool Parse(const std::string& bytes, PakArchiveInfo& info, PakMzPrefix mz = PakMzPrefix::Accept, bool variant = false,
           std::uint8_t xorByte = PAK_DEFAULT_XOR_BYTE) {
  PakSource source;
  source.pMemory = reinterpret_cast<const std::uint8_t*>(bytes.data());
  source.nMemorySize = static_cast<std::int64_t>(bytes.size());
  return PakReadArchive(source, mz, variant, xorByte, info);
}

TEST(PakFormat, AHandBuiltStandardArchiveParses) {
  PakArchiveInfo info;
  ASSERT_TRUE(Parse(StandardArchive({{"data/a.txt", "hello", 5}, {"b", "xy", 2}}), info));
  EXPECT_FALSE(info.bVariant);
  ASSERT_EQ(info.Records.size(), 2u);
  EXPECT_EQ(info.Records[0].strName, "DATA\\A.TXT");
  // The second entry starts after the first one's 30-byte local header, its 10-byte name
  // "data/a.txt" and its 5 bytes "hello", so at 45.
  EXPECT_EQ(info.Records[1].dwOffset, 30u + 10 + 5);
}

TEST(PakFormat, RecordsOfSizeZeroGiveNoEntryAndCommentsRejectTheArchive) {
  PakArchiveInfo info;
  FakeEntry empty{"empty", "", 0};
  empty.commentLength = 3;  // a comment on an empty record is tolerated
  ASSERT_TRUE(Parse(StandardArchive({empty, {"b", "xy", 2}}), info));
  ASSERT_EQ(info.Records.size(), 1u);
  EXPECT_EQ(info.Records[0].strName, "B");
  FakeEntry commented{"c", "xy", 2};
  commented.commentLength = 1;
  // The good record in front does not help: one commented record that has content fails the whole
  // archive instead of being left out.
  EXPECT_FALSE(Parse(StandardArchive({{"b", "xy", 2}, commented}), info));
}

TEST(PakFormat, MalformedDirectoriesAreRejected) {
  // Each entry has one defect. The name with a zero byte needs the explicit length 3, or the
  // string would end at "a" and be valid.
  struct Case {
    const char* label;
    FakeEntry entry;
  } cases[] = {
      {"method 1", {"a", "x", 1, 1}},
      {"empty name", {"", "x", 1}},
      {"name too long", {std::string(260, 'n'), "x", 1}},
      {"zero in name", {std::string("a\0b", 3), "x", 1}},
  };
  for (const Case& c : cases) {
    PakArchiveInfo info;
    EXPECT_FALSE(Parse(StandardArchive({c.entry}), info)) << c.label;
  }
  const std::string good = StandardArchive({{"a", "x", 1}});
  PakArchiveInfo info;
  // The directory size must be used up exactly by the records, and lie before the end record.
  for (int delta : {-1, 1, 1000}) {
    std::string bytes = good;
    // There is no trailer, so the end record is exactly the last 22 bytes.
    const std::size_t end = bytes.size() - 22;
    std::uint32_t size;
    memcpy(&size, &bytes[end + 12], 4);
    // A delta of -1 becomes 0xFFFFFFFF and the unsigned addition wraps. The directory here is 46 +
    // 1 = 47 bytes, so the sizes tried are 46, 48 and 1047.
    size += static_cast<std::uint32_t>(delta);
    memcpy(&bytes[end + 12], &size, 4);
    EXPECT_FALSE(Parse(bytes, info)) << delta;
  }
  // The directory offset may not point past the end record.
  std::string bytes = good;
  const std::uint32_t far = 0x7FFFFFF0;
  memcpy(&bytes[bytes.size() - 22 + 16], &far, 4);
  EXPECT_FALSE(Parse(bytes, info));
  // Disk numbers must be zero and the two counts equal.
  bytes = good;
  bytes[bytes.size() - 22 + 4] = 1;
  EXPECT_FALSE(Parse(bytes, info));
  bytes = good;
  // The count for this disk becomes 2 while the total stays 1.
  bytes[bytes.size() - 22 + 8] = 2;
  EXPECT_FALSE(Parse(bytes, info));
  // Cut short anywhere, the archive never opens out of bounds.
  for (std::size_t cut = 0; cut < good.size(); ++cut) Parse(good.substr(0, cut), info);
}

TEST(PakFormat, AVariantWhoseStoredLengthBytesAreZeroReadsAsStandard) {
  // The one length (mod 65536) whose scrambled low bytes are zero.
  std::uint32_t clash = 0;
  while (!PakVariantLengthLooksStandard(clash)) ++clash;
  EXPECT_LT(clash, 65536u);
  // Adding 65536 leaves the low 16 bits as they were, and the answer depends on those alone.
  EXPECT_TRUE(PakVariantLengthLooksStandard(clash + 65536));
  EXPECT_FALSE(PakVariantLengthLooksStandard(clash + 1));
  EXPECT_FALSE(PakVariantLengthLooksStandard(1));  // the empty variant
  // Such an end record is taken for the standard kind and rejected: writers must avoid it.
  PakEndRecord end {};
  // The field that holds the disk numbers in a standard end record holds the length in a variant
  // one. With this length the scrambled bytes look like disk numbers of zero, which is how the two
  // kinds get confused.
  end.dwSignature = PAK_SIG_VARIANT_END;
  end.dwDisksOrLength = clash;
  end.wEntriesOnDisk = end.wEntriesTotal = 1;
  // Scrambling comes last, since every field has to be filled in before it is disguised.
  PakScrambleEndRecord(end);
  std::string bytes(reinterpret_cast<const char*>(&end), sizeof end);
  PakArchiveInfo info;
  EXPECT_FALSE(Parse(bytes, info, PakMzPrefix::Reject, true));
}

TEST(PakFormat, TheEndRecordIsFoundOnlyWithinTheLast65535Bytes) {
  PakArchiveInfo info;
  // The end record starts 22 + 65000 = 65022 bytes before the end of the file, within reach. With
  // the longer trailer below it starts at 65557, out of reach.
  EXPECT_TRUE(Parse(StandardArchive({{"a", "x", 1}}, std::string(65000, 'c')), info));
  EXPECT_FALSE(Parse(StandardArchive({{"a", "x", 1}}, std::string(65535, 'c')), info));
}

TEST(PakFormat, AnExecutablePrefixMovesTheBase) {
  const std::string archive = StandardArchive({{"inside.txt", "data!", 5}});
  LeWriter file;
  // The prefix is 2 + 98 = 100 bytes, and the last four bytes of the file repeat that number as
  // the base. Offsets inside the archive still count from the archive's own start, so the base has
  // to be added to them.
  file.Bytes("MZ").Zeros(98).Bytes(archive).U32(100);
  PakArchiveInfo info;
  ASSERT_TRUE(Parse(file.str(), info));
  EXPECT_EQ(info.nBase, 100);
  EXPECT_EQ(info.Records.size(), 1u);
  // The same bytes fail here, so accepting a prefix is the caller's choice and not a property of
  // the file.
  EXPECT_FALSE(Parse(file.str(), info, PakMzPrefix::Reject));
  // A base beyond the file is refused.
  LeWriter bad;
  bad.Bytes("MZ").Bytes(archive).U32(0x7FFFFFFF);
  EXPECT_FALSE(Parse(bad.str(), info));
}

TEST_F(PakTest, AnExecutablePrefixIsReadOnlyInReadMode) {
  const std::string archive = StandardArchive({{"inside.txt", "data!", 5}});
  LeWriter file;
  file.Bytes("MZ").Zeros(98).Bytes(archive).U32(100);
  m_Dir.Write("prog.exe", file.str());
  const int handle = PakOpenArchive("prog.exe", PAK_MODE_READ);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ReadEntry(handle, "inside.txt"), "data!");
  EXPECT_EQ(PakOpenArchive("prog.exe", PAK_MODE_READ_WRITE), 0);
}

TEST_F(PakTest, HostileEntrySizesFailWithoutReadingOutOfBounds) {
  struct Case {
    const char* label;
    FakeEntry entry;
  } cases[] = {
      {"stored larger than its bytes", {"a", "abc", 1000}},
      {"offset past the file", {"a", "abc", 3, 0, 0, 0x7FFF0000}},
      {"deflated beyond any ratio", {"a", std::string(4, '\x03'), 0x7FFFFFF0, 8}},
      {"deflated garbage", {"a", "garbage!", 100, 8}},
  };
  for (const Case& c : cases) {
    // The directory itself is well formed, so the archive opens and the trouble shows only when
    // "a" is read. The second entry proves that a bad neighbour does no harm.
    m_Dir.Write("h.pak", StandardArchive({c.entry, {"ok", "fine", 4}}));
    const int archive = PakOpenArchive("h.pak", PAK_MODE_READ);
    ASSERT_NE(archive, 0) << c.label;
    // ReadEntry reports failure as "<missing>" or "<short>"; either one is accepted.
    EXPECT_EQ(ReadEntry(archive, "a").substr(0, 1), "<") << c.label;
    EXPECT_EQ(ReadEntry(archive, "ok"), "fine") << c.label;
    // Closed before the next round writes h.pak again.
    PakCloseArchive(archive);
  }
}

TEST_F(PakTest, InflatingStopsAtTheDeclaredSize) {
  // A deflate stream of 10000 bytes declared as 100: only 100 arrive.
  const std::string plain = Text(10000);
  z_stream stream {};
  // Negative window bits make zlib write a raw deflate stream without its own header and checksum,
  // the form that ZIP method 8 stores.
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string packed(20000, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = 10000;
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = 20000;
  deflate(&stream, Z_FINISH);
  // StandardArchive takes the stored size from the string, so the unused part of the 20000 bytes
  // has to go first.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  m_Dir.Write("i.pak", StandardArchive({{"a", packed, 100, 8}}));
  const int archive = PakOpenArchive("i.pak", PAK_MODE_READ);
  EXPECT_EQ(ReadEntry(archive, "a"), plain.substr(0, 100));
  // Declared larger than the stream: the whole read gives what there is, a partial read fails.
  m_Dir.Write("j.pak", StandardArchive({{"a", packed, 10500, 8}}));
  const int second = PakOpenArchive("j.pak", PAK_MODE_READ);
  const int entry = PakFindFile(second, "a", 0);
  std::string buffer(10500, '\0');
  // Read directly, because ReadEntry would turn 10000 of 10500 bytes into "<short>".
  EXPECT_EQ(PakReadFile(entry, buffer.data(), 10500), 10000);
  PakSeekFile(entry, 0, 0);
  PakCloseFile(entry);
  const int again = PakFindFile(second, "a", 0);
  // Ten bytes out of 10500 make this a partial read, which gives 0 even though the stream could
  // supply them.
  EXPECT_EQ(PakReadFile(again, buffer.data(), 10), 0);
}

TEST_F(PakTest, AVariantDirectoryReadsBackUpperCasedWithBackslashes) {
  ASSERT_EQ(PakCreateArchive("v.pak", true), 1);
  const int archive = PakOpenArchive("v.pak", PAK_MODE_READ_WRITE);
  ASSERT_TRUE(WriteEntry(archive, "sub/Mixed.Case", "abc"));
  PakCloseArchive(archive);
  const std::string bytes = FileBytes("v.pak");
  PakArchiveInfo info;
  ASSERT_TRUE(Parse(bytes, info, PakMzPrefix::Reject, true));
  ASSERT_EQ(info.Records.size(), 1u);
  EXPECT_EQ(info.Records[0].strName, "SUB\\MIXED.CASE");
  EXPECT_EQ(info.Records[0].dwOffset, 0u);  // no local headers: the first entry starts at 0
  // The directory is compressed with its first byte XOR-ed, and the end record scrambled.
  EXPECT_EQ(bytes.substr(info.End.dwDirOffset, 4), std::string("OD\x05\x06", 4));
  // 0x78 is the usual first byte of a zlib stream. It sits behind the four signature bytes and is
  // the one disguised by the XOR.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[info.End.dwDirOffset + 4]), 0x78 ^ PAK_DEFAULT_XOR_BYTE);
  // info.End holds the unscrambled offset, so the raw bytes at position 16 of the end record have
  // to differ from it.
  EXPECT_NE(std::memcmp(bytes.data() + bytes.size() - 22 + 16, &info.End.dwDirOffset, 4), 0);
  // A different XOR byte makes the directory unreadable.
  EXPECT_FALSE(Parse(bytes, info, PakMzPrefix::Reject, true, 0x11));
}

}  // namespace
}  // namespace wq7::test
