/*
 * Checks the launcher's path, ini-text, XOR, file and time helpers against short literal inputs.
 * Returned text is mostly compared through StrOrNull, while direct nullptr comparisons cover the
 * cases without a result. The NextLine tests pass one cursor through successive calls, so an
 * expected line depends on where the call before it stopped. Both file tests enter a temporary
 * directory before they use relative names, so their files stay out of the working tree.
 */
#include "launcher/util/text_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/util/time_text.h"
#include "tests/support/expect_helpers.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

using wq7::test::StrOrNull;

// The folder keeps its last separator, so in these rows folder plus name gives the path back:
// "a/b\c/" + "file.txt".
TEST(LauncherPathText, FileNameAndFolderTakeEitherSeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"a\\b/c\\file.txt", "file.txt", "a\\b/c\\"},
      {"a/b\\c/file.txt", "file.txt", "a/b\\c/"},
      {"http://host/patch/update.ini", "update.ini", "http://host/patch/"},
      {"plain", "plain", ""},
      {"dir\\", "", "dir\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrOrNull(GetFileName(c.path)), c.name) << c.path;
    EXPECT_EQ(StrOrNull(GetFolder(c.path)), c.folder) << c.path;
  }
  // Null in gives null out, which differs from "plain", whose folder is an empty string.
  EXPECT_EQ(GetFileName(nullptr), nullptr);
  EXPECT_EQ(GetFolder(nullptr), nullptr);
}

TEST(LauncherPathText, ReplaceAllReplacesEveryOccurrence) {
  // The replacement is longer than the match: six characters grow to twelve, and the two
  // neighbouring spaces are replaced one by one.
  EXPECT_EQ(StrOrNull(ReplaceAll("a b  c", " ", "%20")), "a%20b%20%20c");
  EXPECT_EQ(StrOrNull(ReplaceAll("1.2.3", ".", ",")), "1,2,3");
  EXPECT_EQ(ReplaceAll(nullptr, ".", ","), nullptr);
}

TEST(LauncherIniText, ValueOfMatchesKeyIgnoringCaseAndStopsAtLineEnd) {
  const char* line = "Ver = 1.2\r\n";
  // Blanks around the equals sign are dropped and the value ends before "\r\n".
  EXPECT_EQ(StrOrNull(ValueOf(line, "ver")), "1.2");
  EXPECT_EQ(ValueOf(line, "Path"), nullptr);
  // A null key skips the name comparison and takes the value of whatever key the line has; the
  // line still needs an equals sign.
  EXPECT_EQ(StrOrNull(ValueOf(line, nullptr)), "1.2");
  EXPECT_EQ(ValueOf("no equals", nullptr), nullptr);
  // The first equals sign divides key from value; later ones belong to the value.
  EXPECT_EQ(StrOrNull(ValueOf("a=b=c\n", "a")), "b=c");
}

TEST(LauncherIniText, KeyAndSectionCutting) {
  // Blanks between the key and the equals sign are cut off.
  EXPECT_EQ(StrOrNull(KeyOf("Name  = x")), "Name");
  EXPECT_EQ(KeyOf("Name"), nullptr);
  // The brackets stay part of the section text, so comparisons must include them.
  EXPECT_EQ(StrOrNull(SectionOf("[Files]rest")), "[Files]");
  EXPECT_EQ(StrOrNull(AfterSection("[Files]rest")), "rest");
  // Without the closing bracket there is no section, not a partial one.
  EXPECT_EQ(SectionOf("[Files"), nullptr);
  EXPECT_EQ(AfterSection("Files"), nullptr);
}

TEST(LauncherIniText, NextLineSplitsAtCarriageReturnElseLineFeed) {
  char text[] = "one\r\ntwo\rthree\nfour";
  char* cursor = text;
  char out[16];
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "one");
  // The first call must also step over the "\n" after "\r", or this line would come out as
  // "\ntwo".
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "two");
  // No carriage return follows: the line feed ends the line.
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "three");
  // The last line needs no terminator; the false result comes only once the cursor stands at the
  // end of the text.
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "four");
  EXPECT_FALSE(NextLine(&cursor, out, sizeof out));
}

TEST(LauncherIniText, NextLineTakesLineFeedLinesUpToALaterCarriageReturn) {
  // A carriage return further on wins over an earlier line feed.
  char text[] = "a\nb\rc";
  char* cursor = text;
  char out[16];
  // The carriage return at index 3 ends the line, so the line feed at index 1 is copied as
  // ordinary text.
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "a\nb");
}

TEST(LauncherIniText, NextLineCutsToMaxMinusOne) {
  char text[] = "abcdefgh\r\nx";
  char* cursor = text;
  // Room for three characters and the terminating zero.
  char out[4];
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "abc");
  // The rest of the long line, "defgh", is dropped: the cursor has already moved past its "\r\n".
  ASSERT_TRUE(NextLine(&cursor, out, sizeof out));
  EXPECT_STREQ(out, "x");
  EXPECT_FALSE(NextLine(nullptr, out, 4));
}

TEST(LauncherIniText, SkipCharsAndXor) {
  char text[] = "   x";
  char* cursor = text;
  SkipChars(&cursor, ' ');
  EXPECT_EQ(*cursor, 'x');
  unsigned char data[5] = {1, 2, 3, 4, 5};
  const unsigned char key[2] = {0xff, 0x0f};
  // The key repeats over the data: data[4] meets key[0] again, 0x05 ^ 0xff = 0xfa, while data[1]
  // is 0x02 ^ 0x0f = 0x0d.
  XorWithKey(data, 5, key, 2);
  EXPECT_EQ(data[0], 0xfe);
  EXPECT_EQ(data[1], 0x0d);
  EXPECT_EQ(data[4], 0xfa);
  // A key length of zero leaves the data as it was.
  XorWithKey(data, 5, key, 0);
  EXPECT_EQ(data[0], 0xfe);
}

TEST(LauncherFiles, OpenWithFoldersCreatesTheFolders) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  FILE* file = OpenWithFolders("hTemp\\sub\\a.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("hello", file);
  std::fclose(file);
  // Reading with forward slashes shows that the backslashes made real nested folders, not one
  // oddly named file.
  EXPECT_EQ(dir.Read("hTemp/sub/a.txt"), "hello");
  EXPECT_EQ(FileSize("hTemp\\sub\\a.txt"), 5);
  EXPECT_EQ(FileSize("missing.txt"), 0);
  EXPECT_TRUE(EnsureFolders("hTemp\\sub\\a.txt"));
  // False does not mean that the folder could not be made: "other" exists right after this call.
  EXPECT_FALSE(EnsureFolders("other\\b.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "other"));
}

TEST(LauncherFiles, ReadWholeFileAddsTwoZerosAndRefusesEmptyFiles) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  // The explicit length keeps the zero byte inside the data.
  dir.Write("a.bin", std::string("ab\0c", 4));
  int size = -1;
  unsigned char* data = ReadWholeFile("a.bin", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 4);
  // Six bytes are compared: the four of the file and the two zeros behind them, which size does
  // not count.
  EXPECT_EQ(std::memcmp(data, "ab\0c\0\0", 6), 0);
  // The caller owns the buffer and frees it with delete[].
  delete[] data;
  dir.Write("empty.bin", "");
  // Empty and missing files both give null, so the pointer alone cannot tell them apart.
  EXPECT_EQ(ReadWholeFile("empty.bin", &size), nullptr);
  EXPECT_EQ(ReadWholeFile("missing.bin", &size), nullptr);
}

TEST(LauncherTimeText, KindsHaveTheirLayouts) {
  // A position past the end counts as "not a digit", so a short text fails the check without being
  // read out of range.
  auto digitsAt = [](const std::string& text, std::initializer_list<int> positions) {
    for (int p : positions)
      if (p >= static_cast<int>(text.size()) || !std::isdigit(static_cast<unsigned char>(text[p]))) return false;
    return true;
  };
  std::string t0 = GetTimeString(0, 0);
  ASSERT_EQ(t0.size(), 8u);
  EXPECT_EQ(t0[2], ':');
  EXPECT_EQ(t0[5], ':');
  std::string t1 = GetTimeString(1, 0);
  EXPECT_EQ(t1.size(), 10u);
  EXPECT_EQ(t1[4], '-');
  std::string t2 = GetTimeString(2, 0);
  EXPECT_EQ(t2.size(), 19u);
  std::string t3 = GetTimeString(3, 0);
  EXPECT_EQ(t3.size(), 14u);
  EXPECT_TRUE(digitsAt(t3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  // Kind 4 has no layout and gives empty text.
  EXPECT_EQ(std::string(GetTimeString(4, 0)), "");
  // An offset of a day moves the date.
  EXPECT_NE(std::string(GetTimeString(1, 86400)), std::string(GetTimeString(1, 0)));
}

}  // namespace
