// hSocket: the events a wait reports (connect, connect error, read before close, time-out,
// user close), bounded receives and sends, and reconnection through hSocketReTrySet.
#include "launcher/net/event_socket.h"

#include <sys/socket.h>

#include <chrono>
#include <string>

#include "launcher/net/net_settings.h"
#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class EventSocketTest : public NetTest {};

long long ElapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int ClosedPort() {
  ScriptedServer server([](int, int) {}, 0);
  return server.port();
}

void RaiseStop(int, int, hBufStream* queue) { queue->m_bStop = true; }

int g_nCalls = 0;
void CountCalls(int kind, int, hBufStream*) {
  EXPECT_EQ(kind, hSocket_CALLBACK_USER_CLOSE);
  ++g_nCalls;
}

TEST_F(EventSocketTest, ConnectToClosedPortIsAConnectError) {
  hSocket sk;
  ASSERT_TRUE(sk.Connect("127.0.0.1", ClosedPort()));
  ASSERT_TRUE(sk.SetAsyncEvent());
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_CONNECT_ERROR);
}

TEST_F(EventSocketTest, ConnectReadAndCloseInOrder) {
  ScriptedServer server([](int fd, int) {
    ScriptedServer::WriteAll(fd, "220 hello\r\n");
    ::shutdown(fd, SHUT_WR);
    ScriptedServer::WaitForClose(fd, 2000);
  });
  hSocket sk;
  ASSERT_TRUE(sk.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(sk.SetAsyncEvent());
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_CONNECT);
  EXPECT_STREQ(sk.GetPeerAddress(), "127.0.0.1");
  EXPECT_STREQ(sk.GetLocalAddress(), "127.0.0.1");
  // Bytes and the close wait together: the read is reported first.
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_READ);
  ASSERT_TRUE(sk.Recv(1000));
  std::string got(static_cast<size_t>(sk.GetRecvQueue().GetSize()), '\0');
  sk.GetRecvQueue().GetBuffer(static_cast<int>(got.size()), got.data());
  EXPECT_EQ(got, "220 hello\r\n");
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_CLOSE);
}

TEST_F(EventSocketTest, WaitWithoutEventObjectIsAnError) {
  hSocket sk;
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_ERROR);
}

TEST_F(EventSocketTest, SilentConnectionTimesOutAfterTheSetting) {
  ScriptedServer server([](int fd, int) { ScriptedServer::WaitForClose(fd, 3000); });
  g_NetSettings.nWaitTimeoutMs = 300;
  hSocket sk;
  ASSERT_TRUE(sk.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(sk.SetAsyncEvent());
  ASSERT_EQ(sk.WaitEvent(), hSocket_EVENTS_CONNECT);
  g_nCalls = 0;
  sk.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, CountCalls);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_TIMEOUT);
  EXPECT_GE(ElapsedMs(start), 290);
  EXPECT_LT(ElapsedMs(start), 1500);
  // The callback runs on every pass (every 20 ms here), not in a tight loop.
  EXPECT_GE(g_nCalls, 3);
  EXPECT_LE(g_nCalls, 40);
  // A silent connection gives no bytes within the receive limit.
  const auto recvStart = std::chrono::steady_clock::now();
  EXPECT_FALSE(sk.Recv(200));
  EXPECT_GE(ElapsedMs(recvStart), 190);
  sk.Close();
}

TEST_F(EventSocketTest, StopFlagFromCallbackComesBeforeNetworkEvents) {
  ScriptedServer server([](int fd, int) {
    ScriptedServer::WriteAll(fd, "data");
    ScriptedServer::WaitForClose(fd, 2000);
  });
  hSocket sk;
  ASSERT_TRUE(sk.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(sk.SetAsyncEvent());
  sk.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, RaiseStop);
  EXPECT_EQ(sk.GetCallback(hSocket_CALLBACK_USER_CLOSE), &RaiseStop);
  EXPECT_EQ(sk.GetCallback(3), nullptr);
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_USER_CLOSE);
}

TEST_F(EventSocketTest, SendTakesFromTheQueueAndNeedsBytes) {
  std::string received;
  {
    ScriptedServer server([&](int fd, int) { received = ScriptedServer::ReadUntil(fd, "END"); });
    hSocket sk;
    EXPECT_FALSE(sk.Send(100));  // empty queue
    ASSERT_TRUE(sk.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(sk.SetAsyncEvent());
    ASSERT_EQ(sk.WaitEvent(), hSocket_EVENTS_CONNECT);
    sk.GetSendQueue().AddBuffer(9, "abcdefEND");
    EXPECT_TRUE(sk.Send(3));
    EXPECT_EQ(sk.GetSendQueue().GetSize(), 6);
    EXPECT_TRUE(sk.Send(100));
    EXPECT_EQ(sk.GetSendQueue().GetSize(), 0);
  }
  EXPECT_EQ(received, "abcdefEND");
}

TEST_F(EventSocketTest, CloseResetsQueuesAndIsHarmlessTwice) {
  hSocket sk;
  sk.GetRecvQueue().AddBuffer(3, "abc");
  sk.GetRecvQueue().m_bStop = true;
  sk.Close();
  EXPECT_EQ(sk.GetRecvQueue().GetSize(), 0);
  EXPECT_FALSE(sk.GetRecvQueue().m_bStop);
  EXPECT_EQ(sk.GetSocket(), winsock::INVALID_SOCKET);
  sk.Close();
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_ERROR);
  // A connect on a closed socket fails with its own line.
  EXPECT_FALSE(sk.Connect("127.0.0.1", 1));
  EXPECT_NE(SocketLogText().find("hSocket::Connect() Error!: Socket No Init..."), std::string::npos);
}

TEST_F(EventSocketTest, EventSelectionOnAClosedSocketFailsAndLeavesNoEventObject) {
  hSocket sk;
  sk.Close();
  EXPECT_FALSE(sk.SetAsyncEvent());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_ERROR);
  EXPECT_LT(ElapsedMs(start), 500);
}

TEST_F(EventSocketTest, UnknownHostFailsWithoutALogLine) {
  hSocket sk;
  EXPECT_FALSE(sk.Connect("no-such-host.invalid", 80));
  EXPECT_NE(sk.GetSocket(), winsock::INVALID_SOCKET);  // the socket stays open
  EXPECT_EQ(SocketLogText(), "");
}

TEST_F(EventSocketTest, ReTrySetReconnectsAndKeepsTheCallback) {
  ScriptedServer server([](int fd, int) { ScriptedServer::WaitForClose(fd, 2000); });
  hSocket sk;
  sk.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, CountCalls);
  const std::string url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/a.bin";
  ASSERT_TRUE(hSocketReTrySet(sk, url.c_str()));
  EXPECT_EQ(sk.GetCallback(hSocket_CALLBACK_USER_CLOSE), &CountCalls);
  EXPECT_EQ(sk.WaitEvent(), hSocket_EVENTS_CONNECT);
  // No host in the address: the connect fails with the address (password hidden) in the log.
  EXPECT_FALSE(hSocketReTrySet(sk, "ftp://u:secret@"));
  EXPECT_NE(SocketLogText().find("hSocketReTrySet() : sk.Connect To ftp://u:***@ error"), std::string::npos);
}

TEST_F(EventSocketTest, BindListenAcceptOnAGivenAddress) {
  hSocket listener;
  ASSERT_TRUE(listener.Bind(0, "127.0.0.1"));
  ASSERT_TRUE(listener.Listen());
  ASSERT_TRUE(listener.SetAsyncEvent());
  const int port = [&] {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(listener.GetSocket(), reinterpret_cast<sockaddr*>(&a), &n);
    return static_cast<int>(ntohs(a.sin_port));
  }();
  EXPECT_STREQ(listener.GetLocalAddress(), "127.0.0.1");
  hSocket client;
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  ASSERT_EQ(listener.WaitEvent(), hSocket_EVENTS_ACCEPT);
  hSocket accepted;
  ASSERT_TRUE(listener.Accept(accepted));
  EXPECT_STREQ(accepted.GetPeerAddress(), "127.0.0.1");
  ASSERT_TRUE(accepted.SetAsyncEvent());
  ASSERT_EQ(winsock::send(client.GetSocket(), "x", 1, 0), 1);
  EXPECT_EQ(accepted.WaitEvent(), hSocket_EVENTS_READ);
}

}  // namespace
}  // namespace wq7::test
