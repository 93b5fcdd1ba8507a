// The download list: items fetched in order over one socket, retries, the progress record and
// its stop flag, a 550 ending the list, and the save-file name limit.
#include "launcher/net/download_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/net/ftp_download.h"
#include "launcher/net/net_settings.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class DownloadListTest : public NetTest {};

std::vector<std::string> g_Done;
int g_nProgressCalls = 0;
int g_nLargestTotal = 0;
bool g_bStopOnData = false;
bool g_bStopAfterFile = false;

void OnProgress(int what, int, hDlProgress* record) {
  EXPECT_EQ(what, 1);
  ++g_nProgressCalls;
  g_nLargestTotal = std::max(g_nLargestTotal, record->nTotal);
  if (g_bStopOnData && record->nReceived > 0) record->bStop = 1;
}

void OnFileDone(int what, int, hDlProgress* record) {
  EXPECT_EQ(what, 2);
  g_Done.push_back(record->szFile);
  if (g_bStopAfterFile) record->bStop = 1;
}

void ResetCallbacks() {
  g_Done.clear();
  g_nProgressCalls = 0;
  g_nLargestTotal = 0;
  g_bStopOnData = false;
  g_bStopAfterFile = false;
}

TEST_F(DownloadListTest, EmptyListSucceedsWithoutConnecting) {
  ResetCallbacks();
  DlList list;
  EXPECT_TRUE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_EQ(g_nProgressCalls, 0);
  EXPECT_EQ(g_DlProgress.nCount, 0);
}

TEST_F(DownloadListTest, LongSaveFileNamesAreReplaced) {
  DlListBase item;
  item.SetSaveFile(std::string(254, 'a').c_str());
  EXPECT_EQ(std::string(item.GetSaveFile()), std::string(254, 'a'));
  item.SetSaveFile(std::string(255, 'b').c_str());
  EXPECT_STREQ(item.GetSaveFile(), "DlListBase.tmp");
  EXPECT_NE(SocketLogText().find("DlListBase::SetSaveFile() error!, size > 256 : bbb"), std::string::npos);
  DlList list;
  list.Add("http://h/a", "a");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(1), nullptr);
  EXPECT_STREQ(list.GetItem(0)->GetHost(), "h");
}

TEST_F(DownloadListTest, UnknownSchemeFailsEveryAttempt) {
  ResetCallbacks();
  DlList list;
  list.Add("gopher://h/a", "a");
  EXPECT_FALSE(Downloads(list, OnProgress, OnFileDone));
  const std::string log = SocketLogText();
  EXPECT_EQ(Count(log, "FTP , HTTP ??? : gopher://h/a"), 3);
  EXPECT_EQ(Count(log, "Downloads() download retry!"), 3);
  EXPECT_NE(log.find("Downloads() download error! : index 0 gopher://h/a"), std::string::npos);
}

TEST_F(DownloadListTest, HttpItemsInOrderWithProgress) {
  ResetCallbacks();
  TempDir root;
  root.Write("p/one.bin", Pattern(500000));
  root.Write("p/two.bin", "two");
  PythonServer server({"http", root.path().string()});
  g_NetSettings.nHttpPort = server.port();
  DlList list;
  list.Add("http://127.0.0.1/p/one.bin", "hTemp\\one.bin");
  list.Add("http://127.0.0.1/p/two.bin", "hTemp\\two.bin");
  ASSERT_TRUE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_EQ(g_Done, (std::vector<std::string>{"hTemp\\one.bin", "hTemp\\two.bin"}));
  EXPECT_TRUE(m_Dir.Read("hTemp/one.bin") == Pattern(500000));
  EXPECT_EQ(m_Dir.Read("hTemp/two.bin"), "two");
  EXPECT_GT(g_nProgressCalls, 0);
  EXPECT_EQ(g_DlProgress.nIndex, 1);
  EXPECT_EQ(g_DlProgress.nCount, 2);
  EXPECT_EQ(g_nLargestTotal, 500000);
}

TEST_F(DownloadListTest, FailedAttemptsAreRetried) {
  ResetCallbacks();
  ScriptedServer server([](int fd, int index) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    if (index < 2) return;  // the first two connections close at once
    ScriptedServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    ScriptedServer::WaitForClose(fd, 1000);
  });
  g_NetSettings.nHttpPort = server.port();
  DlList list;
  list.Add("http://127.0.0.1/a.bin", "a.bin");
  ASSERT_TRUE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_EQ(m_Dir.Read("a.bin"), "abc");
  const std::string log = SocketLogText();
  EXPECT_NE(log.find("Downloads() download retry! : index 1:0 a.bin"), std::string::npos);
  EXPECT_NE(log.find("Downloads() download retry! : index 2:0 a.bin"), std::string::npos);
  EXPECT_EQ(Count(log, "Downloads() download retry!"), 2);
}

TEST_F(DownloadListTest, StopFlagEndsTheDownloadMidway) {
  ResetCallbacks();
  g_bStopOnData = true;
  ScriptedServer server([](int fd, int) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    ScriptedServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(1000, 'x'));
    ScriptedServer::WaitForClose(fd, 3000);  // the rest never comes
  });
  g_NetSettings.nHttpPort = server.port();
  DlList list;
  list.Add("http://127.0.0.1/big.bin", "big.bin");
  list.Add("http://127.0.0.1/next.bin", "next.bin");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  const std::string log = SocketLogText();
  EXPECT_NE(log.find("hSocket_EVENTS_USER_CLOSE ~ http://127.0.0.1/big.bin"), std::string::npos);
  EXPECT_NE(log.find("Downloads() user close!"), std::string::npos);
  EXPECT_EQ(log.find("download retry"), std::string::npos);
  EXPECT_TRUE(g_Done.empty());
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(g_DlProgress.nReceived, 1000);
}

TEST_F(DownloadListTest, StopFlagEndsAnFtpTransferMidway) {
  ResetCallbacks();
  g_bStopOnData = true;
  TempDir root;
  root.Write("p/slow.bin", Pattern(400000));
  PythonServer server({"ftp", root.path().string(), "--throttle", "100000"});
  const std::string base = "ftp://127.0.0.1:" + std::to_string(server.port());
  for (bool passive : {true, false}) {
    g_bFtpPassiveMode = passive;
    DlList list;
    list.Add((base + "/p/slow.bin").c_str(), "slow.bin");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Downloads(list, OnProgress, OnFileDone));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_GT(g_DlProgress.nReceived, 0);
    EXPECT_LT(g_DlProgress.nReceived, 400000);
    EXPECT_EQ(g_DlProgress.nTotal, 400000);
  }
  const std::string log = SocketLogText();
  EXPECT_NE(log.find("FtpPasvMode() : hSocket_EVENTS_USER_CLOSE"), std::string::npos);
  EXPECT_NE(log.find("FtpPortMode() : hSocket_EVENTS_USER_CLOSE"), std::string::npos);
  EXPECT_EQ(Count(log, "Downloads() user close!"), 2);
  EXPECT_EQ(log.find("download retry"), std::string::npos);
}

TEST_F(DownloadListTest, PerFileFunctionCanStopTheList) {
  ResetCallbacks();
  g_bStopAfterFile = true;
  ScriptedServer server([](int fd, int) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    ScriptedServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    ScriptedServer::WaitForClose(fd, 1000);
  });
  g_NetSettings.nHttpPort = server.port();
  DlList list;
  list.Add("http://127.0.0.1/a.bin", "a.bin");
  list.Add("http://127.0.0.1/b.bin", "b.bin");
  EXPECT_FALSE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_EQ(g_Done, std::vector<std::string>{"a.bin"});
  EXPECT_NE(SocketLogText().find("Downloads() user close!"), std::string::npos);
}

TEST_F(DownloadListTest, FtpNotFoundEndsTheWholeList) {
  ResetCallbacks();
  TempDir root;
  root.Write("p/there.bin", "there");
  const std::string log = (m_Dir / "server.log").string();
  PythonServer server({"ftp", root.path().string(), "--log", log});
  const std::string base = "ftp://127.0.0.1:" + std::to_string(server.port());
  DlList list;
  list.Add(("ftp://anonymous:secret@127.0.0.1:" + std::to_string(server.port()) + "/p/missing.bin").c_str(),
           "missing.bin");
  list.Add((base + "/p/there.bin").c_str(), "there.bin");
  EXPECT_FALSE(Downloads(list, OnProgress, OnFileDone));
  const std::string socketLog = SocketLogText();
  EXPECT_NE(socketLog.find("Downloads() user close!"), std::string::npos);
  EXPECT_EQ(socketLog.find("download retry"), std::string::npos);
  EXPECT_TRUE(g_Done.empty());
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "there.bin"));
  // Neither the log nor the record shown to the player holds the password.
  EXPECT_EQ(socketLog.find("secret"), std::string::npos);
  EXPECT_NE(std::string(g_DlProgress.szUrl).find("anonymous:***@"), std::string::npos);
}

TEST_F(DownloadListTest, FtpItemsOverOneControlConnection) {
  ResetCallbacks();
  TempDir root;
  root.Write("p/a.bin", Pattern(70000));
  root.Write("p/b.bin", "bee");
  const std::string log = (m_Dir / "server.log").string();
  PythonServer server({"ftp", root.path().string(), "--log", log});
  const std::string base = "ftp://127.0.0.1:" + std::to_string(server.port());
  DlList list;
  list.Add((base + "/p/a.bin").c_str(), "a.bin");
  list.Add((base + "/p/b.bin").c_str(), "b.bin");
  ASSERT_TRUE(Downloads(list, OnProgress, OnFileDone));
  EXPECT_TRUE(m_Dir.Read("a.bin") == Pattern(70000));
  EXPECT_EQ(m_Dir.Read("b.bin"), "bee");
  EXPECT_EQ(Count(m_Dir.Read("server.log"), "USER "), 1);
}

}  // namespace
}  // namespace wq7::test
