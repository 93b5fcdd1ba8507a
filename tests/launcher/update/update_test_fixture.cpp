#include "tests/launcher/update/update_test_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/archive/pak_library.h"
#include "launcher/net/net_settings.h"
#include "launcher/update/game_file.h"
#include "launcher/update/update_log.h"
#include "launcher/update/update_settings.h"
#include "platform/win32/win_path.h"
#include "tests/support/big5.h"

namespace wq7::test {

void RecordingWindow::SetMessageText(const std::string& text) {
  CPatchBoard::SetMessageText(text);
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Messages.push_back(text);
}

bool RecordingWindow::RestartLauncher(const char* programPath) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_strRestart = programPath ? programPath : "";
  }
  return !m_bStartForReal || CPatchBoard::RestartLauncher(programPath);
}

std::vector<std::string> RecordingWindow::Messages() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Messages;
}

std::string RecordingWindow::RestartPath() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_strRestart;
}

void UpdateTest::SetUp() {
  NetTest::SetUp();
  PakResetLibrary();
  GameFile::Reset();
  ResetUpdateSettings();
  ResetUpdateLog();
  g_UpdateSettings.nPausePercent = 0;
  m_Game = m_Dir.path() / "game";
  std::filesystem::create_directories(m_Game);
  m_pGameCwd = std::make_unique<ScopedCurrentDir>(m_Game);
  FlushWin32PathCache();
}

void UpdateTest::TearDown() {
  GameFile::Reset();
  PakResetLibrary();
  ResetUpdateLog();
  ResetUpdateSettings();
  m_pHttp.reset();
  m_pFtp.reset();
  m_pGameCwd.reset();
  NetTest::TearDown();
}

void UpdateTest::StartServers(const std::vector<std::string>& ftpOptions) {
  std::filesystem::create_directories(m_Server.path() / "wq7_zv");
  m_pHttp = std::make_unique<PythonServer>(std::vector<std::string>{"http", m_Server.path().string()});
  std::vector<std::string> ftpArgs = {"ftp", m_Server.path().string()};
  ftpArgs.insert(ftpArgs.end(), ftpOptions.begin(), ftpOptions.end());
  m_pFtp = std::make_unique<PythonServer>(ftpArgs);
  g_NetSettings.nHttpPort = m_pHttp->port();
  g_UpdateSettings.strPatchHost = "127.0.0.1:" + std::to_string(m_pFtp->port());
}

std::string UpdateTest::FtpBase() const { return "ftp://127.0.0.1:" + std::to_string(m_pFtp->port()) + "/wq7_zv"; }

void UpdateTest::MakeArchive(const std::filesystem::path& file, bool variant,
                             const std::map<std::string, std::string>& entries) {
  std::filesystem::create_directories(file.parent_path());
  ScopedCurrentDir here(file.parent_path());
  FlushWin32PathCache();
  const std::string name = file.filename().string();
  ASSERT_EQ(PakCreateArchive(name.c_str(), variant), 1);
  const int archive = PakOpenArchive(name.c_str(), PAK_MODE_READ_WRITE);
  ASSERT_NE(archive, 0);
  for (const auto& [entryName, data] : entries) {
    const int entry = PakOpenNewFile(archive, entryName.c_str(), 0);
    ASSERT_GT(entry, 0);
    if (!data.empty()) {
      ASSERT_EQ(PakWriteFile(entry, data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    }
    ASSERT_EQ(PakCloseFile(entry), 0);
  }
  ASSERT_EQ(PakCloseArchive(archive), 1);
  FlushWin32PathCache();
}

std::map<std::string, std::string> UpdateTest::ReadArchive(const std::string& name,
                                                           const std::vector<std::string>& names) {
  std::map<std::string, std::string> out;
  const int archive = PakOpenArchive(name.c_str(), PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT);
  if (archive == 0) return {{"<unreadable>", ""}};
  for (const std::string& entryName : names) {
    const int entry = PakFindFile(archive, entryName.c_str(), 0);
    if (entry < 0) {
      out[entryName] = "<missing>";
      continue;
    }
    const int size = PakGetFileSize(entry);
    std::string data(static_cast<size_t>(size), '\0');
    const int got = size ? PakReadFile(entry, data.data(), size) : 0;
    PakCloseFile(entry);
    out[entryName] = got == size ? data : "<short>";
  }
  PakCloseArchive(archive);
  return out;
}

void UpdateTest::WriteUpdateIni(const std::string& version, const std::string& loaderVersion, const std::string& extra) {
  m_Server.Write("wq7_zv/update.ini", "Version=" + version + "\r\nINIURL=" + HttpBase() +
                                          "/filelist.ini\r\nMSGURL=" + HttpBase() + "/help.txt\r\nLoaderVer=" +
                                          loaderVersion + "\r\nLoaderURL=" + HttpBase() + "/WQ7ZVLoader\r\n" + extra);
  m_Server.Write("wq7_zv/help.txt", "help\r\n");
}

void UpdateTest::WriteInstalledVersion(const std::string& version) {
  std::ofstream(m_Game / "zvhUpdateVersion.ini", std::ios::binary)
      << " =================================================\r\nhVersionINI : [" << version << "]\r\n";
}

std::string UpdateTest::GameFile(const std::string& name) const {
  std::ifstream in(m_Game / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool UpdateTest::GameFileExists(const std::string& name) const { return std::filesystem::exists(m_Game / name); }

std::string UpdateTest::UpdateLogText() const { return GameFile("hUpdateLog.txt"); }

std::string Noise(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

std::string VersionMessage(const std::string& version) { return Big5("遊戲版本") + version; }

}  // namespace wq7::test
