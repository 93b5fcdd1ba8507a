// The WinSock event model on POSIX: connect completion and failure, accept, read before close,
// close reported once, timed waits, and sends to a closed peer that do not kill the process.
#include "platform/net/winsock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace ws = winsock;

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A listening socket on 127.0.0.1 with an event object selecting FD_ACCEPT.
struct Listener {
  ws::SOCKET s = ws::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ws::WSAEVENT ev = ws::WSACreateEvent();
  int port = 0;
  Listener() {
    sockaddr_in a = Loopback(0);
    EXPECT_EQ(ws::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(ws::listen(s, 4), 0);
    int length = sizeof a;
    EXPECT_EQ(ws::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length), 0);
    port = ntohs(a.sin_port);
    EXPECT_EQ(ws::WSAEventSelect(s, ev, ws::FD_ACCEPT), 0);
  }
  ~Listener() {
    ws::WSACloseEvent(ev);
    ws::closesocket(s);
  }
};

// A client socket whose connect was started, with all four events selected.
struct Client {
  ws::SOCKET s = ws::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ws::WSAEVENT ev = ws::WSACreateEvent();
  explicit Client(int port) {
    ws::u_long on = 1;
    EXPECT_EQ(ws::ioctlsocket(s, ws::FIONBIO_CMD, &on), 0);
    sockaddr_in a = Loopback(port);
    int r = ws::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (r != 0) {
      EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    }
    EXPECT_EQ(ws::WSAEventSelect(s, ev, ws::FD_READ | ws::FD_ACCEPT | ws::FD_CONNECT | ws::FD_CLOSE), 0);
  }
  ~Client() {
    ws::WSACloseEvent(ev);
    ws::closesocket(s);
  }
  // Waits up to timeoutMs and collects the events; 0 on time-out.
  long Next(ws::WSANETWORKEVENTS& out, DWORD timeoutMs = 2000) {
    std::memset(&out, 0, sizeof out);
    if (ws::WSAWaitForMultipleEvents(1, &ev, FALSE, timeoutMs, FALSE) != ws::WSA_WAIT_EVENT_0) return 0;
    EXPECT_EQ(ws::WSAEnumNetworkEvents(s, ev, &out), 0);
    return out.lNetworkEvents;
  }
};

int UnusedPort() {
  Listener l;
  return l.port;  // closed again when l dies
}

}  // namespace

TEST(WinsockEvents, ConnectToClosedPortReportsRefusal) {
  Client c(UnusedPort());
  ws::WSANETWORKEVENTS ne;
  ASSERT_EQ(c.Next(ne), ws::FD_CONNECT);
  EXPECT_EQ(ne.iErrorCode[ws::FD_CONNECT_BIT], ws::WSAECONNREFUSED);
  // Nothing more follows a failed connect.
  EXPECT_EQ(c.Next(ne, 50), 0);
}

TEST(WinsockEvents, ConnectAcceptReadThenCloseOnce) {
  Listener l;
  Client c(l.port);
  ws::WSANETWORKEVENTS ne;
  ASSERT_EQ(c.Next(ne) & ws::FD_CONNECT, ws::FD_CONNECT);
  EXPECT_EQ(ne.iErrorCode[ws::FD_CONNECT_BIT], 0);
  // The connect is reported once only.
  EXPECT_EQ(c.Next(ne, 50), 0);

  ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &l.ev, FALSE, 2000, FALSE), ws::WSA_WAIT_EVENT_0);
  ASSERT_EQ(ws::WSAEnumNetworkEvents(l.s, l.ev, &ne), 0);
  ASSERT_EQ(ne.lNetworkEvents, ws::FD_ACCEPT);
  sockaddr_in peer{};
  int length = sizeof peer;
  ws::SOCKET server = ws::accept(l.s, reinterpret_cast<sockaddr*>(&peer), &length);
  ASSERT_NE(server, ws::INVALID_SOCKET);
  EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  // The accepted socket does not block.
  char buffer[16];
  EXPECT_EQ(ws::recv(server, buffer, sizeof buffer, 0), ws::SOCKET_ERROR);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);

  ASSERT_EQ(ws::send(server, "hello", 5, 0), 5);
  ws::closesocket(server);
  // Data and the close wait together: the read comes first, and stays until it is read.
  EXPECT_EQ(c.Next(ne), ws::FD_READ);
  EXPECT_EQ(c.Next(ne), ws::FD_READ);
  ASSERT_EQ(ws::recv(c.s, buffer, sizeof buffer, 0), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(c.Next(ne), ws::FD_CLOSE);
  EXPECT_EQ(ne.iErrorCode[ws::FD_CLOSE_BIT], 0);
  EXPECT_EQ(c.Next(ne, 50), 0);
}

TEST(WinsockEvents, WaitTimesOutAfterItsTimeout) {
  Listener l;
  Client c(l.port);
  ws::WSANETWORKEVENTS ne;
  ASSERT_EQ(c.Next(ne) & ws::FD_CONNECT, ws::FD_CONNECT);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &c.ev, FALSE, 150, FALSE), ws::WSA_WAIT_TIMEOUT);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(ms.count(), 140);
  EXPECT_LT(ms.count(), 1000);
}

TEST(WinsockEvents, SendToClosedPeerFailsWithoutSignal) {
  Listener l;
  Client c(l.port);
  ws::WSANETWORKEVENTS ne;
  ASSERT_EQ(c.Next(ne) & ws::FD_CONNECT, ws::FD_CONNECT);
  ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &l.ev, FALSE, 2000, FALSE), ws::WSA_WAIT_EVENT_0);
  ws::SOCKET server = ws::accept(l.s, nullptr, nullptr);
  ASSERT_NE(server, ws::INVALID_SOCKET);
  ws::closesocket(server);
  EXPECT_EQ(c.Next(ne), ws::FD_CLOSE);
  // The first send may still be taken by the stack; a later one must fail, not raise SIGPIPE.
  char block[4096] = {};
  int result = 0;
  for (int i = 0; i < 20 && result != ws::SOCKET_ERROR; ++i) result = ws::send(c.s, block, sizeof block, 0);
  EXPECT_EQ(result, ws::SOCKET_ERROR);
  EXPECT_TRUE(ws::WSAGetLastError() == ws::WSAECONNRESET || ws::WSAGetLastError() == ws::WSAESHUTDOWN);
}

TEST(WinsockEvents, ResolvesDottedAddressesAndLocalhost) {
  in_addr a{};
  ASSERT_TRUE(ws::ResolveIPv4("127.0.0.1", &a));
  EXPECT_EQ(a.s_addr, htonl(INADDR_LOOPBACK));
  ASSERT_TRUE(ws::ResolveIPv4("localhost", &a));
  EXPECT_EQ(a.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_FALSE(ws::ResolveIPv4("no-such-host.invalid", &a));
}
