// Applying update files without a server: the cumulative pack and the per-file archives of a
// file list written into target archives of the game folder, as the update commands do.
#include "launcher/update/update_apply.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "launcher/archive/pak_library.h"
#include "launcher/net/download_list.h"
#include "launcher/update/game_file.h"
#include "launcher/update/update_file.h"
#include "tests/launcher/update/update_test_fixture.h"

namespace wq7::test {
namespace {

class UpdateApplyTest : public UpdateTest {
 protected:
  // Loads a file list (installed version 0.0.0.0, so every file is taken).
  void LoadList(const std::string& files) {
    std::ofstream(m_Game / "fl.ini", std::ios::binary)
        << "[INFO]\r\nServer=http://s\r\n[VERSION]\r\nVer=1.1\r\n" << files;
    GameFile::ReadVersionIni();
    ASSERT_TRUE(GameFile::InitFileList("fl.ini", "filelist.ini"));
  }
  std::vector<UpdateVerFile*> Files() {
    std::vector<UpdateVerFile*> files;
    for (int i = 0; i < GameFile::GetFileCount(); ++i) files.push_back(GameFile::GetFile(i));
    return files;
  }
  // Hands a downloaded per-file archive to the download list's per-file function.
  bool Downloaded(int index, const std::string& localPath) {
    hDlProgress record{};
    std::snprintf(record.szFile, sizeof record.szFile, "%s", localPath.c_str());
    record.nIndex = index;
    OnUpdateFileDownloaded(2, 0, &record);
    return record.bStop == 0;
  }
};

TEST_F(UpdateApplyTest, TwoSpellingsOfOneTargetArchiveWriteIntoTheSameArchive) {
  MakeArchive(m_Game / "Data.pak", true, {{"keep.txt", "kept"}});
  // A server written for a case-blind file system spells the target differently per line.
  LoadList("File=a.txt,Data,,1\r\nFile=b.txt,DATA,,2\r\nFile=c.txt,./data,,3\r\n");
  MakeArchive(m_Game / "pack.dat", false, {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
  ASSERT_TRUE(ApplyUpdatePack("pack.dat", Files(), nullptr));
  ASSERT_TRUE(CloseUpdatedPaks());
  EXPECT_EQ(ReadArchive("Data.pak", {"keep.txt", "a.txt", "b.txt", "c.txt"}),
            (std::map<std::string, std::string>{{"keep.txt", "kept"}, {"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}}));
  EXPECT_FALSE(GameFileExists("Data.pak__WRK__.TMP"));
}

TEST_F(UpdateApplyTest, ALaterFileOfTheSameNameReplacesTheEarlierAndCompactionDropsIt) {
  MakeArchive(m_Game / "Data.pak", true, {{"Map\\keep.bmp", Noise(2000, 9)}});
  LoadList("File=a.bmp,Data,Map,1\r\nVer=1.2\r\nFile=a.bmp,Data,Map,2\r\n");
  ASSERT_EQ(GameFile::GetFileCount(), 2);
  std::filesystem::create_directories(m_Game / "hTemp");
  MakeArchive(m_Game / "hTemp/a.bmp.pak", false, {{"Map\\a.bmp", Noise(3000, 1)}});
  ASSERT_TRUE(Downloaded(0, "hTemp\\a.bmp.pak"));
  EXPECT_FALSE(GameFileExists("hTemp/a.bmp.pak"));  // applied downloads are removed
  MakeArchive(m_Game / "hTemp/a.bmp.pak", true, {{"Map\\a.bmp", Noise(3500, 2)}});
  ASSERT_TRUE(Downloaded(1, "hTemp\\a.bmp.pak"));
  EXPECT_TRUE(GameFile::AllFilesDone());
  ASSERT_TRUE(CloseUpdatedPaks());
  EXPECT_EQ(ReadArchive("Data.pak", {"map/a.bmp", "map/keep.bmp"}),
            (std::map<std::string, std::string>{{"map/a.bmp", Noise(3500, 2)}, {"map/keep.bmp", Noise(2000, 9)}}));
  // Only the two live entries' bytes and a small directory remain.
  EXPECT_LT(std::filesystem::file_size(m_Game / "Data.pak"), 2000u + 3500u + 200u);
}

}  // namespace
}  // namespace wq7::test
