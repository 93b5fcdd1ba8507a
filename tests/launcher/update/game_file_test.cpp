// The update module's own files read and written without a server: "update.ini", the file
// list with its version blocks, the version file, the switch hosts and unknown commands.
#include "launcher/update/game_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "launcher/update/update_file.h"
#include "tests/launcher/update/update_test_fixture.h"

namespace wq7::test {
namespace {

// Adds file writing and list loading to the shared update fixture. The GameFile calls are static,
// so what one call loads stays in place for the next one in the same test.
class GameFileTest : public UpdateTest {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_Game / name, std::ios::binary) << text;
  }
  // Loads a file list for the installed version; the names of the taken files in order.
  std::vector<std::string> Take(const std::string& installed, const std::string& list) {
    // An empty version writes no version file, which is how a test gets the state of a game
    // without one.
    if (!installed.empty()) WriteInstalledVersion(installed);
    // The installed version must be read before the list, because it decides which version blocks
    // InitFileList takes.
    GameFile::ReadVersionIni();
    Write("fl.ini", list);
    std::vector<std::string> names;
    // A refused list becomes a one-element result, so a comparison cannot confuse it with a list
    // that had no new files.
    if (!GameFile::InitFileList("fl.ini", "filelist.ini")) return {"<refused>"};
    for (int i = 0; i < GameFile::GetFileCount(); ++i) names.push_back(GameFile::GetFile(i)->GetDownloadUrl());
    return names;
  }
};

// A File line holds name, archive, folder and a number. The 1.0.10 block has no Path and keeps b/
// from the block before. The lines spelled "file=" and "VER=" have no effect, while the section
// name is accepted in lower case.
const char* kList =
    "[INFO]\r\nServer=http://s/zv\r\nTime_Mark=0\r\n[version]\r\n"
    "Ver=1.0.8\r\nPath=a/\r\nFile=one,Data,,1\r\n"
    "Ver=1.0.9\r\nPath=b/\r\nFile=two,Data,,2\r\nfile=ignored,Data,,3\r\n"
    "Ver=1.0.10\r\nFile=three,,Sub,4\r\nVER=1.0.11\r\n";

TEST_F(GameFileTest, FileListTakesOnlyVersionsAfterTheInstalledOne) {
  EXPECT_EQ(Take("1.0.9", kList), (std::vector<std::string>{"http://s/zv/b/Sub/three.pak"}));
  EXPECT_EQ(GameFile::GetNewVersion(), "1.0.10");
}

TEST_F(GameFileTest, FileListTakesEverythingWhenTheInstalledVersionIsNotNamed) {
  // No version file: "0.0.0.0", still a known version.
  EXPECT_EQ(Take("", kList), (std::vector<std::string>{"http://s/zv/a/one.pak", "http://s/zv/b/two.pak",
                                                       "http://s/zv/b/Sub/three.pak"}));
  EXPECT_EQ(GameFile::GetInstalledVersion(), "0.0.0.0");
}

TEST_F(GameFileTest, FileListNamingAPlaceOutsideTheGameFolderIsRefused) {
  // The line "ok" comes first and is harmless by itself, yet the list is refused as a whole and
  // not just the line that leaves the folder.
  EXPECT_EQ(Take("1.0.8", "[INFO]\r\nServer=http://s\r\n[VERSION]\r\nVer=1.0.8\r\nVer=1.0.9\r\nFile=ok,Data,,1\r\n"
                          "File=../x,Data,,2\r\n"),
            (std::vector<std::string>{"<refused>"}));
  EXPECT_TRUE(GameFile::FileListRefused());
  // The refusal also holds for the command that would apply the files: it returns 0.
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_UPDATE_FILES, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(UpdateLogText().find("refused file line, path leaves the game folder : File=../x,Data,,2"),
            std::string::npos);
}

TEST_F(GameFileTest, UpdateIniNeedsItsFiveKeysWhichIgnoreCase) {
  Write("u.ini", "version = 1.0.10\r\nINIURL=ftp://h:2121/l\r\nloaderurl= http://h/L\r\nLoaderVer=1.2\r\n"
                 "LastVer=1.0.9\r\nLastSource=http://h/p.dat\r\n");
  EXPECT_FALSE(GameFile::ParseUpdateIni("u.ini"));  // MSGURL missing
  // Adds the missing MSGURL. The keys are written in mixed case and with blanks around the equals
  // sign, and the values must still be found.
  Write("u.ini", "version = 1.0.10\r\nINIURL=ftp://h:2121/l\r\nMSGURL=http://h/m\r\nloaderurl= http://h/L\r\n"
                 "LoaderVer=1.2\r\nLastVer=1.0.9\r\nLastSource=http://u@h/p.dat\r\n");
  GameFile::SetSwitchServer(GF_SWITCH_UPDATE_INI, "10.1.2.3");
  ASSERT_TRUE(GameFile::ParseUpdateIni("u.ini"));
  std::string text;
  GameFile::RunCommand(GF_CMD_LATEST_VERSION, nullptr, nullptr, &text);
  EXPECT_EQ(text, "1.0.10");
  GameFile::RunCommand(GF_CMD_LOADER_VERSION, nullptr, nullptr, &text);
  EXPECT_EQ(text, "1.2");
}

TEST_F(GameFileTest, SwitchHostReplacesTheHostAndKeepsAnExplicitPort) {
  struct Case {
    const char* address;
    const char* host;
    const char* expected;
  } cases[] = {
      {"http://a.b/x/y", "1.2.3.4", "http://1.2.3.4/x/y"},
      {"ftp://a.b:2121/x", "1.2.3.4", "ftp://1.2.3.4:2121/x"},
      {"ftp://u:p@a.b:2121/x", "1.2.3.4", "ftp://1.2.3.4:2121/x"},
      {"ftp://a.b:2121/x", "1.2.3.4:21", "ftp://1.2.3.4:21/x"},
      {"http://a.b", "1.2.3.4", "http://1.2.3.4"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(GameFile::RewriteHost(c.address, c.host, out));
    EXPECT_EQ(out, c.expected);
  }
  std::string out;
  EXPECT_FALSE(GameFile::RewriteHost("no-scheme/x", "h", out));
}

TEST_F(GameFileTest, VersionFileIsReadBetweenBracketsAndWrittenExactly) {
  Write("zvhUpdateVersion.ini", "junk [1.2.3] more");
  GameFile::ReadVersionIni();
  EXPECT_EQ(GameFile::GetInstalledVersion(), "1.2.3");
  Write("zvhUpdateVersion.ini", "[" + std::string(31, '9') + "]");
  GameFile::ReadVersionIni();
  EXPECT_EQ(GameFile::GetInstalledVersion(), "0.0.0.0");
  // A list whose files are not done keeps the installed version.
  Write("fl.ini", "[INFO]\r\nServer=http://s\r\n[VERSION]\r\nVer=2.0\r\nFile=a,Data,,1\r\n");
  ASSERT_TRUE(GameFile::InitFileList("fl.ini", "filelist.ini"));
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_WRITE_VERSION, nullptr, nullptr, nullptr), 1);
  // Called like this, GameFile is the fixture's function that reads a file of the game folder.
  // Before "::" C++ looks for types and namespaces only, so there the same name means the class.
  EXPECT_EQ(GameFile("zvhUpdateVersion.ini"),
            " =================================================\r\nhVersionINI : [0.0.0.0]\r\n"
            " =================================================\r\nUpdate File Count : 1\r\nupdate File ok Count : 0\r\n");
  // With one of one files done the new version may be written. Before this the count was 0 of 1,
  // and the command still returned 1 but wrote the old version.
  GameFile::GetFile(0)->SetDone(true);
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_WRITE_VERSION, nullptr, nullptr, nullptr), 1);
  EXPECT_NE(GameFile("zvhUpdateVersion.ini").find("hVersionINI : [2.0]\r\n"), std::string::npos);
}

TEST_F(GameFileTest, UnknownCommandsAndCommandsWithoutTheirNeedsFail) {
  EXPECT_EQ(GameFile::RunCommand(5, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(UpdateLogText().find("not appui command(5) run!\r\n"), std::string::npos);
  std::string out;
  // No update.ini has been parsed in this test, so there is no loader version to hand out.
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_LOADER_VERSION, nullptr, nullptr, &out), 0);
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_GET_UPDATE_INI, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_UPDATE_FILES, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(GameFile::SetSwitchServer(5, "h"));
  // The default record and the server address need neither update.ini nor a file list, so these
  // two commands succeed here.
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_DEFAULT_RECORD, "patch.hat", nullptr, nullptr), 1);
  EXPECT_EQ(GameFile::RunCommand(GF_CMD_SERVER_URL, nullptr, nullptr, &out), 1);
  EXPECT_EQ(out, "ftp://patch.wq7zv.com.tw/wq7_zv");
}

}  // namespace
}  // namespace wq7::test
