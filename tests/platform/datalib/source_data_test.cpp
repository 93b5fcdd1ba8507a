/*
 * Checks the parser of the line-based source text and the library that serves its values by index.
 * Two tests call Parse on strings and read the resulting members directly. The fixture's tests
 * write files into a temporary folder, choose one with dllSetZV and read it back through
 * DefaultDataClass, CDefaultMessage and MissionClass. The chosen edition is shared state: objects
 * made before a switch answer from the new edition after it, so the fixture resets the library
 * before and after a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"
#include "platform/datalib/mission_class.h"
#include "platform/datalib/source_data_file.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::Big5;

// Counts newline characters, so a last line without one is not counted.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(SourceDataFileTest, ParsesEveryLineKind) {
  // CRLF and bare LF ends are mixed on purpose, along with a comment and a blank line; none of
  // them may count as a bad line.
  const std::string text = "# comment\r\n\r\nDATA 0 12\r\nDATA -5 -7\nDATA 0 13\n"
                           "MESSAGE 990 " + Big5("點") + "\r\n"
                           "MESSAGE 7  two blanks \n"
                           "MESSAGE 8\n"
                           "MISSION 1 100 500 501 2\n"
                           "MISSION 2 101 502 503 3\n"
                           "MISSIONTEXT 100 " + Big5("許願") + "\n";
  SourceDataFile data;
  EXPECT_EQ(data.Parse(text, "t.txt"), 0);
  EXPECT_EQ(data.m_DefaultData.at(0), 13);  // later line wins
  EXPECT_EQ(data.m_DefaultData.at(-5), -7);
  EXPECT_EQ(data.m_Messages.at(990), Big5("點"));
  // One blank after the index is the separator and the rest is text: of the two blanks written,
  // one stays, and so does the trailing one.
  EXPECT_EQ(data.m_Messages.at(7), " two blanks ");
  EXPECT_EQ(data.m_Messages.at(8), "");
  ASSERT_EQ(data.m_Missions.size(), 2u);
  EXPECT_EQ(data.m_Missions[1].nKind, 2);
  EXPECT_EQ(data.m_Missions[1].nTextIndex, 101);
  EXPECT_EQ(data.m_Missions[1].nStartFlag, 502);
  EXPECT_EQ(data.m_Missions[1].nFinishFlag, 503);
  EXPECT_EQ(data.m_Missions[1].nRoleId, 3);
  EXPECT_EQ(data.m_MissionTexts.at(100), Big5("許願"));  // second byte of the first is "\"
}

TEST(SourceDataFileTest, MalformedLinesAreSkippedAndLogged) {
  // In turn: a missing value, an index that is no number, a field too many, an index too large for
  // an int, four mission numbers instead of five, a bad message index, an unknown keyword, a
  // keyword in lower case, and a digit followed by a letter.
  const char* bad[] = {"DATA 1", "DATA x 2", "DATA 1 2 3", "DATA 99999999999 1", "MISSION 1 2 3 4",
                       "MESSAGE x text", "UNKNOWN 1 2", "data 1 2", "DATA 1 2x"};
  for (const char* line : bad) {
    SourceDataFile data;
    testing::internal::CaptureStderr();
    // Parse returns the number of refused lines. The good second line must still be loaded, which
    // the map size of 1 shows.
    EXPECT_EQ(data.Parse(std::string(line) + "\nDATA 3 4\n", "t.txt"), 1) << line;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("t.txt line 1"), std::string::npos) << line;
    EXPECT_EQ(data.m_DefaultData.size(), 1u) << line;
    EXPECT_TRUE(data.m_Missions.empty()) << line;
  }
}

class SourceLibraryTest : public ::testing::Test {
 protected:
  SourceLibraryTest() : m_Cd(m_Dir.path()) { ResetSourceLibrary(); }
  ~SourceLibraryTest() override { ResetSourceLibrary(); }

  // m_Dir must stay declared before m_Cd, which is built from its path and destroyed before it.
  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cd;
};

TEST_F(SourceLibraryTest, EditionSwitchSelectsTheEditionFile) {
  m_Dir.Write("Cfg_ZV/Source.txt", "DATA 0 1\nMESSAGE 1 base\nMISSION 1 5 10 11 1\nMISSIONTEXT 5 b\n");
  m_Dir.Write("ZV/Cfg/Source.txt", "DATA 0 2\nMESSAGE 1 zv\n");
  DefaultDataClass data;
  CDefaultMessage messages;
  MissionClass missions;
  EXPECT_EQ(data.GetDefaultData(0), 1);  // base edition before any dllSetZV
  EXPECT_EQ(GetSourceEdition(), 0);
  dllSetZV(2);
  // The numbers differ by one: dllSetZV takes 1 or 2, GetSourceEdition answers 0 or 1.
  EXPECT_EQ(GetSourceEdition(), 1);
  EXPECT_EQ(data.GetDefaultData(0), 2);
  EXPECT_STREQ(messages.GetString(1), "zv");
  // The second file has no MISSION line, so the base edition's mission must be gone and the table
  // null, not merely empty.
  EXPECT_EQ(missions.GetMissionTableCount(), 0);
  EXPECT_EQ(missions.GetAllMissionTable(), nullptr);
  dllSetZV(1);
  EXPECT_STREQ(messages.GetString(1), "base");
  ASSERT_EQ(missions.GetMissionTableCount(), 1);
  EXPECT_EQ(missions.GetAllMissionTable()[0].nTextIndex, 5);
  EXPECT_STREQ(missions.GetMissionData(5), "b");
}

TEST_F(SourceLibraryTest, FileChangesAreReadAtTheNextEditionSelect) {
  m_Dir.Write("Cfg_ZV/Source.txt", "DATA 4 1\n");
  dllSetZV(1);
  m_Dir.Write("Cfg_ZV/Source.txt", "DATA 4 2\n");
  // The file already says 2, but reads are served from what the last select loaded.
  EXPECT_EQ(DefaultDataClass().GetDefaultData(4), 1);
  dllSetZV(1);
  EXPECT_EQ(DefaultDataClass().GetDefaultData(4), 2);
}

TEST_F(SourceLibraryTest, UnknownEditionIsLoggedAndIgnored) {
  m_Dir.Write("ZV/Cfg/Source.txt", "DATA 0 2\n");
  dllSetZV(2);
  testing::internal::CaptureStderr();
  dllSetZV(0);
  dllSetZV(3);
  // One line for 0 and one for 3; edition 2, chosen earlier, stays in force.
  EXPECT_EQ(CountLines(testing::internal::GetCapturedStderr()), 2);
  EXPECT_EQ(GetSourceEdition(), 1);
  EXPECT_EQ(DefaultDataClass().GetDefaultData(0), 2);
}

TEST_F(SourceLibraryTest, IndexWithoutValueGivesZeroOrEmptyAndOneLogLine) {
  m_Dir.Write("Cfg_ZV/Source.txt", "DATA 1 5\n");
  dllSetZV(1);
  DefaultDataClass data;
  CDefaultMessage messages;
  MissionClass missions;
  testing::internal::CaptureStderr();
  // Nine lookups of absent values may log three lines in all: a repeated index is logged once for
  // its kind.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data.GetDefaultData(2), 0);
    EXPECT_STREQ(messages.GetString(2), "");
    EXPECT_STREQ(missions.GetMissionData(2), "");
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountLines(log), 3) << log;
  EXPECT_NE(log.find("default data 2"), std::string::npos);
  EXPECT_NE(log.find("default message 2"), std::string::npos);
  EXPECT_NE(log.find("mission text 2"), std::string::npos);
}

TEST_F(SourceLibraryTest, MissingFileServesNothingAndSaysSo) {
  testing::internal::CaptureStderr();
  dllSetZV(2);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("ZV\\Cfg\\Source.txt"), std::string::npos);
  EXPECT_EQ(DefaultDataClass().GetDefaultData(0), 0);
  EXPECT_EQ(MissionClass().GetAllMissionTable(), nullptr);
}

}  // namespace
