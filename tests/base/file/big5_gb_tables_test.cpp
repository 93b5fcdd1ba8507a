/*
 * Checks the in-place conversion between Big5 and GB text, in which each two-byte character is
 * looked up in a table of 65,536 words. The tables are global, so every test starts and ends with
 * them cleared and loads them itself when it needs them. Besides the round trip, the tests fix
 * what happens to unknown characters, a cut character at the end and tables that were never
 * loaded.
 */
#include "base/file/big5_gb_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "base/core/memory_tracker.h"
#include "tests/support/big5.h"

#include <cstring>

namespace {

using wq7::test::Big5;

class CodeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCodeTables(); }
  void TearDown() override { ClearCodeTables(); }
  void Load() {
    WORD* a = nullptr;
    WORD* b = nullptr;
    ASSERT_EQ(BuildCodeTableBuffers(&a, &b), 1);
    LoadCodeTables(a, b);
  }
  static std::string Convert(char* (*convert)(char*, int), std::string text) {
    // The length includes the terminating NUL. The result is then read up to its first NUL, so a
    // conversion that writes zeros shortens the text.
    convert(text.data(), static_cast<int>(text.size()) + 1);
    return text.c_str();
  }
};

TEST_F(CodeTablesTest, AsciiTextIsUnchanged) {
  Load();
  EXPECT_EQ(Convert(ConvertCodesA, "Lv 12 HP/MP"), "Lv 12 HP/MP");
}

TEST_F(CodeTablesTest, Big5AndGbConvertBothWays) {
  Load();
  const std::string big5 = "A" + Big5("\u4E2D\u6587") + "B";  // "Chinese text", two characters
  const std::string gb = Convert(ConvertCodesA, big5);
  // The literal is split because the B would otherwise be read as another hex digit of the escape
  // before it.
  EXPECT_EQ(gb, "A\xD6\xD0\xCE\xC4" "B");  // the same two characters in GB
  EXPECT_EQ(Convert(ConvertCodesB, gb), big5);
}

TEST_F(CodeTablesTest, UnknownCharactersBecomeFullWidthQuestionMarks) {
  Load();
  EXPECT_EQ(Convert(ConvertCodesA, "\xFF\xFF"), "\xA3\xBF");
}

TEST_F(CodeTablesTest, LeadByteBeforeTheNulIsConvertedWithTheNul) {
  WORD a[65536] = {};
  // The index is the character's two bytes read as a little-endian word: lead 0xA4 low, NUL high.
  // The entry is stored low byte first, hence 0x41 before 0x42.
  a[0xA4] = 0x4241;  // lead byte 0xA4 with a NUL trail byte becomes "AB"
  WORD* bufferA = static_cast<WORD*>(AllocateMemory(65536, 2, "t", 1));
  WORD* bufferB = static_cast<WORD*>(AllocateMemory(65536, 2, "t", 1));
  std::memcpy(bufferA, a, sizeof a);
  std::memset(bufferB, 0, sizeof a);
  LoadCodeTables(bufferA, bufferB);
  char text[3] = {'x', '\xA4', '\0'};
  ConvertCodesA(text, 3);
  EXPECT_EQ(std::string(text, 3), "xAB");
}

// An empty table yields zeros for the character, so the text ends there and "more" is no longer
// seen.
TEST_F(CodeTablesTest, TablesNeverLoadedEndTheTextAtTheFirstDoubleByteCharacter) {
  EXPECT_EQ(Convert(ConvertCodesA, "ok" + Big5("\u4E2D") + "more"), "ok");
}

TEST_F(CodeTablesTest, SameCodesOrEmptyLengthChangeNothing) {
  Load();
  std::string text = Big5("\u4E2D");
  ConvertCodes(0, 0, text.data(), 3);
  ConvertCodes(1, 0, text.data(), 0);
  EXPECT_EQ(text, Big5("\u4E2D"));
}

}  // namespace
