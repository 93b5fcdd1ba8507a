// hSocket, the launcher's only network primitive: a non-blocking TCP socket whose network
// events are collected one at a time by hSocket::WaitEvent, with a receive queue (that also
// carries the transfer's stop flag and progress record) and a send queue. The FTP and HTTP
// downloads and the download list are loops over WaitEvent. Patch thread only; not locked.
#pragma once

#include "launcher/util/buf_stream.h"
#include "platform/net/winsock.h"

// What hSocket::WaitEvent reports.
enum hSocket_EVENTS : int {
  hSocket_EVENTS_ERROR = 1,          // the socket has no event object
  hSocket_EVENTS_CONNECT = 2,        // a connect attempt completed (also with an unlisted error)
  hSocket_EVENTS_CLOSE = 3,          // the peer closed the connection
  hSocket_EVENTS_READ = 4,           // bytes can be read
  hSocket_EVENTS_TIMEOUT = 5,        // no event within the wait time-out
  hSocket_EVENTS_USER_CLOSE = 6,     // the receive queue's stop flag was set
  hSocket_EVENTS_ACCEPT = 9,         // a listening socket has a connection to accept
  hSocket_EVENTS_CONNECT_ERROR = 10, // the connect failed (10047, 10051, 10055, 10060, 10061)
};

// The only callback kind: "user close", called on every polling pass of a wait.
inline constexpr int hSocket_CALLBACK_USER_CLOSE = 6;
using hSocketCallback = void (*)(int kind, int reserved, hBufStream* queue);

// Network start and stop around all network use (the update commands 1 and 2).
void hSocketStartup();
void hSocketCleanup();

class hSocket {
 public:
  // Starts closed, then opens a fresh socket (InitSocket).
  hSocket();
  ~hSocket();
  hSocket(const hSocket&) = delete;
  hSocket& operator=(const hSocket&) = delete;

  // Closes an open socket and opens a new non-blocking TCP socket; resets both queues.
  bool InitSocket();
  // Starts a connect to a dotted address or host name. True when it completed or is pending
  // (the outcome then comes as event 2 or 10). A failure other than an unknown name closes.
  bool Connect(const char* host, int port);
  // Selects read, accept, connect and close events; WaitEvent reports nothing before this.
  bool SetAsyncEvent();
  // The next event (hSocket_EVENTS). Waits in poll, never spinning; calls the user-close
  // callback at least every g_NetSettings.nCallbackPassMs.
  int WaitEvent();
  // Reads what has arrived (up to nRecvBlockBytes) into the receive queue as one block, waiting
  // up to limitMs for the first byte (calling the user-close callback as WaitEvent does); an
  // empty block when the peer has closed. False when nothing came in time, the connection
  // broke or a stop was requested.
  bool Recv(int limitMs);
  // Sends up to maxBytes from the front of the send queue in one call; true when all were sent.
  bool Send(int maxBytes);
  // Closes the socket and its event object and resets both queues. Nothing on a closed socket.
  void Close();

  // A fresh socket bound to port on address (every local address when null).
  bool Bind(int port, const char* address = nullptr);
  bool Listen();
  // Accepts one pending connection into other (whose own socket is closed first).
  bool Accept(hSocket& other);

  // Dotted addresses of this end and of the peer ("" when unknown), kept in the object.
  const char* GetLocalAddress();
  const char* GetPeerAddress();
  // The local computer's name.
  const char* GetHostName();

  // Kind 6 stores the user-close callback; other kinds are ignored.
  void SetCallback(int kind, int reserved, hSocketCallback callback);
  hSocketCallback GetCallback(int kind) const;

  winsock::SOCKET GetSocket() const { return m_skSocket; }
  hBufStream& GetRecvQueue() { return m_RecvBuf; }
  hBufStream& GetSendQueue() { return m_SendBuf; }

 private:
  // Closes the socket handle and the event object without touching the queues.
  void CloseHandles();
  // Calls the user-close callback; true when the receive queue's stop flag is set.
  bool UserClosed();
  // How long one wait may last before the callback's next pass (all of leftMs without one).
  int PassMs(long long leftMs) const;

  winsock::SOCKET m_skSocket = winsock::INVALID_SOCKET;
  winsock::WSANETWORKEVENTS m_NetEvents{};
  winsock::WSAEVENT m_hEvent = winsock::WSA_INVALID_EVENT;
  char m_szHostName[256] = {};
  char m_szPeerAddress[32] = {};
  char m_szLocalAddress[32] = {};
  int m_nCallbackKind = 0;
  hSocketCallback m_pfnUserClose = nullptr;
  hBufStream m_RecvBuf;
  hBufStream m_SendBuf;
};

// Reconnects sk to the host and port of url, keeping its user-close callback.
bool hSocketReTrySet(hSocket& sk, const char* url);

// Whether some line of text (counting up to each line feed, or to the end) is longer than
// limit bytes: the bound on server reply lines.
bool HasLineLongerThan(const char* text, size_t length, size_t limit);
