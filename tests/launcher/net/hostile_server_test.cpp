// Hostile servers against the FTP and HTTP downloads: a reply line without end, a server that
// keeps talking without answering, and a silent one. Each fails on its own within its bounds,
// and a stop request during each ends the download within a second.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "launcher/net/ftp_download.h"
#include "launcher/net/http_download.h"
#include "launcher/net/net_settings.h"
#include "launcher/util/launcher_log.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

using Clock = std::chrono::steady_clock;

enum class Hostile { EndlessLine, Chatter, Silent };

// Sends piece every periodMs (none when empty) until the peer closes or limitMs pass. Never
// blocks on a full buffer, so a peer that stopped reading cannot hold the server.
void Stream(int fd, const std::string& piece, int periodMs, int limitMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, periodMs) > 0) {
      char buffer[4096];
      if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
    }
    if (!piece.empty() && ::send(fd, piece.data(), piece.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 &&
        errno != EAGAIN)
      return;
  }
}

void Misbehave(int fd, Hostile kind, const std::string& lineStart, const std::string& wholeLine) {
  if (kind == Hostile::EndlessLine) {
    ScriptedServer::WriteAll(fd, lineStart);
    Stream(fd, std::string(16384, 'x'), 5, 5000);
  } else if (kind == Hostile::Chatter) {
    Stream(fd, wholeLine, 20, 5000);
  } else {
    Stream(fd, "", 20, 5000);
  }
}

// FTP: greets (unless silent), then misbehaves after the first command.
ScriptedServer::Handler FtpServer(Hostile kind) {
  return [kind](int fd, int) {
    if (kind != Hostile::Silent) {
      ScriptedServer::WriteAll(fd, "220 ready\r\n");
      ScriptedServer::ReadUntil(fd, "\r\n");
    }
    Misbehave(fd, kind, "331 ", "100 still busy\r\n");  // 100 answers nothing
  };
}

// HTTP: reads the request, then misbehaves inside the reply header.
ScriptedServer::Handler HttpServer(Hostile kind) {
  return [kind](int fd, int) {
    ScriptedServer::ReadUntil(fd, "\r\n\r\n");
    if (kind != Hostile::Silent) ScriptedServer::WriteAll(fd, "HTTP/1.1 200 OK\r\n");
    Misbehave(fd, kind, "X-Pad: ", "X-Wait: 1\r\n");
  };
}

std::atomic<bool> g_bStopRequested{false};
void StopOnRequest(int, int, hBufStream* queue) {
  if (g_bStopRequested) queue->m_bStop = true;
}

class HostileServerTest : public NetTest {
 protected:
  // Downloads from a fresh server of the kind; true on success.
  bool Download(bool ftp, Hostile kind) {
    ScriptedServer server(ftp ? FtpServer(kind) : HttpServer(kind));
    hSocket sk;
    sk.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, StopOnRequest);
    if (ftp) return hSocketGetFtpFile(sk, ("ftp://127.0.0.1:" + std::to_string(server.port()) + "/f.bin").c_str(), "f.bin");
    g_NetSettings.nHttpPort = server.port();
    return hSocketGetHttpFile(sk, "http://127.0.0.1/f.bin", "f.bin");
  }
};

const struct Case {
  const char* name;
  bool ftp;
  Hostile kind;
  const char* logText;
} kCases[] = {
    {"ftp endless line", true, Hostile::EndlessLine, "hSocketGetFtpFile() : reply line too long"},
    {"ftp chatter", true, Hostile::Chatter, "hSocketGetFtpFile() : no answer in time"},
    {"ftp silent", true, Hostile::Silent, "hSocketGetFtpFile() : hSocket_EVENTS_TIMEOUT"},
    {"http endless header line", false, Hostile::EndlessLine, "hSocketGetHttpFile() : reply header line too long"},
    {"http endless header", false, Hostile::Chatter, "hSocketGetHttpFile() : no reply header in time"},
    {"http silent", false, Hostile::Silent, "hSocketGetHttpFile() : hSocket_EVENTS_TIMEOUT"},
};

TEST_F(HostileServerTest, EachFailsWithinItsBounds) {
  g_NetSettings.nWaitTimeoutMs = 200;
  g_NetSettings.nReplyTimeoutMs = 200;
  g_NetSettings.nRecvLimitMs = 200;
  for (const Case& c : kCases) {
    ResetLauncherLogs();
    const auto start = Clock::now();
    EXPECT_FALSE(Download(c.ftp, c.kind)) << c.name;
    // A refused line at once; a deadline or time-out at most once per attempt (three).
    const auto limit = std::chrono::milliseconds(c.kind == Hostile::EndlessLine ? 1000 : 2500);
    EXPECT_LT(Clock::now() - start, limit) << c.name;
    EXPECT_NE(SocketLogText().find(c.logText), std::string::npos) << c.name << "\n" << SocketLogText();
  }
}

TEST_F(HostileServerTest, StopRequestEndsEachWaitAtOnce) {
  // Bounds far away: only the stop can end these downloads.
  g_NetSettings.nWaitTimeoutMs = 60000;
  g_NetSettings.nReplyTimeoutMs = 60000;
  g_NetSettings.nRecvLimitMs = 60000;
  g_NetSettings.nMaxReplyLineBytes = 1 << 30;
  g_NetSettings.nMaxHttpHeaderBytes = 1 << 30;
  for (const Case& c : kCases) {
    g_bStopRequested = false;
    Clock::time_point stopAt{};
    std::thread stopper([&stopAt] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stopAt = Clock::now();
      g_bStopRequested = true;
    });
    EXPECT_FALSE(Download(c.ftp, c.kind)) << c.name;
    const auto end = Clock::now();
    stopper.join();
    EXPECT_LT(end - stopAt, std::chrono::seconds(1)) << c.name;
  }
  g_bStopRequested = false;
  EXPECT_EQ(Count(SocketLogText(), "USER_CLOSE"), 6);
}

}  // namespace
}  // namespace wq7::test
