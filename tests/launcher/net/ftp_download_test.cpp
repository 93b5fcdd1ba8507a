// FTP downloads against pyftpdlib on 127.0.0.1: the command order, passive and active data
// connections, a 227 reply naming another address, empty files, sizes over the limit, more
// bytes than announced, 550 replies, and credentials that never reach a log.
#include "launcher/net/ftp_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>

#include "launcher/net/net_settings.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class FtpDownloadTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    m_Root.Write("wq7_zv/update.ini", "[Update]\r\nVer=1.0.2\r\n");
    m_Root.Write("wq7_zv/patch.bin", m_Patch);
    m_Root.Write("wq7_zv/empty.bin", "");
  }

  // Starts pyftpdlib with the command log and the given options.
  void Start(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"ftp", m_Root.path().string(), "--log", (m_Dir / "server.log").string()};
    args.insert(args.end(), options.begin(), options.end());
    m_pServer = std::make_unique<PythonServer>(args);
  }

  std::string Url(const std::string& path, const std::string& login = "wquser:plumbrakes@") {
    return "ftp://" + login + "127.0.0.1:" + std::to_string(m_pServer->port()) + path;
  }

  std::string ServerLog() {
    // The server writes its log line before it answers, so it is complete here.
    std::ifstream in(m_Dir / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir m_Root;
  std::string m_Patch = Pattern(1024 * 1024 + 333);
  std::unique_ptr<PythonServer> m_pServer;
  hSocket m_Socket;
};

TEST_F(FtpDownloadTest, PassiveDownloadInItsCommandOrder) {
  Start();
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "hTemp\\patch.bin"));
  EXPECT_TRUE(m_Dir.Read("hTemp/patch.bin") == m_Patch);
  EXPECT_EQ(ServerLog(),
            "USER wquser\nPASS ok\nTYPE A\nSIZE /wq7_zv/patch.bin\nTYPE I\nPASV\nRETR /wq7_zv/patch.bin\n");
  // The password reaches neither log: PASS is recorded without it.
  const std::string ring = DumpDebugRing();
  EXPECT_NE(ring.find("USER wquser\r\n"), std::string::npos);
  EXPECT_NE(ring.find("PASS\r\n"), std::string::npos);
  EXPECT_EQ(ring.find("plumbrakes"), std::string::npos);
  EXPECT_EQ(SocketLogText().find("plumbrakes"), std::string::npos);
}

TEST_F(FtpDownloadTest, ControlConnectionIsReusedForTheNextFile) {
  Start();
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/update.ini", "").c_str(), "update.ini"));
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin", "").c_str(), "patch.bin"));
  EXPECT_EQ(m_Dir.Read("update.ini"), "[Update]\r\nVer=1.0.2\r\n");
  EXPECT_TRUE(m_Dir.Read("patch.bin") == m_Patch);
  const std::string log = ServerLog();
  EXPECT_EQ(Count(log, "USER anonymous"), 1);
  EXPECT_EQ(Count(log, "TYPE A"), 2);
  EXPECT_EQ(Count(log, "RETR "), 2);
}

TEST_F(FtpDownloadTest, EmptyFileCompletes) {
  Start();
  m_Dir.Write("empty.bin", "old contents");
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/empty.bin").c_str(), "empty.bin"));
  EXPECT_EQ(m_Dir.Read("empty.bin"), "");
  EXPECT_EQ(Count(ServerLog(), "SIZE "), 1);
}

TEST_F(FtpDownloadTest, PasvReplyNamingAnotherAddressStillReachesTheServer) {
  Start({"--masquerade", "10.123.45.67"});
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_TRUE(m_Dir.Read("patch.bin") == m_Patch);
  EXPECT_NE(DumpDebugRing().find("(10,123,45,67,"), std::string::npos);
}

TEST_F(FtpDownloadTest, ActiveModeUsesPortOnTheControlAddress) {
  Start();
  g_bFtpPassiveMode = false;
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_TRUE(m_Dir.Read("patch.bin") == m_Patch);
  const std::string log = ServerLog();
  EXPECT_NE(log.find("TYPE I\nPORT 127,0,0,1,"), std::string::npos);
  EXPECT_EQ(log.find("PASV"), std::string::npos);
  // The port lies in 5000..14999.
  const size_t at = log.find("PORT 127,0,0,1,") + 15;
  int high = 0, low = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "%d,%d", &high, &low), 2);
  EXPECT_GE(high * 256 + low, 5000);
  EXPECT_LE(high * 256 + low, 14999);
}

TEST_F(FtpDownloadTest, ActiveModeAcceptsOnlyTheServer) {
  Start({"--intruder"});
  g_bFtpPassiveMode = false;
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_TRUE(m_Dir.Read("patch.bin") == m_Patch);
  EXPECT_NE(SocketLogText().find("FtpPortMode() : data connection from 127.0.0.2 refused"), std::string::npos);
}

TEST_F(FtpDownloadTest, RefusedPassiveSwitchesToActiveMode) {
  Start({"--no-pasv"});
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_TRUE(m_Dir.Read("patch.bin") == m_Patch);
  EXPECT_NE(ServerLog().find("PASV\nTYPE I\nPORT 127,0,0,1,"), std::string::npos);
  EXPECT_NE(SocketLogText().find("425 data connect error!"), std::string::npos);
  // The next file of the run stays in active mode.
  EXPECT_FALSE(g_bFtpPassiveMode);
}

TEST_F(FtpDownloadTest, MissingFileSetsTheStopFlag) {
  Start();
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/missing.bin").c_str(), "missing.bin"));
  EXPECT_TRUE(m_Socket.GetRecvQueue().m_bStop);
  EXPECT_EQ(m_Socket.GetSocket(), winsock::INVALID_SOCKET);
  EXPECT_EQ(ServerLog().find("RETR"), std::string::npos);
}

TEST_F(FtpDownloadTest, RepliesCutByTheNetworkAreJoined) {
  ScriptedServer data([](int fd, int) { ScriptedServer::WriteAll(fd, "hello"); });
  const int port = data.port();
  std::string commands;
  auto control = std::make_unique<ScriptedServer>([&](int fd, int) {
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    auto expect = [&](const char* reply) {
      commands += ScriptedServer::ReadUntil(fd, "\r\n");
      ScriptedServer::WriteAll(fd, reply);
    };
    ScriptedServer::WriteAll(fd, "22");
    pause();
    ScriptedServer::WriteAll(fd, "0 ready\r\n");
    expect("331 ok\r\n");
    expect("230 ok\r\n");
    expect("200 ok\r\n");
    expect("21");
    pause();
    ScriptedServer::WriteAll(fd, "3 5\r\n");
    expect("200 ok\r\n");
    expect(("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
            std::to_string(port % 256) + ")\r\n").c_str());
    expect("150 go\r\n226 done\r\n");
    ScriptedServer::WaitForClose(fd, 1000);
  });
  const std::string url = "ftp://127.0.0.1:" + std::to_string(control->port()) + "/f.bin";
  ASSERT_TRUE(hSocketGetFtpFile(m_Socket, url.c_str(), "f.bin"));
  EXPECT_EQ(m_Dir.Read("f.bin"), "hello");
  m_Socket.Close();
  control.reset();
  EXPECT_EQ(commands, "USER anonymous\r\nPASS anonymous\r\nTYPE A\r\nSIZE /f.bin\r\nTYPE I\r\nPASV\r\nRETR /f.bin\r\n");
}

TEST_F(FtpDownloadTest, ControlTimeOutReconnectsInPassiveMode) {
  g_NetSettings.nWaitTimeoutMs = 150;
  g_NetSettings.nRecvLimitMs = 50;
  g_bFtpPassiveMode = false;
  ScriptedServer silent([](int fd, int) { ScriptedServer::WaitForClose(fd, 3000); });
  const std::string url = "ftp://127.0.0.1:" + std::to_string(silent.port()) + "/f.bin";
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, url.c_str(), "f.bin"));
  EXPECT_TRUE(g_bFtpPassiveMode);
  EXPECT_EQ(Count(SocketLogText(), "hSocket_EVENTS_TIMEOUT, url = " + url), 3);
  EXPECT_GE(silent.WaitForConnections(3), 3);
}

TEST_F(FtpDownloadTest, AddressWithALineBreakSendsNothing) {
  Start();
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin\r\nDELE /wq7_zv/update.ini").c_str(), "x.bin"));
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, Url("/" + std::string(1000, 'a')).c_str(), "x.bin"));
  EXPECT_EQ(Count(SocketLogText(), "line break or length of url refused"), 2);
  EXPECT_EQ(ServerLog(), "");
}

TEST_F(FtpDownloadTest, MoreBytesThanAnnouncedFail) {
  Start({"--size", "1000"});
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_NE(SocketLogText().find("FtpPasvMode() File Size error! : Recv Size"), std::string::npos);
  // The file keeps what was written before the excess was seen.
  EXPECT_GE(m_Dir.Read("patch.bin").size(), 1000u);
}

TEST_F(FtpDownloadTest, RefusedDataPortFailsAtOnce) {
  const int closedPort = [] {
    ScriptedServer server([](int, int) {}, 0);
    return server.port();
  }();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FtpPasvMode(m_Socket, "127.0.0.1", closedPort, 5, "f.bin"));
  // Not after three waits of 3 s each for an event that never comes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_NE(SocketLogText().find("FtpPasvMode() : hSocket_EVENTS_CONNECT_ERROR\r\r\n"), std::string::npos);
}

TEST_F(FtpDownloadTest, AnnouncedSizeOverTheLimitIsRefused) {
  Start({"--size", "5000000000"});
  EXPECT_FALSE(hSocketGetFtpFile(m_Socket, Url("/wq7_zv/patch.bin").c_str(), "patch.bin"));
  EXPECT_NE(SocketLogText().find("file size 5000000000 refused (limit 1073741824)"), std::string::npos);
  EXPECT_EQ(ServerLog().find("RETR"), std::string::npos);
}

}  // namespace
}  // namespace wq7::test
