/*
 * Checks the time-stamped error log, the pending report message and the fatal exit, using a real
 * Error.log in a temporary folder that is made the current directory. The code under test keeps
 * its state in process-wide globals: g_MemoryCheck switches ordinary log lines on, and
 * g_ReportMessage holds the pending report, so the fixture resets both around each test. Fatal
 * exits are made to throw, which lets a test read the message, log and hook count afterwards. Only
 * the last test lets the process really end, in death-test children.
 */
#include "base/core/error_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_time.h"

#include "tests/support/temp_dir.h"

namespace {

using ::testing::MatchesRegex;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

int g_nHookCalls = 0;
void CountingWindowHook() { ++g_nHookCalls; }

std::vector<std::pair<std::string, std::string>> g_Boxes;  // caption, text
// Stands in for the message box, so no window opens. The text arrives before the caption but is
// stored after it.
int RecordingBox(HWND, const char* text, const char* caption, UINT) {
  g_Boxes.emplace_back(caption, text);
  return IDOK;
}

class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_MemoryCheck = 0;
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    // Without this, a fatal report would end the whole test program instead of reaching the test's
    // catch or EXPECT_THROW.
    SetExitGameThrows(true);
    SetExitGameWindowHook(nullptr);
    g_nHookCalls = 0;
  }
  void TearDown() override {
    g_MemoryCheck = 0;
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    SetExitGameWindowHook(nullptr);
  }
  bool LogExists() const { return std::filesystem::exists(m_Dir / "Error.log"); }
  std::string Log() const { return m_Dir.Read("Error.log"); }

  // Must stay declared before m_Cwd, which is initialised from its path. Members die in reverse
  // order, so m_Cwd goes first, while the folder still exists.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

// Matches a stamp such as "2031 03/15 07:05:09 ", with its trailing space.
constexpr const char* kStamp = "[0-9]{4} [0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";

TEST_F(ErrorLogTest, NothingIsWrittenWhileTheSwitchIsOff) {
  WriteErrorLog("lost %d", 1);
  EXPECT_FALSE(LogExists());
}

// The line written beforehand shows that the log is appended to, not truncated. MatchesRegex has
// to match the whole text, so an extra line would fail too.
TEST_F(ErrorLogTest, LinesAreTimeStampedAndAppended) {
  m_Dir.Write("Error.log", "earlier run\n");
  g_MemoryCheck = 1;
  WriteErrorLog("first %d", 1);
  WriteErrorLog("second %s", "x");
  const std::string log = Log();
  EXPECT_THAT(log, MatchesRegex(std::string("earlier run\n") + kStamp + "first 1\n" + kStamp + "second x\n"));
}

// The stamp is the platform's local date: a replayed run stamps the date it was recorded on.
TEST_F(ErrorLogTest, LinesCarryThePlatformDate) {
  SetTestClock(1000);
  // SYSTEMTIME puts the day of the week before the day: 0 is the weekday and 15 the day of March.
  SetTestDate(SYSTEMTIME{2031, 3, 0, 15, 7, 5, 9, 0});
  g_MemoryCheck = 1;
  WriteErrorLog("first");
  // The test date moves with the test clock: 61 seconds after 07:05:09 is 07:06:10.
  AdvanceTestClock(61'000);
  WriteErrorLog("second");
  ClearTestDate();
  ClearTestClock();
  EXPECT_EQ(Log(), "2031 03/15 07:05:09 first\n2031 03/15 07:06:10 second\n");
}

// WriteErrorLog adds its own line feed, so one in the format gives two.
TEST_F(ErrorLogTest, AFormatEndingInLineFeedLeavesAnEmptyLine) {
  g_MemoryCheck = 1;
  WriteErrorLog("dump\n");
  EXPECT_THAT(Log(), MatchesRegex(std::string(kStamp) + "dump\n\n"));
}

TEST_F(ErrorLogTest, FileErrorCodesFormTheReportMessage) {
  const struct {
    int code;
    const char* expected;
  } cases[] = {
      {0, "Data\\a.bin"},
      {1, "Data\\a.bin file open failed"},
      {2, "Data\\a.bin file read failed"},
      {3, "Data\\a.bin file write failed"},
      {4, "Data\\a.bin memory failed"},
      {5, "Map number #Data\\a.bin failed"},
      {6, "Data\\a.bin file format error"},
  };
  for (const auto& c : cases) {
    SetFileErrorMessage(c.code, "Data\\a.bin");
    EXPECT_STREQ(g_ReportMessage, c.expected) << c.code;
    EXPECT_EQ(HasReportMessage(), 1);
  }
  // Codes outside the known range leave the pending message as the last loop case set it.
  SetFileErrorMessage(8, "other");
  SetFileErrorMessage(-1, "other");
  EXPECT_STREQ(g_ReportMessage, "Data\\a.bin file format error");
  // Code 7 empties the message and ignores the text passed with it.
  SetFileErrorMessage(7, "ignored");
  EXPECT_STREQ(g_ReportMessage, "");
  EXPECT_EQ(HasReportMessage(), 0);
  ShowReportMessage();  // nothing pending: no box
}

TEST_F(ErrorLogTest, PendingReportIsShownInAReportBoxAndStaysPending) {
  g_Boxes.clear();
  SetMessageBoxPresenter(RecordingBox);
  ShowReportMessage();  // nothing pending: no box
  SetFileErrorMessage(FILE_ERROR_READ, "Font\\Ch\\cht16.fnt");
  ShowReportMessage();
  // Taken out before the ASSERT, which returns from the test when it fails and would leave the
  // recorder installed.
  SetMessageBoxPresenter(nullptr);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0].first, "Report");
  EXPECT_EQ(g_Boxes[0].second, "Font\\Ch\\cht16.fnt file read failed");
  EXPECT_EQ(HasReportMessage(), 1);
}

// 1023 characters and the terminator make 1024 bytes.
TEST_F(ErrorLogTest, FormattedReportIsCutAt1023Characters) {
  const std::string longText(3000, 'a');
  FormatReportMessage("%s", longText.c_str());
  EXPECT_EQ(std::string(g_ReportMessage), std::string(1023, 'a'));
}

// SetUp left the switch at 0, yet the line is written, and the switch is still 0 afterwards. The
// path is cut to its last component, so ".\Src\6RPeople.cpp" is reported as "6RPeople.cpp".
TEST_F(ErrorLogTest, FatalReportLogsFileNameLineAndMessageWhateverTheSwitch) {
  SetExitGameWindowHook(CountingWindowHook);
  try {
    ExitGameReport(".\\Src\\6RPeople.cpp", 123, "Init NPC Man error", 0);
    FAIL() << "ExitGameReport returned";
  } catch (const ExitGameException& e) {
    EXPECT_STREQ(e.what(), "[ExitGame Report]  [File]:6RPeople.cpp [Line]:123 [Msg]:Init NPC Man error");
    EXPECT_EQ(e.File(), "6RPeople.cpp");
    EXPECT_EQ(e.Line(), 123);
    EXPECT_EQ(e.Message(), "Init NPC Man error");
  }
  EXPECT_EQ(g_MemoryCheck, 0);
  EXPECT_THAT(Log(), MatchesRegex(std::string(kStamp) +
                                  "\\[ExitGame Report\\]  \\[File\\]:6RPeople.cpp \\[Line\\]:123 "
                                  "\\[Msg\\]:Init NPC Man error\n"));
  EXPECT_STREQ(g_ReportMessage, "Init NPC Man error");
  EXPECT_EQ(g_nHookCalls, 1);
}

// With a code, the message is taken as a file name: the pending report gains the code's wording,
// while the log line keeps the bare name.
TEST_F(ErrorLogTest, FatalReportWithACodeNamesTheFile) {
  EXPECT_THROW(ExitGameReport("Item.cpp", 7, "Data\\Item.bin", FILE_ERROR_MEMORY), ExitGameException);
  EXPECT_STREQ(g_ReportMessage, "Data\\Item.bin memory failed");
  EXPECT_THAT(Log(), ::testing::HasSubstr("[File]:Item.cpp [Line]:7 [Msg]:Data\\Item.bin\n"));
}

TEST_F(ErrorLogTest, FatalReportWithAnEmptyMessageKeepsThePendingOne) {
  SetFileErrorMessage(FILE_ERROR_OPEN, "Pack\\WQ7Man.dat");
  EXPECT_THROW(ExitGame("a.cpp", 1, ""), ExitGameException);
  EXPECT_STREQ(g_ReportMessage, "Pack\\WQ7Man.dat file open failed");
}

// A null file suppresses only the log line; the message still becomes the pending report.
TEST_F(ErrorLogTest, FatalReportWithoutSourceFileWritesNoLine) {
  EXPECT_THROW(ExitGame(nullptr, 0, "msg"), ExitGameException);
  EXPECT_FALSE(LogExists());
  EXPECT_STREQ(g_ReportMessage, "msg");
}

// The status is 1 when either a file or a non-empty message is given, and 0 when both are missing;
// an empty message counts as missing.
TEST_F(ErrorLogTest, FatalExitEndsTheProcessWithAFailureStatusAndThePlayersQuitWithSuccess) {
  struct Case {
    const char* file;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"main.cpp", "Init KeyProcessClass error", 1},
      {nullptr, "Init Cursor Menu", 1},
      {"main.cpp", nullptr, 1},
      {nullptr, "", 0},
      {nullptr, nullptr, 0},
  };
  // EXPECT_EXIT needs a real process exit, and an exception leaving its statement would fail the
  // test. Each case ends only its child process.
  SetExitGameThrows(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "(null)");
    EXPECT_EXIT(ExitGameReport(c.file, 9, c.message, 0), ::testing::ExitedWithCode(c.status), "");
  }
  SetExitGameThrows(true);
}

}  // namespace
