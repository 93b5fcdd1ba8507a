// Whole update runs against the real HTTP and FTP test servers: a per-file update into a
// variant archive and a loose file, a cumulative pack that lacks a file, file lists that name
// places outside the game folder, an up-to-date game, and a cooperative stop mid-download.
#include "launcher/update/patch_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "launcher/update/game_file.h"
#include "launcher/update/patch_thread.h"
#include "launcher/update/update_settings.h"
#include "tests/launcher/update/update_test_fixture.h"
#include "platform/win32/win_time.h"
#include "tests/support/big5.h"

namespace wq7::test {
namespace {

const std::vector<std::string> kDataNames = {"Map\\map01.bmp", "Map\\keep.bmp", "Map\\gone.bmp"};

class PatchSequenceTest : public UpdateTest {
 protected:
  // Data.pak gets one entry that updates replace and one that must survive them. The version 1.0.9
  // is the one the file lists below name, so their later blocks count as new. Tests with several
  // rounds call this again to start from the same state.
  void MakeGame() {
    MakeArchive(m_Game / "Data.pak", true, {{"Map\\map01.bmp", "old map"}, {"Map\\keep.bmp", "kept"}});
    WriteInstalledVersion("1.0.9");
  }
  // Searches the messages shown so far. GetMessageText gives just the current one, which is no use
  // for a text that a later step has already replaced.
  bool MessageShown(const std::string& text) const {
    for (const std::string& m : m_Window.Messages())
      if (m == text) return true;
    return false;
  }
};

// The parameter picks the protocol of the Server line, so both servers must lead to the same files
// and messages.
class PatchSequenceProtocol : public PatchSequenceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PatchSequenceProtocol, PerFileUpdateWritesArchiveEntryAndLooseFile) {
  StartServers();
  MakeGame();
  const std::string server = std::string(GetParam()) == "http" ? HttpBase() : FtpBase();
  // The second value is the launcher version on offer. 1.1 starts no self-update, so the run goes
  // on to the game files.
  WriteUpdateIni("1.0.10", "1.1");
  // The installed version is 1.0.9, so "old" is skipped; the server has no archive for it. Of the
  // two files taken, map01.bmp names the archive Data and becomes its entry Map\map01.bmp. The
  // empty archive field of readme.txt makes it the loose file Docs/readme.txt.
  WriteFileList("[INFO]\r\nServer=" + server + "\r\nTime_Mark=0\r\n[VERSION]\r\nVer=1.0.9\r\nPath=v109/\r\n"
                "File=old,Data,Map,9\r\nVer=1.0.10\r\nPath=v1010/\r\nFile=map01.bmp,Data,Map,1\r\n"
                "File=readme.txt,,Docs,2\r\n");
  // The place on the server follows path, folder and name, while the entry inside the archive is
  // named by folder and name with a backslash.
  MakeArchive(m_Server.path() / "wq7_zv/v1010/Map/map01.bmp.pak", false, {{"Map\\map01.bmp", "new map"}});
  MakeArchive(m_Server.path() / "wq7_zv/v1010/Docs/readme.txt.pak", true, {{"Docs\\readme.txt", "read me"}});

  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_DONE);

  EXPECT_EQ(m_Window.GetMessageText(), VersionMessage("1.0.10"));
  // This text has already been replaced by the version message, so it has to be looked up in the
  // history.
  EXPECT_TRUE(MessageShown(Big5("更新檔已全部下載完成")));
  EXPECT_EQ(GameFile("zvhUpdateVersion.ini"),
            " =================================================\r\nhVersionINI : [1.0.10]\r\n"
            " =================================================\r\nUpdate File Count : 2\r\nupdate File ok Count : 2\r\n");
  const auto data = ReadArchive("Data.pak", {"Map\\map01.bmp", "Map\\keep.bmp"});
  EXPECT_EQ(data.at("Map\\map01.bmp"), "new map");
  // An entry the list does not mention must come through the rewriting of the archive unchanged.
  EXPECT_EQ(data.at("Map\\keep.bmp"), "kept");
  EXPECT_EQ(GameFile("Docs/readme.txt"), "read me");
  // Downloads and work files are gone.
  EXPECT_FALSE(GameFileExists("hTemp/map01.bmp.pak"));
  EXPECT_FALSE(GameFileExists("hTemp/readme.txt.pak"));
  EXPECT_FALSE(GameFileExists("hTemp/update.ini"));
  EXPECT_FALSE(GameFileExists("hTemp/filelist.ini"));
  EXPECT_FALSE(GameFileExists("Data.pak__WRK__.TMP"));
  EXPECT_FALSE(GameFileExists("Docs/readme.txt.hNew"));

  // The next run finds the game up to date and changes nothing.
  m_Window.SetMessageText("");
  // The message was cleared just before, so the version text checked next must come from this
  // second run.
  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);
  EXPECT_EQ(m_Window.GetMessageText(), VersionMessage("1.0.10"));
}

INSTANTIATE_TEST_SUITE_P(Servers, PatchSequenceProtocol, ::testing::Values("http", "ftp"));

TEST_F(PatchSequenceTest, CumulativePackLackingAFileFailsAndRestoresEverything) {
  StartServers();
  MakeGame();
  std::ofstream(m_Game / "Docs.txt", std::ios::binary) << "old readme";
  // The bytes from before the run are kept because the test asks for an identical archive, not
  // just for the same entries.
  const std::string before = GameFile("Data.pak");
  const std::string versionBefore = GameFile("zvhUpdateVersion.ini");
  // LastVer equals the installed version, so the run takes the single pack at LastSource and not
  // one archive per file.
  WriteUpdateIni("1.0.10", "1.1", "LastVer=1.0.9\r\nLastSource=" + HttpBase() + "/pack.dat\r\n");
  // The pack contains the first two files and lacks gone.bmp, the third. Whatever was done for the
  // first two by then has to be undone.
  WriteFileList("[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\nPath=v1010/\r\n"
                "File=Docs.txt,,,1\r\nFile=map01.bmp,Data,Map,2\r\nFile=gone.bmp,Data,Map,3\r\n");
  MakeArchive(m_Server.path() / "wq7_zv/pack.dat", false,
              {{"Docs.txt", "new readme"}, {"Map\\map01.bmp", "new map"}});

  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);

  EXPECT_EQ(m_Window.GetMessageText(), Big5("更新Pak檔中找不到檔案！"));
  // Compares inside EXPECT_TRUE, so a failure does not print two binary archives.
  EXPECT_TRUE(GameFile("Data.pak") == before);
  EXPECT_EQ(GameFile("Docs.txt"), "old readme");
  EXPECT_EQ(GameFile("zvhUpdateVersion.ini"), versionBefore);
  // The downloaded pack is removed even though the update failed.
  EXPECT_FALSE(GameFileExists("hTemp/LastSouece.dat"));
  EXPECT_FALSE(GameFileExists("Data.pak__WRK__.TMP"));
  EXPECT_NE(UpdateLogText().find("Map\\gone.bmp not found in the pack!"), std::string::npos);
}

TEST_F(PatchSequenceTest, MissingTargetArchiveFailsWithItsOwnMessage) {
  StartServers();
  MakeGame();
  WriteUpdateIni("1.0.10", "1.1");
  // The block has no Path and the line no folder, so a.txt.pak is fetched from directly below the
  // server address. The download works; what fails is the target Nowhere.pak, which the game
  // folder does not have.
  WriteFileList("[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n"
                "File=a.txt,Nowhere,,1\r\n");
  MakeArchive(m_Server.path() / "wq7_zv/a.txt.pak", true, {{"a.txt", "a"}});
  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);
  EXPECT_EQ(m_Window.GetMessageText(),
            Big5("無法更新遊戲檔案, 請先關閉遊戲再更新！如果還是無法更新，請重新安裝試試 !"));
  // A missing target archive must not be created on the way.
  EXPECT_FALSE(GameFileExists("Nowhere.pak"));
}

TEST_F(PatchSequenceTest, FileListNamingPlacesOutsideTheGameFolderIsRefused) {
  StartServers();
  const std::string outside = (m_Dir.path() / "abs.txt").string();
  // The lines leave the game folder through the name, the archive field and the folder field in
  // turn, then through a drive letter. The absolute path of this machine is added below, as it is
  // known only at run time.
  const char* lines[] = {"File=../x,,,1", "File=x,../Outer,,1", "File=x,,..,1", "File=C:\\x,,,1"};
  // The archive that ../Outer points to exists and has an entry x, so an accepted line would find
  // something to change.
  MakeArchive(m_Dir.path() / "Outer.pak", true, {{"x", "outer"}});
  const std::string outerBefore = m_Dir.Read("Outer.pak");
  std::vector<std::string> all(std::begin(lines), std::end(lines));
  all.push_back("File=" + outside + ",,,1");
  for (const std::string& line : all) {
    SCOPED_TRACE(line);
    MakeGame();
    const std::string before = GameFile("Data.pak");
    WriteUpdateIni("1.0.10", "1.1");
    // A valid line for map01.bmp comes before the bad one. Data.pak must still be unchanged
    // afterwards, so the refusal has to cover the good line too.
    WriteFileList("[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n"
                  "File=map01.bmp,Data,Map,1\r\n" + line + "\r\n");
    MakeArchive(m_Server.path() / "wq7_zv/Map/map01.bmp.pak", true, {{"Map\\map01.bmp", "new map"}});
    // The file is available on the server, so a failed download cannot be mistaken for the
    // refusal.
    MakeArchive(m_Server.path() / "wq7_zv/x.pak", true, {{"x", "evil"}});

    EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);

    EXPECT_EQ(m_Window.GetMessageText(), Big5("更新列表含有不安全的檔案路徑，已拒絕更新 !"));
    EXPECT_TRUE(GameFile("Data.pak") == before);
    // Both ../x and a folder of .. would end up here, next to the game folder.
    EXPECT_FALSE(std::filesystem::exists(m_Dir.path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(m_Dir.Read("Outer.pak"), outerBefore);
    EXPECT_NE(UpdateLogText().find("refused file line"), std::string::npos);
  }
}

// The paths in these lines look ordinary and pass the check of the list. Where they lead shows
// only when the links are followed, so the log has a different text from that of a refused line.
TEST_F(PatchSequenceTest, TargetsReachedThroughALinkOutOfTheGameFolderShowTheUnsafePathMessage) {
  StartServers();
  std::filesystem::create_directories(m_Dir.path() / "outdocs");
  MakeArchive(m_Dir.path() / "Outer.pak", true, {{"x", "outer"}});
  const std::string outerBefore = m_Dir.Read("Outer.pak");
  // One link is a file and the other a folder, which covers an archive as the target and a loose
  // file below a linked folder.
  std::filesystem::create_symlink(m_Dir.path() / "Outer.pak", m_Game / "Link.pak");
  std::filesystem::create_directory_symlink(m_Dir.path() / "outdocs", m_Game / "Docs");
  const struct {
    const char* line;
    const char* entry;
  } cases[] = {{"File=x,Link,,1", "x"}, {"File=readme.txt,,Docs,1", "Docs\\readme.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    MakeGame();
    WriteUpdateIni("1.0.10", "1.1");
    WriteFileList("[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n" + c.line + "\r\n");
    MakeArchive(m_Server.path() / "wq7_zv/x.pak", true, {{"x", "evil"}});
    MakeArchive(m_Server.path() / "wq7_zv/Docs/readme.txt.pak", true, {{c.entry, "evil"}});

    EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);

    EXPECT_EQ(m_Window.GetMessageText(), Big5("更新列表含有不安全的檔案路徑，已拒絕更新 !"));
    EXPECT_EQ(m_Dir.Read("Outer.pak"), outerBefore);
    // The link itself would make a new file appear in the outer folder, so the test looks there
    // and not through the game folder.
    EXPECT_FALSE(std::filesystem::exists(m_Dir.path() / "outdocs" / "readme.txt"));
    EXPECT_NE(UpdateLogText().find("outside the game folder"), std::string::npos);
  }
}

TEST_F(PatchSequenceTest, UnreachableServerEndsWithTheCheckingMessage) {
  MakeGame();
  // This test starts no servers. The host set here, with its port, replaces the usual one, as the
  // logged address shows.
  g_UpdateSettings.strPatchHost = "127.0.0.1:1";
  EXPECT_EQ(RunPatchSequence(&m_Window), 0);
  // The checking message stays, since nothing after the failed download of update.ini replaces it.
  EXPECT_EQ(m_Window.GetMessageText(), Big5("檢查更新中..."));
  EXPECT_NE(UpdateLogText().find("Get ftp://127.0.0.1:1/wq7_zv/update.ini error!"), std::string::npos);
}

TEST_F(PatchSequenceTest, StopRequestEndsTheDownloadsAndLeavesTheArchive) {
  // Together with the 400000 bytes of b.bin, the throttle keeps the download going long enough to
  // be stopped in the middle.
  StartServers({"--throttle", "20000"});
  MakeGame();
  const std::string before = GameFile("Data.pak");
  WriteUpdateIni("1.0.10", "1.1");
  WriteFileList("[INFO]\r\nServer=" + FtpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n"
                "File=a.bin,Data,,1\r\nFile=b.bin,Data,,2\r\n");
  MakeArchive(m_Server.path() / "wq7_zv/a.bin.pak", true, {{"a.bin", "a"}});
  MakeArchive(m_Server.path() / "wq7_zv/b.bin.pak", false, {{"b.bin", Noise(400000, 1)}});

  ASSERT_TRUE(StartPatchThread(&m_Window));
  // The deadline turns a download that does not begin into a failed check instead of an endless
  // loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m_Window.GetMessageText().find(Big5("下載中...")) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stopping before the download has begun would prove nothing, so the test ends here in that
  // case.
  ASSERT_NE(m_Window.GetMessageText().find(Big5("下載中...")), std::string::npos);
  EXPECT_FALSE(m_Window.IsButtonEnabled("StartGame"));
  const auto stopAt = std::chrono::steady_clock::now();
  StopPatchThread();
  // The stop must come from the running transfer noticing the request, not from waiting until the
  // slow download is complete.
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(3));
  // Checked right after the stop without any waiting, so StopPatchThread may return only when the
  // thread has ended.
  EXPECT_FALSE(IsPatchThreadRunning());
  // A stopped run counts as done too, and the start button becomes usable again.
  EXPECT_TRUE(IsPatchDone());
  EXPECT_TRUE(m_Window.IsButtonEnabled("StartGame"));
  EXPECT_EQ(m_Window.GetMessageText(), Big5("中斷下載程序..."));
  // Even if a.bin had arrived in full by now, nothing of it may be in the archive.
  EXPECT_TRUE(GameFile("Data.pak") == before);
  EXPECT_FALSE(GameFileExists("Data.pak__WRK__.TMP"));
}

TEST_F(PatchSequenceTest, PerFileArchiveLackingItsEntryFailsWithTheMissingFileMessage) {
  StartServers();
  MakeGame();
  const std::string before = GameFile("Data.pak");
  WriteUpdateIni("1.0.10", "1.1");
  WriteFileList("[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n"
                "File=map01.bmp,Data,Map,1\r\nFile=b.txt,Data,,2\r\n");
  MakeArchive(m_Server.path() / "wq7_zv/Map/map01.bmp.pak", true, {{"Map\\map01.bmp", "new map"}});
  // The archive downloads and is readable, but its entry is other.txt and not the b.txt the list
  // asks for.
  MakeArchive(m_Server.path() / "wq7_zv/b.txt.pak", true, {{"other.txt", "b"}});
  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);
  EXPECT_EQ(m_Window.GetMessageText(), Big5("更新Pak檔中找不到檔案！"));
  // The first file was complete and usable, yet the failure of the second leaves Data.pak as it
  // was.
  EXPECT_TRUE(GameFile("Data.pak") == before);
  EXPECT_NE(UpdateLogText().find("open hTemp\\b.txt.pak error!"), std::string::npos);
  // The failed download stays for a look; the applied one is gone.
  EXPECT_TRUE(GameFileExists("hTemp/b.txt.pak"));
  EXPECT_FALSE(GameFileExists("hTemp/map01.bmp.pak"));
}

TEST_F(PatchSequenceTest, ProgressLineShowsTheFileAtMostEvery800Ms) {
  // PatchProgressCallback takes no window. The status set on the process is what connects its
  // reports to m_Window.
  CPatchStatus status(&m_Window);
  CPatchProcess process;
  process.SetStatus(&status);
  // With a fixed clock the intervals are exact and do not depend on the speed of the machine.
  SetTestClock(100000);
  EXPECT_EQ(PatchProgressCallback("hTemp\\first.txt.pak", 0, 3, 5, 10), 1);
  EXPECT_EQ(m_Window.GetMessageText(), Big5("下載中... (0/3), 目前檔案大小 5/10  "));
  AdvanceTestClock(500);
  // Only 500 ms after the line shown, so this report changes nothing on the window.
  PatchProgressCallback("hTemp\\map01.bmp.pak", 1, 3, 7, 20);
  EXPECT_EQ(m_Window.GetMessageText(), Big5("下載中... (0/3), 目前檔案大小 5/10  "));
  AdvanceTestClock(300);
  // 500+300 makes exactly 800 ms, which is enough for a new line. The file name appears without
  // the folder hTemp and without .pak.
  PatchProgressCallback("hTemp\\map01.bmp.pak", 1, 3, 8, 20);
  EXPECT_EQ(m_Window.GetMessageText(), Big5("下載中... (1/3), 目前檔案大小 8/20  map01.bmp"));
  // A closing window stops the download at the next report.
  m_Window.SetClosing(true);
  // The clock has not moved since the last line. The stop therefore does not wait for the next
  // time a line may be shown.
  EXPECT_EQ(PatchProgressCallback("hTemp\\map01.bmp.pak", 1, 3, 9, 20), 0);
  EXPECT_EQ(PatchAbortCheck("x", 1, 3, 9, 20), 0);
  ClearTestClock();
}

}  // namespace
}  // namespace wq7::test
