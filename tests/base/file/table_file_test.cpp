/*
 * Checks that numbered records are read from indexed tables, and entries from a set of merged
 * files behind one index. Helpers build the files byte by byte in a temporary current directory,
 * and a merge test calls WriteMergedSet and then Init before it reads. A failed record request
 * gives null plus g_ReportMessage, while a bad index or entry ends the program, seen here as an
 * exception. The message, the merge object and the memory tracker are global.
 */
#include "base/file/table_file.h"

#include <gtest/gtest.h>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// An indexed table: ID, count, {offset, size} per record, then the records.
std::string Table(const char* id, const std::vector<std::string>& records) {
  LeWriter w;
  w.Fixed(id, 40).U32(static_cast<std::uint32_t>(records.size()));
  // Offsets count from the start of the file, after the 40-byte ID, the 4-byte count and 8 bytes
  // per record. Records "first" and "second!" therefore start at 60 and 65.
  std::uint32_t at = 44 + 8 * static_cast<std::uint32_t>(records.size());
  for (const auto& r : records) {
    w.U32(at).U32(static_cast<std::uint32_t>(r.size()));
    at += static_cast<std::uint32_t>(r.size());
  }
  for (const auto& r : records) w.Bytes(r);
  return w.str();
}

class TableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    // An exit of the program becomes an ExitGameException that a test can catch; otherwise the
    // first bad entry would stop the whole run.
    SetExitGameThrows(true);
  }
  void TearDown() override {
    g_FileMerge.Release();
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
  }
  // Takes the length from size, not from a terminator, and frees the block after copying. Null
  // becomes "<null>", which differs from an empty record.
  std::string Record(const char* name, const char* id, int k) {
    DWORD size = 0;
    BYTE* block = LoadTableRecord(name, id, k, &size);
    if (!block) return "<null>";
    std::string text(reinterpret_cast<char*>(block), size);
    FreeMemory(block);
    return text;
  }

  // Must stay declared before m_Cwd: its path initialises m_Cwd, and reverse destruction ends
  // m_Cwd while the directory object still exists.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(TableFileTest, RecordsAreFoundByTheirOneBasedIndex) {
  m_Dir.Write("Data/Item.bin", Table("ITEM_V1", {"first", "second!"}));
  EXPECT_EQ(Record("Data\\Item.bin", "ITEM_V1", 1), "first");
  EXPECT_EQ(Record("data\\item.BIN", "item_v1", 2), "second!");
  EXPECT_EQ(Record("Data\\Item.bin", nullptr, 2), "second!");
}

TEST_F(TableFileTest, BadRequestsAndFilesSetTheReportMessage) {
  m_Dir.Write("Item.bin", Table("ITEM_V1", {"first", "second!"}));
  std::string bad = Table("ITEM_V1", {"first"});
  // Byte 44 is the low byte of the first offset, which goes from 52 to 112 in a file of 57 bytes.
  bad[44] = '\x70';  // the record's offset now lies past the file
  m_Dir.Write("Bad.bin", bad);
  m_Dir.Write("Short.bin", "ITEM");
  // Indexes 0 and 3 fall on either side of the two records. Short.bin has 4 bytes, less than the
  // 44 of ID and count, so it fails as a read.
  const struct {
    const char* name;
    const char* id;
    int k;
    const char* message;
  } cases[] = {
      {"Item.bin", "ITEM_V1", 0, "Item.bin File Index error"},
      {"Item.bin", "ITEM_V1", 3, "Item.bin File Index error"},
      {"Item.bin", "SHOP_V1", 1, "Item.bin file format error"},
      {"Bad.bin", "ITEM_V1", 1, "Bad.bin file format error"},
      {"Short.bin", nullptr, 1, "Short.bin file read failed"},
      {"None.bin", nullptr, 1, "None.bin file open failed"},
  };
  for (const auto& c : cases) {
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    EXPECT_EQ(Record(c.name, c.id, c.k), "<null>") << c.name << " " << c.k;
    EXPECT_STREQ(g_ReportMessage, c.message);
  }
}

// An index for two merged files with the given entries, and the merged files themselves.
void WriteMergedSet(const TempDir& dir, const std::string& tableEntry) {
  const std::string fileA = LeWriter().Fixed("MERGE_A", 40).U32(44 + 6).Bytes("abcdef").str();
  std::string fileB = LeWriter().Fixed("MERGE_B", 40).U32(0).str();
  const std::uint32_t tableAt = static_cast<std::uint32_t>(fileB.size());
  fileB += tableEntry;
  fileB = LeWriter().Bytes(fileB).PatchU32(40, static_cast<std::uint32_t>(fileB.size())).str();
  LeWriter index;
  // The head holds the file count at 40, the index's own length at 44 and, from 48, where each
  // file's entry list starts: 64 for A, 84 for B. A list is a count and then offset and size
  // pairs, so another entry in A would move B's list and change 84.
  index.Fixed("MERGE_INDEX", 40).U32(2).U32(0).U32(64).U32(0).U32(84).U32(0);
  index.U32(2).U32(44).U32(2).U32(46).U32(4);   // file A: "ab", "cdef"
  index.U32(1).U32(tableAt).U32(static_cast<std::uint32_t>(tableEntry.size())).Zeros(8);  // file B: one table
  index.PatchU32(44, static_cast<std::uint32_t>(index.size()));
  dir.Write("Merge/Index.idx", index.str());
  dir.Write("Merge/A.dat", fileA);
  dir.Write("Merge/B.dat", fileB);
}

const char* const kMergedNames[] = {"Merge\\A.dat", "Merge\\B.dat"};
const char* const kMergedIds[] = {"MERGE_A", "MERGE_B"};

TEST_F(TableFileTest, MergedFilesGiveTheirEntries) {
  WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
  g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds);
  DWORD size = 0;
  BYTE* block = g_FileMerge.ReadEntry(0, 1, &size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), "cdef");
  FreeMemory(block);
  char buffer[2];
  g_FileMerge.ReadEntryInto(0, 0, &size, buffer, 2);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  MergeEntryPlacement place{};
  FILE* stream = g_FileMerge.OpenEntry(0, 1, &place);
  // Entry 1 begins at 44 + 2 = 46, and the stream comes back already positioned there.
  EXPECT_EQ(place.dwOffset, 46u);
  EXPECT_EQ(std::ftell(stream), 46);
  std::fclose(stream);

  block = MergeFile(0, 1, 0, "font", 1, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), "glyphs");
  FreeMemory(block);
  EXPECT_EQ(MergeFile(0, 1, 0, "FONT", 2), nullptr);
  EXPECT_STREQ(g_ReportMessage, "Index error");
}

TEST_F(TableFileTest, MergedEntriesOutsideTheIndexEndTheProgram) {
  WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
  g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds);
  // File 2 and entry 2 are one past the end; file B has just entry 0, so {1, 1} fails too.
  for (auto [file, entry] : {std::pair{2, 0}, {-1, 0}, {0, 2}, {1, 1}, {0, -1}}) {
    try {
      g_FileMerge.ReadEntry(file, entry);
      FAIL() << file << " " << entry;
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Message(), "Merge Index");
    }
  }
}

// The index declares each entry's size; an entry past its merged file is a read error, found
// before a block of that size is allocated.
TEST_F(TableFileTest, MergedEntriesPastTheirFileEndTheProgramBeforeAllocating) {
  struct Case {
    const char* what;
    std::uint32_t size;  // of file A's entry 2, which starts 4 bytes before the file's end
  };
  // Five bytes from offset 46 end at 51, one past the 50-byte file.
  for (const Case& c : {Case{"one byte past the file", 5}, Case{"a gigabyte", 1u << 30}}) {
    SCOPED_TRACE(c.what);
    WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
    // Offset 80 is reached from A's list at 64: count 4, first pair 8, second offset 4.
    m_Dir.Write("Merge/Index.idx", LeWriter().Bytes(m_Dir.Read("Merge/Index.idx")).PatchU32(80, c.size).str());
    g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds);
    // Init comes before the reset, so the peak covers nothing but ReadEntry.
    ResetMemoryTracker();
    g_MemoryCheck = 1;
    try {
      g_FileMerge.ReadEntry(0, 1);
      ADD_FAILURE() << "read";
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Message(), "Merge\\A.dat");
      EXPECT_EQ(e.Code(), FILE_ERROR_READ);
    }
    EXPECT_EQ(GetMemoryTrackerCounters().nPeakBlockBytes, 0);
    g_MemoryCheck = 0;
    ResetMemoryTracker();
    g_FileMerge.Release();
  }
  // A table record inside an entry declared past its file: the same read error, as the
  // pending message.
  WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
  std::string fileB = m_Dir.Read("Merge/B.dat");
  // Without its last two bytes the file ends at 100, while the record runs from 96 to 102.
  m_Dir.Write("Merge/B.dat", fileB.substr(0, fileB.size() - 2));
  g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds);
  ResetMemoryTracker();
  g_MemoryCheck = 1;
  EXPECT_EQ(MergeFile(0, 1, 0, "FONT", 1), nullptr);
  EXPECT_STREQ(g_ReportMessage, "MergeFile file read failed");
  EXPECT_EQ(GetMemoryTrackerCounters().nPeakBlockBytes, 0);
  g_MemoryCheck = 0;
  ResetMemoryTracker();
}

TEST_F(TableFileTest, ABrokenIndexEndsTheProgramWithItsName) {
  WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
  std::string index = m_Dir.Read("Merge/Index.idx");
  index[0] = 'X';         // wrong ID
  index[40] = 9;          // wrong count
  index[44] = 1;          // wrong size
  m_Dir.Write("Merge/Index.idx", index);
  try {
    g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds);
    FAIL();
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
  }
  EXPECT_STREQ(g_ReportMessage, "Merge\\Index.idx file format error");

  WriteMergedSet(m_Dir, Table("FONT", {"glyphs"}));
  index = m_Dir.Read("Merge/Index.idx");
  // 127 lies beyond the 104-byte index. ID, count and length are right this time, so the list's
  // place alone causes the refusal.
  index[48] = '\x7F';  // file A's entry table past the end of the index
  m_Dir.Write("Merge/Index.idx", index);
  EXPECT_THROW(g_FileMerge.Init(2, "Merge\\Index.idx", "MERGE_INDEX", kMergedNames, kMergedIds), ExitGameException);
}

}  // namespace
