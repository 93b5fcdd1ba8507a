// HTTP downloads against servers on 127.0.0.1: the request bytes on the wire, real files
// from Python's http.server (also an empty one), and the replies that must fail: error
// statuses, redirects, bodies longer than announced, sizes over the limit.
#include "launcher/net/http_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/net/net_settings.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class HttpDownloadTest : public NetTest {
 protected:
  // Serves one canned reply per connection and keeps each request.
  std::unique_ptr<ScriptedServer> Serve(std::string reply, int maxConnections = 8) {
    auto server = std::make_unique<ScriptedServer>(
        [this, reply](int fd, int) {
          const std::string request = ScriptedServer::ReadUntil(fd, "\r\n\r\n");
          {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Requests.push_back(request);
          }
          ScriptedServer::WriteAll(fd, reply);
          ScriptedServer::WaitForClose(fd, 1000);
        },
        maxConnections);
    g_NetSettings.nHttpPort = server->port();
    return server;
  }

  bool Get(const std::string& url, const char* file = "out\\got.bin") {
    hSocket sk;
    return hSocketGetHttpFile(sk, url.c_str(), file);
  }

  std::mutex m_Lock;
  std::vector<std::string> m_Requests;
};

TEST_F(HttpDownloadTest, SendsTheExactRequestAndStreamsTheBody) {
  auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello world");
  ASSERT_TRUE(Get("http://127.0.0.1/patch dir/file one.bin"));
  server.reset();
  ASSERT_EQ(m_Requests.size(), 1u);
  EXPECT_EQ(m_Requests[0],
            "GET /patch%20dir/file%20one.bin HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\n"
            "Referer: http://127.0.0.1/patch dir/\r\n"
            "Accept: */*\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
            "Pragma: no-cache\r\n"
            "Cache-Control: no-cache\r\n"
            "Connection: close\r\n\r\n");
  EXPECT_EQ(m_Dir.Read("out/got.bin"), "hello world");
}

TEST_F(HttpDownloadTest, FilesFromPythonHttpServer) {
  TempDir root;
  const std::string big = Pattern(3 * 1024 * 1024 + 17);
  root.Write("data/big.bin", big);
  root.Write("data/empty.bin", "");
  PythonServer server({"http", root.path().string()});
  g_NetSettings.nHttpPort = server.port();
  ASSERT_TRUE(Get("http://127.0.0.1/data/big.bin", "big.bin"));
  EXPECT_TRUE(m_Dir.Read("big.bin") == big);
  m_Dir.Write("empty.bin", "old contents");
  ASSERT_TRUE(Get("http://127.0.0.1/data/empty.bin", "empty.bin"));
  EXPECT_EQ(m_Dir.Read("empty.bin"), "");
}

TEST_F(HttpDownloadTest, PartialReplyIsAcceptedLikeOk) {
  auto server = Serve("HTTP/1.1 206 Partial Content\r\nContent-Length: 4\r\n\r\npart");
  ASSERT_TRUE(Get("http://127.0.0.1/part.bin"));
  EXPECT_EQ(m_Dir.Read("out/got.bin"), "part");
  // The downloader never asks for a range itself.
  server.reset();
  EXPECT_EQ(m_Requests.at(0).find("Range:"), std::string::npos);
}

TEST_F(HttpDownloadTest, NotFoundEndsAtOnceWithRequestAndCodeLogged) {
  auto server = Serve("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  EXPECT_FALSE(Get("http://user:secret@127.0.0.1/missing.bin"));
  EXPECT_EQ(server->connections(), 1);
  const std::string log = SocketLogText();
  EXPECT_NE(log.find("Http Send code :"), std::string::npos);
  EXPECT_NE(log.find("GET /missing.bin HTTP/1.1"), std::string::npos);
  EXPECT_NE(log.find("Referer: http://user:***@127.0.0.1/"), std::string::npos);
  EXPECT_NE(log.find("Http error code : 404"), std::string::npos);
  EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST_F(HttpDownloadTest, RedirectIsNotFollowed) {
  auto server = Serve("HTTP/1.1 302 Found\r\nLocation: http://elsewhere/x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_FALSE(Get("http://127.0.0.1/moved.bin"));
  EXPECT_EQ(server->connections(), 1);
  const std::string log = SocketLogText();
  EXPECT_NE(log.find("Msg No Define.\r\r\n302"), std::string::npos);
  EXPECT_NE(log.find("Http error code : 302"), std::string::npos);
}

TEST_F(HttpDownloadTest, BodyLongerThanAnnouncedFails) {
  auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n0123456789");
  EXPECT_FALSE(Get("http://127.0.0.1/long.bin"));
  EXPECT_NE(SocketLogText().find("recv size 10 > file size 4"), std::string::npos);
}

TEST_F(HttpDownloadTest, AnnouncedSizeOverTheLimitIsRefused) {
  g_NetSettings.nMaxFileSize = 1000;
  auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\nabc");
  EXPECT_FALSE(Get("http://127.0.0.1/huge.bin"));
  EXPECT_EQ(server->connections(), 1);
  EXPECT_NE(SocketLogText().find("file size 1001 refused (limit 1000)"), std::string::npos);
}

TEST_F(HttpDownloadTest, HeaderAndBodyInSeparatePieces) {
  ScriptedServer server([](int fd, int) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    for (const char* piece : {"HTTP/1.1 200 OK\r\nConte", "nt-Length: 6\r\n", "\r\n", "abc", "def"}) {
      ScriptedServer::WriteAll(fd, piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ScriptedServer::WaitForClose(fd, 1000);
  });
  g_NetSettings.nHttpPort = server.port();
  ASSERT_TRUE(Get("http://127.0.0.1/pieces.bin"));
  EXPECT_EQ(m_Dir.Read("out/got.bin"), "abcdef");
}

TEST_F(HttpDownloadTest, ChunkedReplyIsDecoded) {
  ScriptedServer server([](int fd, int) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    for (const char* piece : {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n", "5\r\npe",
                              "dia\r\n", "E\r\n in\r\n\r\nchunks.\r\n0\r\n\r\n"}) {
      ScriptedServer::WriteAll(fd, piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ScriptedServer::WaitForClose(fd, 1000);
  });
  g_NetSettings.nHttpPort = server.port();
  ASSERT_TRUE(Get("http://127.0.0.1/chunked.bin"));
  EXPECT_EQ(m_Dir.Read("out/got.bin"), "Wikipedia in\r\n\r\nchunks.");
}

TEST_F(HttpDownloadTest, ReplyWithoutSizeCostsEveryAttempt) {
  auto server = Serve("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nsome bytes");
  EXPECT_FALSE(Get("http://127.0.0.1/nosize.bin"));
  EXPECT_GE(server->connections(), 3);  // a new connection for every lost attempt
  EXPECT_EQ(Count(SocketLogText(), "Get File Size error!"), 3);
}

TEST_F(HttpDownloadTest, TimeOutCostsAnAttempt) {
  g_NetSettings.nWaitTimeoutMs = 200;
  ScriptedServer server([](int fd, int) { ScriptedServer::WaitForClose(fd, 2000); });
  g_NetSettings.nHttpPort = server.port();
  EXPECT_FALSE(Get("http://127.0.0.1/silent.bin"));
  EXPECT_EQ(Count(SocketLogText(), "hSocket_EVENTS_TIMEOUT ~ http://127.0.0.1/silent.bin"), 3);
}

}  // namespace
}  // namespace wq7::test
