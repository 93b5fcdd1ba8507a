/*
 * Checks how a text table is read line by line and then token by token. A test writes t.txt into a
 * temporary current directory, opens it and calls ReadLine before GetLine; the token readers then
 * move the caller's pointer along that line. Open can also take a binary output file, which
 * WriteBinary fills.
 */
#include "base/file/text_table_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

class TextTableFileTest : public ::testing::Test {
 protected:
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  TextTableFile m_File;
};

TEST_F(TextTableFileTest, CommentsAndBlankLinesArePassedOver) {
  m_Dir.Write("t.txt", "\n;comment\n  // note\n  12 34\n");
  ASSERT_EQ(m_File.Open("T.TXT"), 1);
  ASSERT_EQ(m_File.ReadLine(), 1);
  EXPECT_STREQ(m_File.GetLine(), "12 34");
  // Lines passed over still count, so the first line with content is number 4.
  EXPECT_EQ(m_File.GetLineNumber(), 4);
  EXPECT_EQ(m_File.ReadLine(), 0);
  EXPECT_STREQ(m_File.GetLine(), "");
}

TEST_F(TextTableFileTest, LastLineWithoutLineFeedKeepsAllItsCharacters) {
  m_Dir.Write("t.txt", "first\r\n\tlast 7");
  ASSERT_EQ(m_File.Open("t.txt"), 1);
  ASSERT_EQ(m_File.ReadLine(), 1);
  EXPECT_STREQ(m_File.GetLine(), "first");
  ASSERT_EQ(m_File.ReadLine(), 1);
  EXPECT_STREQ(m_File.GetLine(), "last 7");
}

TEST_F(TextTableFileTest, TokensAreWordsHashedAndQuotedTexts) {
  m_Dir.Write("t.txt", "#two words#  \"a quote\" sword 42 x9 -5,7, 101\n");
  ASSERT_EQ(m_File.Open("t.txt"), 1);
  ASSERT_EQ(m_File.ReadLine(), 1);
  char* p = m_File.GetLine();
  // SkipTokens takes the pointer by value, so p still stands at the start for the readers below. A
  // marked text with spaces in it is one token.
  EXPECT_STREQ(TextTableFile::SkipTokens(p, 2), "sword 42 x9 -5,7, 101");
  char out[16];
  EXPECT_EQ(m_File.ReadHashToken(&p, out, sizeof out), 1);
  EXPECT_STREQ(out, "two words");
  EXPECT_EQ(m_File.ReadHashToken(&p, out, sizeof out), 0);  // the next token is not hashed
  EXPECT_EQ(m_File.ReadQuotedToken(&p, out, sizeof out), 1);
  EXPECT_STREQ(out, "a quote");
  // Four bytes hold three characters and the terminator, yet the whole word is consumed: the next
  // read gives 42, not the rest of "sword".
  EXPECT_EQ(m_File.ReadWord(&p, out, 4), 1);
  EXPECT_STREQ(out, "swo");  // cut to the buffer
  EXPECT_EQ(m_File.ReadInt(&p), 42);
  EXPECT_EQ(m_File.ReadInt(&p), 0);  // x... reads as 0
  EXPECT_EQ(m_File.ReadIntComma(&p), -5);
  EXPECT_EQ(m_File.ReadIntComma(&p), 7);
  EXPECT_STREQ(p, " 101");
}

TEST_F(TextTableFileTest, HelpersForCommasSemicolonsAndBits) {
  char text[] = "a;b;c";
  TextTableFile::CutAtSemicolons(text);
  EXPECT_STREQ(text, "a");
  char list[] = "1,2";
  char* p = list;
  EXPECT_EQ(TextTableFile::SkipComma(&p), 1);
  EXPECT_STREQ(p, "2");
  EXPECT_EQ(TextTableFile::SkipComma(&p), 0);
  EXPECT_EQ(TextTableFile::BitTextToInt("101"), 5);
  // The leftmost digit weighs most; read from the other end, 0011 would give 12.
  EXPECT_EQ(TextTableFile::BitTextToInt("0011"), 3);
  EXPECT_EQ(TextTableFile::BitTextToInt(""), 0);
}

TEST_F(TextTableFileTest, ABadNumberReadsAsZero) {
  m_Dir.Write("t.txt", "abc\n");
  ASSERT_EQ(m_File.Open("t.txt"), 1);
  ASSERT_EQ(m_File.ReadLine(), 1);
  char* p = m_File.GetLine();
  EXPECT_EQ(m_File.ReadInt(&p), 0);
  EXPECT_STREQ(p, "");
}

TEST_F(TextTableFileTest, BinaryOutputAndOpenFailures) {
  m_Dir.Write("t.txt", "1\n");
  EXPECT_EQ(m_File.Open("missing.txt"), 0);
  ASSERT_EQ(m_File.Open("t.txt", "Out.bin"), 1);
  EXPECT_EQ(m_File.WriteBinary("\x01\x02\x03", 3), 1);
  EXPECT_EQ(m_File.TellBinary(), 3);
  // Ends the output before its bytes are read back, and returns the line number to 0.
  m_File.Close();
  EXPECT_EQ(m_Dir.Read("Out.bin"), "\x01\x02\x03");
  EXPECT_EQ(m_File.GetLineNumber(), 0);
  EXPECT_EQ(m_File.Open("t.txt", "NoFolder\\Out.bin"), 0);
}

}  // namespace
