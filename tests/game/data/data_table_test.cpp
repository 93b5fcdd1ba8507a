/*
 * Checks how a table file is loaded, identified and bounds-checked, and how its texts are found.
 * The loading tests write a file, point the design values at it and call LoadDataTable, which
 * either hands back a block or ends in a fatal report that RunFatal catches. The ID, span and text
 * tests need no file and work on bytes in memory. In the text tests, offsets count from the start
 * of a string block, and a chained table counts from the end of the previous table's last text.
 */
#include "game/data/data_table.h"

#include <gtest/gtest.h>

#include <string>

#include "base/core/memory_tracker.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

class DataTableTest : public GameDataTest {};

TEST(DataTableIdTest, ComparesUpToTheFirstNulWithoutRegardToCase) {
  struct Case {
    std::string stored;  // the 40-byte field's content (padded with zeros)
    std::string wanted;
    int match;
  };
  const Case cases[] = {
      {std::string("ABC\0\x7f\x01junk", 10), "abc", 1},  // anything after the NUL is ignored
      {"abc", "ABC", 1},
      {"ABD", "abc", 0},
      {"AB", "abc", 0},
      {"ABCD", "abc", 0},
      {std::string(40, 'x'), std::string(40, 'X'), 1},  // a full field ends at byte 40
      {std::string(40, 'x'), std::string(41, 'x'), 0},
  };
  for (const Case& c : cases) {
    std::string block = c.stored;
    // 44 bytes are the 40-byte ID field and the count word, the shortest block that can match.
    block.resize(44, '\0');
    EXPECT_EQ(DataTableIdMatches(reinterpret_cast<const BYTE*>(block.data()), 44, c.wanted.c_str()), c.match) << c.wanted;
  }
  // Four bytes cannot hold the ID field, so the answer is 0 even though the text itself agrees.
  EXPECT_EQ(DataTableIdMatches(reinterpret_cast<const BYTE*>("abc"), 4, "abc"), 0);  // shorter than the field
}

TEST_F(DataTableTest, LoadsATableWhoseIdDiffersOnlyInCaseOrAfterItsNul) {
  LeWriter id;
  // 13 bytes of text and 27 zeros fill the ID field, and the count word brings the file to the 44
  // bytes expected below.
  id.Bytes(std::string("ABC\0junk junk", 13)).Zeros(27).I32(0);
  PutTable(EventDataFileName, EventDataFileIdStr, "Data\\T.dat", "abc", id.str());
  DWORD size = 0;
  BYTE* block = LoadDataTable(EventDataFileName, EventDataFileIdStr, "Missing", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 44u);
  // The pointer is passed by reference and comes back null.
  ReleaseDataTable(block);
  EXPECT_EQ(block, nullptr);
}

TEST_F(DataTableTest, AWrongIdEndsWithTheFileFormatReportNamingTheFile) {
  PutTable(EventDataFileName, EventDataFileIdStr, "Data\\T.dat", "abc", TableFile("ABD", 0, LeWriter()));
  const FatalOutcome out = RunFatal([] { LoadDataTable(EventDataFileName, EventDataFileIdStr, "Missing", nullptr); });
  EXPECT_EQ(out.code, 6);
  EXPECT_EQ(out.message, "Data\\T.dat");
  EXPECT_EQ(out.report, "Data\\T.dat file format error");
}

TEST_F(DataTableTest, AFileTooShortForItsCountWordIsAFormatError) {
  // The 40 bytes end where the count word should begin. No ID is asked for, so the length alone
  // causes the error.
  PutTable(EventDataFileName, nullptr, "Data\\T.dat", "", std::string(40, '\0'));
  const FatalOutcome out = RunFatal([] { LoadDataTable(EventDataFileName, nullptr, "Missing", nullptr); });
  EXPECT_EQ(out.code, 6);
  EXPECT_EQ(out.report, "Data\\T.dat file format error");
}

TEST_F(DataTableTest, AMissingFileEndsWithTheOwnersMessageOrTheOpenReport) {
  std::strcpy(ItemFileName, "Data\\None.dat");
  // With an owner's message the fatal path reports that text with code 0; with null it reports the
  // failed open with code 1.
  FatalOutcome out = RunFatal([] { LoadDataTable(ItemFileName, nullptr, "InitSomething", nullptr); });
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(out.message, "InitSomething");
  out = RunFatal([] { LoadDataTable(ItemFileName, nullptr, nullptr, nullptr); });
  EXPECT_EQ(out.code, 1);
  EXPECT_EQ(out.report, "Data\\None.dat file open failed");
}

TEST(DataTableSpanTest, CountsAndOffsetsMustLieInsideTheFile) {
  EXPECT_EQ(DataTableSpanFits(100, 44, 2, 28), 1);   // 44 + 56 = 100
  EXPECT_EQ(DataTableSpanFits(100, 44, 3, 28), 0);
  EXPECT_EQ(DataTableSpanFits(100, 44, -1, 28), 0);
  EXPECT_EQ(DataTableSpanFits(100, 101, 0, 28), 0);
  // The product of these two values needs far more than 32 bits, so it must not wrap to a small
  // number that seems to fit. The case above shows that even zero records need a start inside the
  // file.
  EXPECT_EQ(DataTableSpanFits(100, 44, 0x7fffffff, 0x7fffffff), 0);
}

// Offset table {0, 4} then "abc\0de\0" at 52: a second table {1} relative to the byte after "de".
std::string TextTables() {
  LeWriter w;
  // The offset tables lie at 44 and 52 and the strings at 56: "abc" at 56, "de" at 60 and "xyz" at
  // 63, for 67 bytes in all.
  w.Fixed("T", 40).I32(2).U32(0).U32(4).U32(1).Bytes(std::string("abc\0de\0", 7)).Bytes(std::string("xyz\0", 4));
  return w.str();
}

TEST(DataTableTextTest, ResolvesOffsetsIntoASeparatePointerArrayAndLeavesTheBlockAlone) {
  const std::string file = TextTables();
  const BYTE* block = reinterpret_cast<const BYTE*>(file.data());
  const char* texts[2] = {};
  DWORD next = 0;
  ASSERT_EQ(ResolveTextTable(block, file.size(), 44, 2, 56, texts, &next), 1);
  EXPECT_STREQ(texts[0], "abc");
  EXPECT_STREQ(texts[1], "de");
  // "de" starts at 56 + 4 = 60 and takes three bytes with its NUL, so the next text block begins
  // at 63.
  EXPECT_EQ(next, 63u);
  EXPECT_EQ(ReadTableInt(block + 48), 4);  // the stored offset is unchanged
}

TEST(DataTableTextTest, ChainedTablesStartAfterThePreviousTablesLastText) {
  const std::string file = TextTables();
  const char* first[2] = {};
  const char* second[1] = {};
  const ChainedTextTable tables[] = {{44, 2, first}, {52, 1, second}};
  ASSERT_EQ(ResolveChainedTextTables(reinterpret_cast<const BYTE*>(file.data()), file.size(), tables, 2, 56), 1);
  EXPECT_STREQ(first[1], "de");
  // The second table counts from 63, so its offset 1 points to 64 and skips the "x".
  EXPECT_STREQ(second[0], "yz");
}

TEST(DataTableTextTest, RefusesOffsetsOutsideTheBlockAndUnterminatedTexts) {
  std::string file = TextTables();
  const char* texts[3] = {};
  const BYTE* block = reinterpret_cast<const BYTE*>(file.data());
  // The block has 67 bytes, so strings at 100 lie outside it, as do the 400 bytes that a table of
  // 100 offsets would take.
  EXPECT_EQ(ResolveTextTable(block, file.size(), 44, 3, 100, texts, nullptr), 0);  // string block past the end
  EXPECT_EQ(ResolveTextTable(block, file.size(), 44, 100, 56, texts, nullptr), 0);  // table past the end
  LeWriter bad;
  bad.Fixed("T", 40).I32(1).U32(1000).Bytes("a");
  EXPECT_EQ(ResolveTextTable(bad.data(), bad.size(), 44, 1, 48, texts, nullptr), 0);
  LeWriter open;
  open.Fixed("T", 40).I32(1).U32(0).Bytes("abc");  // no NUL before the end
  EXPECT_EQ(ResolveTextTable(open.data(), open.size(), 44, 1, 48, texts, nullptr), 0);
}

}  // namespace
}  // namespace wq7::test
