// A fixture for whole update runs: a game folder (the current folder) and a patch server
// folder side by side in a temporary folder, the real HTTP and FTP test servers serving the
// server folder on 127.0.0.1, helpers that build archives in either folder, and a window
// that records every message the patch sequence shows.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/update/patch_status.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {

// A status board that also keeps every message in order and the restart it was asked for. The
// restart only records the program, unless StartForReal asked the board to start it.
class RecordingWindow : public CPatchBoard {
 public:
  void SetMessageText(const std::string& text) override;
  bool RestartLauncher(const char* programPath) override;
  std::vector<std::string> Messages() const;
  std::string RestartPath() const;
  void StartForReal(bool start) { m_bStartForReal = start; }

 private:
  mutable std::mutex m_Lock;
  std::vector<std::string> m_Messages;
  std::string m_strRestart;
  bool m_bStartForReal = false;
};

class UpdateTest : public NetTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the servers on the server folder and points the update settings at them.
  void StartServers(const std::vector<std::string>& ftpOptions = {});
  // An archive (variant or standard form) with the given entries, at a path relative to the
  // game folder or the server folder.
  static void MakeArchive(const std::filesystem::path& file, bool variant,
                          const std::map<std::string, std::string>& entries);
  // Every entry of an archive in the game folder; {"<unreadable>"} when it does not open.
  std::map<std::string, std::string> ReadArchive(const std::string& name, const std::vector<std::string>& names);
  // update.ini with the given lines after the usual five keys (INIURL points at INIURL below).
  void WriteUpdateIni(const std::string& version, const std::string& loaderVersion, const std::string& extra = "");
  void WriteFileList(const std::string& text) { m_Server.Write("wq7_zv/filelist.ini", text); }
  void WriteInstalledVersion(const std::string& version);
  std::string GameFile(const std::string& name) const;
  bool GameFileExists(const std::string& name) const;
  std::string UpdateLogText() const;
  std::string HttpBase() const { return "http://127.0.0.1/wq7_zv"; }
  std::string FtpBase() const;

  std::filesystem::path m_Game;
  TempDir m_Server;
  std::unique_ptr<ScopedCurrentDir> m_pGameCwd;
  std::unique_ptr<PythonServer> m_pHttp;
  std::unique_ptr<PythonServer> m_pFtp;
  RecordingWindow m_Window;
};

// Bytes that do not compress, different for each seed.
std::string Noise(size_t size, unsigned seed);

// The message the sequence ends with after a successful update to version.
std::string VersionMessage(const std::string& version);

}  // namespace wq7::test
