#include "launcher/util/str_ctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

TEST(StrCtrl, UnknownIdsGiveTheNullEntry) {
  hStrCtrl table;
  EXPECT_STREQ(table.GetString(0), "NULL");
  EXPECT_STREQ(table.GetString(77), "NULL");
  EXPECT_TRUE(table.AddString(5, "five"));
  EXPECT_FALSE(table.AddString(5, "again"));
  EXPECT_FALSE(table.AddString(6, nullptr));
  EXPECT_STREQ(table.GetString(5), "five");
}

TEST(StrCtrl, AddNextTakesTheFirstFreeIdBelowTheHighest) {
  hStrCtrl table;
  table.AddString(10, "x");
  table.AddString(11, "y");
  hStrRange range{13, 10, &table};
  EXPECT_EQ(hStrCtrl::AddNext(range, "a"), 12);
  EXPECT_EQ(hStrCtrl::AddNext(range, "b"), 0);  // 13 is not below the highest
  EXPECT_STREQ(table.GetString(12), "a");
  hStrRange none{0, 0, &table};
  EXPECT_EQ(hStrCtrl::AddNext(none, "c"), 0);
}

TEST(StrCtrl, LoadFileUnscramblesAndTakesBracketedLines) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  std::string text = "[12]Start\r\nskipped line\r\n x[3]Three\r\n]no open\r\n[7]\r\n";
  const unsigned char key[3] = {0x11, 0x22, 0x33};
  std::string scrambled = text;
  for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ key[i % 3]);
  dir.Write("texts.bin", scrambled);
  hStrCtrl table;
  ASSERT_TRUE(table.LoadFile("texts.bin", key, 3));
  EXPECT_STREQ(table.GetString(12), "Start");
  EXPECT_STREQ(table.GetString(3), "Three");
  EXPECT_STREQ(table.GetString(7), "");
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_FALSE(table.LoadFile("missing.bin", nullptr, 0));
}

}  // namespace
