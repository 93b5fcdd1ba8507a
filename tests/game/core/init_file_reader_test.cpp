/*
 * Feeds small texts to InitFileReader and checks the lines, line numbers and key/value pairs it
 * returns. A reader is opened first, from memory or from a file, and then consumed: reads move
 * forward until they return null, and Rewind starts over. RecordMarkAndString takes the remaining
 * text into a map, while FindValue looks up a single key. Errors that end the game are caught by
 * the fatal report helpers.
 */
#include "game/core/init_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/shell/fatal_report.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::FatalMessageOf;

// Reads until the null that marks the end. The lines are copied into strings, so no pointer from
// the reader is kept across the next read.
std::vector<std::string> DataLines(const std::string& text) {
  InitFileReader reader;
  EXPECT_EQ(reader.OpenMemory(text.data(), static_cast<int>(text.size())), 1);
  std::vector<std::string> lines;
  while (const char* pszLine = reader.ReadDataLine(0)) lines.emplace_back(pszLine);
  return lines;
}

// The map is filled by one pass over the text, so later lines meet the entries of earlier ones.
DesignStringMap MapOf(const std::string& text) {
  InitFileReader reader;
  reader.OpenMemory(text.data(), static_cast<int>(text.size()));
  DesignStringMap map;
  reader.RecordMarkAndString(map);
  return map;
}

// Every line end convention reads the same lines, the last line without an end included.
TEST(InitFileReaderTest, ReadsCrLfCrAndLfLineEndsAndAnUnendedLastLine) {
  const std::vector<std::string> expected = {"a = 1", "b = 2", "c = 3"};
  for (const char* text : {"a = 1\r\nb = 2\r\nc = 3", "a = 1\nb = 2\nc = 3\n", "a = 1\rb = 2\rc = 3\r",
                           "a = 1\nb = 2\r\nc = 3"}) {
    EXPECT_EQ(DataLines(text), expected) << text;
  }
}

TEST(InitFileReaderTest, SkipsCommentAndEmptyLines) {
  // Comment signs count after leading blanks or a tab as well, and a line of blanks is as empty as
  // one without characters.
  EXPECT_EQ(DataLines("// x\r\n; y\r\n   // z\r\n\t; w\r\n\r\nkey = v\r\n  \r\n"),
            std::vector<std::string>{"key = v"});
}

TEST(InitFileReaderTest, CountsLinesAndUpperCasesOnRequest) {
  const std::string text = "one\r\ntwo\r\nthree";
  InitFileReader reader;
  reader.OpenMemory(text.data(), static_cast<int>(text.size()));
  // The number is that of the line to be read next: 1 before the first read and 4 after three
  // lines.
  EXPECT_EQ(reader.GetLineNumber(), 1);
  // Upper case applies to the returned line alone. After Rewind the same line reads "one", so the
  // text itself was not changed.
  EXPECT_STREQ(reader.ReadLine(1), "ONE");
  EXPECT_STREQ(reader.ReadLine(0), "two");
  EXPECT_STREQ(reader.ReadLine(0), "three");
  EXPECT_EQ(reader.GetLineNumber(), 4);
  EXPECT_EQ(reader.ReadLine(0), nullptr);
  EXPECT_EQ(reader.Rewind(), 1);
  EXPECT_STREQ(reader.ReadLine(0), "one");
}

TEST(InitFileReaderTest, OpenMemoryRefusesEmptyText) {
  InitFileReader reader;
  // Either fault is enough: no text despite a length, or a text of length 0. The reader then stays
  // unopened, and Rewind and ReadLine fail quietly.
  EXPECT_EQ(reader.OpenMemory(nullptr, 4), 0);
  EXPECT_EQ(reader.OpenMemory("x", 0), 0);
  EXPECT_EQ(reader.Rewind(), 0);
  EXPECT_EQ(reader.ReadLine(0), nullptr);
}

TEST(InitFileReaderTest, IsCommentLineClassifiesLines) {
  // Expected is 1 for a comment or empty line, 0 for data and -1 for a line that is too long. 519
  // characters is the longest accepted length, and it is tested before the content: a comment of
  // 603 characters gives -1, not 1.
  struct Case {
    std::string line;
    int expected;
  } cases[] = {
      {"", 1}, {"   ", 1}, {"//c", 1}, {"  ;c", 1}, {"/x", 0}, {"k = v", 0},
      {std::string(519, 'a'), 0}, {std::string(520, 'a'), -1}, {"// " + std::string(600, 'a'), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(InitFileReader::IsCommentLine(c.line.c_str()), c.expected) << c.line.size();
}

// A semicolon, when there is one, decides the cut and the slashes stay: "a // b ; c" becomes "a //
// b". Slashes count just in lines without a semicolon. Blanks before the cut go too.
TEST(InitFileReaderTest, StripCommentCutsAtSemicolonFirstThenSlashes) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"key = v ; note", "key = v"}, {"a // b ; c", "a // b"}, {"a = b // c", "a = b"}, {"plain  ", "plain"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    // The cut is made in place by an earlier zero, while the std::string keeps its old size. The
    // comparison therefore goes through c_str().
    InitFileReader::StripComment(line.data());
    EXPECT_STREQ(line.c_str(), c.expected) << c.line;
  }
}

TEST(RecordMarkAndStringTest, SplitsKeyAndValueAsTheDesignFilesWriteThem) {
  // The key is the first word and the value starts at the first non-blank after "=". A repeated
  // key keeps its last value, and a key with nothing behind the sign is stored with an empty one.
  const DesignStringMap map = MapOf(
      "ItemFileName = Data\\Item.dat\r\n"
      "Spaced =    value with blanks  \r\n"
      "Twice = first\r\n"
      "Twice = second\r\n"
      "NoBlank= value\r\n"
      "Empty =\r\n"
      "Last = unended");
  EXPECT_EQ(map.at("ItemFileName"), "Data\\Item.dat");
  EXPECT_EQ(map.at("Spaced"), "value with blanks  ");  // trailing blanks kept
  EXPECT_EQ(map.at("Twice"), "second");
  EXPECT_EQ(map.count("NoBlank"), 0u);  // the key is the first word: "NoBlank="
  EXPECT_EQ(map.at("NoBlank="), "value");
  EXPECT_EQ(map.at("Empty"), "");
  EXPECT_EQ(map.at("Last"), "unended");
}

TEST(RecordMarkAndStringTest, KeysCompareWithRegardToCase) {
  // Unlike FindValue, which ignores case, the map keeps these as two entries.
  const DesignStringMap map = MapOf("Key = a\nKEY = b\n");
  EXPECT_EQ(map.at("Key"), "a");
  EXPECT_EQ(map.at("KEY"), "b");
}

TEST(RecordMarkAndStringTest, LineWithoutEqualsSignIsFatal) {
  // The valid first line shows that the error comes from the second one, which has words but no
  // "=".
  EXPECT_EQ(FatalMessageOf([] { MapOf("Good = 1\r\nBroken value\r\n"); }), "RecordMarkAndString error");
}

TEST(InitFileReaderTest, FindValueMatchesTheKeyIgnoringCase) {
  const std::string text = "; c\r\nalpha = 1\r\nBeta = two words\r\nbeta = 3\r\n";
  InitFileReader reader;
  reader.OpenMemory(text.data(), static_cast<int>(text.size()));
  std::string value = "unchanged";
  // Both "Beta" and "beta" match; the first in file order wins, the opposite of the map, where the
  // last one does.
  EXPECT_EQ(reader.FindValue("BETA", value), 1);
  EXPECT_EQ(value, "two words");
  EXPECT_EQ(reader.FindValue("gamma", value), 0);
  // A failed search leaves the caller's string as it was, so a default can be put there
  // beforehand.
  EXPECT_EQ(value, "two words");
}

TEST(InitFileReaderTest, OpenFileReadsAFileAndAMissingFileIsFatal) {
  wq7::test::TempDir dir;
  dir.Write("Cfg/a.ini", "x = 1\r\ny = 2");
  wq7::test::ScopedCurrentDir cd(dir.path());
  InitFileReader reader;
  // The path uses a backslash, as the design files do, although the folder was created with a
  // forward slash.
  reader.OpenFile("Cfg\\a.ini");
  EXPECT_STREQ(reader.ReadDataLine(0), "x = 1");
  EXPECT_STREQ(reader.ReadDataLine(0), "y = 2");
  EXPECT_EQ(reader.ReadDataLine(0), nullptr);
  EXPECT_EQ(FatalMessageOf([] {
              InitFileReader missing;
              missing.OpenFile("Cfg\\none.ini");
            }),
            "Couldn't Fine File Cfg\\none.ini");
  // The same failure again, this time for its code.
  EXPECT_EQ(wq7::test::FatalCodeOf([] {
              InitFileReader missing;
              missing.OpenFile("Cfg\\none.ini");
            }),
            1);  // the pending report reads "... file open failed"
}

TEST(ShellUtilityTest, IsFileExistAndIsEqual) {
  wq7::test::TempDir dir;
  // The file is empty: existence counts, not content.
  dir.Write("Here.txt", "");
  wq7::test::ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(IsFileExist("Here.txt"), 1);
  EXPECT_EQ(IsFileExist("Gone.txt"), 0);
  // An empty or null name is answered with 0 like a missing file.
  EXPECT_EQ(IsFileExist(""), 0);
  EXPECT_EQ(IsFileExist(nullptr), 0);
  EXPECT_EQ(IsEqual(3, 3), 1);
  EXPECT_EQ(IsEqual(3, -3), 0);
}

}  // namespace
