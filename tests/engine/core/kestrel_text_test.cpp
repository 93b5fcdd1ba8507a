// Text, path and file-type utilities: the line readers on tricky lines, the text buffer,
// cleaners, keyword parsers, file types, paths, the file search and byte helpers.
#include "engine/core/kestrel_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/core/heap_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// An open stream over the given bytes.
class MemFile {
 public:
  // The bytes go in by count, so zero bytes inside the string are written too. std::tmpfile opens
  // in binary update mode, so CR and LF reach the reader unchanged.
  explicit MemFile(const std::string& bytes) : m_file(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    // An update stream needs a reposition between writing and reading; this also puts the reader
    // at the first byte.
    std::rewind(m_file);
  }
  ~MemFile() { std::fclose(m_file); }
  FILE* get() const { return m_file; }

 private:
  FILE* m_file;
};

// The lines a reader returns, "<EOF>" for -1; each result must equal the stored length.
using Lines = std::vector<std::string>;

// Calls the reader until it returns a negative count. For "\n\nq" the counts are 0, 0, 1 and -1,
// which gives {"", "", "q", "<EOF>"}, so an empty line stays distinct from the end.
template <typename Reader>
Lines ReadAll(const std::string& bytes, Reader reader, int capacity = 256) {
  MemFile file(bytes);
  Lines lines;
  std::vector<char> out(static_cast<std::size_t>(capacity));
  // The bound stops a reader that never reports the end. Its list then lacks "<EOF>" and the
  // caller's comparison fails instead of the test hanging.
  for (int guard = 0; guard < 50; ++guard) {
    int n = reader(file.get(), out.data(), capacity);
    if (n < 0) {
      lines.push_back("<EOF>");
      break;
    }
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(out.data()));
    lines.emplace_back(out.data());
  }
  return lines;
}

// The result is 1 for equal and 0 for different, the reverse of strcmp's zero for equal.
TEST(KSStringCompare, FoldsOnlyWhenAsked) {
  struct Case {
    const char* a;
    const char* b;
    int fold;
    int equal;
  };
  const Case cases[] = {
      {"Scale", "SCALE", 1, 1},   {"Scale", "SCALE", 0, 0},   {"Scale", "Scale", 0, 1},
      {"scale", "scales", 1, 0},  {"", "", 1, 1},             {"a1", "A1", 1, 1},
      {"@x", "`X", 1, 0},          // the first bytes differ by 32 but are no letters
      {"\xA4\x40", "\xA4\x40", 1, 1}, {"\xA4\xA1", "\xA4\x81", 1, 0},  // only a..z are folded
      {"\xA4\x61", "\xA4\x41", 1, 0},    // Big5 characters whose second byte looks like a letter
      {"\xA4\x61x", "\xA4\x61X", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(KSStringCompare(c.a, c.b, c.fold), c.equal) << c.a << " " << c.b;
  // A null on either side is unequal, with and without folding.
  EXPECT_EQ(KSStringCompare(nullptr, "a", 0), 0);
  EXPECT_EQ(KSStringCompare("a", nullptr, 1), 0);
}

TEST(KSStringCompare, FoldedNamesCompareOverTheirFirst255Characters) {
  // With 254 letters in the base, the first character added is the 255th and the second the 256th.
  // In base + "ab" against base + "AC", 'a' and 'A' fold to equal and the differing 'b' and 'C'
  // are past the limit.
  const std::string base(254, 'a');
  struct Case {
    std::string a;
    std::string b;
    int equal;
  };
  // The case below puts one letter in front: 1 + 253 + 1 = 255, so the lead byte is the last one
  // compared. The trail bytes 0x61 and 0x41, which differ inside a whole pair, then no longer
  // count.
  const std::string big5Cut = std::string(253, 'a') + "\xA4";  // a Big5 lead as the 255th character
  const Case cases[] = {
      {base + "ab", base + "AC", 1},  // they differ only past the 255th character
      {base, base + "A", 0},          // one is longer within the compared part
      {base + "b", base + "B", 1},
      {base + "c", base + "D", 0},    // the 255th character still counts
      {"x" + big5Cut + "\x61", "X" + big5Cut + "\x41", 1},  // no room for its pair: the trail is cut
      {"\xA4\x61" + base, "\xA4\x61" + std::string(254, 'A'), 1},  // letters after a pair still fold
  };
  for (const Case& c : cases) EXPECT_EQ(KSStringCompare(c.a.c_str(), c.b.c_str(), 1), c.equal) << c.a.size();
}

TEST(KSReadLine, EngineLineConventions) {
  struct Case {
    const char* name;
    // A std::string, not a char pointer, so that a case can hold a zero byte. That case passes its
    // length of 6 because a plain literal would end at the zero.
    std::string bytes;
    Lines expected;
  };
  // A continuing backslash is dropped wherever it stands, and the text after it stays: "a\b"
  // followed by "c" reads "abc". A slash turned into a backslash does not continue the line, as
  // "tex/wood.bmp" shows.
  const Case cases[] = {
      {"slash path and trailing backslash join two lines",
       "Texture tex/wood.bmp \\\nnext part\nlast\n",
       {"Texture tex\\wood.bmp next part", "last", "<EOF>"}},
      {"backslash inside a line still joins the next line", "a\\b\nc\nd", {"abc", "d", "<EOF>"}},
      {"tabs read as blanks", "x\ty\n", {"x y", "<EOF>"}},
      {"empty lines are 0, the end is -1", "\n\nq", {"", "", "q", "<EOF>"}},
      {"CR, LF and CRLF all end a line", "a\r\nb\rc\nd\r", {"a", "b", "c", "d", "<EOF>"}},
      {"continued over CRLF", "a\\\r\nb\r\n", {"ab", "<EOF>"}},
      {"a zero byte ends a line", std::string("ab\0cd\n", 6), {"ab", "cd", "<EOF>"}},
      {"comment lines read empty", "# note\n  # indented\nkey 1 # tail kept\n",
       {"", "", "key 1 # tail kept", "<EOF>"}},
      {"a continued comment stays a comment", "# a \\\nstill comment\nkey\n", {"", "key", "<EOF>"}},
      {"only a backslash before the end", "\\", {"<EOF>"}},
      // Big5 characters whose second byte is 0x5C (a backslash in ASCII) are text.
      {"a Big5 character ending in 0x5C joins nothing", "\xB3\x5C\xC4\x40\nnext\n",
       {"\xB3\x5C\xC4\x40", "next", "<EOF>"}},
      {"a backslash after a whole Big5 character continues", "\xA4\x40\\\nb\n", {"\xA4\x40" "b", "<EOF>"}},
      {"a Big5 comment with a 0x5C byte keeps the next line", "# \xA5\x5C\nkey\n", {"", "key", "<EOF>"}},
      {"a high byte before a line end pairs with nothing", "x\xA4\ny\\\nz\n", {"x\xA4", "yz", "<EOF>"}},
      {"empty file", "", {"<EOF>"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes, KSReadLine), c.expected) << c.name;
}

TEST(KSReadLine, LongLinesAreCutAndTheRestSkipped) {
  std::string bytes = std::string(100, 'x') + "\nnext\n";
  // A capacity of 16 leaves 15 characters and the terminator. The other 85 are thrown away up to
  // the line end, so the next call returns "next" and not more of the x's.
  Lines lines = ReadAll(bytes, KSReadLine, 16);
  Lines expected = {std::string(15, 'x'), "next", "<EOF>"};
  EXPECT_EQ(lines, expected);
  // A null stream reads as the end, even with no output buffer and no capacity.
  EXPECT_EQ(KSReadLine(nullptr, nullptr, 0), -1);
}

TEST(KSReadPlainLine, KnowsNoContinuationAndNoSlashes) {
  // Tabs still become blanks and CRLF is still one line end, but the backslash and the slash stay
  // as they are. The last line needs no line end to be returned.
  Lines expected = {"a\\ b/c", "d", "", "ef", "<EOF>"};
  EXPECT_EQ(ReadAll("a\\\tb/c\nd\r\n\nef", KSReadPlainLine), expected);
  // Seven characters fit beside the terminator; the other 33 are skipped, so the next call is
  // already at the end.
  EXPECT_EQ(ReadAll(std::string(40, 'y'), KSReadPlainLine, 8), (Lines{"yyyyyyy", "<EOF>"}));
}

using TextBufferTest = wq7::test::SmallHeapsTest;

TEST_F(TextBufferTest, ReadsTheBufferLineByLineAndGrowsIt) {
  // The text is 28 characters long and must come back whole, although the second argument is only
  // 4.
  KSSetTextBuffer("first line\nsecond\tpart\nthird", 4);
  char out[64];
  // With a null stream the readers take their characters from the text buffer, and each call goes
  // on where the last one stopped.
  EXPECT_EQ(KSReadTextLine(nullptr, out, sizeof out), 10);
  EXPECT_STREQ(out, "first line");
  EXPECT_EQ(KSReadTextLine(nullptr, out, sizeof out), 11);
  EXPECT_STREQ(out, "second part");
  EXPECT_EQ(KSReadTextLine(nullptr, out, sizeof out), 5);  // ended by the terminator
  EXPECT_EQ(KSReadTextLine(nullptr, out, sizeof out), -1);
  // The line reader has already consumed the terminator, so the character reader finds the end as
  // well and not a 0.
  EXPECT_EQ(KSGetTextChar(nullptr), -1);

  KSSetTextBuffer("ab", 0);  // a short text after a long one ends at its own end
  EXPECT_EQ(KSGetTextChar(nullptr), 'a');
  EXPECT_EQ(KSGetTextChar(nullptr), 'b');
  // The terminator is handed out once as 0; only the call after it reports -1.
  EXPECT_EQ(KSGetTextChar(nullptr), 0);
  EXPECT_EQ(KSGetTextChar(nullptr), -1);
  KSSetTextBuffer("\xB0\xAA", 0);  // Big5 bytes are not the end
  // Bytes come back as 0 to 255. Taken as a signed 8-bit value, 0xB0 would be -80, negative like
  // the end mark.
  EXPECT_EQ(KSGetTextChar(nullptr), 0xB0);
}

TEST(KSCleanLine, QuotesAndTabsBecomeBlanksAndEndsAreTrimmed) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Each quote becomes one blank and inner runs are not collapsed, so the blank and the quote
  // before "tex.bmp" leave two blanks in the result.
  const Case cases[] = {{"  \tName \"tex.bmp\"\t ", "Name  tex.bmp"}, {"   ", ""}, {"", ""}, {"a b", "a b"}};
  for (const Case& c : cases) {
    char line[64];
    // The cleaner edits the line in place, so each literal is copied into a writable array first.
    std::strcpy(line, c.in);
    KSCleanLine(line);
    EXPECT_STREQ(line, c.out) << c.in;
  }
}

TEST(KSCleanBracketLine, SetsBracketsApart) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A blank is added only where none stands yet: " x { y } " gains no second blanks and just loses
  // those at its ends.
  const Case cases[] = {{"Mesh{", "Mesh {"}, {"{a[1]}", "{ a [ 1 ] }"}, {" x { y } ", "x { y }"}, {"\t}", "}"},
                        // Big5 characters with "[" or "}" as second byte are kept whole.
                        {"\xA4\x5B" "x", "\xA4\x5B" "x"}, {"\xB5\x7D[2]", "\xB5\x7D [ 2 ]"},
                        {"\xA4\x40{", "\xA4\x40 {"}};
  for (const Case& c : cases) {
    char line[64];
    std::strcpy(line, c.in);
    KSCleanBracketLine(line, sizeof line);
    EXPECT_STREQ(line, c.out) << c.in;
  }
  // Six brackets set apart would need 6 + 5 = 11 characters. The array holds 7 and the terminator,
  // so the result must stop there.
  char small[8] = "[[[[[[";
  KSCleanBracketLine(small, sizeof small);  // grows, but never past the capacity
  EXPECT_EQ(std::strlen(small), 7u);
}

TEST(KSParseIntegers, ValuesAfterAKeywordOrFromTheStart) {
  // The -1 marks entries the parser did not write, which a parsed 0 would not show.
  int v[4] = {-1, -1, -1, -1};
  // Without a keyword every token from the start counts as a value, and digits at the head of a
  // token are enough: "20x" gives 20.
  KSParseIntegers("Frames 10 20x 30", nullptr, v, 4);
  EXPECT_EQ(v[0], 0);  // "Frames" has no leading number
  EXPECT_EQ(v[1], 10);
  EXPECT_EQ(v[2], 20);
  EXPECT_EQ(v[3], 30);

  int w[3] = {-1, -1, -1};
  // The keyword matches in any letter case and the tokens before it are skipped. The double blank
  // makes no empty value, and the third entry stays untouched because the line has run out.
  KSParseIntegers("a 1 SIZE 4  5", "size", w, 3);  // only while tokens remain
  EXPECT_EQ(w[0], 4);
  EXPECT_EQ(w[1], 5);
  EXPECT_EQ(w[2], -1);

  int x[2] = {-1, -1};
  // This call leaves behind the line that the next one searches, so no other line may be parsed
  // between the two. The 7 it stores in x[0] is then overwritten by 8.
  KSParseIntegers("count 7 next 8 9", "count", x, 1);
  KSParseIntegers(nullptr, "next", x, 2);  // goes on in the line given last
  EXPECT_EQ(x[0], 8);
  EXPECT_EQ(x[1], 9);

  // Past the int range: the nearest int, never the wrapped low bits.
  int big[3] = {};
  // The last number is 2 to the power 32. Its low 32 bits are all zero, so a wrapped conversion
  // would give 0 instead of INT_MAX.
  KSParseIntegers("99999999999 -99999999999 4294967296", nullptr, big, 3);
  EXPECT_EQ(big[0], INT_MAX);
  EXPECT_EQ(big[1], INT_MIN);
  EXPECT_EQ(big[2], INT_MAX);

  int y[1] = {-1};
  KSParseIntegers("a b c", "missing", y, 1);
  // A keyword that is not in the line leaves the array as it was, so callers can preset defaults.
  EXPECT_EQ(y[0], -1);
  KSParseIntegers("1 2", nullptr, nullptr, 2);  // no array: nothing stored
}

TEST(KSParseFloats, ReadsFloats) {
  float f[3] = {};
  KSParseFloats("Pos 1.5 -2 3e1", "pos", f, 3);
  EXPECT_FLOAT_EQ(f[0], 1.5f);
  EXPECT_FLOAT_EQ(f[1], -2.0f);
  EXPECT_FLOAT_EQ(f[2], 30.0f);
  // The line is 602 characters long. Cut at 511 it keeps the keyword, the blank and 509 ones, a
  // number far above 1.
  std::string longLine = "k " + std::string(600, '1');
  KSParseFloats(longLine.c_str(), "k", f, 1);  // cut at 511 characters, never overrun
  EXPECT_GT(f[0], 1.0f);
  // The largest float is about 3.4e38, so both values become infinities that keep their sign.
  KSParseFloats("1e39 -1e39", nullptr, f, 2);  // past the float range
  EXPECT_EQ(f[0], HUGE_VALF);
  EXPECT_EQ(f[1], -HUGE_VALF);
}

TEST(KSGetFileType, SplitsThePathAndLooksTheExtensionUp) {
  struct Case {
    const char* path;
    int type;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The name ends at its first dot, so "x.tar.qv3" has the extension "tar.qv3", which is no known
  // type. Lookup ignores letter case, but the extension is returned as it was written. An unknown
  // type gives -1 with the parts still filled in.
  const Case cases[] = {
      {"Model\\Hero.QV4", 19, "Model", "Hero", "QV4"},
      {"a\\b\\walk.bwn", 67, "a\\b", "walk", "bwn"},
      {"noext", -1, "", "noext", ""},
      {"dir\\x.tar.qv3", -1, "dir", "x", "tar.qv3"},
      {"t.bmp", 1, "", "t", "bmp"},
      {"t.JPG", 2, "", "t", "JPG"},
      {"t.tga", 3, "", "t", "tga"},
      {"t.lz3", 5, "", "t", "lz3"},
      {"t.kkk", 5, "", "t", "kkk"},
      {"t.lzc", 6, "", "t", "lzc"},
      {"t.kkc", 6, "", "t", "kkc"},
      {"t.qv3", 14, "", "t", "qv3"},
      {"t.qvc", 15, "", "t", "qvc"},
      {"t.qvn", 16, "", "t", "qvn"},
      {"t.qvk", 17, "", "t", "qvk"},
      {"t.qvs", 18, "", "t", "qvs"},
      {"t.x", 20, "", "t", "x"},
      {"t.cfx", 21, "", "t", "cfx"},
      {"t.obj", 22, "", "t", "obj"},
      {"t.bw3", 64, "", "t", "bw3"},
      {"t.bwc", 65, "", "t", "bwc"},
      {"t.bwm", 66, "", "t", "bwm"},
      {"t.png", -1, "", "t", "png"},
      // Big5 names whose second byte is 0x5C are not split there.
      {"\xB6\x4B\\\xA5\x5C.bmp", 1, "\xB6\x4B", "\xA5\x5C", "bmp"},
      {"Model\\\xB3\x5C", -1, "Model", "\xB3\x5C", ""},
  };
  for (const Case& c : cases) {
    char dir[64], name[64], ext[64];
    EXPECT_EQ(KSGetFileType(c.path, dir, name, ext), c.type) << c.path;
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
  }
  char name[16];
  // The type comes only with an extension buffer: even a known extension gives -1 without one,
  // though the name is still stored.
  EXPECT_EQ(KSGetFileType("a.qv4", nullptr, name, nullptr), -1);  // no extension output
  EXPECT_STREQ(name, "a");
  EXPECT_EQ(KSGetFileType(nullptr, name, name, name), -1);
  EXPECT_EQ(KSGetFileType("a.qv4", nullptr, nullptr, nullptr), -1);
}

TEST(KSMakePath, WithAndWithoutDirectory) {
  char out[KS_PATH_LENGTH];
  KSMakePath(out, "Model", "hero", "qv4");
  EXPECT_STREQ(out, "Model\\hero.qv4");
  KSMakePath(out, nullptr, "hero", "qv4");
  EXPECT_STREQ(out, "hero.qv4");
  // Only a null directory drops the backslash. An empty one keeps it, and the dot is written even
  // before an empty extension.
  KSMakePath(out, "", "hero", "");
  EXPECT_STREQ(out, "\\hero.");
}

TEST(KSParentPath, CutsAtTheLastBackslash) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Backslashes at the end are dropped before the cut, so "a\b\\" loses "b" as well and gives "a".
  // A path without any is left alone. The literal before "b" is split because b is a hex digit and
  // would be read into the \x5C escape.
  const Case cases[] = {{"a\\b\\c", "a\\b"}, {"a\\b\\\\", "a"}, {"plain", "plain"}, {"", ""},
                        // the second byte of a Big5 character is no backslash
                        {"d\xA5\x5C", "d\xA5\x5C"}, {"a\\\xA5\x5C" "b", "a"}, {"\xA5\x5C\\x\\", "\xA5\x5C"}};
  for (const Case& c : cases) {
    char path[32];
    std::strcpy(path, c.in);
    KSParentPath(path);
    EXPECT_STREQ(path, c.out) << c.in;
  }
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Data/Model/hero.qv3", "m");
    dir.Write("Data/Model/hero.qv4", "m");
    dir.Write("Data/extra.qvn", "s");
    dir.Write("Data/Scene/town.qvn", "s");
    dir.Write("Own/box.lzc", "c");
    // The two sequence files differ in the letter case of their extension, which lets the tests
    // see that a candidate must match it exactly.
    dir.Write("Seq/run.lsi", "q");
    dir.Write("Seq/walk.LSI", "q");
  }
  wq7::test::TempDir dir;
  // Declared after dir because its initializer uses dir's path; members are destroyed in reverse
  // order, so this one goes first.
  wq7::test::ScopedCurrentDir cwd{dir.path()};
  char out[KS_PATH_LENGTH] = {};
};

TEST_F(FindFileTest, DirectoryIsSearchedAloneInCandidateOrder) {
  // An empty extension counts as none given. The candidates are then tried in turn in "Own": qv4
  // and qvc are not there, lzc is.
  EXPECT_EQ(KSFindFile(out, "Own", "box", "", "Data\\Model", nullptr, "qv4", "qvc", "lzc", nullptr), 1);
  EXPECT_STREQ(out, "Own\\box.lzc");
  // Both search paths hold a hero, but a given directory rules them out.
  EXPECT_EQ(KSFindFile(out, "Own", "hero", nullptr, "Data\\Model", "Data\\Model", "qv4", "qv3", "x", nullptr), 0);
  EXPECT_EQ(KSFileExists("Own\\box.lzc"), 1);
  EXPECT_EQ(KSFileExists("Own\\none.lzc"), 0);
}

TEST_F(FindFileTest, ExtensionGivenTestsOnlyThatExtension) {
  // hero.qv4 lies in the same folder and qv4 is the first candidate, yet the given extension
  // decides alone.
  EXPECT_EQ(KSFindFile(out, nullptr, "hero", "qv3", "Data\\Model", nullptr, "qv4", "", "", nullptr), 1);
  EXPECT_STREQ(out, "Data\\Model\\hero.qv3");
  EXPECT_EQ(KSFindFile(out, "Own", "box", "lzc", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(FindFileTest, SearchPathsInOrderThenTheirParents) {
  // The first path has no hero. The second has both qv4 and qv3, and the earlier candidate wins.
  EXPECT_EQ(KSFindFile(out, nullptr, "hero", nullptr, "Data\\Scene", "Data\\Model", "qv4", "qvn", "qv3", nullptr), 1);
  EXPECT_STREQ(out, "Data\\Model\\hero.qv4");
  // Only in the parent folder of a search path: found in the second pass.
  EXPECT_EQ(KSFindFile(out, nullptr, "extra", nullptr, "Data\\Scene", "Data\\Model", "qv4", "qvn", "qv3", nullptr), 1);
  EXPECT_STREQ(out, "Data\\extra.qvn");
  // The search goes to Data\Model and up to Data, never sideways into Data\Scene, where the file
  // is.
  EXPECT_EQ(KSFindFile(out, nullptr, "town", nullptr, "Data\\Model", nullptr, "qv4", "qvc", "lzc", "qvn"), 0);
  EXPECT_EQ(KSFindFile(out, nullptr, "town", nullptr, "Data\\Scene", nullptr, "qv4", "qvc", "lzc", "qvn"), 1);
}

TEST_F(FindFileTest, SequenceFilesDropTwoTrailingDigits) {
  // The file on disk is walk.LSI. It is looked up without the "01", but the path returned keeps
  // the digits, so it names the sequence and not a file that exists.
  EXPECT_EQ(KSFindSequenceFile(out, nullptr, "walk01", nullptr, "Seq", nullptr, "LSI", nullptr, nullptr), 1);
  EXPECT_STREQ(out, "Seq\\walk01.LSI");
  EXPECT_EQ(KSFindSequenceFile(out, "Seq", "run07", nullptr, nullptr, nullptr, "lst", "lsi", nullptr), 1);
  EXPECT_STREQ(out, "Seq\\run07.lsi");
  // The file is run.lsi, and the upper-case candidate does not find it.
  EXPECT_EQ(KSFindSequenceFile(out, "Seq", "run07", nullptr, nullptr, nullptr, "LSI", nullptr, nullptr), 0);
  EXPECT_EQ(KSFindSequenceFile(out, "Seq", "run", nullptr, nullptr, nullptr, "lsi", nullptr, nullptr), 0);
  // no retry in the parents
  EXPECT_EQ(KSFindSequenceFile(out, nullptr, "extra", nullptr, "Data\\Scene", nullptr, "qvn", nullptr, nullptr), 0);
}

TEST(KSTakeBytes, StaysInsideTheBlock) {
  const BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int offset = 4;
  // 4 + 4 ends exactly at the block size of 8, which is still allowed. The result points into the
  // block itself and the offset moves past the bytes taken.
  EXPECT_EQ(KSTakeBytes(block, &offset, 4, 8), block + 4);
  EXPECT_EQ(offset, 8);
  // 5 + 4 = 9 would pass the end, so nothing is taken and the offset stays.
  offset = 5;
  EXPECT_EQ(KSTakeBytes(block, &offset, 4, 8), nullptr);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(KSTakeBytes(block, &offset, -1, 8), nullptr);
  // The sum would be 0x80000010, above the int range. Wrapped to a negative number it would look
  // smaller than the block size.
  offset = 0x7FFFFFF0;
  EXPECT_EQ(KSTakeBytes(block, &offset, 0x20, 8), nullptr);
}

using AppendBytesTest = wq7::test::SmallHeapsTest;

TEST_F(AppendBytesTest, GrowsInTheBufferHeapAndFitsLongPieces) {
  // The fixture's buffer pool of 1 MiB cannot hold the 3,000,000 bytes appended below, so an 8 MiB
  // pool takes its place.
  KSMemGetHeap(KS_HEAP_BUFFER).Destroy();
  KSMemCreateHeap(KS_HEAP_BUFFER, 8 << 20, 64, "Buffer Heap");
  int capacity = 16;
  int length = 0;
  BYTE* buffer = static_cast<BYTE*>(KSMemAllocBuffer(capacity, "writer", 1));
  buffer = KSAppendBytes(buffer, &length, "0123456789", 10, &capacity);
  EXPECT_EQ(capacity, 16);
  // 10 + 6 = 16 only equals the capacity, and that is already enough to grow it. The block may
  // move, so the returned pointer must replace the old one.
  buffer = KSAppendBytes(buffer, &length, "abcdef", 6, &capacity);  // reaches the capacity
  EXPECT_EQ(capacity, 16 + 1024000);
  EXPECT_EQ(std::memcmp(buffer, "0123456789abcdef", 16), 0);
  EXPECT_NE(KSMemGetHeap(KS_HEAP_BUFFER).GetEntry(buffer), nullptr);
  // One growth step of 1,024,000 would not hold this piece; the new capacity has to cover the
  // whole length of 3,000,016.
  std::vector<BYTE> big(3000000, 7);
  buffer = KSAppendBytes(buffer, &length, big.data(), static_cast<int>(big.size()), &capacity);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GT(capacity, length);
  EXPECT_EQ(buffer[length - 1], 7);
  KSMemFree(buffer);
}

TEST_F(AppendBytesTest, ABlockTheBufferHeapServedFromTheProcessHeapStillGrows) {
  int capacity = 2 << 20;  // more than the test's Buffer pool holds
  int length = 0;
  BYTE* buffer = static_cast<BYTE*>(KSMemAllocBuffer(capacity, "writer", 1));
  // The rest of the test means something only if the pool of 1 MiB really passed this 2 MiB block
  // on.
  ASSERT_TRUE(KSMemGetHeap(KS_HEAP_BUFFER).IsFallback(buffer));
  const std::vector<BYTE> piece(static_cast<size_t>(capacity), 5);
  buffer = KSAppendBytes(buffer, &length, piece.data(), static_cast<int>(piece.size()), &capacity);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, 2 << 20);
  // The piece fills the block exactly, 2,097,152 bytes, so the capacity grows by one step to
  // 3,121,152.
  EXPECT_EQ(capacity, (2 << 20) + 1024000);
  EXPECT_EQ(buffer[length - 1], 5);
  EXPECT_TRUE(KSMemGetHeap(KS_HEAP_BUFFER).IsFallback(buffer)) << "moved by the heap that served it";
}

TEST_F(AppendBytesTest, LengthsPastTheIntRangeAreRefused) {
  BYTE* buffer = static_cast<BYTE*>(KSMemAllocBuffer(16, "writer", 1));
  // 0x7FFFFF00 + 0x100 is 0x80000000, one more than an int holds. Both counts are only claimed,
  // since the block has 16 bytes, so the refusal has to come before any byte is copied.
  int length = 0x7FFFFF00;
  int capacity = 0x7FFFFF10;
  const BYTE piece[0x100] = {};
  EXPECT_EQ(KSAppendBytes(buffer, &length, piece, static_cast<int>(sizeof piece), &capacity), nullptr);
  EXPECT_EQ(length, 0x7FFFFF00);
  EXPECT_EQ(capacity, 0x7FFFFF10);
  // The refusal returned null without freeing the block, so the old pointer still belongs to the
  // caller.
  KSMemFree(buffer);
}

}  // namespace
