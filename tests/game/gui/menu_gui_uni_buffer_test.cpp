// The edit box's text buffer: growth and its 65535-byte cap, the edits and their bounds, and
// the positions, with no shaping library (everything 0, no word movement) and with the fake
// one of fake_shaping_library.h (8 pixels a byte).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/menu/menu_gui_uni_buffer.h"
#include "tests/game/gui/fake_shaping_library.h"

namespace wq7::test {
namespace {

class UniBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFakeShapingLibrary(false); }
  void TearDown() override { UseFakeShapingLibrary(false); }
};

// ---- Growth and limits

TEST_F(UniBufferTest, GrowthDoublesFromTheEditBoxBlockAndStopsAt65535) {
  MenuGUIUniBuffer buffer(1);
  std::vector<int> sizes = {buffer.GetBufferSize()};
  while (buffer.SetBufferSize(-1)) sizes.push_back(buffer.GetBufferSize());
  std::vector<int> expected;
  for (int n = 2; n <= 32768; n *= 2) expected.push_back(n);
  expected.push_back(65535);
  EXPECT_EQ(sizes, expected);
  EXPECT_EQ(buffer.GetBufferSize(), 65535);
  EXPECT_STREQ(buffer.GetBuffer(), "");
}

TEST_F(UniBufferTest, SetBufferSizeTakesTwiceTheLargerRequest) {
  const struct {
    int nInitial, nRequest, nExpected;
  } kCases[] = {
      {0, -1, 256},       // a first block without a size
      {1, 3, 4},          // below twice the size: twice the size
      {1, 10, 20},        // above it: twice the request
      {1, 40000, 65535},  // capped
  };
  for (const auto& c : kCases) {
    MenuGUIUniBuffer buffer(c.nInitial);
    ASSERT_TRUE(buffer.SetBufferSize(c.nRequest));
    EXPECT_EQ(buffer.GetBufferSize(), c.nExpected) << c.nInitial << " " << c.nRequest;
  }
}

TEST_F(UniBufferTest, GrowingKeepsTheText) {
  MenuGUIUniBuffer buffer(1);
  ASSERT_TRUE(buffer.SetText("abc"));
  ASSERT_TRUE(buffer.SetBufferSize(100));
  EXPECT_STREQ(buffer.GetBuffer(), "abc");
}

TEST_F(UniBufferTest, SetTextHoldsAtMost65533Bytes) {
  const struct {
    size_t nLength;
    bool bAccepted;
  } kCases[] = {{65533, true}, {65534, false}, {70000, false}};
  for (const auto& c : kCases) {
    MenuGUIUniBuffer buffer(1);
    ASSERT_TRUE(buffer.SetText("old"));
    const std::string text(c.nLength, 'x');
    EXPECT_EQ(buffer.SetText(text.c_str()), c.bAccepted) << c.nLength;
    EXPECT_EQ(buffer.GetTextSize(), c.bAccepted ? static_cast<int>(c.nLength) : 3);
    if (c.bAccepted) EXPECT_EQ(buffer.GetBufferSize(), 65535);
  }
}

TEST_F(UniBufferTest, InsertionsStopBelowTheCap) {
  MenuGUIUniBuffer buffer(1);
  ASSERT_TRUE(buffer.SetText(std::string(65533, 'x').c_str()));
  EXPECT_TRUE(buffer.InsertChar(0, 'y'));  // 65534 bytes
  EXPECT_FALSE(buffer.InsertChar(0, 'z'));
  EXPECT_FALSE(buffer.InsertString(0, "z"));
  EXPECT_EQ(buffer.GetTextSize(), 65534);
  EXPECT_EQ(buffer.GetBuffer()[0], 'y');
}

// ---- Edits

TEST_F(UniBufferTest, EditsAndTheirBounds) {
  enum Op { kInsertChar, kRemoveChar, kInsertString };
  const struct {
    const char* pszStart;
    Op op;
    int nIndex;
    const char* pszArg;  // the byte or the string
    int nCount;
    bool bResult;
    const char* pszText;
  } kCases[] = {
      {"abc", kInsertChar, 3, "d", 0, true, "abcd"},  // at the length: appends
      {"abc", kInsertChar, 4, "d", 0, false, "abc"},  // past it
      {"abc", kInsertChar, -1, "d", 0, false, "abc"},
      {"", kInsertChar, 0, "\xA4", 0, true, "\xA4"},  // a Big5 lead byte is a plain byte
      {"abc", kRemoveChar, 1, "", 0, true, "ac"},
      {"abc", kRemoveChar, 3, "", 0, false, "abc"},  // the terminator stays
      {"", kRemoveChar, 0, "", 0, false, ""},
      {"abc", kInsertString, 1, "XY", -1, true, "aXYbc"},
      {"abc", kInsertString, 3, "XYZ", 2, true, "abcXY"},
      {"abc", kInsertString, 4, "XY", -1, false, "abc"},
  };
  for (const auto& c : kCases) {
    MenuGUIUniBuffer buffer(1);
    ASSERT_TRUE(buffer.SetText(c.pszStart));
    bool bResult = false;
    if (c.op == kInsertChar) bResult = buffer.InsertChar(c.nIndex, c.pszArg[0]);
    else if (c.op == kRemoveChar) bResult = buffer.RemoveChar(c.nIndex);
    else bResult = buffer.InsertString(c.nIndex, c.pszArg, c.nCount);
    EXPECT_EQ(bResult, c.bResult) << c.pszStart << " op " << c.op << " at " << c.nIndex;
    EXPECT_STREQ(buffer.GetBuffer(), c.pszText) << c.pszStart << " op " << c.op << " at " << c.nIndex;
  }
}

TEST_F(UniBufferTest, InsertStringGrowsPastSeveralDoublings) {
  MenuGUIUniBuffer buffer(1);
  const std::string text(1000, 'q');
  ASSERT_TRUE(buffer.InsertString(0, text.c_str()));
  EXPECT_EQ(buffer.GetBuffer(), text);
  EXPECT_GE(buffer.GetBufferSize(), 1001);
  buffer.Clear();
  EXPECT_EQ(buffer.GetTextSize(), 0);
}

// ---- Positions without the library

TEST_F(UniBufferTest, WithoutTheLibraryEveryOffsetIsZeroAndWordsDoNotMove) {
  MenuGUIUniBuffer buffer(1);
  ASSERT_TRUE(buffer.SetText("ab cd ef"));
  int x = 99;
  EXPECT_EQ(buffer.CPtoX(5, TRUE, &x), E_NOTIMPL);
  EXPECT_EQ(x, 0);
  int cp = 99, trail = 99;
  EXPECT_EQ(buffer.XtoCP(40, &cp, &trail), E_NOTIMPL);
  EXPECT_EQ(cp, 0);
  EXPECT_EQ(trail, 0);
  int next = -1, prior = -1;
  buffer.GetNextItemPos(3, &next);
  buffer.GetPriorItemPos(3, &prior);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(prior, 3);
}

TEST_F(UniBufferTest, TheLibraryComesOnlyFromTheSystemFolderAndLoadsOnce) {
  UseFakeShapingLibrary(true);
  EXPECT_EQ(win32_detail::GetModuleLoadCount("usp10.dll"), 1);
  {
    MenuGUIUniBuffer a(1), b(1);
    EXPECT_EQ(win32_detail::GetModuleLoadCount("usp10.dll"), 1);
  }
  char szFolder[MAX_PATH + 1];
  ASSERT_GT(GetSystemDirectoryA(szFolder, sizeof szFolder), 0u);
  HMODULE h = LoadLibraryA((std::string(szFolder) + "\\USP10.DLL").c_str());
  EXPECT_NE(h, nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  MenuGUIUniBuffer::Uninitialize();
  EXPECT_EQ(win32_detail::GetModuleLoadCount("usp10.dll"), 0);
}

// ---- Positions with the fake library

TEST_F(UniBufferTest, PositionsAndTheirFixUps) {
  UseFakeShapingLibrary(true);
  MenuGUIUniBuffer buffer(1);
  ASSERT_TRUE(buffer.SetText("abcd"));
  int x = -1;
  EXPECT_EQ(buffer.CPtoX(2, FALSE, &x), S_OK);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(buffer.CPtoX(2, TRUE, &x), S_OK);
  EXPECT_EQ(x, 24);
  EXPECT_EQ(FakeShaping().nLastCount, 5);  // the terminator is analysed too
  const struct {
    int x, nCP, nTrail;
  } kCases[] = {
      {-3, 0, 0},   // left of the text
      {17, 2, 0},   // leading half of byte 2
      {21, 2, 1},   // trailing half
      {400, 4, 1},  // past the end: the length, trailing edge
  };
  for (const auto& c : kCases) {
    int cp = -9, trail = -9;
    EXPECT_EQ(buffer.XtoCP(c.x, &cp, &trail), S_OK);
    EXPECT_EQ(cp, c.nCP) << c.x;
    EXPECT_EQ(trail, c.nTrail) << c.x;
  }
}

TEST_F(UniBufferTest, AnalysisIsRebuiltOnlyAfterAChange) {
  UseFakeShapingLibrary(true);
  {
    MenuGUIUniBuffer buffer(1);
    ASSERT_TRUE(buffer.SetText("abc"));
    int x = 0;
    buffer.CPtoX(1, FALSE, &x);
    buffer.CPtoX(2, FALSE, &x);
    EXPECT_EQ(FakeShaping().nAnalysed, 1);
    buffer[0] = 'z';  // writable access counts as a change
    buffer.CPtoX(1, FALSE, &x);
    EXPECT_EQ(FakeShaping().nAnalysed, 2);
    EXPECT_EQ(FakeShaping().nFreed, 1);
  }
  EXPECT_EQ(FakeShaping().nFreed, 2);  // the destructor frees the last one
}

TEST_F(UniBufferTest, WordMovement) {
  UseFakeShapingLibrary(true);
  const struct {
    const char* pszText;
    int nFrom;
    bool bNext;
    int nExpected;
  } kCases[] = {
      // "ab  cd ef": words start at 0, 4 and 7; the terminator is position 9.
      {"ab  cd ef", 9, false, 7},
      {"ab  cd ef", 7, false, 4},
      {"ab  cd ef", 4, false, 0},
      {"ab  cd ef", 1, false, 0},
      {"ab  cd ef", 0, true, 4},
      {"ab  cd ef", 4, true, 7},
      {"ab  cd ef", 7, true, 9},  // no further word: the last analysed position
      {"ab,cd", 0, true, 2},      // a word stop
      {"ab,cd", 5, false, 2},
  };
  for (const auto& c : kCases) {
    MenuGUIUniBuffer buffer(1);
    ASSERT_TRUE(buffer.SetText(c.pszText));
    int n = -1;
    if (c.bNext) buffer.GetNextItemPos(c.nFrom, &n);
    else buffer.GetPriorItemPos(c.nFrom, &n);
    EXPECT_EQ(n, c.nExpected) << c.pszText << (c.bNext ? " next from " : " prior from ") << c.nFrom;
  }
}

TEST_F(UniBufferTest, AMissingEntryPointKeepsItsFallback) {
  MenuGUIUniBuffer::Uninitialize();
  // A library without the word records.
  win32_detail::RegisterModule("usp10.dll", [](const char* pszName) -> FARPROC {
    return std::string(pszName).rfind("ScriptString_p", 0) == 0 ? nullptr : ResolveFakeShaping(pszName);
  });
  MenuGUIUniBuffer::Initialize();
  {
    MenuGUIUniBuffer buffer(1);
    ASSERT_TRUE(buffer.SetText("ab cd"));
    int x = 0, n = -1;
    EXPECT_EQ(buffer.CPtoX(3, FALSE, &x), S_OK);
    EXPECT_EQ(x, 24);
    buffer.GetNextItemPos(0, &n);
    EXPECT_EQ(n, 0);
  }
}

}  // namespace
}  // namespace wq7::test
