// A launcher killed while it applies a cumulative pack: every archive still opens with each
// entry holding its old or its new bytes, no loose file is half written, and the next run
// finishes the update.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <thread>

#include "launcher/archive/pak_library.h"
#include "launcher/update/patch_process.h"
#include "tests/launcher/update/update_test_fixture.h"

namespace wq7::test {
namespace {

class UpdateKillTest : public UpdateTest {};

TEST_F(UpdateKillTest, KillWhileApplyingLeavesReadableArchivesAndWholeFiles) {
  StartServers();
  constexpr int kFiles = 8;
  std::map<std::string, std::string> oldEntries, newEntries, pack;
  std::vector<std::string> names;
  std::string list = "[INFO]\r\nServer=" + HttpBase() + "\r\n[VERSION]\r\nVer=1.0.9\r\nVer=1.0.10\r\n";
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    names.push_back("Map\\" + name);
    oldEntries["Map\\" + name] = "old " + name;
    newEntries["Map\\" + name] = Noise(400000, static_cast<unsigned>(i + 1));
    pack["Map\\" + name] = newEntries["Map\\" + name];
    list += "File=" + name + ",Data,Map,1\r\n";
    if (i == kFiles / 2) list += "File=loose.bin,,,1\r\n";
  }
  const std::string looseNew = Noise(600000, 99);
  pack["loose.bin"] = looseNew;
  MakeArchive(m_Game / "Data.pak", true, oldEntries);
  std::ofstream(m_Game / "loose.bin", std::ios::binary) << "old loose";
  WriteInstalledVersion("1.0.9");
  WriteUpdateIni("1.0.10", "1.1", "LastVer=1.0.9\r\nLastSource=" + HttpBase() + "/pack.dat\r\n");
  WriteFileList(list);
  MakeArchive(m_Server.path() / "wq7_zv/pack.dat", false, pack);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunPatchSequence(nullptr);
    ::_exit(0);
  }
  // Kill once the working copy holds some of the new entries.
  const auto work = m_Game / "Data.pak__WRK__.TMP";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool killed = false;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(work, ec);
    if (!ec && size > 1200000) {
      ::kill(child, SIGKILL);
      killed = true;
      break;
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int status = 0;
  if (killed) ::waitpid(child, &status, 0);
  ASSERT_TRUE(killed) << "the update finished before it could be killed";

  PakResetLibrary();
  const auto after = ReadArchive("Data.pak", names);
  ASSERT_EQ(after.count("<unreadable>"), 0u);
  for (const std::string& name : names) {
    const std::string& got = after.at(name);
    EXPECT_TRUE(got == oldEntries[name] || got == newEntries[name]) << name;
  }
  const std::string loose = GameFile("loose.bin");
  EXPECT_TRUE(loose == "old loose" || loose == looseNew);
  EXPECT_NE(GameFile("zvhUpdateVersion.ini").find("[1.0.9]"), std::string::npos);

  // The next run completes the update.
  PakResetLibrary();
  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_DONE);
  const auto done = ReadArchive("Data.pak", names);
  for (const std::string& name : names) EXPECT_EQ(done.at(name), newEntries[name]) << name;
  EXPECT_EQ(GameFile("loose.bin"), looseNew);
  EXPECT_NE(GameFile("zvhUpdateVersion.ini").find("[1.0.10]"), std::string::npos);
}

}  // namespace
}  // namespace wq7::test
