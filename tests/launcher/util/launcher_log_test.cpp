#include "launcher/util/launcher_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

class LauncherLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLauncherLogs(); }
  void TearDown() override { ResetLauncherLogs(); }
  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
};

TEST_F(LauncherLogTest, SocketLogHoldsOnlyThisRunAndWritesLineFeedsAsTextMode) {
  m_Dir.Write("hSocketLog.txt", "old run\r\n");
  SocketLog("connect %s:%d failed\r\n", "host", 21);
  SocketLog("second\n");
  EXPECT_EQ(m_Dir.Read("hSocketLog.txt"), "connect host:21 failed\r\r\nsecond\r\n");
}

TEST_F(LauncherLogTest, SocketLogWithNullFormatOnlyOpensAndEmpties) {
  m_Dir.Write("hSocketLog.txt", "old run\r\n");
  auto* log = &SocketLog;  // called through a pointer: a null format is the case under test
  log(nullptr);
  EXPECT_EQ(m_Dir.Read("hSocketLog.txt"), "");
}

TEST_F(LauncherLogTest, StdioLogEmptiesAtFirstCallThenAppends) {
  m_Dir.Write("hStdioLog.txt", "old run\r\n");
  EXPECT_EQ(StdioLog("a %d\r\n", 1), 0);
  EXPECT_EQ(StdioLog("b\r\n"), 0);
  EXPECT_EQ(m_Dir.Read("hStdioLog.txt"), "a 1\r\nb\r\n");
}

TEST_F(LauncherLogTest, LongTextsStopAt1024Characters) {
  std::string longText(3000, 'x');
  StdioLog("%s", longText.c_str());
  EXPECT_EQ(m_Dir.Read("hStdioLog.txt").size(), 1024u);
}

TEST_F(LauncherLogTest, DebugRingKeepsAtMost101TextsDroppingTheOldest) {
  for (int i = 0; i < 102; ++i) DebugLog(false, "t%d\r\n", i);
  EXPECT_EQ(DebugLogCount(), 101);
  DebugLog(false, "%s", "");  // an empty text is not kept
  EXPECT_EQ(DebugLogCount(), 101);
  DebugLog(true, "last\r\n");
  EXPECT_EQ(DebugLogCount(), 0);
  const std::string dump = m_Dir.Read("hDbqLog.txt");
  // "t0" and "t1" were dropped: 101 held before "last" made 102 -> drop, so t2..t101 + last.
  EXPECT_EQ(dump.substr(0, 11), "  0 : t2\r\n ");
  EXPECT_NE(dump.find("100 : last\r\n"), std::string::npos);
  EXPECT_EQ(dump.find("t1\r\n"), std::string::npos);
}

}  // namespace
